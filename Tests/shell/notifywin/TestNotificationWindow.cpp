// The notification window over a stand-in main window, fed by the display thread from the
// notification queue, and the update checkers announcing through it.
#include "../../foundation/settings/SettingsTestEnv.h"

#include "Notifications.UData.h"
#include "Notifications.UDisplayMgr.h"
#include "Notifications.UQueue.h"
#include "Notifications.UWindow.h"
#include "RefProgUpdateService.h"
#include "RefServerFixture.h"
#include "UHelpMgr.h"
#include "UPelorinOnlineMgrs.h"
#include "UPreferences.h"
#include "UUpdateCheckers.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace
{
using TState = TNotificationWindow::TState;

// Stands in for the help manager and keeps the keywords asked for, so a test can check which topic
// a button requests without a help viewer opening.
class THelpRecorder : public IHelpMgr
{
public:
    QStringList Keywords;
    void ShowHelp(const QString& aKeyword) override { Keywords.append(aKeyword); }
    void ShowContents() override {}
};

// Builds a notification with defaults for what a test does not care about. The prompt "Do It Now"
// goes in even when the task is null, so a hidden task button follows from the missing task and
// not from a missing prompt.
TNotificationData Note(const QString& title, const QStringList& content = {QStringLiteral("Text")},
                       std::function<void()> task = nullptr, const QString& help = QString())
{
    return TNotificationData(title, content, help, std::move(task), QStringLiteral("Do It Now"));
}

class NotificationWindowTest : public SettingsTest
{
protected:
    // Empties the queue before the display thread starts. The queue's contents are shared between
    // TNotificationQueue objects, so a notification left by an earlier test would otherwise be
    // shown first and break the checks on titles and order.
    void SetUp() override
    {
        SettingsTest::SetUp();
        TNotificationData n;
        while (TNotificationQueue().Pop(n)) {
        }
        fMain.resize(640, 480);
        fMain.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fMain));
        TNotificationDisplayMgr::Start(&fMain);
    }
    // Stops the display manager while fMain and the settings set up by the base class still exist,
    // in the reverse order of SetUp.
    void TearDown() override
    {
        TNotificationDisplayMgr::Stop();
        SettingsTest::TearDown();
    }

    // Null once the manager is stopped, so the helpers below, which use the result unchecked, may
    // be called only between Start and Stop.
    static TNotificationWindow* Window() { return TNotificationDisplayMgr::Window(); }
    static QString Title()
    {
        return Window()->findChild<QLabel*>(QStringLiteral("lblTitle"))->text();
    }
    // The whole title: the label shows as much as fits, its tool tip all of it.
    static QString FullTitle()
    {
        return Window()->findChild<QLabel*>(QStringLiteral("lblTitle"))->toolTip();
    }
    // Finds a part of the window by its object name. The result is null when the name or the type
    // does not match, and the callers use it without a check.
    template <class T> static T* Child(const char* name)
    {
        return Window()->findChild<T*>(QString::fromLatin1(name));
    }
    // Runs the event loop for up to 5 s until the window reaches the state. The title is compared
    // with the tool tip, because the label's own text may be shortened; an empty title accepts
    // whichever notification is showing.
    static bool WaitFor(TState state, const QString& title = QString())
    {
        return QTest::qWaitFor(
            [&] { return Window()->State() == state && (title.isEmpty() || FullTitle() == title); },
            5000);
    }

    QWidget fMain;
};
} // namespace

