/*
 * Holds highlighter styles in memory and makes new ones. A style owns one attribute object per
 * element, and a named collection stores whole styles. Copying runs through the Assign methods:
 * they read the source through its interface and write values into objects the target already
 * owns, so two styles never come to share an element. CloneAttrs is built on this, and the named
 * collection uses it both when storing and when handing out a style. A null source is a valid
 * input to the pointer forms of Assign and means a reset to the nul style.
 */
#include "Hiliter.UAttrs.h"

#include "UExceptions.h"
#include "UPreferences.h"
#include "UStrUtils.h"

namespace
{
using E = THiliteElement;

// One row of a predefined style: the colour and font styles to set on one element.
struct TElemValue
{
    E Elem;
    TColor Colour;
    TFontStyles Styles;
};

constexpr TFontStyles Bold = TFontStyle::fsBold;
constexpr TFontStyles Italic = TFontStyle::fsItalic;
constexpr TFontStyles Plain = {};

// The elements each predefined style sets; every other element is nul.
QList<TElemValue> PredefinedValues(TPredefinedHiliteStyle style)
{
    switch (style) {
    case TPredefinedHiliteStyle::hsNul:
        return {};
    case TPredefinedHiliteStyle::hsPelorin:
        // A row with clNone still counts when it has a font style: reserved words are bold here in
        // the surrounding text's colour, so the element is not nul.
        return {{E::heComment, clNavy, Italic},      {E::heReserved, clNone, Bold},
                {E::heString, clPurple, Plain},      {E::heNumber, clMaroon, Plain},
                {E::heFloat, clMaroon, Plain},       {E::heHex, clMaroon, Plain},
                {E::hePreProcessor, clGreen, Plain}, {E::heAssembler, clNone, Italic},
                {E::heError, clRed, Plain}};
    case TPredefinedHiliteStyle::hsDelphi7:
        // Black is set explicitly here, which differs from clNone: a plain black identifier is not
        // nul and gets a colour of its own in the output.
        return {{E::heComment, clNavy, Italic},     {E::heReserved, clBlack, Bold},
                {E::heIdentifier, clBlack, Plain},  {E::heSymbol, clBlack, Plain},
                {E::heString, clNavy, Plain},       {E::heNumber, clNavy, Plain},
                {E::heFloat, clNavy, Plain},        {E::heHex, clNavy, Plain},
                {E::hePreProcessor, clNavy, Plain}, {E::heAssembler, clBlack, Plain},
                {E::heError, clRed, Plain}};
    case TPredefinedHiliteStyle::hsRADStudio:
        return {{E::heComment, clGreen, Italic},    {E::heReserved, clNavy, Bold},
                {E::heString, clBlue, Plain},       {E::heNumber, clBlue, Plain},
                {E::heFloat, clBlue, Plain},        {E::heHex, clBlue, Plain},
                {E::hePreProcessor, clTeal, Plain}, {E::heError, clRed, Plain}};
    case TPredefinedHiliteStyle::hsVisualStudio:
        return {{E::heComment, clGreen, Plain},    {E::heReserved, clBlue, Plain},
                {E::heIdentifier, clBlack, Plain}, {E::hePreProcessor, clBlue, Plain},
                {E::heAssembler, clBlack, Plain},  {E::heError, clRed, Plain}};
    }
    // Reached only by a value outside the enumeration, since each case above returns.
    throw EBug(QStringLiteral("THiliteAttrsFactory.CreatePredefinedAttrs: Unknown style"));
}
} // namespace

// THiliteElemAttrs

bool THiliteElemAttrs::IsNul() const
{
    // Both parts must be unset: bold without a colour, or a colour without font styles, is enough
    // to make the element count.
    return fForeColor == clNone && fFontStyle == TFontStyles();
}

TFontStyles THiliteElemAttrs::GetFontStyle() const
{
    return fFontStyle;
}

void THiliteElemAttrs::SetFontStyle(TFontStyles value)
{
    fFontStyle = value;
}

TColor THiliteElemAttrs::GetForeColor() const
{
    return fForeColor;
}

