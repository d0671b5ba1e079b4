// The detail pane as the main window drives it: tabs of views over one browser, the tab menu,
// dragging a tab, the page of the selected view and the words of the latest text search.
#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"
#include "Browser.UController.h"
#include "Browser.UUIMgr.h"
#include "FrDetail.h"
#include "FrDetailView.h"
#include "TestDBBuilder.h"
#include "UCSSBuilder.h"
#include "UExceptions.h"
#include "UFontHelper.h"
#include "UImageList.h"
#include "UQuery.h"
#include "USearch.h"
#include "UView.h"
#include "UWBCommandBars.h"
#include "WebTestApp.h"

#include "Assertions.h"
#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontInfo>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include <gtest/gtest.h>
#include <ostream>

// Googletest finds PrintTo through the namespace of the argument's type. QString is a global type,
// so this overload has to be global too and not in the unnamed namespace below.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

// Puts a list on one line, such as {FooFinder, Upper}, which keeps a failed caption check
// readable.
void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace
{
// Records the tab the user chose and, as the main window does, selects it through the display
// manager.
class TFakeNotifier : public INotifier
{
public:
    // A plain pointer without ownership: the frame belongs to the fixture's window.
    explicit TFakeNotifier(TDetailFrame* frame) : fFrame(frame) {}

    // Holds the choices reported by the frame, in order. Tests also use it the other way round:
    // tabs selected by calling the frame directly must leave it empty.
    QList<int> Changes;

    void ChangeDetailPane(int pane) override
    {
        // Recorded first, then passed back into the frame, so that a click ends in the same
        // SelectTab that the tests call directly.
        Changes << pane;
        fFrame->SelectTab(pane);
    }
    // The remaining requests do nothing, since the tests here look at changes of tab alone.
    void UpdateDbase() override {}
    void DisplaySnippet(const QString&, bool, bool) override {}
    void DisplayCategory(const QString&, bool) override {}
    void ConfigCompilers() override {}
    void ShowViewItem(const IViewPtr&, bool) override {}
    void ChangeOverviewStyle(int) override {}
    void EditSnippet(const QString&) override {}
    void Donate() override {}
    void NewSnippet() override {}
    void ShowNews() override {}
    void CheckForUpdates() override {}
    void ShowAboutBox() override {}
    void ShowPrefsPage(const QString&) override {}

private:
    TDetailFrame* fFrame;
};

TSnippetData Routine(const char* desc, const char* source, const char* extra)
{
    TSnippetData props;
    props.Kind = TSnippetKind::skRoutine;
    props.Cat = QStringLiteral("text");
    // The description and the extra text are given as markup and parsed into active text; the
    // source code below stays plain text.
    props.Desc = ActiveTextFromREML(QString::fromUtf8(desc));
    props.SourceCode = QString::fromUtf8(source);
    props.Extra = ActiveTextFromREML(QString::fromUtf8(extra));
    return props;
}

// Gives every test a new window and frame over one database shared by the suite. The members are
// initialised in the order they are declared, and that order matters: the window first, then the
// frame as its child, then the widgets found by name inside the frame, and last the notifier,
// which takes the frame. The window deletes the frame as its child.
struct DetailFrameTest : ::testing::Test
{
    QWidget window;
    TDetailFrame* frame = new TDetailFrame(&window);
    // The lookups below give null if no child has the name, so tests assert the pointers where a
    // missing widget is what they are about.
    QTabBar* tabs = frame->findChild<QTabBar*>(QStringLiteral("tcViews"));
    TDetailViewFrame* view = frame->findChild<TDetailViewFrame*>(QStringLiteral("frmDetailView"));
    QMenu* mnuTabs = frame->findChild<QMenu*>(QStringLiteral("mnuTabs"));
    std::shared_ptr<TFakeNotifier> notifier = std::make_shared<TFakeNotifier>(frame);

    static void SetUpTestSuite()
    {
        // FooFinder is the snippet made for the search test: foo occurs in its name, in its
        // description, twice in its source and in its extra text. The other two do not contain the
        // word.
        LoadTestDatabase(
            {{"text", "Text Handling", false}},
            {{QStringLiteral("FooFinder"),
              false,
              Routine("<p>Finds foo in a string.</p>", "function FooFinder: Integer; // foo",
                      "<p>See also foo.</p>"),
              {}},
             {QStringLiteral("Reverse"),
              false,
              Routine("<p>Reverses a string.</p>", "function Reverse: string;", ""),
              {}},
             {QStringLiteral("Upper"),
              false,
              Routine("<p>Makes a string upper case.</p>", "function Upper: string;", ""),
              {}}});
    }
    static void TearDownTestSuite() { ClearTestDatabase(); }

    DetailFrameTest()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(frame);
        window.resize(600, 400);
        frame->SetNotifier(notifier);
        // Shown after the layout and the size are set, since the tests click and drag at tab
        // rectangles and need them laid out.
        window.show();
    }

    // The query belongs to the whole program, so a search applied by one test would otherwise
    // still mark words in the next.
    ~DetailFrameTest() override { Query()->Reset(); }

    static IViewPtr SnippetView(const char* name)
    {
        // Makes another view object on each call. Tests can still look up a tab with it, because
        // FindTab goes by the view's key and not by the object.
        return TViewFactory::CreateSnippetView(Snippet(QString::fromUtf8(name)));
    }

    // Three tabs, one snippet each, the last selected.
    void OpenThree()
    {
        for (const char* name : {"FooFinder", "Reverse", "Upper"})
            frame->SelectTab(frame->CreateTab(SnippetView(name)));
    }

    QStringList Captions() const
    {
        QStringList result;
        for (int i = 0; i < tabs->count(); ++i)
            result << tabs->tabText(i);
        return result;
    }

    QString Heading() const
    {
        // Asks the page itself, so the answer shows what is displayed and not what the frame
        // believes. A page without the heading gives an empty string. Waiting for the script's
        // answer runs the event loop, which matters to tests that depend on a tab still being new.
        return TWBControlHelper::CallFunction(
                   view->Browser(), QStringLiteral("test.Heading"),
                   QStringLiteral("function () { var h = document.getElementById('snippetname');"
                                  " return h ? h.textContent : ''; }"))
            .toString();
    }

    // The words marked in each section of the page, and whether the heading has any mark.
    QString Marks() const
    {
        // Collects the spans with a style attribute in four elements of the page. A part looks
        // like sourcecode:Foo,foo, with the marked words in page order. An element that is missing
        // or has no marks leaves nothing after its colon, so there are four parts in any case.
        return TWBControlHelper::CallFunction(
                   view->Browser(), QStringLiteral("test.Marks"),
                   QStringLiteral("function () { var out = [];"
                                  " ['snippetname', 'description', 'sourcecode', 'extra'].forEach("
                                  "  function (id) { var e = document.getElementById(id);"
                                  "   var spans = e ? e.querySelectorAll('span[style]') : [];"
                                  "   out.push(id + ':' + Array.prototype.map.call(spans,"
                                  "    function (s) { return s.textContent; }).join(',')); });"
                                  " return out.join(' '); }"))
            .toString();
    }

    // Brings a tab drag of this tab bar (or of another source's data) to Pt: true when accepted.
    bool DragOver(const QPoint& pt, const QByteArray& token)
    {
        QMimeData data;
        data.setData(TDetailFrame::TabDragMimeType(), token);
        QDragEnterEvent enter(pt, Qt::MoveAction, &data, Qt::LeftButton, {});
        // Sent straight to the tab bar, because a real drag would run a loop of its own. The event
        // is handled before sendEvent returns, so the data can live on the stack.
        QCoreApplication::sendEvent(tabs, &enter);
        return enter.isAccepted();
    }

    void Drop(const QPoint& pt)
    {
        QMimeData data;
        data.setData(TDetailFrame::TabDragMimeType(), OwnToken());
        // Qt delivers a drop only where a drag has entered.
        QDragEnterEvent enter(pt, Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(tabs, &enter);
        QDropEvent drop(QPointF(pt), Qt::MoveAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(tabs, &drop);
    }

    // The address of the tab bar as a decimal number, which tells a drag begun in this bar from
    // one begun in another.
    QByteArray OwnToken() const { return QByteArray::number(reinterpret_cast<quintptr>(tabs)); }
};
} // namespace

TEST_F(DetailFrameTest, ShowsTheSelectedViewsPageUnderCaptionedTabs)
{
    // Asserted and not merely expected, since the rest of the test uses both pointers.
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame->Title(), QStringLiteral("Details"));
    EXPECT_TRUE(frame->IsEmptyTabSet());
    // With no tabs the index is -1, but the selected view is a nul view object and not a null
    // pointer, so a caller can ask it for things without testing it first.
    EXPECT_EQ(frame->SelectedTab(), -1);
    EXPECT_NE(std::dynamic_pointer_cast<INulView>(frame->SelectedView()), nullptr);

    EXPECT_EQ(frame->CreateTab(SnippetView("FooFinder")), 0);
    EXPECT_EQ(frame->CreateTab(SnippetView("Reverse")), 1);
    EXPECT_EQ(Captions(), (QStringList{"FooFinder", "Reverse"}));
    // A new tab's view shows at once; selecting is the caller's business.
    EXPECT_EQ(Heading(), QStringLiteral("Reverse"));
    // Qt makes the first tab added to a bar the current one. The second does not change that, so
    // the page shows Reverse while tab 0 is selected.
    EXPECT_EQ(frame->SelectedTab(), 0);

    // Tab 0 is current already, yet selecting it has to load its page, because the browser still
    // shows the view of the tab created last.
    frame->SelectTab(0);
    EXPECT_EQ(Heading(), QStringLiteral("FooFinder"));
    // Found through a new view object of the same snippet, so the match is by key.
    EXPECT_EQ(frame->FindTab(SnippetView("Reverse")->GetKey()), 1);
    EXPECT_EQ(frame->FindTab(SnippetView("Upper")->GetKey()), -1);

    // A view displayed in another tab changes that tab only; in the selected one it shows.
    frame->Display(SnippetView("Upper"), 1);
    EXPECT_EQ(Captions(), (QStringList{"FooFinder", "Upper"}));
    EXPECT_EQ(Heading(), QStringLiteral("FooFinder"));
    frame->Display(SnippetView("Reverse"), 0);
    EXPECT_EQ(Heading(), QStringLiteral("Reverse"));
    EXPECT_EQ(frame->FindTab(SnippetView("Reverse")->GetKey()), 0);

    // Clear empties the page but leaves the tabs and their views, which is why Reload can bring
    // Reverse back.
    frame->Clear();
    EXPECT_EQ(Heading(), QString());
    frame->Reload();
    EXPECT_EQ(Heading(), QStringLiteral("Reverse"));

    EXPECT_EQ(AssertionOf([&] { frame->Display(nullptr, 0); }),
              QStringLiteral("TDetailFrame.Display: View is nil"));
}

