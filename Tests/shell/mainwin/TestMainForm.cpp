// The main window on the example database, with the real browser engine: start-up fills both
// panes and the status bar, the user's clicks in the overview show pages, and the history and tab
// commands work through the window's actions.
#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"
#include "CIGuard.h"
#include "Compilers.UCompilers.h"
#include "Compilers.UIntfs.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "FmCompErrorDlg.h"
#include "FmMain.h"
#include "FmTestCompileDlg.h"
#include "FmTrappedBugReportDlg.h"
#include "FrDetail.h"
#include "FrDetailView.h"
#include "FrOverview.h"
#include "UAppInfo.h"
#include "UCompileMgr.h"
#include "UDialogMgr.h"
#include "UDlgHelper.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "UHistoryMenus.h"
#include "UPreferencePages.h"
#include "UPreferences.h"
#include "UPrintEngine.h"
#include "UPrinterFactory.h"
#include "UQuery.h"
#include "USearch.h"
#include "USnippetPageStructure.h"
#include "UStatusBarMgr.h"
#include "UTestUnitDlgMgr.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "ModalDialogs.h"

namespace
{
// The longest a wait may take, not a delay: QTest::qWaitFor returns as soon as its condition
// holds, so a generous value costs time just when a test fails.
constexpr int cWaitMs = 15000;
// A test compile with the real compiler may take long on a busy machine.
constexpr int cCompileWaitMs = 60000;

// Copies the example main database into the program's main-database folder (inside the test's
// private data folder), as scripts/run does for a first start.
void InstallExampleDatabase()
{
    // Also serves as the repair step: tests that delete or edit a database file call this again
    // before they end. Files in the target folder that the example does not have are left alone.
    const QDir src(QStringLiteral(PELORIN_SOURCE_DIR "/Data/example-db"));
    const QString dest = TAppInfo::AppDataDir();
    QDir().mkpath(dest);
    for (const QString& name : src.entryList(QDir::Files)) {
        // QFile::copy does not overwrite, so the old file has to go first; otherwise a file
        // altered by an earlier test would stay.
        QFile::remove(dest + QLatin1Char('/') + name);
        QFile::copy(src.filePath(name), dest + QLatin1Char('/') + name);
    }
}

// Fixture that opens one real main window for a test and reads its state back through object
// names, the overview tree and JavaScript run in the detail pane's browser. Pages and action
// states change while events are handled, so tests poll for them with QTest::qWaitFor instead of
// reading them straight after a click. Derived fixtures hook in through BeforeForm(), or do their
// preparation in SetUp() before they call this one's.
struct MainFormTest : ::testing::Test
{
    // googletest runs this before the first test of a suite, and a derived fixture is a suite of
    // its own. The database is therefore copied afresh for the derived fixtures too, and both
    // calls may run several times in one process.
    static void SetUpTestSuite()
    {
        InstallExampleDatabase();
        // As the program does before it opens any window.
        RegisterPreferencePages();
    }

    // Owned here so that a test can close the window and put a new one in its place; the helpers
    // below look things up in whichever window is current.
    std::unique_ptr<TMainForm> form;

    // Runs on the fresh settings, before the window is made.
    virtual void BeforeForm() {}

    void SetUp() override
    {
        // Each window starts from no stored state: no earlier test's size, splitter or tab.
        QFile::remove(TAppInfo::UserConfigFileName());
        // After the removal, so that what the hook writes survives, and before the constructor, so
        // that the new window finds it.
        BeforeForm();
        form = std::make_unique<TMainForm>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // A failed assertion in SetUp() makes googletest skip the test's body, so tests may take
        // it that the welcome page is up and the browser answers scripts. TearDown() still runs.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Heading(QStringLiteral("h1")).contains(QStringLiteral("Pelorin 4")); },
            cWaitMs))
            << "the welcome page did not show";
    }

    void TearDown() override
    {
        // Closing runs the window's own closing code, which stores its state and saves the user
        // database; destroying the object alone would not send a close event. A test may have
        // reset the form already.
        if (form)
            form->close();
        form.reset();
    }

    // Searches the whole tree of children, so parts inside nested frames are found from the
    // window. Gives nullptr unless both the object name and the type T fit.
    template <class T> T* Child(const char* name) const
    {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    QAction* Action(const char* name) const { return Child<QAction>(name); }
    // Looked up on each call rather than kept, so it stays right after a test has replaced the
    // form.
    QTreeWidget* Tree() const { return Child<TOverviewFrame>("frmOverview")->Tree(); }
    QTabBar* Tabs() const { return Child<QTabBar>("tcViews"); }

    // The text of the first element the CSS selector finds in the detail pane's page.
    QString Heading(const QString& selector) const
    {
        // A missing pane and a selector that matches nothing both give an empty text, which a
        // polling caller can treat as "not there yet".
        auto* view = Child<TDetailViewFrame>("frmDetailView");
        if (!view)
            return {};
        // The selector travels as an argument of the function, so it needs no quoting inside the
        // script's source.
        return TWBControlHelper::CallFunction(
                   view->Browser(), QStringLiteral("test.Text"),
                   QStringLiteral("function (s) { var e = document.querySelector(s);"
                                  " return e ? e.textContent : ''; }"),
                   {selector})
            .toString();
    }
    // Empty on a page without that element, which makes Shows() false for a page that is not a
    // snippet's.
    QString SnippetShown() const { return Heading(QStringLiteral("#snippetname")); }

    QTreeWidgetItem* FindNode(const QString& text) const
    {
        // Matches the whole text at any depth; if a text occurs twice, the first item wins. The
        // item belongs to the tree, so look it up again after anything that refills the overview.
        const QList<QTreeWidgetItem*> found =
            Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // Tests also use the nullptr as a result: it shows that a search has taken the snippet out
        // of the overview.
        return found.isEmpty() ? nullptr : found.first();
    }

    // Clicks a snippet in the overview as the user does, making its section visible first.
    void ClickSnippet(const QString& name, Qt::KeyboardModifiers modifiers = {})
    {
        QTreeWidgetItem* node = FindNode(name);
        // A failed assertion ends this helper and not the calling test. The caller notices when
        // its own wait for the page runs out.
        ASSERT_NE(node, nullptr) << "no node " << name.toStdString();
        if (node->parent())
            node->parent()->setExpanded(true);
        // The rectangle is read after expanding and scrolling, because a row under a collapsed
        // section has an empty one and a row scrolled away lies outside the visible part.
        Tree()->scrollToItem(node);
        const QRect rect = Tree()->visualItemRect(node);
        ASSERT_FALSE(rect.isEmpty());
        // visualItemRect() answers in the viewport's coordinates, so the click goes to the
        // viewport; sent to the tree itself it would be off by the frame and the header.
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, modifiers, rect.center());
    }

    bool Shows(const QString& name) const { return SnippetShown() == name; }

    // How many elements the CSS selector finds in the detail pane's page.
    int PageCount(const QString& selector) const
    {
        auto* view = Child<TDetailViewFrame>("frmDetailView");
        // Counts once, without waiting, and toInt() turns a missing result into 0. An expected 0
        // therefore says more after the same selector has been seen to match, as the preferences
        // test does.
        return TWBControlHelper::CallFunction(
                   view->Browser(), QStringLiteral("test.Count"),
                   QStringLiteral("function (s) { return document.querySelectorAll(s).length; }"),
                   {selector})
            .toInt();
    }
};
} // namespace

TEST_F(MainFormTest, StartUpFillsTheOverviewTheWelcomePageAndTheStatusBar)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Pelorin 4"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Pelorin 4"));
    EXPECT_EQ(TDlgHelper::MainForm(), form.get()) << "dialogs without an owner need the window";
    EXPECT_TRUE(form->isEnabled());
    // The example database's snippets, grouped in sections.
    ASSERT_GT(Tree()->topLevelItemCount(), 0);
    EXPECT_NE(FindNode(QStringLiteral("StrReverse")), nullptr);
    // Taken from the database, not written down, so the example data may grow. One arg() fills
    // both places of %1: 50 snippets would read "50 snippets (50 main / 0 user defined)".
    const int total = Database()->GetSnippets()->Count();
    EXPECT_GT(total, 0);
    auto* panel = Child<TStatusBarPanel>("pnlDBInfo");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Text(), QStringLiteral("%1 snippets (%1 main / 0 user defined)").arg(total));
    EXPECT_EQ(Tabs()->count(), 1);
    // One overview style is checked: the stored one, the first by default.
    EXPECT_TRUE(Action("actViewCategorised")->isChecked());
    EXPECT_FALSE(Action("actViewAlphabetical")->isChecked());
    // Nothing to go back to yet.
    EXPECT_FALSE(Action("actGoBack")->isEnabled());
    EXPECT_FALSE(Action("actGoForward")->isEnabled());
}

TEST_F(MainFormTest, ActionsCarryTheirCaptionsHintsAndShortcuts)
{
    struct Case
    {
        const char* name;
        const char* caption;
        const char* shortHint;
        QKeySequence shortcut;
    };
    // An empty sequence in the last column asserts that the command has no shortcut. The keypad
    // modifier is part of the comparison, so a shortcut on the main keyboard's plus or minus would
    // not be equal to these.
    const Case cases[] = {
        {"actGoBack", "Previous", "Previous item", QKeySequence(Qt::ALT | Qt::Key_Left)},
        {"actGoForward", "Next", "Next item", QKeySequence(Qt::ALT | Qt::Key_Right)},
        {"actWelcome", "Welcome Page", "Welcome page", QKeySequence(Qt::ALT | Qt::Key_Home)},
        {"actViewCategorised", "Categorised Snippets", "Categorised snippets", {}},
        {"actViewAlphabetical", "Alphabetical Snippets", "Alphabetical snippets", {}},
        {"actViewSnippetKinds", "Snippets By Kind", "Snippets by kind", {}},
        {"actCloseDetailsTab", "Close Tab", "Close tab", QKeySequence(Qt::CTRL | Qt::Key_F4)},
        {"actCloseUnselectedDetailsTabs", "Close All Other Tabs", "Close all other tabs",
         QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F4)},
        {"actNextTab", "actNextTab", "", QKeySequence(Qt::CTRL | Qt::Key_Tab)},
        {"actExpandNode", "Expand Section", "Expand section",
         QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))},
        {"actCollapseTree", "Collapse All Sections", "Collapse all sections",
         QKeySequence(QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier,
                                      Qt::Key_Minus))},
        {"actCopy", "Copy", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"actSelectAll", "Select All", "Select all text", QKeySequence(Qt::CTRL | Qt::Key_A)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAction* action = Action(c.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(c.caption));
        // Qt answers with the action's text when no tool tip was set. actNextTab has no hint, so
        // its tool tip is expected to read "actNextTab".
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(c.shortHint).isEmpty()
                                         ? action->text()
                                         : QString::fromUtf8(c.shortHint));
        EXPECT_EQ(action->shortcut(), c.shortcut);
    }
    // The View menu offers the history, the overview styles, the tab and the tree commands.
    QMenu* view = Child<QMenu>("miView");
    ASSERT_NE(view, nullptr);
    // Separators are written as "-", so the grouping and the order are compared in one string, and
    // a failure prints both menus whole.
    QStringList names;
    for (QAction* item : view->actions())
        names << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
    EXPECT_EQ(names.join(QLatin1Char(' ')),
              QStringLiteral("actGoBack actGoForward actWelcome - actViewCategorised "
                             "actViewAlphabetical actViewSnippetKinds - actNewDetailsTab "
                             "actCloseDetailsTab actCloseAllDetailsTabs - actViewDependencies - "
                             "actCollapseNode actExpandNode actCollapseTree actExpandTree"));
}

