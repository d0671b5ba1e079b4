// How the main database's reading grows with the size of one thing at a time: one long source
// file, many categories, one snippet with many references. Each is measured at n and 4n; a
// reading that grows linearly takes about four times as long at 4n.
#include "BenchDB.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
using namespace BenchDB;

const QByteArray cBOM("\xEF\xBB\xBF");

struct TLists
{
    TSnippetListEx Snippets{true};
    TCategoryListEx Categories{true};
};

QByteArray SnippetSection(const QString& name, const QString& refs, const QString& sourceFile)
{
    return QStringLiteral("[%1]\r\nKind=routine\r\nDescEx=<p>Snippet %1.</p>\r\nSnip=%3\r\n"
                          "Depends=%2\r\nSeeAlso=%2\r\n\r\n")
        .arg(name, refs, sourceFile)
        .toUtf8();
}

// A main database of the given categories, each holding the given snippets with their
// references, every snippet with a short source file of its own, or all of them sharing one (a
// folder of many thousand files makes the file system's lookups, not the reading, grow).
struct TGenCategory
{
    QString ID;
    QList<std::pair<QString, QString>> Snippets; // name, references (as Depends and SeeAlso)
    bool SharedSource = false;
};

void WriteMainDB(const QString& dir, const QList<TGenCategory>& cats)
{
    QDir().mkpath(dir);
    QByteArray master = cBOM;
    for (const TGenCategory& cat : cats) {
        master +=
            QStringLiteral("[%1]\r\nDesc=Category %1\r\nIni=%1.ini\r\n\r\n").arg(cat.ID).toUtf8();
        QByteArray ini = cBOM;
        for (const auto& [name, refs] : cat.Snippets) {
            const QString sourceFile =
                cat.SharedSource ? QStringLiteral("shared.dat") : name + ".dat";
            ini += SnippetSection(name, refs, sourceFile);
            WriteFile(QDir(dir).filePath(sourceFile), cBOM + Source(name, 0).toUtf8());
        }
        WriteFile(QDir(dir).filePath(cat.ID + ".ini"), ini);
    }
    WriteFile(QDir(dir).filePath("categories.ini"), master);
}

// The main database folder made by Write for that benchmark and size, made once and kept for the
// whole run: the runs of the two sizes take turns, and remaking the files each turn would leave
// them being written back while the next turn is timed.
const QString& MainDBFolder(const char* benchmark, int size,
                            const std::function<void(const QString& dir)>& write)
{
    struct TFolder
    {
        QTemporaryDir Root;
        QString Dir;
    };
    static std::map<std::pair<std::string, int>, std::unique_ptr<TFolder>> made;
    auto& slot = made[{benchmark, size}];
    if (!slot) {
        slot = std::make_unique<TFolder>();
        slot->Dir = slot->Root.path() + "/main";
        write(slot->Dir);
        ::sync();
    }
    return slot->Dir;
}

void LoadMain(benchmark::State& state, const QString& dir, int expected)
{
    const auto factory = std::make_shared<TDBDataItemFactory>();
    auto load = [&] {
        auto lists = std::make_unique<TLists>();
        TDatabaseIOFactory::CreateMainDBLoader(dir)->Load(lists->Snippets, lists->Categories,
                                                          factory);
        return lists;
    };
    // Timed from the second load on, with the files' pages and directory entries cached, as
    // they are for a user who opens the program again: the first load after the files were
    // made also pays for filling those caches, which is not the reading's own work.
    load();
    int loaded = 0;
    for (auto _ : state) {
        auto lists = load();
        loaded = lists->Snippets.Count();
        state.PauseTiming();
        lists.reset();
        state.ResumeTiming();
    }
    if (loaded != expected)
        state.SkipWithError("not every snippet was loaded");
    state.counters["snippets"] = loaded;
    state.SetLabel("goal: 4n at most 4.4 x n");
}

// One snippet whose source file has n lines, each ending in a lone LF (converted to CR LF as
// the snippet is made), and a category file of n comment lines.
void BM_ReadLongSourceFile(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const QString& dir = MainDBFolder("long source", lines, [lines](const QString& dir) {
        WriteMainDB(dir, {{"long", {{"Long", QString()}}}});
        QByteArray source = cBOM;
        QByteArray comments = cBOM;
        for (int i = 0; i < lines; ++i) {
            source += QByteArray("  Result := Result + ") + QByteArray::number(i) + ";\n";
            comments += "; a comment line of the category file\r\n";
        }
        WriteFile(QDir(dir).filePath("Long.dat"), source);
        WriteFile(QDir(dir).filePath("long.ini"),
                  comments + SnippetSection("Long", QString(), "Long.dat"));
    });
    LoadMain(state, dir, 1);
}
BENCHMARK(BM_ReadLongSourceFile)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond);

// N categories of one snippet each.
void BM_ReadManyCategories(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString& dir = MainDBFolder("categories", count, [count](const QString& dir) {
        QList<TGenCategory> cats;
        for (int i = 0; i < count; ++i)
            cats.append({QStringLiteral("cat%1").arg(i), {{MainName(i), QString()}}, true});
        WriteMainDB(dir, cats);
    });
    LoadMain(state, dir, count);
}
BENCHMARK(BM_ReadManyCategories)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// One snippet that requires and refers to every one of N others, listed in descending order.
void BM_ReadManyReferences(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QString& dir = MainDBFolder("references", count, [count](const QString& dir) {
        TGenCategory cat{"refs", {}, true};
        QStringList refs;
        for (int i = count - 1; i >= 0; --i)
            refs.append(QStringLiteral("Ref%1").arg(i, 6, 10, QLatin1Char('0')));
        cat.Snippets.append({"Hub", refs.join(QLatin1Char(','))});
        for (const QString& ref : refs)
            cat.Snippets.append({ref, QString()});
        WriteMainDB(dir, {cat});
    });
    LoadMain(state, dir, count + 1);
}
BENCHMARK(BM_ReadManyReferences)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);
} // namespace