// A tab made and selected in one go loads its page once; selecting a tab later, or one made
// with another view, loads its page again as every selection does.
TEST_F(DetailFrameTest, ANewTabSelectedAtOnceLoadsItsPageOnce)
{
    // The address serves as the mark of a load: if it has not changed, no page was loaded in
    // between.
    const auto url = [&] { return view->Browser()->url(); };
    const int first = frame->CreateTab(SnippetView("FooFinder"));
    const QUrl made = url();
    // No event has been processed since CreateTab, so the tab still counts as new and the page it
    // has just loaded is used.
    frame->SelectTab(first);
    EXPECT_EQ(url(), made);
    EXPECT_EQ(Heading(), QStringLiteral("FooFinder"));

    // Heading ran the event loop: the tab is no longer new.
    frame->SelectTab(first);
    EXPECT_NE(url(), made);
    EXPECT_EQ(Heading(), QStringLiteral("FooFinder"));

    const int second = frame->CreateTab(SnippetView("Reverse"));
    const QUrl shown = url();
    // The tab just made is not the one selected here, so its being new must not keep the first
    // tab's page from loading.
    frame->SelectTab(first);
    EXPECT_NE(url(), shown);
    EXPECT_EQ(Heading(), QStringLiteral("FooFinder"));
    frame->SelectTab(second);
    EXPECT_EQ(Heading(), QStringLiteral("Reverse"));
}

