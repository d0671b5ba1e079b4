// The "Update From Web" dialog against the reference web service.
#include "../dbupdate/DBUpdateTestUtils.h"

#include "FmDBUpdateDlg.h"
#include "ModalDialogs.h"
#include "RefDBUpdateService.h"
#include "RefServerFixture.h"
#include "UDBUpdateMgr.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace
{
// Each test hands RunDialog a lambda that runs while the modal dialog is open. The lambda calls
// Update, reads the outcome through Headline and Log, and finishes with ExpectClosable, whose
// click closes the dialog. The files on disk are then compared with states taken through the base
// fixture.
class DBUpdateDlgTest : public DBUpdateTest
{
protected:
    void SetUp() override
    {
        DBUpdateTest::SetUp();
        // The assertion leaves SetUp when the server is not listening, so the lookup below runs
        // only against a live server.
        ASSERT_TRUE(fSession.Listening());
        fService = fSession->Find<TRefDBUpdateService>();
    }

    // Opens the dialog, runs Drive once it is up and answers what Execute returned.
    static bool RunDialog(const std::function<void(QDialog*)>& drive)
    {
        // Written from inside the modal call, so it holds the dialog's answer only after
        // WithModalDialog has returned. The condition for starting the drive is simply true
        // because nothing happens in the dialog before the button is pressed.
        bool updated = false;
        EXPECT_TRUE(WithModalDialog(
            "TDBUpdateDlg", [](QDialog*) { return true; },
            [&] { updated = TDBUpdateDlg::Execute(nullptr); }, drive));
        return updated;
    }

    // Presses "Update from Web" and waits for the update to end.
    static void Update(QDialog* dlg)
    {
        auto* start = dlg->findChild<QPushButton*>(QStringLiteral("btnDoUpdate"));
        ASSERT_TRUE(start && start->isVisible());
        // The click returns only when the update is over, so callers can check the result on the
        // next line. Anything that must act during the update, such as a timer, has to be started
        // before this call.
        start->click();
        EXPECT_FALSE(start->isVisible()) << "one update per opening";
    }

    static QString Headline(QDialog* dlg)
    {
        return dlg->findChild<QLabel*>(QStringLiteral("lblHeadline"))->text();
    }
    static QString Log(QDialog* dlg)
    {
        return dlg->findChild<QPlainTextEdit*>(QStringLiteral("edProgress"))->toPlainText();
    }
    // Splitting an empty log still gives one empty entry, so last() is valid before the first line
    // is written.
    static QString LastLogLine(QDialog* dlg) { return Log(dlg).split(QLatin1Char('\n')).last(); }
    static void ExpectClosable(QDialog* dlg)
    {
        EXPECT_FALSE(dlg->findChild<QPushButton*>(QStringLiteral("btnCancel"))->isVisible());
        auto* close = dlg->findChild<QPushButton*>(QStringLiteral("btnClose"));
        ASSERT_TRUE(close->isVisible());
        // This has to be the last step of a drive, because the dialog's widgets no longer count as
        // visible afterwards.
        close->click();
        EXPECT_FALSE(dlg->isVisible()) << "Close ends the dialog";
    }

    TRefServerSession fSession;
    TRefDBUpdateService* fService = nullptr;
};
} // namespace

TEST_F(DBUpdateDlgTest, AFreshInstallationDownloadsTheMainDatabaseBehindABackup)
{
    // With the recorded files gone, whatever the folder holds at the end was put there by the
    // download.
    for (const QString& name : fOld.keys())
        QFile::remove(MainDir() + QLatin1Char('/') + name);
    bool backupWhileWriting = false;
    const bool updated = RunDialog([&](QDialog* dlg) {
        // The file updater lets the window breathe after each file: the backup must be there.
        QTimer watch;
        // A timer of interval 0 fires whenever events are processed, so it samples the dialog from
        // within the blocking click in Update. The flag is only ever set, so one sighting of the
        // backup during the writing is enough.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (LastLogLine(dlg).startsWith(QLatin1String("Updating local database")) &&
                QFile::exists(BackupFile()))
                backupWhileWriting = true;
        });
        watch.start(0);
        Update(dlg);
        watch.stop();
        EXPECT_EQ(Headline(dlg), QStringLiteral("Files updated successfully"));
        EXPECT_FALSE(dlg->findChild<QLabel*>(QStringLiteral("lblError"))->isVisible());
        const QStringList log = Log(dlg).split(QLatin1Char('\n'));
        // The whole log is compared, so an extra, missing or reordered line fails. The two blanks
        // at the end of some lines belong to the text.
        EXPECT_EQ(log,
                  (QStringList{QStringLiteral("Logging on to web server"),
                               QStringLiteral("Checking for updates"),
                               QStringLiteral("Downloading database  "),
                               QStringLiteral("Database downloaded"),
                               QStringLiteral("Updating local database  "),
                               QStringLiteral("Logging off"), QStringLiteral("Update completed")}));
        // The search takes a progress bar of any name, hidden or not, so null means that the bar
        // was removed from the dialog and not merely hidden.
        EXPECT_EQ(dlg->findChild<QProgressBar*>(), nullptr) << "the bar goes with the update";
        ExpectClosable(dlg);
    });
    EXPECT_TRUE(updated);
    EXPECT_TRUE(backupWhileWriting);
    EXPECT_FALSE(QFile::exists(BackupFile()));
    const TFolderState now = FolderState(MainDir());
    EXPECT_EQ(now.size(), TRefDBUpdateService::FileCount(TRefServer::ExampleDatabaseFolder()));
    EXPECT_TRUE(now.contains(QStringLiteral("categories.ini")));
}

