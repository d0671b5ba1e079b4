#include "UApplication.h"

#include "LogCapture.h"
#include "RunLoop.h"
#include "TestMain.h"
#include "UExceptionHandler.h"
#include "UExceptionHandlerUI.h"
#include "UExceptions.h"
#include "ULogging.h"
#include "UPlatformErrors.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QMetaObject>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

// These tests run under the program's own application object, guard at the event loop included.
std::unique_ptr<QApplication> MakeTestApplication(int& argc, char** argv)
{
    return std::make_unique<TApplication>(argc, argv);
}

namespace
{
// Installs the program's handler with windows that only record what they were given.
class InstalledHandler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TExceptionHandlerUI::Install([this](const std::exception_ptr& e) { Record(fErrors, e); },
                                     [this](const std::exception_ptr& e) { Record(fBugs, e); });
    }
    void TearDown() override { TExceptionHandlerUI::Uninstall(); }

    void Record(QStringList& into, const std::exception_ptr& e)
    {
        into << ExceptionDescription(e);
        if (fOnShow)
            fOnShow();
    }

    QStringList fErrors;
    QStringList fBugs;
    std::function<void()> fOnShow;
};

// A window whose key handler throws what it is given.
class TKeyThrower : public QWidget
{
public:
    std::function<void()> Throw;

protected:
    void keyPressEvent(QKeyEvent*) override { Throw(); }
};

// Errors and bugs thrown from a timer slot, a key press and a queued call each reach the window
// meant for them, and the loop goes on.
TEST_F(InstalledHandler, ErrorsReachTheErrorBoxAndEverythingElseTheBugDialog)
{
    struct Case
    {
        const char* name;
        std::function<void()> raise;
        QStringList errors;
        QStringList bugs;
    };
    const Case cases[] = {
        {"program error", [] { throw EPelorin("bad input"); }, {"EPelorin: bad input"}, {}},
        {"file error", [] { throw EFOpenError("no file"); }, {"EFOpenError: no file"}, {}},
        {"standard",
         [] { throw std::runtime_error("broken"); },
         {},
         {"std::runtime_error: broken"}},
        {"run-time error", [] { throw EConvertError("nan"); }, {}, {"EConvertError: nan"}},
        {"not an exception class", [] { throw 42; }, {}, {"exception of unknown type"}},
    };
    struct Source
    {
        const char* name;
        std::function<void(const std::function<void()>& raise)> run;
    };
    TKeyThrower window;
    window.setObjectName("wndKeyThrower");
    window.show();
    const Source sources[] = {
        {"timer",
         [&](const std::function<void()>& raise) { QTimer::singleShot(0, &window, raise); }},
        {"queued call",
         [&](const std::function<void()>& raise) {
             QMetaObject::invokeMethod(&window, raise, Qt::QueuedConnection);
         }},
        {"key press",
         [&](const std::function<void()>& raise) {
             window.Throw = raise;
             QTimer::singleShot(0, &window, [&window] { QTest::keyClick(&window, Qt::Key_A); });
         }},
    };
    for (const Source& source : sources) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(source.name) + ": " + c.name);
            fErrors.clear();
            fBugs.clear();
            RunLoopUntil([&](const std::function<void()>& done) {
                fOnShow = done;
                source.run(c.raise);
            });
            EXPECT_EQ(fErrors, c.errors);
            EXPECT_EQ(fBugs, c.bugs);
            EXPECT_FALSE(TExceptionHandlerUI::Showing());
        }
    }
}

// The box's modal loop goes on delivering events. A fault that recurs in it (here every timer
// tick while the box is open) is logged, never shown in one more box on top, and the box that is
// open ends normally.
TEST_F(InstalledHandler, WhatFailsWhileABoxIsOpenIsLoggedNotShownAgain)
{
    QObject context;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, &context, [] { throw std::runtime_error("tick"); });
    TLogCapture capture;
    RunLoopUntil([&](const std::function<void()>& done) {
        fOnShow = [&] {
            // The box's own loop: it stays open until three faults have been logged meanwhile.
            QEventLoop modal;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &modal, [&] {
                if (capture.In("pelorin.app").size() >= 3)
                    modal.quit();
            });
            poll.start(1);
            ticker.start();
            modal.exec();
            ticker.stop();
            done();
        };
        QTimer::singleShot(0, &context, [] { throw EPelorin("first"); });
    });
    EXPECT_EQ(fErrors, QStringList{"EPelorin: first"});
    EXPECT_TRUE(fBugs.isEmpty());
    const QList<TLogCapture::TEntry> logged = capture.In("pelorin.app");
    ASSERT_GE(logged.size(), 3);
    EXPECT_EQ(logged[0].Text,
              "Unhandled exception (a bug in the program): std::runtime_error: tick");
    EXPECT_FALSE(TExceptionHandlerUI::Showing());
}

// A box that itself fails is logged by the handler's caller, and the next fault opens a box
// again: the failed one did not leave the handler thinking a box is still open.
TEST_F(InstalledHandler, BoxThatThrowsIsLoggedAndTheNextFaultIsShown)
{
    TExceptionHandlerUI::Install([](const std::exception_ptr&) { throw std::logic_error("box"); },
                                 [this](const std::exception_ptr& e) { Record(fBugs, e); });
    QObject context;
    TLogCapture capture;
    RunLoopUntil([&](const std::function<void()>& done) {
        fOnShow = done;
        QTimer::singleShot(0, &context, [] { throw EPelorin("first"); });
        QTimer::singleShot(1, &context, [] { throw std::runtime_error("second"); });
    });
    const QList<TLogCapture::TEntry> logged = capture.In("pelorin.app");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].Text, "The exception handler failed with std::logic_error: box while "
                              "handling EPelorin: first");
    EXPECT_EQ(fBugs, QStringList{"std::runtime_error: second"});
}
} // namespace
