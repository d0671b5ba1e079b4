#pragma once

#include "DB.UCategory.h"
#include "DB.USnippet.h"
#include "DB.USnippetKind.h"
#include "UContainers.h"
#include "UInitialLetter.h"

#include <QString>

// Groupings sort a list of snippets into titled groups for a tree: by category, by the initial
// letter of the display name or by kind. Every group the database could fill is made, so a group
// may be empty when none of its snippets is in the list being grouped.

// One group: its title, its place among the groups and its snippets in display order.
class TGroupItem
{
public:
    using TSnippets = TSortedObjectList<TSnippet>;

    virtual ~TGroupItem();
    TGroupItem(const TGroupItem&) = delete;
    TGroupItem& operator=(const TGroupItem&) = delete;

    virtual QString Title() const = 0;
    // Orders groups of the same class; Item must be of this one's class.
    virtual int CompareTo(const TGroupItem* item) const = 0;

    void AddSnippet(TSnippet* snippet);
    // Room for Count snippets, when the caller knows how many will come.
    void ReserveSnippets(int count) { fSnippetList.Reserve(count); }
    bool IsEmpty() const { return fSnippetList.IsEmpty(); }
    // By display name ignoring case, then by ID; the group does not own them.
    const TSnippets& SnippetList() const { return fSnippetList; }

protected:
    TGroupItem();

private:
    TSnippets fSnippetList;
};

class TCategoryGroupItem final : public TGroupItem
{
public:
    explicit TCategoryGroupItem(TCategory* category);
    TCategory* Category() const { return fCategory; }
    // The category's description.
    QString Title() const override;
    // By description ignoring case, then by ID.
    int CompareTo(const TGroupItem* item) const override;

private:
    TCategory* fCategory;
};

class TAlphaGroupItem final : public TGroupItem
{
public:
    explicit TAlphaGroupItem(const TInitialLetter& letter);
    const TInitialLetter& Letter() const { return fLetter; }
    QString Title() const override;
    int CompareTo(const TGroupItem* item) const override;

private:
    TInitialLetter fLetter;
};

class TSnipKindGroupItem final : public TGroupItem
{
public:
    explicit TSnipKindGroupItem(const TSnippetKindInfo& snipKindInfo);
    const TSnippetKindInfo& SnipKindInfo() const { return fSnipKindInfo; }
    // The kind's display name.
    QString Title() const override;
    // By title ignoring case.
    int CompareTo(const TGroupItem* item) const override;

private:
    TSnippetKindInfo fSnipKindInfo;
};

// The groups of a snippet list, in group order. The list is borrowed and must outlive the
// grouping; the grouping owns its groups.
class TGrouping
{
public:
    using const_iterator = TSortedObjectList<TGroupItem>::const_iterator;

    virtual ~TGrouping();
    TGrouping(const TGrouping&) = delete;
    TGrouping& operator=(const TGrouping&) = delete;

    // Number of groups.
    int Count() const { return fItems.Count(); }
    const_iterator begin() const { return fItems.begin(); }
    const_iterator end() const { return fItems.end(); }

protected:
    // Descendants fill the groups from their own constructor.
    explicit TGrouping(const TSnippetList* snippetList);
    virtual void Populate() = 0;
    // Takes ownership of Item.
    void AddItem(TGroupItem* item);
    const TSnippetList* SnippetList() const { return fSnippetList; }

private:
    TSortedObjectList<TGroupItem> fItems;
    const TSnippetList* fSnippetList;
};

// One group per category of the database, holding the category's snippets that are in the list.
class TCategoryGrouping final : public TGrouping
{
public:
    explicit TCategoryGrouping(const TSnippetList* snippetList);

protected:
    void Populate() override;
};

// One group per initial letter of the database's snippets, holding the snippets of the list that
// begin with that letter in either case.
class TAlphaGrouping final : public TGrouping
{
public:
    explicit TAlphaGrouping(const TSnippetList* snippetList);

protected:
    void Populate() override;
};

// One group per snippet kind, holding the list's snippets of that kind.
class TSnipKindGrouping final : public TGrouping
{
public:
    explicit TSnipKindGrouping(const TSnippetList* snippetList);

protected:
    void Populate() override;
};
