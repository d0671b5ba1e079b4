/*
 * Throws exceptions from event handlers, timers, queued calls and a worker thread's loop, and
 * checks that they reach the handler set through TExceptionHandler, or the log when that handler
 * itself fails. The fixture's handler appends a record to fTrapped and then calls fOnTrapped.
 * Tests that need a running loop start the throwing work inside RunLoopUntil and end it by calling
 * done. Direct sendEvent calls need no loop, since the record is there when the call returns.
 */
#include "UApplication.h"

#include "LogCapture.h"
#include "RunLoop.h"
#include "TestMain.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "ULogging.h"
#include "UPlatformErrors.h"

#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>

// These tests run under the program's own application object, guard included.
std::unique_ptr<QApplication> MakeTestApplication(int& argc, char** argv)
{
    // QApplication keeps the reference to argc, so argc is passed on by reference and must outlive
    // the returned object, as must argv.
    return std::make_unique<TApplication>(argc, argv);
}

namespace
{
struct TTrapped
{
    TTrappedExceptionKind Kind;
    QString Description;
    // The thread the handler ran in, which need not be the one that threw.
    QThread* Thread;
};

// Records everything that reaches the program's handler, and puts the default back after.
class ApplicationGuard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The lambda captures the fixture, so TearDown has to replace the handler before the
        // fixture is destroyed.
        TExceptionHandler::SetHandler([this](const std::exception_ptr& e) {
            fTrapped.append(
                {TExceptionHandler::Kind(e), ExceptionDescription(e), QThread::currentThread()});
            // Runs after the append, so a callback can count the new record. It stays empty in
            // tests that use sendEvent alone.
            if (fOnTrapped)
                fOnTrapped();
        });
    }
    void TearDown() override { TExceptionHandler::SetHandler({}); }

    QStringList Descriptions() const
    {
        QStringList result;
        for (const TTrapped& t : fTrapped)
            result << t.Description;
        // Timers and queued calls may fire in an order the test does not fix, so expected lists
        // are written in sorted order instead.
        result.sort();
        return result;
    }

    QList<TTrapped> fTrapped;
    std::function<void()> fOnTrapped;
};

// An object whose event handler throws what it is given.
class TThrower : public QObject
{
public:
    std::function<void()> Throw;

    bool event(QEvent* e) override
    {
        // Other event types must pass through untouched, because the object also serves as the
        // context of a timer that has to run normally.
        if (e->type() == QEvent::User)
            Throw();
        return QObject::event(e);
    }
};

TEST_F(ApplicationGuard, ThrowingEventHandlerCountsAsNotHandledAndTheHandlerTellsErrorsFromBugs)
{
    ASSERT_NE(qobject_cast<TApplication*>(QCoreApplication::instance()), nullptr);
    struct Case
    {
        const char* name;
        std::function<void()> raise;
        TTrappedExceptionKind kind;
        QString description;
    };
    using K = TTrappedExceptionKind;
    // Each description begins with the name of the class actually thrown, so a descendant is not
    // reported under its base. A thrown int has no such name and gets a fixed text.
    const Case cases[] = {
        {"program error", [] { throw EPelorin("bad input"); }, K::tekError, "EPelorin: bad input"},
        {"descendant", [] { throw EValidation("bad entry", TSelection()); }, K::tekError,
         "EValidation: bad entry"},
        {"file", [] { throw EFOpenError("Cannot open file"); }, K::tekError,
         "EFOpenError: Cannot open file"},
        {"assertion", [] { Assert(false, "never nil"); }, K::tekBug, "EAssertionFailed: never nil"},
        {"run-time error", [] { throw EConvertError("not a number"); }, K::tekBug,
         "EConvertError: not a number"},
        {"standard", [] { throw std::runtime_error("broken"); }, K::tekBug,
         "std::runtime_error: broken"},
        {"not an exception class", [] { throw 42; }, K::tekBug, "exception of unknown type"},
    };
    TThrower thrower;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fTrapped.clear();
        thrower.Throw = c.raise;
        QEvent event(QEvent::User);
        EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
        // Stops the test here on a wrong count, since the next lines index the first record.
        ASSERT_EQ(fTrapped.size(), 1);
        EXPECT_EQ(fTrapped[0].Kind, c.kind);
        EXPECT_EQ(fTrapped[0].Description, c.description);
        EXPECT_EQ(fTrapped[0].Thread, QThread::currentThread());
    }
}

TEST_F(ApplicationGuard, EventLoopSurvivesThrowingTimersAndQueuedCalls)
{
    QObject context;
    RunLoopUntil([&](const std::function<void()>& done) {
        fOnTrapped = [this, done] {
            // Ending the loop at the first record would leave the other two exceptions
            // undelivered.
            if (fTrapped.size() == 3)
                done();
        };
        QTimer::singleShot(0, &context, [] { throw EPelorin("zero timer"); });
        QTimer::singleShot(1, &context, [] { throw std::runtime_error("timer"); });
        QMetaObject::invokeMethod(
            &context, [] { throw EFOpenError("queued call"); }, Qt::QueuedConnection);
    });
    EXPECT_EQ(Descriptions(), (QStringList{"EFOpenError: queued call", "EPelorin: zero timer",
                                           "std::runtime_error: timer"}));
}

// A worker with an event loop of its own is guarded too, and what it throws is reported in the
// application's thread, where windows may be shown.
TEST_F(ApplicationGuard, WorkerLoopsExceptionsAreReportedInTheApplicationsThread)
{
    QThread worker;
    QObject context;
    context.moveToThread(&worker);
    worker.start();
    RunLoopUntil([&](const std::function<void()>& done) {
        fOnTrapped = done;
        QMetaObject::invokeMethod(
            &context, [] { throw EPelorin("in the worker"); }, Qt::QueuedConnection);
    });
    worker.quit();
    // A QThread must not be destroyed while it runs. Once it has finished, context can be
    // destroyed from this thread.
    ASSERT_TRUE(worker.wait(30000));
    ASSERT_EQ(fTrapped.size(), 1);
    EXPECT_EQ(fTrapped[0].Description, "EPelorin: in the worker");
    EXPECT_EQ(fTrapped[0].Thread, QCoreApplication::instance()->thread());
}

// A handler that fails in turn is only logged: the event counts as not handled and the loop goes
// on.
TEST_F(ApplicationGuard, HandlerThatThrowsStopsNothing)
{
    // Takes the place of the recording handler, so fTrapped stays empty and the log is the only
    // evidence.
    TExceptionHandler::SetHandler([](const std::exception_ptr&) { throw std::runtime_error("x"); });
    TThrower thrower;
    thrower.Throw = [] { throw EPelorin("first"); };
    QEvent event(QEvent::User);
    TLogCapture capture;
    EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
    const QList<TLogCapture::TEntry> logged = capture.In("pelorin.app");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].Type, QtCriticalMsg);
    EXPECT_EQ(logged[0].Text, "The exception handler failed with std::runtime_error: x while "
                              "handling EPelorin: first");
    bool ran = false;
    RunLoopUntil([&](const std::function<void()>& done) {
        // Fires only if the loop still delivers events after the failed handler.
        QTimer::singleShot(0, &thrower, [&ran, done] {
            ran = true;
            done();
        });
    });
    EXPECT_TRUE(ran);
}
} // namespace
