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

int TCategoryList::Add(TCategory* category)
{
    Assert(!fList.contains(category), "TCategoryList.Add: Category already in list");
    fList.append(category);
    return int(fList.size()) - 1;
}

TCategory* TCategoryList::Find(const QString& catID) const
{
    for (TCategory* cat : fList)
        if (StrSameText(cat->ID(), catID))
            return cat;
    return nullptr;
}

bool TCategoryList::Contains(const TCategory* category) const
{
    return fList.contains(const_cast<TCategory*>(category));
}

void TCategoryList::Clear()
{
    QList<TCategory*> removed;
    removed.swap(fList);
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
    const int idx = int(fList.indexOf(category));
    if (idx < 0)
        return;
    fList.removeAt(idx);
    if (fOwnsObjects)
        delete category;
}
