/*
 * Drives the overview frame with mouse and key events over a small test database, then compares
 * the tree, written out as text, with the expected sections and snippets. Requests the frame makes
 * go to a recording notifier, whose list is emptied at each Take, so a check covers just what
 * happened since the last one. The recorder also plays the main window's part by selecting a tab
 * when the frame asks for a style change. The database is loaded once for a whole suite, while the
 * two overview preferences are global and are put back after each test. In the main fixture the
 * preferences have to be set before a frame displays a query, since they decide which sections
 * appear and whether they start open.
 */
#include "FrOverview.h"
#include "TestDBBuilder.h"
#include "UPreferences.h"
#include "UView.h"

#include "UExceptions.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>
#include <utility>

namespace
{

// Records the requests that matter to the overview as text: "view <description> <newTab>" and
// "style <index>". With Frame set, a style change is answered as the main window answers it.
class TRecordingNotifier : public INotifier
{
public:
    QStringList Calls;
    // Not owned. MakeFrame points it at the frame under test; while it is null a style change is
    // recorded and not answered.
    TOverviewFrame* Frame = nullptr;

    // The flag is written as a number: a request for "Banana" in a new tab becomes "view Banana
    // 1", one in the current tab "view Banana 0".
    void ShowViewItem(const IViewPtr& view, bool newTab) override
    {
        Calls << QStringLiteral("view %1 %2").arg(view->GetDescription()).arg(newTab);
    }
    // SelectTab runs while the frame is still making its request. This does not loop, because
    // selecting a tab in code sends no style request back.
    void ChangeOverviewStyle(int style) override
    {
        Calls << QStringLiteral("style %1").arg(style);
        if (Frame)
            Frame->SelectTab(style);
    }
    // Requests the overview has no reason to make are still recorded, as "other", so that an
    // unexpected one spoils the next comparison of the list.
    void UpdateDbase() override { Other(); }
    void DisplaySnippet(const QString&, bool, bool) override { Other(); }
    void DisplayCategory(const QString&, bool) override { Other(); }
    void ConfigCompilers() override { Other(); }
    void ChangeDetailPane(int) override { Other(); }
    void EditSnippet(const QString&) override { Other(); }
    void Donate() override { Other(); }
    void NewSnippet() override { Other(); }
    void ShowNews() override { Other(); }
    void CheckForUpdates() override { Other(); }
    void ShowAboutBox() override { Other(); }
    void ShowPrefsPage(const QString&) override { Other(); }

    // Returns the recorded requests and leaves the list empty. Tests also call it and drop the
    // result, to forget what a preparing click has sent.
    QStringList Take() { return std::exchange(Calls, {}); }

private:
    void Other() { Calls << QStringLiteral("other"); }
};

// Section texts, each followed by its children in brackets; a collapsed section shows "-".
QString Outline(const QTreeWidget* tree)
{
    // Covers two levels, sections and their snippets, in tree order. A collapsed Fruit section
    // reads "-Fruit (Apple, Banana)", and one without snippets reads "Nothing Here ()", so both
    // the expansion state and the grouping can be checked with one string.
    QStringList parts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* head = tree->topLevelItem(i);
        QStringList children;
        for (int j = 0; j < head->childCount(); ++j)
            children << head->child(j)->text(0);
        parts << (head->isExpanded() ? QString() : QStringLiteral("-")) + head->text(0) +
                     QStringLiteral(" (") + children.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return parts.join(QStringLiteral("; "));
}

// Restores the two overview preferences a test changes.
class TPrefsGuard
{
public:
    // Reads the current values, so the guard has to be created before the test changes either
    // preference.
    TPrefsGuard()
        : fStart(Preferences()->GetOverviewStartState()),
          fEmpty(Preferences()->GetShowEmptySections())
    {
    }
    ~TPrefsGuard()
    {
        Preferences()->SetOverviewStartState(fStart);
        Preferences()->SetShowEmptySections(fEmpty);
    }

private:
    TOverviewStartState fStart;
    bool fEmpty;
};

// Fixture for most of the tests: a database with known groupings, preferences set to expanded
// sections with empty ones hidden, and helpers that act on nodes by their text.
class Overview : public ::testing::Test
{
protected:
    // Runs once for all tests of the suite, so they must leave the database as it is. The five
    // snippets are chosen to group differently on each tab: Apple and Avocado share a letter but
    // not a category, and Apple and Mine share a kind but neither letter nor category.
    static void SetUpTestSuite()
    {
        QList<TTestSnippet> snippets;
        auto add = [&snippets](const char* name, bool user, const char* cat, TSnippetKind kind) {
            TTestSnippet s;
            s.Name = QString::fromLatin1(name);
            s.User = user;
            s.Props.Cat = QString::fromLatin1(cat);
            s.Props.Kind = kind;
            snippets.append(s);
        };
        add("Apple", false, "fruit", TSnippetKind::skRoutine);
        add("Banana", false, "fruit", TSnippetKind::skConstant);
        add("Avocado", false, "veg", TSnippetKind::skRoutine);
        add("Carrot", false, "veg", TSnippetKind::skTypeDef);
        add("Mine", true, "user", TSnippetKind::skRoutine);
        // The first text of a category is the id used in Props.Cat above, the second its heading
        // in the tree. No snippet belongs to "none", which gives the tests a section that is empty
        // from the start.
        LoadTestDatabase({{"fruit", "Fruit", false},
                          {"veg", "Vegetables", false},
                          {"user", "My Things", true},
                          {"none", "Nothing Here", false}},
                         snippets);
    }
    static void TearDownTestSuite() { ClearTestDatabase(); }

