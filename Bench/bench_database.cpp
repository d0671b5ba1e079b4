// How fast the whole database loads (the main database's ini files and the user database's XML
// file, each with one source file per snippet), how much memory that takes, and how fast a text
// search runs over the loaded snippets. The databases are generated in a temporary folder.
#include "BenchDB.h"
#include "USearch.h"

#include <QDirIterator>
#include <benchmark/benchmark.h>
#include <malloc.h>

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

// The size of every file under Dir, as stored.
double DiskMiB(const QString& dir)
{
    qint64 bytes = 0;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return double(bytes) / (1024.0 * 1024.0);
}

// A field of /proc/self/status ("VmRSS", "VmHWM") in MiB.
double StatusMiB(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

// How much the resident memory rises to while the databases load, above what the process held
// before: freed memory goes back to the system first and the high-water mark is reset, so the
// figure is the load's own peak (the lists, the readers' buffers and indexes).
double LoadPeakMiB(const TGenerated& db)
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    clear.close();
    const double before = StatusMiB("VmRSS");
    {
        TLists lists;
        Load(db, lists);
    }
    return StatusMiB("VmHWM") - before;
}

void BM_LoadDatabase(benchmark::State& state)
{
    const int mainCount = int(state.range(0));
    const int userCount = int(state.range(1));
    const TGenerated& db = Databases(mainCount, userCount);
    const double diskMiB = DiskMiB(db.MainDir) + DiskMiB(db.UserDir);
    const double loadPeakMiB = LoadPeakMiB(db);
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
    if (loadPeakMiB < 0)
        state.SkipWithError("the peak memory cannot be measured here");
    state.counters["snippets"] = loaded;
    state.counters["peak_rss_MiB"] = PeakRSSMiB();
    state.counters["disk_MiB"] = diskMiB;
    state.counters["load_peak_MiB"] = loadPeakMiB;
    state.counters["peak_per_disk"] = loadPeakMiB / diskMiB;
    state.SetLabel(mainCount == 10000 ? "goal: under 400 ms, peak_per_disk under 5"
                                      : "goal: at most 2.2 x the 12,000, peak_per_disk under 5");
}
// The goal: 10,000 main and 2,000 user snippets in under 0.4 s, twice that in at most 2.2 times
// as long; the memory the load rises to (load_peak_MiB) under 5 times the size of the database
// files (disk_MiB).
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
