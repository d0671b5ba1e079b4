/*
 * Implements snippet categories and a list that keeps them in the order they were added while
 * finding them quickly by ID. The list holds the same categories in fList for order, in fMembers
 * for identity and, for the first of each ID, in fByID; changes must keep the three in step. A
 * Find that misses remembers where the ID belongs, and an Add of that ID straight afterwards uses
 * the place. The remembered places are iterators into fByID, so they are dropped before entries
 * are erased.
 */
#include "DB.UCategory.h"

#include "UReservedCategories.h"
#include "UStrUtils.h"

// ---------------------------------------------------------------------------------------------
// TCategory

TCategory::TCategory(const QString& catID, bool userDefined, const TCategoryData& data)
    : fSnippets(std::make_unique<TSnippetList>()), fID(catID), fDescription(data.Desc),
      fUserDefined(userDefined)
{
}

TCategory::~TCategory() = default;

bool TCategory::IsEqual(const TCategory* cat) const
{
    return cat && StrSameText(fID, cat->fID);
}

int TCategory::CompareDescriptionTo(const TCategory* cat) const
{
    // The ID breaks ties, so the result is 0 only when both description and ID match ignoring
    // case.
    const int result = StrCompareText(fDescription, cat->fDescription);
    if (result != 0)
        return result;
    return StrCompareText(fID, cat->fID);
}

bool TCategory::CanDelete() const
{
    return fUserDefined && fSnippets->IsEmpty() && !TReservedCategories::IsReserved(this);
}

// ---------------------------------------------------------------------------------------------
// TCategoryEx

TCategoryEx::TCategoryEx(const QString& catID, bool userDefined, const TCategoryData& data)
    : TCategory(catID, userDefined, data)
{
}

TCategoryData TCategoryEx::GetEditData() const
{
    TCategoryData result;
    result.Desc = Description();
    return result;
}

// ---------------------------------------------------------------------------------------------
// TCategoryList

TCategoryList::TCategoryList(bool ownsObjects) : fOwnsObjects(ownsObjects) {}

TCategoryList::~TCategoryList()
{
    Clear();
}

bool TCategoryList::TIDLess::operator()(const QString& left, const QString& right) const
{
    return StrCompareText(left, right) < 0;
}

void TCategoryList::CheckIndexLocale() const
{
    // A map sorted under one locale can't be searched reliably with the comparison of another, so
    // the index is rebuilt before use.
    if (fIndexLocale != QLocale())
        RebuildIDIndex();
}

void TCategoryList::RebuildIDIndex() const
{
    fIndexLocale = QLocale();
    fMissedAt.reset();
    fLastAdded.reset();
    fByID.clear();
    for (TCategory* cat : fList)
        fByID.emplace(cat->ID(), cat); // keeps the first of equal IDs
}

int TCategoryList::Add(TCategory* category)
{
    Assert(!fMembers.contains(category), "TCategoryList.Add: Category already in list");
    // Must come before fMissedAt is read, since a rebuild discards it.
    CheckIndexLocale();
    fList.append(category);
    fMembers.insert(category);
    // The hint only saves comparisons: a wrong one still leaves the index right.
    if (fMissedAt && fMissedAt->first == category->ID())
        fLastAdded = fByID.emplace_hint(fMissedAt->second, category->ID(), category);
    else
        fLastAdded = fByID.emplace(category->ID(), category).first;
    fMissedAt.reset();
    return int(fList.size()) - 1;
}

std::map<QString, TCategory*, TCategoryList::TIDLess>::iterator
TCategoryList::LowerBound(const QString& catID) const
{
    const auto less = fByID.key_comp();
    // Tries the last added entry and its successor before searching the tree. With "b" added last
    // and "d" after it, "c" gives "d" at once; "a" or "e" falls through to the full search.
    if (fLastAdded) {
        const auto last = *fLastAdded;
        if (!less(catID, last->first)) {
            if (!less(last->first, catID))
                return last;
            const auto next = std::next(last);
            if (next == fByID.end() || !less(next->first, catID))
                return next;
        }
    }
    return fByID.lower_bound(catID);
}

TCategory* TCategoryList::Find(const QString& catID) const
{
    CheckIndexLocale();
    const auto it = LowerBound(catID);
    // The lower bound is the first key not less than catID, so it is a match only if catID is not
    // less than it either.
    if (it != fByID.end() && !fByID.key_comp()(catID, it->first))
        return it->second;
    // Find writes these fields although it is const, so concurrent calls on one list need outside
    // locking.
    fMissedAt.emplace(catID, it);
    return nullptr;
}

bool TCategoryList::Contains(const TCategory* category) const
{
    return fMembers.contains(category);
}

bool TCategoryList::Remove(TCategory* category)
{
    if (!fMembers.erase(category))
        return false;
    fList.removeAt(fList.indexOf(category));
    // The category has already left fList, so a rebuild here leaves it out and the search below
    // can't return it.
    CheckIndexLocale();
    fMissedAt.reset();
    fLastAdded.reset();
    const auto it = fByID.find(category->ID());
    // When the entry belongs to an earlier category with an equal ID, it stays as it is.
    if (it != fByID.end() && it->second == category) {
        // Another category with an equal ID, if any, is now the first.
        fByID.erase(it);
        for (TCategory* cat : fList)
            if (StrSameText(cat->ID(), category->ID())) {
                fByID.emplace(cat->ID(), cat);
                break;
            }
    }
    return true;
}

void TCategoryList::Clear()
{
    QList<TCategory*> removed;
    // The list is emptied before any category is freed, so it never holds a pointer to a deleted
    // one.
    removed.swap(fList);
    fMembers.clear();
    fMissedAt.reset();
    fLastAdded.reset();
    fByID.clear();
    if (fOwnsObjects)
        qDeleteAll(removed);
}

TCategory* TCategoryList::Items(int idx) const
{
    if (idx < 0 || idx >= fList.size())
        UContainers::RaiseIndexOutOfRange(idx, std::size_t(fList.size()));
    return fList.at(idx);
}

// ---------------------------------------------------------------------------------------------
// TCategoryListEx

void TCategoryListEx::Delete(TCategory* category)
{
    // Remove reads the category's ID, so it must run before the delete; a category not in this
    // list is never freed.
    if (Remove(category) && fOwnsObjects)
        delete category;
}
