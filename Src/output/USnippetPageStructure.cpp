/*
 * Keeps which parts a snippet's detail page shows, and in what order, for each snippet kind, and
 * carries that choice to and from the settings. A fixed catalogue supplies each part's ID,
 * settings key and display name; a page structure holds copies of catalogue entries. Loading looks
 * the stored keys up in the catalogue and falls back on defaults that are themselves derived from
 * it, while saving writes the keys in display order. Part IDs and kinds both serve as array
 * indexes, so the order of their enumerators matters here.
 */
#include "USnippetPageStructure.h"

#include "UDelphiRTL.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "USettings.h"
#include "UStrUtils.h"

#include <algorithm>

namespace
{
using P = TSnippetPagePartId;

// The number is the kind's ordinal, so the kind with ordinal 2 is stored under "PageKind2".
// Reordering the kinds would hand stored pages to the wrong kinds.
const QString kPageKindFmt = QStringLiteral("PageKind%d");
const QString kPartSeparator = QStringLiteral(",");

std::array<TSnippetPagePart, SnippetPagePartCount> BuildCatalogue()
{
    const std::array<TSnippetPagePart, SnippetPagePartCount> parts = {
        TSnippetPagePart(P::sppDescription, QStringLiteral("Description"),
                         QStringLiteral("Description")),
        TSnippetPagePart(P::sppSourceCode, QStringLiteral("SourceCode"),
                         QStringLiteral("Source Code")),
        TSnippetPagePart(P::sppKind, QStringLiteral("Kind"), QStringLiteral("Type")),
        TSnippetPagePart(P::sppCategory, QStringLiteral("Category"), QStringLiteral("Category")),
        TSnippetPagePart(P::sppUnits, QStringLiteral("Units"),
                         QStringLiteral("Required Units List")),
        TSnippetPagePart(P::sppDepends, QStringLiteral("Depends"),
                         QStringLiteral("Required Snippets List")),
        TSnippetPagePart(P::sppXRefs, QStringLiteral("XRefs"),
                         QStringLiteral("Cross Reference List")),
        TSnippetPagePart(P::sppCompileResults, QStringLiteral("CompileResults"),
                         QStringLiteral("Compile Results Table")),
        TSnippetPagePart(P::sppExtra, QStringLiteral("ExtraInfo"),
                         QStringLiteral("Extra Information")),
    };
    // Part uses the ID as an index, so entry i must have ID i. If the last entry were left out,
    // slot 8 would be default-constructed with ID 0 and an empty display name, and would fail
    // here.
    for (std::size_t i = 0; i < parts.size(); ++i)
        Assert(static_cast<std::size_t>(parts[i].Id()) == i && !parts[i].DisplayName().isEmpty(),
               "TAllSnippetPageParts.Create: Not all parts defined");
    return parts;
}
} // namespace

// TSnippetPagePart

TSnippetPagePart::TSnippetPagePart(TSnippetPagePartId id, const QString& key,
                                   const QString& displayName)
    : fId(id), fKey(key), fDisplayName(displayName)
{
}

// TAllSnippetPageParts

const std::array<TSnippetPagePart, SnippetPagePartCount>& TAllSnippetPageParts::Parts()
{
    // Built by the first call and not at program start, so static initialisers in other source
    // files can already use the catalogue. The references handed out stay valid until the
    // program's statics are destroyed.
    static const std::array<TSnippetPagePart, SnippetPagePartCount> parts = BuildCatalogue();
    return parts;
}

const TSnippetPagePart& TAllSnippetPageParts::Part(TSnippetPagePartId id)
{
    // A value outside the enumeration makes at() throw std::out_of_range instead of reading past
    // the array.
    return Parts().at(static_cast<std::size_t>(id));
}

// The ID is written only on a match, so a caller must test the result before reading it.
bool TAllSnippetPageParts::GetPartId(const QString& key, TSnippetPagePartId& id)
{
    for (const TSnippetPagePart& part : Parts())
        if (part.Key() == key) {
            id = part.Id();
            return true;
        }
    return false;
}

// TSnippetPageStructure

TSnippetPageStructure::TSnippetPageStructure(TSnippetKind kind) : fKind(kind) {}

// Count is the first index refused, not the last one accepted.
void TSnippetPageStructure::CheckIndex(int idx, int count) const
{
    if (idx < 0 || idx >= count)
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {idx}));
}

void TSnippetPageStructure::Clear()
{
    fParts.clear();
}

int TSnippetPageStructure::AppendPart(TSnippetPagePartId partId)
{
    fParts.append(TAllSnippetPageParts::Part(partId));
    return int(fParts.size()) - 1;
}

void TSnippetPageStructure::AppendParts(const QList<TSnippetPagePartId>& partIds)
{
    for (const TSnippetPagePartId id : partIds)
        AppendPart(id);
}

void TSnippetPageStructure::InsertPart(int idx, TSnippetPagePartId partId)
{
    // One more than the size is passed so that an index equal to the size, which appends, is
    // accepted: with three parts 0 to 3 pass here, but only 0 to 2 in MovePart and DeletePart.
    CheckIndex(idx, int(fParts.size()) + 1);
    fParts.insert(idx, TAllSnippetPageParts::Part(partId));
}

