/*
 * Starts one child with posix_spawnp, then waits in slices until it ends, a wait fails or the time
 * budget is spent. Execute drives this: Start stores the child's pid in fProcessHandle, each
 * WaitSlice tries to reap it, and KillAndReap ends a child that is still there. A non-zero
 * fProcessHandle means a child is still to be reaped, and the guard in Execute relies on that on
 * every way out.
 */
#include "UConsoleApp.h"

#include <QCoreApplication>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{

// Owns the spawn attributes and file actions for the length of one start.
struct TSpawnSetup
{
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    TSpawnSetup()
    {
        posix_spawnattr_init(&attr);
        posix_spawn_file_actions_init(&actions);
    }
    ~TSpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
};

// A descriptor that becomes readable when the process ends, or -1 where the kernel has none.
int OpenPidFd(pid_t pid)
{
#ifdef SYS_pidfd_open
    const long fd = ::syscall(SYS_pidfd_open, pid, 0);
    if (fd >= 0)
        return static_cast<int>(fd); // close-on-exec from birth
#endif
    return -1;
}

qint64 NowMs()
{
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

quint32 ExitCodeOf(int status)
{
    // Exit status 3 gives 3; a child ended by SIGKILL (9) gives 137.
    if (WIFEXITED(status))
        return static_cast<quint32>(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return 128u + static_cast<quint32>(WTERMSIG(status));
    return 0;
}

} // namespace

bool TConsoleApp::Execute(const QStringList& cmdLine, const QString& currentDir)
{
    fExitCode = 0;
    fErrorCode = 0;
    fErrorMessage.clear();

    if (!Start(cmdLine, currentDir))
        return false;

    // Whatever leaves this function, the child must not outlive it unreaped.
    struct TGuard
    {
        TConsoleApp* app;
        int pidFd;
        ~TGuard()
        {
            // Non-zero here means the wait failed or a work hook threw. After a normal end or a
            // time-out the handle is already 0 and only the descriptor is closed.
            if (app->fProcessHandle != 0)
                app->KillAndReap();
            if (pidFd >= 0)
                ::close(pidFd);
        }
    } guard{this, OpenPidFd(fProcessHandle)};

    bool failed = false;
    int status = 0;
    // Signed and 64 bits wide, so that the last subtraction can go below zero without wrapping.
    qint64 remaining = fMaxExecTime;
    TWaitResult result;
    do {
        result = WaitSlice(guard.pidFd, status);
        // A full slice is charged however long the wait or the hook took. A limit of 120 with
        // slices of 50 leaves 70, 20, then -30, so the child gets three slices.
        remaining -= fTimeSlice;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        if (result == TWaitResult::Failed) {
            RecordOSError(errno);
            failed = true;
        } else
            DoWork();
    } while (result == TWaitResult::TimedOut && remaining > 0);

    if (result == TWaitResult::TimedOut) {
        // Ending the whole group here means the caller may safely delete the child's files and
        // start the next program.
        KillAndReap();
        RecordAppError(cAppErrorTimeOut, QStringLiteral("Application timed out"));
        failed = true;
    }
    if (!failed)
        fExitCode = ExitCodeOf(status);
    return !failed;
}

void TConsoleApp::DoWork()
{
    if (fOnWork)
        fOnWork(this);
}

bool TConsoleApp::Start(const QStringList& cmdLine, const QString& currentDir)
{
    if (cmdLine.isEmpty() || cmdLine.first().isEmpty()) {
        RecordOSError(ENOENT);
        return false;
    }
    // These arrays own the bytes that argv points into, so they must live until posix_spawnp
    // returns.
    std::vector<QByteArray> argBytes;
    argBytes.reserve(cmdLine.size());
    for (const QString& arg : cmdLine)
        argBytes.push_back(arg.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& arg : argBytes)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    TSpawnSetup setup;
    // A group of its own, so that a time-out can end everything the program started.
    short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    posix_spawnattr_setflags(&setup.attr, flags);
    // Group 0 gives the child a group numbered like its own pid, which is what lets KillAndReap
    // signal the group as -pid.
    posix_spawnattr_setpgroup(&setup.attr, 0);
    sigset_t sigs;
    // The child starts with no signal blocked. The attribute keeps its own copy, so the same set
    // is then reused for the signals to reset; ignored ones would otherwise stay ignored in the
    // new program.
    sigemptyset(&sigs);
    posix_spawnattr_setsigmask(&setup.attr, &sigs);
    sigaddset(&sigs, SIGPIPE);
    sigaddset(&sigs, SIGINT);
    sigaddset(&sigs, SIGTERM);
    posix_spawnattr_setsigdefault(&setup.attr, &sigs);

    if (fStdIn != cNoHandle || fStdOut != cNoHandle || fStdErr != cNoHandle) {
        const int handles[3] = {fStdIn, fStdOut, fStdErr};
        for (int target = 0; target < 3; ++target) {
            if (handles[target] != cNoHandle)
                posix_spawn_file_actions_adddup2(&setup.actions, handles[target], target);
            else
                posix_spawn_file_actions_addopen(&setup.actions, target, "/dev/null", O_RDWR, 0);
        }
    }
    // The directory changes in the child only; an empty one leaves it in ours.
    const QByteArray dir = currentDir.toLocal8Bit();
    if (!dir.isEmpty())
        posix_spawn_file_actions_addchdir_np(&setup.actions, dir.constData());

    pid_t pid = 0;
    // The error number is the return value here, not errno.
    const int err =
        ::posix_spawnp(&pid, argv[0], &setup.actions, &setup.attr, argv.data(), environ);
    if (err != 0) {
        RecordOSError(err);
        return false;
    }
    fProcessHandle = pid;
    return true;
}

TConsoleApp::TWaitResult TConsoleApp::WaitSlice(int pidFd, int& status)
{
    const qint64 deadline = NowMs() + fTimeSlice;
    for (;;) {
        const pid_t got = ::waitpid(fProcessHandle, &status, WNOHANG);
        if (got == fProcessHandle) {
            // Once reaped, the pid may be given to another process, so it must not be signalled
            // again.
            fProcessHandle = 0;
            return TWaitResult::Ended;
        }
        // A result of 0 means still running; that and an interrupted call both go on to the
        // deadline check.
        if (got < 0 && errno != EINTR)
            return TWaitResult::Failed;
        const qint64 left = deadline - NowMs();
        if (left <= 0)
            return TWaitResult::TimedOut;
        // The poll only cuts the sleep short when the child ends; its result is not needed because
        // the next waitpid decides.
        if (pidFd >= 0) {
            pollfd pfd{pidFd, POLLIN, 0};
            ::poll(&pfd, 1, static_cast<int>(left));
        } else {
            // No process descriptor: look again every millisecond.
            const timespec pause{0, 1000000};
            ::nanosleep(&pause, nullptr);
        }
    }
}

void TConsoleApp::RecordOSError(int err)
{
    fErrorCode = static_cast<quint32>(err);
    fErrorMessage = qt_error_string(err);
}

void TConsoleApp::RecordAppError(quint32 code, const QString& msg)
{
    fErrorCode = code;
    fErrorMessage = msg;
}

void TConsoleApp::KillAndReap()
{
    const pid_t pid = fProcessHandle;
    fProcessHandle = 0;
    // A pid of 0 would turn the kill below on our own process group.
    if (pid <= 0)
        return;
    ::kill(-pid, SIGKILL);
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}
