/*
 * Tests how long the splash window stays up and where it is placed. ShowSplash makes the single
 * instance, which stays until RequestClose has been called and its minimum time has passed. The
 * timing tests run the event loop while they wait and watch the window through a QPointer, which
 * turns null once it is freed. The placement tests check the rectangle arithmetic first, then the
 * position that follows from the main window's stored settings.
 */
#include "../../foundation/settings/SettingsTestEnv.h"

#include "FmSplash.h"
#include "USettings.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace
{
// Waits until the splash has closed and is freed, answering how long after Since that was seen.
qint64 WaitClosed(QPointer<TSplashForm>& splash, const QElapsedTimer& since)
{
    // Takes the pointer by reference so the check sees it turn null. qWaitFor keeps the event loop
    // running, which the splash needs to close and be freed. The answer is -1 if that has not
    // happened within five seconds.
    if (!QTest::qWaitFor([&] { return splash.isNull(); }, 5000))
        return -1;
    return since.elapsed();
}

class SplashTest : public SettingsTest
{
protected:
    void TearDown() override
    {
        // A failed test must not leave its splash for the next one.
        if (TSplashForm* left = TSplashForm::Instance()) {
            left->RequestClose();
            (void)QTest::qWaitFor([] { return TSplashForm::Instance() == nullptr; }, 3000);
        }
        // Runs last, so a splash that is still closing finds the test settings in place.
        SettingsTest::TearDown();
    }
};
} // namespace

TEST_F(SplashTest, StaysTheMinimumTimeWhenTheMainWindowIsQuick)
{
    QElapsedTimer clock;
    // Started before the splash is made, so the time measured cannot come out shorter than the
    // splash's own.
    clock.start();
    QPointer<TSplashForm> splash = TSplashForm::ShowSplash();
    ASSERT_TRUE(splash);
    EXPECT_EQ(TSplashForm::Instance(), splash.data());
    EXPECT_EQ(TSplashForm::ShowSplash(), splash.data()) << "a second splash was made";
    EXPECT_EQ(splash->size(), QSize(TSplashForm::cWidth, TSplashForm::cHeight));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    // No main window has a stored place yet: the middle of the work area.
    EXPECT_EQ(splash->pos(),
              TSplashAligner::CentreOn(splash->size(), splash->screen()->availableGeometry()));

    // The request comes about 300 ms in, which must be too early to close: the splash has to
    // remember it and go once the minimum is reached.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.elapsed() >= 300; }, 1000));
    splash->RequestClose();
    EXPECT_TRUE(splash && splash->isVisible()) << "closed before the minimum time";
    const qint64 closedAt = WaitClosed(splash, clock);
    ASSERT_GE(closedAt, 0) << "the splash never closed";
    EXPECT_GE(closedAt, TSplashForm::cMinDisplayMs);
    // The extra second leaves room for a slow machine while still catching a splash that waits
    // much too long.
    EXPECT_LT(closedAt, TSplashForm::cMinDisplayMs + 1000);
    EXPECT_EQ(TSplashForm::Instance(), nullptr);
}

TEST_F(SplashTest, ClosesAtOnceOnALateRequestAndNeverWithoutOne)
{
    QPointer<TSplashForm> splash = TSplashForm::ShowSplash();
    // The pointer is tested first because the splash could be gone, in which case the wait runs
    // out and the test fails without a null access.
    ASSERT_TRUE(QTest::qWaitFor([&] { return splash && splash->TimedOut(); }, 4000));
    // The time is up but the main window is not ready: the splash stays, whatever asks it to
    // close.
    EXPECT_FALSE(splash->close());
    EXPECT_TRUE(splash->isVisible());
    EXPECT_FALSE(splash->CloseRequested());

    QElapsedTimer clock;
    clock.start();
    splash->RequestClose();
    // Instance() must be null as soon as the request returns, though the object itself may be
    // freed a little later by the event loop.
    EXPECT_EQ(TSplashForm::Instance(), nullptr) << "the request did not close the splash";
    const qint64 freedAt = WaitClosed(splash, clock);
    ASSERT_GE(freedAt, 0);
    EXPECT_LT(freedAt, 500);
}

