#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TCategory;
class TCategoryList;

// Categories sorted for lists and drop-downs: by description ignoring case, then by ID. The
// adapter keeps each category's ID and description as they were when it was made, so a list it
// fills stays readable even if the database changes under it; callers look categories up by ID.
class TCategoryListAdapter
{
public:
    // Every category of CatList.
    explicit TCategoryListAdapter(const TCategoryList& catList);

    int Count() const { return int(fCats.size()); }
    // Appends the descriptions in sorted order.
    void ToStrings(QStringList& strings) const;
    // The ID of the category at Idx of the sorted order.
    QString CatID(int idx) const;
    // The index of the category with CatID (compared ignoring case), else -1.
    int IndexOf(const QString& catID) const;

private:
    struct TItem
    {
        QString ID;
        QString Desc;
    };
    QList<TItem> fCats;
};
