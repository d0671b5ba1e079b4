/*
 * Checks the wait form's layout, caption, cursor and closing, and the two marquees that show
 * activity. Most form tests go through WhileShown, which lets TWaitForThreadUI::Run show the form
 * and calls back while it is on screen. The callback copies geometry or state into local
 * variables, and the expectations are mostly checked after Run has returned and the form is
 * closed.
 */
#include "FmWaitDlg.h"
#include "UMarquee.h"
#include "UWaitForThreadUI.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{
// Shows Dlg modally just long enough for Look to see it on screen.
void WhileShown(TWaitDlg& dlg, const std::function<void()>& look)
{
    // Passing false for thread safety makes Run call look on this thread, inside the form's modal
    // loop, so it may touch widgets. Both times are 0, so there is no pause before the form and no
    // minimum display.
    TWaitForThreadUI::Run([&] { look(); }, false, 0, 0, &dlg);
}

// A caption whose bold text is about Width pixels wide in the label's font.
QString CaptionOfWidth(const TWaitDlg& dlg, int width)
{
    const auto* lbl = dlg.findChild<QLabel*>(QStringLiteral("lblCaption"));
    QString caption;
    // Stops before the letter that would pass the limit, so the text is at most width pixels and
    // falls short by less than one letter.
    while (QFontMetrics(lbl->font()).horizontalAdvance(caption + QLatin1Char('x')) <= width)
        caption += QLatin1Char('x');
    return caption;
}
} // namespace

// The form is 168 pixels wide for short captions and grows with a long one, keeping the
// caption centred over a marquee 12 pixels in from each side and 8 below it.
TEST(WaitDlg, SizeFollowsTheCaption)
{
    QWidget owner;
    owner.setObjectName(QStringLiteral("frmOwner"));
    owner.resize(600, 400);
    owner.show();
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide);
        TWaitDlg dlg(&owner);
        dlg.setWindowTitle(QStringLiteral("Saving..."));
        // The label takes its font when shown; measure in that font.
        WhileShown(dlg, [] {});
        // Needs the first showing above, and changes the caption of the same form, so it also
        // tests that the layout is redone.
        if (wide)
            dlg.setWindowTitle(CaptionOfWidth(dlg, 200));
        int labelWidth = 0;
        QRect marquee, label;
        int panelWidth = 0;
        WhileShown(dlg, [&] {
            const auto* lbl = dlg.findChild<QLabel*>(QStringLiteral("lblCaption"));
            labelWidth = lbl->width();
            label = lbl->geometry();
            marquee = dlg.Marquee()->geometry();
            panelWidth = dlg.findChild<QFrame*>(QStringLiteral("pnlMain"))->width();
        });
        // The marquee's two margins of 12 make the 24. A label of 200 pixels gives a form of 224,
        // while a short caption leaves the fixed 168.
        const int expected = wide ? labelWidth + 24 : 168;
        if (wide) {
            // 144 is 168 less the 24 of margins; a narrower label would not make the form grow and
            // would prove nothing.
            EXPECT_GE(labelWidth, 144);
        }
        EXPECT_EQ(dlg.width(), expected);
        EXPECT_EQ(dlg.height(), 86);
        EXPECT_EQ(panelWidth, expected);
        // One pixel of slack allows for integer rounding when an odd and an even width are centred
        // on each other.
        EXPECT_LE(std::abs(label.center().x() - expected / 2), 1);
        // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the edge below
        // the label, and 8 more the gap. For the short caption the marquee is 144 wide.
        EXPECT_EQ(marquee, QRect(12, label.bottom() + 1 + 8, expected - 24, 13));
    }
}

TEST(WaitDlg, IsCentredOnItsOwner)
{
    QWidget owner;
    owner.setObjectName(QStringLiteral("frmOwner"));
    owner.setGeometry(40, 30, 500, 300);
    owner.show();
    // The owner's frame geometry may still change until the window system has shown it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    TWaitDlg dlg(&owner);
    dlg.setWindowTitle(QStringLiteral("Saving..."));
    QRect shown;
    WhileShown(dlg, [&] { shown = dlg.frameGeometry(); });
    EXPECT_EQ(shown.center(), owner.frameGeometry().center());
}