    // Both values are set for each test and do not rely on what the user's or an earlier test's
    // preferences hold; fPrefs has already saved the old ones.
    void SetUp() override
    {
        Preferences()->SetOverviewStartState(TOverviewStartState::ossExpanded);
        Preferences()->SetShowEmptySections(false);
    }

    // A shown frame over the whole database on tab TabIdx, its requests recorded.
    std::unique_ptr<TOverviewFrame> MakeFrame(int tabIdx = 0)
    {
        auto frame = std::make_unique<TOverviewFrame>();
        frame->resize(260, 400);
        // The notifier is connected before the frame is initialised and filled, so a request made
        // during that setup would be recorded as well and show up in a test's first Take.
        frame->SetNotifier(fNotifier);
        fNotifier->Frame = frame.get();
        frame->Initialise(tabIdx);
        frame->Display(Query()->GetSelection(), false);
        frame->show();
        // EXPECT and not ASSERT: an ASSERT returns without a value, which does not compile in a
        // function that returns the frame.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        return frame;
    }

    // Finds a node at either level by its exact text, which must occur once in the tree. When
    // nothing is found the expectation fails and null is returned. The node belongs to the tree,
    // so the pointer should not be kept over a rebuild.
    static QTreeWidgetItem* Node(TOverviewFrame& frame, const QString& text)
    {
        const QList<QTreeWidgetItem*> found =
            frame.Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1) << text.toStdString();
        return found.value(0);
    }

    // Clicks the middle of the node's row. The event goes to the viewport, because that is the
    // widget that receives the mouse in an item view and the one visualItemRect is relative to. A
    // node inside a collapsed section has no valid rectangle, so its section must be open first.
    static void Click(TOverviewFrame& frame, const QString& text,
                      Qt::KeyboardModifiers mods = Qt::NoModifier,
                      Qt::MouseButton button = Qt::LeftButton)
    {
        QTreeWidget* tree = frame.Tree();
        const QRect rect = tree->visualItemRect(Node(frame, text));
        ASSERT_TRUE(rect.isValid()) << text.toStdString() << " is not visible";
        QTest::mouseClick(tree->viewport(), button, mods, rect.center());
    }

    // Text of the selected node, or an empty string when nothing is selected.
    static QString Selected(const TOverviewFrame& frame)
    {
        const QList<QTreeWidgetItem*> items = frame.Tree()->selectedItems();
        return items.isEmpty() ? QString() : items.first()->text(0);
    }

    std::shared_ptr<TRecordingNotifier> fNotifier = std::make_shared<TRecordingNotifier>();
    // As a member it is created before SetUp changes the preferences and destroyed after the test
    // body, so the old values return even when an assertion ends the test early.
    TPrefsGuard fPrefs;
};

