/*
 * Checks that a thread group starts, waits for, stops and finally deletes the threads given to it.
 * The workers run until they are interrupted or their time is up, and tell through an atomic flag
 * that they are running. Tests hold them by QPointer, which turns null when the object is deleted,
 * so ownership can be checked without touching freed memory.
 */
#include "UExceptions.h"
#include "UThreadGroup.h"

#include <QCoreApplication>
#include <QPointer>
#include <atomic>
#include <gtest/gtest.h>

namespace
{
// Works until asked to stop, or for a fixed time when Millis is set, looking at the request
// every millisecond.
class Worker : public QThread
{
public:
    explicit Worker(int millis = -1) : fMillis(millis) {}
    std::atomic<bool> started{false};

protected:
    void run() override
    {
        started = true;
        // A negative fMillis makes the loop endless, so that only an interruption request ends it.
        for (int i = 0; fMillis < 0 || i < fMillis; ++i) {
            if (isInterruptionRequested())
                return;
            msleep(1);
        }
    }

private:
    int fMillis;
};

// Passes only if fn raises EAssertionFailed with exactly this text; other exceptions are not
// caught here.
void ExpectAssertion(const std::function<void()>& fn, const char* text)
{
    try {
        fn();
        ADD_FAILURE() << "no assertion: " << text;
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), QString::fromLatin1(text));
    }
}

TEST(ThreadGroup, StartsStopsAndWaitsForItsThreads)
{
    std::vector<QPointer<Worker>> workers;
    {
        TThreadGroup group;
        std::vector<QThread*> threads;
        for (int i = 0; i < 3; ++i) {
            workers.push_back(new Worker);
            threads.push_back(workers.back());
        }
        group.Add(threads);
        EXPECT_EQ(group.Count(), 3);
        // Given before the threads run, as the update checkers do.
        group.SetPriorities(QThread::LowestPriority);
        group.Start();
        for (auto& w : workers) {
            while (!w->started)
                QThread::msleep(1);
            EXPECT_TRUE(w->isRunning());
            EXPECT_EQ(w->priority(), QThread::LowestPriority);
        }
        // Nobody asked them to stop yet: the wait runs out and they go on.
        EXPECT_EQ(group.WaitFor(30), TThreadGroup::cWaitTimeout);
        for (auto& w : workers)
            EXPECT_TRUE(w->isRunning());

        // These workers end only on request, so an endless wait that returns shows that Kill asks
        // them to stop before it waits.
        EXPECT_EQ(group.Kill(TThreadGroup::cInfinite), TThreadGroup::cWaitObject0);
        for (auto& w : workers)
            EXPECT_TRUE(w->isFinished());
        // Ended threads are still the group's until it goes.
        for (auto& w : workers)
            EXPECT_FALSE(w.isNull());
    }
    for (auto& w : workers)
        EXPECT_TRUE(w.isNull());
}

TEST(ThreadGroup, WaitEndsWhenEveryThreadHasEnded)
{
    TThreadGroup group;
    group.Add(new Worker(20));
    group.Add(new Worker(40));
    group.Start();
    EXPECT_EQ(group.WaitFor(10000), TThreadGroup::cWaitObject0);
    // A group never started has nothing to wait for.
    TThreadGroup idle;
    idle.Add(new Worker);
    // The wait time is 0 and the worker was never started, yet the result is success and not a
    // timeout.
    EXPECT_EQ(idle.Kill(0), TThreadGroup::cWaitObject0);
}

TEST(ThreadGroup, GroupDeletesThreadsThatWouldDeleteThemselves)
{
    QPointer<Worker> w = new Worker(1);
    // With this connection the thread object would normally be deleted soon after its run ends,
    // and the group would be left with a dangling pointer.
    QObject::connect(w, &QThread::finished, w, &QObject::deleteLater);
    {
        TThreadGroup group;
        group.Add(w);
        group.Start();
        EXPECT_EQ(group.WaitFor(10000), TThreadGroup::cWaitObject0);
        // Delivers any pending deleteLater now. Without this step the check below would pass
        // merely because the deletion had not happened yet.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_FALSE(w.isNull());
    }
    EXPECT_TRUE(w.isNull());
}

TEST(ThreadGroup, DestroyingStopsThreadsStillRunning)
{
    QPointer<Worker> w = new Worker;
    {
        TThreadGroup group;
        group.Add(w);
        group.Start();
        while (!w->started)
            QThread::msleep(1);
    }
    EXPECT_TRUE(w.isNull());
}

TEST(ThreadGroup, CapacityAndEmptyGroupAssertions)
{
    TThreadGroup group;
    // The group holds 128 threads. With 126 inside, adding three is refused as a whole and the
    // count stays at 126; adding two then fills it exactly.
    for (int i = 0; i < 126; ++i)
        group.Add(new Worker);
    std::vector<QThread*> three = {new Worker, new Worker, new Worker};
    ExpectAssertion([&] { group.Add(three); },
                    "TThreadGroup.Add: Number of threads exceed group capacity.");
    EXPECT_EQ(group.Count(), 126);
    group.Add({three[0], three[1]});
    EXPECT_TRUE(group.IsFull());
    ExpectAssertion([&] { group.Add(three[2]); }, "TThreadGroup.Add: Group is full");
    // The group refused this thread and never took ownership, so the test must delete it. The
    // other two now belong to the group.
    delete three[2];

    // A group with no threads raises an assertion, unlike the one above whose thread was merely
    // never started.
    TThreadGroup empty;
    EXPECT_TRUE(empty.IsEmpty());
    ExpectAssertion([&] { empty.WaitFor(0); }, "TThreadGroup.WaitFor: Thread list empty");
    ExpectAssertion([&] { empty.Kill(0); }, "TThreadGroup.Kill: Thread list empty");
}
} // namespace
