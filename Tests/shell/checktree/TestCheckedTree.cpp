/*
 * Drives trees of three-state check boxes with simulated clicks and keys and compares the
 * resulting states, signals and recorded data with fixed expectations. The first group works on a
 * small frame whose data is a set of leaf names: restoring copies the set into the tree, and a
 * toggle copies the tree back into the set. The second group runs the snippet selection frames
 * over a database loaded once for the fixture. The last test asks the node drawer for its style
 * options on a plain model, without painting. Tests that click by position must show the frame
 * first, as the helpers take their coordinates from the laid-out tree.
 */
#include "FrCheckedTV.h"
#include "FrSelectSnippets.h"
#include "FrSelectUserSnippets.h"
#include "TestDBBuilder.h"
#include "UColours.h"
#include "UExceptions.h"
#include "UPreferences.h"
#include "USnippetsTVDraw.h"

#include <QApplication>
#include <QSet>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace
{
// A frame over a fixed tree whose "data" is the set of checked leaf names:
//   A (a1 a2 a3), B (b1 (x y) b2), C
class TTestTreeFrame : public TCheckedTVFrame
{
public:
    // Filling has to wait for this constructor: AddNodes is virtual, and a call from the base
    // constructor would not reach the override below. The members are already initialised when the
    // body runs.
    TTestTreeFrame() { Populate(); }

    // Holds leaf names only; the states of parents are never stored, as they follow from the
    // leaves.
    QSet<QString> Checked;
    // Counts the write-backs, which lets a test tell a toggle by the user from a restore.
    int Recorded = 0;

    // The set must be assigned before RestoreState, because SetLeafNodeState reads it for the
    // leaves. A name without a node checks nothing and stays in the set until the next
    // RecordChanges.
    void Restore(const QSet<QString>& checked)
    {
        Checked = checked;
        RestoreState();
    }

protected:
    void AddNodes() override
    {
        // A null parent makes a top-level node. The order of these calls is the order in which
        // States lists the nodes, so a change here alters the expected strings.
        QTreeWidgetItem* a = AddNode(nullptr, QStringLiteral("A"));
        for (const char* n : {"a1", "a2", "a3"})
            AddNode(a, QString::fromLatin1(n));
        QTreeWidgetItem* b = AddNode(nullptr, QStringLiteral("B"));
        QTreeWidgetItem* b1 = AddNode(b, QStringLiteral("b1"));
        AddNode(b1, QStringLiteral("x"));
        AddNode(b1, QStringLiteral("y"));
        AddNode(b, QStringLiteral("b2"));
        AddNode(nullptr, QStringLiteral("C"));
    }
    void SetLeafNodeState(QTreeWidgetItem* node) override
    {
        // Nodes are matched by their text, so leaf names must stay unique within the tree.
        SetCheckState(node, Checked.contains(node->text(0)) ? Qt::Checked : Qt::Unchecked);
    }
    void RecordChanges() override
    {
        ++Recorded;
        // Emptied first so that leaves unchecked since the last call drop out. The loop then skips
        // nodes with children: after a click on A the set is a1, a2, a3, without "A" itself.
        Checked.clear();
        for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
            if ((*it)->childCount() == 0 && CheckState(*it) == Qt::Checked)
                Checked.insert((*it)->text(0));
    }
};

// Searches all levels, since a plain findItems would look at top-level nodes alone. Gives the
// first match, or null when no node has the text.
QTreeWidgetItem* Node(const TCheckedTVFrame& frame, const QString& text)
{
    const QList<QTreeWidgetItem*> found =
        frame.Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Every node's state in tree order: "A=c a1=c ..." with u, c and g (grayed, mixed).
QString States(const TCheckedTVFrame& frame)
{
    QStringList parts;
    for (QTreeWidgetItemIterator it(frame.Tree()); *it; ++it) {
        const Qt::CheckState s = TCheckedTVFrame::CheckState(*it);
        parts << (*it)->text(0) + QLatin1Char('=') +
                     QLatin1Char(s == Qt::Checked     ? 'c'
                                 : s == Qt::Unchecked ? 'u'
                                                      : 'g');
    }
    return parts.join(QLatin1Char(' '));
}

// Clicks at the centre of the node's box, wherever the current style puts it. The ASSERT macros
// need a void function and leave just this helper, so after a failure the calling test carries on.
void ClickCheckBox(TCheckedTVFrame& frame, const QString& text,
                   Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The cast is unchecked: it relies on the frame's tree really being a TCheckedTreeView.
    auto* tree = static_cast<TCheckedTreeView*>(frame.Tree());
    QTreeWidgetItem* node = Node(frame, text);
    ASSERT_NE(node, nullptr) << text.toStdString();
    const QRect box = tree->CheckBoxRect(node);
    ASSERT_FALSE(box.isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, mods, box.center());
}

// Waits for exposure so that the rows have their final places before a click is aimed at them. The
// height also matters: HotNodeFollowsTheMouse needs free space below the ten rows.
void ShowAndWait(QWidget& w)
{
    w.resize(300, 400);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

struct TToggleCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* Name;
    QSet<QString> Start; // checked leaves before the click
    // Text of the node whose check box is clicked.
    const char* Click;
    // The whole tree as States writes it, so a click that disturbs an unrelated branch fails too.
    const char* Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TToggleCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const TToggleCase& c, std::ostream* os)
{
    *os << c.Name;
}

class ThreeStateRules : public ::testing::TestWithParam<TToggleCase>
{
};

TEST_P(ThreeStateRules, ClickOnCheckBox)
{
    const TToggleCase& c = GetParam();
    TTestTreeFrame frame;
    ShowAndWait(frame);
    frame.Restore(c.Start);
    // Created after Restore, which emits the signal as well and would make the count 2.
    QSignalSpy changed(&frame, &TCheckedTVFrame::changed);
    ClickCheckBox(frame, QString::fromLatin1(c.Click));
    EXPECT_EQ(States(frame).toStdString(), c.Expected);
    // One click means one signal and one write-back, however many nodes it changes:
    // ParentChecksAllChildren alters four.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(frame.Recorded, 1);
}

// clang-format off
const TToggleCase kToggleCases[] = {
    {"ParentChecksAllChildren", {}, "A",
     "A=c a1=c a2=c a3=c B=u b1=u x=u y=u b2=u C=u"},
    {"OneChildGraysParent", {}, "a2",
     "A=g a1=u a2=c a3=u B=u b1=u x=u y=u b2=u C=u"},
    {"LastChildChecksParent", {"a1", "a3"}, "a2",
     "A=c a1=c a2=c a3=c B=u b1=u x=u y=u b2=u C=u"},
    {"UncheckingOneChildGraysParent", {"a1", "a2", "a3"}, "a1",
     "A=g a1=u a2=c a3=c B=u b1=u x=u y=u b2=u C=u"},
    {"LastCheckedChildUncheckedClearsParent", {"a3"}, "a3",
     "A=u a1=u a2=u a3=u B=u b1=u x=u y=u b2=u C=u"},
    {"GrayedParentClickedUnchecksAll", {"a1", "a2"}, "A",
     "A=u a1=u a2=u a3=u B=u b1=u x=u y=u b2=u C=u"},
    {"CheckedParentClickedUnchecksAll", {"a1", "a2", "a3"}, "A",
     "A=u a1=u a2=u a3=u B=u b1=u x=u y=u b2=u C=u"},
    {"GrandchildGraysEveryAncestor", {}, "x",
     "A=u a1=u a2=u a3=u B=g b1=g x=c y=u b2=u C=u"},
    {"GrayedChildKeepsParentGrayed", {"x", "b2"}, "b2",
     "A=u a1=u a2=u a3=u B=g b1=g x=c y=u b2=u C=u"},
    {"WholeLevelCheckedChecksTop", {"x", "b2"}, "y",
     "A=u a1=u a2=u a3=u B=c b1=c x=c y=c b2=c C=u"},
    {"MiddleNodeSetsItsSubtreeAndTop", {"b2"}, "b1",
     "A=u a1=u a2=u a3=u B=c b1=c x=c y=c b2=c C=u"},
    {"LeafAtTopLevelToggles", {}, "C",
     "A=u a1=u a2=u a3=u B=u b1=u x=u y=u b2=u C=c"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(CheckedTree, ThreeStateRules, ::testing::ValuesIn(kToggleCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CheckedTree, RestoringFromDataSetsParentsAndSignals)
{
    TTestTreeFrame frame;
    QSignalSpy changed(&frame, &TCheckedTVFrame::changed);
    // Four leaves are set but one signal is expected. All of A's leaves are checked, so A is
    // checked; y alone leaves b1 mixed, and a mixed child makes B mixed.
    frame.Restore({"a1", "a2", "a3", "y"});
    EXPECT_EQ(States(frame).toStdString(), "A=c a1=c a2=c a3=c B=g b1=g x=u y=c b2=u C=u");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(frame.Recorded, 0); // restoring reads the data, it does not write it back
}

TEST(CheckedTree, KeyboardAndModifiedClicks)
{
    TTestTreeFrame frame;
    ShowAndWait(frame);
    QTreeWidget* tree = frame.Tree();
    tree->setFocus();
    tree->setCurrentItem(Node(frame, QStringLiteral("a1")));

    // Space toggles the current node, and again.
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(frame.Checked, QSet<QString>({"a1"}));
    EXPECT_EQ(TCheckedTVFrame::CheckState(Node(frame, QStringLiteral("A"))), Qt::PartiallyChecked);

    // A letter neither toggles nor moves to a node starting with it.
    QTest::keyClick(tree, Qt::Key_B);
    // Both letters begin the text of existing nodes, to which the type-ahead search of a stock
    // item view would jump.
    QTest::keyClick(tree, Qt::Key_X);
    EXPECT_EQ(tree->currentItem(), Node(frame, QStringLiteral("a1")));
    EXPECT_EQ(frame.Checked, QSet<QString>({"a1"}));

    // Shift, Ctrl or Alt with the click, a right click, or a click on the text: no toggle.
    for (Qt::KeyboardModifier mod : {Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier})
        ClickCheckBox(frame, QStringLiteral("a2"), mod);
    auto* view = static_cast<TCheckedTreeView*>(tree);
    QTreeWidgetItem* a3 = Node(frame, QStringLiteral("a3"));
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, view->CheckBoxRect(a3).center());
    const QRect text = view->visualItemRect(a3);
    // Aims 20 pixels to the right of the box, at mid-height of the row, to land on the text.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(view->CheckBoxRect(a3).right() + 20, text.center().y()));
    // Still the result of the one Space key: the three modified clicks, the right click and the
    // text click added nothing.
    EXPECT_EQ(frame.Checked, QSet<QString>({"a1"}));
    EXPECT_EQ(tree->currentItem(), a3); // the text click selects the node

    EXPECT_THROW(frame.ToggleNode(nullptr), EAssertionFailed);
}

TEST(CheckedTree, HotNodeFollowsTheMouse)
{
    TTestTreeFrame frame;
    ShowAndWait(frame);
    QTreeWidget* tree = frame.Tree();
    QTreeWidgetItem* a2 = Node(frame, QStringLiteral("a2"));
    QTreeWidgetItem* b = Node(frame, QStringLiteral("B"));
    QTest::mouseMove(tree->viewport(), tree->visualItemRect(a2).center());
    // Polls for up to two seconds, because the move may reach the tree only once the event loop
    // runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.HotNode() == a2; }, 2000));
    QTest::mouseMove(tree->viewport(), tree->visualItemRect(b).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.HotNode() == b; }, 2000));
    // Below the last node there is no item: nothing is hot.
    QTest::mouseMove(tree->viewport(), QPoint(10, tree->viewport()->height() - 3));
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.HotNode() == nullptr; }, 2000));
}

