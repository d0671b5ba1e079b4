/*
 * Runs the background threads that look for program and database updates against a loopback
 * server. A thread waits out its start delay, compares the last check date in the settings with
 * the frequency in the preferences, asks the service if a check is due, and on success records the
 * date and queues a notification when there is an update. Settings and the notification queue are
 * shared by the whole process, so the fixture resets the queue and the dialog procedure between
 * tests. Tests that expect a reply must pump the event loop while the thread runs, since the
 * server answers on the test's own thread.
 */
#include "UpdatesTestEnv.h"

#include "LogCapture.h"
#include "UAppInfo.h"
#include "UPreferences.h"
#include "USettings.h"
#include "UUpdateCheckers.h"
#include "UVersionInfo.h"

#include <QElapsedTimer>
#include <memory>

namespace
{
// Items of the ssUpdateChecks section; each thread records its date under its own key.
const QString cProgramKey = QStringLiteral("LastProgramCheck");
const QString cDatabaseKey = QStringLiteral("LastDatabaseCheck");

// Frequencies are in days, and 0 switches that check off, so a test can let one thread work and
// keep the other idle.
std::shared_ptr<TPreferences> PrefsWith(uint16_t programDays, uint16_t databaseDays)
{
    auto prefs = std::make_shared<TPreferences>();
    prefs->SetAutoCheckProgramFrequency(programDays);
    prefs->SetAutoCheckDatabaseFrequency(databaseDays);
    return prefs;
}

void RecordCheck(const QString& key, const QDateTime& when)
{
    auto section = Settings()->ReadSection(TSettingsSectionId::ssUpdateChecks);
    section->SetDateTime(key, when);
    section->Save();
}

// Tells a date that was never written from a damaged one, which LastCheckDate cannot do as it
// reads both as NeverChecked.
bool HasCheckDate(const QString& key)
{
    return Settings()->ReadSection(TSettingsSectionId::ssUpdateChecks)->ItemExists(key);
}

// Runs a checker with no start delay against Server until it ends, serving the server meanwhile.
void RunChecker(TUpdateCheckerThread& t, const TWebTestServer& server,
                std::shared_ptr<IPreferences> prefs)
{
    // Both are set before the start, because the thread uses them as soon as it runs.
    t.SetServiceInfo(TestServiceInfo(server));
    t.SetPreferences(std::move(prefs));
    t.start();
    // A blocking wait would leave the checker's request unanswered. Note that a failed assertion
    // leaves only this helper, not the calling test.
    ASSERT_TRUE(PumpUntil([&] { return t.isFinished(); }));
}

// Expects exactly one queued notification. EXPECT is used because the fatal assertions cannot
// stand in a function that returns a value.
TNotificationData PopOnly()
{
    TNotificationData n;
    EXPECT_TRUE(TNotificationQueue().Pop(n)) << "no notification";
    TNotificationData more;
    EXPECT_FALSE(TNotificationQueue().Pop(more)) << "more than one notification";
    return n;
}

QByteArray NewerProgram(const TTestRequest& req)
{
    const QString cmd = ParamOf(req, "cmd");
    if (cmd == QLatin1String("version")) {
        TVersionNumber v = TVersionNumber::Parse(TAppInfo::ProgramReleaseVersion());
        ++v.V2;
        return TWebTestServer::Ok("0\r\n" + v.ToString().toUtf8());
    }
    if (cmd == QLatin1String("downloadurl"))
        return TWebTestServer::Ok("0\r\nhttps://dl.test/pelorin");
    return TWebTestServer::Ok("0");
}

// A database service with more files than the (empty) local folder.
QByteArray NewerDatabase(const TTestRequest& req)
{
    if (ParamOf(req, "cmd") == QLatin1String("filecount"))
        return TWebTestServer::Ok("0\r\n42");
    if (ParamOf(req, "cmd") == QLatin1String("lastupdate"))
        return TWebTestServer::Ok("0\r\n1700000000");
    return TWebTestServer::Ok("0");
}

// The address of a port nobody listens on.
TWebServiceInfo DeadService()
{
    // Lives only until the return: the address is taken while the server exists, and its
    // destructor then runs before the caller can use that address.
    TWebTestServer gone([](const TTestRequest&) { return QByteArray(); });
    return TestServiceInfo(gone);
}
} // namespace

