/*
 * Stores highlighter styles in a settings section and reads them back. A style is a font name and
 * size plus a colour and a set of font-style bits for each element, and LoadStyle and SaveStyle
 * handle it under keys that begin with a given prefix. Load and Save use an empty prefix for the
 * single current style, while LoadNamed and SaveNamed give each named style a prefix numbered by
 * its place in the stored list of names. Both directions build their keys with the same helpers,
 * so a change to a key affects reading and writing alike.
 */
#include "Hiliter.UPersist.h"

#include "Hiliter.UAttrs.h"
#include "UFormat.h"
#include "UIStringList.h"
#include "USettings.h"

namespace
{
const QString kFontSize = QStringLiteral("FontSize");
const QString kFontName = QStringLiteral("FontName");
const QString kElemFmt = QStringLiteral("Elem%d.%s");
const QString kColor = QStringLiteral("Color");
const QString kStyle = QStringLiteral("Style");
const QString kNamedCount = QStringLiteral("NamedHiliterCount");
// Stored spelt this way by every release; changing it would lose the users' named styles.
const QString kNamedItemFmt = QStringLiteral("HilterName%d");
const QString kNamedPrefixFmt = QStringLiteral("NamedHiliter%d.");

// Only the four font-style bits mean anything; others are ignored on reading.
constexpr int kStyleMask = 0xF;

QString ElemKey(const QString& prefix, THiliteElement elem, const QString& name)
{
    // The element goes in by its enum value, so with prefix "NamedHiliter0." element 2 has the key
    // "NamedHiliter0.Elem2.Color". Renumbering THiliteElement would attach stored values to other
    // elements.
    return prefix + Format(kElemFmt, {static_cast<int>(elem), name});
}

QString NamedPrefix(int position)
{
    return Format(kNamedPrefixFmt, {position});
}
} // namespace

void THiliterPersist::LoadStyle(const ISettingsSection& storage, const QString& prefix,
                                IHiliteAttrs& hiliter)
{
    // Supplies the fallback for each value separately, so a section that holds only some of the
    // keys still gives a complete style.
    const auto defaults = THiliteAttrsFactory::CreateDefaultAttrs();
    hiliter.SetFontSize(storage.GetInteger(prefix + kFontSize, defaults->GetFontSize()));
    hiliter.SetFontName(storage.GetString(prefix + kFontName, defaults->GetFontName()));
    for (const THiliteElement e : AllHiliteElements) {
        const auto def = defaults->GetElement(e);
        const auto elem = hiliter.GetElement(e);
        elem->SetForeColor(storage.GetInteger(ElemKey(prefix, e, kColor), def->GetForeColor()));
        const int mask =
            storage.GetInteger(ElemKey(prefix, e, kStyle), int(def->GetFontStyle().toInt()));
        // A stored 19 (binary 10011) is cut to 3, which keeps the two low style bits and drops the
        // stray one.
        elem->SetFontStyle(TFontStyles::fromInt(unsigned(mask & kStyleMask)));
    }
}

void THiliterPersist::SaveStyle(ISettingsSection& storage, const QString& prefix,
                                const IHiliteAttrs& hiliter)
{
    storage.SetInteger(prefix + kFontSize, hiliter.GetFontSize());
    storage.SetString(prefix + kFontName, hiliter.GetFontName());
    for (const THiliteElement e : AllHiliteElements) {
        const auto elem = hiliter.GetElement(e);
        storage.SetInteger(ElemKey(prefix, e, kColor), elem->GetForeColor());
        storage.SetInteger(ElemKey(prefix, e, kStyle), int(elem->GetFontStyle().toInt()));
    }
}

void THiliterPersist::Load(const ISettingsSection& storage, IHiliteAttrs& hiliter)
{
    LoadStyle(storage, QString(), hiliter);
}

void THiliterPersist::Save(ISettingsSection& storage, const IHiliteAttrs& hiliter)
{
    SaveStyle(storage, QString(), hiliter);
    // SaveStyle only sets values in the section; saving the section is left to its caller.
    storage.Save();
}

void THiliterPersist::LoadNamed(const ISettingsSection& storage, INamedHiliteAttrs& namedHiliters)
{
    // Emptied first, so that styles absent from the storage do not linger.
    namedHiliters.Clear();
    const auto names = storage.GetStrings(kNamedCount, kNamedItemFmt);
    for (int i = 0; i < names->Count(); ++i) {
        const auto style = THiliteAttrsFactory::CreateNulAttrs();
        // The index of the name is also the number in the prefix, which is all that ties a name to
        // its style. LoadStyle sets the font and every element, so nothing of the blank
        // attributes' own values remains.
        LoadStyle(storage, NamedPrefix(i), *style);
        namedHiliters.SetHiliter(names->GetItem(i), style);
    }
}

void THiliterPersist::SaveNamed(ISettingsSection& storage, const INamedHiliteAttrs& namedHiliters)
{
    // Fetched once and used for both the stored list and the prefixes, so that name i and prefix i
    // belong to the same style when LoadNamed pairs them again.
    const QStringList names = namedHiliters.GetNames();
    storage.SetStrings(kNamedCount, kNamedItemFmt, std::make_shared<TIStringList>(names));
    for (int i = 0; i < names.size(); ++i)
        SaveStyle(storage, NamedPrefix(i), *namedHiliters.GetHiliter(names[i]));
}
