// How fast the whole database loads (the main database's ini files and the user database's XML
// file, each with one source file per snippet), how much memory that takes, and how fast a text
// search runs over the loaded snippets. The databases are generated in a temporary folder.
#include "BenchDB.h"
#include "USearch.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace BenchDB;

struct TLists
{
    TSnippetListEx Snippets{true};
    TCategoryListEx Categories{true};
};

void Load(const TGenerated& db, TLists& lists)
{
    const auto factory = std::make_shared<TDBDataItemFactory>();
    TDatabaseIOFactory::CreateMainDBLoader(db.MainDir)
        ->Load(lists.Snippets, lists.Categories, factory);
    TDatabaseIOFactory::CreateUserDBLoader(db.UserDir)
        ->Load(lists.Snippets, lists.Categories, factory);
}

void BM_LoadDatabase(benchmark::State& state)
{
    const int mainCount = int(state.range(0));
    const int userCount = int(state.range(1));
    const TGenerated& db = Databases(mainCount, userCount);
    int loaded = 0;
    for (auto _ : state) {
        auto lists = std::make_unique<TLists>();
        Load(db, *lists);
        loaded = lists->Snippets.Count();
        state.PauseTiming();
        lists.reset();
        state.ResumeTiming();
    }
    if (loaded != mainCount + userCount)
        state.SkipWithError("not every snippet was loaded");
    state.counters["snippets"] = loaded;
    state.counters["peak_rss_MiB"] = PeakRSSMiB();
}
// The goal: 10,000 main and 2,000 user snippets in under 0.5 s, twice that in at most 2.2 times
// as long.
BENCHMARK(BM_LoadDatabase)
    ->Args({10000, 2000})
    ->Args({20000, 4000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_TextSearch(benchmark::State& state)
{
    const TGenerated& db = Databases(10000, 2000);
    TLists lists;
    Load(db, lists);
    // Words found in every description of one kind and in every source: each snippet matches,
    // after a look at part of its text.
    const ISearchPtr search =
        TSearchFactory::CreateSearch(TSearchFilterFactory::CreateTextSearchFilter(
            QStringLiteral("largest values"), TSearchLogic::slOr, TTextSearchOptions()));
    int found = 0;
    for (auto _ : state) {
        TSnippetList result;
        search->Execute(&lists.Snippets, &result);
        found = result.Count();
    }
    state.counters["snippets"] = lists.Snippets.Count();
    state.counters["found"] = found;
    state.SetLabel("goal: under 8 ms");
}
// The goal: under 8 ms over 12,000 snippets.
BENCHMARK(BM_TextSearch)->Unit(benchmark::kMillisecond);
} // namespace
