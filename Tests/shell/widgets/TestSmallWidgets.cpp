/*
 * Tests small widget classes on real Qt widgets: caret and line geometry of memos, button and LED
 * pictures, tool bar items, a titled frame and a colour box. Pictures are compared pixel by pixel:
 * Rendered paints on a transparent image and Plain sends a ready pixmap the same way. Tests of
 * laid-out geometry call ShowAndWait first. A modal dialog blocks the call that opens it, so its
 * driver must be queued with OnNextModal beforehand.
 */
#include "FrTitled.h"
#include "UColorBoxEx.h"
#include "UExceptions.h"
#include "UFontHelper.h"
#include "ULEDImageList.h"
#include "UMemoHelper.h"
#include "UThemesEx.h"
#include "UToolButtonEx.h"
#include "UUIWidgetImages.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// Layouts and scroll ranges settle only once a window is shown. A window that is not exposed in
// time fails the test, but the caller runs on.
void ShowAndWait(QWidget& w)
{
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

// Runs Drive on the modal dialog that the next call opens, from a zero-delay timer.
void OnNextModal(std::function<void(QWidget*)> drive)
{
    // The timer fires in the dialog's own event loop. The lambda holds a copy of drive because
    // OnNextModal has returned by then; variables that drive captures by reference must still be
    // alive.
    QTimer::singleShot(0, [drive] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            OnNextModal(drive); // not up yet: look again on the next turn
            return;
        }
        drive(modal);
    });
}

QImage Rendered(const std::function<void(QPainter&)>& draw, const QSize& size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without the fill, two equal drawings could differ where
    // nothing was painted.
    img.fill(Qt::transparent);
    QPainter p(&img);
    draw(p);
    return img;
}

QImage Plain(const QPixmap& pm, const QSize& size)
{
    return Rendered([&pm](QPainter& p) { p.drawPixmap(QPoint(0, 0), pm); }, size);
}

// ---- memo helper ----

struct TCaretCase
{
    // Character offsets into the text. An Anchor greater than Position is a selection made
    // backwards.
    int Anchor;
    int Position;
    QPoint Expected; // column, line
};

TEST(MemoHelper, CaretPosIsWhereTheSelectionStarts)
{
    // Lines: "ab" 0-2, "cdef" 3-7, "" 8, "xyz" 9-11.
    const TCaretCase cases[] = {
        {0, 0, {0, 0}}, {2, 2, {2, 0}},   {3, 3, {0, 1}},  {5, 5, {2, 1}},  {8, 8, {0, 2}},
        {9, 9, {0, 3}}, {12, 12, {3, 3}}, {10, 4, {1, 1}}, {4, 10, {1, 1}},
    };
    QPlainTextEdit plain;
    plain.setPlainText(QStringLiteral("ab\ncdef\n\nxyz"));
    QTextEdit rich;
    rich.setPlainText(plain.toPlainText());
    // Made once, before the loop, so the helpers must read the current cursor at each call.
    const TMemoHelper plainHelper(&plain);
    const TMemoHelper richHelper(&rich);
    for (const TCaretCase& c : cases) {
        for (auto* edit : {static_cast<QWidget*>(&plain), static_cast<QWidget*>(&rich)}) {
            // textCursor() returns a copy; moving it changes nothing in the editor until
            // setTextCursor puts it back.
            QTextCursor cur = edit == &plain ? plain.textCursor() : rich.textCursor();
            // This moves anchor and position together; the next call moves only the position,
            // which makes the selection.
            cur.setPosition(c.Anchor);
            cur.setPosition(c.Position, QTextCursor::KeepAnchor);
            if (edit == &plain)
                plain.setTextCursor(cur);
            else
                rich.setTextCursor(cur);
        }
        EXPECT_EQ(plainHelper.CaretPos(), c.Expected) << c.Anchor << "-" << c.Position;
        EXPECT_EQ(richHelper.CaretPos(), c.Expected) << c.Anchor << "-" << c.Position;
    }
    // The cast picks the constructor, as a bare nullptr would fit both editor types.
    EXPECT_THROW(TMemoHelper(static_cast<QPlainTextEdit*>(nullptr)), EAssertionFailed);
}