TEST_F(MainFormTest, ClickingSnippetsShowsThemAndTheHistoryGoesBackAndForward)
{
    ClickSnippet(QStringLiteral("StrReverse"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shows(QStringLiteral("StrReverse")); }, cWaitMs))
        << "the snippet's page did not show; shown: " << SnippetShown().toStdString();
    ClickSnippet(QStringLiteral("GCD"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shows(QStringLiteral("GCD")); }, cWaitMs));
    EXPECT_EQ(Tabs()->count(), 1) << "a plain click reuses the selected tab";

    // Action states are refreshed a little after the page shows, so the test waits for the change
    // it expects and then reads the other action at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Action("actGoBack")->isEnabled(); }, cWaitMs));
    EXPECT_FALSE(Action("actGoForward")->isEnabled());
    Action("actGoBack")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shows(QStringLiteral("StrReverse")); }, cWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Action("actGoForward")->isEnabled(); }, cWaitMs));
    // The overview follows the page shown.
    EXPECT_EQ(Tree()->currentItem(), FindNode(QStringLiteral("StrReverse")));

    Action("actGoForward")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shows(QStringLiteral("GCD")); }, cWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Action("actGoForward")->isEnabled(); }, cWaitMs));

    // The back button's menu lists what the back command would go to.
    auto* back = Child<QToolButton>("tbGoBack");
    ASSERT_NE(back, nullptr);
    auto* menu = dynamic_cast<THistoryMenu*>(back->menu());
    ASSERT_NE(menu, nullptr);
    // Fills the menu without popping it up, which keeps the test free of a menu window to close
    // again.
    menu->Rebuild();
    // One entry: of the two snippets visited GCD is the current one, and the welcome page shown at
    // start-up is not part of the history.
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_TRUE(menu->actions().first()->text().contains(QStringLiteral("StrReverse")))
        << menu->actions().first()->text().toStdString();

    // The back key with Ctrl held opens the earlier item in a tab of its own.
    Tree()->setFocus();
    QTest::keyClick(Tree(), Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tabs()->count() == 2; }, cWaitMs))
        << "Ctrl+Alt+Left did not open a tab";
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shows(QStringLiteral("StrReverse")); }, cWaitMs));
}

TEST_F(MainFormTest, CtrlClickOpensANewTabAndTheTabCommandsCloseAndCycle)
{
    ClickSnippet(QStringLiteral("StrReverse"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shows(QStringLiteral("StrReverse")); }, cWaitMs));
    ClickSnippet(QStringLiteral("GCD"), Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tabs()->count() == 2; }, cWaitMs))
        << "Ctrl+click did not open a tab";
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shows(QStringLiteral("GCD")); }, cWaitMs));
    // The new tab was added after the first and became the selected one, which is why the next
    // step can test going round from the last tab.
    EXPECT_EQ(Tabs()->currentIndex(), 1);

    // Cycling goes through the pane that has the focus.
    Tabs()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tabs()->hasFocus(); }, cWaitMs));
    // From index 1 of two tabs the next one is index 0, so this also covers the wrap-around.
    Action("actNextTab")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shows(QStringLiteral("StrReverse")); }, cWaitMs));
    EXPECT_EQ(Tabs()->currentIndex(), 0);

    // trigger() does nothing on a disabled action, so without this wait a slow update of the
    // action states would look like a command that fails.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Action("actCloseUnselectedDetailsTabs")->isEnabled(); }, cWaitMs));
    Action("actCloseUnselectedDetailsTabs")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tabs()->count() == 1; }, cWaitMs));
    // Index 0 was selected when the others were closed, so the tab with StrReverse is the one that
    // stays and the GCD tab goes.
    EXPECT_EQ(SnippetShown(), QStringLiteral("StrReverse"));

    // The last tab can be closed as well, which leaves the pane with none.
    Action("actCloseDetailsTab")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Tabs()->count() == 0; }, cWaitMs));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !Action("actCloseDetailsTab")->isEnabled(); }, cWaitMs))
        << "closing needs a tab to close";
}

TEST_F(MainFormTest, OverviewStyleAndTreeActionsDriveTheOverview)
{
    auto* styles = Child<QTabBar>("tcDisplayStyle");
    ASSERT_NE(styles, nullptr);
    Action("actViewAlphabetical")->trigger();
    // Index 1 is the alphabetical style; the test on closing below finds the style by kind at
    // index 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return styles->currentIndex() == 1; }, cWaitMs));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Action("actViewAlphabetical")->isChecked(); }, cWaitMs));
    // The three style actions exclude one another: checking one has to clear the other two.
    EXPECT_FALSE(Action("actViewCategorised")->isChecked());
    EXPECT_FALSE(Action("actViewSnippetKinds")->isChecked());

    // Expanding comes first so that collapsing has something to undo. Sections are the tree's
    // top-level items, so the two loops look at those alone.
    Action("actExpandTree")->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int i = 0; i < Tree()->topLevelItemCount(); ++i)
                if (!Tree()->topLevelItem(i)->isExpanded())
                    return false;
            return true;
        },
        cWaitMs))
        << "not every section expanded";
    Action("actCollapseTree")->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int i = 0; i < Tree()->topLevelItemCount(); ++i)
                if (Tree()->topLevelItem(i)->isExpanded())
                    return false;
            return true;
        },
        cWaitMs))
        << "not every section collapsed";
}

TEST_F(MainFormTest, ClosingStoresTheSplitterAndTheOverviewTab)
{
    Action("actViewSnippetKinds")->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Action("actViewSnippetKinds")->isChecked(); }, cWaitMs));
    // 40 pixels away from the width a window gets by itself, so the check after reopening cannot
    // pass on the default width.
    const int leftWidth = Child<QWidget>("pnlLeft")->width() + 40;
    // Keeping the sum unchanged lets the splitter take the sizes as given. Panes of 200 and 600
    // give a total of 800, and 240 and 560 are asked for.
    const int total = Child<QWidget>("pnlLeft")->width() + Child<QWidget>("pnlRight")->width();
    Child<QSplitter>("splitVert")->setSizes({leftWidth, total - leftWidth});
    // close() writes the state and reset() destroys the window. The settings file is not removed
    // here as SetUp() does, so it is how the next window learns the values.
    form->close();
    form.reset();

    // The next window opens on the tab the last one closed on.
    form = std::make_unique<TMainForm>();
    form->show();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Action("actViewSnippetKinds")->isChecked(); }, cWaitMs));
    EXPECT_EQ(Child<QTabBar>("tcDisplayStyle")->currentIndex(), 2);
    EXPECT_EQ(Child<QWidget>("pnlLeft")->width(), leftWidth);
    // Its tree is the one an overview shows on that tab's first display.
    const auto outline = [](const QTreeWidget* tree) {
        // A row is its expanded flag followed by its text, as in "1String Routines|0StrReverse",
        // listed in tree order. Two trees give the same string when rows, order and expansion
        // agree.
        QStringList rows;
        // The iterator takes a non-const tree; the cast is for that alone, as nothing is changed.
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
            rows << QString::number((*it)->isExpanded()) + (*it)->text(0);
        return rows.join(QLatin1Char('|')).toStdString();
    };
    // A second overview outside the window, set to the same tab and given the same selection,
    // supplies the expected rows, so that none need to be written down here.
    TOverviewFrame fresh;
    fresh.Initialise(2);
    fresh.Display(Query()->GetSelection(), true);
    ASSERT_GT(fresh.Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(outline(Tree()), outline(fresh.Tree()));
    // Shows that a window which started on a restored style still changes it on command.
    Action("actViewCategorised")->trigger();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Action("actViewCategorised")->isChecked(); }, cWaitMs));
}

namespace
{
ISearchPtr TextSearch(const char* words)
{
    // The tests pass one word at a time, so joining words with slAnd has no bearing on what they
    // find.
    return TSearchFactory::CreateSearch(TSearchFilterFactory::CreateTextSearchFilter(
        QString::fromUtf8(words), TSearchLogic::slAnd, {}));
}

// Runs Action while a zero-delay timer waits for the modal box it opens, notes the box's text
// and closes it. Empty when no box opened.
QString ModalTextDuring(const std::function<void()>& action)
{
    QString text;
    bool done = false;
    // A modal box runs its own event loop inside action(), so code placed after the call could not
    // reach it while it is open. The timer is set beforehand and fires in that loop. If no box
    // opens, it fires in the wait further down.
    QTimer::singleShot(0, [&] {
        // A box that never opens shows as an empty text.
        (void)QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000);
        if (QWidget* box = QApplication::activeModalWidget()) {
            QStringList labels;
            // Labels without text, such as one that holds an icon, are left out. A box with a
            // single paragraph thus gives exactly that paragraph, which one test compares for
            // equality.
            for (QLabel* label : box->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    labels << label->text();
            text = labels.join(QLatin1Char('|'));
            box->close();
        }
        done = true;
    });
    action();
    // The timer's function refers to text and done on this stack frame, so the frame has to last
    // until it has run. 6000 ms outlasts the 5000 ms it may spend waiting for a box.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 6000));
    return text;
}
} // namespace

