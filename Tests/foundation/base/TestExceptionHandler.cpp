#include "UExceptionHandler.h"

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
struct TLogged
{
    QtMsgType Type;
    QString Category;
    QString Text;
};

QList<TLogged>& Logged()
{
    static QList<TLogged> logged;
    return logged;
}

// Keeps what is logged while it lives.
class TLogCapture
{
public:
    TLogCapture()
    {
        Logged().clear();
        fPrevious = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext& context, const QString& text) {
                Logged().append({type, QString::fromUtf8(context.category), text});
            });
    }
    ~TLogCapture() { qInstallMessageHandler(fPrevious); }

private:
    QtMessageHandler fPrevious;
};

TEST(ExceptionHandler, DefaultLogsErrorsAndBugsAsSuch)
{
    TExceptionHandler::SetHandler({});
    TLogCapture capture;
    TExceptionHandler::Handle(std::make_exception_ptr(EPelorin("Cannot read the file")));
    TExceptionHandler::Handle(std::make_exception_ptr(std::logic_error("index out of range")));
    ASSERT_EQ(Logged().size(), 2);
    for (const TLogged& l : Logged()) {
        EXPECT_EQ(l.Type, QtCriticalMsg);
        EXPECT_EQ(l.Category, "pelorin.app");
    }
    EXPECT_EQ(Logged()[0].Text, "Unhandled error: EPelorin: Cannot read the file");
    EXPECT_EQ(Logged()[1].Text,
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
    worker.join();
    QElapsedTimer limit;
    limit.start();
    while (threads.isEmpty() && limit.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    TExceptionHandler::SetHandler({});
    ASSERT_EQ(threads.size(), 1);
    EXPECT_EQ(threads[0], QCoreApplication::instance()->thread());
}
} // namespace
