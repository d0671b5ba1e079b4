#include "USnippetIDs.h"

#include "UContainers.h"
#include "UExceptions.h"
#include "UStrUtils.h"

TSnippetID::TSnippetID(const QString& name, bool userDefined)
    : fName(name), fUserDefined(userDefined)
{
}

int TSnippetID::Compare(const TSnippetID& left, const TSnippetID& right)
{
    const int result = StrCompareText(left.fName, right.fName);
    if (result != 0)
        return result;
    // Main database (False) before user database (True).
    return int(left.fUserDefined) - int(right.fUserDefined);
}

void TSnippetIDList::Assign(const IInterface& Src)
{
    const auto* src = dynamic_cast<const ISnippetIDList*>(&Src);
    Assert(src != nullptr, "TSnippetIDList.Assign: Src must support ISnippetIDList");
    // Copy before clearing, so that assigning the list to itself does not empty it.
    QList<TSnippetID> ids;
    ids.reserve(src->Count());
    for (const TSnippetID& id : *src)
        ids.append(id);
    fList = std::move(ids);
}

void TSnippetIDList::Clear()
{
    fList.clear();
}

int TSnippetIDList::Add(const TSnippetID& id)
{
    fList.append(id);
    return Count() - 1;
}

bool TSnippetIDList::Contains(const TSnippetID& id) const
{
    return fList.contains(id);
}

int TSnippetIDList::Count() const
{
    return static_cast<int>(fList.size());
}

TSnippetID TSnippetIDList::GetItem(int idx) const
{
    if (idx < 0 || idx >= Count())
        UContainers::RaiseIndexOutOfRange(idx, fList.size());
    return fList[idx];
}

void TSnippetIDList::SetItem(int idx, const TSnippetID& value)
{
    if (idx < 0 || idx >= Count())
        UContainers::RaiseIndexOutOfRange(idx, fList.size());
    fList[idx] = value;
}