TEST(CheckedTree, CollapsingOnlyWhenAllowed)
{
    TTestTreeFrame frame;
    ShowAndWait(frame);
    QTreeWidgetItem* a = Node(frame, QStringLiteral("A"));
    EXPECT_TRUE(a->isExpanded());
    EXPECT_FALSE(frame.Tree()->rootIsDecorated());
    // Tries both ways of closing, directly on the widget and through the frame; neither may take
    // effect yet.
    frame.Tree()->collapseItem(a);
    frame.CollapseTree();
    EXPECT_TRUE(a->isExpanded());

    frame.SetCanCollapse(true);
    EXPECT_TRUE(frame.Tree()->rootIsDecorated());
    // Puts the current node two levels down, inside a branch about to close, so collapsing must
    // work even when it hides the current node.
    frame.Tree()->setCurrentItem(Node(frame, QStringLiteral("x")));
    frame.CollapseTree();
    EXPECT_FALSE(a->isExpanded());
    EXPECT_FALSE(Node(frame, QStringLiteral("b1"))->isExpanded());
    frame.ExpandTree();
    EXPECT_TRUE(Node(frame, QStringLiteral("b1"))->isExpanded());
}

TEST(CheckedTree, StatesSurviveAStyleChange)
{
    TTestTreeFrame frame;
    ShowAndWait(frame);
    // Gives a mix of all three states: A and B are grayed, b1 is checked and C is unchecked.
    frame.Restore({"a1", "x", "y"});
    const QString before = States(frame);
    // The style belongs to the whole application, so it is kept here and put back at the end for
    // the tests that follow.
    const QString oldStyle = QApplication::style()->name();
    for (const QString& name : QStyleFactory::keys()) {
        QApplication::setStyle(name);
        // Lets posted events from the style change run before the states are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(States(frame), before) << name.toStdString();
    }
    // The check boxes are still where the new style draws them.
    ClickCheckBox(frame, QStringLiteral("a2"));
    EXPECT_EQ(frame.Checked, QSet<QString>({"a1", "a2", "x", "y"}));
    QApplication::setStyle(oldStyle);
}