// The tabs group by category, by first letter and by kind. Sections and their snippets come in
// alphabetical order, not in the order they were loaded: "My Things" stands between "Fruit" and
// "Vegetables" although its category was given third. "Nothing Here" is missing, as empty sections
// are hidden.
TEST_F(Overview, EachTabGroupsTheSnippetsItsOwnWay)
{
    const struct
    {
        int Tab;
        const char* Outline;
    } cases[] = {
        {0, "Fruit (Apple, Banana); My Things (Mine); Vegetables (Avocado, Carrot)"},
        {1, "A (Apple, Avocado); B (Banana); C (Carrot); M (Mine)"},
        {2, "Constant (Banana); Routine (Apple, Avocado, Mine); Type Definition (Carrot)"},
    };
    auto frame = MakeFrame();
    for (const auto& c : cases) {
        frame->SelectTab(c.Tab);
        EXPECT_EQ(frame->SelectedTab(), c.Tab);
        EXPECT_EQ(Outline(frame->Tree()).toStdString(), c.Outline) << "tab " << c.Tab;
    }
    // Selecting a tab in code is no request of the user's.
    EXPECT_TRUE(fNotifier->Take().isEmpty());
}

TEST_F(Overview, EmptySectionsShowOnlyWhenAskedFor)
{
    Preferences()->SetShowEmptySections(true);
    auto frame = MakeFrame();
    EXPECT_EQ(Outline(frame->Tree()).toStdString(),
              "Fruit (Apple, Banana); My Things (Mine); Nothing Here (); Vegetables (Avocado, "
              "Carrot)");

    // A query that leaves out every vegetable: their section stays, empty.
    TSnippetList some;
    // Named without a second argument, Snippet finds the one in the main database; a user snippet
    // such as Mine needs true.
    some.Add(Snippet(QStringLiteral("Apple")));
    frame->Display(&some, false);
    EXPECT_EQ(Outline(frame->Tree()).toStdString(),
              "Fruit (Apple); My Things (); Nothing Here (); Vegetables ()");

    Preferences()->SetShowEmptySections(false);
    // The query is the same as before and only a preference has changed, so true is needed to
    // force the rebuild. With false the frame would keep the tree it has.
    frame->Display(&some, true);
    EXPECT_EQ(Outline(frame->Tree()).toStdString(), "Fruit (Apple)");
}

TEST_F(Overview, NoSnippetsAndClearLeaveTheTreeEmpty)
{
    auto frame = MakeFrame();
    ASSERT_GT(frame->Tree()->topLevelItemCount(), 0);
    frame->Clear();
    EXPECT_EQ(frame->Tree()->topLevelItemCount(), 0);

    // Clear must also make the frame forget which query it showed. Otherwise this call, with the
    // same query and no force, would count as unchanged and leave the tree empty.
    frame->Display(Query()->GetSelection(), false);
    ASSERT_GT(frame->Tree()->topLevelItemCount(), 0);
    TSnippetList none;
    frame->Display(&none, false);
    EXPECT_EQ(frame->Tree()->topLevelItemCount(), 0);
    // An empty tree takes the focus and the moving keys without asking for anything.
    frame->Tree()->setFocus(Qt::TabFocusReason);
    // Tries eight combinations: Ctrl and Shift, each with End, Home, Up and Down. In an empty tree
    // all of them have to cope with there being no current, first or last node.
    for (Qt::KeyboardModifiers mods :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)})
        for (Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_Up, Qt::Key_Down})
            QTest::keyClick(frame->Tree(), key, mods);
    QTest::keyClick(frame->Tree(), Qt::Key_Down);
    QTest::keyClick(frame->Tree(), Qt::Key_Return);
    EXPECT_TRUE(fNotifier->Take().isEmpty());
}