TEST(MemoHelper, LineGeometryFollowsScrollingAndMargin)
{
    QPlainTextEdit memo;
    QStringList lines;
    // Far more lines than 120 pixels can show, so that there is something to scroll.
    for (int i = 0; i < 60; ++i)
        lines << QStringLiteral("line %1").arg(i);
    memo.setPlainText(lines.join(QLatin1Char('\n')));
    memo.resize(200, 120);
    ShowAndWait(memo);
    TMemoHelper helper(&memo);

    helper.SetMargin(8);
    const QRect area = helper.FormattingRect();
    EXPECT_EQ(area, memo.viewport()->geometry().adjusted(8, 8, -8, -8));
    EXPECT_EQ(helper.LineLeft(0), area.left());
    EXPECT_EQ(helper.LineTop(0), area.top());

    const QFontMetrics fm(memo.font());
    EXPECT_EQ(helper.LineHeight(3), fm.height());
    EXPECT_EQ(helper.LineWidth(3), fm.horizontalAdvance(QStringLiteral("line 3")));
    EXPECT_EQ(helper.LineTop(3), area.top() + 3 * fm.height());

    // QPlainTextEdit scrolls by lines, not pixels. LineTop then counts from the first visible
    // line, which is asked of the helper rather than taken to be 10.
    memo.verticalScrollBar()->setValue(10);
    QCoreApplication::processEvents();
    const int first = helper.FirstVisibleLine();
    EXPECT_GT(first, 0);
    EXPECT_EQ(helper.LineTop(first), area.top());
    EXPECT_EQ(helper.LineTop(first + 2), area.top() + 2 * fm.height());
}

// ---- drop-down buttons ----

TEST(DropDownButtons, FourPicturesDrawnByIndex)
{
    TDropDownButtons buttons;
    ASSERT_EQ(buttons.Images().size(), 4);
    const QSize size = buttons.Size();
    EXPECT_EQ(size, ThemeServicesEx().ComboDropDownSize());
    EXPECT_FALSE(size.isEmpty());
    // The focused pair carries a focus rectangle the plain pair lacks.
    EXPECT_NE(Plain(buttons.Images()[0], size), Plain(buttons.Images()[2], size));

    for (bool focused : {false, true}) {
        for (bool hot : {false, true}) {
            const QImage drawn =
                Rendered([&](QPainter& p) { buttons.Draw(p, QPoint(0, 0), focused, hot); }, size);
            // Hot adds 1 and focused adds 2: 0 is plain, 1 hot, 2 focused and 3 both.
            EXPECT_EQ(drawn, Plain(buttons.Images()[int(hot) + 2 * int(focused)], size))
                << focused << hot;
        }
    }
    EXPECT_EQ(TDropDownButtons::ImageIndex(true, true), 3);
}

TEST(DropDownButtons, RebuiltWhenTheLookChanges)
{
    TDropDownButtons buttons;
    QSignalSpy changed(&buttons, &TUIWidgetImages::changed);

    const QPalette old = QGuiApplication::palette();
    QPalette dark = old;
    dark.setColor(QPalette::Button, QColor(30, 30, 30));
    dark.setColor(QPalette::Window, QColor(20, 20, 20));
    QGuiApplication::setPalette(dark);
    // Read without running the event loop, so the signal must come while setPalette is still at
    // work.
    EXPECT_GE(changed.count(), 1);
    QGuiApplication::setPalette(old);

    // A new style reaches only widgets: one of them must exist to hear of it.
    QWidget someWindow;
    // Taken after the old palette is back, so that the signals counted so far do not pass for an
    // answer to the new style.
    const int before = changed.count();
    // The name is kept rather than the pointer, because QApplication deletes the style it
    // replaces.
    const QString oldStyle = QApplication::style()->name();
    // Picks a style other than the current one, since setting the same one again would prove
    // nothing. Case is ignored because style names vary in it.
    const QString other = oldStyle.compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0
                              ? QStringLiteral("Windows")
                              : QStringLiteral("Fusion");
    QApplication::setStyle(other);
    EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() > before; }, 5000));
    EXPECT_EQ(buttons.Images().size(), 4);
    // The style belongs to the whole application, and later tests in this process would otherwise
    // run with the other one.
    QApplication::setStyle(oldStyle);
}

// ---- LEDs ----