TEST_F(DetailFrameTest, ClosingTabsKeepsASensibleSelection)
{
    // The rows start from FooFinder, Reverse and Upper. Closing a tab to the left shifts the
    // selected index from 1 to 0. When the selected tab itself is closed, the one that moves into
    // its place is selected, or the new last one if it stood at the end, 2 becoming 1.
    // CloseMultipleTabs(true) keeps the selected tab, and with false none is left and the index is
    // -1.
    const struct
    {
        const char* Name;
        int Selected;
        std::function<void(TDetailFrame*)> Close;
        QStringList Left;
        int NowSelected;
    } cases[] = {
        {"last, selected", 2, [](TDetailFrame* f) { f->CloseTab(2); }, {"FooFinder", "Reverse"}, 1},
        {"left of selected", 1, [](TDetailFrame* f) { f->CloseTab(0); }, {"Reverse", "Upper"}, 0},
        {"middle, selected", 1, [](TDetailFrame* f) { f->CloseTab(1); }, {"FooFinder", "Upper"}, 1},
        {"right of selected",
         0,
         [](TDetailFrame* f) { f->CloseTab(2); },
         {"FooFinder", "Reverse"},
         0},
        {"all others", 1, [](TDetailFrame* f) { f->CloseMultipleTabs(true); }, {"Reverse"}, 0},
        {"all", 1, [](TDetailFrame* f) { f->CloseMultipleTabs(false); }, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Removes what the row before left open, so that OpenThree starts from an empty tab set.
        frame->CloseMultipleTabs(false);
        OpenThree();
        frame->SelectTab(c.Selected);
        // Fetched before the closing, because the index may mean another tab afterwards.
        const IViewPtr selected = frame->SelectedView();
        c.Close(frame);
        EXPECT_EQ(Captions(), c.Left);
        EXPECT_EQ(frame->SelectedTab(), c.NowSelected);
        // Captions are the views' descriptions, so this asks whether the selected view survived.
        // If it did, it must still be the selected one, whatever its index is now.
        if (c.Left.contains(selected->GetDescription())) {
            EXPECT_TRUE(frame->SelectedView()->IsEqual(selected));
        }
    }
    // Nothing to close, move to or copy from on an empty tab set.
    frame->CloseMultipleTabs(false);
    frame->CloseTab(0);
    frame->CloseMultipleTabs(true);
    frame->NextTab();
    frame->PreviousTab();
    EXPECT_TRUE(frame->IsEmptyTabSet());
    EXPECT_FALSE(frame->CanCopy());
    EXPECT_FALSE(frame->CanSelectAll());
    EXPECT_FALSE(frame->IsInteractive());
    EXPECT_TRUE(notifier->Changes.isEmpty()) << "nothing here was the user's choice";
}

TEST_F(DetailFrameTest, NextAndPreviousWrapAround)
{
    OpenThree();
    // OpenThree leaves the last tab, 2, selected, so the next one is 0, and going back from there
    // leads to 2 again.
    frame->NextTab();
    EXPECT_EQ(frame->SelectedTab(), 0);
    EXPECT_EQ(Heading(), QStringLiteral("FooFinder"));
    frame->PreviousTab();
    EXPECT_EQ(frame->SelectedTab(), 2);
    EXPECT_EQ(Heading(), QStringLiteral("Upper"));
    frame->PreviousTab();
    EXPECT_EQ(frame->SelectedTab(), 1);
    EXPECT_EQ(Heading(), QStringLiteral("Reverse"));
}

TEST_F(DetailFrameTest, ClickingATabAsksTheMainWindowToSelectIt)
{
    OpenThree();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    // One entry, although the notifier answers by calling SelectTab: a selection made by the
    // program must not be reported as another choice.
    EXPECT_EQ(notifier->Changes, QList<int>{0});
    EXPECT_EQ(frame->SelectedTab(), 0);
    EXPECT_EQ(Heading(), QStringLiteral("FooFinder"));
    // The click also gives the tab bar the focus, and the frame then counts as interactive.
    EXPECT_TRUE(tabs->hasFocus());
    EXPECT_TRUE(frame->IsInteractive());
}

TEST_F(DetailFrameTest, RightClickSelectsTheTabBeforeTheTabMenuOpens)
{
    OpenThree();
    auto* actClose = new QAction(QStringLiteral("Close Tab"), &window);
    frame->AddAction(actClose, TDetailFrame::cTabSetMenu);
    ASSERT_NE(mnuTabs, nullptr);
    // The menu may hold the action itself or an item made for it by the wrapper, in which case
    // ItemAction leads back to the action.
    ASSERT_TRUE(mnuTabs->actions().contains(actClose) ||
                TPopupMenuWrapper::ItemAction(mnuTabs->actions().value(0)) == actClose);

    // No tab has this index, so the value also shows whether the menu was about to open at all.
    int selectedWhenShown = -1;
    // Taken at the moment the menu is about to show, since reading the selection after the menu is
    // open would not tell which of the two came first.
    QObject::connect(mnuTabs, &QMenu::aboutToShow,
                     [&] { selectedWhenShown = frame->SelectedTab(); });
    QTest::mouseClick(tabs, Qt::RightButton, {}, tabs->tabRect(0).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return mnuTabs->isVisible(); }, 5000))
        << "the tab menu did not open";
    EXPECT_EQ(selectedWhenShown, 0);
    EXPECT_EQ(notifier->Changes, QList<int>{0});
    EXPECT_EQ(Heading(), QStringLiteral("FooFinder"));
    mnuTabs->hide();

    // On the selected tab the menu opens with no change of tab.
    QTest::mouseClick(tabs, Qt::RightButton, {}, tabs->tabRect(0).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return mnuTabs->isVisible(); }, 5000));
    // Still the one entry from the first click, as tab 0 was selected already.
    EXPECT_EQ(notifier->Changes, QList<int>{0});
    mnuTabs->hide();
}

