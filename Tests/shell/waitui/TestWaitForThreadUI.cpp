#include "UWaitForThreadUI.h"

#include "UExceptions.h"
#include "UPlatformErrors.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <typeinfo>

namespace
{
// A wait form that notes when it was on screen, on the clock the test started.
class TProbeForm : public QDialog
{
public:
    explicit TProbeForm(const QElapsedTimer& clock) : fClock(clock)
    {
        setObjectName(QStringLiteral("WaitDlg"));
    }
    qint64 ShownAt = -1;
    qint64 HiddenAt = -1;
    bool WasModal = false;

protected:
    void showEvent(QShowEvent* e) override
    {
        ShownAt = fClock.elapsed();
        QDialog::showEvent(e);
    }
    void hideEvent(QHideEvent* e) override
    {
        HiddenAt = fClock.elapsed();
        QDialog::hideEvent(e);
    }

private:
    const QElapsedTimer& fClock;
};

// A worker that runs until the test lets it end, and may then fail.
class TGatedThread : public QThread
{
public:
    std::atomic<bool> Release{false};
    std::function<void()> Fail;
    std::exception_ptr FatalException() const { return fFatalException; }

protected:
    void run() override
    {
        try {
            while (!Release.load())
                QThread::msleep(1);
            if (Fail)
                Fail();
        } catch (...) {
            fFatalException = std::current_exception();
        }
    }

private:
    std::exception_ptr fFatalException;
};

constexpr unsigned cPause = 200;
constexpr unsigned cMinDisplay = 400;

// Releases the worker when the form has been visible for AfterShown ms (or at once when it is
// never shown, after Fallback ms of the run).
void ReleaseWhenShownFor(TGatedThread& thread, TProbeForm& form, const QElapsedTimer& clock,
                         int afterShown, qint64* releasedAt)
{
    auto* poll = new QTimer(&form);
    QObject::connect(poll, &QTimer::timeout, poll,
                     [&thread, &form, &clock, afterShown, releasedAt, poll] {
                         if (form.ShownAt >= 0) {
                             form.WasModal = QApplication::activeModalWidget() == &form;
                             if (clock.elapsed() - form.ShownAt >= afterShown) {
                                 *releasedAt = clock.elapsed();
                                 thread.Release = true;
                                 poll->stop();
                             }
                         }
                     });
    poll->start(1);
}
} // namespace

TEST(WaitForThreadUI, WorkerThatEndsWithinThePauseShowsNoForm)
{
    QElapsedTimer clock;
    clock.start();
    TProbeForm form(clock);
    TGatedThread thread;
    thread.Release = true;
    TWaitForThreadUI::Run(&thread, &form, cMinDisplay, cPause);
    EXPECT_TRUE(thread.isFinished());
    EXPECT_EQ(form.ShownAt, -1);
    // The pause ends with the worker: nobody waits for nothing.
    EXPECT_LT(clock.elapsed(), qint64(cPause));
}

// The form appears after the pause and closes at the later of the worker's end and the minimum
// display time, modal all the while.
TEST(WaitForThreadUI, LongWorkerShowsTheFormForAtLeastTheMinimumTime)
{
    for (const int workAfterShown : {0, int(cMinDisplay) + 200}) {
        SCOPED_TRACE(workAfterShown);
        QElapsedTimer clock;
        clock.start();
        TProbeForm form(clock);
        TGatedThread thread;
        qint64 releasedAt = -1;
        ReleaseWhenShownFor(thread, form, clock, workAfterShown, &releasedAt);
        TWaitForThreadUI::Run(&thread, &form, cMinDisplay, cPause);
        ASSERT_GE(form.ShownAt, 0);
        EXPECT_GE(form.ShownAt, qint64(cPause));
        EXPECT_TRUE(form.WasModal);
        ASSERT_GE(form.HiddenAt, 0);
        EXPECT_GE(form.HiddenAt - form.ShownAt, qint64(cMinDisplay));
        EXPECT_GE(form.HiddenAt, releasedAt);
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(thread.isFinished());
    }
}

TEST(WaitForThreadUI, WithoutAFormRunReturnsAfterThePauseAndLeavesTheWorkerRunning)
{
    QElapsedTimer clock;
    clock.start();
    TGatedThread thread;
    TWaitForThreadUI::Run(&thread, nullptr, cMinDisplay, 50);
    EXPECT_GE(clock.elapsed(), 50);
    EXPECT_TRUE(thread.isRunning());
    thread.Release = true;
    thread.wait();
}

namespace
{
struct TFailure
{
    const char* Name;
    std::function<void()> Raise;
    const std::type_info& Type;
    QString Message;
};

const std::vector<TFailure>& Failures()
{
    static const std::vector<TFailure> failures = {
        {"own I/O error", [] { throw EInOutError(QStringLiteral("Disk gone")); },
         typeid(EInOutError), QStringLiteral("Disk gone")},
        {"user error", [] { throw EPelorin(QStringLiteral("Bad entry")); }, typeid(EPelorin),
         QStringLiteral("Bad entry")},
        {"standard error", [] { throw std::out_of_range("index 7"); }, typeid(std::out_of_range),
         QStringLiteral("index 7")},
    };
    return failures;
}

// Runs Body, which must raise; checks the class and message of what it raised.
void ExpectRaised(const TFailure& f, const std::function<void()>& body)
{
    try {
        body();
        ADD_FAILURE() << "nothing raised";
    } catch (const std::exception& e) {
        EXPECT_EQ(typeid(e), f.Type) << typeid(e).name();
        EXPECT_EQ(ExceptionMessage(e), f.Message);
    }
}
} // namespace