TEST_F(MainFormTest, ASearchNarrowsTheOverviewAndOneThatFindsNothingSaysWhatHappened)
{
    // A search narrows the query and not the database: this count has to be the same at the end of
    // the test.
    const int all = Database()->GetSnippets()->Count();
    form->DoSearch(TextSearch("reverse"), false);
    EXPECT_TRUE(Query()->IsSearchActive());
    ASSERT_NE(FindNode(QStringLiteral("StrReverse")), nullptr);
    EXPECT_EQ(FindNode(QStringLiteral("GCD")), nullptr) << "the overview shows only what was found";
    EXPECT_NE(Child<TStatusBarPanel>("pnlSearchInfo")->Text(),
              QStringLiteral("All snippets selected"));

    struct Case
    {
        bool refine;
        const char* expected;
    };
    // Both cases run while the "reverse" search is active, since the first one that finds nothing
    // leaves it in place. The second sentence of the message depends on the refine flag.
    for (const Case& c : {Case{true, "No changes were made to the existing search results."},
                          Case{false, "The previous search results have been cleared."}}) {
        SCOPED_TRACE(c.refine);
        const QString text =
            ModalTextDuring([&] { form->DoSearch(TextSearch("zzznotthere"), c.refine); });
        EXPECT_TRUE(text.contains(QStringLiteral("The search did not find any snippets.")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << text.toStdString();
    }
    // Nothing found changes nothing: the earlier results still show.
    EXPECT_NE(FindNode(QStringLiteral("StrReverse")), nullptr);
    EXPECT_EQ(FindNode(QStringLiteral("GCD")), nullptr);

    // Brings about the state with no search active, so the same failing search has no earlier
    // results to report on.
    Query()->Reset();
    const QString single =
        ModalTextDuring([&] { form->DoSearch(TextSearch("zzznotthere"), false); });
    EXPECT_EQ(single, QStringLiteral("The search did not find any snippets."))
        << "with no search active the message is the one sentence";
    EXPECT_EQ(Database()->GetSnippets()->Count(), all);
}

TEST_F(MainFormTest, TheSplitterKeepsBothPanesUsable)
{
    auto* splitter = Child<QSplitter>("splitVert");
    QWidget* left = Child<QWidget>("pnlLeft");
    QWidget* right = Child<QWidget>("pnlRight");
    form->resize(700, 500);
    // The window system may carry out a resize later, and the total taken next has to belong to
    // the new width.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->width() == 700; }, cWaitMs));
    // Asking for a left pane too narrow or too wide either way stops at the limits.
    const int total = left->width() + right->width();
    // With a total of 690 the four positions ask for left panes of 150, 0, 391 and 690, which
    // would leave 540, 690, 299 and 0 for the right. Both ends are thus tried just past a limit
    // and at the extreme.
    for (int pos : {150, 0, total - 299, total}) {
        SCOPED_TRACE(pos);
        splitter->setSizes({pos, total - pos});
        EXPECT_GE(left->width(), TMainForm::cMinLeftWidth);
        EXPECT_GE(right->width(), TMainForm::cMinRightWidth);
    }
    // A position well inside the limits is taken to the pixel, so the limits do not shift ordinary
    // requests.
    splitter->setSizes({250, total - 250});
    EXPECT_EQ(left->width(), 250);
    // The window cannot be made smaller than its minimum, where both panes still fit.
    form->resize(100, 100);
    EXPECT_GE(form->width(), TMainForm::cMinWidth);
    EXPECT_GE(right->width(), TMainForm::cMinRightWidth);
}

TEST_F(MainFormTest, TheCommandUnderTheMouseExplainsItselfInTheStatusBar)
{
    auto* back = Child<QToolButton>("tbGoBack");
    ASSERT_NE(back, nullptr);
    auto* bar = Child<QStatusBar>("sbStatusBar");
    // Entering the button makes Qt send the status tip of its action to the window, and leaving it
    // sends an empty one. The text expected is the long hint, not the shorter tool tip.
    QTest::mouseMove(back, back->rect().center());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return bar->currentMessage() ==
                   QStringLiteral("Display the previous item in the history list");
        },
        cWaitMs))
        << "shown: " << bar->currentMessage().toStdString();
    // Moving on to another widget is what gives the button its leave event.
    QTest::mouseMove(Tree()->viewport(), Tree()->viewport()->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->currentMessage().isEmpty(); }, cWaitMs))
        << "the hint stays after the mouse left";
}

TEST_F(MainFormTest, AnEditDisablesTheWindowUntilItEndsAndClosingSavesItUnasked)
{
    // Editing goes through a second interface of the same database object; the cast gives a null
    // pointer if the object does not offer it.
    auto edit = std::dynamic_pointer_cast<IDatabaseEdit>(Database());
    ASSERT_TRUE(edit);
    // Notes whether the window was disabled while the database changed.
    struct Probe
    {
        TMainForm* form;
        bool disabledDuringEdit = false;
        void Handle(void*, const TEventInfo& info)
        {
            // Runs while AddCategory() is still at work, so the state read here is the one during
            // the edit. The cast gives null for an event of another type, and other kinds of
            // change are passed over.
            auto change = std::dynamic_pointer_cast<IDatabaseChangeEventInfo>(info);
            if (change && change->GetKind() == TDatabaseChangeEventKind::evCategoryAdded)
                disabledDuringEdit = !form->isEnabled();
        }
    } probe{form.get()};
    // The handler keeps the address of probe, so it has to be taken off again while probe is still
    // alive.
    Database()->AddChangeEventHandler(TNotifyEventInfo::Bind<&Probe::Handle>(&probe));
    TCategoryData data;
    data.Desc = QStringLiteral("My Own");
    edit->AddCategory(QStringLiteral("myown"), data);
    // Bound a second time from the same method and object, which is how the handler added above is
    // identified.
    Database()->RemoveChangeEventHandler(TNotifyEventInfo::Bind<&Probe::Handle>(&probe));
    EXPECT_TRUE(probe.disabledDuringEdit);
    EXPECT_TRUE(form->isEnabled());
    // Updated() tells of changes not yet saved. It has to be true here, or the false expected
    // after closing would prove nothing.
    ASSERT_TRUE(edit->Updated());

    const QDir userDir(TAppInfo::UserDataDir());
    // Nothing is set up to answer a message box, so a question asked on closing would hold the
    // test at this line.
    form->close();
    EXPECT_FALSE(edit->Updated()) << "closing did not save the user database";
    EXPECT_FALSE(userDir.entryList(QDir::Files).isEmpty());
    // The save has put files on disk that outlive this test; without them a later load finds no
    // user database.
    QDir(TAppInfo::UserDataDir()).removeRecursively();
}

namespace
{
// Answers the next message boxes in turn, pressing the button with each caption; the texts of the
// boxes answered are collected.
void AnswerMessageBoxes(QStringList answers, QStringList& texts)
{
    // Has to be called before the box opens, because the box blocks its opener; the timer then
    // fires in the box's event loop. The answers are copied and mutable lets takeFirst() shorten
    // that copy, while texts is a reference, so the caller's list has to outlive the timers.
    QTimer::singleShot(0, [answers, &texts]() mutable {
        QWidget* box = nullptr;
        // The object name keeps another modal window from being taken for the message box. On a
        // timeout nothing is added to texts, and the caller sees it by the number of entries.
        if (!QTest::qWaitFor(
                [&] {
                    box = QApplication::activeModalWidget();
                    return box && box->objectName() == QLatin1String("MessageBoxForm");
                },
                5000))
            return;
        QStringList lines;
        for (const QLabel* label : box->findChildren<QLabel*>())
            lines << label->text();
        texts << lines.join(QLatin1Char(' '));
        // There has to be one answer at least. The callers pass one or two, and the call further
        // down is made just when some are left.
        const QString answer = answers.takeFirst();
        // The caption is compared with its mnemonic mark, so the answers are written "&No" and
        // "&Yes", not "No" and "Yes".
        for (QPushButton* button : box->findChildren<QPushButton*>())
            if (button->text() == answer) {
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
        // Sets a fresh timer for the following box. With "&Yes" and "&No" the first box gets Yes,
        // and the one that comes up after it gets No.
        if (!answers.isEmpty())
            AnswerMessageBoxes(answers, texts);
    });
}
} // namespace

TEST(MainFormLoadError, AMainDatabaseReadErrorIsReportedOnceAndTheWindowOpensEmpty)
{
    // A snippet whose source file is missing makes the main database unreadable.
    InstallExampleDatabase();
    const QString missing = TAppInfo::AppDataDir() + QStringLiteral("/StrReverse.dat");
    ASSERT_TRUE(QFile::remove(missing));
    QStringList reported;
    // Set before the window is made, so that an error of the first load ends up in the list. The
    // handler refers to a local variable, which is why it is replaced by an empty one later in the
    // test.
    TExceptionHandler::SetHandler([&](const std::exception_ptr& e) {
        reported << (TExceptionHandler::Kind(e) == TTrappedExceptionKind::tekError
                         ? QStringLiteral("error")
                         : QStringLiteral("bug"));
    });
    auto form = std::make_unique<TMainForm>();
    form->show();
    auto* view = form->findChild<TDetailViewFrame*>(QStringLiteral("frmDetailView"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return TWBControlHelper::CallFunction(
                       view->Browser(), QStringLiteral("test.H1"),
                       QStringLiteral("function () { var e = document.querySelector('h1');"
                                      " return e ? e.textContent : ''; }"))
                .toString()
                .contains(QStringLiteral("Pelorin 4"));
        },
        cWaitMs))
        << "the welcome page did not show";
    TExceptionHandler::SetHandler({});
    // Compared with a list of one, so a second report of the same failure would fail as well as a
    // report of the wrong kind.
    EXPECT_EQ(reported, QStringList{QStringLiteral("error")});
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(form->findChild<TOverviewFrame*>(QStringLiteral("frmOverview"))
                  ->Tree()
                  ->topLevelItemCount(),
              0);
    EXPECT_EQ(form->findChild<TStatusBarPanel*>(QStringLiteral("pnlDBInfo"))->Text(),
              QStringLiteral("0 snippets (0 main / 0 user defined)"));
    // With nothing loaded, what needs snippets is not offered; adding, importing and help are.
    const auto enabled = [&](const char* name) {
        return form->findChild<QAction*>(QString::fromLatin1(name))->isEnabled();
    };
    // Waits for one action that has to become enabled; the states of the others are then read at
    // once, the disabled ones included.
    ASSERT_TRUE(QTest::qWaitFor([&] { return enabled("actAddSnippet"); }, cWaitMs));
    for (const char* name : {"actSaveUnit", "actWelcome", "actFindText", "actFindCompiler",
                             "actSelectSnippets", "actLoadSelection"})
        EXPECT_FALSE(enabled(name)) << name;
    for (const char* name :
         {"actImportCode", "actHelpContents", "actHelpQuickStart", "actLicense", "actAbout"})
        EXPECT_TRUE(enabled(name)) << name;

    // A change made after the failed load is not saved over the user database on closing, and
    // the user is told so, as a warning rather than a fault of the program.
    auto edit = std::dynamic_pointer_cast<IDatabaseEdit>(Database());
    TCategoryData data;
    data.Desc = QStringLiteral("After the failure");
    edit->AddCategory(QStringLiteral("after"), data);
    const QString userDB = TAppInfo::UserDataDir() + QStringLiteral("/database.xml");
    // Taken before the close and compared after it. A missing file reads as empty bytes, so
    // whether it existed is kept separately; together they show that it was not created, removed
    // or rewritten.
    const bool existed = QFile::exists(userDB);
    const QByteArray before = [&] {
        QFile f(userDB);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QStringList texts;
    // Set up before close(), which does not return until the warning has been answered.
    AnswerMessageBoxes({QStringLiteral("OK")}, texts);
    reported.clear();
    // Whatever reaches the handler during the close counts, whatever its kind: the refusal has to
    // come as a message box and not as a reported exception.
    TExceptionHandler::SetHandler([&](const std::exception_ptr&) { reported << "reported"; });
    form->close();
    TExceptionHandler::SetHandler({});
    EXPECT_TRUE(reported.isEmpty()) << "the refusal to save was reported as an error";
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains(QStringLiteral("have not been saved")))
        << texts.first().toStdString();
    EXPECT_EQ(QFile::exists(userDB), existed);
    QFile after(userDB);
    EXPECT_EQ(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), before);
    form.reset();
    // Brings the deleted source file back for the tests that follow.
    InstallExampleDatabase();
}

namespace
{
// Dialogs whose database update always succeeds, as if the user had downloaded an update.
class TUpdatedDialogMgr : public TDialogMgr
{
public:
    using TDialogMgr::TDialogMgr;
    // Opens no dialog and changes no files. The true alone makes the window go on as after a real
    // update, asking about unsaved changes and reloading.
    bool ExecDBUpdateDlg() override { return true; }
};

// Hands the window the manager above through its factory method. The window has to call that
// method after its constructor is done, since a virtual call made during the base constructor
// would not reach this override.
class TUpdatingMainForm : public TMainForm
{
protected:
    TDialogMgr* CreateDialogMgr() override { return new TUpdatedDialogMgr(this); }
};
} // namespace