// A database of four categories: main-only, user-only, mixed and empty.
class SelectionFrames : public ::testing::Test
{
protected:
    // Runs once for the whole fixture; the tests share this database and build their own frames
    // over it.
    static void SetUpTestSuite()
    {
        QList<TTestSnippet> snippets;
        auto add = [&snippets](const char* name, bool user, const char* cat,
                               const char* display = "") {
            TTestSnippet s;
            s.Name = QString::fromLatin1(name);
            s.User = user;
            s.Props.Cat = QString::fromLatin1(cat);
            s.Props.DisplayName = QString::fromLatin1(display);
            snippets.append(s);
        };
        add("Alpha", false, "main");
        // The one snippet with a display name. It separates the node's text, "Beta Shown", from
        // the snippet's name, "Beta".
        add("Beta", false, "main", "Beta Shown");
        add("Gamma", false, "main");
        add("Uno", true, "user");
        add("Dos", true, "user");
        add("MixMain", false, "mixed");
        add("MixUser", true, "mixed");
        // The categories are deliberately not in title order here, so that the outline shows the
        // frames sorting them.
        LoadTestDatabase({{"main", "Main Things", false},
                          {"user", "User Things", true},
                          {"mixed", "Mixed Things", false},
                          {"empty", "Empty", true}},
                         snippets);
    }
    static void TearDownTestSuite() { ClearTestDatabase(); }