TEST_F(NotificationWindowTest, NotificationsComeOneAtATimeAtTheMainWindowsRightEdge)
{
    int tasks = 0;
    ASSERT_TRUE(TNotificationQueue().Push(Note(
        QStringLiteral("First"), {QStringLiteral("One"), QStringLiteral("Two")}, [&] { ++tasks; },
        QStringLiteral("SomeTopic"))));
    ASSERT_TRUE(TNotificationQueue().Push(Note(QStringLiteral("Second"))));
    ASSERT_TRUE(WaitFor(TState::nwsOpen, QStringLiteral("First")));

    TNotificationWindow* w = Window();
    // QRect's right() is left + width - 1, so 1 is added to get the true edge. With a main window
    // 640 wide the notification must end at 634, 6 pixels short of the edge.
    EXPECT_EQ(w->geometry().right() + 1, fMain.width() - 6);
    EXPECT_EQ(w->geometry().bottom() + 1, fMain.height());
    auto* task = Child<QPushButton>("btnTask");
    ASSERT_TRUE(task->isVisible());
    EXPECT_TRUE(task->isEnabled());
    EXPECT_EQ(task->text(), QStringLiteral("Do It Now"));
    task->click();
    EXPECT_EQ(tasks, 1);
    EXPECT_EQ(w->State(), TState::nwsOpen) << "the task leaves the window open";
    auto* help = Child<QToolButton>("btnHelp");
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->geometry().right() + 1, w->width() - 8);
    const auto recorder = std::make_shared<THelpRecorder>();
    RegisterHelpMgr(recorder);
    help->click();
    EXPECT_EQ(recorder->Keywords, QStringList{QStringLiteral("SomeTopic")});
    // Kept for comparison with the second notification, which has one paragraph instead of two and
    // no task button, and so must be lower.
    const int withTaskHeight = w->height();

    // The window must follow at once: no event loop runs between the resize and the checks. The
    // new right edge is 800 - 6 = 794.
    fMain.resize(800, 520);
    EXPECT_EQ(w->geometry().right() + 1, 800 - 6);
    EXPECT_EQ(w->geometry().bottom() + 1, 520);

    // The second waits for the first to slide out.
    EXPECT_FALSE(w->DisplayLock()->IsSet());
    // The title in the wait below matters: the state may still be open for the first notification
    // just after the click, and the state alone would not tell the two apart.
    Child<QToolButton>("btnClose")->click();
    ASSERT_TRUE(WaitFor(TState::nwsOpen, QStringLiteral("Second")));
    EXPECT_FALSE(Child<QPushButton>("btnTask")->isVisible());
    EXPECT_FALSE(Child<QToolButton>("btnHelp")->isVisible());
    EXPECT_EQ(Child<QToolButton>("btnClose")->geometry().right() + 1, w->width() - 8)
        << "without help the close button takes the far right";
    EXPECT_LT(w->height(), withTaskHeight);

    Child<QToolButton>("btnClose")->click();
    ASSERT_TRUE(WaitFor(TState::nwsClosed));
    EXPECT_FALSE(w->isVisible());
    // The lock is waited for and not read once, since it may be set slightly later than the state
    // turns to closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->DisplayLock()->IsSet(); }, 5000));
}

TEST_F(NotificationWindowTest, LongTitlesAreCutAndLongTextMakesTheWindowTaller)
{
    // The test closes the window itself through btnClose, so that both heights are measured on an
    // open window.
    Window()->SetDisplayTime(0);
    ASSERT_TRUE(TNotificationQueue().Push(Note(QStringLiteral("Short"))));
    ASSERT_TRUE(WaitFor(TState::nwsOpen));
    const int shortHeight = Window()->height();
    Child<QToolButton>("btnClose")->click();
    ASSERT_TRUE(WaitFor(TState::nwsClosed));

    const QString longTitle = QStringLiteral("A title far too long to fit in the title row at all");
    // Sixty words in a single paragraph must wrap over several lines, which is what makes the
    // window over 40 pixels taller than the one with the single word "Text".
    ASSERT_TRUE(TNotificationQueue().Push(
        Note(longTitle, {QStringLiteral("word ").repeated(60).trimmed()})));
    ASSERT_TRUE(WaitFor(TState::nwsOpen));
    // U+2026 is the ellipsis character that marks a shortened title.
    EXPECT_TRUE(Title().endsWith(QChar(0x2026))) << Title().toStdString();
    EXPECT_GT(Window()->height(), shortHeight + 40);
    auto* content = Child<QLabel>("lblContent0");
    EXPECT_LE(content->geometry().right() + 1, Window()->width() - 8);
}

TEST_F(NotificationWindowTest, TheWindowSlidesOutAfterItsDisplayTime)
{
    // Short enough to keep the test quick, yet long enough for the polling in WaitFor to see the
    // open state before the window slides out again.
    Window()->SetDisplayTime(100);
    ASSERT_TRUE(TNotificationQueue().Push(Note(QStringLiteral("Brief"))));
    ASSERT_TRUE(WaitFor(TState::nwsOpen));
    ASSERT_TRUE(WaitFor(TState::nwsClosed));
    EXPECT_FALSE(Window()->isVisible());
}