TEST_F(Overview, ClicksRequestTheNodesViewOnce)
{
    auto frame = MakeFrame();
    Click(*frame, QStringLiteral("Apple"));
    EXPECT_EQ(Selected(*frame), QStringLiteral("Apple"));
    // A list with exactly one entry: the press, the release and the change of selection that make
    // up a click must together lead to a single request.
    EXPECT_EQ(fNotifier->Take(), QStringList{QStringLiteral("view Apple 0")});

    // The same node again, also with Ctrl, asks for nothing: the view is already shown.
    Click(*frame, QStringLiteral("Apple"));
    Click(*frame, QStringLiteral("Apple"), Qt::ControlModifier);
    EXPECT_TRUE(fNotifier->Take().isEmpty());

    // Ctrl alone asks for a new tab; Ctrl with Shift or Alt, Shift or Alt do nothing at all.
    Click(*frame, QStringLiteral("Banana"), Qt::ControlModifier);
    EXPECT_EQ(fNotifier->Take(), QStringList{QStringLiteral("view Banana 1")});
    for (Qt::KeyboardModifiers mods :
         {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::AltModifier),
          Qt::ControlModifier | Qt::ShiftModifier}) {
        Click(*frame, QStringLiteral("Carrot"), mods);
        // Banana was the last node selected by an accepted click, so it shows that the refused
        // clicks on Carrot did not move the selection either.
        EXPECT_EQ(Selected(*frame), QStringLiteral("Banana"));
    }
    EXPECT_TRUE(fNotifier->Take().isEmpty());

    // The middle button acts as the left; a section head shows its section's page.
    Click(*frame, QStringLiteral("Vegetables"), Qt::NoModifier, Qt::MiddleButton);
    EXPECT_EQ(fNotifier->Take(), QStringList{QStringLiteral("view Vegetables 0")});

    // Below the last node there is nothing to click.
    QTest::mouseClick(frame->Tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(20, frame->Tree()->viewport()->height() - 3));
    EXPECT_EQ(Selected(*frame), QStringLiteral("Vegetables"));
    EXPECT_TRUE(fNotifier->Take().isEmpty());
}

TEST_F(Overview, TheExpandButtonOnlyOpensAndCloses)
{
    auto frame = MakeFrame();
    QTreeWidget* tree = frame->Tree();
    QTreeWidgetItem* fruit = Node(*frame, QStringLiteral("Fruit"));
    const QRect rect = tree->visualItemRect(fruit);
    // The expand button is drawn in the indentation to the left of the row's text. Half an
    // indentation back from the text is its middle: with an indentation of 20 and text starting at
    // 20, x is 10.
    const QPoint button(rect.left() - tree->indentation() / 2, rect.center().y());
    // A negative x would mean that the top level has no room for a button, and the clicks below
    // would miss the tree.
    ASSERT_GE(button.x(), 0);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, button);
    EXPECT_FALSE(fruit->isExpanded());
    // The same point can be used again, because closing a section moves the rows below it but not
    // its own.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, button);
    EXPECT_TRUE(fruit->isExpanded());
    EXPECT_TRUE(Selected(*frame).isEmpty());
    EXPECT_TRUE(fNotifier->Take().isEmpty());
}

