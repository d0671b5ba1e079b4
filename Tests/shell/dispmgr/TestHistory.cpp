/*
 * Drives a view history and the back and forward menus built on it, comparing short text
 * descriptions of views instead of the view objects. The tests fill the history through a small
 * fixture, move its cursor and read both sides as string lists, where the nearest entry comes
 * first. The menu tests extend that fixture with a view action whose trigger is logged, so a click
 * can be followed from the menu through the action to the new cursor position. Database edits made
 * through the shared test database reach the history without the tests passing them on.
 */
#include "DispMgrTestHelpers.h"
#include "UArgActions.h"
#include "UExceptions.h"
#include "UHistory.h"
#include "UHistoryMenus.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

using namespace dispmgrtest;

namespace
{

// Views that are told apart by their description: the initial letters A, B, C, ...
IViewPtr Letter(int i)
{
    // The letter is plain character arithmetic, so indexes above 25 run past Z: Letter(49) is
    // built from 'r'. Each call makes a new view object, which matters where the history looks for
    // the very object it recorded.
    return TViewFactory::CreateInitialLetterView(TInitialLetter(QChar('A' + i)));
}

QStringList Descs(const QList<IViewPtr>& views)
{
    QStringList result;
    for (const IViewPtr& view : views)
        result << Desc(view);
    return result;
}

class HistoryTest : public TestDBFixture
{
protected:
    // Starting from an empty history the last view recorded is the current one, so Record(4)
    // leaves D current with the cursor at 3.
    void Record(int count)
    {
        for (int i = 0; i < count; ++i)
            fHistory.NewItem(Letter(i));
    }
    // Holds what lies before the current entry, nearest first and without the current entry
    // itself: with A B C D recorded and B current, this gives A and Forward() gives C, D.
    QStringList Back() const
    {
        QList<IViewPtr> list;
        fHistory.BackList(list);
        return Descs(list);
    }
    QStringList Forward() const
    {
        QList<IViewPtr> list;
        fHistory.ForwardList(list);
        return Descs(list);
    }

