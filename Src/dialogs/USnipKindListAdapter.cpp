/*
 * Copies the kind records once, in the constructor, and sorts them, so that a row of the text list
 * filled by ToStrings is also the index IndexOf returns and SnippetKind takes.
 */
#include "USnipKindListAdapter.h"

#include "UExceptions.h"
#include "UStrUtils.h"

#include <algorithm>

TSnipKindListAdapter::TSnipKindListAdapter()
{
    for (const TSnippetKindInfo& info : TSnippetKindInfoList::Items())
        fSnipKindList.append(info);
    // Stable, so that kinds whose names compare as equal keep the order Items() gave them.
    std::stable_sort(fSnipKindList.begin(), fSnipKindList.end(),
                     [](const TSnippetKindInfo& left, const TSnippetKindInfo& right) {
                         return StrCompareText(left.DisplayName(), right.DisplayName()) < 0;
                     });
}

int TSnipKindListAdapter::IndexOf(TSnippetKind kind) const
{
    for (int i = 0; i < fSnipKindList.size(); ++i)
        if (fSnipKindList.at(i).Kind() == kind)
            return i;
    return -1;
}

TSnippetKind TSnipKindListAdapter::SnippetKind(int index) const
{
    Assert(index >= 0 && index < fSnipKindList.size(),
           "TSnipKindListAdapter.SnippetKind: Index out of range");
    return fSnipKindList.at(index).Kind();
}

// Strings already there stay in front and shift the rows against the indexes used here.
void TSnipKindListAdapter::ToStrings(QStringList& strings) const
{
    for (const TSnippetKindInfo& info : fSnipKindList)
        strings.append(info.DisplayName());
}
