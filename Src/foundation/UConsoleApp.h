#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// Runs a console program as a child process and waits for it in short slices, calling a work hook
// after each slice (the caller drains the child's output there) and pumping the calling thread's
// events meanwhile. The program is started from an argument list, never through a shell; the
// first item names the program (looked up on PATH when it has no "/"). The child runs in a process
// group of its own: when it outlives the time limit the whole group is killed and the child reaped,
// so nothing it started keeps running or holds our pipes open.
class TConsoleApp
{
public:
    using TNotifyEvent = std::function<void(TConsoleApp* sender)>;

    // A handle value that hands nothing to the child. File descriptor 0 is a real handle here.
    static constexpr int cNoHandle = -1;
    // Our own errors carry bit 29, the mark of application-defined codes.
    static constexpr quint32 cAppErrorMask = 0x20000000;
    static constexpr quint32 cAppErrorTimeOut = 1 | cAppErrorMask;
    static constexpr quint32 cDefaultMaxExecTime = 60000;
    static constexpr int cDefaultTimeSlice = 50;

    TConsoleApp() = default;
    virtual ~TConsoleApp() = default;
    TConsoleApp(const TConsoleApp&) = delete;
    TConsoleApp& operator=(const TConsoleApp&) = delete;

    // True when the program was started, ended within MaxExecTime and its exit code was read.
    // Otherwise False with ErrorCode and ErrorMessage set; a failing child never raises.
    bool Execute(const QStringList& cmdLine, const QString& currentDir);

    const TNotifyEvent& OnWork() const { return fOnWork; }
    void SetOnWork(TNotifyEvent handler) { fOnWork = std::move(handler); }

    // When any of the three is set, the child gets exactly these three (an unset one becomes
    // /dev/null); when none is set it shares ours.
    int StdIn() const { return fStdIn; }
    void SetStdIn(int handle) { fStdIn = handle; }
    int StdOut() const { return fStdOut; }
    void SetStdOut(int handle) { fStdOut = handle; }
    int StdErr() const { return fStdErr; }
    void SetStdErr(int handle) { fStdErr = handle; }

    // The exit status, or 128 plus the signal number for a child ended by a signal.
    quint32 ExitCode() const { return fExitCode; }
    quint32 MaxExecTime() const { return fMaxExecTime; }
    void SetMaxExecTime(quint32 ms) { fMaxExecTime = ms == 0 ? cDefaultMaxExecTime : ms; }
    // The child's process id while Execute runs, else 0.
    int ProcessHandle() const { return fProcessHandle; }
    const QString& ErrorMessage() const { return fErrorMessage; }
    quint32 ErrorCode() const { return fErrorCode; }
    // Console programs run without a window: the flag is only stored, for callers that set it.
    bool Visible() const { return fVisible; }
    void SetVisible(bool flag) { fVisible = flag; }
    int TimeSlice() const { return fTimeSlice; }
    void SetTimeSlice(int ms) { fTimeSlice = ms <= 0 ? cDefaultTimeSlice : ms; }

protected:
    // Called after every slice whose wait did not fail, including the one that saw the end.
    virtual void DoWork();

private:
    enum class TWaitResult
    {
        Ended,
        TimedOut,
        Failed
    };

    bool Start(const QStringList& cmdLine, const QString& currentDir);
    TWaitResult WaitSlice(int pidFd, int& status);
    void RecordOSError(int err);
    void RecordAppError(quint32 code, const QString& msg);
    void KillAndReap();

    TNotifyEvent fOnWork;
    int fStdIn = cNoHandle;
    int fStdOut = cNoHandle;
    int fStdErr = cNoHandle;
    quint32 fExitCode = 0;
    quint32 fMaxExecTime = cDefaultMaxExecTime;
    int fProcessHandle = 0;
    QString fErrorMessage;
    quint32 fErrorCode = 0;
    bool fVisible = false;
    int fTimeSlice = cDefaultTimeSlice;
};