class UpdateCheckerTest : public WebTest
{
protected:
    void SetUp() override
    {
        WebTest::SetUp();
        DrainNotificationQueue();
    }
    void TearDown() override
    {
        DrainNotificationQueue();
        // The procedure is static and would otherwise stay installed for the tests that follow.
        TDatabaseUpdateCheckerThread::SetShowUpdateDialog({});
        WebTest::TearDown();
    }
};

TEST(UpdateCheckDue, WholeDaysSinceTheLastCheck)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    // Due means that the full number of days has passed. With a frequency of 7, 6 days and 23
    // hours (167 of 168 hours) is too early and exactly 7 days is due; with 1, 86399 seconds is
    // one short of a day. Frequency 0 is never due, not even when nothing was ever checked.
    struct
    {
        uint16_t Frequency;
        QDateTime Last;
        bool Due;
    } cases[] = {
        {0, TUpdateCheckerThread::NeverChecked(), false},
        {0, now.addDays(-400), false},
        {7, now.addSecs(-(6 * 24 + 23) * 3600), false},
        {7, now.addDays(-7), true},
        {7, TUpdateCheckerThread::NeverChecked(), true},
        {1, now, false},
        {1, now.addSecs(-86399), false},
        {1, now.addDays(-1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Last.toString(Qt::ISODate).toStdString() + " every " +
                     std::to_string(c.Frequency));
        // The current time is an argument, so the limits can be tested to the second without
        // waiting.
        EXPECT_EQ(TUpdateCheckerThread::IsCheckDue(c.Frequency, c.Last, now), c.Due);
    }
}

TEST_F(UpdateCheckerTest, MissingOrDamagedDateReadsAsNeverChecked)
{
    EXPECT_EQ(TUpdateCheckerThread::LastCheckDate(cProgramKey),
              TUpdateCheckerThread::NeverChecked());
    const QDateTime when(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);
    RecordCheck(cProgramKey, when);
    EXPECT_EQ(TUpdateCheckerThread::LastCheckDate(cProgramKey), when);

    // A date edited by hand into something else reads as never checked, so the checks go on.
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssUpdateChecks);
    section->SetString(cProgramKey, QStringLiteral("yesterday"));
    section->Save();
    EXPECT_EQ(TUpdateCheckerThread::LastCheckDate(cProgramKey),
              TUpdateCheckerThread::NeverChecked());
}

TEST_F(UpdateCheckerTest, ProgramUpdateIsAnnouncedAndTheCheckRecorded)
{
    TWebTestServer server(NewerProgram);
    TProgramUpdateCheckerThread t(0);
    // Recorded dates hold whole seconds: a check at 12:00:05.3 is stored as 12:00:05, earlier than
    // the true moment. The two seconds of slack allow for that.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-2);
    RunChecker(t, server, PrefsWith(7, 0));

    // With no request at all, value(0) gives an empty one, so the test fails here instead of
    // reading past the end. "Auto" marks a check that the user did not start.
    EXPECT_EQ(ParamOf(server.Requests().value(0), "caller"), QStringLiteral("Auto"));
    const TNotificationData n = PopOnly();
    TVersionNumber v = TVersionNumber::Parse(TAppInfo::ProgramReleaseVersion());
    ++v.V2;
    EXPECT_EQ(n.Title(), QStringLiteral("Program Update Available"));
    EXPECT_EQ(n.Content(), QStringList{QStringLiteral("Pelorin version ") + v.ToString() +
                                       QStringLiteral(" is available for download.")});
    EXPECT_EQ(n.TaskPrompt(), QStringLiteral("Download Now"));
    EXPECT_EQ(n.HelpKeyword(), QStringLiteral("ProgramUpdateNotification"));
    EXPECT_TRUE(n.HasTask());

    const QDateTime recorded = TUpdateCheckerThread::LastCheckDate(cProgramKey);
    EXPECT_GE(recorded, before);
    EXPECT_LE(recorded, QDateTime::currentDateTimeUtc().addSecs(2));
    // The database check is switched off, so it must leave no date behind.
    EXPECT_FALSE(HasCheckDate(cDatabaseKey));
}