TEST_F(Overview, RightClickSelectsThenShowsTheMenu)
{
    auto frame = MakeFrame();
    QAction action(QStringLiteral("Do it"));
    action.setObjectName(QStringLiteral("actDoIt"));
    // The same action is put in both places. The toolbar must then hold one action and not two,
    // which shows that the place given to AddAction is respected.
    frame->AddAction(&action, TOverviewFrame::cOverviewPopupMenu);
    frame->AddAction(&action, TOverviewFrame::cOverviewToolBar);
    EXPECT_EQ(frame->findChild<QToolBar*>(QStringLiteral("tbarOverview"))->actions().size(), 1);

    Click(*frame, QStringLiteral("Mine"), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(Selected(*frame), QStringLiteral("Mine"));
    // The right button also shows the node's view, so the menu's commands act on the node under
    // the mouse and not on the one selected before.
    EXPECT_EQ(fNotifier->Take(), QStringList{QStringLiteral("view Mine 0")});
    QMenu* menu = frame->findChild<QMenu*>(QStringLiteral("mnuOverview"));
    // The menu may appear some time after the click has been handled, so the test waits for it. It
    // is hidden again so that no open pop-up is left when the frame goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 5000))
        << "the pop-up menu did not show";
    menu->hide();
}

TEST_F(Overview, KeyboardMovesShowTheViewOnRelease)
{
    auto frame = MakeFrame();
    QTreeWidget* tree = frame->Tree();
    Click(*frame, QStringLiteral("Apple"));
    fNotifier->Take();

    // Press and release are sent separately to see what happens in between: the selection moves on
    // the press, the request follows on the release. Holding a key down can thus pass many nodes
    // without showing the view of each.
    QTest::keyPress(tree, Qt::Key_Down);
    EXPECT_EQ(Selected(*frame), QStringLiteral("Banana"));
    // Looks at the list without emptying it, so a request made too early would also remain for the
    // comparison after the release.
    EXPECT_TRUE(fNotifier->Calls.isEmpty()) << "asked before the key went up";
    QTest::keyRelease(tree, Qt::Key_Down);
    EXPECT_EQ(fNotifier->Take(), QStringList{QStringLiteral("view Banana 0")});

    // Ctrl+Down scrolls by a line and leaves the selection where it is.
    tree->resize(tree->width(), 60);
    QScrollBar* bar = tree->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    QTest::keyClick(tree, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 1);
    QTest::keyClick(tree, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(Selected(*frame), QStringLiteral("Banana"));
    EXPECT_TRUE(fNotifier->Take().isEmpty());

    // Ctrl with End or Home goes to the last or first node; Shift with Up or Down goes to a
    // section head. From Carrot, Shift+Up reaches Carrot's own section, Vegetables, and the next
    // Shift+Up goes to My Things, passing the snippet Mine. At either end the selection stays
    // where it is.
    const struct
    {
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        const char* Selected;
    } moves[] = {
        {Qt::Key_End, Qt::ControlModifier, "Carrot"},
        {Qt::Key_Up, Qt::ShiftModifier, "Vegetables"},
        {Qt::Key_Up, Qt::ShiftModifier, "My Things"},
        {Qt::Key_Down, Qt::ShiftModifier, "Vegetables"},
        // The last section has no next one.
        {Qt::Key_Down, Qt::ShiftModifier, "Vegetables"},
        {Qt::Key_Home, Qt::ControlModifier, "Fruit"},
        {Qt::Key_Up, Qt::ShiftModifier, "Fruit"},
    };
    // The node selected before the current step, starting with where the part above ended. A step
    // that does not move must send no request: the second Shift+Down finds Vegetables already
    // selected, so an empty list is expected.
    QString last = QStringLiteral("Banana");
    for (const auto& m : moves) {
        QTest::keyClick(tree, m.Key, m.Mods);
        EXPECT_EQ(Selected(*frame).toStdString(), m.Selected);
        const QStringList expected =
            last == QLatin1String(m.Selected)
                ? QStringList{}
                : QStringList{QStringLiteral("view ") + QLatin1String(m.Selected) +
                              QStringLiteral(" 0")};
        EXPECT_EQ(fNotifier->Take(), expected) << m.Selected;
        last = QLatin1String(m.Selected);
    }

    // Letters do not move the selection behind the notifier's back; Alt+F4 is left alone.
    QTest::keyClick(tree, Qt::Key_C);
    EXPECT_EQ(Selected(*frame), QStringLiteral("Fruit"));
    // Sent by hand, because the test needs the event object afterwards. A new key event counts as
    // accepted, so it ends up unaccepted only if the tree and the parents it is passed on to
    // ignore it, which leaves the key to the window system.
    QKeyEvent altF4(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    QApplication::sendEvent(tree, &altF4);
    EXPECT_FALSE(altF4.isAccepted());
    EXPECT_TRUE(fNotifier->Take().isEmpty());
}

TEST_F(Overview, EnterOpensAndClosesTheSection)
{
    auto frame = MakeFrame();
    QTreeWidget* tree = frame->Tree();
    // Selects the section so that Enter has a node to act on; the request from this click is
    // dropped.
    Click(*frame, QStringLiteral("Fruit"));
    fNotifier->Take();
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_FALSE(Node(*frame, QStringLiteral("Fruit"))->isExpanded());
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_TRUE(Node(*frame, QStringLiteral("Fruit"))->isExpanded());
    // On a snippet Enter does nothing.
    Click(*frame, QStringLiteral("Apple"));
    fNotifier->Take();
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_TRUE(Node(*frame, QStringLiteral("Fruit"))->isExpanded());
    EXPECT_TRUE(fNotifier->Take().isEmpty());
}

TEST_F(Overview, FocusSelectsTheFirstNode)
{
    auto frame = MakeFrame();
    frame->Tree()->setFocus(Qt::TabFocusReason);
    // The selection need not be made within setFocus, so it is waited for. Like a click, it also
    // shows the view of the node, so the focus does not leave the display out of step with the
    // tree.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Selected(*frame).isEmpty(); }, 5000))
        << "the focus selected nothing";
    EXPECT_EQ(Selected(*frame), QStringLiteral("Fruit"));
    EXPECT_EQ(fNotifier->Take(), QStringList{QStringLiteral("view Fruit 0")});
    EXPECT_TRUE(frame->IsInteractive());
}

TEST_F(Overview, TreeStateCommands)
{
    auto frame = MakeFrame();
    // Nothing selected: only the commands on the whole tree.
    EXPECT_FALSE(frame->CanUpdateTreeState(TTreeNodeAction::taExpandNode));
    EXPECT_FALSE(frame->CanUpdateTreeState(TTreeNodeAction::taCollapseNode));
    EXPECT_TRUE(frame->CanUpdateTreeState(TTreeNodeAction::taExpandAll));
    EXPECT_TRUE(frame->CanUpdateTreeState(TTreeNodeAction::taCollapseAll));

    Click(*frame, QStringLiteral("Carrot"));
    fNotifier->Take();
    // For a snippet the two node commands refer to its section. Vegetables is open, so it can be
    // collapsed but not expanded.
    EXPECT_FALSE(frame->CanUpdateTreeState(TTreeNodeAction::taExpandNode));
    EXPECT_TRUE(frame->CanUpdateTreeState(TTreeNodeAction::taCollapseNode));
    // Collapsing the snippet's section selects the section and shows its page.
    frame->UpdateTreeState(TTreeNodeAction::taCollapseNode);
    EXPECT_EQ(Outline(frame->Tree()).toStdString(),
              "Fruit (Apple, Banana); My Things (Mine); -Vegetables (Avocado, Carrot)");
    EXPECT_EQ(Selected(*frame), QStringLiteral("Vegetables"));
    EXPECT_EQ(fNotifier->Take(), QStringList{QStringLiteral("view Vegetables 0")});
    EXPECT_TRUE(frame->CanUpdateTreeState(TTreeNodeAction::taExpandNode));

    // The selection is on a section from here on, and sections stay visible when collapsed. None
    // of the remaining commands has to move it, so the last check in this test finds no request.
    frame->UpdateTreeState(TTreeNodeAction::taExpandNode);
    EXPECT_TRUE(Node(*frame, QStringLiteral("Vegetables"))->isExpanded());
    frame->UpdateTreeState(TTreeNodeAction::taCollapseAll);
    EXPECT_EQ(Outline(frame->Tree()).toStdString(),
              "-Fruit (Apple, Banana); -My Things (Mine); -Vegetables (Avocado, Carrot)");
    frame->UpdateTreeState(TTreeNodeAction::taExpandAll);
    EXPECT_EQ(Outline(frame->Tree()).toStdString(),
              "Fruit (Apple, Banana); My Things (Mine); Vegetables (Avocado, Carrot)");
    EXPECT_EQ(Selected(*frame), QStringLiteral("Vegetables"));
    EXPECT_TRUE(fNotifier->Take().isEmpty());
}

// Follows the expansion state through changes of tab and of query. It is kept for each tab by
// section, not by node, and so has to survive the nodes being deleted and built again.
TEST_F(Overview, EachTabKeepsItsOwnSections)
{
    auto frame = MakeFrame(1);
    Node(*frame, QStringLiteral("A"))->setExpanded(false);

    // The user changes tabs: the main window answers by selecting the tab.
    QTabBar* tabs = frame->findChild<QTabBar*>(QStringLiteral("tcDisplayStyle"));
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    // The click leads to a request, and the recorder answers it with SelectTab(0). The tree is
    // compared after that answer, as it would be in the program.
    EXPECT_EQ(fNotifier->Take(), QStringList{QStringLiteral("style 0")});
    EXPECT_EQ(Outline(frame->Tree()).toStdString(),
              "Fruit (Apple, Banana); My Things (Mine); Vegetables (Avocado, Carrot)");
    Node(*frame, QStringLiteral("My Things"))->setExpanded(false);
    // The same query again is no reason to rebuild the tree.
    frame->Display(Query()->GetSelection(), false);
    // A rebuild would also restore the collapsed state, as shown further down; this check makes
    // sure that an unforced display of the same query at least does not lose it.
    EXPECT_FALSE(Node(*frame, QStringLiteral("My Things"))->isExpanded());

    // A right click selects the tab as well.
    QTest::mouseClick(tabs, Qt::RightButton, Qt::NoModifier, tabs->tabRect(1).center());
    EXPECT_EQ(fNotifier->Take(), QStringList{QStringLiteral("style 1")});
    EXPECT_EQ(Outline(frame->Tree()).toStdString(),
              "-A (Apple, Avocado); B (Banana); C (Carrot); M (Mine)");

    // A new query keeps the sections of the tab; sections it did not know are expanded.
    TSnippetList some;
    some.Add(Snippet(QStringLiteral("Avocado")));
    some.Add(Snippet(QStringLiteral("Carrot")));
    frame->Display(&some, false);
    // A is still collapsed although Apple has gone from it, because the state belongs to the
    // section and not to its contents. B and M have no snippets left in this query and are hidden.
    EXPECT_EQ(Outline(frame->Tree()).toStdString(), "-A (Avocado); C (Carrot)");

    frame->PreviousTab();
    EXPECT_EQ(frame->SelectedTab(), 0);
    // Tab 0 was last shown with the full query, but on returning to it the new one is used: just
    // Avocado and Carrot, both vegetables.
    EXPECT_EQ(Outline(frame->Tree()).toStdString(), "Vegetables (Avocado, Carrot)");
    frame->Display(Query()->GetSelection(), false);
    // My Things was not in the tree at all for the smaller query, yet its collapsed state is
    // remembered and applied when the section returns.
    EXPECT_EQ(Outline(frame->Tree()).toStdString(),
              "Fruit (Apple, Banana); -My Things (Mine); Vegetables (Avocado, Carrot)");
    // The tabs form a ring: before tab 0 comes tab 2, and after tab 2 comes tab 0.
    frame->PreviousTab();
    EXPECT_EQ(frame->SelectedTab(), 2);
    frame->NextTab();
    EXPECT_EQ(frame->SelectedTab(), 0);
}

// The start state applies the first time a tab is shown. Fruit, opened by hand on tab 0, is still
// open after a visit to tab 2, while tab 2 itself starts collapsed.
TEST_F(Overview, CollapsedStartStateOnEachTabsFirstDisplay)
{
    Preferences()->SetOverviewStartState(TOverviewStartState::ossCollapsed);
    auto frame = MakeFrame();
    EXPECT_EQ(Outline(frame->Tree()).toStdString(),
              "-Fruit (Apple, Banana); -My Things (Mine); -Vegetables (Avocado, Carrot)");
    Node(*frame, QStringLiteral("Fruit"))->setExpanded(true);
    frame->SelectTab(2);
    EXPECT_EQ(Outline(frame->Tree()).toStdString(),
              "-Constant (Banana); -Routine (Apple, Avocado, Mine); -Type Definition (Carrot)");
    frame->SelectTab(0);
    EXPECT_EQ(Outline(frame->Tree()).toStdString(),
              "Fruit (Apple, Banana); -My Things (Mine); -Vegetables (Avocado, Carrot)");
}

TEST_F(Overview, SelectItemSendsNothingForTheView)
{
    auto frame = MakeFrame();
    // This is the way the program tells the overview what is already on display, so a request in
    // return would be superfluous. The later click on Mine is silent too, because the frame now
    // takes that view as the one shown.
    frame->SelectItem(TViewFactory::CreateSnippetView(Snippet(QStringLiteral("Mine"), true)));
    EXPECT_EQ(Selected(*frame), QStringLiteral("Mine"));
    Click(*frame, QStringLiteral("Mine"));
    EXPECT_TRUE(fNotifier->Take().isEmpty());
    // The selection survives a redisplay; a view with no node clears it.
    frame->SelectTab(1);
    EXPECT_EQ(Selected(*frame), QStringLiteral("Mine"));
    frame->SelectItem(TViewFactory::CreateStartPageView());
    EXPECT_TRUE(Selected(*frame).isEmpty());
}

// With three tabs the valid indexes are 0 to 2, so -1 and 3 lie just outside at either end. A
// refused index must leave the selected tab unchanged.
TEST_F(Overview, BadTabIndexIsRefused)
{
    auto frame = MakeFrame();
    for (int idx : {-1, 3}) {
        EXPECT_THROW(frame->SelectTab(idx), EAssertionFailed);
        EXPECT_THROW(frame->Initialise(idx), EAssertionFailed);
    }
    EXPECT_EQ(frame->SelectedTab(), 0);
}

} // namespace

// Snippets whose display names differ from their names: a node shows what its view describes.
class OverviewNames : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QList<TTestSnippet> snippets;
        auto add = [&snippets](const QString& name, bool user, const QString& display) {
            TTestSnippet s;
            s.Name = name;
            s.User = user;
            s.Props.Cat = QStringLiteral("cat");
            s.Props.Kind = TSnippetKind::skRoutine;
            s.Props.DisplayName = display;
            snippets.append(s);
        };
        // Both databases have a snippet named "apple". The main one has a display name; the user's
        // has an empty one and is therefore shown by its plain name. The other two have display
        // names that sort differently from their names.
        add(QStringLiteral("apple"), false, QStringLiteral("Äpfel"));
        add(QStringLiteral("apple"), true, QString());
        add(QStringLiteral("Zeta"), false, QStringLiteral("zeta prime"));
        add(QStringLiteral("Ohm"), true, QStringLiteral("Ω"));
        LoadTestDatabase({{"cat", "Things", false}}, snippets);
    }
    static void TearDownTestSuite() { ClearTestDatabase(); }
};