void THiliteElemAttrs::SetForeColor(TColor value)
{
    fForeColor = value;
}

void THiliteElemAttrs::Assign(const IInterface& src)
{
    Assign(&src);
}

void THiliteElemAttrs::Assign(const IInterface* src)
{
    if (src == nullptr) {
        fForeColor = clNone;
        fFontStyle = {};
        return;
    }
    // The cast is to the interface, not to this class, so another implementation can serve as
    // source too.
    const auto* elem = dynamic_cast<const IHiliteElemAttrs*>(src);
    if (elem == nullptr)
        throw EBug(
            QStringLiteral("THiliteElemAttrs.Assign: Src does not support IHiliteElemAttrs"));
    fForeColor = elem->GetForeColor();
    fFontStyle = elem->GetFontStyle();
}

// THiliteAttrs

const QString THiliteAttrs::DefaultFontName = QStringLiteral("Courier New");

THiliteAttrs::THiliteAttrs() : fFontName(DefaultFontName)
{
    // Each slot needs an object of its own; one shared object would make a change to comments
    // change strings as well.
    for (auto& elem : fElemAttrs)
        elem = std::make_shared<THiliteElemAttrs>();
}

QString THiliteAttrs::GetFontName() const
{
    return fFontName;
}

void THiliteAttrs::SetFontName(const QString& value)
{
    fFontName = value;
}

int THiliteAttrs::GetFontSize() const
{
    return fFontSize;
}

void THiliteAttrs::SetFontSize(int value)
{
    fFontSize = value;
}

void THiliteAttrs::ResetDefaultFont()
{
    fFontName = DefaultFontName;
    fFontSize = DefaultFontSize;
}

std::shared_ptr<IHiliteElemAttrs> THiliteAttrs::GetElement(THiliteElement elem) const
{
    // The at call raises std::out_of_range for an ordinal past the last element, as a bad cast
    // from a stored number could give.
    return fElemAttrs.at(static_cast<std::size_t>(elem));
}

void THiliteAttrs::Assign(const IInterface& src)
{
    Assign(&src);
}

void THiliteAttrs::Assign(const IInterface* src)
{
    if (src == nullptr) {
        ResetDefaultFont();
        // Elements are reset in place, not replaced, so pointers handed out earlier by GetElement
        // still belong to this style.
        for (auto& elem : fElemAttrs)
            elem->Assign(nullptr);
        return;
    }
    const auto* attrs = dynamic_cast<const IHiliteAttrs*>(src);
    if (attrs == nullptr)
        throw EBug(QStringLiteral("THiliteAttrs.Assign: Src does not support IHiliteAttrs"));
    fFontName = attrs->GetFontName();
    fFontSize = attrs->GetFontSize();
    // Values are copied, not pointers; sharing the source's element objects would let a change to
    // one style show in the other.
    for (const THiliteElement e : AllHiliteElements)
        fElemAttrs[static_cast<std::size_t>(e)]->Assign(attrs->GetElement(e).get());
}

// TNamedHiliterAttrs

qsizetype TNamedHiliterAttrs::IndexOf(const QString& name) const
{
    // A linear search that ignores case: with "Mine" stored, "MINE" finds the same entry. The
    // answer is -1 when there is none, which callers must test before indexing.
    for (qsizetype i = 0; i < fMap.size(); ++i)
        if (StrSameText(fMap[i].first, name))
            return i;
    return -1;
}

std::shared_ptr<IHiliteAttrs> TNamedHiliterAttrs::GetHiliter(const QString& name) const
{
    const qsizetype i = IndexOf(name);
    Assert(i >= 0, "TNamedHiliterAttrs.GetHiliter: Name not found");
    return THiliteAttrsFactory::CloneAttrs(fMap[i].second);
}

void TNamedHiliterAttrs::SetHiliter(const QString& name,
                                    const std::shared_ptr<IHiliteAttrs>& hiliter)
{
    // A null hiliter is stored as a nul style, because CloneAttrs never returns null.
    auto copy = THiliteAttrsFactory::CloneAttrs(hiliter);
    const qsizetype i = IndexOf(name);
    // Replacing keeps the entry's place and first spelling: storing "One", "Two" and then "ONE"
    // leaves the names "One", "Two", with the new style under "One".
    if (i >= 0)
        fMap[i].second = std::move(copy);
    else
        fMap.append({name, std::move(copy)});
}