    // GoogleTest builds a new fixture object for each test, so no entries carry over from one test
    // to the next.
    THistory fHistory;
};

TEST_F(HistoryTest, RecordsCopiesAndSkipsNullViews)
{
    const IViewPtr x = View("X");
    fHistory.NewItem(x);
    fHistory.NewItem(TViewFactory::CreateNulView());
    fHistory.NewItem(nullptr);
    EXPECT_EQ(fHistory.Count(), 1);
    // With a single entry, GoBack steps off the front and returns null, and GoForward then steps
    // onto the entry again. That is how the recorded object itself is fetched.
    const IViewPtr recorded = fHistory.GoBack() ? nullptr : fHistory.GoForward();
    ASSERT_TRUE(recorded);
    EXPECT_NE(recorded, x) << "the history must keep its own copy";
    EXPECT_TRUE(recorded->IsEqual(x));
}

TEST_F(HistoryTest, BackAndForwardWalkTheEntries)
{
    EXPECT_EQ(fHistory.GoBack(), nullptr);
    EXPECT_EQ(fHistory.GoForward(), nullptr);
    fHistory.Clear();

    Record(4); // A B C D, D current
    EXPECT_EQ(Back(), QStringList({"C", "B", "A"}));
    EXPECT_EQ(Forward(), QStringList());
    EXPECT_EQ(Desc(fHistory.GoBack()), "C");
    EXPECT_EQ(Desc(fHistory.GoBack()), "B");
    EXPECT_EQ(Back(), QStringList({"A"}));
    EXPECT_EQ(Forward(), QStringList({"C", "D"}));
    EXPECT_EQ(fHistory.BackListCount(), 1);
    EXPECT_EQ(fHistory.ForwardListCount(), 2);
    EXPECT_EQ(Desc(fHistory.GoForward()), "C");

    // Past either end there is nothing, and one step back in from there is the end entry.
    EXPECT_EQ(Desc(fHistory.GoForward()), "D");
    EXPECT_EQ(fHistory.GoForward(), nullptr);
    EXPECT_EQ(fHistory.ForwardListCount(), 0);
    EXPECT_EQ(Desc(fHistory.GoBack()), "D");
    // From D these three steps visit C, B and A, so the next step is the one that leaves the
    // front.
    for (int i = 0; i < 3; ++i)
        fHistory.GoBack();
    EXPECT_EQ(fHistory.GoBack(), nullptr);
    EXPECT_EQ(fHistory.BackListCount(), 0);
    EXPECT_EQ(Desc(fHistory.GoForward()), "A");
}

TEST_F(HistoryTest, NewViewAfterGoingBackDropsTheForwardEntries)
{
    Record(5); // A..E
    // Two steps back from E make C current. Recording X then discards D and E and leaves A B C X,
    // which is four entries.
    fHistory.GoBack();
    fHistory.GoBack();
    fHistory.NewItem(View("X"));
    EXPECT_EQ(fHistory.Count(), 4);
    EXPECT_EQ(Back(), QStringList({"C", "B", "A"}));
    EXPECT_EQ(Forward(), QStringList());

    // Gone back past the first entry, a new view starts the history again.
    for (int i = 0; i < 5; ++i)
        fHistory.GoBack();
    // From X at index 3, three of the five steps reach A, the fourth leaves the front and the
    // fifth must not move the cursor further. All old entries then lie ahead of the cursor, so Y
    // replaces them and sits at index 0.
    fHistory.NewItem(View("Y"));
    EXPECT_EQ(fHistory.Count(), 1);
    EXPECT_EQ(fHistory.Cursor(), 0);
}

TEST_F(HistoryTest, KeepsTheLatestFifty)
{
    Record(THistory::MaxEntries);
    EXPECT_EQ(fHistory.Count(), 50);
    // The history is full with Letter(0) to Letter(49). X pushes out Letter(0), leaving Letter(1)
    // to Letter(49) behind the current X: 49 back entries.
    fHistory.NewItem(View("X"));
    EXPECT_EQ(fHistory.Count(), 50);
    EXPECT_EQ(fHistory.BackListCount(), 49);
    const QStringList back = Back();
    EXPECT_EQ(back.last(), Desc(Letter(1))) << "the oldest entry must be dropped";
    EXPECT_EQ(back.first(), Desc(Letter(49)));
}

TEST_F(HistoryTest, SelectItemGoesToThatVeryEntry)
{
    Record(3);
    fHistory.GoBack();
    fHistory.GoBack();
    QList<IViewPtr> forward;
    fHistory.ForwardList(forward);
    // A is current, so the forward list is B, C and its last element is C at index 2. The
    // selection works because the list hands out the recorded objects themselves, not copies.
    fHistory.SelectItem(forward.last());
    EXPECT_EQ(fHistory.Cursor(), 2);

    // An equal view that is not the recorded object is not in the history.
    try {
        fHistory.SelectItem(Letter(0));
        FAIL() << "an unrecorded view was selected";
    } catch (const EBug& e) {
        EXPECT_EQ(e.Message(), "THistory.SelectItem: Selected view item not in history list");
    }
    // The refused selection must leave the cursor where it was.
    EXPECT_EQ(fHistory.Cursor(), 2);
}

// A new item becomes the current entry; any change or deletion makes the history meaningless.
TEST_F(HistoryTest, FollowsDatabaseChanges)
{
    Record(2);
    TSnippetEditData data = Edit()->GetEditableSnippetInfo();
    data.Props.Cat = "user";
    Edit()->AddSnippet("N", data);
    EXPECT_EQ(fHistory.Count(), 3);
    EXPECT_EQ(Back(), QStringList({"B", "A"}));
    EXPECT_EQ(fHistory.ForwardListCount(), 0);
    // Stepping back and forward again returns the entry that was current, which shows what the
    // cursor stood on.
    fHistory.GoBack();
    EXPECT_EQ(Desc(fHistory.GoForward()), "N") << "the new snippet must be the current entry";

    Edit()->UpdateSnippet(Snippet("T", true), Edit()->GetEditableSnippetInfo(Snippet("T", true)),
                          "T");
    EXPECT_EQ(fHistory.Count(), 0);
    EXPECT_EQ(fHistory.Cursor(), -1);

    // The update has emptied the history, so it is filled again; otherwise the count of 0 after
    // the deletion would prove nothing.
    Record(2);
    Edit()->DeleteSnippet(Snippet("S", true));
    EXPECT_EQ(fHistory.Count(), 0);
}

class HistoryMenuTest : public HistoryTest
{
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        fAction = new TViewItemAction(&fOwner);
        // Logs each trigger as the view's description, with " new tab" appended when the action
        // asks for one, so tests can compare exactly what was shown.
        QObject::connect(fAction, &QAction::triggered, [this] {
            fShown << Desc(fAction->ViewItem()) + (fAction->NewTab() ? " new tab" : "");
        });
    }

