// How fast the main window's panes answer with 10,000 main and 2,000 user snippets loaded: the
// overview switching its grouping, a text search applied with the overview redrawn, and a
// snippet's page shown in the detail pane (from the request to the page loaded in the engine).
// The memory of this process and of the engine's own processes is reported beside them.
#include "BenchDB.h"
#include "BenchUI.h"
#include "Browser.UEngine.h"
#include "FmMain.h"
#include "FrDetail.h"
#include "FrDetailView.h"
#include "FrOverview.h"
#include "UAppInfo.h"
#include "UDatabaseLoader.h"
#include "UQuery.h"
#include "USearch.h"
#include "UView.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <vector>

namespace
{
using namespace BenchDB;

constexpr int cMainCount = 10000;
constexpr int cUserCount = 2000;

void LoadProgramDatabase()
{
    BenchDB::LoadProgramDatabase(cMainCount, cUserCount);
}

// The resident memory of the engine's processes: every process descending from this one.
double EngineRSSMiB()
{
    const pid_t self = ::getpid();
    std::map<pid_t, pid_t> parents;
    std::map<pid_t, double> rss;
    QDirIterator it(QStringLiteral("/proc"));
    while (it.hasNext()) {
        const QString dir = it.next();
        bool ok = false;
        const pid_t pid = pid_t(QFileInfo(dir).fileName().toInt(&ok));
        if (!ok)
            continue;
        QFile status(dir + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("PPid:"))
                parents[pid] = pid_t(line.mid(5).trimmed().toInt());
            else if (line.startsWith("VmRSS:"))
                rss[pid] = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    double total = 0;
    for (const auto& [pid, parent] : parents) {
        for (pid_t p = parent; p > 1; p = parents.count(p) ? parents[p] : 0) {
            if (p == self) {
                total += rss[pid];
                break;
            }
        }
    }
    return total;
}

void BM_OverviewGrouping(benchmark::State& state)
{
    LoadProgramDatabase();
    TOverviewFrame frame;
    frame.resize(300, 600);
    frame.show();
    frame.Display(Query()->GetSelection(), true);
    int tab = 0;
    for (auto _ : state) {
        tab = (tab + 1) % 3;
        frame.SelectTab(tab);
    }
    state.counters["snippets"] = Query()->GetSelection()->Count();
    state.counters["peak_rss_MiB"] = PeakRSSMiB();
    state.SetLabel("goal: under 100 ms");
}
// The goal: each switch under 100 ms.
BENCHMARK(BM_OverviewGrouping)->Unit(benchmark::kMillisecond);

// With Selected set, a snippet is selected in the overview, as it is once the user has opened
// one: the redisplay then finds its node again.
void TextSearchWithOverview(benchmark::State& state, bool selected)
{
    LoadProgramDatabase();
    TOverviewFrame frame;
    frame.resize(300, 600);
    frame.show();
    frame.Display(Query()->GetSelection(), true);
    if (selected) {
        const TSnippetList* all = Database()->GetSnippets();
        frame.SelectItem(TViewFactory::CreateSnippetView(all->Items(all->Count() / 2)));
    }
    const ISearchPtr search =
        TSearchFactory::CreateSearch(TSearchFilterFactory::CreateTextSearchFilter(
            QStringLiteral("largest values"), TSearchLogic::slOr, TTextSearchOptions()));
    int found = 0;
    for (auto _ : state) {
        Query()->ApplySearch(search, false);
        frame.Display(Query()->GetSelection(), true);
        found = Query()->GetSelection()->Count();
        state.PauseTiming();
        Query()->Reset();
        frame.Display(Query()->GetSelection(), true);
        state.ResumeTiming();
    }
    state.counters["found"] = found;
    state.SetLabel("goal: under 100 ms");
}

void BM_TextSearchWithOverview(benchmark::State& state)
{
    TextSearchWithOverview(state, false);
}
// The goal: under 100 ms.
BENCHMARK(BM_TextSearchWithOverview)->Unit(benchmark::kMillisecond);

void BM_TextSearchWithOverviewSnippetSelected(benchmark::State& state)
{
    TextSearchWithOverview(state, true);
}
// The goal: under 100 ms.
BENCHMARK(BM_TextSearchWithOverviewSnippetSelected)->Unit(benchmark::kMillisecond);

void BM_ShowSnippetPage(benchmark::State& state)
{
    LoadProgramDatabase();
    QWidget owner;
    owner.resize(800, 600);
    auto* view = new TDetailViewFrame(&owner);
    view->resize(800, 600);
    owner.show();
    const TSnippetList* all = Database()->GetSnippets();
    std::vector<double> times;
    int i = 0;
    for (auto _ : state) {
        const TSnippet* snippet = all->Items((i * 7919) % all->Count());
        ++i;
        QElapsedTimer clock;
        clock.start();
        view->Display(TViewFactory::CreateSnippetView(snippet));
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times.empty() ? 0 : times[times.size() / 2];
    state.counters["peak_rss_MiB"] = PeakRSSMiB();
    state.counters["engine_rss_MiB"] = EngineRSSMiB();
    state.SetLabel("goal: median under 60 ms");
}
// The goal: median under 60 ms.
BENCHMARK(BM_ShowSnippetPage)->Unit(benchmark::kMillisecond)->Iterations(50);

// From the main window's creation, which loads the database, to its first page shown.
void BM_MainWindowReady(benchmark::State& state)
{
    LoadProgramDatabase();
    for (auto _ : state) {
        auto form = std::make_unique<TMainForm>();
        form->show();
        auto* detail = form->findChild<TDetailFrame*>();
        QElapsedTimer clock;
        clock.start();
        while (detail && detail->IsEmptyTabSet() && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!detail || detail->IsEmptyTabSet())
            state.SkipWithError("the main window showed no page");
        state.PauseTiming();
        form->close();
        form.reset();
        state.ResumeTiming();
    }
    state.counters["peak_rss_MiB"] = PeakRSSMiB();
    state.SetLabel("goal: under 1 s");
}
// The goal: under 1 s.
BENCHMARK(BM_MainWindowReady)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    PrepareWindowBenchmarks(home);
    TWBEngine::RegisterSchemes();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