TEST(MainFormUpdate, AnUpdateAnsweredNoToSavingReloadsAndLosesTheUserChanges)
{
    InstallExampleDatabase();
    // Without the fixture the stored state has to be cleared here, for the same reason as in its
    // SetUp().
    QFile::remove(TAppInfo::UserConfigFileName());
    auto form = std::make_unique<TUpdatingMainForm>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    auto* update = form->findChild<QAction*>(QStringLiteral("actUpdateDbase"));
    // The action becomes available once the window is set up, so the category below is added to a
    // loaded database and not lost to the first load.
    ASSERT_TRUE(QTest::qWaitFor([&] { return update->isEnabled(); }, cWaitMs));
    auto edit = std::dynamic_pointer_cast<IDatabaseEdit>(Database());
    TCategoryData data;
    data.Desc = QStringLiteral("Unsaved");
    edit->AddCategory(QStringLiteral("unsaved"), data);
    // Without unsaved changes the window would have nothing to ask, and the timer would wait for a
    // box in vain.
    ASSERT_TRUE(edit->Updated());

    QStringList texts;
    AnswerMessageBoxes({QStringLiteral("&No")}, texts);
    // Returns after the box has been answered and the reload is done, so the results can be
    // checked without polling.
    update->trigger();
    ASSERT_EQ(texts.size(), 1);
    // The box shows each paragraph in a label of its own.
    EXPECT_EQ(texts.first().simplified().toStdString(),
              "The user database has been changed. Do you wish to save it before updating the "
              "database? Clicking No will cause all recent changes to be lost.");
    // Reloaded from the files: the change is gone, nothing is left to save, and the page says
    // the database was updated.
    EXPECT_EQ(Database()->GetCategories()->Find(QStringLiteral("unsaved")), nullptr);
    EXPECT_FALSE(edit->Updated());
    EXPECT_GT(Database()->GetSnippets()->Count(), 0);
    EXPECT_FALSE(QFile::exists(TAppInfo::UserDataDir() + QStringLiteral("/database.xml")))
        << "No saves nothing";
    // The reload left nothing unsaved, so this close needs no answer prepared.
    form->close();
}

TEST(DatabaseLoaderUI, AnErrorOfTheLoadOnTheWorkerReachesTheCaller)
{
    InstallExampleDatabase();
    // With one source file gone the load fails partway, on the worker thread.
    ASSERT_TRUE(QFile::remove(TAppInfo::AppDataDir() + QStringLiteral("/GCD.dat")));
    QWidget owner;
    owner.show();
    // An exception that escapes a thread's function ends the process, so the loader has to carry
    // it over and throw it again here. EXPECT_THROW accepts EPelorin and classes derived from it.
    EXPECT_THROW(TDatabaseLoaderUI::Execute(&owner), EPelorin);
    InstallExampleDatabase();
    // The same call with the file restored shows that a failed load does not spoil the next one,
    // and it leaves a filled database behind.
    EXPECT_NO_THROW(TDatabaseLoaderUI::Execute(&owner));
    EXPECT_NE(Database()->GetSnippets()->Find(QStringLiteral("GCD"), false), nullptr);
}

TEST_F(MainFormTest, ASaveThatFailsOnClosingOffersToTryAgainAndTheWindowStateIsStoredAnyway)
{
    auto edit = std::dynamic_pointer_cast<IDatabaseEdit>(Database());
    ASSERT_TRUE(edit);
    TCategoryData data;
    data.Desc = QStringLiteral("Unsaved");
    edit->AddCategory(QStringLiteral("unsaved"), data);
    ASSERT_TRUE(edit->Updated());
    // The user database's folder lies under a file, where nothing can be written.
    const QString blocker = TAppInfo::UserAppDir() + QStringLiteral("/blocker");
    {
        // Opened just to create it: the block's end closes the file again.
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Kept to undo the change at the end; the folder is a setting of the whole process, not of
    // this window.
    const QString oldDir = TAppInfo::UserDataDir();
    // No folder can be made beneath a plain file, whatever the user's rights, so saving fails
    // under root too, where a read-only folder would not stop it.
    TAppInfo::ChangeUserDataDir(blocker + QStringLiteral("/UserDatabase"));

    QStringList texts;
    // Yes tries again and fails for the same reason, which brings the second box; No gives up and
    // lets the window close. Hence two texts are expected.
    AnswerMessageBoxes({QStringLiteral("&Yes"), QStringLiteral("&No")}, texts);
    form->close();
    EXPECT_EQ(texts.size(), 2) << "trying again did not fail again: "
                               << texts.join('|').toStdString();
    for (const QString& text : texts)
        EXPECT_TRUE(text.contains(QStringLiteral("could not be saved")) &&
                    text.contains(QStringLiteral("try again")))
            << text.toStdString();
    // The category is still unsaved in memory, so a failed attempt must not clear the flag.
    EXPECT_TRUE(edit->Updated()) << "the changes were reported as saved";
    QFile config(TAppInfo::UserConfigFileName());
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    // The settings file is searched for the UTF-16 form of the name, as raw bytes at two per unit
    // and without a terminator. The 20 characters make 40 bytes; a search for plain ASCII would
    // not match them.
    const QString section = QStringLiteral("WindowState:MainForm");
    EXPECT_TRUE(config.readAll().contains(
        QByteArray(reinterpret_cast<const char*>(section.utf16()), section.size() * 2)))
        << "the window's state was not stored";
    // Comes before the reload below, which would otherwise look for the user database under the
    // blocking file. The reload then drops the category that was not saved.
    TAppInfo::ChangeUserDataDir(oldDir);
    QFile::remove(blocker);
    // Leaves the database as the other tests expect it.
    Database()->Load();
}

namespace
{
// A window whose database cannot be read because of a fault in the program itself.
class TFailingMainForm : public TMainForm
{
protected:
    // Throws EBug so that Kind() gives something other than tekError and the test notes "bug". A
    // missing data file, as in the test on read errors, is noted as "error".
    void LoadDatabaseFiles() override { throw EBug(QStringLiteral("the loader failed")); }
};
} // namespace

TEST(MainFormInitError, AFaultWhileTheWindowIsSetUpIsReportedAndTheWindowCloses)
{
    InstallExampleDatabase();
    QStringList reported;
    TExceptionHandler::SetHandler([&](const std::exception_ptr& e) {
        reported << (TExceptionHandler::Kind(e) == TTrappedExceptionKind::tekError
                         ? QStringLiteral("error")
                         : QStringLiteral("bug"));
    });
    auto form = std::make_unique<TFailingMainForm>();
    form->show();
    // Holds whether or not the load has failed yet: the window has to stay disabled until its
    // set-up is complete, and here it does not get that far.
    EXPECT_FALSE(form->isEnabled()) << "a half-made window may not be used";
    // The test does not call close() itself; the window has to do it after the fault.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, cWaitMs))
        << "the window did not close";
    TExceptionHandler::SetHandler({});
    // One entry and of the right kind, so the fault is reported once, and closing the half-made
    // window adds no report.
    EXPECT_EQ(reported, QStringList{QStringLiteral("bug")});
    EXPECT_FALSE(form->isEnabled());
    form.reset();
}

namespace
{
// A window asked to close as soon as it handles events, which is while its database loads.
class TClosedWhileLoadingForm : public TMainForm
{
public:
    // Stays -1 if the timer has not fired, which keeps that apart from the 0 nodes of an overview
    // that is not filled yet.
    int NodesWhenAsked = -1;

protected:
    void LoadDatabaseFiles() override
    {
        // Queued before the load starts, so it fires as soon as the loading lets events be
        // handled. Passing this as the context drops the call if the window is destroyed first.
        QTimer::singleShot(0, this, [this] {
            NodesWhenAsked = findChild<TOverviewFrame*>()->Tree()->topLevelItemCount();
            close();
        });
        // The real load has to follow, since the test expects the overview to be filled by the
        // time the window closes.
        TMainForm::LoadDatabaseFiles();
    }
};
} // namespace

TEST(MainFormStartUp, ACloseAskedForWhileTheDatabaseLoadsWaitsUntilTheWindowIsComplete)
{
    InstallExampleDatabase();
    QStringList reported;
    TExceptionHandler::SetHandler([&](const std::exception_ptr&) { reported << "reported"; });
    auto form = std::make_unique<TClosedWhileLoadingForm>();
    form->show();
    // The close is asked for once, early. That the window disappears shows the request was kept
    // until set-up ended and not just refused.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, cWaitMs))
        << "the window did not close";
    TExceptionHandler::SetHandler({});
    EXPECT_EQ(form->NodesWhenAsked, 0) << "the close was asked for after the load";
    // It closed once set up: the overview had been filled, and nothing went wrong.
    EXPECT_GT(form->findChild<TOverviewFrame*>()->Tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(reported.isEmpty());
    form.reset();
}

namespace
{

QList<TTestCompileDlg::TCompilerCtrl*> CompilerLines(QDialog* dlg)
{
    // Needs a TTestCompileDlg, since the cast gives null for another class. The callers get their
    // dialog from WithModalDialog, which is asked for that class by name.
    return qobject_cast<TTestCompileDlg*>(dlg)->CompilerCtrls();
}

// The compile has run and the dialog is the user's again.
bool AllTested(QDialog* dlg)
{
    // crQuery is a line's state before its compiler has run. The test for an empty list is needed
    // because all_of holds for no elements, which would call the dialog finished before its lines
    // were made.
    const auto lines = CompilerLines(dlg);
    return dlg->isEnabled() && !lines.isEmpty() &&
           std::all_of(lines.begin(), lines.end(),
                       [](auto* line) { return line->CompileResult() != TCompileResult::crQuery; });
}

// Points Delphi 7 at Exe, and Free Pascal at the system's compiler, in fresh settings.
void ConfigureDelphi7(const QString& exe)
{
    // Loads the stored list, changes two entries and saves the whole again, so the other compilers
    // keep their settings. The window made afterwards reads the result.
    const auto compilers = TCompilersFactory::CreateAndLoadCompilers();
    compilers->GetCompiler(TCompilerID::ciD7)->SetExecFile(exe);
    compilers->GetCompiler(TCompilerID::ciFPC)->SetExecFile(QStringLiteral("/usr/bin/fpc"));
    TPersistCompilers().Save(compilers);
}

// Fixture for test compiles with chosen compilers. A derived fixture sets delphiExe in its SetUp()
// and then calls the base one, which reaches BeforeForm() and writes the path into the settings
// just before the window is made. A path set later has no effect on that window.
struct MainFormCompileTest : MainFormTest
{
    // Holds the files the fixtures write. It goes with the fixture object, which is after
    // TearDown() has closed the window.
    QTemporaryDir tmp;
    // What Delphi 7 is set to run; empty leaves it unset.
    QString delphiExe;

    void BeforeForm() override
    {
        // With an empty path nothing is stored at all, so the window is left to find compilers by
        // itself.
        if (!delphiExe.isEmpty())
            ConfigureDelphi7(delphiExe);
    }

    TMainCompileMgr* CompileMgr() const { return Child<TMainCompileMgr>("CompileMgr"); }

    void ShowSnippet(const QString& name)
    {
        ClickSnippet(name);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Shows(name); }, cWaitMs));
        // The page shows before the command is enabled, and triggering a disabled action does
        // nothing, so callers may trigger it as soon as this returns.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Action("actTestCompile")->isEnabled(); }, cWaitMs))
            << "the snippet cannot be test-compiled";
    }

    QString WriteFile(const char* name, const QByteArray& content, bool executable)
    {
        const QString path = tmp.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Linux refuses to run a file that is still open for writing, so a script has to be closed
        // before a compile starts it; closing also writes out what is buffered.
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFile::ExeOwner);
        return path;
    }
};