QStringList TNamedHiliterAttrs::GetNames() const
{
    QStringList names;
    names.reserve(fMap.size());
    for (const auto& entry : fMap)
        names.append(entry.first);
    return names;
}

void TNamedHiliterAttrs::Delete(const QString& name)
{
    const qsizetype i = IndexOf(name);
    if (i >= 0)
        fMap.removeAt(i);
}

void TNamedHiliterAttrs::Clear()
{
    fMap.clear();
}

bool TNamedHiliterAttrs::Contains(const QString& name) const
{
    return IndexOf(name) >= 0;
}

bool TNamedHiliterAttrs::IsEmpty() const
{
    return fMap.isEmpty();
}

void TNamedHiliterAttrs::Assign(const IInterface& src)
{
    // The cast gives null when the source does not support INamedHiliteAttrs.
    const auto* named = dynamic_cast<const INamedHiliteAttrs*>(&src);
    Assert(named != nullptr, "TNamedHiliterAttrs.Assign: Src is nil");
    if (named == this)
        return; // clearing first would lose everything
    // Read the source whole before clearing, in case it shares styles with this object.
    QList<std::pair<QString, std::shared_ptr<IHiliteAttrs>>> copies;
    // GetHiliter already returns a copy, so the styles need no further cloning here.
    for (const QString& name : named->GetNames())
        copies.append({name, named->GetHiliter(name)});
    // The old styles go only once the whole source has been read, so an exception while reading
    // leaves this object as it was.
    fMap = std::move(copies);
}

// THiliteAttrsFactory

std::shared_ptr<IHiliteAttrs> THiliteAttrsFactory::CreateNulAttrs()
{
    return std::make_shared<THiliteAttrs>();
}

std::shared_ptr<IHiliteAttrs>
THiliteAttrsFactory::CreatePredefinedAttrs(TPredefinedHiliteStyle style)
{
    auto attrs = CreateNulAttrs();
    // GetElement gives the style's live element, so the setters change attrs itself. For hsNul the
    // list is empty and the style stays nul.
    for (const TElemValue& v : PredefinedValues(style)) {
        const auto elem = attrs->GetElement(v.Elem);
        elem->SetForeColor(v.Colour);
        elem->SetFontStyle(v.Styles);
    }
    return attrs;
}

std::shared_ptr<IHiliteAttrs> THiliteAttrsFactory::CreateDefaultAttrs()
{
    return CreatePredefinedAttrs(TPredefinedHiliteStyle::hsRADStudio);
}

std::shared_ptr<IHiliteAttrs>
THiliteAttrsFactory::CloneAttrs(const std::shared_ptr<IHiliteAttrs>& attrs)
{
    // The result is a THiliteAttrs whatever class attrs has; an empty pointer passes null on to
    // Assign, which resets the new style.
    auto clone = std::make_shared<THiliteAttrs>();
    clone->Assign(attrs.get());
    return clone;
}

std::shared_ptr<IHiliteAttrs> THiliteAttrsFactory::CreateUserAttrs()
{
    return CloneAttrs(Preferences()->GetHiliteAttrs());
}

std::shared_ptr<IHiliteAttrs>
THiliteAttrsFactory::CreatePrintAttrs(const std::shared_ptr<IHiliteAttrs>& attrs, bool useColour)
{
    auto result = CloneAttrs(attrs);
    // Without attrs the clone has no colours to drop. Otherwise only the clone is changed: with
    // hsRADStudio, strings (blue, plain) become nul, while comments (green, italic) stay italic.
    if (attrs && !useColour)
        for (const THiliteElement e : AllHiliteElements)
            result->GetElement(e)->SetForeColor(clNone);
    return result;
}

std::shared_ptr<INamedHiliteAttrs> THiliteAttrsFactory::CreateNamedAttrs()
{
    return std::make_shared<TNamedHiliterAttrs>();
}
