#include "UGroups.h"

#include "DB.UMain.h"
#include "UExceptions.h"
#include "UStrUtils.h"

#include <QSet>
#include <array>

namespace
{

// Groups are compared only with groups of their own class.
template <class TItem> const TItem* SameClassItem(const TGroupItem* item, const char* assertion)
{
    const auto* result = dynamic_cast<const TItem*>(item);
    Assert(result != nullptr, assertion);
    return result;
}

// Whether snippets of the database are in the list being grouped: asked once for every snippet
// of the database, so by the snippet objects in a hash set rather than by a search of the list.
// The database's snippets have distinct IDs, so while the list holds only the database's own
// objects, a database snippet not among them has no equal in the list; anything else (a list or a
// snippet from outside the database) is asked of the list itself.
class TListMembership
{
public:
    explicit TListMembership(const TSnippetList* list) : fList(list)
    {
        fMembers.reserve(list->Count());
        for (TSnippet* snippet : *list)
            fMembers.insert(snippet);
        const TSnippetList* all = Database()->GetSnippets();
        if (list == all)
            return; // every database snippet is a member; others are asked of the list
        fDatabase.reserve(all->Count());
        for (TSnippet* snippet : *all)
            fDatabase.insert(snippet);
        for (TSnippet* snippet : *list)
            if (!fDatabase.contains(snippet)) {
                fForeign = true;
                break;
            }
    }

    bool Contains(TSnippet* snippet) const
    {
        if (fMembers.contains(snippet))
            return true;
        if (!fForeign && fDatabase.contains(snippet))
            return false;
        return fList->Contains(snippet);
    }

private:
    const TSnippetList* fList;
    QSet<const TSnippet*> fMembers;
    QSet<const TSnippet*> fDatabase;
    bool fForeign = false;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Group items

TGroupItem::TGroupItem() : fSnippetList(std::make_shared<TSnippet::TDisplayNameComparer>(), false)
{
    fSnippetList.SetPermitDuplicates(true);
}

TGroupItem::~TGroupItem() = default;

void TGroupItem::AddSnippet(TSnippet* snippet)
{
    Assert(snippet != nullptr, "TGroupItem.AddSnippet: Snippet is nil");
    fSnippetList.Add(snippet);
}

TCategoryGroupItem::TCategoryGroupItem(TCategory* category) : fCategory(category)
{
    Assert(category != nullptr, "TCategoryGroupItem.Create: Category is nil");
}

QString TCategoryGroupItem::Title() const
{
    return fCategory->Description();
}

int TCategoryGroupItem::CompareTo(const TGroupItem* item) const
{
    const auto* other = SameClassItem<TCategoryGroupItem>(
        item, "TCategoryGroupItem.CompareTo: Item is not a TCategoryGroupItem");
    return fCategory->CompareDescriptionTo(other->fCategory);
}

TAlphaGroupItem::TAlphaGroupItem(const TInitialLetter& letter) : fLetter(letter) {}

QString TAlphaGroupItem::Title() const
{
    return QString(fLetter.ToChar());
}

int TAlphaGroupItem::CompareTo(const TGroupItem* item) const
{
    const auto* other = SameClassItem<TAlphaGroupItem>(
        item, "TAlphaGroupItem.CompareTo: Item is not a TAlphaGroupItem");
    return TInitialLetter::Compare(fLetter, other->fLetter);
}

TSnipKindGroupItem::TSnipKindGroupItem(const TSnippetKindInfo& snipKindInfo)
    : fSnipKindInfo(snipKindInfo)
{
}

QString TSnipKindGroupItem::Title() const
{
    return fSnipKindInfo.DisplayName();
}

int TSnipKindGroupItem::CompareTo(const TGroupItem* item) const
{
    const auto* other = SameClassItem<TSnipKindGroupItem>(
        item, "TSnipKindGroupItem.CompareTo: Item is not a TSnipKindGroupItem");
    return StrCompareText(Title(), other->Title());
}

// ---------------------------------------------------------------------------------------------
// Groupings

TGrouping::TGrouping(const TSnippetList* snippetList)
    : fItems(
          TComparer<TGroupItem*>::Construct([](TGroupItem* const& left, TGroupItem* const& right) {
              return left->CompareTo(right);
          }),
          true),
      fSnippetList(snippetList)
{
    Assert(snippetList != nullptr, "TGrouping.Create: SnippetList is nil");
}

TGrouping::~TGrouping() = default;

void TGrouping::AddItem(TGroupItem* item)
{
    try {
        fItems.Add(item);
    } catch (...) {
        // A refused item is still ours to free.
        delete item;
        throw;
    }
}

TCategoryGrouping::TCategoryGrouping(const TSnippetList* snippetList) : TGrouping(snippetList)
{
    Populate();
}

void TCategoryGrouping::Populate()
{
    const TListMembership members(SnippetList());
    for (TCategory* category : *Database()->GetCategories()) {
        auto* item = new TCategoryGroupItem(category);
        AddItem(item);
        for (TSnippet* snippet : *category->Snippets())
            if (members.Contains(snippet))
                item->AddSnippet(snippet);
    }
}

TAlphaGrouping::TAlphaGrouping(const TSnippetList* snippetList) : TGrouping(snippetList)
{
    Populate();
}

void TAlphaGrouping::Populate()
{
    // The groups made so far, found by their letter ignoring case.
    TSortedDictionary<TInitialLetter, TAlphaGroupItem*> letterMap(
        TComparer<TInitialLetter>::Construct(&TInitialLetter::Compare));
    const TListMembership members(SnippetList());
    for (TSnippet* snippet : *Database()->GetSnippets()) {
        const QString displayName = snippet->DisplayName();
        Assert(!displayName.isEmpty(), "TAlphaGrouping.Populate:FirstCharOfName: Name is empty");
        const TInitialLetter letter(displayName.at(0));
        TAlphaGroupItem* item;
        if (letterMap.Contains(letter)) {
            item = letterMap[letter];
        } else {
            item = new TAlphaGroupItem(letter);
            AddItem(item);
            letterMap.Add(letter, item);
        }
        if (members.Contains(snippet))
            item->AddSnippet(snippet);
    }
}

TSnipKindGrouping::TSnipKindGrouping(const TSnippetList* snippetList) : TGrouping(snippetList)
{
    Populate();
}

void TSnipKindGrouping::Populate()
{
    std::array<TSnipKindGroupItem*, SnippetKindCount> kindItems{};
    for (const TSnippetKindInfo& kindInfo : TSnippetKindInfoList::Items()) {
        auto* item = new TSnipKindGroupItem(kindInfo);
        AddItem(item);
        kindItems[static_cast<std::size_t>(kindInfo.Kind())] = item;
    }
    for (TSnippet* snippet : *SnippetList())
        kindItems[static_cast<std::size_t>(snippet->Kind())]->AddSnippet(snippet);
}
