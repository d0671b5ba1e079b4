/*
 * Drives real modal message boxes from inside their own event loops and checks their text,
 * answers, layout and placement. Each box test first arms WhenModal with a lambda and then calls a
 * TMessageBox function, which blocks until the box closes. The lambda runs while that call is
 * waiting, inspects the box and ends it with a click or key, after which the test goes on to the
 * result. Controls are found by object name ("Button0", "Label0", "Image"), so the tests depend on
 * those names and on numbering from 0.
 */
#include "UMessageBox.h"

#include "UDlgHelper.h"
#include "UExceptions.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace
{
// Runs Drive on the message box as soon as it is up (from a zero-delay timer, for a limited time)
// and, should Drive leave it open, closes it so that the test never hangs.
void WhenModal(std::function<void(QDialog*)> drive)
{
    // The timer has no parent, since it must outlive this function; the handler below deletes it.
    // The drive function and the deadline are copied into the handler for the same reason.
    auto* timer = new QTimer;
    const QDeadlineTimer deadline(10000);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, drive, deadline] {
        // With no modal widget yet, the handler returns and is called again on the next pass of
        // the event loop, until the ten seconds are used up.
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box && !deadline.hasExpired())
            return;
        // Stopped before drive runs, so that events processed inside drive cannot start it a
        // second time. deleteLater is needed because the timer is still emitting the signal being
        // handled.
        timer->stop();
        timer->deleteLater();
        if (!box) {
            ADD_FAILURE() << "no message box came up";
            return;
        }
        // Drive usually closes the box, which may then be destroyed; the QPointer turns null in
        // that case, so the check below never touches a dead dialog.
        QPointer<QDialog> guard(box);
        drive(box);
        if (guard && guard->isVisible()) {
            ADD_FAILURE() << "the message box stayed open";
            // Ends the box's event loop, so the blocked TMessageBox call returns and the test
            // fails instead of hanging.
            guard->done(-1);
        }
    });
    // Only arms the timer and returns at once: the call that opens the box has to come after
    // WhenModal, not before.
    timer->start();
}

QPushButton* Button(QDialog* box, int i)
{
    // Gives null for an index past the last button, which the caption loop in AnswerAsTheUserChose
    // uses as its end.
    return box->findChild<QPushButton*>(QStringLiteral("Button%1").arg(i));
}

QLabel* Label(QDialog* box, int i)
{
    return box->findChild<QLabel*>(QStringLiteral("Label%1").arg(i));
}

void PressKey(QDialog* box, Qt::Key key)
{
    // The key goes to the widget that has the focus, as a real key press would, and to the box
    // itself if none has. The focus is looked up on every call, so a key sent after Tab reaches
    // the newly focused button.
    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
}

int IconSize()
{
    // Asked of the style rather than fixed, so the expected layout follows whatever style the
    // tests run under.
    return QApplication::style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
}

// The rule shown by the table: \r\n, \r and \n each count as one break, line feeds at both ends
// are dropped, empty lines in the middle stay, and only the last line gets a full stop, unless it
// ends in "?" or "!". The stop goes after the last visible character, so "  Spaces are kept  "
// becomes "  Spaces are kept.  " with its trailing blanks intact. An empty message gives no lines
// at all.
TEST(MessageBox, MessageLinesFollowTheSentenceRule)
{
    const struct
    {
        const char* Msg;
        QStringList Lines;
    } cases[] = {
        {"Done", {"Done."}},
        {"Sure?", {"Sure?"}},
        {"Stop!", {"Stop!"}},
        {"First line\r\n\r\nlast line", {"First line", "", "last line."}},
        {"Mac\rbreaks\nand unix", {"Mac", "breaks", "and unix."}},
        {"\n\nTrimmed of line feeds\r\n\r\n", {"Trimmed of line feeds."}},
        {"  Spaces are kept  ", {"  Spaces are kept.  "}},
        {"", {}},
    };
    for (const auto& tc : cases)
        EXPECT_EQ(TMessageBox::MessageLines(QString::fromUtf8(tc.Msg)), tc.Lines) << tc.Msg;
}

