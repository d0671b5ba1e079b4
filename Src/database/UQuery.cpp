/*
 * Holds the selected snippets and the searches that narrowed them. A search executes from one list
 * into a fresh one, and the selection is replaced only when something was found. ApplySearch also
 * records the successful search, which lets Refresh rebuild the selection from the whole database
 * by replaying the recorded ones, while Reset drops them and selects everything.
 */
#include "UQuery.h"

#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "UExceptions.h"

TQuery::TQuery() : fSelection(std::make_unique<TSnippetList>()) {}

TQuery::~TQuery() = default;

void TQuery::Initialize()
{
    Reset();
}

bool TQuery::RunSearch(const ISearchPtr& search)
{
    // fSelection is what Execute reads, so the results go to a separate list and replace it only
    // afterwards.
    TSnippetList found;
    if (!search->Execute(fSelection.get(), &found))
        return false;
    fSelection->Assign(&found);
    return true;
}

bool TQuery::ApplySearch(const ISearchPtr& search, bool refine)
{
    Assert(search != nullptr, "TQuery.ApplySearch: Search is nil");
    Assert(search->GetFilter() != nullptr, "TQuery.ApplySearch: Search.Filter is nil");
    Assert(!search->GetFilter()->IsNull(), "TQuery.ApplySearch: Search can't be null");
    // A new search starts from all snippets, but the current searches are only dropped once it
    // has found something: one that finds nothing leaves the selection and the searches alone.
    const bool restart = IsSearchActive() && !refine;
    TSnippetList found;
    // With no active search the selection is the source even when refine is False, as it then
    // already holds every snippet.
    if (!search->Execute(restart ? Database()->GetSnippets() : fSelection.get(), &found))
        return false;
    if (restart)
        fActiveSearches.clear();
    fSelection->Assign(&found);
    fActiveSearches.append(search);
    return true;
}

void TQuery::Reset()
{
    fSelection->Assign(Database()->GetSnippets());
    fActiveSearches.clear();
}

bool TQuery::IsSearchActive() const
{
    return !fActiveSearches.isEmpty();
}

bool TQuery::Refresh()
{
    if (!IsSearchActive())
        return false;
    fSelection->Assign(Database()->GetSnippets());
    // The order matters: each search reads what the one before it left in fSelection, and one that
    // finds nothing leaves it as it was.
    for (const ISearchPtr& search : fActiveSearches)
        RunSearch(search);
    return true;
}

void TQuery::Update()
{
    if (!Refresh())
        Reset();
}

ISearchPtr TQuery::GetLatestSearch() const
{
    if (!IsSearchActive())
        return TSearchFactory::CreateNullSearch();
    return fActiveSearches.last();
}

const TSnippetList* TQuery::GetSelection() const
{
    return fSelection.get();
}

void TQuery::GetCatSelection(const TCategory* cat, TSnippetList* snipList) const
{
    snipList->Clear();
    for (TSnippet* snippet : *fSelection)
        if (cat->Snippets()->Contains(snippet))
            snipList->Add(snippet);
}

IQuery* Query()
{
    return TSingleton::Instance<TQuery>();
}

bool QueryExists()
{
    return TSingletonManager::SingletonExists(std::type_index(typeid(TQuery)));
}
