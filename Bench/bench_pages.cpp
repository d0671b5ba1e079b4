// How fast the detail pages that list snippets are made with 10,000 main and 2,000 user snippets
// loaded and all of them selected: the routine kind's page (every snippet), the letter S's page
// (the 10,000 main snippets) and the user category's page (its 2,000 snippets).
#include "BenchDB.h"
#include "DB.UCategory.h"
#include "DB.USnippetKind.h"
#include "UAppInfo.h"
#include "UDatabaseLoader.h"
#include "UDetailPageHTML.h"
#include "UInitialLetter.h"
#include "UQuery.h"
#include "UView.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace
{
using namespace BenchDB;

constexpr int cMainCount = 10000;
constexpr int cUserCount = 2000;

// The program's folders point into a private place, as the tests' do.
const bool gPrivateFolders = [] {
    static QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    return true;
}();

void LoadProgramDatabase()
{
    BenchDB::LoadProgramDatabase(cMainCount, cUserCount);
}

void BM_ListPage(benchmark::State& state, const std::function<IViewPtr()>& makeView)
{
    LoadProgramDatabase();
    const IViewPtr view = makeView();
    qsizetype size = 0;
    for (auto _ : state) {
        const QString page = TDetailPageHTMLFactory::CreateGenerator(view)->Generate();
        size = page.size();
        benchmark::DoNotOptimize(page.constData());
    }
    state.counters["page_KiB"] = double(size) / 1024.0;
    state.SetLabel("goal: under 50 ms");
}

IViewPtr RoutineKindView()
{
    return TViewFactory::CreateSnippetKindView(
        TSnippetKindInfoList::Items()[static_cast<std::size_t>(TSnippetKind::skRoutine)]);
}

IViewPtr LetterSView()
{
    return TViewFactory::CreateInitialLetterView(TInitialLetter('S'));
}

IViewPtr UserCategoryView()
{
    return TViewFactory::CreateCategoryView(
        Database()->GetCategories()->Find(QStringLiteral("user")));
}

BENCHMARK_CAPTURE(BM_ListPage, KindPage, RoutineKindView)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListPage, LetterPage, LetterSView)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ListPage, CategoryPage, UserCategoryView)->Unit(benchmark::kMillisecond);
} // namespace