// Each kind, answered as a user would: by mouse, Enter, Esc, Tab and the close box.
struct TDriveCase
{
    // Becomes the last part of the test's name, so it has to be unique in the suite and free of
    // spaces.
    const char* Name;
    // Has to close the box; one left open is reported by WhenModal as a failure.
    std::function<void(QDialog*)> User;
    // Runs the box and answers its result as a number (-1 for the boxes that answer nothing).
    std::function<int()> Run;
    int Expected;
    const char* Title;
    QStringList Captions;
    bool HasIcon;
};

// Information answers nothing, so the fixed -1 only shows that the call returned. RunWarning and
// RunError do the same.
int RunInformation()
{
    TMessageBox::Information(nullptr, QStringLiteral("Saved"));
    return -1;
}
int RunWarning()
{
    TMessageBox::Warning(nullptr, QStringLiteral("Careful"));
    return -1;
}
int RunError()
{
    TMessageBox::Error(nullptr, QStringLiteral("It failed"));
    return -1;
}
int RunConfirm()
{
    return TMessageBox::Confirm(nullptr, QStringLiteral("Delete it?")) ? 1 : 0;
}
// Each way out has its own answer here: Enter gives mrIgnore from the button flagged as default,
// Esc gives mrAbort from the one flagged as cancel, and the close box gives mrCancel, which no
// button carries.
int RunCustom()
{
    return int(TMessageBox::Custom(
        nullptr, QStringLiteral("Pick one"),
        {TMessageBoxButton(QStringLiteral("&Retry"), TModalResult::mrRetry),
         TMessageBoxButton(QStringLiteral("&Ignore this time"), TModalResult::mrIgnore, true),
         TMessageBoxButton(QStringLiteral("Abort"), TModalResult::mrAbort, false, true)},
        QStringLiteral("Choose")));
}

const auto cEnter = [](QDialog* box) { PressKey(box, Qt::Key_Return); };
const auto cEscape = [](QDialog* box) { PressKey(box, Qt::Key_Escape); };
// Closes the widget directly instead of sending Esc, because the two differ for a custom box:
// mrCancel here, mrAbort for Esc.
const auto cCloseBox = [](QDialog* box) { box->close(); };
auto ClickButton(int i)
{
    return [i](QDialog* box) { QTest::mouseClick(Button(box, i), Qt::LeftButton); };
}
// Tab to the next button, then Enter: the button with the focus answers.
const auto cTabEnter = [](QDialog* box) {
    // In a Confirm box the focus starts on Yes, so Tab moves it to No and Enter then answers No,
    // although Yes answers a plain Enter.
    PressKey(box, Qt::Key_Tab);
    PressKey(box, Qt::Key_Return);
};

const QStringList cOK = {"OK"};
// The captions keep their "&", since QPushButton::text() returns the mnemonic marker along with
// the text.
const QStringList cYesNo = {"&Yes", "&No"};
const QStringList cCustom = {"&Retry", "&Ignore this time", "Abort"};
constexpr int cYes = 1, cNo = 0;

class MessageBoxKinds : public ::testing::TestWithParam<TDriveCase>
{
};

TEST_P(MessageBoxKinds, AnswerAsTheUserChose)
{
    const TDriveCase& tc = GetParam();
    // Set by the lambda, so that a case whose box never came up cannot pass on a matching result
    // alone.
    bool checked = false;
    WhenModal([&](QDialog* box) {
        checked = true;
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8(tc.Title));
        QStringList captions;
        // Counts up until Button finds nothing, so a surplus button shows up as an extra caption
        // and a missing one as a shorter list.
        for (int i = 0; Button(box, i); ++i)
            captions << Button(box, i)->text();
        EXPECT_EQ(captions, tc.Captions);
        EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("Image")) != nullptr, tc.HasIcon);
        // Comes last because it closes the box, after which its controls may be gone.
        tc.User(box);
    });
    // Blocks until the lambda above has answered the box.
    EXPECT_EQ(tc.Run(), tc.Expected);
    EXPECT_TRUE(checked);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box is gone";
}

