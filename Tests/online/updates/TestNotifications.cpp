/*
 * Exercises the path of a notification from the recorder threads that find one, through the shared
 * queue, to the display thread that hands it to a procedure on the UI thread. The queue's state
 * belongs to the process, not to a TNotificationQueue object, so separate objects see the same
 * items and the fixture empties it around its tests. Recorder tests may simply block until the
 * thread ends. Display tests have to pump this thread's event loop, because the display thread
 * blocks until its call is served here.
 */
#include "UpdatesTestEnv.h"

#include "LogCapture.h"
#include "Notifications.UDisplayThread.h"
#include "Notifications.URecorderThread.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "ULogging.h"
#include "UManualResetEvent.h"

#include <QElapsedTimer>
#include <atomic>
#include <memory>

namespace
{
// The smallest valid notification: a title and one paragraph, with neither a task nor a help
// keyword, so HasTask and HasHelp are both false.
TNotificationData Note(const QString& title)
{
    return TNotificationData(title, {QStringLiteral("text")}, QString(), {}, QString());
}

class NotificationTest : public ::testing::Test
{
protected:
    // A notification left by an earlier test would be popped by the next one, so the queue is
    // emptied on both sides of a test.
    void SetUp() override { DrainNotificationQueue(); }
    void TearDown() override { DrainNotificationQueue(); }
    TNotificationQueue fQueue;
};

// A recorder whose notification is given by the test.
class TTestRecorder : public TNotificationRecorderThread
{
public:
    TTestRecorder(uint32_t delay, std::function<bool(TNotificationData&)> get)
        : TNotificationRecorderThread(delay), fGet(std::move(get))
    {
    }
    // The thread calls GetNotification, which uses the members below, so it has to end before they
    // are destroyed. The wait returns at once when the thread has already finished.
    ~TTestRecorder() override
    {
        requestInterruption();
        wait();
    }
    std::atomic<int> Calls{0};
    // Milliseconds from Started to the latest call; -1 until the first one.
    std::atomic<qint64> CalledAfter{-1};
    // Started by the test before the thread, because GetNotification reads it on the recorder
    // thread.
    QElapsedTimer Started;

protected:
    bool GetNotification(TNotificationData& n) override
    {
        // The time and the count are taken before fGet runs, so a call that throws is counted too.
        CalledAfter = Started.elapsed();
        ++Calls;
        return fGet(n);
    }

private:
    std::function<bool(TNotificationData&)> fGet;
};
} // namespace

TEST(NotificationData, RequiresTitleAndContent)
{
    // Each call breaks one rule alone: first an empty title with good content, then a good title
    // with no paragraphs.
    EXPECT_THROW(TNotificationData(QString(), {QStringLiteral("p")}, QString(), {}, QString()),
                 EAssertionFailed);
    EXPECT_THROW(TNotificationData(QStringLiteral("t"), {}, QString(), {}, QString()),
                 EAssertionFailed);
    const TNotificationData plain = Note(QStringLiteral("t"));
    EXPECT_FALSE(plain.HasTask());
    EXPECT_FALSE(plain.HasHelp());
    const TNotificationData full(
        QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("Key"),
        [] {}, QStringLiteral("Go"));
    EXPECT_TRUE(full.HasTask());
    EXPECT_TRUE(full.HasHelp());
    EXPECT_EQ(full.Content().size(), 2);
}

TEST_F(NotificationTest, QueueKeepsOrderAndDropsWhenFull)
{
    // A zero timeout turns the wait into a probe of the event: wrTimeout means that the queue is
    // empty, wrSignaled that it holds something.
    EXPECT_EQ(fQueue.WaitForEmptyLock(0), TWaitResult::wrTimeout);
    for (int i = 0; i < TNotificationQueue::MaxQueueSize; ++i)
        ASSERT_TRUE(fQueue.Push(Note(QString::number(i))));
    EXPECT_EQ(fQueue.WaitForEmptyLock(0), TWaitResult::wrSignaled);
    // A full queue refuses the new item and keeps the old ones. With 20 places, titles 0 to 19 go
    // in, the 21st is dropped, and the loop below still reads 0 to 19 in order.
    EXPECT_FALSE(fQueue.Push(Note(QStringLiteral("21st"))));

    TNotificationData n;
    for (int i = 0; i < TNotificationQueue::MaxQueueSize; ++i) {
        ASSERT_TRUE(fQueue.Pop(n));
        EXPECT_EQ(n.Title(), QString::number(i));
    }
    EXPECT_FALSE(fQueue.Pop(n));
    EXPECT_EQ(n.Title(), QStringLiteral("19")); // untouched by a failed pop
    EXPECT_EQ(fQueue.WaitForEmptyLock(0), TWaitResult::wrTimeout);
}

