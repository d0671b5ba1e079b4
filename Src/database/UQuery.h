#pragma once

#include "IntfCommon.h"
#include "USearch.h"
#include "USingleton.h"

#include <QList>
#include <memory>

class TCategory;
class TSnippetList;

// The current selection of snippets and the stack of searches that produced it. With no active
// search the selection is every snippet of the database; with active searches it is what applying
// them in order to all snippets gives.
class IQuery : public virtual IInterface
{
public:
    // Narrows the current selection (Refine) or starts again from all snippets. A search that
    // finds nothing changes neither the selection nor the active searches. True when it found
    // something.
    virtual bool ApplySearch(const ISearchPtr& search, bool refine) = 0;
    // Selection := all snippets; the active searches are forgotten.
    virtual void Reset() = 0;
    virtual bool IsSearchActive() const = 0;
    // Runs every active search again from all snippets; False (and nothing done) when none is
    // active.
    virtual bool Refresh() = 0;
    // Refresh, or Reset when no search is active: what the database calls after every edit.
    virtual void Update() = 0;
    // The last active search, or a new null search.
    virtual ISearchPtr GetLatestSearch() const = 0;
    virtual const TSnippetList* GetSelection() const = 0;
    // Clears SnipList and fills it with the selected snippets the category holds.
    virtual void GetCatSelection(const TCategory* cat, TSnippetList* snipList) const = 0;
};

class TQuery : public TSingleton, public IQuery
{
    friend class TSingleton;

public:
    ~TQuery() override;

    bool ApplySearch(const ISearchPtr& search, bool refine) override;
    void Reset() override;
    bool IsSearchActive() const override;
    bool Refresh() override;
    void Update() override;
    ISearchPtr GetLatestSearch() const override;
    const TSnippetList* GetSelection() const override;
    void GetCatSelection(const TCategory* cat, TSnippetList* snipList) const override;

protected:
    TQuery();
    void Initialize() override;

private:
    // Runs the search over the selection, which becomes what it found when it found something.
    bool RunSearch(const ISearchPtr& search);

    std::unique_ptr<TSnippetList> fSelection; // not owning
    QList<ISearchPtr> fActiveSearches;
};

// The process-wide query; it is never freed by its users.
IQuery* Query();
// True once the query exists, so that the database need not create it just to reset it.
bool QueryExists();