TEST_F(DetailFrameTest, DraggingTheSelectedTabOntoAnotherMovesIt)
{
    frame->SelectTab(frame->CreateTab(SnippetView("FooFinder")));
    EXPECT_FALSE(DragOver(tabs->tabRect(0).center(), OwnToken())) << "one tab cannot move";

    frame->SelectTab(frame->CreateTab(SnippetView("Reverse")));
    frame->SelectTab(frame->CreateTab(SnippetView("Upper")));
    EXPECT_TRUE(DragOver(tabs->tabRect(0).center(), OwnToken()));
    // The data type is the same but the token is not this bar's, so a tab of another bar is turned
    // away.
    EXPECT_FALSE(DragOver(tabs->tabRect(0).center(), QByteArray("another tab bar")));

    // Off the tabs, the strip's empty end: nothing moves.
    const QPoint empty(tabs->tabRect(2).right() + 20, tabs->tabRect(2).center().y());
    ASSERT_LT(empty.x(), tabs->width());
    Drop(empty);
    EXPECT_EQ(Captions(), (QStringList{"FooFinder", "Reverse", "Upper"}));

    // The selected tab, index 2, moves to index 0, and the two before it go up by one.
    Drop(tabs->tabRect(0).center());
    EXPECT_EQ(Captions(), (QStringList{"Upper", "FooFinder", "Reverse"}));
    EXPECT_EQ(frame->SelectedTab(), 0);
    EXPECT_EQ(frame->SelectedView()->GetDescription(), QStringLiteral("Upper"));
    // The views moved with their tabs.
    EXPECT_EQ(frame->FindTab(SnippetView("Reverse")->GetKey()), 2);
    frame->SelectTab(1);
    EXPECT_EQ(Heading(), QStringLiteral("FooFinder"));
    // Moving a tab carries the selection along with it, and that is not reported as a choice of
    // another tab.
    EXPECT_TRUE(notifier->Changes.isEmpty());
}