TEST_F(UpdateCheckerTest, DatabaseUpdateIsAnnouncedWithTheDialogAsTask)
{
    for (bool withDialog : {true, false}) {
        SCOPED_TRACE(withDialog ? "dialog installed" : "no dialog");
        // The procedure decides only whether the notification has a task; its texts and prompt are
        // the same in both passes.
        if (withDialog)
            TDatabaseUpdateCheckerThread::SetShowUpdateDialog([] {});
        else
            TDatabaseUpdateCheckerThread::SetShowUpdateDialog({});
        // The first pass records a date. Left in place, it would make the daily check not due in
        // the second pass, and no notification would come.
        Settings()->EmptySection(TSettingsSectionId::ssUpdateChecks)->Save();
        TWebTestServer server(NewerDatabase);
        TDatabaseUpdateCheckerThread t(0);
        RunChecker(t, server, PrefsWith(0, 1));

        const TNotificationData n = PopOnly();
        EXPECT_EQ(n.Title(), QStringLiteral("Database Update Available"));
        EXPECT_EQ(
            n.Content(),
            (QStringList{QStringLiteral("The online Code Snippets Database has been updated."),
                         QStringLiteral("You can update your local copy of the database to "
                                        "reflect the changes.")}));
        EXPECT_EQ(n.TaskPrompt(), QStringLiteral("Update Now"));
        EXPECT_EQ(n.HelpKeyword(), QStringLiteral("DatabaseUpdateNotification"));
        EXPECT_EQ(n.HasTask(), withDialog);
        EXPECT_TRUE(HasCheckDate(cDatabaseKey));
        EXPECT_FALSE(HasCheckDate(cProgramKey));
    }
}

