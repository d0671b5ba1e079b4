/*
 * Works the dialogs that add, rename and delete user categories through their live widgets, then
 * checks what the database holds afterwards. Each test gives WithModal two functions: one runs the
 * dialog's Execute and keeps its result, the other receives the open dialog and types, selects and
 * clicks in it. Renaming and deleting start from a category list built by UserCategories, whose
 * flag decides whether the reserved categories are in it. The expected values rest on the
 * fixture's database, where cat1 is "Arrays" with two snippets and cat2 is the empty "Empty One".
 */
#include "UserDBDlgTest.h"

#include "FmAddCategoryDlg.h"
#include "FmDeleteCategoryDlg.h"
#include "FmRenameCategoryDlg.h"

#include <QPushButton>

namespace
{
// The helpers are static so that the capture-less lambdas in the case tables can call them.
class CategoryDlgTest : public UserDBDlgTest
{
protected:
    // Selects a row with a real mouse click, so the dialog reacts as it would to a user. The text
    // must match one row exactly, letter case included. A failed ASSERT leaves just this helper;
    // the calling lambda carries on.
    static void SelectCategory(QDialog* dlg, const QString& desc)
    {
        auto* list = Child<QListWidget>(dlg, "lbCategories");
        const QList<QListWidgetItem*> found = list->findItems(desc, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << desc.toStdString();
        // visualItemRect gives viewport coordinates, so the click has to go to the viewport and
        // not to the list widget around it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.first()).center());
    }
    static QPushButton* OK(QDialog* dlg) { return Child<QPushButton>(dlg, "btnOK"); }
    static bool ErrorShown(QDialog* dlg, const char* name)
    {
        // isVisibleTo tells whether the label would show along with the dialog, so the answer
        // doesn't depend on the dialog being on screen.
        return Child<QLabel>(dlg, name)->isVisibleTo(dlg);
    }
};
} // namespace

// The words of each dialog: caption, OK button and prompts.
TEST_F(CategoryDlgTest, CaptionsButtonsAndPrompts)
{
    // The rename and delete lambdas below capture this by reference, so it has to outlive the loop
    // over the cases.
    const auto cats = UserCategories(true);
    const struct
    {
        const char* ClassName;
        std::function<bool()> Show;
        const char* Caption;
        const char* OKText;
        QStringList Prompts; // list prompt first, where there is a list
    } cases[] = {
        {"TAddCategoryDlg",
         [] { return TAddCategoryDlg::Execute(nullptr); },
         "Add Category",
         "OK",
         {"Enter a category &description:"}},
        {"TRenameCategoryDlg",
         [&] { return TRenameCategoryDlg::Execute(nullptr, *cats); },
         "Rename Category",
         "&Rename",
         {"Select &category to be renamed:", "Enter a new &description for the category:"}},
        {"TDeleteCategoryDlg",
         [&] { return TDeleteCategoryDlg::Execute(nullptr, *cats); },
         "Delete Category",
         "&Delete",
         {"Select &category to be deleted:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ClassName);
        // The driving function presses no button, so the dialog has to end unaccepted and Execute
        // has to return false.
        WithModal(
            c.ClassName, [&] { EXPECT_FALSE(c.Show()); },
            [&](QDialog* dlg) {
                EXPECT_EQ(dlg->windowTitle(), c.Caption);
                EXPECT_EQ(OK(dlg)->text(), c.OKText);
                QStringList prompts;
                // findChild is used because a dialog may lack one of these labels and it then
                // gives null: the add dialog has no list prompt, the delete dialog no description
                // prompt. The name order matches the order in Prompts.
                for (const char* name : {"lblCategories", "lblDescription"})
                    if (auto* lbl = dlg->findChild<QLabel*>(QString::fromLatin1(name)))
                        prompts.append(lbl->text());
                EXPECT_EQ(prompts, c.Prompts);
                // Nothing entered or selected yet: nothing to confirm, and no complaint.
                EXPECT_FALSE(OK(dlg)->isEnabled());
                // The error label is called lblErrorMsg in the delete dialog and lblError in the
                // other two, so both names are tried.
                for (const char* name : {"lblError", "lblErrorMsg"})
                    if (auto* lbl = dlg->findChild<QLabel*>(QString::fromLatin1(name))) {
                        EXPECT_FALSE(lbl->isVisibleTo(dlg)) << name;
                    }
            });
    }
}

TEST_F(CategoryDlgTest, AddChecksTheDescriptionAndAddsAUserCategory)
{
    // The rows are typed in turn into one open dialog, and the valid one must stay last because
    // the click after the loop confirms what it leaves in the box. Blank text disables OK without
    // an error. A clash is found after trimming and regardless of case: "aRRAYS" meets "Arrays"
    // and " Main Cat " meets "Main Cat".
    const struct
    {
        const char* Typed;
        bool Valid;
        bool Clash;
    } cases[] = {
        {"", false, false},
        {"   ", false, false},
        {"aRRAYS", false, true},
        {" Main Cat ", false, true}, // main categories count too
        {"  New Things ", true, false},
    };
    bool added = false;
    WithModal(
        "TAddCategoryDlg", [&] { added = TAddCategoryDlg::Execute(nullptr); },
        [&](QDialog* dlg) {
            auto* edit = Child<QLineEdit>(dlg, "edDescription");
            for (const auto& c : cases) {
                SCOPED_TRACE(c.Typed);
                TypeInto(edit, QString::fromLatin1(c.Typed));
                EXPECT_EQ(OK(dlg)->isEnabled(), c.Valid);
                EXPECT_EQ(ErrorShown(dlg, "lblError"), c.Clash);
                if (c.Clash) {
                    EXPECT_EQ(Child<QLabel>(dlg, "lblError")->text(), "Category already exists");
                }
            }
            QTest::mouseClick(OK(dlg), Qt::LeftButton);
        });
    EXPECT_TRUE(added);
    // A new category is expected at the end of the collection, so the last item is the one just
    // added.
    TCategory* cat = Database()->GetCategories()->Items(Database()->GetCategories()->Count() - 1);
    // The text typed was "  New Things ": the blanks at both ends must be gone from what is
    // stored.
    EXPECT_EQ(cat->Description(), "New Things");
    EXPECT_TRUE(cat->UserDefined());
    // The ID must be 32 upper-case hexadecimal digits; a shorter or longer run fails.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(cat->ID()).hasMatch())
        << cat->ID().toStdString();
}

TEST_F(CategoryDlgTest, RenameAcceptsACaseChangeOfItsOwnDescriptionOnly)
{
    const auto cats = UserCategories(true);
    bool renamed = false;
    WithModal(
        "TRenameCategoryDlg", [&] { renamed = TRenameCategoryDlg::Execute(nullptr, *cats); },
        [&](QDialog* dlg) {
            // Sorted by description; reserved categories may be renamed too.
            EXPECT_EQ(Items(Child<QListWidget>(dlg, "lbCategories")),
                      QStringList({"Arrays", "Empty One", "User Defined Snippets"}));
            SelectCategory(dlg, "Arrays");
            auto* edit = Child<QLineEdit>(dlg, "edDescription");
            // Selecting a category copies its description into the box, where it serves as the
            // starting text.
            EXPECT_EQ(edit->text(), "Arrays");
            EXPECT_FALSE(OK(dlg)->isEnabled()) << "unchanged";
            // As all rows go into the same dialog, "Lists" must stay last: it is the name the
            // final click gives to the category.
            const struct
            {
                const char* Typed;
                bool Valid;
                bool Clash;
            } cases[] = {
                {"ARRAYS", true, false},    // its own description in other letters
                {"empty one", false, true}, // another category's
                {"main cat", false, true},  // a main category's
                {" Arrays ", false, false}, // the same once trimmed
                {"Lists", true, false},
            };
            for (const auto& c : cases) {
                SCOPED_TRACE(c.Typed);
                TypeInto(edit, QString::fromLatin1(c.Typed));
                EXPECT_EQ(OK(dlg)->isEnabled(), c.Valid);
                EXPECT_EQ(ErrorShown(dlg, "lblError"), c.Clash);
            }
            QTest::mouseClick(OK(dlg), Qt::LeftButton);
        });
    EXPECT_TRUE(renamed);
    // Found by its ID, which the rename must leave alone while the description changes.
    TCategory* cat = Category("cat1");
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->Description(), "Lists");
    EXPECT_EQ(cat->Snippets()->Count(), 2) << "the renamed category keeps its snippets";
}

TEST_F(CategoryDlgTest, DeleteRefusesACategoryThatHoldsSnippets)
{
    // With false the reserved "User Defined Snippets" is left out, so the dialog can't offer it
    // for deletion.
    const auto cats = UserCategories(false);
    bool deleted = false;
    WithModal(
        "TDeleteCategoryDlg", [&] { deleted = TDeleteCategoryDlg::Execute(nullptr, *cats); },
        [&](QDialog* dlg) {
            EXPECT_EQ(Items(Child<QListWidget>(dlg, "lbCategories")),
                      QStringList({"Arrays", "Empty One"}));
            SelectCategory(dlg, "Arrays");
            EXPECT_FALSE(OK(dlg)->isEnabled());
            EXPECT_TRUE(ErrorShown(dlg, "lblErrorMsg"));
            EXPECT_EQ(Child<QLabel>(dlg, "lblErrorMsg")->text(),
                      "Non-empty category: can't delete");
            // Moving to an empty category in the same dialog must clear the error and enable OK,
            // which shows that both are worked out anew on each selection.
            SelectCategory(dlg, "Empty One");
            EXPECT_TRUE(OK(dlg)->isEnabled());
            EXPECT_FALSE(ErrorShown(dlg, "lblErrorMsg"));
            QTest::mouseClick(OK(dlg), Qt::LeftButton);
        });
    EXPECT_TRUE(deleted);
    EXPECT_EQ(Category("cat2"), nullptr);
    EXPECT_NE(Category("cat1"), nullptr);
}

// When the database refuses the edit, OK reports the error and the dialog stays open with the
// database as it was; once the database accepts, the same OK succeeds.
TEST_F(CategoryDlgTest, RefusedEditKeepsTheDialogOpen)
{
    // The lists are made once each case's database is loaded.
    const struct
    {
        const char* ClassName;
        std::function<bool()> Show;
        std::function<void(QDialog*)> Enter;
        // The order counts: an added category comes last, a renamed one keeps its place.
        QStringList After;
    } cases[] = {
        {"TAddCategoryDlg",
         [] { return TAddCategoryDlg::Execute(nullptr); },
         [](QDialog* dlg) { TypeInto(Child<QLineEdit>(dlg, "edDescription"), "Fresh"); },
         {"Main Cat", "User Defined Snippets", "Arrays", "Empty One", "Fresh"}},
        {"TRenameCategoryDlg",
         [] { return TRenameCategoryDlg::Execute(nullptr, *UserCategories(true)); },
         [](QDialog* dlg) {
             SelectCategory(dlg, "Empty One");
             TypeInto(Child<QLineEdit>(dlg, "edDescription"), "Renamed");
         },
         {"Main Cat", "User Defined Snippets", "Arrays", "Renamed"}},
        {"TDeleteCategoryDlg",
         [] { return TDeleteCategoryDlg::Execute(nullptr, *UserCategories(false)); },
         [](QDialog* dlg) { SelectCategory(dlg, "Empty One"); },
         {"Main Cat", "User Defined Snippets", "Arrays"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ClassName);
        // Each case ends with an accepted edit, so the next needs a freshly loaded database. The
        // framework has already called SetUp once, hence TearDown comes first to keep the calls
        // paired.
        TearDown();
        SetUp();
        const QStringList before = CategoryDescs();
        bool result = false;
        WithModal(
            c.ClassName, [&] { result = c.Show(); },
            [&](QDialog* dlg) {
                c.Enter(dlg);
                // If OK were disabled, the clicks below would do nothing and the refusal would go
                // untested.
                ASSERT_TRUE(OK(dlg)->isEnabled());
                {
                    // Edits are refused for as long as this object lives, so the inner block ends
                    // the refusal before the second click.
                    RefuseEdits refuse;
                    EXPECT_EQ(ClickForMessage(OK(dlg)), RefuseEdits::cMessage);
                }
                EXPECT_TRUE(dlg->isVisible());
                EXPECT_EQ(CategoryDescs(), before);
                // Nothing is entered again: the dialog must have kept its entry through the
                // refusal for this click to succeed.
                QTest::mouseClick(OK(dlg), Qt::LeftButton);
            });
        EXPECT_TRUE(result);
        EXPECT_EQ(CategoryDescs(), c.After);
    }
}