// Adds nothing: it gives tests with no stored compiler settings a suite of their own.
struct MainFormFreshCompileTest : MainFormCompileTest
{
};

struct MainFormFailingCompilerTest : MainFormCompileTest
{
    void SetUp() override
    {
        // A second compiler that always fails with two error lines, beside the real Free Pascal.
        delphiExe = WriteFile("dcc32",
                              "#!/bin/sh\n"
                              "echo 'Borland Delphi Version 15.0'\n"
                              "echo 'Test.dpr(10) Error: Undeclared identifier: Foo'\n"
                              "echo 'Test.dpr(12) Fatal: Could not compile used unit'\n"
                              "exit 1\n",
                              true);
        // Comes last, because this call runs BeforeForm() and makes the window, by when the path
        // has to be set.
        MainFormTest::SetUp();
    }
};

// The file lacks the execute permission, so starting it fails. That differs from the fixture
// above, whose script starts, prints its messages and ends with an error code.
struct MainFormBadCompilerPathTest : MainFormCompileTest
{
    void SetUp() override
    {
        // A file that is there but is not a program.
        delphiExe = WriteFile("notes.txt", "just text\n", false);
        MainFormTest::SetUp();
    }
};
} // namespace

TEST_F(MainFormFreshCompileTest, FreePascalIsFoundAndACompileShowsOneLitLinePerCompiler)
{
    PELORIN_REQUIRE_TOOL(QFileInfo(QStringLiteral("/usr/bin/fpc")).isExecutable(),
                         "Free Pascal is not installed at /usr/bin/fpc");
    // Nothing was configured: the program found the system's compiler and kept the setting.
    const auto fpc = CompileMgr()->Compilers()->GetCompiler(TCompilerID::ciFPC);
    EXPECT_EQ(fpc->GetExecFile(), QStringLiteral("/usr/bin/fpc"));
    // A second list, loaded from the settings, shows that the path was stored and not just kept in
    // the window's own list.
    EXPECT_EQ(
        TCompilersFactory::CreateAndLoadCompilers()->GetCompiler(TCompilerID::ciFPC)->GetExecFile(),
        QStringLiteral("/usr/bin/fpc"));
    EXPECT_EQ(CompileMgr()->Compilers()->GetAvailableCount(), 1);

    // Captions, hints, shortcut and menu of the commands.
    EXPECT_EQ(Action("actTestCompile")->text(), QStringLiteral("Test Compile Snippet..."));
    EXPECT_EQ(Action("actTestCompile")->toolTip(), QStringLiteral("Test compile"));
    EXPECT_EQ(Action("actTestCompile")->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(Action("actViewCompErrs")->text(), QStringLiteral("View Compile Errors..."));
    QStringList names;
    for (QAction* item : Child<QMenu>("miCompile")->actions())
        names << item->objectName();
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("actTestCompile"), QStringLiteral("actViewCompErrs"),
                           QStringLiteral("actViewTestUnit")}));
    EXPECT_FALSE(Action("actTestCompile")->isEnabled()) << "the welcome page is no snippet";

    ShowSnippet(QStringLiteral("GCD"));
    // The trigger does not return while the dialog is open, so the checks are passed in as a
    // function that runs once AllTested holds. The result tells whether it got that far. The
    // longer limit is for the real compiler running in between.
    const bool driven = WithModalDialog(
        "TTestCompileDlg", AllTested, [&] { Action("actTestCompile")->trigger(); },
        [&](QDialog* dlg) {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Test Compile Results"));
            EXPECT_EQ(dlg->findChild<QLabel*>(QStringLiteral("lblSnippetName"))->text(),
                      QStringLiteral("GCD"));
            const auto lines = CompilerLines(dlg);
            ASSERT_EQ(lines.size(), 1);
            EXPECT_EQ(lines[0]->Compiler()->GetID(), TCompilerID::ciFPC);
            EXPECT_EQ(lines[0]->CompileResult(), TCompileResult::crSuccess);
            // The button is expected to stay disabled, so there is no change to poll for; the
            // pause gives a wrong update of its state time to show.
            QTest::qWait(200);
            EXPECT_FALSE(
                dlg->findChild<QPushButton*>(QStringLiteral("btnViewErrors"))->isEnabled());
        },
        cCompileWaitMs);
    ASSERT_TRUE(driven) << "the test compile did not finish";
    // Asserted before the name is read through the pointer, which is null as long as nothing has
    // been compiled.
    ASSERT_NE(CompileMgr()->LastCompiledSnippet(), nullptr);
    EXPECT_EQ(CompileMgr()->LastCompiledSnippet()->Name(), QStringLiteral("GCD"));
    // The compiled snippet's page still shows its results table: a light for every compiler
    // shown, which is all of them by default.
    EXPECT_EQ(PageCount(QStringLiteral("#compile-results img")), int(CompilerIDCount));
    // A clean compile leaves nothing to view.
    QTest::qWait(300);
    EXPECT_FALSE(Action("actViewCompErrs")->isEnabled());
}

TEST_F(MainFormFailingCompilerTest, ACompilerThatReportsErrorsEnablesTheErrorsDialog)
{
    PELORIN_REQUIRE_TOOL(QFileInfo(QStringLiteral("/usr/bin/fpc")).isExecutable(),
                         "Free Pascal is not installed at /usr/bin/fpc");
    // Delphi 7 through the fixture's script, and Free Pascal.
    ASSERT_EQ(CompileMgr()->Compilers()->GetAvailableCount(), 2);
    ShowSnippet(QStringLiteral("GCD"));
    const bool driven = WithModalDialog(
        "TTestCompileDlg", AllTested, [&] { Action("actTestCompile")->trigger(); },
        [&](QDialog* dlg) {
            const auto lines = CompilerLines(dlg);
            ASSERT_EQ(lines.size(), 2);
            // In compiler order: Delphi 7 before Free Pascal.
            EXPECT_EQ(lines[0]->Compiler()->GetID(), TCompilerID::ciD7);
            EXPECT_EQ(lines[0]->CompileResult(), TCompileResult::crError);
            EXPECT_EQ(lines[1]->CompileResult(), TCompileResult::crSuccess);
            auto* viewErrors = dlg->findChild<QPushButton*>(QStringLiteral("btnViewErrors"));
            // The button follows the results with a delay, and a click on a disabled button does
            // nothing.
            ASSERT_TRUE(QTest::qWaitFor([&] { return viewErrors->isEnabled(); }, cWaitMs));
            // The errors dialog opens on top of the results dialog, which stays open, so driving
            // it is nested in the checks of the outer one. It has nothing to wait for beyond being
            // up.
            const bool shown = WithModalDialog(
                "TCompErrorDlg", [](QDialog*) { return true; }, [&] { viewErrors->click(); },
                [&](QDialog* errDlg) {
                    EXPECT_EQ(errDlg->windowTitle(), QStringLiteral("Compiler Errors & Warnings"));
                    auto* tabs = errDlg->findChild<QTabBar*>(QStringLiteral("tsCompilers"));
                    ASSERT_EQ(tabs->count(), 1) << "only the compiler that reported has a tab";
                    // The blanks on both sides belong to the tab's caption and are part of the
                    // comparison.
                    EXPECT_EQ(tabs->tabText(0), QStringLiteral(" Delphi 7 "));
                    // With a single tab there is no next one to go to.
                    EXPECT_FALSE(
                        errDlg->findChild<QAction*>(QStringLiteral("actNextTab"))->isEnabled());
                });
            EXPECT_TRUE(shown) << "no errors dialog came up";
        },
        cCompileWaitMs);
    ASSERT_TRUE(driven);
    // The window offers the errors while the compiled snippet is shown, and not for another.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Action("actViewCompErrs")->isEnabled(); }, cWaitMs));
    // Errors belong to the snippet compiled last. LCM was not compiled, so its page must not offer
    // those of GCD.
    ShowSnippet(QStringLiteral("LCM"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Action("actViewCompErrs")->isEnabled(); }, cWaitMs));
}

TEST_F(MainFormBadCompilerPathTest, ACompilerPathThatIsNoProgramSaysItCannotRunIt)
{
    QStringList reported;
    TExceptionHandler::SetHandler([&](const std::exception_ptr& e) {
        // Throwing the exception again is the way to get at its type and message. The last branch
        // notes a foreign exception as text, so that it fails the comparison below instead of
        // escaping from the handler.
        try {
            std::rethrow_exception(e);
        } catch (const EPelorin& err) {
            reported << err.Message();
        } catch (...) {
            reported << QStringLiteral("not EPelorin");
        }
    });
    ShowSnippet(QStringLiteral("GCD"));
    // AllTested would not hold here, because no line leaves crQuery when the program cannot be
    // started. The run is over when an error has been reported and the dialog is enabled again.
    const bool driven = WithModalDialog(
        "TTestCompileDlg", [&](QDialog* dlg) { return !reported.isEmpty() && dlg->isEnabled(); },
        [&] { Action("actTestCompile")->trigger(); },
        [&](QDialog* dlg) {
            // The dialog stays open, nothing tested and nothing to view.
            for (auto* line : CompilerLines(dlg))
                EXPECT_EQ(line->CompileResult(), TCompileResult::crQuery);
            QTest::qWait(200);
            EXPECT_FALSE(
                dlg->findChild<QPushButton*>(QStringLiteral("btnViewErrors"))->isEnabled());
        },
        cCompileWaitMs);
    TExceptionHandler::SetHandler({});
    ASSERT_TRUE(driven);
    // Asserted, since the next line reads the first entry.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported[0], QStringLiteral("Can't run Delphi 7.\n\nPlease open the Configure "
                                          "Compilers dialogue box from the Tools menu and change "
                                          "the path to the compiler's executable file."));
    // A run that could not start does not count as a compile, so there is no snippet whose errors
    // could be viewed.
    EXPECT_EQ(CompileMgr()->LastCompiledSnippet(), nullptr);
}

TEST_F(MainFormFreshCompileTest, ConfigureCompilersOpensTheCompilersDialogFromTheToolsMenu)
{
    EXPECT_EQ(Action("actCompilers")->text(), QStringLiteral("Configure Compilers..."));
    ASSERT_TRUE(Child<QMenu>("miTools")->actions().contains(Action("actCompilers")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Action("actCompilers")->isEnabled(); }, cWaitMs));
    // Compared with its own earlier value and not with a fixed path, so the test also holds on a
    // machine without Free Pascal.
    const QString before =
        CompileMgr()->Compilers()->GetCompiler(TCompilerID::ciFPC)->GetExecFile();
    const bool driven = WithModalDialog(
        "TCompilersDlg", [](QDialog*) { return true; }, [&] { Action("actCompilers")->trigger(); },
        [](QDialog* dlg) { dlg->reject(); }, cCompileWaitMs);
    EXPECT_TRUE(driven) << "the compilers dialog did not come up";
    // Cancelled: the window's list is as it was.
    EXPECT_EQ(CompileMgr()->Compilers()->GetCompiler(TCompilerID::ciFPC)->GetExecFile(), before);
}