TEST_F(NotificationTest, ReleaseLocksWakesAWaiterOnce)
{
    std::atomic<int> result{-1};
    // The waiter uses a queue object of its own, which works because the event is shared. Its 10 s
    // limit is longer than the 5 s join below, so a release that woke nobody fails the join.
    std::unique_ptr<QThread> waiter(
        QThread::create([&] { result = int(TNotificationQueue().WaitForEmptyLock(10000)); }));
    waiter->start();
    // Gives the waiter time to block, so that the release ends a wait in progress.
    QThread::msleep(50);
    fQueue.ReleaseLocks();
    ASSERT_TRUE(waiter->wait(5000));
    EXPECT_EQ(result, int(TWaitResult::wrSignaled));
    // The queue is still empty: the next pop finds nothing and puts the event back to match, so
    // a consumer that loops on the wait does not spin.
    TNotificationData n;
    EXPECT_FALSE(fQueue.Pop(n));
    EXPECT_EQ(fQueue.WaitForEmptyLock(0), TWaitResult::wrTimeout);
}

TEST_F(NotificationTest, RecorderPushesAtMostOneNotification)
{
    // In the "raises" case Answer is true but never returned, as the exception comes first;
    // nothing may be queued.
    struct
    {
        const char* Name;
        bool Answer;
        bool Throws;
        int Queued;
    } cases[] = {
        {"found", true, false, 1},
        {"nothing", false, false, 0},
        {"raises", true, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        DrainNotificationQueue();
        // Installed before the recorder starts, so that whatever its thread logs is caught.
        TLogCapture capture;
        TTestRecorder t(0, [&c](TNotificationData& n) {
            if (c.Throws)
                throw EPelorin("check failed");
            // The notification is filled in for "nothing" as well, which shows that the returned
            // answer decides whether it is pushed, not the state of the data.
            n = Note(QString::fromLatin1(c.Name));
            return c.Answer;
        });
        t.Started.start();
        t.start();
        ASSERT_TRUE(t.wait(5000));
        EXPECT_EQ(t.Calls, 1);
        TNotificationData n;
        int queued = 0;
        while (fQueue.Pop(n))
            ++queued;
        EXPECT_EQ(queued, c.Queued);
        // A failed check is not silent: the log has it.
        const QList<TLogCapture::TEntry> logged = capture.In("pelorin.notifications");
        ASSERT_EQ(logged.size(), c.Throws ? 1 : 0);
        for (const TLogCapture::TEntry& l : logged)
            EXPECT_TRUE(l.Text.endsWith("EPelorin: check failed")) << l.Text.toStdString();
    }
}

TEST_F(NotificationTest, RecorderWaitsItsStartDelayUnlessStopped)
{
    TTestRecorder delayed(300, [](TNotificationData& n) {
        n = Note(QStringLiteral("late"));
        return true;
    });
    delayed.SetPollInterval(20);
    // Starting the clock before the thread makes 300 ms a true lower bound for CalledAfter. There
    // is no upper bound, since a busy machine may be late.
    delayed.Started.start();
    delayed.start();
    ASSERT_TRUE(delayed.wait(5000));
    EXPECT_EQ(delayed.Calls, 1);
    EXPECT_GE(delayed.CalledAfter, 300);
    TNotificationData n;
    EXPECT_TRUE(fQueue.Pop(n));

    // Stopped during a long delay with the normal poll interval: ends without asking.
    TTestRecorder stopped(60000, [](TNotificationData&) { return true; });
    stopped.start();
    QThread::msleep(50);
    stopped.requestInterruption();
    // Two seconds is far less than the 60 s delay, so ending in time proves that the interruption
    // cut the delay short.
    EXPECT_TRUE(stopped.wait(2000));
    EXPECT_EQ(stopped.Calls, 0);
    EXPECT_FALSE(fQueue.Pop(n));
}

TEST_F(NotificationTest, DisplayShowsOneNotificationAtATimeOnTheUIThread)
{
    TManualResetEvent displayLock(true); // nothing on screen
    QStringList shown;
    bool onUIThread = true;
    auto thread =
        std::make_unique<TNotificationDisplayThread>(&displayLock, [&](const TNotificationData& n) {
            // The plain variables need no lock, because the procedure runs on the same thread that
            // reads them below; this check confirms it.
            onUIThread = onUIThread && QThread::currentThread() == qApp->thread();
            shown << n.Title();
            displayLock.ResetEvent(); // what the window does while it shows a notification
        });
    thread->SetQueueWait(50);
    thread->start();
    ASSERT_TRUE(fQueue.Push(Note(QStringLiteral("first"))));
    ASSERT_TRUE(fQueue.Push(Note(QStringLiteral("second"))));

    ASSERT_TRUE(PumpUntil([&] { return !shown.isEmpty(); }));
    // The condition never holds, so this only pumps for 200 ms to give a second notification the
    // chance to appear too early. The false result is expected.
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(shown, QStringList{QStringLiteral("first")}); // held back while the first shows

    displayLock.SetEvent(); // the first has gone
    ASSERT_TRUE(PumpUntil([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown.last(), QStringLiteral("second"));
    EXPECT_TRUE(onUIThread);

    QElapsedTimer t;
    t.start();
    thread.reset(); // waits for the thread, which sits in its wait for the display lock
    EXPECT_LT(t.elapsed(), 5000);
}

// A notification window that fails to show is reported as any failure in the event loop is, and
// the next notification still comes.
TEST_F(NotificationTest, FailedDisplayReachesTheProgramsHandlerAndTheNextStillComes)
{
    QStringList trapped;
    TExceptionHandler::SetHandler(
        [&trapped](const std::exception_ptr& e) { trapped << ExceptionDescription(e); });
    // The procedure below never resets this lock, so the screen counts as free throughout and only
    // the exception could hold up the second notification.
    TManualResetEvent displayLock(true);
    QStringList shown;
    auto thread =
        std::make_unique<TNotificationDisplayThread>(&displayLock, [&](const TNotificationData& n) {
            if (n.Title() == QLatin1String("broken"))
                throw EPelorin("cannot show it");
            shown << n.Title();
        });
    thread->SetQueueWait(50);
    thread->start();
    ASSERT_TRUE(fQueue.Push(Note(QStringLiteral("broken"))));
    // The second notification is pushed only after the failure has been trapped, so showing it
    // proves that the thread outlived the failure.
    ASSERT_TRUE(PumpUntil([&] { return !trapped.isEmpty(); }));
    ASSERT_TRUE(fQueue.Push(Note(QStringLiteral("next"))));
    EXPECT_TRUE(PumpUntil([&] { return !shown.isEmpty(); }));
    thread.reset();
    // The handler refers to a local list, so it is taken out before that list goes out of scope,
    // and after the thread that could cause a call has ended.
    TExceptionHandler::SetHandler({});
    EXPECT_EQ(trapped, QStringList{"EPelorin: cannot show it"});
    EXPECT_EQ(shown, QStringList{"next"});
}

TEST_F(NotificationTest, DisplayThreadStopsWhileHandingOverANotification)
{
    TManualResetEvent displayLock(true);
    std::atomic<bool> entered{false};
    auto thread = std::make_unique<TNotificationDisplayThread>(
        &displayLock, [&](const TNotificationData&) { entered = true; });
    ASSERT_TRUE(fQueue.Push(Note(QStringLiteral("pending"))));
    thread->start();
    // The thread hands the notification over at once and blocks until this thread serves the
    // call; this thread does not run its event loop, only the destructor.
    QThread::msleep(100);
    // The two threads would wait for each other for ever if the destructor only waited. As nothing
    // else here serves the call, the flag can only have been set during the destruction.
    thread.reset();
    EXPECT_TRUE(entered);
}

TEST(NotificationDisplayThread, RequiresLockAndProcedure)
{
    TManualResetEvent lock;
    // One argument is bad in each call: a null lock with a good procedure, then a good lock with
    // an empty procedure.
    EXPECT_THROW(TNotificationDisplayThread(nullptr, [](const TNotificationData&) {}),
                 EAssertionFailed);
    EXPECT_THROW(TNotificationDisplayThread(&lock, {}), EAssertionFailed);
}
