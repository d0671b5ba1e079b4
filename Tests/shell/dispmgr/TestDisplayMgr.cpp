/*
 * Runs a real TMainDisplayMgr over two fake panes and checks which calls it makes on them, and in
 * what order. Both fakes write to one shared log, so a single list shows how overview ("O.") and
 * detail ("D.") calls interleave. A typical test sets up tabs with SetTabs, which logs nothing,
 * then calls the manager and compares the result of TakeLog, which also empties the log for the
 * next step. The edit, delete and add tests never call the manager: they change the database
 * through Edit() and expect the manager to react to the change.
 */
#include "DispMgrTestHelpers.h"
#include "UExceptions.h"
#include "UMainDisplayMgr.h"
#include "UPreferences.h"

using namespace dispmgrtest;

namespace
{

class DisplayMgrTest : public TestDBFixture
{
protected:
    void SetUp() override
    {
        // The database is loaded before the new manager exists, so the manager starts on a
        // complete set of snippets.
        TestDBFixture::SetUp();
        fOverview = std::make_shared<FakeOverview>(fLog);
        fDetails = std::make_shared<FakeDetails>(fLog);
        fMgr = std::make_unique<TMainDisplayMgr>(fOverview, fDetails);
    }
    void TearDown() override
    {
        // The manager goes before the database is cleared, so that clearing cannot drive the panes
        // through it. Tests that loop over cases call TearDown themselves and the framework calls
        // it once more, so it must cope with a manager that is already null.
        fMgr.reset();
        // Preferences outlive the fixture, so a value set by one test would otherwise leak into
        // the next.
        Preferences()->SetShowNewSnippetsInNewTabs(false);
        TestDBFixture::TearDown();
    }
    QStringList TakeLog()
    {
        QStringList result = fLog;
        fLog.clear();
        return result;
    }