// A request that arrives while the splash is closing (from something the close runs) returns
// at once instead of waiting for the close that is waiting for it.
TEST_F(SplashTest, ARequestDuringTheCloseDoesNotWaitForItself)
{
    QPointer<TSplashForm> splash = TSplashForm::ShowSplash();
    int closings = 0;
    bool nestedReturned = false;
    QObject::connect(splash, &TSplashForm::closing, splash, [&] {
        // The count shows that the nested request did not start a second close.
        ++closings;
        splash->RequestClose();
        nestedReturned = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return splash && splash->TimedOut(); }, 4000));
    splash->RequestClose();
    EXPECT_TRUE(nestedReturned);
    EXPECT_EQ(closings, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 2000));
}

TEST(SplashPlacement, StoredBoundsAreMovedOntoTheWorkArea)
{
    struct TCase
    {
        const char* Name;
        QRect Bounds;
        QRect Expected;
    };
    // The area spans 0 to 800 across and 20 to 600 down. A 300 by 200 window can therefore go no
    // further right than 800 - 300 = 500 and no lower than 600 - 200 = 400. The size is never
    // changed.
    const QRect area(0, 20, 800, 580);
    const TCase cases[] = {
        {"inside", QRect(10, 30, 300, 200), QRect(10, 30, 300, 200)},
        {"off the right", QRect(700, 30, 300, 200), QRect(500, 30, 300, 200)},
        {"off the left", QRect(-50, 30, 300, 200), QRect(0, 30, 300, 200)},
        {"off the bottom", QRect(10, 500, 300, 200), QRect(10, 400, 300, 200)},
        {"above the top", QRect(10, 0, 300, 200), QRect(10, 20, 300, 200)},
        // Too wide and too tall: the left and top edges win.
        {"larger than the area", QRect(100, 100, 900, 700), QRect(0, 20, 900, 700)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TOwnerWindowSettings::FitInto(c.Bounds, area), c.Expected);
    }
    // (801 - 325) / 2 = 238 and (601 - 155) / 2 = 223.
    EXPECT_EQ(TSplashAligner::CentreOn(QSize(325, 155), QRect(0, 0, 801, 601)), QPoint(238, 223));
}

TEST_F(SplashTest, IsCentredWhereTheMainWindowWillBe)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    const QSize size(TSplashForm::cWidth, TSplashForm::cHeight);
    struct TCase
    {
        const char* Name;
        bool Store;
        QRect Bounds;
        int State;
        QRect CentredOn;
    };
    const QRect window(area.left() + 40, area.top() + 30, 400, 300);
    // The stored State of 2 marks a maximised window, so the splash is centred on the whole work
    // area and the stored bounds are ignored. The last window starts 160 pixels from the right
    // edge and is 400 wide, so it is moved left until it fits before the splash is centred on it.
    const TCase cases[] = {
        {"nothing stored", false, {}, 0, area},
        {"stored normal window", true, window, 0, window},
        {"stored maximised window", true, window, 2, area},
        {"stored window partly off screen", true, window.translated(area.width() - 200, 0), 0,
         QRect(area.left() + area.width() - 400, window.top(), 400, 300)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starting from an empty section keeps one case's bounds from reaching the next.
        auto section =
            Settings()->EmptySection(TSettingsSectionId::ssWindowState, QStringLiteral("MainForm"));
        if (c.Store) {
            section->SetInteger(QStringLiteral("Left"), c.Bounds.left());
            section->SetInteger(QStringLiteral("Top"), c.Bounds.top());
            section->SetInteger(QStringLiteral("Width"), c.Bounds.width());
            section->SetInteger(QStringLiteral("Height"), c.Bounds.height());
            section->SetInteger(QStringLiteral("State"), c.State);
        }
        // Saved before AlignForm runs, since the aligner is given just the form and has to find
        // the bounds in the settings.
        section->Save();
        QWidget form;
        form.resize(size);
        TSplashAligner().AlignForm(&form);
        EXPECT_EQ(form.pos(), TSplashAligner::CentreOn(size, c.CentredOn));
    }
}
