/*
 * Keeps an ordered list of strings in one QStringList, with a flag that picks the comparison rule.
 * Constructors and SetText fill the list through the Add overloads, and Delete, GetItem and
 * SetItem pass through CheckIndex before they touch the storage. Searching and sorting read the
 * flag at the time of the call, so changing it neither reorders nor rechecks what is already
 * stored.
 */
#include "UIStringList.h"

#include "UDelphiRTL.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UStrUtils.h"

#include <algorithm>

TIStringList::TIStringList() = default;

TIStringList::TIStringList(const QStringList& Strs)
{
    Add(Strs);
}

TIStringList::TIStringList(const std::shared_ptr<IStringList>& Strs)
{
    Add(Strs);
}

TIStringList::TIStringList(const QString& Str)
{
    Add(Str);
}

TIStringList::TIStringList(const QString& Str, const QString& Delim, bool AllowEmpty, bool Trim)
{
    Add(Str, Delim, AllowEmpty, Trim);
}

TIStringList::~TIStringList() = default;

std::shared_ptr<IInterface> TIStringList::Clone() const
{
    // Only the strings are carried over. QStringList shares its data until one side changes, so
    // the copy is cheap and later edits stay separate.
    auto clone = std::make_shared<TIStringList>();
    clone->fStrings = fStrings;
    return clone;
}

void TIStringList::Assign(const IInterface& Src)
{
    // A static_cast cannot go down from a virtual base, hence the dynamic_cast. A wrong type
    // raises before this list is altered.
    const auto* src = dynamic_cast<const IStringList*>(&Src);
    if (!src)
        throw EBug(QStringLiteral("TIStringList.Assign: Src must support IStringList"));
    const QStringList items = src->ToArray(); // Src may be this list
    fStrings = items;
}

int TIStringList::Add(const QString& Str)
{
    fStrings.append(Str);
    return static_cast<int>(fStrings.size() - 1);
}

void TIStringList::Add(const QStringList& Strs)
{
    fStrings.append(Strs);
}

void TIStringList::Add(const std::shared_ptr<IStringList>& Strs)
{
    // ToArray returns its own list, so adding a list to itself doubles it once and ends.
    if (Strs)
        fStrings.append(Strs->ToArray());
}

void TIStringList::Add(const QString& Str, const QString& Delim, bool AllowEmpty, bool Trim)
{
    QStringList pieces;
    StrExplode(Str, Delim, pieces, AllowEmpty, Trim);
    // A new list takes the pieces as they are, without a copy.
    if (fStrings.isEmpty())
        fStrings = std::move(pieces);
    else
        fStrings.append(pieces);
}

void TIStringList::SetText(const QString& Text, const QString& Delim, bool AllowEmpty, bool Trim)
{
    Clear();
    Add(Text, Delim, AllowEmpty, Trim);
}

QString TIStringList::GetText(const QString& Glue, bool AllowEmpty) const
{
    return StrJoin(fStrings, Glue, AllowEmpty);
}

void TIStringList::Clear()
{
    fStrings.clear();
}

// Linear search with the comparison picked once. In ("One", "one"), looking for "one" gives 0
// while case is ignored and 1 when it counts.
int TIStringList::IndexOf(const QString& Str) const
{
    const auto same = fCaseSensitive ? StrSameStr : StrSameText;
    for (qsizetype i = 0; i < fStrings.size(); ++i) {
        if (same(fStrings.at(i), Str))
            return static_cast<int>(i);
    }
    return -1;
}

bool TIStringList::Contains(const QString& Str) const
{
    return IndexOf(Str) >= 0;
}

int TIStringList::Count() const
{
    return static_cast<int>(fStrings.size());
}

void TIStringList::Delete(int Idx)
{
    CheckIndex(Idx);
    // Later items move down by one, so indexes held by callers beyond Idx no longer fit.
    fStrings.removeAt(Idx);
}

QString TIStringList::GetItem(int Idx) const
{
    CheckIndex(Idx);
    return fStrings.at(Idx);
}

void TIStringList::SetItem(int Idx, const QString& Str)
{
    CheckIndex(Idx);
    fStrings[Idx] = Str;
}

bool TIStringList::GetCaseSensitive() const
{
    return fCaseSensitive;
}

void TIStringList::SetCaseSensitive(bool Flag)
{
    fCaseSensitive = Flag;
}

QStringList::const_iterator TIStringList::begin() const
{
    // The const iterator avoids detaching storage shared with another QStringList.
    return fStrings.cbegin();
}

QStringList::const_iterator TIStringList::end() const
{
    return fStrings.cend();
}

void TIStringList::CopyTo(QStringList& SL, bool Overwrite) const
{
    if (Overwrite)
        SL = fStrings;
    else
        SL.append(fStrings);
}

void TIStringList::CopyFrom(const QStringList& SL, bool Overwrite)
{
    const QStringList items = SL; // SL may alias our own storage
    if (Overwrite)
        fStrings = items;
    else
        fStrings.append(items);
}

bool TIStringList::IsValidIndex(int Idx) const
{
    return Idx >= 0 && Idx < fStrings.size();
}

QStringList TIStringList::ToArray() const
{
    return fStrings;
}

void TIStringList::Sort()
{
    const auto compare = fCaseSensitive ? StrCompareStr : StrCompareText;
    // Items that compare equal keep their order: with case ignored, ("b", "A", "a") becomes ("A",
    // "a", "b").
    std::stable_sort(fStrings.begin(), fStrings.end(),
                     [compare](const QString& a, const QString& b) { return compare(a, b) < 0; });
}

void TIStringList::CheckIndex(int Idx) const
{
    // QStringList itself does not report a bad index in release builds. On an empty list every
    // index fails.
    if (!IsValidIndex(Idx))
        throw EStringListError(Format(QStringLiteral("List index out of bounds (%d)"), {Idx}));
}
