#include "UConsoleApp.h"
#include "UPipe.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace
{

// Runs CmdLine with its output and errors captured through a pipe, drained after every slice.
struct TCapturedRun
{
    bool ok = false;
    QByteArray output;
    int workCalls = 0;
    int pid = 0;
};

TCapturedRun RunCaptured(TConsoleApp& app, const QStringList& cmdLine, const QString& dir = {})
{
    TCapturedRun run;
    TPipe pipe;
    QBuffer out(&run.output);
    out.open(QIODevice::WriteOnly);
    app.SetStdOut(pipe.WriteHandle());
    app.SetStdErr(pipe.WriteHandle());
    app.SetOnWork([&](TConsoleApp* sender) {
        ++run.workCalls;
        if (sender->ProcessHandle() != 0)
            run.pid = sender->ProcessHandle();
        pipe.CopyToStream(&out);
    });
    run.ok = app.Execute(cmdLine, dir);
    return run;
}

// True when no process of the group is running. A member the child started is reparented when
// the child dies and may linger as a zombie until its new parent reaps it: that one no longer
// runs.
bool ProcessGroupGone(int pgid)
{
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid pgrp ...
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields[2].toInt() == pgid && fields[0] != "Z")
            return false;
    }
    return true;
}

} // namespace

TEST(ConsoleApp, RealProgramExitCodeAndOutputAreCaptured)
{
    {
        TConsoleApp app;
        const TCapturedRun run = RunCaptured(app, {"fpc", "-iV"});
        ASSERT_TRUE(run.ok) << app.ErrorMessage().toStdString();
        EXPECT_EQ(app.ExitCode(), 0u);
        EXPECT_EQ(app.ErrorCode(), 0u);
        EXPECT_TRUE(app.ErrorMessage().isEmpty());
        EXPECT_EQ(run.output.trimmed(), QByteArray("3.2.2"));
        EXPECT_GE(run.workCalls, 1); // the slice that saw the end still drains
        EXPECT_EQ(app.ProcessHandle(), 0);
    }
    {
        // A failing compile: non-zero exit code, its message arrives through standard output.
        QTemporaryDir dir;
        TConsoleApp app;
        const TCapturedRun run = RunCaptured(app, {"fpc", "NoSuchUnit.pas"}, dir.path());
        ASSERT_TRUE(run.ok);
        EXPECT_NE(app.ExitCode(), 0u);
        EXPECT_TRUE(run.output.contains("NoSuchUnit.pas")) << run.output.toStdString();
    }
}

TEST(ConsoleApp, ChildRunsInTheGivenFolderWithArgumentsUntouched)
{
    QTemporaryDir dir;
    TConsoleApp app;
    // No shell is involved: the text with a blank, quotes and $ arrives as one argument.
    const TCapturedRun run = RunCaptured(
        app, {"sh", "-c", "pwd; printf '%s|' \"$1\"; exit 3", "sh", "a \"b\" $HOME"}, dir.path());
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(app.ExitCode(), 3u);
    EXPECT_EQ(QString::fromLocal8Bit(run.output),
              QDir(dir.path()).canonicalPath() + "\na \"b\" $HOME|");
}

TEST(ConsoleApp, MissingProgramFailsWithTheSystemError)
{
    for (const QString& program : {QStringLiteral("pelorin-no-such-program"),
                                   QStringLiteral("/nonexistent/folder/compiler")}) {
        TConsoleApp app;
        int workCalls = 0;
        app.SetOnWork([&](TConsoleApp*) { ++workCalls; });
        EXPECT_FALSE(app.Execute({program, "-x"}, {}));
        EXPECT_EQ(app.ErrorCode(), quint32(ENOENT));
        EXPECT_EQ(app.ErrorMessage(), qt_error_string(ENOENT));
        EXPECT_FALSE(app.ErrorMessage().isEmpty());
        EXPECT_EQ(workCalls, 0);
        EXPECT_EQ(app.ProcessHandle(), 0);
    }
    TConsoleApp app;
    EXPECT_FALSE(app.Execute({"fpc"}, "/nonexistent/folder"));
    EXPECT_EQ(app.ErrorCode(), quint32(ENOENT));
}

