/*
 * An index is a position in the order of adding, so it keeps its meaning until Clear or Assign
 * rebuilds the list.
 */
#include "UImageList.h"

QIcon TImageList::Icon(int index) const
{
    return index >= 0 && index < fIcons.size() ? fIcons.at(index) : QIcon();
}

int TImageList::Add(const QIcon& icon)
{
    fIcons.append(icon);
    return int(fIcons.size()) - 1;
}

void TImageList::Clear()
{
    fIcons.clear();
}

void TImageList::Assign(const TImageList& source)
{
    // Without this test, Clear would empty the very list that is about to be copied.
    if (&source == this)
        return;
    Clear();
    fSize = source.fSize;
    for (const QIcon& icon : source.fIcons)
        Add(icon);
}