// The worker's error reaches the caller on the user-interface thread whether or not the form was
// shown, and the thread keeps its own exception object.
TEST(WaitForThreadUI, WorkerErrorIsRaisedWithItsClassAndMessage)
{
    for (const TFailure& f : Failures()) {
        for (const bool showsForm : {false, true}) {
            SCOPED_TRACE(std::string(f.Name) + (showsForm ? ", form shown" : ", no form"));
            QElapsedTimer clock;
            clock.start();
            TProbeForm form(clock);
            TGatedThread thread;
            thread.Fail = f.Raise;
            qint64 releasedAt = -1;
            if (showsForm)
                ReleaseWhenShownFor(thread, form, clock, 0, &releasedAt);
            else
                thread.Release = true;
            ExpectRaised(f, [&] { TWaitForThreadUI::Run(&thread, &form, cMinDisplay, cPause); });
            EXPECT_EQ(form.ShownAt >= 0, showsForm);
            EXPECT_FALSE(form.isVisible());
            EXPECT_TRUE(thread.FatalException() != nullptr);
        }
    }
}

TEST(WaitForThreadUI, ProcedureErrorIsRaisedWithItsClassAndMessage)
{
    const QThread* uiThread = QThread::currentThread();
    for (const TFailure& f : Failures()) {
        for (const bool threadSafe : {true, false}) {
            SCOPED_TRACE(std::string(f.Name) + (threadSafe ? ", worker" : ", handed back"));
            const QThread* ranOn = nullptr;
            ExpectRaised(f, [&] {
                TWaitForThreadUI::Run(
                    [&] {
                        ranOn = QThread::currentThread();
                        f.Raise();
                    },
                    threadSafe, 0, 0, nullptr);
            });
            EXPECT_EQ(ranOn == uiThread, !threadSafe);
        }
    }
}

// With no form to show the procedure form still waits for its worker, and a procedure that is
// not thread-safe runs on this thread while it waits.
TEST(WaitForThreadUI, ProcedureFormWaitsForItsWorkerWithoutAForm)
{
    for (const bool threadSafe : {true, false}) {
        SCOPED_TRACE(threadSafe);
        std::atomic<bool> done{false};
        TWaitForThreadUI::Run(
            [&] {
                QThread::msleep(150); // the work
                done = true;
            },
            threadSafe, cMinDisplay, 20, nullptr);
        EXPECT_TRUE(done.load());
    }
}

TEST(WaitForThreadUI, NotThreadSafeProcedureRunsBehindTheModalForm)
{
    QElapsedTimer clock;
    clock.start();
    TProbeForm form(clock);
    bool formWasUp = false;
    TWaitForThreadUI::Run(
        [&] {
            // Handed to this thread, it runs inside the form's modal loop.
            formWasUp = QApplication::activeModalWidget() == &form;
        },
        false, 100, 0, &form);
    EXPECT_TRUE(formWasUp);
    EXPECT_GE(form.HiddenAt - form.ShownAt, 100);
}

namespace
{
// A click and a space on Btn as the window system delivers them: to the window, where a modal
// window blocks them.
void UserClicks(QPushButton* btn)
{
    QWindow* wdw = btn->window()->windowHandle();
    const QPoint at = btn->mapTo(btn->window(), btn->rect().center());
    QTest::mouseClick(wdw, Qt::LeftButton, {}, at);
    btn->setFocus();
    QTest::keyClick(wdw, Qt::Key_Space);
}
} // namespace

// User input to the program's other windows is refused while the worker runs: during the pause,
// and behind the modal form.
TEST(WaitForThreadUI, UserInputIsRefusedWhileTheWorkerRuns)
{
    QWidget other;
    other.setObjectName(QStringLiteral("frmOther"));
    auto* btn = new QPushButton(QStringLiteral("Go"), &other);
    btn->setObjectName(QStringLiteral("btnGo"));
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QSignalSpy clicks(btn, &QPushButton::clicked);

    TGatedThread thread;
    bool clicked = false;
    QTimer::singleShot(20, btn, [&] {
        UserClicks(btn);
        clicked = true;
        thread.Release = true;
    });
    TWaitForThreadUI::Run(&thread, nullptr, 0, 2000);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(clicks.count(), 0);
    UserClicks(btn);
    const int afterwards = int(clicks.count());
    EXPECT_EQ(afterwards, 2); // the click and the space both press it

    // Once the form is up, it is the modal window that keeps the input away.
    QElapsedTimer clock;
    clock.start();
    TProbeForm form(clock);
    TGatedThread longer;
    bool clickedWhileUp = false;
    auto* poll = new QTimer(&form);
    QObject::connect(poll, &QTimer::timeout, poll, [&] {
        if (form.ShownAt < 0 || !form.isVisible())
            return;
        UserClicks(btn);
        clickedWhileUp = true;
        longer.Release = true;
        poll->stop();
    });
    poll->start(1);
    TWaitForThreadUI::Run(&longer, &form, 0, 0);
    ASSERT_TRUE(clickedWhileUp);
    EXPECT_EQ(clicks.count(), afterwards);
}

TEST(WaitForThreadUI, RunWithoutAThreadIsAnAssertionFailure)
{
    try {
        TWaitForThreadUI::Run(static_cast<QThread*>(nullptr), {}, nullptr, 0, 0);
        ADD_FAILURE();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TWaitForThreadUI.Run: AThread is nil"));
    }
}