TEST_F(NotificationWindowTest, StoppingWhileANotificationShowsEndsAtOnce)
{
    // While it slides in, while it shows (its 20 s display time running) and with more waiting.
    for (TState moment : {TState::nwsOpening, TState::nwsOpen}) {
        SCOPED_TRACE(int(moment));
        // Two are pushed so that one is still waiting when the manager stops.
        for (const char* title : {"Showing", "Waiting"})
            ASSERT_TRUE(TNotificationQueue().Push(Note(QString::fromLatin1(title))));
        ASSERT_TRUE(WaitFor(moment));
        QElapsedTimer clock;
        clock.start();
        TNotificationDisplayMgr::Stop();
        // The limit is far below the 20 s display time, so a Stop that waited for the notification
        // to run out would fail here.
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(Window(), nullptr);
        // Whatever Stop left in the queue must go, or the next round would begin with an old
        // "Waiting" notification. Restarting then gives the next round, and the last TearDown, a
        // running manager.
        TNotificationData n;
        while (TNotificationQueue().Pop(n)) {
        }
        TNotificationDisplayMgr::Start(&fMain);
    }
}

// ---------------------------------------------------------------------------------------------

namespace
{
// Records what the program would open on the desktop.
class TURLRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> Opened;

public Q_SLOTS:
    // QDesktopServices calls this by its name, "Open", so it has to stay a slot taking a QUrl;
    // renaming it means changing the string given to setUrlHandler too.
    void Open(const QUrl& url) { Opened.append(url); }
};

// Adds the reference server session to the window fixture, so that the checkers have a server to
// ask.
class CheckerAnnouncementTest : public NotificationWindowTest
{
protected:
    void SetUp() override
    {
        NotificationWindowTest::SetUp();
        ASSERT_TRUE(fSession.Listening());
    }
    TRefServerSession fSession;
};
} // namespace

TEST_F(CheckerAnnouncementTest, UpdatesFoundByTheCheckersAreAnnouncedWithTheirTasks)
{
    int dialogs = 0;
    // The callback counts how often the update dialog is asked for; the task of the database
    // notification must reach it.
    TUpdateCheckerMgrImpl mgr([&] { ++dialogs; });
    TURLRecorder recorder;
    // Sends http links opened through QDesktopServices to the recorder, so clicking the task does
    // not start a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &recorder, "Open");

    // An empty main-database folder: the reference database is newer.
    auto prefs = std::make_shared<TPreferences>();
    prefs->SetAutoCheckProgramFrequency(1);
    prefs->SetAutoCheckDatabaseFrequency(1);
    TDatabaseUpdateCheckerThread db(0);
    db.SetPreferences(prefs);
    db.start();
    ASSERT_TRUE(WaitFor(TState::nwsOpen, QStringLiteral("Database Update Available")));
    EXPECT_EQ(Child<QPushButton>("btnTask")->text(), QStringLiteral("Update Now"));
    Child<QPushButton>("btnTask")->click();
    EXPECT_EQ(dialogs, 1);
    // Closed before the wait for the thread, so the window is free for the program checker's
    // announcement. The thread must have finished before db goes out of scope.
    Child<QToolButton>("btnClose")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return db.isFinished(); }, 5000));

    fSession->Find<TRefProgUpdateService>()->SetVersion(QStringLiteral("999.0"));
    TProgramUpdateCheckerThread prog(0);
    prog.SetPreferences(prefs);
    prog.start();
    ASSERT_TRUE(WaitFor(TState::nwsOpen, QStringLiteral("Program Update Available")));
    EXPECT_EQ(Child<QLabel>("lblContent0")->text(),
              QStringLiteral("Pelorin version 999.0.0.0 is available for download."));
    Child<QPushButton>("btnTask")->click();
    // The handler refers to the local recorder, so it is removed before the test can return, also
    // through the assertion below.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    EXPECT_EQ(recorder.Opened,
              QList<QUrl>{QUrl(fSession->URL(QStringLiteral("/url/pelorin-download")))});
    ASSERT_TRUE(QTest::qWaitFor([&] { return prog.isFinished(); }, 5000));
}

TEST_F(CheckerAnnouncementTest, StoppingTheCheckersDuringTheirStartDelaysEndsAtOnce)
{
    TUpdateCheckerMgrImpl mgr;
    mgr.StartThreads();
    // Gives the threads time to start and enter their delays, so that StopThreads has to interrupt
    // a wait that is under way.
    QTest::qWait(20);
    QElapsedTimer clock;
    clock.start();
    mgr.StopThreads();
    EXPECT_LT(clock.elapsed(), 400);
    EXPECT_TRUE(fSession->Requests().isEmpty()) << "no check was made";
}

#include "TestNotificationWindow.moc"