// The commands of the whole program, driven through their keys and menu items.
namespace
{
// Fixture that works the commands through key presses and menu clicks. Shortcuts reach the active
// window, so SetUp() and Press() both wait for the activation. ShowNode() and UpdateNow() let the
// action states settle, after which tests read them without polling.
struct MainFormActionsTest : MainFormTest
{
    QTemporaryDir tmp;

    void SetUp() override
    {
        MainFormTest::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override
    {
        // Done first, so that an exception during the closing is not passed to a handler that
        // refers to variables of a test already finished.
        TExceptionHandler::SetHandler({});
        MainFormTest::TearDown();
        // The query is shared by the whole process. A search left active would narrow the overview
        // of the next test's window.
        Query()->Reset();
    }

    void ShowNode(const QString& name)
    {
        QTreeWidgetItem* node = FindNode(name);
        ASSERT_NE(node, nullptr) << name.toStdString();
        if (node->parent())
            node->parent()->setExpanded(true);
        Tree()->scrollToItem(node);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {},
                          Tree()->visualItemRect(node).center());
        // A section's page carries its name in the heading and a snippet's page in the name
        // element, so either one counts as shown.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Heading(QStringLiteral("h1")).contains(name) || Shows(name); }, cWaitMs))
            << name.toStdString() << " did not show";
        // From here on the enabled states belong to the page just shown.
        UpdateNow();
    }

    // The action states as the idle update leaves them.
    void UpdateNow() const { QTest::qWait(2 * 150 + 50); }

    // Presses Keys in the window, where the commands' shortcuts live.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // A dialog that just closed may not have given the activation back yet.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // QTest offers the key to the window's shortcuts before the widget gets it, so the
        // commands respond although the key is sent to the tree.
        QTest::keyClick(Tree(), key, modifiers);
    }

