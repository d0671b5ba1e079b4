/*
 * Checks where unhandled exceptions end up: in the log when no handler is set, or in a handler
 * called on the application's thread. The handler is shared by the whole process, so the tests set
 * or clear it themselves. The threading test needs the application object and pumps its events to
 * receive the exception.
 */
#include "UExceptionHandler.h"

#include "LogCapture.h"
#include "UExceptions.h"
#include "ULogging.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QThread>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace
{
TEST(ExceptionHandler, DefaultLogsErrorsAndBugsAsSuch)
{
    TExceptionHandler::SetHandler({});
    TLogCapture capture;
    TExceptionHandler::Handle(std::make_exception_ptr(EPelorin("Cannot read the file")));
    TExceptionHandler::Handle(std::make_exception_ptr(std::logic_error("index out of range")));
    const QList<TLogCapture::TEntry> logged = capture.In("pelorin.app");
    ASSERT_EQ(logged.size(), 2);
    for (const TLogCapture::TEntry& l : logged)
        EXPECT_EQ(l.Type, QtCriticalMsg);
    EXPECT_EQ(logged[0].Text, "Unhandled error: EPelorin: Cannot read the file");
    EXPECT_EQ(logged[1].Text,
              "Unhandled exception (a bug in the program): std::logic_error: index out of range");
}

// A thread without an event loop of its own hands its exception over; the handler runs in the
// application's thread, as the dialogs it will show must.
TEST(ExceptionHandler, OtherThreadsExceptionsAreHandledInTheApplicationsThread)
{
    QList<QThread*> threads;
    TExceptionHandler::SetHandler(
        [&threads](const std::exception_ptr&) { threads.append(QThread::currentThread()); });
    std::thread worker(
        [] { TExceptionHandler::Handle(std::make_exception_ptr(EPelorin("from a worker"))); });
    // This thread runs no events while it joins, so Handle must return in the worker without
    // waiting for the handler to run.
    worker.join();
    QElapsedTimer limit;
    limit.start();
    while (threads.isEmpty() && limit.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    // The handler refers to the local list, so it is removed before an assertion can leave the
    // test.
    TExceptionHandler::SetHandler({});
    ASSERT_EQ(threads.size(), 1);
    EXPECT_EQ(threads[0], QCoreApplication::instance()->thread());
}
} // namespace