TEST(LEDImageList, OnePicturePerResultInOrder)
{
    const TLEDImageList leds;
    ASSERT_EQ(leds.Images().size(), 4);
    const QSize size(TLEDImageList::Size, TLEDImageList::Size);
    QList<QImage> images;
    for (const QPixmap& pm : leds.Images()) {
        // On a scaled screen a pixmap has more pixels than its nominal size, so the size is
        // compared in device-independent units.
        EXPECT_EQ(pm.deviceIndependentSize().toSize(), size);
        images << Plain(pm, size);
    }
    // Takes each pair once: four pictures give six comparisons.
    for (int i = 0; i < images.size(); ++i)
        for (int j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i], images[j]) << i << " " << j;

    // The lamp's colour at its lit middle, left of the query mark.
    auto lamp = [&](TCompileResult r) { return images[int(r)].pixelColor(6, 8); };
    const QColor success = lamp(TCompileResult::crSuccess);
    const QColor warning = lamp(TCompileResult::crWarning);
    const QColor error = lamp(TCompileResult::crError);
    const QColor query = lamp(TCompileResult::crQuery);
    // Gaps between channels are tested instead of exact shades, so a lamp may be shaded freely
    // within its hue. A warning of (230, 200, 40) passes, being 190 and 160 above its blue.
    EXPECT_GT(success.green(), success.red() + 60);
    EXPECT_GT(warning.red(), warning.blue() + 60);
    EXPECT_GT(warning.green(), warning.blue() + 60);
    EXPECT_GT(error.red(), error.green() + 60);
    EXPECT_LT(std::abs(query.red() - query.blue()), 20);
    EXPECT_EQ(images[0].pixelColor(0, 0).alpha(), 0); // corners are transparent

    const QImage drawn =
        Rendered([&](QPainter& p) { leds.Draw(p, QPoint(0, 0), TCompileResult::crError); }, size);
    // Ties crError to index 2 outright, whereas lamp() goes by whatever value the enumeration has.
    EXPECT_EQ(drawn, images[2]);
}

// ---- tool buttons ----

TEST(ToolButtonEx, HostedButtonsAndSeparators)
{
    QToolBar bar;
    QAction action(QStringLiteral("&Find"));
    action.setObjectName(QStringLiteral("actFindText"));
    TToolButtonEx* button = TToolButtonEx::NewHostedButton(&bar, &action);
    QWidget* sep = TToolButtonEx::NewHostedSeparator(&bar);
    TToolButtonEx::NewHostedButton(&bar, &action);
    ShowAndWait(bar);

    EXPECT_EQ(button->parent(), &bar);
    // The name comes from the action's, with "tb" in place of "act".
    EXPECT_EQ(button->objectName(), QStringLiteral("tbFindText"));
    // The second button on the same action must not get in the way of finding the first by name.
    EXPECT_EQ(bar.findChild<QToolButton*>(QStringLiteral("tbFindText")), button);
    EXPECT_EQ(button->defaultAction(), &action);
    // Spies on the action, not the button, to show that a click gets through to it.
    QSignalSpy triggered(&action, &QAction::triggered);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);

    // Placed in order, the separator between the two buttons, 8 pixels wide.
    EXPECT_EQ(sep->width(), 8);
    // QRect::right() is the last pixel inside: a button 24 wide at 0 has right() 23, and a
    // separator starting at 24 passes.
    EXPECT_LT(button->geometry().right(), sep->geometry().left() + 1);
    // Turning the bar moves the 8 pixels from the separator's width to its height.
    bar.setOrientation(Qt::Vertical);
    EXPECT_EQ(sep->height(), 8);
}

// ---- titled frame ----