// Checks the order by display name first, then on each tab compares the text of each node, heads
// included, with the description of its view.
TEST_F(OverviewNames, NodesShowTheirViewsDescriptions)
{
    // This fixture has no guard of its own, so the test creates one before it sets the
    // preferences.
    TPrefsGuard prefs;
    Preferences()->SetOverviewStartState(TOverviewStartState::ossExpanded);
    Preferences()->SetShowEmptySections(false);
    // No notifier is set and the frame is not shown; building the tree and changing tabs in code
    // need neither.
    TOverviewFrame frame;
    frame.Display(Query()->GetSelection(), true);
    // Letters outside ASCII follow the ASCII ones, so "Äpfel" comes after "zeta prime" and not
    // next to "apple". The order does not depend on the language of the machine.
    EXPECT_EQ(Outline(frame.Tree()).toStdString(), "Things (apple, zeta prime, Äpfel, Ω)");
    for (int tab = 0; tab < TOverviewFrame::cTabCount; ++tab) {
        frame.SelectTab(tab);
        int nodes = 0;
        for (QTreeWidgetItemIterator it(frame.Tree()); *it; ++it, ++nodes) {
            const IViewPtr view = ViewOfNode(*it);
            ASSERT_TRUE(view) << "tab " << tab;
            EXPECT_EQ((*it)->text(0), view->GetDescription()) << "tab " << tab;
        }
        // Four snippets and at least one section head make five nodes or more; fewer would mean
        // that the loop above had checked an incomplete tree.
        EXPECT_GT(nodes, 4) << "tab " << tab;
    }
}

