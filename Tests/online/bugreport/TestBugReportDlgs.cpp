#include "FmTrappedBugReportDlg.h"
#include "FmUserBugReportDlg.h"

#include "UBugReportInfo.h"
#include "UExceptionHandlerUI.h"
#include "UExceptions.h"
#include "UProtocols.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
std::exception_ptr Caught(const std::function<void()>& raise)
{
    try {
        raise();
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

// Waits, running events, until Done holds or a generous limit has passed.
bool WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs Drive on the next modal window above Below once it is the active window, as the one the
// user types into is. A timer polls for it, so nothing blocks the loop that shows the window; a
// window that never appears fails the test.
void WhenModalAppears(std::function<void(QWidget* modal)> drive, QWidget* below = nullptr)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    auto* started = new QElapsedTimer;
    started->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, started, drive, below] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool appeared = modal && modal != below && modal->isActiveWindow();
        if (!appeared && started->elapsed() < 10000)
            return;
        poll->stop();
        poll->deleteLater();
        delete started;
        EXPECT_TRUE(appeared) << "no modal window appeared";
        if (appeared)
            drive(modal);
    });
    poll->start(5);
}

template <class T> T* Find(QWidget* in, const char* name)
{
    T* child = in->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Records the addresses the desktop would have opened, and makes the opener fail when told.
class BugReportDlgs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fPrevious = TBrowseProtocol::SetURLOpener([this](const QUrl& url) {
            fOpened << url.toString();
            return fOpenWorks;
        });
        fPreviousTerminator = TTrappedBugReportDlg::SetTerminator([this] { ++fTerminated; });
    }
    void TearDown() override
    {
        TBrowseProtocol::SetURLOpener(fPrevious);
        TTrappedBugReportDlg::SetTerminator(fPreviousTerminator);
        TExceptionHandlerUI::Uninstall();
    }

    QStringList fOpened;
    bool fOpenWorks = true;
    int fTerminated = 0;
    TBrowseProtocol::TURLOpener fPrevious;
    TTrappedBugReportDlg::TTerminateFn fPreviousTerminator;
};

QString ClipboardText()
{
    return QGuiApplication::clipboard()->text();
}