TEST(ConsoleApp, ChildPastItsTimeLimitIsKilledWithItsGroupAndReaped)
{
    TConsoleApp app;
    app.SetMaxExecTime(300);
    app.SetTimeSlice(20);
    QElapsedTimer timer;
    timer.start();
    // The shell starts a second sleeper in its group: that one must end too.
    const TCapturedRun run = RunCaptured(app, {"sh", "-c", "sleep 30 & sleep 30; echo late"});
    const qint64 elapsed = timer.elapsed();
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(app.ErrorCode(), 0x20000001u);
    EXPECT_EQ(app.ErrorMessage(), QStringLiteral("Application timed out"));
    EXPECT_GE(elapsed, 280);
    EXPECT_LT(elapsed, 3000);
    EXPECT_EQ(app.ProcessHandle(), 0);
    ASSERT_NE(run.pid, 0);
    // The child itself is reaped before Execute returns; a grandchild killed with the group dies
    // asynchronously, so give the kernel a moment to deliver the signal.
    bool gone = ProcessGroupGone(run.pid);
    for (int i = 0; i < 100 && !gone; ++i) {
        QThread::msleep(20);
        gone = ProcessGroupGone(run.pid);
    }
    EXPECT_TRUE(gone);
    EXPECT_FALSE(run.output.contains("late"));
}

TEST(ConsoleApp, MoreOutputThanThePipeHoldsIsAllCaptured)
{
    TConsoleApp app;
    app.SetTimeSlice(20);
    const TCapturedRun run = RunCaptured(app, {"seq", "1", "40000"});
    ASSERT_TRUE(run.ok);
    QByteArray expected;
    for (int i = 1; i <= 40000; ++i)
        expected += QByteArray::number(i) + '\n';
    ASSERT_GT(expected.size(), 3 * 65536);
    EXPECT_EQ(run.output.size(), expected.size());
    EXPECT_TRUE(run.output == expected);
}

TEST(ConsoleApp, ZeroOrNegativeLimitsRestoreTheDefaults)
{
    TConsoleApp app;
    EXPECT_EQ(app.MaxExecTime(), 60000u);
    EXPECT_EQ(app.TimeSlice(), 50);
    app.SetMaxExecTime(10000);
    app.SetMaxExecTime(0);
    EXPECT_EQ(app.MaxExecTime(), 60000u);
    app.SetTimeSlice(20);
    app.SetTimeSlice(-5);
    EXPECT_EQ(app.TimeSlice(), 50);
}

TEST(Pipe, CopiesOnlyWhatWaitsAndNeverBlocks)
{
    TPipe pipe;
    QByteArray sink;
    QBuffer out(&sink);
    out.open(QIODevice::WriteOnly);
    pipe.CopyToStream(&out); // empty pipe: nothing, and no wait
    EXPECT_TRUE(sink.isEmpty());
    quint32 got = 99;
    char buf[8];
    EXPECT_FALSE(pipe.ReadData(buf, sizeof buf, got));
    EXPECT_EQ(got, 0u);

    const QByteArray data("abcdefghijklmnopqrstuvwxy"); // 25 bytes
    EXPECT_EQ(pipe.WriteData(data.constData(), data.size()), 25u);
    EXPECT_EQ(pipe.AvailableDataSize(), 25u);
    pipe.CopyToStream(&out, 10);
    EXPECT_EQ(sink, QByteArray("abcdefghij"));
    EXPECT_EQ(pipe.AvailableDataSize(), 15u);
    pipe.CopyToStream(&out, 100); // more than waits: takes what waits
    EXPECT_EQ(sink, data);
}

TEST(Pipe, StreamRoundTripAndClosedWriteEnd)
{
    TPipe pipe;
    QByteArray source(10000, 'x');
    source[0] = 'a';
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    in.seek(1);
    pipe.CopyFromStream(&in); // from the position to the end
    EXPECT_EQ(pipe.AvailableDataSize(), 9999u);

    QByteArray sink;
    QBuffer out(&sink);
    out.open(QIODevice::WriteOnly);
    pipe.CopyToStream(&out);
    EXPECT_EQ(sink, source.mid(1));

    pipe.CloseWriteHandle();
    pipe.CloseWriteHandle(); // a second close does nothing
    EXPECT_EQ(pipe.WriteHandle(), -1);
    try {
        pipe.WriteData("x", 1);
        FAIL() << "writing to a closed pipe must fail";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Can't write to stream: handle closed"));
    }
}

TEST(ConsoleApp, ChildIsEndedWhenTheWorkHookRaises)
{
    TConsoleApp app;
    app.SetTimeSlice(20);
    int pid = 0;
    app.SetOnWork([&](TConsoleApp* sender) {
        pid = sender->ProcessHandle();
        throw EInOutError("Error reading pipe");
    });
    EXPECT_THROW(app.Execute({"sleep", "30"}, {}), EInOutError);
    ASSERT_NE(pid, 0);
    EXPECT_EQ(app.ProcessHandle(), 0);
    EXPECT_TRUE(ProcessGroupGone(pid));
}
