// The favourites manager and its window driven as the main window and the user drive them: the
// favourites file read and written, the list kept in step with the database, the non-modal
// window with its sorting, display, removal and transparency while inactive.
#include "../../foundation/settings/SettingsTestEnv.h"

#include "DB.UMain.h"
#include "Favourites.UManager.h"
#include "Favourites.UPersist.h"
#include "FmFavouritesDlg.h"
#include "ModalDialogs.h"
#include "TestDBBuilder.h"
#include "UExceptions.h"
#include "UView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>

namespace
{

// The ids are what MakeSnippet takes as cat: main snippets go into "str", user-defined ones into
// "user".
const std::vector<TTestCategory> cCategories = {{"str", "Strings", false}, {"user", "Mine", true}};

// Builds a freeform snippet whose source is just a comment holding its name. References stay
// empty, since these tests never follow one.
TTestSnippet MakeSnippet(const char* name, bool user, const char* cat)
{
    TTestSnippet s{QString::fromLatin1(name), user, {}, {}};
    s.Props.Kind = TSnippetKind::skFreeform;
    s.Props.Cat = QString::fromLatin1(cat);
    s.Props.SourceCode = QStringLiteral("// ") + s.Name;
    return s;
}

// Records the snippets it is asked to display as "name user newTab".
class TRecordingNotifier : public INotifier
{
public:
    // One entry per display request, oldest first, so a test can check a call by its index.
    QStringList Calls;