    // Category titles, each followed by its children in brackets.
    static QString Outline(const TCheckedTVFrame& frame)
    {
        QStringList parts;
        for (int i = 0; i < frame.Tree()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* cat = frame.Tree()->topLevelItem(i);
            QStringList children;
            for (int j = 0; j < cat->childCount(); ++j)
                children << cat->child(j)->text(0);
            parts << cat->text(0) + QStringLiteral(" (") + children.join(QStringLiteral(", ")) +
                         QLatin1Char(')');
        }
        return parts.join(QStringLiteral("; "));
    }

    // Sorted so that comparisons do not depend on the order within the list. These are snippet
    // names, not the texts shown in the tree.
    static QStringList Names(const TSnippetList* list)
    {
        QStringList names;
        for (const TSnippet* s : *list)
            names << s->Name();
        names.sort();
        return names;
    }
};

TEST_F(SelectionFrames, FillFromTheDatabase)
{
    TSelectSnippetsFrame all;
    // Titles and children come out alphabetically: Mixed precedes User, and Dos precedes Uno
    // although it was added later. The category without snippets gets no node.
    EXPECT_EQ(Outline(all).toStdString(), "Main Things (Alpha, Beta Shown, Gamma); Mixed Things "
                                          "(MixMain, MixUser); User Things (Dos, Uno)");
    TSelectUserSnippetsFrame user;
    // MixMain is left out of its category, and Main Things disappears because it has no
    // user-defined snippet.
    EXPECT_EQ(Outline(user).toStdString(), "Mixed Things (MixUser); User Things (Dos, Uno)");
    EXPECT_TRUE(all.SelectedSnippets()->IsEmpty());
}