void TSnippetPageStructure::MovePart(int srcIdx, int destIdx)
{
    CheckIndex(srcIdx, int(fParts.size()));
    CheckIndex(destIdx, int(fParts.size()));
    // The destination is the index the part has after the move: with parts A, B and C, moving 0 to
    // 2 gives B, C, A.
    fParts.move(srcIdx, destIdx);
}

void TSnippetPageStructure::DeletePart(int idx)
{
    CheckIndex(idx, int(fParts.size()));
    fParts.removeAt(idx);
}

// The kind is copied too, so assigning from a structure of another kind also changes the settings
// key that Save uses for this one.
void TSnippetPageStructure::Assign(const TSnippetPageStructure* src)
{
    Assert(src != nullptr, "TSnippetPageStructure.Assign: Src is nil");
    fKind = src->fKind;
    fParts = src->fParts;
}

bool TSnippetPageStructure::IsEmpty() const
{
    return fParts.isEmpty();
}

bool TSnippetPageStructure::HasPart(TSnippetPagePartId partId) const
{
    return std::any_of(fParts.cbegin(), fParts.cend(),
                       [partId](const TSnippetPagePart& p) { return p.Id() == partId; });
}

// QList shares its data until one side changes, so the copy is cheap and later edits to the
// structure do not touch it.
QList<TSnippetPagePart> TSnippetPageStructure::Parts() const
{
    return fParts;
}

TSnippetKind TSnippetPageStructure::Kind() const
{
    return fKind;
}

// TSnippetPageStructures

TSnippetPageStructures::TSnippetPageStructures()
{
    // The index becomes the kind, which is what lets Pages find a structure by casting the kind
    // back to an index.
    for (std::size_t i = 0; i < fPages.size(); ++i)
        fPages[i] = std::make_unique<TSnippetPageStructure>(static_cast<TSnippetKind>(i));
}

TSnippetPageStructure& TSnippetPageStructures::Pages(TSnippetKind kind)
{
    return *fPages.at(static_cast<std::size_t>(kind));
}

const TSnippetPageStructure& TSnippetPageStructures::Pages(TSnippetKind kind) const
{
    return *fPages.at(static_cast<std::size_t>(kind));
}

void TSnippetPageStructures::Assign(const TSnippetPageStructures* src)
{
    Assert(src != nullptr, "TSnippetPageStructures.Assign: Src is nil");
    // Structures are paired by index, and each constructor gave index i the kind i, so copying the
    // kind along with the parts keeps the slots in step.
    for (std::size_t i = 0; i < fPages.size(); ++i)
        fPages[i]->Assign(src->fPages[i].get());
}

// TDefaultPageStructures

QList<TSnippetPagePartId> TDefaultPageStructures::GetParts(TSnippetKind kind)
{
    // Starts from the whole catalogue and takes parts away, so a part added to the catalogue
    // appears in the defaults of each kind unless it is removed below. Of the nine parts,
    // free-form snippets keep eight and units seven.
    QList<TSnippetPagePartId> ids;
    for (const TSnippetPagePart& part : TAllSnippetPageParts::Parts())
        ids.append(part.Id());
    switch (kind) {
    case TSnippetKind::skFreeform:
        ids.removeAll(P::sppCompileResults);
        break;
    case TSnippetKind::skUnit:
        ids.removeAll(P::sppUnits);
        ids.removeAll(P::sppDepends);
        break;
    case TSnippetKind::skRoutine:
    case TSnippetKind::skConstant:
    case TSnippetKind::skTypeDef:
    case TSnippetKind::skClass:
        break;
    }
    return ids;
}

void TDefaultPageStructures::SetDefaults(TSnippetPageStructures& ps)
{
    for (TSnippetPageStructure& page : ps) {
        // AppendParts adds to what is there, so without clearing first the defaults would follow
        // the old parts.
        page.Clear();
        page.AppendParts(GetParts(page.Kind()));
    }
}

// TSnippetPageStructuresPersist

void TSnippetPageStructuresPersist::Load(const ISettingsSection& storage,
                                         TSnippetPageStructures& pageStructs)
{
    for (TSnippetPageStructure& page : pageStructs) {
        page.Clear();
        const QString value =
            storage.GetString(Format(kPageKindFmt, {static_cast<int>(page.Kind())}));
        QStringList keys;
        StrExplode(value, kPartSeparator, keys, false, true);
        for (const QString& key : keys) {
            TSnippetPagePartId id;
            // A stored value of "Kind,Bogus,Units" gives Kind and then Units: the unknown key
            // leaves the ID unset, so it must not be appended.
            if (TAllSnippetPageParts::GetPartId(key, id))
                page.AppendPart(id);
        }
        // Reached with nothing stored, with only unknown keys, and also for a page that was saved
        // without parts: such a page comes back with its defaults.
        if (page.IsEmpty())
            page.AppendParts(TDefaultPageStructures::GetParts(page.Kind()));
    }
}

// Only keys are written, so display names can change without affecting stored pages, whereas a
// changed key would be skipped by Load. Description followed by Kind is stored as
// "Description,Kind".
void TSnippetPageStructuresPersist::Save(ISettingsSection& storage,
                                         const TSnippetPageStructures& pageStructs)
{
    for (const TSnippetPageStructure& page : pageStructs) {
        QStringList keys;
        for (const TSnippetPagePart& part : page.Parts())
            keys.append(part.Key());
        storage.SetString(Format(kPageKindFmt, {static_cast<int>(page.Kind())}),
                          StrJoin(keys, kPartSeparator));
    }
    storage.Save();
}
