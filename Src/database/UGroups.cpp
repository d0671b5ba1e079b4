#include "UGroups.h"

#include "DB.UMain.h"
#include "UExceptions.h"
#include "UStrUtils.h"

#include <array>
#include <cstdint>
#include <vector>

namespace
{

// Groups are compared only with groups of their own class.
template <class TItem> const TItem* SameClassItem(const TGroupItem* item, const char* assertion)
{
    const auto* result = dynamic_cast<const TItem*>(item);
    Assert(result != nullptr, assertion);
    return result;
}

// Snippet objects by address, in a table with at least twice their number of places. At tens of
// thousands of snippets its places lie beyond the processor's caches and each look misses them:
// a pass that asks for many snippets fetches the place of one some snippets ahead.
class TSnippetSet
{
public:
    explicit TSnippetSet(qsizetype count)
    {
        std::size_t size = 16;
        while (size < std::size_t(count) * 2)
            size *= 2;
        fSlots.assign(size, nullptr);
        fMask = size - 1;
    }

    void Insert(const TSnippet* snippet)
    {
        for (std::size_t i = Place(snippet);; i = (i + 1) & fMask) {
            if (fSlots[i] == snippet)
                return;
            if (!fSlots[i]) {
                fSlots[i] = snippet;
                return;
            }
        }
    }

    bool Contains(const TSnippet* snippet) const
    {
        for (std::size_t i = Place(snippet);; i = (i + 1) & fMask) {
            if (fSlots[i] == snippet)
                return true;
            if (!fSlots[i])
                return false;
        }
    }

    template <bool ForWrite = false> void Prefetch(const TSnippet* snippet) const
    {
        UContainers::Prefetch<ForWrite>(&fSlots[Place(snippet)]);
    }

    // Takes in every snippet of List.
    void InsertAll(const TSnippetList& list)
    {
        constexpr int ahead = 16;
        const int count = list.Count();
        for (int i = 0; i < count; ++i) {
            if (i + ahead < count)
                Prefetch<true>(list.Items(i + ahead));
            Insert(list.Items(i));
        }
    }

private:
    std::size_t Place(const TSnippet* snippet) const
    {
        std::uint64_t x = std::uint64_t(reinterpret_cast<std::uintptr_t>(snippet));
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        return std::size_t(x) & fMask;
    }

    std::vector<const TSnippet*> fSlots;
    std::size_t fMask = 0;
};

// Whether snippets of the database are in the list being grouped: asked once for every snippet
// of the database, so by the snippet objects in a hash set rather than by a search of the list.
// The database's snippets have distinct IDs, so while the list holds only the database's own
// objects, a database snippet not among them has no equal in the list; anything else (a list or a
// snippet from outside the database) is asked of the list itself. The whole database's list (the
// overview without a search) needs no set: every snippet a grouping asks about, from the
// database's list or its categories', is in it.
class TListMembership
{
public:
    explicit TListMembership(const TSnippetList* list)
        : fList(list), fWhole(list == Database()->GetSnippets()),
          fMembers(fWhole ? 0 : list->Count()), fDatabase(0)
    {
        if (fWhole)
            return;
        fMembers.InsertAll(*list);
        const TSnippetList* all = Database()->GetSnippets();
        fDatabase = TSnippetSet(all->Count());
        fDatabase.InsertAll(*all);
        for (TSnippet* snippet : *list)
            if (!fDatabase.Contains(snippet)) {
                fForeign = true;
                break;
            }
    }

    // Every snippet asked about is a member.
    bool IsWhole() const { return fWhole; }

    bool Contains(TSnippet* snippet) const
    {
        if (fWhole || fMembers.Contains(snippet))
            return true;
        if (!fForeign && fDatabase.Contains(snippet))
            return false;
        return fList->Contains(snippet);
    }

    // Called some snippets before Contains is asked about Snippet.
    void Expect(const TSnippet* snippet) const
    {
        if (!fWhole)
            fMembers.Prefetch(snippet);
    }

    // Calls Fn with each snippet of List and whether it is a member, each look's place fetched
    // some snippets before it.
    template <class TFn> void ForEachMember(const TSnippetList& list, TFn&& fn) const
    {
        constexpr int ahead = 8;
        const int count = list.Count();
        for (int i = 0; i < count; ++i) {
            if (i + ahead < count)
                Expect(list.Items(i + ahead));
            TSnippet* snippet = list.Items(i);
            fn(snippet, Contains(snippet));
        }
    }

private:
    const TSnippetList* fList;
    bool fWhole;
    TSnippetSet fMembers;
    TSnippetSet fDatabase;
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
    // Each group sorts its snippets by display name as they come.
    const TTextCompareScope compareScope;
    const TListMembership members(SnippetList());
    for (TCategory* category : *Database()->GetCategories()) {
        auto* item = new TCategoryGroupItem(category);
        AddItem(item);
        if (members.IsWhole())
            item->ReserveSnippets(category->Snippets()->Count());
        members.ForEachMember(*category->Snippets(), [item](TSnippet* snippet, bool member) {
            if (member)
                item->AddSnippet(snippet);
        });
    }
}

TAlphaGrouping::TAlphaGrouping(const TSnippetList* snippetList) : TGrouping(snippetList)
{
    Populate();
}

void TAlphaGrouping::Populate()
{
    // Each group sorts its snippets by display name as they come.
    const TTextCompareScope compareScope;
    // The groups made so far, found by their letter ignoring case.
    TSortedDictionary<TInitialLetter, TAlphaGroupItem*> letterMap(
        TComparer<TInitialLetter>::Construct(&TInitialLetter::Compare));
    const TListMembership members(SnippetList());
    members.ForEachMember(*Database()->GetSnippets(), [&](TSnippet* snippet, bool member) {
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
        if (member)
            item->AddSnippet(snippet);
    });
}

TSnipKindGrouping::TSnipKindGrouping(const TSnippetList* snippetList) : TGrouping(snippetList)
{
    Populate();
}

void TSnipKindGrouping::Populate()
{
    // Each group sorts its snippets by display name as they come.
    const TTextCompareScope compareScope;
    std::array<TSnipKindGroupItem*, SnippetKindCount> kindItems{};
    for (const TSnippetKindInfo& kindInfo : TSnippetKindInfoList::Items()) {
        auto* item = new TSnipKindGroupItem(kindInfo);
        AddItem(item);
        kindItems[static_cast<std::size_t>(kindInfo.Kind())] = item;
    }
    for (TSnippet* snippet : *SnippetList())
        kindItems[static_cast<std::size_t>(snippet->Kind())]->AddSnippet(snippet);
}