TEST_F(DetailFrameTest, PullingATabPastTheDragThresholdStartsADragOfIt)
{
    OpenThree();
    const QPoint start = tabs->tabRect(2).center();
    QTest::mousePress(tabs, Qt::LeftButton, {}, start);
    // One pixel is less than Qt's drag distance, so this still counts as a click with an unsteady
    // hand.
    QTest::mouseMove(tabs, start + QPoint(1, 0));
    EXPECT_EQ(tabs->findChild<QDrag*>(), nullptr) << "a drag before the threshold";
    // Measured from the point of the press, two pixels beyond the distance Qt asks for.
    QTest::mouseMove(tabs, start + QPoint(QApplication::startDragDistance() + 2, 0));
    // The offscreen platform ends a drag at once; the drag object stays until the event loop
    // runs again.
    auto* drag = tabs->findChild<QDrag*>();
    ASSERT_NE(drag, nullptr) << "no drag started";
    // The drag has to carry the token that the drop side accepts, which ties this test to the ones
    // that send drag events themselves.
    EXPECT_EQ(drag->mimeData()->data(TDetailFrame::TabDragMimeType()), OwnToken());
    QTest::mouseRelease(tabs, Qt::LeftButton, {}, start);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tabs->findChild<QDrag*>() == nullptr; }, 5000))
        << "the drag object was kept";
    // The drag ended without a drop on a tab, so the order is as before.
    EXPECT_EQ(Captions(), (QStringList{"FooFinder", "Reverse", "Upper"}));
}

