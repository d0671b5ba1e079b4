// How fast a 12,000-snippet main database comes down from the database-update service and into
// the program: download, check, write and reload, and how much memory that takes against the
// size of the download. The reference web service runs in a process of its own on the loopback
// address, so that its memory is not counted.
#include "BenchDB.h"
#include "RefDBUpdateService.h"
#include "RefServer.h"
#include "UDBUpdateMgr.h"
#include "Web.UInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <csignal>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using namespace BenchDB;

constexpr int cSnippets = 12000;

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

bool ResetPeak()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The server process, serving the generated database; ended when the benchmark program ends.
struct TServer
{
    QTemporaryDir Root;
    QString Folder;
    pid_t Pid = -1;
    quint16 Port = 0;
    qint64 DownloadBytes = 0;

    TServer()
    {
        Folder = Root.path() + QStringLiteral("/main");
        GenerateMainDB(Folder, cSnippets);
        DownloadBytes = TRefDBUpdateService::BuildStream(Folder).size();
        int fds[2];
        if (::pipe(fds) != 0)
            qFatal("no pipe");
        // Forked before the program makes its application object or any thread.
        Pid = ::fork();
        if (Pid == 0) {
            ::close(fds[0]);
            int argc = 1;
            char name[] = "ref-server";
            char* argv[] = {name, nullptr};
            QCoreApplication app(argc, argv);
            auto server = TRefServer::CreateStandard(Folder);
            auto* service = server->Find<TRefDBUpdateService>();
            // Made once: the benchmark times the program, not the server's reading of files.
            service->SetDownload(TRefDBUpdateService::BuildStream(Folder));
            quint16 port = server->Listen() ? server->Port() : 0;
            if (::write(fds[1], &port, sizeof port) != sizeof port)
                ::_exit(1);
            ::close(fds[1]);
            app.exec();
            ::_exit(0);
        }
        ::close(fds[1]);
        if (::read(fds[0], &Port, sizeof Port) != sizeof Port || Port == 0)
            qFatal("the reference web service did not start");
        ::close(fds[0]);
    }
    ~TServer()
    {
        ::kill(Pid, SIGTERM);
        ::waitpid(Pid, nullptr, 0);
    }
};

TServer& Server()
{
    static TServer server;
    return server;
}

QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_db_update";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

void EmptyMainFolder()
{
    QDir dir(TAppInfo::AppDataDir());
    for (const QString& name : dir.entryList(QDir::Files))
        dir.remove(name);
}

void BM_UpdateFromWeb(benchmark::State& state)
{
    TServer& server = Server();
    App();
    TWebInfo::SetTestServerHost(QStringLiteral("127.0.0.1:%1").arg(server.Port));
    // The program's own folders, private to this run.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));

    double updatePeakMiB = 0;
    double totalPeakMiB = 0;
    bool failed = false;
    for (auto _ : state) {
        state.PauseTiming();
        EmptyMainFolder();
        if (!ResetPeak())
            failed = true;
        const double before = StatusMiB("VmRSS");
        state.ResumeTiming();

        {
            TDBUpdateMgr mgr(TAppInfo::AppDataDir(), QStringLiteral("Manual"));
            if (mgr.Execute() != TDBUpdateMgr::TUpdateResult::urUpdated) {
                state.SkipWithError(mgr.LongError().toStdString().c_str());
                return;
            }
        }
        state.PauseTiming();
        updatePeakMiB = StatusMiB("VmHWM") - before;
        state.ResumeTiming();
        UDatabaseLoader::TDatabaseLoader::Load();

        state.PauseTiming();
        totalPeakMiB = StatusMiB("VmHWM") - before;
        if (Database()->GetSnippets()->Count() != cSnippets)
            failed = true;
        state.ResumeTiming();
    }
    if (failed)
        state.SkipWithError("the database did not load whole, or memory cannot be measured");
    const double downloadMiB = double(server.DownloadBytes) / (1024.0 * 1024.0);
    state.counters["download_MiB"] = downloadMiB;
    state.counters["update_peak_MiB"] = updatePeakMiB;
    state.counters["update_peak_per_download"] = updatePeakMiB / downloadMiB;
    state.counters["total_peak_MiB"] = totalPeakMiB;
    state.counters["total_peak_per_download"] = totalPeakMiB / downloadMiB;
    state.SetLabel("goal: under 2000 ms, total_peak_per_download under 3");
}
// The goal: the whole update, reload included, in under 2 s with a peak under three times the
// download's size.
BENCHMARK(BM_UpdateFromWeb)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