    // The fakes keep a reference to this list, so it is declared first: members are destroyed in
    // reverse order and the log outlives both panes.
    QStringList fLog;
    std::shared_ptr<FakeOverview> fOverview;
    std::shared_ptr<FakeDetails> fDetails;
    std::unique_ptr<TMainDisplayMgr> fMgr;
};

TEST_F(DisplayMgrTest, PanesWithoutTheirInterfacesAreRefused)
{
    // Implements the base interface and nothing more, so a query for a pane interface finds none.
    class Bare : public IInterface
    {
    };
    auto bare = std::make_shared<Bare>();
    EXPECT_THROW(TMainDisplayMgr(bare, fDetails), EAssertionFailed);
    EXPECT_THROW(TMainDisplayMgr(fOverview, bare), EAssertionFailed);
    // The overview lacks what the detail pane must offer.
    EXPECT_THROW(TMainDisplayMgr(fOverview, fOverview), EAssertionFailed);
    EXPECT_THROW(TMainDisplayMgr(nullptr, fDetails), EAssertionFailed);
}

// Which tab shows a requested view, from tabs of snippets; the overview always selects the view.
TEST_F(DisplayMgrTest, TabRules)
{
    struct Case
    {
        const char* what;
        QStringList tabs;
        int selected;
        const char* request;
        bool newTab;
        QStringList expectTabs;
        int expectSelected;
    };
    // With X and Y open and tab 1 selected, asking for Z overwrites slot 1 and gives X, Z. With
    // newTab set, Z is appended at index 2 and selected there. A view that is already open wins
    // over newTab, so no duplicate appears.
    const Case cases[] = {
        {"no tab, plain click opens one", {}, -1, "X", false, {"X"}, 0},
        {"no tab, Ctrl click opens one", {}, -1, "X", true, {"X"}, 0},
        {"shown in another tab: select it", {"X", "Y"}, 1, "X", false, {"X", "Y"}, 0},
        {"shown in another tab, Ctrl: still select it", {"X", "Y"}, 1, "X", true, {"X", "Y"}, 0},
        {"shown in the selected tab", {"X", "Y"}, 1, "Y", false, {"X", "Y"}, 1},
        {"not shown: replace the selected tab", {"X", "Y"}, 1, "Z", false, {"X", "Z"}, 1},
        {"not shown, Ctrl: new tab", {"X", "Y"}, 1, "Z", true, {"X", "Y", "Z"}, 2},
        {"not shown, first tab selected", {"X", "Y"}, 0, "Z", false, {"Z", "Y"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<IViewPtr> views;
        for (const QString& name : c.tabs)
            views << View(name);
        fDetails->SetTabs(views, c.selected);
        TakeLog();
        // The requested view is made separately from the one in the tab, so finding it depends on
        // FindTab comparing keys, not pointers.
        fMgr->DisplayViewItem(View(c.request), c.newTab);
        EXPECT_EQ(fDetails->TabDescs(), c.expectTabs);
        EXPECT_EQ(fDetails->Selected, c.expectSelected);
        const QStringList log = TakeLog();
        // Stops the test before first() is called on an empty list. Only the first entry is
        // compared, since the later calls differ by rule and their effect is checked through the
        // tabs.
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.first(), QStringLiteral("O.SelectItem %1").arg(c.request));
    }
    // A null pointer is not the same as a null view: it is refused before either pane is touched,
    // which the empty log confirms.
    EXPECT_THROW(fMgr->DisplayViewItem(nullptr, false), EAssertionFailed);
    EXPECT_TRUE(TakeLog().isEmpty()) << "nothing may be shown for no view";
}

TEST_F(DisplayMgrTest, WelcomeEmptyAndUpdatedPages)
{
    // The welcome page is a page like any other: it selects a tab that shows it already.
    fMgr->ShowWelcomePage();
    // Asks for a new tab, as a plain request would replace the welcome page in the selected tab.
    fMgr->DisplayViewItem(View("X"), true);
    fMgr->ShowWelcomePage();
    EXPECT_EQ(fDetails->TabDescs(), QStringList({"Welcome", "X"}));
    EXPECT_EQ(fDetails->Selected, 0);

    // The database-updated page always gets a new tab, even when one shows it.
    fMgr->ShowDBUpdatedPage();
    fMgr->ShowDBUpdatedPage();
    EXPECT_EQ(fDetails->TabDescs(),
              QStringList({"Welcome", "X", "Database Updated", "Database Updated"}));
    EXPECT_EQ(fDetails->Selected, 3);

    // A new tab is empty, and is opened without asking the overview.
    TakeLog();
    // Four tabs are open, so the new one gets index 4.
    fMgr->CreateNewDetailsTab();
    EXPECT_EQ(TakeLog(), QStringList({"D.CreateTab Empty tab", "D.SelectTab 4"}));
}

// Closing tabs and selecting another tab keep the overview on the selected tab's view.
TEST_F(DisplayMgrTest, OverviewFollowsTheSelectedTab)
{
    fDetails->SetTabs({View("X"), View("Y"), View("Z")}, 2);
    fMgr->SelectDetailTab(0);
    EXPECT_EQ(TakeLog(), QStringList({"D.SelectTab 0", "O.SelectItem X"}));
    EXPECT_EQ(fMgr->SelectedDetailTab(), 0);
    EXPECT_EQ(Desc(fMgr->CurrentView()), "X");

    // Closing tab 0 of X, Y, Z leaves the selected index at 0, which now means Y, so Y has to be
    // shown again in both panes.
    fMgr->CloseDetailsTabs(TDetailPageTabCloseOptions::dtcSelected);
    EXPECT_EQ(TakeLog(), QStringList({"D.CloseTab 0", "O.SelectItem Y", "D.Display Y @0"}));

    fDetails->SetTabs({View("X"), View("Y"), View("Z")}, 1);
    // The logged 1 is the keepSelected flag. Y was at index 1 but is the only tab left, so it is
    // displayed at 0.
    fMgr->CloseDetailsTabs(TDetailPageTabCloseOptions::dtcAllExceptSelected);
    EXPECT_EQ(TakeLog(),
              QStringList({"D.CloseMultipleTabs 1", "O.SelectItem Y", "D.Display Y @0"}));
    EXPECT_TRUE(fMgr->CanCloseDetailsTab());

    // With every tab closed the pane is blank and the overview selects nothing.
    fMgr->CloseDetailsTabs(TDetailPageTabCloseOptions::dtcAll);
    // No tab is left to display into, so the pane is cleared instead, and the overview is given a
    // null view, logged as "-".
    EXPECT_EQ(TakeLog(), QStringList({"D.CloseMultipleTabs 0", "O.SelectItem -", "D.Clear"}));
    EXPECT_FALSE(fMgr->CanCloseDetailsTab());
    EXPECT_TRUE(std::dynamic_pointer_cast<INulView>(fMgr->CurrentView()));
}

TEST_F(DisplayMgrTest, RedisplayAfterSearchPreferencesAndReload)
{
    const QString all = QStringLiteral("O.Display %1").arg(Database()->GetSnippets()->Count());
    fDetails->SetTabs({View("X"), View("Y")}, 1);

    // After a search the tree is redrawn only when its list differs.
    fMgr->UpdateDisplayedQuery();
    EXPECT_EQ(TakeLog(), QStringList({all, "D.Display Y @1"}));
    // Unlike the query update above, this forces the overview to redraw and also reloads the
    // detail pane.
    fMgr->CompleteRefresh();
    EXPECT_EQ(TakeLog(), QStringList({all + " force", "D.Display Y @1", "D.Reload"}));
    fMgr->Refresh();
    EXPECT_EQ(TakeLog(), QStringList({"O.SelectItem Y", "D.Display Y @1"}));

    // The tree state is saved before the overview is cleared, while there is still a tree to save.
    fMgr->PrepareForDBReload();
    EXPECT_EQ(TakeLog(),
              QStringList({"O.SaveTreeState", "O.Clear", "D.CloseMultipleTabs 0", "D.Clear"}));

    fDetails->SetTabs({View("X")}, 0);
    fMgr->ReStart();
    EXPECT_EQ(TakeLog(), QStringList({"D.CloseMultipleTabs 0", all + " force"}));
    EXPECT_TRUE(fDetails->Tabs.isEmpty());
}

// Tab cycling goes to the pane that has the focus, the overview first.
TEST_F(DisplayMgrTest, TabCyclingFollowsTheFocus)
{
    struct Case
    {
        bool overview, details;
        QStringList expect;
    };
    // With neither pane interactive the command is dropped without an error.
    const Case cases[] = {
        {true, false, {"O.NextTab", "O.PreviousTab"}},
        {false, true, {"D.NextTab", "D.PreviousTab"}},
        {true, true, {"O.NextTab", "O.PreviousTab"}},
        {false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.overview << c.details);
        fOverview->Interactive = c.overview;
        fDetails->Interactive = c.details;
        fMgr->SelectNextActiveTab();
        fMgr->SelectPreviousActiveTab();
        EXPECT_EQ(TakeLog(), c.expect);
    }
}

TEST_F(DisplayMgrTest, CommandsPassToThePanes)
{
    fMgr->Initialise(2);
    fMgr->SelectOverviewTab(1);
    EXPECT_EQ(fMgr->SelectedOverviewTab(), 1);
    // The fake accepts taExpandAll alone, so the two differing answers show that the manager
    // passes the action on.
    EXPECT_TRUE(fMgr->CanUpdateOverviewTreeState(TTreeNodeAction::taExpandAll));
    EXPECT_FALSE(fMgr->CanUpdateOverviewTreeState(TTreeNodeAction::taCollapseAll));
    fMgr->UpdateOverviewTreeState(TTreeNodeAction::taCollapseNode);
    // The fake answers CanSelectAll with the opposite of CopyOK, so mixing up the two queries
    // would fail here.
    fDetails->CopyOK = true;
    EXPECT_TRUE(fMgr->CanCopy());
    EXPECT_FALSE(fMgr->CanSelectAll());
    fMgr->CopyToClipboard();
    // Reaches the pane although CanSelectAll has just returned false: the manager does not check
    // first, so that is up to the caller.
    fMgr->SelectAll();
    EXPECT_EQ(TakeLog(), QStringList({"O.Initialise 2", "O.SelectTab 1", "O.UpdateTreeState 2",
                                      "D.CopyToClipboard", "D.SelectAll"}));
}

// Editing a snippet while a tab shows it: nothing shows the snippet during the change, then the
// tab shows the changed snippet and the tree is rebuilt with it selected.
TEST_F(DisplayMgrTest, SnippetEditedWhileShown)
{
    const QString all =
        QStringLiteral("O.Display %1 force").arg(Database()->GetSnippets()->Count());
    struct Case
    {
        const char* what;
        QStringList tabs;
        int selected;
        QStringList expectLog;
        QStringList expectTabs;
    };
    // Only the selected tab is blanked with a null view before the change. S in a background tab
    // is redrawn at its own index afterwards, followed by the selected tab.
    const Case cases[] = {
        {"in the selected tab",
         {"X", "S"},
         1,
         {"O.SaveTreeState", "O.Clear", "D.Display - @1", all, "D.Display S2 @1",
          "O.SelectItem S2"},
         {"X", "S2"}},
        {"in another tab",
         {"S", "X"},
         1,
         {"O.SaveTreeState", all, "D.Display S2 @0", "D.Display X @1", "O.SelectItem X"},
         {"S2", "X"}},
        {"in no tab",
         {"X"},
         0,
         {"O.SaveTreeState", all, "D.Display X @0", "O.SelectItem X"},
         {"X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp(); // a fresh database and manager each time: the edit renames S
        QList<IViewPtr> views;
        for (const QString& name : c.tabs)
            views << View(name, name == "S");
        fDetails->SetTabs(views, c.selected);
        TSnippet* s = Snippet("S", true);
        // The data goes back unchanged, so the edit alters only the name.
        TSnippetEditData data = Edit()->GetEditableSnippetInfo(s);
        Edit()->UpdateSnippet(s, data, "S2");
        EXPECT_EQ(TakeLog(), c.expectLog);
        EXPECT_EQ(fDetails->TabDescs(), c.expectTabs);
        TearDown();
    }
}

TEST_F(DisplayMgrTest, SnippetDeletedWhileShown)
{
    // The overview is redrawn after the deletion, hence one less: 4 for the fixture's five
    // snippets.
    const QString all =
        QStringLiteral("O.Display %1 force").arg(Database()->GetSnippets()->Count() - 1);
    struct Case
    {
        const char* what;
        QStringList tabs;
        int selected;
        QStringList expectTabs;
        int expectSelected;
        QStringList expectLog;
    };
    // The expected index follows from CloseTab in the fake. Closing 1 of X, S, Y keeps index 1,
    // now Y; closing 1 of X, S steps back to 0; closing the only tab gives -1; closing 0 while 1
    // is selected moves the selection to 0, still on X.
    const Case cases[] = {
        {"selected, the next tab takes its place",
         {"X", "S", "Y"},
         1,
         {"X", "Y"},
         1,
         {"O.SaveTreeState", "O.Clear", "D.Display - @1", all, "D.CloseTab 1", "D.Display Y @1",
          "O.SelectItem Y"}},
        {"selected and last, the previous tab takes its place",
         {"X", "S"},
         1,
         {"X"},
         0,
         {"O.SaveTreeState", "O.Clear", "D.Display - @1", all, "D.CloseTab 1", "D.Display X @0",
          "O.SelectItem X"}},
        {"the only tab",
         {"S"},
         0,
         {},
         -1,
         {"O.SaveTreeState", "O.Clear", "D.Display - @0", all, "D.CloseTab 0", "D.Clear",
          "O.SelectItem -"}},
        {"not selected",
         {"S", "X"},
         1,
         {"X"},
         0,
         {"O.SaveTreeState", all, "D.CloseTab 0", "D.Display X @0", "O.SelectItem X"}},
        {"not shown",
         {"X"},
         0,
         {"X"},
         0,
         {"O.SaveTreeState", all, "D.Display X @0", "O.SelectItem X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        QList<IViewPtr> views;
        for (const QString& name : c.tabs)
            views << View(name, name == "S");
        fDetails->SetTabs(views, c.selected);
        Edit()->DeleteSnippet(Snippet("S", true));
        EXPECT_EQ(fDetails->TabDescs(), c.expectTabs);
        EXPECT_EQ(fDetails->Selected, c.expectSelected);
        EXPECT_EQ(TakeLog(), c.expectLog);
        TearDown();
    }
}

// A new snippet is shown at once: in the selected tab, or in a new one when the user asked for
// that.
TEST_F(DisplayMgrTest, SnippetAddedIsShown)
{
    for (const bool newTabs : {false, true}) {
        SCOPED_TRACE(newTabs);
        SetUp();
        // Set after SetUp and before the snippet is added; TearDown puts it back to false after
        // each round.
        Preferences()->SetShowNewSnippetsInNewTabs(newTabs);
        fDetails->SetTabs({View("X")}, 0);
        TSnippetEditData data = Edit()->GetEditableSnippetInfo();
        data.Props.Cat = "user";
        Edit()->AddSnippet("N", data);
        // Counted after the addition, so N is included.
        const QString all =
            QStringLiteral("O.Display %1 force").arg(Database()->GetSnippets()->Count());
        // The overview is told to select N twice in both modes, before the detail pane shows it.
        QStringList expect = {"O.SaveTreeState", all, "O.SelectItem N", "O.SelectItem N"};
        if (newTabs)
            expect << "D.CreateTab N"
                   << "D.SelectTab 1";
        else
            expect << "D.Display N @0";
        EXPECT_EQ(TakeLog(), expect);
        EXPECT_EQ(fDetails->TabDescs(), newTabs ? QStringList({"X", "N"}) : QStringList({"N"}));
        TearDown();
    }
}

TEST_F(DisplayMgrTest, NoLongerListensOnceFreed)
{
    // A handler still registered after this would run on a freed manager or log pane calls for the
    // deletion below. The log is not emptied first, so the test also needs creating and freeing
    // the manager to log nothing.
    fMgr.reset();
    Edit()->DeleteSnippet(Snippet("S", true));
    EXPECT_TRUE(fLog.isEmpty());
}

} // namespace
