// Paths that must grow with the number of snippets and no faster: a search within a selection
// of the loaded snippets (chosen ones and a stored selection) and the overview's grouping by
// category with each group's counts. Each runs at 12,000 snippets and at four times that.
#include "BenchDB.h"
#include "UGroups.h"
#include "USearch.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace BenchDB;

// Loads the generated databases of that many snippets (five main to one user snippet) into the
// program's database through its real loaders, once per size.
void LoadProgramDatabase(int snippets)
{
    static int loaded = 0;
    if (loaded == snippets)
        return;
    const int userCount = snippets / 6;
    const TGenerated& db = Databases(snippets - userCount, userCount);
    TDatabaseIOHooks hooks;
    hooks.LoadMain = [&db](TSnippetList& all, TCategoryList& cats,
                           const IDBDataItemFactoryPtr& factory) {
        TDatabaseIOFactory::CreateMainDBLoader(db.MainDir)->Load(all, cats, factory);
    };
    hooks.LoadUser = [&db](TSnippetList& all, TCategoryList& cats,
                           const IDBDataItemFactoryPtr& factory) {
        TDatabaseIOFactory::CreateUserDBLoader(db.UserDir)->Load(all, cats, factory);
    };
    TDatabase::SetIOHooks(hooks);
    Database()->Load();
    if (Database()->GetSnippets()->Count() != snippets)
        qFatal("the generated database did not load whole");
    loaded = snippets;
}

void BM_SelectionSearch(benchmark::State& state)
{
    LoadProgramDatabase(int(state.range(0)));
    const TSnippetList* all = Database()->GetSnippets();
    int found = 0;
    for (auto _ : state) {
        // Every snippet chosen: the filter copies the selection's IDs and asks it once per
        // snippet.
        const ISearchPtr search = TSearchFactory::CreateSearch(
            TSearchFilterFactory::CreateManualSelectionSearchFilter(*all));
        TSnippetList result;
        search->Execute(all, &result);
        found = result.Count();
    }
    if (found != all->Count())
        state.SkipWithError("the selection did not find every snippet");
    state.counters["snippets"] = all->Count();
    state.SetLabel("goal: under 20 ms for 12,000; 4n at most 4.4 x n");
}
BENCHMARK(BM_SelectionSearch)->Arg(12000)->Arg(48000)->Unit(benchmark::kMillisecond);

void BM_StoredSelectionSearch(benchmark::State& state)
{
    LoadProgramDatabase(int(state.range(0)));
    const TSnippetList* all = Database()->GetSnippets();
    // Every snippet, or every other one, as a stored selection read back holds them: with every
    // other one, half the snippets are asked for and not found.
    const int step = int(state.range(1));
    TSnippetIDList stored;
    for (int i = 0; i < all->Count(); i += step)
        stored.Add(all->Items(i)->ID());
    int found = 0;
    for (auto _ : state) {
        const ISearchPtr search = TSearchFactory::CreateSearch(
            TSearchFilterFactory::CreateStoredSelectionSearchFilter(stored));
        TSnippetList result;
        search->Execute(all, &result);
        found = result.Count();
    }
    if (found != stored.Count())
        state.SkipWithError("the stored selection found the wrong snippets");
    state.counters["snippets"] = all->Count();
    state.counters["stored"] = stored.Count();
    state.SetLabel(step == 1 ? "goal: under 20 ms for 12,000; 4n at most 4.4 x n"
                             : "goal: 4n at most 4.4 x n");
}
BENCHMARK(BM_StoredSelectionSearch)
    ->Args({12000, 1})
    ->Args({48000, 1})
    ->Args({12000, 2})
    ->Args({48000, 2})
    ->Unit(benchmark::kMillisecond);

void BM_CategoryGrouping(benchmark::State& state)
{
    LoadProgramDatabase(int(state.range(0)));
    const TSnippetList* all = Database()->GetSnippets();
    int counted = 0;
    for (auto _ : state) {
        // As the overview builds its tree: the groups, then the counts of each group's
        // category and of the whole database.
        const TCategoryGrouping grouping(all);
        counted = 0;
        for (const TGroupItem* item : grouping) {
            const TSnippetList* snippets =
                static_cast<const TCategoryGroupItem*>(item)->Category()->Snippets();
            counted += snippets->Count(false) + snippets->Count(true);
            benchmark::DoNotOptimize(all->Count(true));
        }
    }
    if (counted != all->Count())
        state.SkipWithError("the groups did not count every snippet");
    state.counters["snippets"] = all->Count();
    state.SetLabel("goal: 4n at most 4.4 x n");
}
BENCHMARK(BM_CategoryGrouping)->Arg(12000)->Arg(48000)->Unit(benchmark::kMillisecond);
} // namespace
