/*
 * Checks the dialog that shows what a snippet depends upon, as a tree, and what requires it, as a
 * list on a second tab. One form of Execute takes a stored snippet and returns a cross-reference
 * search if the user presses the select button; the other takes an ID, a display name and a
 * dependency list for a snippet still in the editor. The tests read the widgets while WithModal
 * holds the dialog open, and look at the returned search once it has closed. The fixture's
 * snippets supply the chains and cycles.
 */
#include "UserDBDlgTest.h"

#include "FmDependenciesDlg.h"
#include "USearch.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace
{
class DependenciesDlgTest : public UserDBDlgTest
{
protected:
    using TTab = TDependenciesDlg::TTabID;
    // The inner set holds one tab ID and the operator adds the other, so both tabs are asked for.
    static constexpr TDependenciesDlg::TTabIDs cBoth =
        TDependenciesDlg::TTabIDs(TTab::tiDependsUpon) | TTab::tiRequiredBy;

    // The tree as indented lines: two blanks a level, "!" after an error node.
    static QStringList TreeLines(QTreeWidget* tree)
    {
        // Filled depth first, each item followed by its children: "Mid" at depth 0 with children
        // "Leaf" and "Root" gives "Mid", "  Leaf", "  Root!" when the last is an error node.
        QStringList lines;
        // Whether a node is an error is known to the item delegate and isn't part of the item's
        // text. ASSERT can't be used in a function that returns a value, so a failed cast is
        // reported here and the walk goes on without marks.
        auto* draw = dynamic_cast<TSnippetsTVDraw*>(tree->itemDelegate());
        EXPECT_NE(draw, nullptr);
        // A std::function held by name, because the lambda has to call itself for the children.
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
            lines.append(QString(depth * 2, QLatin1Char(' ')) + item->text(0) +
                         (draw && draw->IsErrorNode(tree->indexFromItem(item)) ? "!" : ""));
            // A node with children must already be open, or the user would miss part of the chain.
            EXPECT_TRUE(item->isExpanded() || item->childCount() == 0)
                << item->text(0).toStdString();
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), depth + 1);
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            walk(tree->topLevelItem(i), 0);
        return lines;
    }
};
} // namespace

TEST_F(DependenciesDlgTest, AChainBackToTheRootEndsInAnErrorNode)
{
    ISearchPtr search;
    WithModal(
        "TDependenciesDlg",
        [&] {
            search = TDependenciesDlg::Execute(nullptr, Snippet("Root", true), cBoth, true,
                                               "DependenciesDlg");
        },
        [&](QDialog* dlg) {
            EXPECT_EQ(dlg->windowTitle(), "Dependencies for Root");
            auto* tree = Child<QTreeWidget>(dlg, "tvDependencies");
            // Root needs Mid, and Mid needs Leaf and Root again. The walk must stop at that second
            // Root and mark it, or the tree would never end. Root itself gets no top-level node.
            EXPECT_EQ(TreeLines(tree), QStringList({"Mid", "  Leaf", "  Root!"}));
            auto* circular = Child<QLabel>(dlg, "lblCircularRef");
            EXPECT_TRUE(circular->isVisible());
            EXPECT_EQ(circular->text(), "Circular Reference Detected");
            EXPECT_EQ(circular->palette().color(QPalette::WindowText), QColor(Qt::red));
            // The tree ends above the note: it is shortened, not overlapped.
            EXPECT_LE(tree->geometry().bottom() + 6, circular->geometry().top());

            auto* tabs = Child<QTabWidget>(dlg, "pcBody");
            EXPECT_EQ(tabs->tabText(0), "Depends Upon");
            EXPECT_EQ(tabs->tabText(1), "Required By");
            tabs->setCurrentIndex(1);
            EXPECT_EQ(Items(Child<QListWidget>(dlg, "lbDependents")), QStringList{"Mid"});
            // The search depends on the tab in front when the button is pressed. Back on the first
            // tab it must look for what Root requires, recursively; the next test presses the
            // button on the second tab and gets the reverse search.
            tabs->setCurrentIndex(0);
            auto* select = Child<QPushButton>(dlg, "btnSelectAndClose");
            // The single ampersand marks the shortcut key, the double one shows as one ampersand.
            EXPECT_EQ(select->text(), "&Select && Close");
            ASSERT_TRUE(select->isEnabled());
            QTest::mouseClick(select, Qt::LeftButton);
        });
    ASSERT_NE(search, nullptr);
    auto filter = std::dynamic_pointer_cast<IXRefSearchFilter>(search->GetFilter());
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetBaseSnippet(), Snippet("Root", true));
    EXPECT_EQ(filter->GetOptions(), TXRefSearchOptions(TXRefSearchOption::soRequired) |
                                        TXRefSearchOption::soRequiredRecurse);
}