TEST_F(DBUpdateDlgTest, ACurrentDatabaseIsLeftAlone)
{
    {
        // Brings the folder up to the served database without the dialog. The scope ends this
        // manager before the dialog starts its own update.
        TDBUpdateMgr first(MainDir(), QStringLiteral("Manual"));
        ASSERT_EQ(first.Execute(), TDBUpdateMgr::TUpdateResult::urUpdated);
    }
    // Taken after the first update, since fOld describes the files from before it.
    const TFolderState before = FolderState(MainDir());
    const bool updated = RunDialog([&](QDialog* dlg) {
        Update(dlg);
        EXPECT_EQ(Headline(dlg), QStringLiteral("Database is up to date"));
        EXPECT_TRUE(
            Log(dlg).contains(QLatin1String("Checking for updates\nDatabase is up to date")));
        ExpectClosable(dlg);
    });
    // Execute answers true only for changed files: a run that ends well but finds nothing new
    // gives false, just as a cancelled one does.
    EXPECT_FALSE(updated);
    EXPECT_EQ(FolderState(MainDir()), before);
}

TEST_F(DBUpdateDlgTest, CancellingDuringTheDownloadKeepsTheOldDatabase)
{
    // By the Cancel button, and by closing the window or pressing Esc, which are refused while
    // the update runs.
    struct
    {
        const char* How;
        std::function<void(QDialog*)> Cancel;
    } cases[] = {
        {"button",
         [](QDialog* dlg) { dlg->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click(); }},
        {"close", [](QDialog* dlg) { dlg->close(); }},
        {"escape", [](QDialog* dlg) { QTest::keyClick(dlg, Qt::Key_Escape); }},
    };
    // Slows the download so that the timer gets a chance to see it under way. Set once, it holds
    // for all three cases.
    fService->SetThrottle(1024, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.How);
        bool cancelled = false;
        const bool updated = RunDialog([&](QDialog* dlg) {
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                auto* bar = dlg->findChild<QProgressBar*>();
                // Waits until the bar has moved, so the cancel comes when part of the data has
                // arrived and not before the transfer.
                if (!cancelled && bar && bar->value() > 0 &&
                    LastLogLine(dlg).startsWith(QLatin1String("Downloading database"))) {
                    // Set before cancelling, so a tick that arrives while the cancel is handled
                    // cannot cancel a second time.
                    cancelled = true;
                    c.Cancel(dlg);
                    EXPECT_TRUE(dlg->isVisible());
                }
            });
            watch.start(0);
            Update(dlg);
            watch.stop();
            ASSERT_TRUE(cancelled) << "the download was over before it could be cancelled";
            EXPECT_EQ(Headline(dlg), QStringLiteral("Update cancelled"));
            EXPECT_TRUE(Log(dlg).contains(QLatin1String("Cancelling...")));
            EXPECT_TRUE(Log(dlg).endsWith(QLatin1String("Update cancelled")));
            ExpectClosable(dlg);
        });
        EXPECT_FALSE(updated);
        // The cases share one folder without a new SetUp, so each must leave it exactly as fOld
        // for the next.
        EXPECT_EQ(FolderState(MainDir()), fOld);
        EXPECT_FALSE(QFile::exists(BackupFile()));
    }
}

TEST_F(DBUpdateDlgTest, AFailedUpdateRestoresTheOldDatabaseAndTellsWhy)
{
    const QByteArray good = TRefDBUpdateService::BuildStream(TRefServer::ExampleDatabaseFolder());
    // A stream with "sub" among its files: the folder holds a sub-folder of that name, so the
    // writing fails after the old files were deleted.
    QByteArray collides = good;
    // The stream opens with the number of files as four hexadecimal digits. It is raised by one
    // for the added file, in upper case and padded with zeros: "0009" would become "000A".
    collides.replace(0, 4,
                     QByteArray::number(good.left(4).toInt(nullptr, 16) + 1, 16)
                         .toUpper()
                         .rightJustified(4, '0'));
    // One more file record: "0003" is the length of the name "sub" and "00000001" the length of
    // the content "x".
    collides += "0003sub"
                "0000000050000000"
                "00000001"
                "x";
    struct
    {
        const char* Name;
        std::function<void()> Serve;
        const char* Headline;
        const char* Detail;
    } cases[] = {
        {"bad hex", [&] { fService->SetDownload(QByteArray("ZZZZ")); },
         "Update Error: ", "not in the expected format"},
        {"ends early", [&] { fService->SetDownload(good.left(good.size() / 2)); },
         "Update Error: ", "it ends too early"},
        {"write fails", [&] { fService->SetDownload(collides); },
         "Update Error: ", "Cannot write file"},
        {"HTTP 500",
         [&] {
             // The service is shared by the cases, so the stream set by the case before is
             // withdrawn first.
             fService->SetDownload(std::nullopt);
             fService->SetHTTPError(QStringLiteral("getdatabase"), 500);
         },
         "HTTP Error: ", "500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Serve();
        const bool updated = RunDialog([&](QDialog* dlg) {
            Update(dlg);
            // The headline holds just the kind of error. The reason is looked for in the log.
            EXPECT_EQ(Headline(dlg), QString::fromLatin1(c.Headline));
            EXPECT_TRUE(dlg->findChild<QLabel*>(QStringLiteral("lblError"))->isVisible());
            EXPECT_TRUE(Log(dlg).contains(QString::fromLatin1(c.Detail))) << Log(dlg).toStdString();
            EXPECT_EQ(dlg->findChild<QProgressBar*>(), nullptr);
            ExpectClosable(dlg);
        });
        EXPECT_FALSE(updated);
        EXPECT_EQ(FolderState(MainDir()), fOld);
        EXPECT_FALSE(QFile::exists(BackupFile()));
    }
}