TEST_F(UpdateCheckerTest, NothingIsAskedWhenNoCheckIsDue)
{
    const QDateTime yesterday = QDateTime::currentDateTimeUtc().addDays(-1);
    RecordCheck(cDatabaseKey, yesterday);
    // The program check is off in both cases. The database check is first off, then weekly with
    // only one day gone by.
    struct
    {
        const char* Name;
        std::shared_ptr<IPreferences> Prefs;
    } cases[] = {
        {"never", PrefsWith(0, 0)},
        {"checked yesterday, weekly", PrefsWith(0, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // This service would announce a newer program if asked, so a check that ran by mistake
        // would show in the requests and in the queue.
        TWebTestServer server(NewerProgram);
        TProgramUpdateCheckerThread p(0);
        RunChecker(p, server, c.Prefs);
        TDatabaseUpdateCheckerThread d(0);
        RunChecker(d, server, c.Prefs);
        EXPECT_TRUE(server.Requests().isEmpty());
        TNotificationData n;
        EXPECT_FALSE(TNotificationQueue().Pop(n));
        EXPECT_FALSE(HasCheckDate(cProgramKey));
        // The settings drop the milliseconds, so they are taken off the expected date too:
        // 12:00:05.678 is read back as 12:00:05.000.
        EXPECT_EQ(TUpdateCheckerThread::LastCheckDate(cDatabaseKey),
                  yesterday.addMSecs(-yesterday.time().msec()));
    }
}

TEST_F(UpdateCheckerTest, FailedChecksLeaveTheDatesAlone)
{
    // Long enough ago for both daily checks to be due, and without milliseconds, so it compares
    // equal when read back.
    const QDateTime lastMonth(QDate(2020, 5, 1), QTime(8, 0), Qt::UTC);
    RecordCheck(cProgramKey, lastMonth);
    RecordCheck(cDatabaseKey, lastMonth);
    const auto prefs = PrefsWith(1, 1);
    TWebTestServer failing([](const TTestRequest&) { return TWebTestServer::Ok("9\r\nDown"); });
    struct
    {
        const char* Name;
        TWebServiceInfo Service;
        const char* Reason; // what the log must say
    } cases[] = {{"connection refused", DeadService(), "Connection refused"},
                 {"service error", TestServiceInfo(failing), "Down"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TLogCapture capture;
        std::unique_ptr<TUpdateCheckerThread> threads[] = {
            std::make_unique<TProgramUpdateCheckerThread>(0),
            std::make_unique<TDatabaseUpdateCheckerThread>(0)};
        for (auto& t : threads) {
            t->SetPreferences(prefs);
            t->SetServiceInfo(c.Service);
            t->start();
            // Pumping is needed for the "service error" case, whose server lives on this thread.
            ASSERT_TRUE(PumpUntil([&] { return t->isFinished(); }, 30000));
        }
        TNotificationData n;
        EXPECT_FALSE(TNotificationQueue().Pop(n));
        // An unchanged date means that the check is tried again next time. It also keeps both
        // threads due for the second case of this loop.
        EXPECT_EQ(TUpdateCheckerThread::LastCheckDate(cProgramKey), lastMonth);
        EXPECT_EQ(TUpdateCheckerThread::LastCheckDate(cDatabaseKey), lastMonth);
        // The user is not troubled, but the failure is not lost either.
        const QList<TLogCapture::TEntry> logged = capture.In("pelorin.updates");
        // One warning for each of the two threads.
        ASSERT_EQ(logged.size(), 2);
        for (const TLogCapture::TEntry& l : logged) {
            EXPECT_EQ(l.Type, QtWarningMsg);
            // The "E" begins the name of the exception class, and the reason follows it.
            EXPECT_TRUE(l.Text.contains("failed and runs again next time: E") &&
                        l.Text.contains(c.Reason))
                << l.Text.toStdString();
        }
    }
    // Shows that the second case did reach the service and failed on its answer, not on the
    // connection.
    EXPECT_FALSE(failing.Requests().isEmpty());
}

TEST_F(UpdateCheckerTest, StoppingDuringTheStartDelaysEndsThreadsAtOnce)
{
    TWebTestServer server(NewerProgram);
    TProgramUpdateCheckerThread p; // the normal delays and poll interval
    TDatabaseUpdateCheckerThread d;
    EXPECT_EQ(p.StartDelay(), 10000u);
    EXPECT_EQ(d.StartDelay(), 20000u);
    // The casts give both pointers one type, which a braced list in a range loop requires.
    for (TUpdateCheckerThread* t :
         {static_cast<TUpdateCheckerThread*>(&p), static_cast<TUpdateCheckerThread*>(&d)}) {
        t->SetServiceInfo(TestServiceInfo(server));
        // Nothing is recorded yet, so both checks are due and only the interruption can keep them
        // from asking the service.
        t->SetPreferences(PrefsWith(1, 1));
        t->start();
    }
    QThread::msleep(50);
    p.requestInterruption();
    d.requestInterruption();
    // Three seconds is shorter than either start delay, so a thread that slept its delay out would
    // fail this.
    ASSERT_TRUE(PumpUntil([&] { return p.isFinished() && d.isFinished(); }, 3000));
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_FALSE(HasCheckDate(cProgramKey));
    EXPECT_FALSE(HasCheckDate(cDatabaseKey));
}

TEST_F(UpdateCheckerTest, ManagerOwnsBothThreadsAndWaitsForThem)
{
    QElapsedTimer timer;
    {
        TUpdateCheckerMgr mgr;
        ASSERT_EQ(mgr.Threads().Count(), 2);
        mgr.StartThreads();
        QThread::msleep(50);
        // The clock also covers the manager's destructor at the end of the block, so time spent
        // there waiting for the threads counts as well.
        timer.start();
        mgr.StopThreads();
    }
    EXPECT_LT(timer.elapsed(), 3000); // well inside the 10 s delay: the poll saw the request
    EXPECT_FALSE(HasCheckDate(cProgramKey));
    EXPECT_FALSE(HasCheckDate(cDatabaseKey));
}