    // Opens the main menu's Menu and clicks Item, as the user does.
    void ClickMenuItem(const char* menuName, const char* actionName)
    {
        auto* menu = Child<QMenu>(menuName);
        ASSERT_NE(menu, nullptr) << menuName;
        QAction* action = Action(actionName);
        // Both checks explain a failure that would otherwise look like a click without effect: an
        // item of another menu has no place in this one, and a disabled item ignores the mouse.
        ASSERT_TRUE(menu->actions().contains(action)) << actionName << " not in " << menuName;
        ASSERT_TRUE(action->isEnabled()) << actionName;
        // popup() returns at once, unlike exec(), so the click can follow from the same function.
        menu->popup(form->mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        // The item's rectangle is in the menu's coordinates, so the menu itself is clicked and
        // closes as it does for a user.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }

    QString Path(const char* name) const { return tmp.filePath(QString::fromLatin1(name)); }

    // Types Name into a file dialog in the test's folder and presses its Save or Open button.
    void TypeFileName(QDialog* dlg, const char* name) const
    {
        // Relies on Qt's own file dialog and the object names of the widgets inside it,
        // "fileNameEdit" and "buttonBox"; a dialog of the platform has no such children.
        auto* fileDlg = qobject_cast<QFileDialog*>(dlg);
        ASSERT_NE(fileDlg, nullptr);
        // Set before the name is typed, so that a bare name ends up in the test's folder.
        fileDlg->setDirectory(tmp.path());
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromLatin1(name));
        auto* box = dlg->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        // A dialog for saving has a Save button and one for opening has Open; button() gives null
        // for the one that is not there.
        QPushButton* ok = box->button(QDialogButtonBox::Save);
        if (!ok)
            ok = box->button(QDialogButtonBox::Open);
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    }

    QStringList SelectedNames() const
    {
        // Keeps the order of the selection, so comparing two such lists compares the order as
        // well.
        QStringList names;
        for (const TSnippet* snippet : *Query()->GetSelection())
            names << snippet->Name();
        return names;
    }
};

QString FileText(const QString& path)
{
    QFile f(path);
    // A file that was not written reads as an empty text, so the caller's checks for its content
    // fail and no separate test for the file is needed.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

TEST_F(MainFormActionsTest, TheActionListMenusAndToolBarHoldEveryCommandInTheirOrder)
{
    QStringList names;
    // isValid() asks whether the property was set, not whether it holds text. actTestBug has an
    // empty category and is still in the list, while actions without the property are passed over.
    for (QAction* action : form->actions())
        if (action->property("category").isValid())
            names << action->objectName();
    EXPECT_EQ(
        names.join(QLatin1Char(' ')).toStdString(),
        "actSaveSnippet actAddSnippet actDeleteSnippet actSaveUnit actWelcome actEditSnippet "
        "actExit actAbout actCopy actBugReport actFindCompiler actFindText actGoBack actGoForward "
        "actCopySnippet actSelectAll actViewCategorised actViewAlphabetical actViewSnippetKinds "
        "actWebSite actHelpQuickStart actCompilers actHelpCompChecks actHelpContents "
        "actPreferences actLicense actHomePage actFindXRefs actSelectSnippets actFindClear "
        "actTestCompile actViewCompErrs actViewTestUnit actTestBug actNextTab actPreviousTab "
        "actPrint actPrivacy actBackupDatabase actRestoreDatabase actSaveDatabase actUpdateDbase "
        "actSubmit actExportCode actImportCode actCopyInfo actDonate actViewDependencies "
        "actCollapseTree actExpandTree actExpandNode actCollapseNode actCopySource actProxyServer "
        "actAddCategory actRenameCategory actDeleteCategory actNews actNewDetailsTab "
        "actCloseDetailsTab actFAQs actDuplicateSnippet actSaveSelection actLoadSelection "
        "actProgramUpdates actCloseUnselectedDetailsTabs actCloseAllDetailsTabs actFavourites "
        "actAddFavourite actMoveUserDatabase actSWAGImport");

    struct Row
    {
        const char* name;
        const char* category;
        const char* caption;
        const char* shortHint;
        const char* longHint;
        QKeySequence shortcut;
    };
    const Row rows[] = {
        {"actSaveSnippet", "File", "Save Annotated Source...", "Save annotated source code",
         "Save the annotated source code of the selected snippet or category to a file",
         QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_N)},
        {"actAddSnippet", "Snippets", "New Snippet...", "Create new snippet",
         "Create a new snippet and add it to the user database",
         QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {"actFindClear", "Search", "Show All", "Show all snippets",
         "Clear the last search and display all snippets",
         QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_A)},
        {"actTestBug", "", "", "", "", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_B)},
        {"actViewTestUnit",
         "Compile",
         "View Test Unit...",
         "View test unit",
         "Display the unit used to test compile the selected snippet",
         {}},
        {"actSaveSelection", "File", "Save Selection...", "Save current selection",
         "Save information about the current snippet selection to a file",
         QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_S)},
        {"actFavourites", "Snippets", "Show Favourites...", "Show favourites",
         "Display the Favourites dialogue box", QKeySequence(Qt::Key_F4)},
        {"actHelpContents", "Help", "Contents", "Help contents", "Display the help contents page",
         QKeySequence(Qt::Key_F1)},
        {"actRenameCategory",
         "Categories",
         "Rename Category...",
         "Rename category",
         "Rename a user-defined category",
         {}},
        {"actUpdateDbase",
         "Database",
         "Update From Web...",
         "Update database from web",
         "Update the main snippet database from the internet",
         {}},
        {"actCopyInfo", "Edit", "Copy Information", "Copy information",
         "Copy information about the selected snippet to the clipboard",
         QKeySequence(Qt::CTRL | Qt::Key_I)},
        {"actBugReport",
         "Tools",
         "Report Bug Online...",
         "Report a bug",
         "Report a bug using the online bug tracker",
         {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QAction* action = Action(r.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->property("category").toString(), QString::fromUtf8(r.category));
        EXPECT_EQ(action->text(), QString::fromUtf8(r.caption));
        // An empty hint is not compared, because Qt answers with the action's text when no tool
        // tip was set.
        if (*r.shortHint) {
            EXPECT_EQ(action->toolTip(), QString::fromUtf8(r.shortHint));
        }
        EXPECT_EQ(action->statusTip(), QString::fromUtf8(r.longHint));
        EXPECT_EQ(action->shortcut(), r.shortcut);
    }

    // Menus and the tool bar are turned into strings the same way, with "-" for a separator, so
    // the two kinds can share one form of expected value.
    const auto layout = [](const QList<QAction*>& items) {
        QStringList out;
        for (QAction* item : items)
            out << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
        return out.join(QLatin1Char(' ')).toStdString();
    };
    QStringList menus;
    // The entries of the menu bar are actions that carry a menu; the names compared are those of
    // the menus.
    for (QAction* item : Child<QMenuBar>("mnuMain")->actions())
        menus << item->menu()->objectName();
    EXPECT_EQ(menus.join(QLatin1Char(' ')).toStdString(),
              "miFile miEdit miView miSearch miSnippets miCategories miDatabase miCompile miTools "
              "miHelp");
    const std::pair<const char*, const char*> menuRows[] = {
        {"miFile", "actSaveSnippet actSaveUnit - actSaveSelection actLoadSelection - actPrint - "
                   "actExit"},
        {"miEdit", "actCopy actCopyInfo actCopySnippet actCopySource - actSelectAll"},
        {"miView", "actGoBack actGoForward actWelcome - actViewCategorised actViewAlphabetical "
                   "actViewSnippetKinds - actNewDetailsTab actCloseDetailsTab "
                   "actCloseAllDetailsTabs - actViewDependencies - actCollapseNode actExpandNode "
                   "actCollapseTree actExpandTree"},
        {"miSearch", "actFindText actFindCompiler actFindXRefs actSelectSnippets - actFindClear"},
        {"miSnippets", "actAddSnippet actEditSnippet actDuplicateSnippet actDeleteSnippet - "
                       "actExportCode actImportCode actSWAGImport - actSubmit - actAddFavourite "
                       "actFavourites"},
        {"miCategories", "actAddCategory actRenameCategory actDeleteCategory"},
        {"miDatabase", "actSaveDatabase - actBackupDatabase actRestoreDatabase - actUpdateDbase - "
                       "actMoveUserDatabase"},
        {"miCompile", "actTestCompile actViewCompErrs actViewTestUnit"},
        {"miTools", "actPreferences actCompilers actProxyServer - actProgramUpdates - "
                    "actBugReport"},
        {"miHelp", "actHelpContents actHelpQuickStart actHelpCompChecks actPrivacy actLicense - "
                   "actFAQs actHomePage actWebSite - actNews actDonate actAbout"},
    };
    for (const auto& [menu, expected] : menuRows)
        EXPECT_EQ(layout(Child<QMenu>(menu)->actions()), expected) << menu;
    EXPECT_EQ(layout(Child<QToolBar>("tbarMain")->actions()),
              "actSaveSnippet actSaveUnit - actPrint - actFindText actFindCompiler "
              "actSelectSnippets actFindClear - actGoBack actGoForward - actAddSnippet "
              "actEditSnippet actDeleteSnippet actSaveDatabase actAddFavourite - actTestCompile - "
              "actUpdateDbase - actHelpContents");
    // The overview's pop-up menu holds the commands on what it shows (its items are named after
    // the commands they run).
    EXPECT_EQ(
        layout(Child<QMenu>("mnuOverview")->actions()),
        "miViewDependencies - miCopyInfo miCopySnippet miCopySource - miSaveSnippet miPrint - "
        "miEditSnippet - miCollapseNode miExpandNode");

    // The web commands lead to the maker's site on the configured host.
    EXPECT_EQ(Action("actHomePage")->data().toUrl().toString(),
              QStringLiteral("https://pelorin.example/url/pelorin-home"));
    // The target is kept in the action's data, so it can be checked without opening a browser.
    EXPECT_EQ(Action("actFAQs")->data().toUrl().path(), QStringLiteral("/url/pelorin-faq"));
    EXPECT_EQ(Action("actWebSite")->data().toUrl().path(), QStringLiteral("/"));
}

TEST_F(MainFormActionsTest, WhatIsOfferedFollowsTheViewShown)
{
    struct Case
    {
        const char* node;
        std::vector<const char*> enabled;
        std::vector<const char*> disabled;
    };
    // Some commands are off for reasons other than the kind of page: no search is active that
    // could be cleared or saved, and the database holds no change to save.
    const Case cases[] = {
        // A category: nothing that needs one snippet.
        {"String Routines",
         {"actSaveSnippet", "actCopySnippet", "actPrint", "actSaveUnit", "actFindText"},
         {"actEditSnippet", "actDeleteSnippet", "actFindXRefs", "actViewDependencies",
          "actTestCompile", "actViewTestUnit", "actCopyInfo", "actCopySource",
          "actDuplicateSnippet"}},
        // A main-database snippet: read, copied and compiled, not edited.
        {"StrReverse",
         {"actSaveSnippet", "actCopySnippet", "actCopyInfo", "actCopySource", "actPrint",
          "actFindXRefs", "actViewDependencies", "actViewTestUnit", "actDuplicateSnippet",
          "actAddFavourite"},
         {"actEditSnippet", "actDeleteSnippet", "actFindClear", "actSaveSelection",
          "actSaveDatabase", "actDeleteCategory", "actExportCode"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        ShowNode(QString::fromLatin1(c.node));
        for (const char* name : c.enabled)
            EXPECT_TRUE(Action(name)->isEnabled()) << name;
        for (const char* name : c.disabled)
            EXPECT_FALSE(Action(name)->isEnabled()) << name;
    }
}

TEST_F(MainFormActionsTest, BackWithOneEntryDoesNothingAndTheBugKeyReachesTheErrorReport)
{
    ShowNode(QStringLiteral("StrReverse"));
    ASSERT_FALSE(Action("actGoBack")->isEnabled());
    // The history holds one entry, so both forms of the back key, plain and with Ctrl for a new
    // tab, are pressed while the command is disabled.
    Press(Qt::Key_Left, Qt::AltModifier);
    Press(Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);
    // Nothing is supposed to happen, so there is nothing to poll for; the pause gives a wrong step
    // back or a new tab time to appear.
    QTest::qWait(300);
    EXPECT_EQ(Tabs()->count(), 1);
    EXPECT_TRUE(Shows(QStringLiteral("StrReverse")));

    // Puts the program's own handler in place, the one that shows the report dialog; TearDown()
    // takes it off again.
    TTrappedBugReportDlg::InstallExceptionHandler();
    QString shown;
    // If the dialog does not come up, shown stays empty and the check after it fails.
    WithModal(
        "TTrappedBugReportDlg",
        [&] { Press(Qt::Key_B, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier); },
        [&](QDialog* dlg) {
            for (QLabel* label : dlg->findChildren<QLabel*>())
                shown += label->text() + QLatin1Char('|');
        });
    EXPECT_TRUE(shown.contains(QStringLiteral("Bug check: raised by pressing Shift+Ctrl+Alt+B.")))
        << shown.toStdString();
}

TEST_F(MainFormActionsTest, TheHelpCommandsSayHelpIsNotAvailable)
{
    QStringList reported;
    TExceptionHandler::SetHandler([&](const std::exception_ptr& e) {
        try {
            std::rethrow_exception(e);
        } catch (const EPelorin& err) {
            // Keeps the first line of the message, so text after a line break does not matter. The
            // expected sentence ends in a blank, which is part of that line.
            reported << err.Message().section(QLatin1Char('\n'), 0, 0);
        } catch (...) {
            reported << QStringLiteral("not EPelorin");
        }
    });
    Press(Qt::Key_F1);
    for (const char* name : {"actHelpQuickStart", "actHelpCompChecks", "actPrivacy", "actLicense"})
        ClickMenuItem("miHelp", name);
    // Five reports: one for the F1 key and one for each of the four menu items.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reported.size() == 5; }, cWaitMs))
        << reported.join(QLatin1Char('|')).toStdString();
    for (const QString& message : reported)
        EXPECT_EQ(message, QStringLiteral("Sorry, help is not available. "));
}

TEST_F(MainFormActionsTest, TheCopyCommandsPutPlainTextAndRTFOnTheClipboard)
{
    ShowNode(QStringLiteral("StrReverse"));
    const TSnippet* snippet = Database()->GetSnippets()->Find(QStringLiteral("StrReverse"), false);
    ASSERT_NE(snippet, nullptr);
    // A line to look for in the documents that hold more than the source. A single line is not
    // affected by how a document breaks or spaces the lines around it.
    const QString firstLine = snippet->SourceCode().trimmed().section(QLatin1Char('\n'), 0, 0);
    struct Case
    {
        const char* action;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The plain text is the source exactly, or a document that holds it with more.
        bool sourceOnly;
    };
    const Case cases[] = {
        {"actCopySource", Qt::Key_C, Qt::ShiftModifier | Qt::ControlModifier, true},
        {"actCopyInfo", Qt::Key_I, Qt::ControlModifier, false},
        {"actCopySnippet", Qt::Key_N, Qt::ControlModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // Emptied for each case, so that the text of the case before cannot pass for the new one.
        QApplication::clipboard()->clear();
        Press(c.key, c.modifiers);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_TRUE(QTest::qWaitFor([&] { return data->hasText(); }, cWaitMs));
        const QString plain = data->text();
        if (c.sourceOnly)
            EXPECT_EQ(plain, snippet->SourceCode());
        else
            EXPECT_TRUE(plain.contains(firstLine) && plain.size() > snippet->SourceCode().size())
                << plain.toStdString();
        // The same in RTF, for word processors.
        const QByteArray rtf = data->data(QStringLiteral("text/rtf"));
        // "{\rtf1" opens an RTF document, so this tells real RTF from plain text stored under that
        // type.
        EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.left(40).toStdString();
        EXPECT_TRUE(rtf.contains("StrReverse"));
    }
}

TEST_F(MainFormActionsTest, SaveUnitWritesTheSelectionAsAUnit)
{
    // The search narrows the selection, and the selection is what the unit is made from.
    form->DoSearch(TextSearch("reverse"), false);
    WithModal(
        "QFileDialog", [&] { Press(Qt::Key_U, Qt::ControlModifier); },
        [&](QDialog* dlg) { TypeFileName(dlg, "Reversed.pas"); });
    const QString unit = FileText(Path("Reversed.pas"));
    // The unit takes its name from the file: "Reversed.pas" gives "unit Reversed;".
    EXPECT_TRUE(unit.contains(QStringLiteral("unit Reversed;"))) << unit.left(300).toStdString();
    EXPECT_TRUE(unit.contains(QStringLiteral("function StrReverse")));
    EXPECT_FALSE(unit.contains(QStringLiteral("function GCD"))) << "only what the search found";
}

// With no printer installed the print dialog has none to offer: after its OK, Qt's print dialog
// lets the user print to a PDF file. The options chosen in the first dialog are the job's.
TEST_F(MainFormActionsTest, PrintWithNoPrinterGoesFromThePrintDialogToAPdfFile)
{
    PELORIN_REQUIRE_TOOL(QFileInfo::exists(QStringLiteral("/usr/bin/pdftotext")),
                         "pdftotext is not installed");
    // The empty listing makes the program see no printers, whatever is installed on the machine.
    TPrinterService::SetSource([] { return TPrinterListing{}; });
    // Restores the real source in a destructor, so it also happens when a failed assertion leaves
    // the test early.
    struct TRestore
    {
        ~TRestore() { TPrinterService::SetSource({}); }
    } restore;
    const QString pdf = Path("print.pdf");
    ShowNode(QStringLiteral("StrReverse"));
    bool printDlgUp = false;
    bool qtDlgUp = false;
    // A timer that has done its work may already be deleted. QPointer turns null in that case and
    // deleting null does nothing, while a timer still waiting is stopped by the deletes below,
    // before the variables it refers to are gone.
    QPointer<QTimer> qtDlgWait;
    QPointer<QTimer> printDlgWait = WhenModalUp("TPrintDlg", [&](QDialog* dlg) {
        printDlgUp = true;
        EXPECT_EQ(dlg->findChild<QComboBox*>(QStringLiteral("cbPrinters"))->count(), 0);
        // Set up before OK is clicked, because the click leads straight to Qt's dialog, which
        // blocks until it is answered.
        qtDlgWait = WhenModalUp("QPrintDialog", [&](QDialog* qtDlg) {
            qtDlgUp = true;
            auto* fileName = qtDlg->findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_NE(fileName, nullptr) << "Qt's print dialog offers no PDF file";
            fileName->setText(pdf);
            qtDlg->accept();
        });
        dlg->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    Press(Qt::Key_P, Qt::ControlModifier);
    delete printDlgWait.data();
    delete qtDlgWait.data();
    ASSERT_TRUE(printDlgUp) << "Ctrl+P opens the print dialog";
    ASSERT_TRUE(qtDlgUp) << "with no printer the user chooses a PDF file";
    // A new QFileInfo is made for each look, since an existing one keeps the size it has read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(pdf).size() > 0; }, cWaitMs));
    QProcess pdftotext;
    // The "-" makes pdftotext write to its standard output, so there is no second file to read.
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished(cWaitMs));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("StrReverse"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("function"))) << "the source is printed";
}

TEST_F(MainFormActionsTest, ASavedSelectionLoadsBackAfterShowAll)
{
    EXPECT_FALSE(Action("actSaveSelection")->isEnabled()) << "no search, nothing to save";
    form->DoSearch(TextSearch("reverse"), false);
    const QStringList found = SelectedNames();
    ASSERT_FALSE(found.isEmpty());
    // The search has just made the command available, and ClickMenuItem() asserts that the item is
    // enabled.
    UpdateNow();
    WithModal(
        "QFileDialog", [&] { ClickMenuItem("miFile", "actSaveSelection"); },
        [&](QDialog* dlg) { TypeFileName(dlg, "found"); });
    // The name typed was "found", so the extension was added by the program.
    ASSERT_TRUE(QFileInfo::exists(Path("found.plsel")));

    Press(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Query()->IsSearchActive(); }, cWaitMs));
    EXPECT_NE(FindNode(QStringLiteral("GCD")), nullptr) << "Show All shows every snippet";

    WithModal(
        "QFileDialog", [&] { Press(Qt::Key_L, Qt::ShiftModifier | Qt::AltModifier); },
        [&](QDialog* dlg) { TypeFileName(dlg, "found.plsel"); });
    // A loaded selection counts as a search, so Show All would clear it in the same way.
    EXPECT_TRUE(Query()->IsSearchActive());
    EXPECT_EQ(SelectedNames(), found);
    EXPECT_EQ(FindNode(QStringLiteral("GCD")), nullptr);
}

TEST_F(MainFormActionsTest, ViewTestUnitShowsTheHighlightedUnit)
{
    ShowNode(QStringLiteral("GCD"));
    const TSnippet* snippet = Database()->GetSnippets()->Find(QStringLiteral("GCD"), false);
    // The dialog is checked by its title alone. What it shows is built again below from the same
    // snippet, as a text that can be searched.
    WithModal(
        "TPreviewDlg", [&] { ClickMenuItem("miCompile", "actViewTestUnit"); },
        [&](QDialog* dlg) { EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Test Unit for GCD")); });
    // The document shown: the unit the compilers get, highlighted as a whole page.
    const QString doc = TTestUnitDlgMgr::Document(snippet).ToString();
    EXPECT_TRUE(doc.contains(QStringLiteral("<html"))) << doc.left(200).toStdString();
    // The unit is named after the snippet, with "U_" in front.
    EXPECT_TRUE(doc.contains(QStringLiteral("U_GCD")));
    EXPECT_TRUE(doc.contains(QStringLiteral("class=\""))) << "the source is highlighted";
}

TEST_F(MainFormActionsTest, AReloadWithinThePauseShowsNoWaitDialogAndThenTheUpdatedPage)
{
    ShowNode(QStringLiteral("StrReverse"));
    bool waitShown = false;
    QTimer watch;
    // The wait dialog might be up for a moment only, so the top-level windows are looked through
    // every 10 ms and a single sighting is remembered. This works because the reload handles
    // events while it runs.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            waitShown = waitShown || (w->inherits("TWaitDlg") && w->isVisible());
    });
    watch.start(10);
    QElapsedTimer clock;
    clock.start();
    form->ReloadDatabase();
    const qint64 took = clock.elapsed();
    watch.stop();
    // On a slow machine the dialog may rightly come up, so its absence is asserted just for
    // reloads that took less than 450 ms.
    if (took < 450) {
        EXPECT_FALSE(waitShown) << "a load of " << took << " ms showed the wait dialog";
    }
    EXPECT_GT(Database()->GetSnippets()->Count(), 0);
    EXPECT_EQ(Tabs()->count(), 1) << "the old tabs close, the updated page opens in one";
    ASSERT_NE(FindNode(QStringLiteral("StrReverse")), nullptr);
}

namespace
{
// GCD is recorded as untested with Free Pascal, so a compile with it changes what its page shows.
struct MainFormCompileLightsTest : MainFormCompileTest
{
    void BeforeForm() override
    {
        // The compiler settings come first as in the base fixture; the data file is changed here
        // too, since the window loads the database when it is made.
        MainFormCompileTest::BeforeForm();
        QFile ini(TAppInfo::AppDataDir() + QStringLiteral("/maths.ini"));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QByteArray content = ini.readAll();
        ini.close();
        // Starts at the heading of GCD, so an equal line of an earlier section is not hit, and the
        // assertion after it makes sure that the line lies before the section of LCM. The file was
        // opened without Text, which keeps the "\r\n" in the search valid.
        const qsizetype at = content.indexOf("FPC=Y\r\n", content.indexOf("[GCD]"));
        ASSERT_LT(at, content.indexOf("[LCM]"));
        // Seven bytes: the five of "FPC=Y" and the two of the line end, so no blank line is left
        // behind.
        content.remove(at, 7);
        // The new content is shorter, so the file is cut to nothing before it is written.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(content);
    }

    void TearDown() override
    {
        // The window goes first, and then the altered file is replaced, as it would otherwise
        // reach later tests.
        MainFormCompileTest::TearDown();
        InstallExampleDatabase();
    }

    // The titles of the page's result lights, one per compiler shown, Free Pascal last.
    QStringList Lights() const
    {
        auto* view = Child<TDetailViewFrame>("frmDetailView");
        // The titles cross from the page as one string joined by '|' and are split again here, in
        // the page's order.
        return TWBControlHelper::CallFunction(
                   view->Browser(), QStringLiteral("test.Lights"),
                   QStringLiteral("function () { return Array.from(document.querySelectorAll("
                                  "'#compile-results img')).map(function (e) { return e.title; })"
                                  ".join('|'); }"))
            .toString()
            .split(QLatin1Char('|'));
    }
};
} // namespace

TEST_F(MainFormCompileLightsTest, ATestCompileLightsTheCompiledSnippetsPage)
{
    PELORIN_REQUIRE_TOOL(QFileInfo(QStringLiteral("/usr/bin/fpc")).isExecutable(),
                         "Free Pascal is not installed at /usr/bin/fpc");
    ShowSnippet(QStringLiteral("GCD"));
    const QStringList before = Lights();
    ASSERT_EQ(before.size(), int(CompilerIDCount));
    // Shows that the change to the data file took effect. Had the light been on already, the
    // compile could not be seen to change it.
    ASSERT_EQ(before.last(), QStringLiteral("Not tested"));
    // F9 is the shortcut of the test compile. The dialog itself needs no checks here, just the
    // wait until its compilers have run.
    const bool driven = WithModalDialog(
        "TTestCompileDlg", AllTested, [&] { QTest::keyClick(Tree(), Qt::Key_F9); }, [](QDialog*) {},
        cCompileWaitMs);
    ASSERT_TRUE(driven) << "the test compile did not finish";
    // value() gives an empty string for an index beyond the end, so a page that is being redrawn
    // and has no lights at that moment counts as "not yet".
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Lights().value(CompilerIDCount - 1) == QStringLiteral("Compiles OK"); },
        cWaitMs))
        << Lights().join(QLatin1Char('|')).toStdString();
    // Only the compiler that ran changed: the others keep the recorded results.
    QStringList after = Lights();
    // The last light is cut from both lists, and what is left has to be equal.
    after.removeLast();
    QStringList recorded = before;
    recorded.removeLast();
    EXPECT_EQ(after, recorded);
}