// The closing lambda names each test after its case, for example ConfirmEnterIsYes, where gtest
// would otherwise use a bare index.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MessageBoxKinds,
    ::testing::Values(
        TDriveCase{"InformationByClick", ClickButton(0), RunInformation, -1, "Information", cOK,
                   true},
        TDriveCase{"InformationByEscape", cEscape, RunInformation, -1, "Information", cOK, true},
        TDriveCase{"WarningByEnter", cEnter, RunWarning, -1, "Warning", cOK, true},
        TDriveCase{"ErrorByEnter", cEnter, RunError, -1, "Error", cOK, true},
        TDriveCase{"ErrorByEscape", cEscape, RunError, -1, "Error", cOK, true},
        TDriveCase{"ConfirmEnterIsYes", cEnter, RunConfirm, cYes, "Confirm", cYesNo, true},
        TDriveCase{"ConfirmClickYes", ClickButton(0), RunConfirm, cYes, "Confirm", cYesNo, true},
        TDriveCase{"ConfirmClickNo", ClickButton(1), RunConfirm, cNo, "Confirm", cYesNo, true},
        TDriveCase{"ConfirmEscapeIsNo", cEscape, RunConfirm, cNo, "Confirm", cYesNo, true},
        TDriveCase{"ConfirmCloseBoxIsNo", cCloseBox, RunConfirm, cNo, "Confirm", cYesNo, true},
        TDriveCase{"ConfirmTabToNoThenEnter", cTabEnter, RunConfirm, cNo, "Confirm", cYesNo, true},
        TDriveCase{"CustomEnterIsTheDefault", cEnter, RunCustom, int(TModalResult::mrIgnore),
                   "Choose", cCustom, false},
        TDriveCase{"CustomEscapeIsTheCancelButton", cEscape, RunCustom, int(TModalResult::mrAbort),
                   "Choose", cCustom, false},
        TDriveCase{"CustomClick", ClickButton(0), RunCustom, int(TModalResult::mrRetry), "Choose",
                   cCustom, false},
        TDriveCase{"CustomCloseBoxIsCancel", cCloseBox, RunCustom, int(TModalResult::mrCancel),
                   "Choose", cCustom, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(MessageBox, EscapeWithoutACancelButtonKeepsTheBoxOpen)
{
    // An optional, so that "the lambda never ran" (empty) differs from "the box had closed"
    // (false).
    std::optional<bool> openAfterEscape;
    WhenModal([&](QDialog* box) {
        PressKey(box, Qt::Key_Escape);
        openAfterEscape = box->isVisible();
        // Esc left the box up, so a click on the second button has to end it; that is where the
        // expected mrNo comes from.
        QTest::mouseClick(Button(box, 1), Qt::LeftButton);
    });
    const TModalResult result =
        TMessageBox::Custom(nullptr, QStringLiteral("No way out but a button"),
                            {TMessageBoxButton(QStringLiteral("One"), TModalResult::mrYes),
                             TMessageBoxButton(QStringLiteral("Two"), TModalResult::mrNo)});
    EXPECT_EQ(result, TModalResult::mrNo);
    EXPECT_EQ(openAfterEscape, std::optional<bool>(true));
}

// Where everything is, in logical pixels, for a box with an icon, a box without one, a long
// message and a row of buttons wider than the message.
TEST(MessageBox, LayoutHasTheFixedSizes)
{
    const int icon = IconSize();
    WhenModal([&](QDialog* box) {
        const QLabel* image = box->findChild<QLabel*>(QStringLiteral("Image"));
        // A failed ASSERT leaves only this lambda, not the test; WhenModal then finds the box
        // still open and closes it.
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->geometry(), QRect(16, 16, icon, icon));
        const QLabel* l0 = Label(box, 0);
        ASSERT_NE(l0, nullptr);
        EXPECT_EQ(Label(box, 1), nullptr);
        const QFontMetrics fm(l0->font());
        // The text starts after the 16 pixel margin, the icon and a gap of 16: with a 32 pixel
        // icon, x is 64.
        EXPECT_EQ(l0->pos(), QPoint(icon + 32, 16));
        // The width of the text as drawn, which rounding may put a pixel off its advance.
        EXPECT_NEAR(l0->width(), fm.horizontalAdvance(QStringLiteral("Short.")), 1);
        EXPECT_EQ(l0->height(), fm.height());
        // Icon and text share one row, whose height is that of the taller of the two.
        const int content = std::max(icon, l0->height());
        const QPushButton* ok = Button(box, 0);
        EXPECT_EQ(ok->size(), QSize(75, 25)) << "the default size fits OK";
        // The wider of the button and the icon-gap-text row, plus a margin of 16 on each side.
        // With an icon of 32 and a text of 40 that is max(75, 88) + 32 = 120.
        const int width = std::max(75, icon + 16 + l0->width()) + 32;
        // The 56 is made up of the top margin of 16, a gap of 24 above the button and the bottom
        // margin of 16.
        EXPECT_EQ(box->size(), QSize(width, content + 25 + 56));
        // The button is centred, and 40 is the top margin plus the gap of 24. In a box 120 wide, x
        // is (120 - 75) / 2 = 22.
        EXPECT_EQ(ok->pos(), QPoint((width - 75) / 2, content + 40));
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(box->focusWidget(), ok);
        QTest::mouseClick(Button(box, 0), Qt::LeftButton);
    });
    TMessageBox::Information(nullptr, QStringLiteral("Short"));
}

TEST(MessageBox, LinesStackAndAnEmptyLineIsEightPixels)
{
    WhenModal([&](QDialog* box) {
        const QLabel* l0 = Label(box, 0);
        const QLabel* l1 = Label(box, 1);
        const QLabel* l2 = Label(box, 2);
        // The trailing line feeds of the message are trimmed before it is split, so exactly three
        // labels are expected.
        ASSERT_TRUE(l0 && l1 && l2);
        EXPECT_EQ(Label(box, 3), nullptr) << "no empty trailing labels";
        EXPECT_EQ(l0->pos(), QPoint(16, 16)) << "no icon: the labels start at the margin";
        // The label of an empty line exists but takes no room itself; the 8 pixels appear only in
        // the position of the next label.
        EXPECT_EQ(l1->size(), QSize(0, 0));
        EXPECT_EQ(l1->y(), l0->y() + l0->height());
        EXPECT_EQ(l2->y(), l1->y() + 8);
        EXPECT_EQ(l2->text(), QStringLiteral("Third line."));
        const int content = l0->height() + 8 + l2->height();
        // Two buttons of 75 and the gap of 8 are wider than the short lines.
        const int buttons = 2 * 75 + 8;
        // The button row of 158 sets the least width, so the box is at least 190 wide.
        const int width = std::max(buttons, std::max(l0->width(), l2->width())) + 32;
        EXPECT_EQ(box->size(), QSize(width, content + 25 + 56));
        EXPECT_EQ(Button(box, 0)->geometry(), QRect((width - buttons) / 2, content + 40, 75, 25));
        // The second button starts 83 further right: one button of 75 and the gap of 8.
        EXPECT_EQ(Button(box, 1)->geometry(),
                  QRect((width - buttons) / 2 + 83, content + 40, 75, 25));
        QTest::mouseClick(Button(box, 0), Qt::LeftButton);
    });
    TMessageBox::Custom(nullptr, QStringLiteral("First line\n\nThird line\n\n\n"),
                        {TMessageBoxButton(QStringLiteral("A"), TModalResult::mrOk),
                         TMessageBoxButton(QStringLiteral("B"), TModalResult::mrCancel)});
}

TEST(MessageBox, LongLineWrapsWithinHalfTheScreenAtMost512)
{
    const QString word = QStringLiteral("wrapping ");
    // Contains no line break, so all 1800 characters form a single line and wrap inside one label.
    const QString msg = word.repeated(200);
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    // On a screen 1920 wide, half is 960 and the cap of 512 applies; on one 800 wide, the limit is
    // 400.
    const int maxWidth = std::min(screenWidth / 2, 512);
    WhenModal([&](QDialog* box) {
        const QLabel* l0 = Label(box, 0);
        ASSERT_NE(l0, nullptr);
        const QFontMetrics fm(l0->font());
        EXPECT_LE(l0->width(), maxWidth);
        // Wrapping happens between words, so the widest line may fall short of the limit, but by
        // less than one word.
        EXPECT_GT(l0->width(), maxWidth - fm.horizontalAdvance(word));
        EXPECT_GT(l0->height(), 10 * fm.height()) << "the box grows in height";
        // Guards against a label measured at one width and laid out at another, which would cut
        // off its last lines.
        EXPECT_EQ(l0->heightForWidth(l0->width()), l0->height())
            << "the label shows every line of what it was measured for";
        EXPECT_GE(box->height(), l0->height() + 25 + 56);
        QTest::mouseClick(Button(box, 0), Qt::LeftButton);
    });
    TMessageBox::Information(nullptr, msg);
}

TEST(MessageBox, ButtonsShareTheSizeOfTheWidestCaption)
{
    WhenModal([&](QDialog* box) {
        const QPushButton* b0 = Button(box, 0);
        const QPushButton* b1 = Button(box, 1);
        const QPushButton* b2 = Button(box, 2);
        ASSERT_TRUE(b0 && b1 && b2);
        const QFontMetrics fm(b1->font());
        // Measured with TextShowMnemonic, so the "&" adds no width.
        const QSize text = fm.size(Qt::TextShowMnemonic, QStringLiteral("A &much longer caption"));
        // The caption gets 12 pixels more in width and 10 in height, but no less than 25 high: a
        // text height of 13 gives 25, one of 17 gives 27.
        const QSize size(text.width() + 12, std::max(text.height() + 10, 25));
        EXPECT_EQ(b0->size(), size);
        EXPECT_EQ(b1->size(), size);
        EXPECT_EQ(b2->size(), size);
        EXPECT_EQ(b1->x(), b0->x() + size.width() + 8);
        EXPECT_EQ(b2->x(), b1->x() + size.width() + 8);
        // Three buttons, two gaps of 8 and two margins of 16. As the row fills the box, the first
        // button sits right at the margin.
        EXPECT_EQ(box->width(), 3 * size.width() + 16 + 32) << "the row is the widest part";
        EXPECT_EQ(b0->x(), 16);
        QTest::mouseClick(Button(box, 2), Qt::LeftButton);
    });
    EXPECT_EQ(TMessageBox::Custom(
                  nullptr, QStringLiteral("Hi"),
                  {TMessageBoxButton(QStringLiteral("&Go"), TModalResult::mrOk),
                   TMessageBoxButton(QStringLiteral("A &much longer caption"), TModalResult::mrAll),
                   TMessageBoxButton(QStringLiteral("X"), TModalResult::mrClose)}),
              TModalResult::mrClose);
}

TEST(MessageBox, TextIsShownLiterallyNeverAsMarkup)
{
    const QString markup = QStringLiteral("<b>Bold</b> &amp; <a href=\"x\">link</a> & more");
    WhenModal([&](QDialog* box) {
        const QLabel* l0 = Label(box, 0);
        ASSERT_NE(l0, nullptr);
        // The full stop is added to the raw text, so tags and entities come back character for
        // character.
        EXPECT_EQ(l0->text(), markup + QLatin1Char('.'));
        EXPECT_EQ(l0->textFormat(), Qt::PlainText);
        EXPECT_EQ(l0->buddy(), nullptr) << "an & is no mnemonic";
        // Shown as mark-up, the text would be much narrower than the literal characters.
        EXPECT_NEAR(l0->width(), QFontMetrics(l0->font()).horizontalAdvance(l0->text()), 1);
        EXPECT_EQ(l0->openExternalLinks(), false);
        QTest::mouseClick(Button(box, 0), Qt::LeftButton);
    });
    TMessageBox::Information(nullptr, markup);
}

TEST(MessageBox, TitleAndCloseBox)
{
    // The display name belongs to the whole application, so it is saved here and put back at the
    // end for the tests that follow.
    const QString oldName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Pelorin"));
    WhenModal([&](QDialog* box) {
        // The box is given an empty title and falls back on the application's display name.
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Pelorin"));
        // The final true in the call below takes away both the close button and the system menu.
        EXPECT_FALSE(box->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(box->windowFlags() & Qt::WindowSystemMenuHint);
        EXPECT_EQ(box->findChild<QLabel*>(QStringLiteral("Image"))->size(),
                  QSize(IconSize(), IconSize()));
        QTest::mouseClick(Button(box, 0), Qt::LeftButton);
    });
    TMessageBox::Custom(
        nullptr, QStringLiteral("Untitled"),
        {TMessageBoxButton(QStringLiteral("OK"), TModalResult::mrOk, true)}, QString(),
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation), true);
    WhenModal([&](QDialog* box) {
        EXPECT_TRUE(box->windowFlags() & Qt::WindowCloseButtonHint) << "other boxes have one";
        QTest::mouseClick(Button(box, 0), Qt::LeftButton);
    });
    TMessageBox::Information(nullptr, QStringLiteral("Titled"));
    QGuiApplication::setApplicationDisplayName(oldName);
}

TEST(MessageBox, PlacedOverAndOwnedByTheParentsWindow)
{
    QDialog owner;
    owner.setGeometry(120, 90, 420, 320);
    owner.show();
    // The expected values need the owner's native window and its final frame, which are there only
    // once it is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    auto* control = new QWidget(&owner);
    control->setGeometry(10, 10, 50, 20);
    WhenModal([&](QDialog* box) {
        EXPECT_EQ(box->windowHandle()->transientParent(), owner.windowHandle());
        // Over a dialog, the box is set 40 pixels right and down from the corner of the owner's
        // frame, title bar included.
        EXPECT_EQ(box->frameGeometry().topLeft(), owner.frameGeometry().topLeft() + QPoint(40, 40));
        QTest::mouseClick(Button(box, 0), Qt::LeftButton);
    });
    // Asked for from a control of the dialog: the control's window owns it; the control is no
    // dialog, so the box is centred on it, clamped into the work area.
    TMessageBox::Information(&owner, QStringLiteral("Over the dialog"));
    WhenModal([&](QDialog* box) {
        // The parent passed is a child widget, yet the owner has to be its top-level window.
        EXPECT_EQ(box->windowHandle()->transientParent(), owner.windowHandle());
        EXPECT_TRUE(
            QGuiApplication::primaryScreen()->availableGeometry().contains(box->frameGeometry()));
        QTest::mouseClick(Button(box, 0), Qt::LeftButton);
    });
    TMessageBox::Information(control, QStringLiteral("Over a control"));
}

// No WhenModal is armed, because both calls are expected to throw before a box is shown.
TEST(MessageBox, BadCallsAreBugs)
{
    EXPECT_THROW(TMessageBox::Custom(nullptr, QStringLiteral("No buttons"), {}), EAssertionFailed);
    // Caught by hand, since EXPECT_THROW would check the type but not the message. Two line feeds
    // count as empty because trimming leaves nothing.
    try {
        TMessageBox::Information(nullptr, QStringLiteral("\n\n"));
        ADD_FAILURE() << "an empty message was shown";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TMessageBoxForm.Ctreate: No message text provided"));
    }
}
} // namespace