QPushButton* ButtonCaptioned(QWidget* in, const QString& caption)
{
    for (QPushButton* button : in->findChildren<QPushButton*>())
        if (button->text() == caption)
            return button;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

// The dialog as the user meets it: the error shown as plain text, the link and Alt+B each
// copying the block and opening the tracker, Terminate only after it is confirmed, and
// Continue closing it.
TEST_F(BugReportDlgs, TrappedDialogReportsTheErrorAndTerminatesOnlyWhenConfirmed)
{
    const std::exception_ptr e =
        Caught([] { throw std::runtime_error("lost <b>data</b> & more"); });
    QGuiApplication::clipboard()->setText("before");
    bool driven = false;
    WhenModalAppears([&](QWidget* dlg) {
        EXPECT_STREQ(dlg->metaObject()->className(), "TTrappedBugReportDlg");
        EXPECT_EQ(dlg->windowTitle(), "Unexpected Error");
        auto* info = Find<QLabel>(dlg, "lblBugInfo");
        EXPECT_EQ(info->text(), "lost <b>data</b> & more");
        EXPECT_EQ(info->textFormat(), Qt::PlainText);
        auto* terminate = Find<QPushButton>(dlg, "btnTerminate");
        auto* close = Find<QPushButton>(dlg, "btnClose");
        EXPECT_TRUE(terminate->isDefault());
        EXPECT_FALSE(close->isDefault());
        EXPECT_EQ(close->text(), "&Continue");
        EXPECT_EQ(terminate->y(), close->y());
        EXPECT_EQ(terminate->x() + terminate->width() + 4, close->x());

        QTest::mouseClick(Find<QLabel>(dlg, "lblBugTracker"), Qt::LeftButton);
        EXPECT_EQ(fOpened, QStringList{TBugReportInfo::BugTrackerURL()});
        EXPECT_EQ(ClipboardText(), TBugReportInfo::BugInfo(e));
        QGuiApplication::clipboard()->setText("between");
        QTest::keyClick(dlg, Qt::Key_B, Qt::AltModifier);
        EXPECT_EQ(fOpened.size(), 2);
        EXPECT_EQ(ClipboardText(), TBugReportInfo::BugInfo(e));

        // Escape in the question keeps the program, and the dialog, open.
        WhenModalAppears(
            [](QWidget* box) {
                EXPECT_EQ(box->windowTitle(), "Confirm");
                EXPECT_NE(ButtonCaptioned(box, "Terminate"), nullptr);
                QTest::keyClick(box, Qt::Key_Escape);
            },
            dlg);
        QTest::mouseClick(terminate, Qt::LeftButton);
        EXPECT_EQ(fTerminated, 0);
        EXPECT_TRUE(dlg->isVisible());
        WhenModalAppears(
            [](QWidget* box) {
                if (QPushButton* yes = ButtonCaptioned(box, "Terminate"))
                    QTest::mouseClick(yes, Qt::LeftButton);
            },
            dlg);
        QTest::mouseClick(terminate, Qt::LeftButton);
        EXPECT_EQ(fTerminated, 1);

        QTest::mouseClick(close, Qt::LeftButton);
        driven = true;
    });
    TTrappedBugReportDlg::Execute(nullptr, e);
    EXPECT_TRUE(driven);
    EXPECT_THROW(TTrappedBugReportDlg::Execute(nullptr, {}), EAssertionFailed);
}

// A browser that cannot be opened is told in an error box over the dialog, which stays open.
TEST_F(BugReportDlgs, TrackerThatCannotBeOpenedIsAnErrorOverTheDialog)
{
    fOpenWorks = false;
    QString told;
    WhenModalAppears([&](QWidget* dlg) {
        WhenModalAppears(
            [&](QWidget* box) {
                EXPECT_EQ(box->windowTitle(), "Error");
                for (QLabel* label : box->findChildren<QLabel*>())
                    told += label->text();
                QTest::keyClick(box, Qt::Key_Escape);
            },
            dlg);
        QTest::keyClick(dlg, Qt::Key_B, Qt::AltModifier);
        EXPECT_TRUE(dlg->isVisible());
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    TUserBugReportDlg::Execute(nullptr);
    EXPECT_EQ(fOpened.size(), 1);
    EXPECT_TRUE(told.contains("Cannot open")) << told.toStdString();
}

// The user's dialog opens the tracker and leaves the clipboard alone; its texts are laid out one
// under another, none cut off.
TEST_F(BugReportDlgs, UserDialogOpensTheTrackerAndStacksItsTexts)
{
    QGuiApplication::clipboard()->setText("mine");
    WhenModalAppears([&](QWidget* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Report Bug Online");
        QWidget* previous = nullptr;
        for (const char* name : {"lblInstruct1", "lblInstruct2", "lblInstruct3", "lblBugTracker"}) {
            auto* label = Find<QLabel>(dlg, name);
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
            if (previous) {
                EXPECT_EQ(label->y(), previous->y() + previous->height() + 6) << name;
            }
            previous = label;
        }
        QTest::mouseClick(Find<QLabel>(dlg, "lblBugTracker"), Qt::LeftButton);
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    TUserBugReportDlg::Execute(nullptr);
    EXPECT_EQ(fOpened, QStringList{TBugReportInfo::BugTrackerURL()});
    EXPECT_EQ(ClipboardText(), "mine");
}

// A long message wraps inside its frame, which grows to hold it, and what follows moves down; a
// message too long for the screen scrolls inside a frame of at most twenty lines.
TEST_F(BugReportDlgs, LongMessageWrapsInsideAFrameThatGrowsThenScrolls)
{
    const QString words = QStringLiteral("a rather long word ");
    const QString messages[] = {"short", words.repeated(40).trimmed(),
                                words.repeated(5000).trimmed()};
    std::vector<std::unique_ptr<TTrappedBugReportDlg>> dlgs;
    for (const QString& message : messages) {
        dlgs.push_back(std::make_unique<TTrappedBugReportDlg>(
            nullptr, Caught([&] { throw std::runtime_error(message.toStdString()); })));
        dlgs.back()->show();
    }
    for (const auto& dlg : dlgs)
        ASSERT_TRUE(WaitFor([&dlg] { return dlg->isVisible(); }));
    auto find = [](const std::unique_ptr<TTrappedBugReportDlg>& dlg, const char* name) {
        return dlg->findChild<QWidget*>(QString::fromLatin1(name));
    };
    for (const auto& dlg : dlgs) {
        const QRect bevel = find(dlg, "bvlBugDesc")->geometry();
        const QRect shown = find(dlg, "scrBugInfo")->geometry();
        EXPECT_EQ(shown.topLeft(), QPoint(6, 6));
        EXPECT_EQ(bevel.height(), shown.height() + 12);
        EXPECT_EQ(shown.right(), bevel.width() - 7);
        EXPECT_EQ(find(dlg, "lblInstruct1")->y(), bevel.bottom() + 1 + 8);
        EXPECT_LE(dlg->frameGeometry().height(), dlg->screen()->availableGeometry().height());
    }
    const QLabel* shortInfo = dlgs[0]->findChild<QLabel*>("lblBugInfo");
    const QLabel* longInfo = dlgs[1]->findChild<QLabel*>("lblBugInfo");
    const QLabel* hugeInfo = dlgs[2]->findChild<QLabel*>("lblBugInfo");
    EXPECT_EQ(find(dlgs[1], "scrBugInfo")->height(), longInfo->height());
    EXPECT_GT(longInfo->height(), 3 * shortInfo->height());
    EXPECT_EQ(dlgs[1]->height() - dlgs[0]->height(), longInfo->height() - shortInfo->height());
    const auto* scroller = dlgs[2]->findChild<QScrollArea*>("scrBugInfo");
    EXPECT_EQ(scroller->height(), hugeInfo->fontMetrics().lineSpacing() * 20);
    EXPECT_GT(hugeInfo->height(), 50 * scroller->height());
    EXPECT_TRUE(scroller->verticalScrollBar()->isVisible());
    EXPECT_LE(hugeInfo->width() + scroller->verticalScrollBar()->width(), scroller->width());
    EXPECT_EQ(hugeInfo->text(), messages[2]);
}

// With the program's handler in place, an error thrown into the event loop opens the error box
// and a bug the trapped-bug dialog, each showing the exception's message.
TEST_F(BugReportDlgs, InstalledHandlerShowsErrorsInTheErrorBoxAndBugsInTheBugDialog)
{
    TTrappedBugReportDlg::InstallExceptionHandler();
    struct Case
    {
        const char* name;
        std::function<void()> raise;
        const char* windowClass;
        QString title;
        QString message;
    };
    const Case cases[] = {
        {"error", [] { throw EPelorin("bad input"); }, nullptr, "Error", "bad input."},
        {"bug", [] { throw std::runtime_error("broken"); }, "TTrappedBugReportDlg",
         "Unexpected Error", "broken"},
    };
    QObject context;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool shown = false;
        WhenModalAppears([&](QWidget* modal) {
            shown = true;
            if (c.windowClass) {
                EXPECT_STREQ(modal->metaObject()->className(), c.windowClass);
            }
            EXPECT_EQ(modal->windowTitle(), c.title);
            QStringList texts;
            for (QLabel* label : modal->findChildren<QLabel*>())
                texts << label->text();
            EXPECT_TRUE(texts.contains(c.message)) << texts.join("|").toStdString();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QTimer::singleShot(0, &context, c.raise);
        ASSERT_TRUE(WaitFor([&] { return shown && !TExceptionHandlerUI::Showing(); }));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}
} // namespace