// Selecting a view picks the one node whose view equals it, as the views themselves compare:
// snippets of the same name in both databases, a section, and views with no node.
TEST_F(OverviewNames, SelectItemPicksTheNodeWhoseViewIsEqual)
{
    TPrefsGuard prefs;
    Preferences()->SetOverviewStartState(TOverviewStartState::ossExpanded);
    Preferences()->SetShowEmptySections(false);
    TOverviewFrame frame;
    frame.Display(Query()->GetSelection(), true);
    // The start page and the nul view have no node on any tab. With the category and the four
    // snippets added below, seven views are tried on each of the tabs.
    std::vector<IViewPtr> views = {
        TViewFactory::CreateStartPageView(), TViewFactory::CreateNulView(),
        TViewFactory::CreateCategoryView(Database()->GetCategories()->Find(QStringLiteral("cat")))};
    for (const TSnippet* snippet : *Database()->GetSnippets())
        views.push_back(TViewFactory::CreateSnippetView(snippet));
    for (int tab = 0; tab < TOverviewFrame::cTabCount; ++tab) {
        frame.SelectTab(tab);
        for (const IViewPtr& view : views) {
            // The expected node is found by a plain walk through the tree that compares views with
            // IsEqual, independently of how SelectItem searches. It stays null when no node
            // matches, which is a valid result here.
            QTreeWidgetItem* expected = nullptr;
            for (QTreeWidgetItemIterator it(frame.Tree()); *it && !expected; ++it)
                if (ViewOfNode(*it)->IsEqual(view))
                    expected = *it;
            frame.SelectItem(view);
            const QList<QTreeWidgetItem*> selected = frame.Tree()->selectedItems();
            // value(0) gives null for an empty selection, so this also checks that a view without
            // a node clears what was selected before. The first view on the second tab does so:
            // the start page follows a snippet selected on the tab before.
            EXPECT_EQ(selected.value(0), expected)
                << "tab " << tab << " view " << view->GetDescription().toStdString();
            // One selected node at most: the old selection must be replaced and not added to.
            EXPECT_LE(selected.size(), 1);
        }
    }
}