TEST_F(DetailFrameTest, TheLatestTextSearchIsMarkedInTheSnippetsSections)
{
    // Applied before the tab is made, so that the search is in force when the snippet's page
    // loads.
    ASSERT_TRUE(
        Query()->ApplySearch(std::make_shared<TSearch>(std::make_shared<TTextSearchFilter>(
                                 QStringLiteral("foo"), TSearchLogic::slOr, TTextSearchOptions{})),
                             false));
    frame->SelectTab(frame->CreateTab(SnippetView("FooFinder")));
    // The name in the heading is not a section of the search, though it holds the word too.
    EXPECT_EQ(Marks(), QStringLiteral("snippetname: description:foo sourcecode:Foo,foo extra:foo"));

    Query()->Reset();
    // The page is loaded afresh with no search in force, so the four sections come back without
    // marks.
    frame->Reload();
    EXPECT_EQ(Marks(), QStringLiteral("snippetname: description: sourcecode: extra:"));

    EXPECT_EQ(AssertionOf([&] { view->HighlightSearchResults(nullptr); }),
              QStringLiteral("TDetailViewFrame.HighlightSearchResults: Filter is nil"));
    // A search filter of another kind than text: it has no words to mark, so passing it is an
    // error of the caller.
    const ISearchFilterPtr xref =
        TSearchFilterFactory::CreateXRefSearchFilter(Snippet(QStringLiteral("FooFinder")), {});
    EXPECT_EQ(
        AssertionOf([&] { view->HighlightSearchResults(xref.get()); }),
        QStringLiteral("TDetailViewFrame.HighlightSearchResults: There is no current text search"));
}

