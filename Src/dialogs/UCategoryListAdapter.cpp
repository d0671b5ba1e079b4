/*
 * Copies the ID and description of each category in sorted order, then answers lookups from those
 * copies. The constructor sorts pointers only and leaves the category objects alone once it is
 * done.
 */
#include "UCategoryListAdapter.h"

#include "DB.UCategory.h"
#include "UStrUtils.h"

#include <QStringList>
#include <algorithm>

TCategoryListAdapter::TCategoryListAdapter(const TCategoryList& catList)
{
    QList<const TCategory*> sorted(catList.begin(), catList.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const TCategory* a, const TCategory* b) {
        return a->CompareDescriptionTo(b) < 0;
    });
    for (const TCategory* cat : sorted)
        fCats.append({cat->ID(), cat->Description()});
}

void TCategoryListAdapter::ToStrings(QStringList& strings) const
{
    for (const TItem& item : fCats)
        strings.append(item.Desc);
}

QString TCategoryListAdapter::CatID(int idx) const
{
    // Idx must lie between 0 and Count() - 1, so a -1 from IndexOf may not be passed on.
    return fCats.at(idx).ID;
}

int TCategoryListAdapter::IndexOf(const QString& catID) const
{
    for (int i = 0; i < fCats.size(); ++i)
        if (StrSameText(fCats[i].ID, catID))
            return i;
    return -1;
}
