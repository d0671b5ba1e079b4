// How fast the user database is saved: the generated databases are loaded as the program loads
// them, then the 2,000 user snippets are written over a saved copy of themselves, as a save after
// an edit does (every file written, flushed once, then switched over).
#include "BenchDB.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace BenchDB;

void BM_SaveUserDatabase(benchmark::State& state)
{
    const int userCount = int(state.range(0));
    const TGenerated& db = Databases(10000, userCount);
    TSnippetListEx snippets(true);
    TCategoryListEx categories(true);
    const auto factory = std::make_shared<TDBDataItemFactory>();
    TDatabaseIOFactory::CreateMainDBLoader(db.MainDir)->Load(snippets, categories, factory);
    TDatabaseIOFactory::CreateUserDBLoader(db.UserDir)->Load(snippets, categories, factory);
    const auto provider = std::make_shared<TUserDataProvider>(&snippets, &categories);

    QTemporaryDir target;
    const QString dir = target.path() + "/user";
    TDatabaseIOFactory::CreateWriter(dir)->Write(snippets, categories, provider);
    for (auto _ : state)
        TDatabaseIOFactory::CreateWriter(dir)->Write(snippets, categories, provider);

    const int written = int(QDir(dir).entryList({QStringLiteral("*.dat")}, QDir::Files).size());
    if (written != userCount)
        state.SkipWithError("not every snippet was saved");
    state.counters["snippets"] = written;
    state.SetLabel("goal: under 150 ms");
}
BENCHMARK(BM_SaveUserDatabase)->Arg(2000)->Unit(benchmark::kMillisecond);
} // namespace