    void DisplaySnippet(const QString& name, bool user, bool newTab) override
    {
        // Both flags come out as 0 or 1: displaying the user's "Mine" in a new tab records "Mine 1
        // 1".
        Calls << QStringLiteral("%1 %2 %3").arg(name).arg(user).arg(newTab);
    }
    // The remaining notifications are swallowed. A call to one of them leaves no trace in Calls,
    // so a test that cares about it must record it first.
    void UpdateDbase() override {}
    void DisplayCategory(const QString&, bool) override {}
    void ConfigCompilers() override {}
    void ShowViewItem(const IViewPtr&, bool) override {}
    void ChangeOverviewStyle(int) override {}
    void ChangeDetailPane(int) override {}
    void EditSnippet(const QString&) override {}
    void Donate() override {}
    void NewSnippet() override {}
    void ShowNews() override {}
    void CheckForUpdates() override {}
    void ShowAboutBox() override {}
    void ShowPrefsPage(const QString&) override {}
};

// The id is made from the name without looking in the database, so it may name a snippet that does
// not exist, as "Gone" does in the window test.
TSnippetID M(const char* name)
{
    return TSnippetID(QString::fromLatin1(name), false);
}
// The flag has to agree with how SetUp loaded the snippet, which for "Mine" is user-defined.
TSnippetID U(const char* name)
{
    return TSnippetID(QString::fromLatin1(name), true);
}

// Reads the rows from top to bottom as they now stand, so the result shows the current sort order.
QStringList Column(const QTreeWidget* lv, int column)
{
    QStringList texts;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        texts.append(lv->topLevelItem(i)->text(column));
    return texts;
}

// Follows the favourites' own order, which sorting the window does not touch. The user flag is
// dropped, so check it with IsFavourite where it matters.
QStringList Names(const TFavourites& favs)
{
    QStringList names;
    for (const TFavourite& f : favs)
        names.append(f.SnippetID.Name());
    return names;
}

// Gives each test the same three snippets, a recording notifier and a list of the messages meant
// for the user. Tests make the manager themselves, because several of them check what its
// construction or destruction does.
class FavouritesTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        // The settings environment is set up first and torn down last, so the database and the
        // windows live wholly inside it.
        SettingsTest::SetUp();
        LoadTestDatabase(cCategories,
                         {MakeSnippet("Alpha", false, "str"), MakeSnippet("Beta", false, "str"),
                          MakeSnippet("Mine", true, "user")});
        fNotifier = std::make_shared<TRecordingNotifier>();
    }
    void TearDown() override
    {
        // The manager is a local of the test and is gone by now. This also runs after tests that
        // opened no window, so Close has to accept that there is none.
        TFavouritesDlg::Close();
        // The window has no parent to delete it. Dropping it here removes it before the database
        // and settings go, not later in the fixture's destructor.
        fOther.reset();
        ClearTestDatabase();
        SettingsTest::TearDown();
    }

    // Each call stands for a new run of the program, as the manager reads the favourites file when
    // it is made. The callback holds the fixture's this pointer, so the manager must not outlive
    // the test.
    std::unique_ptr<TFavouritesManager> MakeManager()
    {
        return std::make_unique<TFavouritesManager>(
            fNotifier, [this](const QString& message) { fReports.append(message); });
    }
    // Looks the snippet up in the loaded database, so both name and user flag must match one that
    // SetUp put there.
    static IViewPtr View(const char* name, bool user = false)
    {
        return TViewFactory::CreateSnippetView(Snippet(QString::fromLatin1(name), user));
    }
    // A file that is missing or cannot be opened gives an empty array, the same as an empty file.
    // Compare with known content to prove that the file exists.
    static QByteArray FileBytes()
    {
        QFile f(TFavouritesPersist::FavouritesFileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The dialog, shown and active.
    TFavouritesDlg* ShowDialog(TFavouritesManager& mgr)
    {
        // The window is not modal, so this returns at once and the window has to be fetched
        // through Instance.
        mgr.ShowDialogue();
        TFavouritesDlg* dlg = TFavouritesDlg::Instance();
        EXPECT_NE(dlg, nullptr);
        if (dlg) {
            // Activation arrives through the event loop. Without the wait, a test could click or
            // measure the opacity while the window still counts as inactive. The checks are
            // EXPECTs because ASSERT cannot be used in a function that returns a value, so callers
            // test for null themselves.
            EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        }
        return dlg;
    }
    // Another window of the program, which takes the activation from the dialog.
    void ActivateOtherWindow()
    {
        // Made on the first call and reused afterwards, so a test can move the activation back and
        // forth between the same two windows.
        if (!fOther) {
            fOther = std::make_unique<QWidget>();
            fOther->setObjectName(QStringLiteral("OtherWindow"));
            fOther->resize(200, 100);
        }
        fOther->show();
        fOther->activateWindow();
        // A failure here leaves only this helper. The calling test carries on and fails at its own
        // next check.
        ASSERT_TRUE(QTest::qWaitForWindowActive(fOther.get()));
    }

    static QTreeWidget* List(QWidget* dlg) { return dlg->findChild<QTreeWidget*>("lvFavs"); }
    static void ClickHeader(QTreeWidget* lv, int column)
    {
        // The section position is in viewport coordinates, so the click goes to the header's
        // viewport. It lands 10 pixels inside the section, away from its left boundary.
        QHeaderView* header = lv->header();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
    }
    static void ClickRow(QTreeWidget* lv, const QString& caption)
    {
        // The caption must match exactly one row. With none or several the helper stops before
        // clicking, so a wrong row is never selected.
        const QList<QTreeWidgetItem*> found = lv->findItems(caption, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << caption.toStdString();
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {},
                          lv->visualItemRect(found.first()).center());
    }
    static QString Selected(QTreeWidget* lv)
    {
        const QList<QTreeWidgetItem*> items = lv->selectedItems();
        return items.size() == 1 ? items.first()->text(0) : QStringLiteral("<none>");
    }

    // Shared with the manager, so a test can read Calls while the window is using the notifier.
    std::shared_ptr<TRecordingNotifier> fNotifier;
    // Collects messages from every manager the test makes. A size of 1 after two operations
    // therefore shows that the second said nothing.
    QStringList fReports;
    std::unique_ptr<QWidget> fOther;
};

TEST_F(FavouritesTest, ManagerAddsTheViewedSnippetAndKeepsTheListInTheFile)
{
    {
        // The inner block ends this manager before the file is examined, and the one made after it
        // can know the favourites only from that file.
        auto mgr = MakeManager();
        EXPECT_TRUE(mgr->Favourites().IsEmpty());
        const IViewPtr alpha = View("Alpha");
        EXPECT_TRUE(mgr->CanAddFavourite(alpha));
        // Only a view of a snippet can become a favourite: the null view and a category view are
        // both refused.
        EXPECT_FALSE(mgr->CanAddFavourite(TViewFactory::CreateNulView()));
        EXPECT_FALSE(mgr->CanAddFavourite(TViewFactory::CreateCategoryView(Category("str"))));
        // One second of slack allows for a time kept in whole seconds: an entry added at
        // 10:00:00.7 and stored as 10:00:00 is still later than 09:59:59.7.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        mgr->AddFavourite(alpha);
        mgr->AddFavourite(View("Mine", true));
        EXPECT_FALSE(mgr->CanAddFavourite(alpha));
        EXPECT_GE(mgr->Favourites().begin()->LastAccessed, before);
        // Caught by hand because the message is checked as well as the type. If nothing is thrown,
        // ADD_FAILURE reports it.
        try {
            mgr->AddFavourite(alpha);
            ADD_FAILURE() << "added twice";
        } catch (const EAssertionFailed& e) {
            EXPECT_EQ(e.Message(),
                      "TFavouritesManager.AddFavourite: invalid view or already favourite");
        }
    }
    EXPECT_TRUE(QFileInfo::exists(TFavouritesPersist::FavouritesFileName()));
    auto mgr = MakeManager();
    EXPECT_EQ(Names(mgr->Favourites()), QStringList({"Alpha", "Mine"}));
    EXPECT_TRUE(fReports.isEmpty());
}

TEST_F(FavouritesTest, ManagerFollowsRenamesAndDeletionsOfTheDatabase)
{
    auto mgr = MakeManager();
    // A fixed past time, so that a rename which stamped the entry with the current time would be
    // noticed.
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    mgr->Favourites().Add(U("Mine"), when);
    mgr->Favourites().Add(M("Beta"), when.addDays(1));
    // The edits go through the database alone. The manager is never told directly, so each change
    // seen below shows that it follows the database's own events.
    const auto edit = std::dynamic_pointer_cast<IDatabaseEdit>(Database());
    TSnippet* mine = Snippet(QStringLiteral("Mine"), true);
    TSnippet* renamed =
        edit->UpdateSnippet(mine, edit->GetEditableSnippetInfo(mine), QStringLiteral("Yours"));
    ASSERT_NE(renamed, nullptr);
    // Still two: the new name replaces the old entry and does not join it.
    ASSERT_EQ(mgr->Favourites().Count(), 2);
    EXPECT_TRUE(mgr->Favourites().IsFavourite(U("Yours")));
    EXPECT_FALSE(mgr->Favourites().IsFavourite(U("Mine")));
    for (const TFavourite& f : mgr->Favourites())
        if (f.SnippetID == U("Yours")) {
            EXPECT_EQ(f.LastAccessed, when);
        }

    // An edit without a rename changes nothing; a deletion removes the favourite.
    edit->UpdateSnippet(renamed, edit->GetEditableSnippetInfo(renamed));
    // "Mine" was added before "Beta", yet "Yours" now comes after it: a renamed favourite goes to
    // the end of the list, keeping its time.
    EXPECT_EQ(Names(mgr->Favourites()), QStringList({"Beta", "Yours"}));
    // Looked up again by name, because the pointer returned by the second update was not kept.
    edit->DeleteSnippet(Snippet(QStringLiteral("Yours"), true));
    EXPECT_EQ(Names(mgr->Favourites()), QStringList({"Beta"}));
}

TEST_F(FavouritesTest, AFileThatCannotBeReadIsKeptAndTheUserToldOnce)
{
    const QString fileName = TFavouritesPersist::FavouritesFileName();
    // Opening a file for writing does not create its folder, and in a fresh settings environment
    // the folder may not exist yet.
    QDir().mkpath(QFileInfo(fileName).path());
    // A UTF-8 byte order mark, then a first line the reader does not accept. The last hex escape
    // ends only because "n" is no hex digit: a text starting with a letter from a to f would be
    // swallowed by it.
    const QByteArray garbage = "\xEF\xBB\xBFnot a favourites file\r\nAlpha\tFalse\tsoon\r\n";
    {
        // The block closes the file, so the bytes are on disk before the manager reads them.
        QFile f(fileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    {
        auto mgr = MakeManager();
        EXPECT_TRUE(mgr->FileKept());
        ASSERT_EQ(fReports.size(), 1);
        EXPECT_TRUE(fReports.first().contains(QStringLiteral("Invalid favourites file format")))
            << fReports.first().toStdString();
        // A change to the list would normally reach the file. Here it must not, as that would
        // overwrite what the user might still recover.
        mgr->AddFavourite(View("Beta"));
    }
    // Compared after the manager has gone, so a write made on destruction would show up too.
    EXPECT_EQ(FileBytes(), garbage);
    EXPECT_EQ(fReports.size(), 1);
}

TEST_F(FavouritesTest, WindowListsSortsAndDisplaysFavourites)
{
    auto mgr = MakeManager();
    // One base time for all four entries, each a different number of days back, so that sorting by
    // time has a single right answer.
    const QDateTime now = QDateTime::currentDateTime();
    TFavourites& favs = mgr->Favourites();
    favs.Add(M("Beta"), now.addDays(-2));
    favs.Add(M("Gone"), now.addDays(-3)); // no longer in the database
    favs.Add(U("Mine"), now.addDays(-1));
    favs.Add(M("Alpha"), now.addDays(-4));

    TFavouritesDlg* dlg = ShowDialog(*mgr);
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(dlg->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTreeWidget* lv = List(dlg);
    ASSERT_NE(lv, nullptr);
    // Until a header is clicked the rows stand in the order they were added.
    EXPECT_EQ(Column(lv, 0), QStringList({"Beta", "Gone", "Mine", "Alpha"}));
    // An entry from an earlier day shows date and time, both in the short format of the locale.
    EXPECT_EQ(lv->topLevelItem(0)->text(1),
              QLocale().toString(now.addDays(-2), QLocale::ShortFormat));
    EXPECT_EQ(Selected(lv), "<none>");
    auto* btnDisplay = dlg->findChild<QPushButton*>("btnDisplay");
    auto* btnDelete = dlg->findChild<QPushButton*>("btnDelete");
    EXPECT_FALSE(btnDisplay->isEnabled());
    EXPECT_FALSE(btnDelete->isEnabled());

    // The first click on a column sorts upwards, the second on the same column downwards. Clicking
    // another column starts upwards again.
    ClickHeader(lv, 0);
    EXPECT_EQ(Column(lv, 0), QStringList({"Alpha", "Beta", "Gone", "Mine"}));
    ClickHeader(lv, 0);
    EXPECT_EQ(Column(lv, 0), QStringList({"Mine", "Gone", "Beta", "Alpha"}));
    ClickHeader(lv, 1);
    // Oldest first: Alpha is 4 days old, Gone 3, Beta 2 and Mine 1.
    EXPECT_EQ(Column(lv, 0), QStringList({"Alpha", "Gone", "Beta", "Mine"}));

    // Displaying makes the favourite the most recently used: it moves to the end of the
    // sorted list, shows the time alone (today) and stays selected.
    ClickRow(lv, QStringLiteral("Gone"));
    EXPECT_TRUE(btnDisplay->isEnabled());
    QTest::mouseClick(btnDisplay, Qt::LeftButton);
    // Not a user snippet and no new tab. The request goes out although "Gone" is not in the
    // database.
    EXPECT_EQ(fNotifier->Calls, QStringList({"Gone 0 0"}));
    EXPECT_EQ(Column(lv, 0), QStringList({"Alpha", "Beta", "Mine", "Gone"}));
    EXPECT_EQ(Selected(lv), "Gone");
    const QString lastUsed = lv->topLevelItem(3)->text(1);
    // "Gone" was the second favourite added and is still at index 1: displaying it changed its
    // time, not its place in the manager's list. Only the window's sorting moved the row.
    EXPECT_EQ(lastUsed,
              QLocale().toString(favs.begin()[1].LastAccessed.time(), QLocale::ShortFormat));

    // A double-click displays too, in a new tab once the box is checked.
    dlg->findChild<QCheckBox*>("chkNewTab")->setChecked(true);
    const QList<QTreeWidgetItem*> mine = lv->findItems(QStringLiteral("Mine"), Qt::MatchExactly);
    ASSERT_EQ(mine.size(), 1);
    // The first click of the double-click, which the test's double-click does not send.
    ClickRow(lv, QStringLiteral("Mine"));
    QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {},
                       lv->visualItemRect(mine.first()).center());
    // QStringList's value gives an empty string when there is no second call, so a missed
    // double-click fails the check without reading past the end.
    EXPECT_EQ(fNotifier->Calls.value(1), "Mine 1 1");
    EXPECT_EQ(Column(lv, 0), QStringList({"Alpha", "Beta", "Gone", "Mine"}));

    ClickRow(lv, QStringLiteral("Beta"));
    QTest::mouseClick(btnDelete, Qt::LeftButton);
    EXPECT_EQ(Column(lv, 0), QStringList({"Alpha", "Gone", "Mine"}));
    EXPECT_FALSE(favs.IsFavourite(M("Beta")));
    // The deleted row took the selection with it, and the button needs one.
    EXPECT_FALSE(btnDelete->isEnabled());

    // Added from the main window while the window is open.
    mgr->AddFavourite(View("Beta"));
    // Still sorted by time, so the entry stamped just now lands at the bottom.
    EXPECT_EQ(Column(lv, 0), QStringList({"Alpha", "Gone", "Mine", "Beta"}));

    // Clear All asks first: No keeps the list, Yes empties it.
    auto* btnDeleteAll = dlg->findChild<QPushButton*>("btnDeleteAll");
    // "No" has to come first. Had it emptied the list, the button would be disabled and the second
    // pass would get no message box to answer.
    for (const char* answer : {"&No", "&Yes"}) {
        WithModal(
            "TMessageBoxForm", [&] { QTest::mouseClick(btnDeleteAll, Qt::LeftButton); },
            [answer](QDialog* box) {
                // The buttons are told apart by caption, which includes the ampersand that marks
                // the shortcut letter.
                for (QPushButton* btn : box->findChildren<QPushButton*>())
                    if (btn->text() == QString::fromLatin1(answer))
                        btn->click();
            });
    }
    EXPECT_EQ(lv->topLevelItemCount(), 0);
    EXPECT_TRUE(favs.IsEmpty());
    EXPECT_FALSE(btnDeleteAll->isEnabled());
}

TEST_F(FavouritesTest, OpeningAgainBringsTheOneWindowToTheFront)
{
    auto mgr = MakeManager();
    mgr->Favourites().Add(M("Alpha"), QDateTime::currentDateTime());
    TFavouritesDlg* dlg = ShowDialog(*mgr);
    ASSERT_NE(dlg, nullptr);
    // The selection serves as a mark: a newly made window would open with nothing selected.
    ClickRow(List(dlg), QStringLiteral("Alpha"));
    ActivateOtherWindow();
    EXPECT_FALSE(dlg->isActiveWindow());

    mgr->ShowDialogue();
    EXPECT_EQ(TFavouritesDlg::Instance(), dlg);
    EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
    EXPECT_EQ(Selected(List(dlg)), "Alpha"); // the same window, not a new one

    // Closing frees it; freeing the manager closes an open one.
    QPointer<TFavouritesDlg> guard(dlg);
    // From here on dlg may dangle, so only the guard is consulted.
    QTest::mouseClick(dlg->findChild<QPushButton*>("btnClose"), Qt::LeftButton);
    // The close button frees the window through the event loop, hence the wait. Freeing the
    // manager deletes it at once, so the last check below needs none.
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
    EXPECT_FALSE(TFavouritesDlg::IsDisplayed());
    guard = ShowDialog(*mgr);
    mgr.reset();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(FavouritesTest, InactiveTransparencyFadesAndIsKeptBetweenRuns)
{
    auto mgr = MakeManager();
    TFavouritesDlg* dlg = ShowDialog(*mgr);
    ASSERT_NE(dlg, nullptr);
    auto* bar = dlg->findChild<QSlider*>("tbTransparency");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 160); // first run
    // The bar sets only the opacity for the inactive window. The active window stays at 255, fully
    // opaque.
    EXPECT_EQ(dlg->AlphaBlendValue(), 255);
    bar->setValue(128);
    EXPECT_EQ(dlg->AlphaBlendValue(), 255); // moved by the program, not held by the user

    ActivateOtherWindow();
    // The fade runs in steps driven by the event loop, so the test polls for the final value, for
    // up to 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->AlphaBlendValue() == 128; }, 5000))
        << "stopped at " << dlg->AlphaBlendValue();
    // 128 / 255 is about 0.502. The tolerance of 0.01 is between two and three steps of the 255,
    // enough for rounding.
    EXPECT_NEAR(dlg->windowOpacity(), 128 / 255.0, 0.01);
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->AlphaBlendValue() == 255; }, 5000))
        << "stopped at " << dlg->AlphaBlendValue();

    // While the user holds the bar, the window shows each position at once.
    bar->setFocus();
    // A press without a release counts as holding the bar. The key moves it one step, from 128 to
    // 129.
    QTest::keyPress(bar, Qt::Key_Right);
    EXPECT_EQ(bar->value(), 129);
    // Read without waiting: while the bar is held the window jumps to the value and does not fade.
    EXPECT_EQ(dlg->AlphaBlendValue(), 129);
    QTest::keyRelease(bar, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->AlphaBlendValue() == 255; }, 5000));
    // Keys that take the focus away are released elsewhere: the hold ends all the same, the
    // window turns opaque again and fades when another window is activated.
    QTest::keyPress(bar, Qt::Key_Right);
    // One more step up from 129, which also becomes the level expected after the next fade and
    // after reopening.
    ASSERT_EQ(dlg->AlphaBlendValue(), 130);
    QTest::keyPress(bar, Qt::Key_Tab);
    // The case depends on this: if the bar kept the focus, it would receive the release itself and
    // the hold would end the ordinary way.
    ASSERT_FALSE(bar->hasFocus());
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->AlphaBlendValue() == 255; }, 5000))
        << "stopped at " << dlg->AlphaBlendValue();
    ActivateOtherWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg->AlphaBlendValue() == 130; }, 5000))
        << "stopped at " << dlg->AlphaBlendValue();
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));

    dlg->findChild<QCheckBox*>("chkNewTab")->setChecked(true);
    TFavouritesDlg::Close();
    // The old pointer is dead after Close, so it is replaced. The window is a new one, so the
    // values checked below must have been stored outside the old one.
    dlg = ShowDialog(*mgr);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->findChild<QSlider*>("tbTransparency")->value(), 130);
    EXPECT_TRUE(dlg->findChild<QCheckBox*>("chkNewTab")->isChecked());
}

} // namespace
