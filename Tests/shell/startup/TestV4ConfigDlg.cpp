/*
 * Walks the first-run wizard as CheckCanStart shows it, with old configuration and database files
 * planted in the test's directories. CheckCanStart blocks while the wizard is up, so DriveWizard
 * must be called first: it queues a script that runs inside the modal loop, clicks the buttons and
 * notes what it sees in the test's local variables. Once CheckCanStart returns, the test compares
 * those notes and reads the new files to learn what was really carried out.
 */
#include "../../foundation/settings/SettingsTestEnv.h"

#include "FmV4ConfigDlg.h"
#include "UAppInfo.h"
#include "UStartUp.h"
#include "UUnicodeIniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace
{
QString Fixture(const char* name)
{
    return QStringLiteral(PELORIN_FIXTURES_DIR "/firstrun/") + QLatin1String(name);
}

// The bulleted entries of a list page, top to bottom.
QStringList ListEntries(QWidget* page)
{
    QList<QLabel*> labels;
    // Labels nested deeper in the page are left out; the name prefix then separates list entries
    // from the page's other labels.
    for (QLabel* lbl : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (lbl->objectName().startsWith(QStringLiteral("lblListItem")))
            labels.append(lbl);
    }
    // findChildren does not promise screen order, so the labels are sorted by their vertical
    // position.
    std::sort(labels.begin(), labels.end(),
              [](const QLabel* a, const QLabel* b) { return a->y() < b->y(); });
    QStringList texts;
    for (const QLabel* lbl : labels)
        texts.append(lbl->text());
    return texts;
}

QString Bullet(const char* text)
{
    // An entry is the bullet character U+2022, two spaces and the text, and the comparison is
    // exact.
    return QChar(0x2022) + QStringLiteral("  ") + QString::fromUtf8(text);
}

// Adds helpers that plant an earlier version's files below the fixture's directory and read values
// back from an ini file.
class V4ConfigDlgTest : public SettingsTest
{
protected:
    QString OldDir() const { return fDir.filePath(QStringLiteral("config/Corvane/Pelorin")); }

    void PlaceOldConfig()
    {
        const QString dest = OldDir() + QStringLiteral("/User.3.ini");
        ASSERT_TRUE(QDir().mkpath(OldDir()));
        ASSERT_TRUE(QFile::copy(Fixture("User.3.ini"), dest));
        // QFile::copy carries over the permissions of the source, so a read-only fixture would
        // otherwise give a read-only copy.
        QFile(dest).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    void PlaceOldDB(const char* folder)
    {
        const QString db = OldDir() + QLatin1Char('/') + QLatin1String(folder);
        // mkpath creates missing parents too, so a database can be planted without an old
        // configuration.
        ASSERT_TRUE(QDir().mkpath(db));
        WriteText(db + QStringLiteral("/database.xml"), QStringLiteral("<db/>"));
    }
    static QString Ini(const QString& file, const char* section, const char* key)
    {
        // The marker default tells a missing key from one that is present but empty.
        return TUnicodeIniFile(file).ReadString(QLatin1String(section), QLatin1String(key),
                                                QStringLiteral("<absent>"));
    }
};

// Runs Script against the wizard once it is the active modal window; the wizard is closed
// whatever the script did, so that a failure cannot leave the test waiting.
void DriveWizard(std::function<void(TV4ConfigDlg*)> script)
{
    // The script is copied into the lambda because DriveWizard returns before it runs. Whatever
    // the script itself captured by reference must live until the wizard has closed.
    QTimer::singleShot(0, [script] {
        TV4ConfigDlg* dlg = nullptr;
        const bool found = QTest::qWaitFor(
            [&] {
                dlg = qobject_cast<TV4ConfigDlg*>(QApplication::activeModalWidget());
                return dlg != nullptr;
            },
            5000);
        EXPECT_TRUE(found) << "the wizard was not shown";
        if (!found)
            return;
        script(dlg);
        // Compares the pointer without following it, so a wizard that the script has already
        // finished is not touched.
        if (QApplication::activeModalWidget() == dlg)
            dlg->done(0);
    });
}

QPushButton* Button(QWidget* dlg, const char* name)
{
    return dlg->findChild<QPushButton*>(QString::fromLatin1(name));
}
} // namespace

// The wizard as the start-up shows it, walked to the end with the user's choices; its effects
// are read back from the files.
TEST_F(V4ConfigDlgTest, CarriesOutTheChoicesConfirmedOnTheSummary)
{
    // One first run: which old files exist, what the user chooses, and what the wizard and the
    // resulting files must then show. A Keep flag has an effect only if its page is visited; for
    // "only a database" page 1 is skipped, so KeepConfig plays no part.
    struct TCase
    {
        const char* Name;
        bool OldConfig;
        bool OldDB;
        bool KeepConfig;
        bool KeepDB;
        // Page numbers in the order visited, the finish page included.
        QList<int> Pages;
        QStringList Summary;
        QStringList Changes;
        // Whether lblFinish2 on the finish page is left unhidden; in the table this goes with a
        // non-empty Changes list.
        bool ChangesLabel;
        const char* ProxyHost; // in the new per-user file
        bool DBCopied;
    };
    const TCase cases[] = {
        {"keep both",
         true,
         true,
         true,
         true,
         {0, 1, 2, 3, 4},
         {Bullet("Bring forward preferences from earlier version"),
          Bullet("Copy user snippets database from earlier version")},
         {Bullet("Your proxy server password needs to be re-entered.")},
         true,
         "proxy.example",
         true},
        {"clear both",
         true,
         true,
         false,
         false,
         {0, 1, 2, 3, 4},
         {Bullet("Use default settings, ignoring earlier preferences"),
          Bullet("Start program with an empty user snippets database")},
         {},
         false,
         "<absent>",
         false},
        {"only a database",
         false,
         true,
         true,
         true,
         {0, 2, 3, 4},
         {Bullet("Copy user snippets database from earlier version")},
         {},
         false,
         "<absent>",
         true},
        {"only preferences",
         true,
         false,
         true,
         true,
         {0, 1, 3, 4},
         {Bullet("Bring forward preferences from earlier version")},
         {Bullet("Your proxy server password needs to be re-entered.")},
         true,
         "proxy.example",
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The previous case left a new configuration behind, and with it the next one would not be
        // a first run.
        QDir(fDir.filePath(QStringLiteral("config"))).removeRecursively();
        QDir(fDir.filePath(QStringLiteral("data"))).removeRecursively();
        if (c.OldConfig)
            PlaceOldConfig();
        // The database folder is planted as "UserData.3" beside an old User.3.ini, and as
        // "UserData" when there is no old configuration.
        if (c.OldDB)
            PlaceOldDB(c.OldConfig ? "UserData.3" : "UserData");

        // Declared afresh for each case and filled by the queued script through references.
        QList<int> pages;
        QStringList summary, changes;
        bool changesLabel = false, finishedWithoutFiles = false;
        DriveWizard([&](TV4ConfigDlg* dlg) {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("First Run Wizard"));
            QPushButton* next = Button(dlg, "btnNext");
            QPushButton* back = Button(dlg, "btnBack");
            QPushButton* cancel = Button(dlg, "btnCancel");
            auto* chkConfig = dlg->findChild<QCheckBox*>(QStringLiteral("chkCopyConfig"));
            auto* chkDB = dlg->findChild<QCheckBox*>(QStringLiteral("chkCopyDB"));
            // The longest route needs four passes, for pages 0 to 3, so the limit of 8 only stops
            // a wizard that no longer advances.
            for (int guard = 0; guard < 8 && dlg->CurrentPage() != TV4ConfigDlg::cFinishPage;
                 ++guard) {
                const int page = dlg->CurrentPage();
                pages.append(page);
                EXPECT_FALSE(cancel->isVisible() || cancel->isEnabled()) << "page " << page;
                if (page == TV4ConfigDlg::cConfigPage) {
                    // Both choices must be offered as checked; this is tested before the case's
                    // own choice replaces the default.
                    EXPECT_TRUE(chkConfig->isChecked());
                    chkConfig->setChecked(c.KeepConfig);
                }
                if (page == TV4ConfigDlg::cUserDBPage) {
                    EXPECT_TRUE(chkDB->isChecked());
                    chkDB->setChecked(c.KeepDB);
                }
                if (page == TV4ConfigDlg::cSummaryPage) {
                    EXPECT_EQ(next->text(), QStringLiteral("&Confirm"));
                    // Nothing is carried out before the user confirms.
                    finishedWithoutFiles = !QFileInfo::exists(UserFile());
                    // Back and forward again builds the list afresh.
                    QTest::mouseClick(back, Qt::LeftButton);
                    // The step back leads to a different page depending on the case, so only
                    // leaving the summary is checked.
                    EXPECT_NE(dlg->CurrentPage(), TV4ConfigDlg::cSummaryPage);
                    QTest::mouseClick(next, Qt::LeftButton);
                    EXPECT_EQ(dlg->CurrentPage(), TV4ConfigDlg::cSummaryPage);
                    // Read after the return to the page, so entries left over from the first visit
                    // would appear as duplicates.
                    summary = ListEntries(dlg->findChild<QWidget*>(QStringLiteral("tsSummary")));
                }
                // On the summary page this click is the confirmation; elsewhere it just moves on.
                QTest::mouseClick(next, Qt::LeftButton);
            }
            // The loop ends on reaching the finish page without recording it. For "keep both" it
            // has noted 0, 1, 2, 3 and this adds 4.
            pages.append(dlg->CurrentPage());
            QWidget* finish = dlg->findChild<QWidget*>(QStringLiteral("tsFinish"));
            changes = ListEntries(finish);
            // isHidden reports the label's own hidden state, whereas isVisible would also depend
            // on its parents being shown.
            changesLabel = !finish->findChild<QLabel*>(QStringLiteral("lblFinish2"))->isHidden();
            EXPECT_FALSE(back->isEnabled());
            EXPECT_EQ(next->text(), QStringLiteral("&Finish"));
            QTest::mouseClick(next, Qt::LeftButton);
            EXPECT_FALSE(dlg->isVisible()) << "Finish did not close the wizard";
        });
        // Shows the wizard and runs the queued script; the files are examined only after it
        // returns.
        ASSERT_TRUE(TStartUp::CheckCanStart());

        EXPECT_EQ(pages, c.Pages);
        EXPECT_EQ(summary, c.Summary);
        EXPECT_EQ(changes, c.Changes);
        EXPECT_EQ(changesLabel, c.ChangesLabel);
        EXPECT_TRUE(finishedWithoutFiles);
        // The host comes from the old file, so it is expected just where the preferences were
        // kept. With "clear both" the old file exists but its host must not be found.
        EXPECT_EQ(Ini(UserFile(), "ProxyServer", "Host"), QString::fromUtf8(c.ProxyHost));
        // The version must be 15 in every case, whether the settings were brought forward or
        // started from defaults.
        EXPECT_EQ(Ini(UserFile(), "IniFile", "Version"), QStringLiteral("15"));
        EXPECT_EQ(
            QFileInfo::exists(TAppInfo::DefaultUserDataDir() + QStringLiteral("/database.xml")),
            c.DBCopied);
    }
}

TEST_F(V4ConfigDlgTest, CannotBeClosedOrCancelledBeforeTheEnd)
{
    // With both old items present no page is skipped, so two clicks on Next lead from page 0 to
    // the user database page.
    PlaceOldConfig();
    PlaceOldDB("UserData.3");
    QString refusal;
    bool stayed = false, escIgnored = false;
    DriveWizard([&](TV4ConfigDlg* dlg) {
        QTest::mouseClick(Button(dlg, "btnNext"), Qt::LeftButton);
        QTest::mouseClick(Button(dlg, "btnNext"), Qt::LeftButton);
        // A failure here leaves only the script; DriveWizard then closes the wizard, so the test
        // still ends.
        ASSERT_EQ(dlg->CurrentPage(), TV4ConfigDlg::cUserDBPage);
        QTest::keyClick(dlg, Qt::Key_Escape);
        escIgnored = dlg->isVisible();
        // Queued before close(), which does not return until the refusal box has been answered.
        QTimer::singleShot(0, [&] {
            QWidget* box = nullptr;
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    box = QApplication::activeModalWidget();
                    // The wizard is itself the active modal window until the box appears, so it
                    // has to be ruled out.
                    return box && box != dlg;
                },
                3000))
                << "no refusal was shown";
            if (!box || box == dlg)
                return;
            QStringList lines;
            // The message is spread over labels named Label0, Label1 and so on; the loop stops at
            // the first number that is absent.
            for (int i = 0; auto* lbl = box->findChild<QLabel*>(QStringLiteral("Label%1").arg(i));
                 ++i)
                lines.append(lbl->text());
            refusal = lines.join(QLatin1Char('\n'));
            if (auto* ok = box->findChild<QPushButton*>(QStringLiteral("Button0")))
                ok->click();
        });
        dlg->close();
        // Evaluated after the box is gone: the wizard must still be up and on the same page.
        stayed = dlg->isVisible() && dlg->CurrentPage() == TV4ConfigDlg::cUserDBPage;
        // Nothing was brought forward by the attempt.
        EXPECT_FALSE(QFileInfo::exists(UserFile()));
    });
    ASSERT_TRUE(TStartUp::CheckCanStart());
    EXPECT_TRUE(escIgnored);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(
        refusal.startsWith(QStringLiteral("Sorry, you can't close this wizard prematurely.")))
        << refusal.toStdString();
    EXPECT_TRUE(
        refusal.contains(QStringLiteral("Please continue until the \"Finished\" page is reached.")))
        << refusal.toStdString();
}