TEST(TitledFrame, TitleBarLayout)
{
    TTitledFrame frame;
    frame.SetTitle(QStringLiteral("<b>Overview</b>"));
    frame.resize(300, 200);
    ShowAndWait(frame);
    // The parts are looked up by object name, so renaming one in the frame breaks this test.
    auto* panel = frame.findChild<QWidget*>(QStringLiteral("pnlTitle"));
    auto* label = frame.findChild<QLabel*>(QStringLiteral("lblTitle"));
    auto* line = frame.findChild<QFrame*>(QStringLiteral("bvlTop"));
    ASSERT_TRUE(panel && label && line);
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 300, 27));
    // QRect::bottom() is the last row inside, so in a panel 27 high the line ends on row 26.
    EXPECT_EQ(line->geometry().bottom(), panel->height() - 1);
    EXPECT_EQ(line->width(), 300);
    auto* client = frame.findChild<QWidget*>(QStringLiteral("pnlClient"));
    ASSERT_NE(client, nullptr);
    // The client area gets what the title bar leaves: 200 - 27 = 173.
    EXPECT_EQ(client->geometry(), QRect(0, 27, 300, 173));

    QFont expected = QLabel().font();
    // Only family and size are compared with this font; bold is the title's own and is checked
    // apart.
    TFontHelper::SetDefaultBaseFont(expected);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->font().family(), expected.family());
    EXPECT_EQ(label->font().pointSize(), expected.pointSize());
    // The title is text, never mark-up, and fits the bar.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_GE(label->width(), label->sizeHint().width());
    // The line takes its height from the bar, so the text must fit in what remains.
    EXPECT_GE(panel->height() - line->height(), label->sizeHint().height());
}

// ---- colour box ----

TEST(ColorBoxEx, CustomEntryOpensTheGivenDialog)
{
    TColorBoxEx box;
    EXPECT_FALSE(box.HasCustomEntry());
    const int standard = box.count();
    box.SetSelected(QColor(Qt::red));
    EXPECT_EQ(box.Selected(), QColor(Qt::red));

    auto* dlg = new QColorDialog;
    // A platform dialog would be beyond the reach of the driver below, which sets the colour and
    // accepts through Qt.
    dlg->setOption(QColorDialog::DontUseNativeDialog);
    box.SetColorDialog(dlg);
    ASSERT_TRUE(box.HasCustomEntry());
    EXPECT_EQ(box.count(), standard + 1);
    EXPECT_EQ(box.Selected(), QColor(Qt::red)); // the selection stays on its colour
    box.SetSelected(QColor(0x12, 0x34, 0x56));  // an unlisted colour goes to the custom entry
    // The custom entry sits at the top of the list, which is why the steps below pick index 0.
    EXPECT_EQ(box.currentIndex(), 0);

    // Picking the custom entry: the dialog opens on its colour; OK keeps the new one.
    box.SetSelected(QColor(Qt::red));
    QSignalSpy changed(&box, &TColorBoxEx::colourChanged);
    QColor opened;
    // Queued before the entry is picked, as the emit below does not return until the dialog has
    // closed.
    OnNextModal([&opened, dlg](QWidget* modal) {
        EXPECT_EQ(modal, dlg);
        opened = dlg->currentColor();
        dlg->setCurrentColor(QColor(0x65, 0x43, 0x21));
        dlg->accept();
    });
    box.setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which QComboBox keeps for a choice by the user, so
    // the test emits it.
    Q_EMIT box.activated(0);
    // The box showed red just before, so this colour can only come from the custom entry.
    EXPECT_EQ(opened, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(box.Selected(), QColor(0x65, 0x43, 0x21));
    EXPECT_EQ(box.Colour(0), QColor(0x65, 0x43, 0x21));
    EXPECT_GE(changed.count(), 1);

    // Cancel: the box goes back to what it showed.
    box.SetSelected(QColor(Qt::blue));
    OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    // The index has already moved to 0 when the dialog opens, so the box must remember blue by
    // itself to return to it.
    box.setCurrentIndex(0);
    Q_EMIT box.activated(0);
    EXPECT_EQ(box.Selected(), QColor(Qt::blue));

    // Once the dialog is gone, Qt's own picker stands in; the custom entry stays.
    delete dlg;
    // The dialog was deleted from outside, and the box must notice instead of keeping a dangling
    // pointer.
    EXPECT_EQ(box.ColorDialog(), nullptr);
    EXPECT_TRUE(box.HasCustomEntry());
    bool sawPicker = false;
    OnNextModal([&sawPicker](QWidget* modal) {
        // Stays false if no dialog opens at all, which the last check then reports.
        sawPicker = qobject_cast<QColorDialog*>(modal) != nullptr;
        static_cast<QDialog*>(modal)->reject();
    });
    box.setCurrentIndex(0);
    Q_EMIT box.activated(0);
    EXPECT_TRUE(sawPicker);
}
} // namespace