TEST_F(SelectionFrames, ClicksReportTheChosenSnippets)
{
    TSelectSnippetsFrame frame;
    ShowAndWait(frame);
    QSignalSpy changed(&frame, &TCheckedTVFrame::changed);
    ClickCheckBox(frame, QStringLiteral("Beta Shown"));
    // A click on a category takes in its whole content, here Dos and Uno, yet counts as a single
    // change.
    ClickCheckBox(frame, QStringLiteral("User Things"));
    EXPECT_EQ(Names(frame.SelectedSnippets()), QStringList({"Beta", "Dos", "Uno"}));
    EXPECT_EQ(changed.count(), 2);

    // Space on the current node: the user category goes off again.
    frame.Tree()->setFocus();
    frame.Tree()->setCurrentItem(Node(frame, QStringLiteral("Uno")));
    QTest::keyClick(frame.Tree(), Qt::Key_Space);
    // Space clears Uno alone. Dos stays chosen, which leaves the category grayed rather than
    // unchecked.
    EXPECT_EQ(Names(frame.SelectedSnippets()), QStringList({"Beta", "Dos"}));
    EXPECT_EQ(TCheckedTVFrame::CheckState(Node(frame, QStringLiteral("User Things"))),
              Qt::PartiallyChecked);
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(SelectionFrames, SettingTheSelectionChecksItsNodes)
{
    TSelectSnippetsFrame frame;
    QSignalSpy changed(&frame, &TCheckedTVFrame::changed);
    TSnippetList chosen;
    chosen.Add(Snippet(QStringLiteral("Gamma")));
    // Unlike a click, this goes from the list to the tree; it still signals once.
    frame.SetSelectedSnippets(&chosen);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(TCheckedTVFrame::CheckState(Node(frame, QStringLiteral("Gamma"))), Qt::Checked);
    EXPECT_EQ(TCheckedTVFrame::CheckState(Node(frame, QStringLiteral("Alpha"))), Qt::Unchecked);
    EXPECT_EQ(TCheckedTVFrame::CheckState(Node(frame, QStringLiteral("Main Things"))),
              Qt::PartiallyChecked);
    EXPECT_EQ(Names(frame.SelectedSnippets()), QStringList({"Gamma"}));

    // A snippet the frame does not offer is not selected by it.
    TSelectUserSnippetsFrame user;
    // The second argument asks for the user-defined snippet; Gamma was looked up without it, as a
    // main one.
    chosen.Add(Snippet(QStringLiteral("Uno"), true));
    user.SetSelectedSnippets(&chosen);
    // Gamma has no node in this frame but remains in the list as it was set. The click below
    // rebuilds the list from the checked nodes, and that is when Gamma drops out.
    EXPECT_EQ(Names(user.SelectedSnippets()), QStringList({"Gamma", "Uno"}));
    ClickCheckBox(user, QStringLiteral("Dos")); // recording reads the tree back
    EXPECT_EQ(Names(user.SelectedSnippets()), QStringList({"Dos", "Uno"}));

    // Null stands for an empty selection and clears the check boxes too.
    frame.SetSelectedSnippets(nullptr);
    EXPECT_TRUE(frame.SelectedSnippets()->IsEmpty());
    EXPECT_EQ(TCheckedTVFrame::CheckState(Node(frame, QStringLiteral("Main Things"))),
              Qt::Unchecked);

    // A category node carries no snippet, so asking for one breaks the precondition and raises the
    // assertion.
    EXPECT_THROW(frame.SnippetFromNode(Node(frame, QStringLiteral("Main Things"))),
                 EAssertionFailed);
}

// The drawer on a plain model: rows are "head", "user", "main", "error".
class TTestDraw : public TSnippetsTVDraw
{
public:
    // The three predicates classify a row by its text. "main" matches none of them, which makes it
    // an ordinary main-database node.
    bool IsUserDefinedNode(const QModelIndex& index) const override
    {
        return index.data().toString() == QLatin1String("user");
    }
    bool IsSectionHeadNode(const QModelIndex& index) const override
    {
        return index.data().toString() == QLatin1String("head");
    }
    bool IsErrorNode(const QModelIndex& index) const override
    {
        return index.data().toString() == QLatin1String("error");
    }
    // Makes the protected initStyleOption reachable and returns the option a view would paint
    // with.
    QStyleOptionViewItem Option(const QTreeView& view, const QModelIndex& index,
                                bool selected) const
    {
        QStyleOptionViewItem opt;
        // Must come before the selected flag is set, since initFrom resets the state. The flag in
        // turn must be set before initStyleOption, so that the drawer sees it.
        opt.initFrom(&view);
        opt.widget = &view;
        if (selected)
            opt.state |= QStyle::State_Selected;
        initStyleOption(&opt, index);
        return opt;
    }
};

TEST(SnippetsTVDraw, ColoursAndBoldHeads)
{
    const std::shared_ptr<IPreferences> prefs = Preferences();
    // Preferences are shared, so the old colours are kept and put back at the end. The checks in
    // between are all EXPECT, which do not leave the test early.
    const TColor oldUser = prefs->GetDBHeadingColour(true);
    const TColor oldMain = prefs->GetDBHeadingColour(false);
    prefs->SetDBHeadingColour(true, clGreen);
    prefs->SetDBHeadingColour(false, clNavy);

    // Declared before the view so that it is destroyed after it. The model owns the items appended
    // below.
    QStandardItemModel model;
    for (const char* text : {"head", "user", "main", "error"})
        model.appendRow(new QStandardItem(QString::fromLatin1(text)));
    QTreeView view;
    view.setModel(&model);
    TTestDraw draw;
    auto opt = [&](int row, bool selected = false) {
        return draw.Option(view, model.index(row, 0), selected);
    };
    EXPECT_TRUE(opt(0).font.bold());
    EXPECT_FALSE(opt(1).font.bold());
    // The head row is not user-defined, so it takes the main colour; being a head adds just the
    // bold font.
    EXPECT_EQ(opt(0).palette.color(QPalette::Text), ToQColor(clNavy));
    EXPECT_EQ(opt(1).palette.color(QPalette::Text), ToQColor(clGreen));
    EXPECT_EQ(opt(2).palette.color(QPalette::Text), ToQColor(clNavy));
    // The error row is not user-defined either, so red has to win over the navy it would otherwise
    // get.
    EXPECT_EQ(opt(3).palette.color(QPalette::Text), QColor(Qt::red));

    // Selected in a tree without the focus: the button colour behind the tree's text colour.
    const QStyleOptionViewItem sel = opt(1, true);
    EXPECT_EQ(sel.palette.color(QPalette::Highlight), view.palette().color(QPalette::Button));
    EXPECT_EQ(sel.palette.color(QPalette::HighlightedText), view.palette().color(QPalette::Text));

    prefs->SetDBHeadingColour(true, oldUser);
    prefs->SetDBHeadingColour(false, oldMain);
}
} // namespace