TEST_F(DetailFrameTest, BrowserMenusAndTheTabMenuAreFilledByNumber)
{
    auto* actCopy = new QAction(QStringLiteral("&Copy"), &window);
    auto* actTab = new QAction(QStringLiteral("Close &Tab"), &window);
    TImageList images;
    frame->SetImages(&images);
    // One call fills two of the browser's menus, and the tab menu is reached by a number of its
    // own through the same method.
    frame->AddAction(actCopy, TCommandBarIDs{WBMenuKind::Default, WBMenuKind::TextSelect});
    frame->AddAction(actTab, TDetailFrame::cTabSetMenu);
    // Compares the actions behind the items, because the menu holds items made by the wrapper and
    // not the actions themselves.
    auto runs = [](QMenu* menu, QAction* action) {
        for (QAction* item : menu->actions())
            if (TPopupMenuWrapper::ItemAction(item) == action)
                return true;
        return false;
    };
    EXPECT_TRUE(runs(view->PopupMenu(WBMenuKind::Default), actCopy));
    EXPECT_TRUE(runs(view->PopupMenu(WBMenuKind::TextSelect), actCopy));
    // Image is not in the set given above, so its menu must not have received the action.
    EXPECT_FALSE(runs(view->PopupMenu(WBMenuKind::Image), actCopy));
    EXPECT_FALSE(runs(view->PopupMenu(WBMenuKind::Default), actTab));
    EXPECT_TRUE(runs(mnuTabs, actTab));

    // A right-click in the page opens our menu of the kind asked for.
    frame->SelectTab(frame->CreateTab(SnippetView("Reverse")));
    QMenu* defaultMenu = view->PopupMenu(WBMenuKind::Default);
    // The page's mouse events go to the view's focus proxy, so the click is sent there. The
    // description is plain text without a link or picture, which calls for the default menu.
    QTest::mouseClick(view->Browser()->focusProxy(), Qt::RightButton, {},
                      ElementCentre(view->Browser(), QStringLiteral("description")));
    // The click passes through the page before the menu is asked for, so the menu cannot be
    // expected at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return defaultMenu->isVisible(); }, 5000))
        << "the default menu did not open";
    defaultMenu->hide();
}

TEST(DetailCSS, OverflowRulesOnlyForEnginesThatKnowThem)
{
    // Both sides of the boundary: 8 must do without the rules and 9 is the first version to get
    // them.
    for (const int version : {8, 9}) {
        SCOPED_TRACE(version);
        TCSSBuilder css;
        TDetailViewFrame::BuildDetailCSS(css, version);
        const QString sheet = css.AsString();
        const bool wanted = version > 8;
        // GetSelector gives null for a selector that is not in the sheet, so the whole block has
        // to be missing for version 8 and not merely empty.
        EXPECT_EQ(css.GetSelector(QStringLiteral("#compile-results")) != nullptr, wanted);
        ASSERT_NE(css.GetSelector(QStringLiteral(".pas-source")), nullptr);
        EXPECT_EQ(css.GetSelector(QStringLiteral(".pas-source"))->AsString().contains("overflow-x"),
                  wanted);
        // Counted over the whole sheet, so that a rule in some other selector is noticed for
        // version 8 too.
        EXPECT_EQ(sheet.count(QStringLiteral("overflow-x")), wanted ? 2 : 0);
    }
}

TEST(DetailCSS, TheBodyNamesTheFamilyTheDesktopShows)
{
    TCSSBuilder css;
    TDetailViewFrame::BuildDetailCSS(css, 9);
    QFont content;
    TFontHelper::SetContentFont(content);
    const QString body = css.GetSelector(QStringLiteral("body"))->AsString();
    // QFont holds the family that was asked for and QFontInfo the one the platform really uses.
    // The sheet must name the latter, so that the page and the program's own controls show the
    // same font.
    EXPECT_TRUE(body.contains(QFontInfo(content).family())) << body.toStdString();
    // A quoted generic name would be looked up as if it were a real family.
    EXPECT_FALSE(body.contains(QStringLiteral("\"Sans Serif\""))) << body.toStdString();
}