TEST(WaitDlg, ShowsItsCaptionAndABusyCursorWhileUp)
{
    QWidget owner;
    TWaitDlg dlg(&owner);
    dlg.setWindowTitle(QStringLiteral("Loading database..."));
    QString shownCaption;
    bool busy = false;
    bool frameless = false;
    WhileShown(dlg, [&] {
        shownCaption = dlg.findChild<QLabel*>(QStringLiteral("lblCaption"))->text();
        // overrideCursor() is null when no override is set, so it is tested before its shape is
        // read.
        busy = QApplication::overrideCursor() &&
               QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        frameless = dlg.windowFlags().testFlag(Qt::FramelessWindowHint);
    });
    EXPECT_EQ(shownCaption, QStringLiteral("Loading database..."));
    EXPECT_TRUE(busy);
    EXPECT_TRUE(frameless);
    // The busy cursor must be taken off again when the form closes, or it would stay for the whole
    // application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(WaitDlg, AutoFreeFormGoesWhenItCloses)
{
    QWidget owner;
    // QPointer shows when the form deletes itself; a plain pointer would be left dangling.
    QPointer<TWaitDlg> dlg = TWaitDlg::CreateAutoFree(&owner, QStringLiteral("Working"));
    EXPECT_EQ(dlg->findChild<QLabel*>(QStringLiteral("lblCaption"))->text(),
              QStringLiteral("Working"));
    TWaitForThreadUI::Run([] {}, false, 0, 0, dlg.data());
    QElapsedTimer t;
    t.start();
    // Deferred deletions are delivered explicitly because processEvents alone does not handle them
    // outside an event loop. The time limit ends the loop if the form is never deleted.
    while (dlg && t.elapsed() < 5000)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dlg.isNull());
}

// The window system's close request does not end the wait; the program's close does.
TEST(WaitDlg, OnlyTheProgramClosesIt)
{
    QWidget owner;
    TWaitDlg dlg(&owner);
    bool stillUp = false;
    WhileShown(dlg, [&] {
        QCloseEvent ev;
        // Marks the event as coming from the window system, which is how it differs from a close
        // made by the program.
        QSpontaneKeyEvent::setSpontaneous(&ev);
        // Calls notify directly because sendEvent would clear the spontaneous mark.
        QApplication::instance()->notify(&dlg, &ev);
        stillUp = dlg.isVisible();
    });
    EXPECT_TRUE(stillUp);
    EXPECT_FALSE(dlg.isVisible());
}

TEST(Marquee, NativeIsBusyOnlyWhileStarted)
{
    QWidget owner;
    TMarquee* m = TMarquee::CreateInstance(&owner);
    m->Start();
    // A maximum of 0 puts a progress bar in its busy state; any higher value ends it.
    EXPECT_EQ(m->maximum(), 0);
    m->Stop();
    EXPECT_GT(m->maximum(), 0);
}

TEST(Marquee, EmulatedWalksAndStartsAgainAfter48Steps)
{
    QWidget owner;
    TEmulatedMarquee m(&owner);
    m.Start();
    EXPECT_EQ(m.value(), 0);
    EXPECT_EQ(m.maximum(), 48);
    // The value also starts at 0, so a 0 counts as starting again only after 48 has been seen.
    bool reachedEnd = false;
    bool wrapped = false;
    QElapsedTimer t;
    t.start();
    while (!wrapped && t.elapsed() < 5000) {
        // Lets the marquee's timer fire for up to 5 ms at a time, so that the value is sampled
        // between steps.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (m.value() == 48)
            reachedEnd = true;
        else if (reachedEnd && m.value() == 0)
            wrapped = true;
    }
    EXPECT_TRUE(wrapped);
    m.Stop();
    // Stopping must leave no timer behind as a child of the marquee, not even an inactive one.
    EXPECT_EQ(m.findChild<QTimer*>(), nullptr);
}