    // Parent of the action, which Qt deletes together with it; the raw pointer below owns nothing.
    QWidget fOwner;
    TViewItemAction* fAction = nullptr;
    QStringList fShown;
};

TEST_F(HistoryMenuTest, RefusesMissingParts)
{
    EXPECT_THROW(TBackHistoryMenu(&fOwner, fAction, nullptr), EAssertionFailed);
    EXPECT_THROW(TForwardHistoryMenu(&fOwner, nullptr, &fHistory), EAssertionFailed);
}

// The ten nearest entries, nearest first and in bold; each menu shows its side of the history.
TEST_F(HistoryMenuTest, ShowsTheTenNearestFirstInBold)
{
    Record(15); // A..O, O current: 14 back entries
    TBackHistoryMenu back(&fOwner, fAction, &fHistory);
    back.Rebuild();
    const QList<QAction*> items = back.actions();
    ASSERT_EQ(items.count(), THistoryMenu::MaxItems);
    // O is at index 14, so the ten nearest entries run from N at index 13 down to E at index 4; D
    // to A are left out.
    EXPECT_EQ(items.first()->text(), "Alphabetic section: N");
    EXPECT_EQ(items.last()->text(), "Alphabetic section: E");
    EXPECT_EQ(back.defaultAction(), items.first());
    EXPECT_TRUE(items.first()->font().bold());
    EXPECT_FALSE(items[1]->font().bold());

    // Three steps back from O make L current, leaving M, N and O ahead.
    for (int i = 0; i < 3; ++i)
        fHistory.GoBack();
    TForwardHistoryMenu forward(&fOwner, fAction, &fHistory);
    forward.Rebuild();
    QStringList texts;
    for (QAction* item : forward.actions())
        texts << item->text();
    EXPECT_EQ(texts, QStringList({"Alphabetic section: M", "Alphabetic section: N",
                                  "Alphabetic section: O"}));

    // Rebuilt from scratch: nothing of the old list is left.
    fHistory.Clear();
    forward.Rebuild();
    EXPECT_TRUE(forward.actions().isEmpty());
}

TEST_F(HistoryMenuTest, CaptionsByKindOfView)
{
    struct Case
    {
        IViewPtr view;
        QString caption;
    };
    const Case cases[] = {
        {TViewFactory::CreateStartPageView(), "Welcome"},
        {View("X"), "Snippet: X"},
        {TViewFactory::CreateCategoryView(Category("main")), "Category: Main Things"},
        {TViewFactory::CreateSnippetKindView(TSnippetKindInfo(TSnippetKind::skRoutine, "Routine")),
         "Snippets type: Routine"},
        {Letter(0), "Alphabetic section: A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        // The caption depends on the view alone, so the item can be built without an action.
        EXPECT_EQ(THistoryMenuItem(c.view, nullptr).text(), c.caption);
    }
    try {
        THistoryMenuItem(TViewFactory::CreateNewTabView(), nullptr);
        FAIL() << "a new-tab view got a caption";
    } catch (const EBug& e) {
        EXPECT_EQ(e.Message(), "THistoryMenuItem.SetViewItem: unknown or unsupported view item");
    }
}

// Choosing an entry shows its view (in a new tab with Ctrl) and makes it current.
TEST_F(HistoryMenuTest, ChoosingAnEntryShowsItAndMovesThere)
{
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        const char* expectShown;
    };
    const Case cases[] = {{Qt::NoModifier, "B"}, {Qt::ControlModifier, "B new tab"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectShown);
        // Both cases share one history and one log, so each starts by emptying them.
        fHistory.Clear();
        fShown.clear();
        Record(4); // A B C D
        TBackHistoryMenu menu(&fOwner, fAction, &fHistory);
        // popup() returns at once, unlike exec(), so the test can go on to click in the open menu.
        menu.popup(QPoint(10, 10));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        ASSERT_EQ(menu.actions().count(), 3) << "opening the menu must build it";
        // D is current, so the menu lists C, B, A and index 1 is B.
        QAction* b = menu.actions()[1];
        QTest::mouseClick(&menu, Qt::LeftButton, c.modifiers, menu.actionGeometry(b).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !fShown.isEmpty(); }, 5000))
            << "the entry was not shown";
        EXPECT_EQ(fShown, QStringList({c.expectShown}));
        // The cursor has moved from D at 3 to B at 1. C and D stay as forward entries, because
        // choosing an entry moves within the history and records nothing new.
        EXPECT_EQ(fHistory.Cursor(), 1);
        EXPECT_EQ(Forward(), QStringList({"C", "D"}));
    }
}

} // namespace