TEST_F(DependenciesDlgTest, DependentsTabAndEmptyTabs)
{
    // The rows cover dependents without dependencies, neither, and dependencies without
    // dependents, so the button is seen both enabled and disabled as the tabs change.
    const struct
    {
        const char* Name;
        QStringList Dependents;
        bool TreeShown;
    } cases[] = {
        {"Leaf", {"Mid", "Needer"}, false},
        {"Lonely", {}, false},
        {"Top", {}, true}, // a cycle that misses the root still ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ISearchPtr search;
        WithModal(
            "TDependenciesDlg",
            [&] {
                search = TDependenciesDlg::Execute(nullptr, Snippet(c.Name, true), cBoth, true, {});
            },
            [&](QDialog* dlg) {
                const QString name = QString::fromLatin1(c.Name);
                auto* tabs = Child<QTabWidget>(dlg, "pcBody");
                auto* select = Child<QPushButton>(dlg, "btnSelectAndClose");
                auto* noDeps = Child<QLabel>(dlg, "lblNoDependencies");
                // isVisible also needs the widget's tab page to be showing, so the first tab's
                // widgets are checked before the switch to the second.
                EXPECT_EQ(Child<QTreeWidget>(dlg, "tvDependencies")->isVisible(), c.TreeShown);
                EXPECT_EQ(noDeps->isVisible(), !c.TreeShown);
                EXPECT_EQ(noDeps->text(), name + " has no dependencies");
                EXPECT_TRUE(noDeps->font().bold());
                EXPECT_EQ(select->isEnabled(), c.TreeShown);
                tabs->setCurrentIndex(1);
                auto* list = Child<QListWidget>(dlg, "lbDependents");
                auto* noDependents = Child<QLabel>(dlg, "lblNoDependents");
                EXPECT_EQ(Items(list), c.Dependents);
                EXPECT_EQ(list->isVisible(), !c.Dependents.isEmpty());
                EXPECT_EQ(noDependents->isVisible(), c.Dependents.isEmpty());
                EXPECT_EQ(noDependents->text(), name + " has no dependents");
                EXPECT_EQ(select->isEnabled(), !c.Dependents.isEmpty());
                // Name is a char pointer; the std::string makes this compare the text and not the
                // addresses.
                if (c.Name == std::string("Top")) {
                    // CycA and CycB need each other. The repeated CycA ends the branch but gets no
                    // "!", since the cycle doesn't lead back to Top.
                    EXPECT_EQ(TreeLines(Child<QTreeWidget>(dlg, "tvDependencies")),
                              QStringList({"CycA", "  CycB", "    CycA"}));
                }
                if (select->isEnabled())
                    QTest::mouseClick(select, Qt::LeftButton);
            });
        // Top also ends here: its first tab allowed a selection, but the second tab was in front
        // at the end and had the button disabled.
        if (c.Dependents.isEmpty()) {
            EXPECT_EQ(search, nullptr);
            continue;
        }
        ASSERT_NE(search, nullptr);
        auto filter = std::dynamic_pointer_cast<IXRefSearchFilter>(search->GetFilter());
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(filter->GetOptions(), TXRefSearchOptions(TXRefSearchOption::soRequiredReverse));
    }
}

// From the editor, for a snippet that is not saved yet: the name typed, no selection.
TEST_F(DependenciesDlgTest, SnippetFromTheEditorIsNamedAsTyped)
{
    // The caption takes the display name if there is one, then the name, then the untitled text.
    const struct
    {
        const char* Name;
        const char* Display;
        const char* Caption;
    } cases[] = {
        {"Typed", "Shown Name", "Dependencies for Shown Name"},
        {"Typed", "", "Dependencies for Typed"},
        {"", "", "Dependencies for <Untitled Snippet>"},
    };
    // Passed by pointer, so it is kept outside the loop and outlives each dialog.
    TSnippetList depends;
    depends.Add(Snippet("Leaf", true));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Caption);
        WithModal(
            "TDependenciesDlg",
            [&] {
                TDependenciesDlg::Execute(nullptr, TSnippetID(c.Name, true), c.Display, &depends,
                                          TDependenciesDlg::TTabIDs(TTab::tiDependsUpon), {});
            },
            [&](QDialog* dlg) {
                EXPECT_EQ(dlg->windowTitle(), c.Caption);
                EXPECT_FALSE(Child<QPushButton>(dlg, "btnSelectAndClose")->isVisible());
                auto* tabs = Child<QTabWidget>(dlg, "pcBody");
                EXPECT_TRUE(tabs->isTabVisible(0));
                // A hidden tab keeps its index, so 1 still means the "Required By" tab that wasn't
                // asked for.
                EXPECT_FALSE(tabs->isTabVisible(1));
                // The tree comes from the list passed in, as no stored snippet stands behind the
                // typed name.
                EXPECT_EQ(TreeLines(Child<QTreeWidget>(dlg, "tvDependencies")),
                          QStringList{"Leaf"});
            });
    }
}