TEST_F(MainFormActionsTest, TheSearchAndEditorCommandsOpenTheirDialogsAndCancelChangesNothing)
{
    ShowNode(QStringLiteral("StrReverse"));
    struct Case
    {
        const char* dialog;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {
        {"TFindTextDlg", Qt::Key_F, Qt::ControlModifier},
        {"TFindCompilerDlg", Qt::Key_F, Qt::ShiftModifier | Qt::ControlModifier},
        {"TFindXRefsDlg", Qt::Key_R, Qt::ControlModifier},
        {"TSelectionSearchDlg", Qt::Key_S, Qt::ShiftModifier | Qt::ControlModifier},
        {"TDependenciesDlg", Qt::Key_D, Qt::ControlModifier},
        {"TSnippetsEditorDlg", Qt::Key_Insert, Qt::ControlModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // The dialog is rejected as soon as it is up. The key of the next case is then sent by
        // Press(), which waits until the window is active again.
        WithModal(
            c.dialog, [&] { Press(c.key, c.modifiers); }, [](QDialog* dlg) { dlg->reject(); });
        EXPECT_FALSE(Query()->IsSearchActive()) << "a cancelled dialog leaves the query alone";
        EXPECT_EQ(Database()->GetSnippets()->Count(true), 0);
    }
    EXPECT_TRUE(Shows(QStringLiteral("StrReverse")));
}

namespace
{
// Every kind's layout, as the part ids in their order.
QList<QList<TSnippetPagePartId>> Layouts()
{
    // Nested lists are compared by value, so a copy taken before a change can be set against one
    // taken after it.
    QList<QList<TSnippetPagePartId>> layouts;
    for (const TSnippetPageStructure& page : *Preferences()->GetPageStructures()) {
        QList<TSnippetPagePartId> ids;
        for (const TSnippetPagePart& part : page.Parts())
            ids << part.Id();
        layouts << ids;
    }
    return layouts;
}

// Opens the Snippet Layout page of the preferences dialog and takes the description out of the
// layout of every kind.
void ExcludeDescriptions(QDialog* dlg)
{
    auto* tabs = dlg->findChild<QTabWidget*>(QStringLiteral("pcMain"));
    ASSERT_NE(tabs, nullptr);
    // The page is found by a control it contains and not by its position or title, so the order of
    // the pages may change.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->findChild<QComboBox*>(QStringLiteral("cbSnippetKinds")))
            tabs->setCurrentIndex(i);
    auto* kinds = dlg->findChild<QComboBox*>(QStringLiteral("cbSnippetKinds"));
    auto* used = dlg->findChild<QListWidget*>(QStringLiteral("lbUsedFragments"));
    auto* exclude = dlg->findChild<QAction*>(QStringLiteral("actExcludeFragment"));
    ASSERT_TRUE(kinds && used && exclude);
    // Goes through every kind, so the result does not depend on which kind the snippet shown
    // belongs to.
    for (int kind = 0; kind < kinds->count(); ++kind) {
        kinds->setCurrentIndex(kind);
        const QList<QListWidgetItem*> found =
            used->findItems(QStringLiteral("Description"), Qt::MatchExactly);
        // Exactly one entry, so that taking it out once leaves the kind with no description at
        // all.
        ASSERT_EQ(found.size(), 1) << kinds->currentText().toStdString();
        // The exclude action works on the list's current item, so it has to be selected before the
        // trigger.
        used->setCurrentItem(found.first());
        exclude->trigger();
    }
}

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Tools > Preferences: Cancel leaves the layouts, the settings file and the page shown as they
// were; OK takes the new layout and the page shown is drawn again in it.
TEST_F(MainFormActionsTest, PreferencesOKRedrawsThePageInTheNewLayoutAndCancelChangesNothing)
{
    // The preferences are shared by the whole process, so the layouts are set to their defaults
    // before the test, whatever ran earlier, and again after it by the destructor below.
    TDefaultPageStructures::SetDefaults(*Preferences()->GetPageStructures());
    struct TRestore
    {
        ~TRestore() { TDefaultPageStructures::SetDefaults(*Preferences()->GetPageStructures()); }
    } restore;
    ShowNode(QStringLiteral("StrReverse"));
    // The starting point: without a description on the page now, its absence at the end would say
    // nothing.
    ASSERT_EQ(PageCount(QStringLiteral("#description")), 1);
    const auto layouts = Layouts();
    const QByteArray settings = FileBytes(TAppInfo::UserConfigFileName());

    WithModal(
        "TPreferencesDlg", [&] { ClickMenuItem("miTools", "actPreferences"); },
        [](QDialog* dlg) {
            // The same edits are made in both runs. Here they are thrown away with the dialog,
            // which shows that the dialog does not write into the live layouts before OK.
            ExcludeDescriptions(dlg);
            dlg->reject();
        });
    EXPECT_EQ(Layouts(), layouts);
    EXPECT_EQ(FileBytes(TAppInfo::UserConfigFileName()), settings);
    // Gives a redraw that should not happen time to reach the page before the description is
    // counted again.
    UpdateNow();
    EXPECT_EQ(PageCount(QStringLiteral("#description")), 1);

    WithModal(
        "TPreferencesDlg", [&] { ClickMenuItem("miTools", "actPreferences"); },
        [](QDialog* dlg) {
            ExcludeDescriptions(dlg);
            dlg->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
    EXPECT_NE(Layouts(), layouts);
    // The page is drawn again after the dialog has closed, so the change is polled for.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return PageCount(QStringLiteral("#description")) == 0; }, cWaitMs))
        << "the page shown keeps its description";
    EXPECT_TRUE(Shows(QStringLiteral("StrReverse")));
}
