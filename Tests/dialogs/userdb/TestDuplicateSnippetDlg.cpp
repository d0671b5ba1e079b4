/*
 * Checks the dialog that copies a snippet into the user database under a new name. Duplicate runs
 * it on a snippet, lets the given function work the controls, and returns what Execute returned. A
 * window hook stands in for the snippet editor and records the names it is asked to open, so a
 * test can tell whether the editor would have appeared. The choice to open it is kept in the
 * settings and carries over from one run of the dialog to the next.
 */
#include "UserDBDlgTest.h"

#include "FmDuplicateSnippetDlg.h"
#include "USettings.h"
#include "UUserDBMgr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace
{
class DuplicateDlgTest : public UserDBDlgTest
{
protected:
    void SetUp() override
    {
        UserDBDlgTest::SetUp();
        TUserDBMgr::TWindowHooks hooks;
        // The hook holds a pointer to this fixture, which is why TearDown must remove it before
        // the object goes away.
        hooks.EditSnippet = [this](const QString& name) { fEdited.append(name); };
        TUserDBMgr::SetWindowHooks(hooks);
    }
    void TearDown() override
    {
        TUserDBMgr::SetWindowHooks({});
        UserDBDlgTest::TearDown();
    }
    static bool Duplicate(TSnippet* snippet, const std::function<void(QDialog*)>& drive)
    {
        bool result = false;
        WithModal(
            "TDuplicateSnippetDlg",
            [&] { result = TDuplicateSnippetDlg::Execute(nullptr, snippet); }, drive);
        return result;
    }
    QStringList fEdited;
};
} // namespace

TEST_F(DuplicateDlgTest, ProposesAFreeNameTheDisplayNameAndTheCategory)
{
    // The proposed name has to be free among user snippets, regardless of case. "MainA" exists
    // just as a main snippet and is kept, while "Leaf" is itself a user snippet and becomes
    // "Leaf2".
    const struct
    {
        const char* Name;
        bool User;
        const char* Proposed;
        const char* Display;
        const char* Category;
    } cases[] = {
        {"MainA", false, "MainA", "Main A Display", "Main Cat"}, // no user snippet has the name
        {"Shared", false, "Shared3", "", "Main Cat"},            // Shared and SHARED2 are taken
        {"Shared", true, "Shared3", "", "Arrays"},
        {"Leaf", true, "Leaf2", "", "User Defined Snippets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TSnippet* snippet = Snippet(c.Name, c.User);
        ASSERT_NE(snippet, nullptr);
        // The function only reads the controls and never presses OK, so the result must be false.
        EXPECT_FALSE(Duplicate(snippet, [&](QDialog* dlg) {
            EXPECT_EQ(dlg->windowTitle(), "Duplicate " + snippet->DisplayName());
            EXPECT_EQ(Child<QLineEdit>(dlg, "edUniqueName")->text(), c.Proposed);
            EXPECT_EQ(Child<QLineEdit>(dlg, "edDisplayName")->text(), c.Display);
            EXPECT_EQ(Child<QComboBox>(dlg, "cbCategory")->currentText(), c.Category);
        }));
    }
}

TEST_F(DuplicateDlgTest, CopiesIntoTheChosenCategoryAndOpensTheEditorWhenAsked)
{
    const int before = Database()->GetSnippets()->Count();
    EXPECT_TRUE(Duplicate(Snippet("MainA"), [&](QDialog* dlg) {
        auto* check = Child<QCheckBox>(dlg, "chkEdit");
        EXPECT_FALSE(check->isChecked()) << "off until the user turns it on";
        // The blanks must be trimmed: the copy is looked up below as "CopyOfA".
        TypeInto(Child<QLineEdit>(dlg, "edUniqueName"), "  CopyOfA ");
        // A display name that merely repeats the name is not stored.
        TypeInto(Child<QLineEdit>(dlg, "edDisplayName"), " CopyOfA");
        auto* cats = Child<QComboBox>(dlg, "cbCategory");
        cats->setCurrentIndex(cats->findText("Arrays"));
        check->setChecked(true);
        QTest::mouseClick(Child<QPushButton>(dlg, "btnOK"), Qt::LeftButton);
    }));
    EXPECT_EQ(Database()->GetSnippets()->Count(), before + 1);
    TSnippet* copy = Snippet("CopyOfA", true);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Category(), "cat1");
    EXPECT_TRUE(Category("cat1")->Snippets()->Contains(copy));
    EXPECT_EQ(copy->DisplayName(), "CopyOfA");
    EXPECT_EQ(copy->SourceCode(), Snippet("MainA")->SourceCode());
    // One entry means the hook ran once, with the new name and not that of the source snippet.
    EXPECT_EQ(fEdited, QStringList{"CopyOfA"});
    EXPECT_TRUE(Settings()
                    ->ReadSection(TSettingsSectionId::ssDuplicateSnippet)
                    ->GetBoolean("EditSnippetOnClose"));

    // Remembered, and stored also when the dialog is cancelled.
    EXPECT_FALSE(Duplicate(Snippet("Leaf", true), [&](QDialog* dlg) {
        // The second run starts from the stored choice, then turns it off and ends without OK.
        auto* check = Child<QCheckBox>(dlg, "chkEdit");
        EXPECT_TRUE(check->isChecked());
        check->setChecked(false);
    }));
    // The default is true, so a missing value would fail here: false must really have been stored.
    EXPECT_FALSE(Settings()
                     ->ReadSection(TSettingsSectionId::ssDuplicateSnippet)
                     ->GetBoolean("EditSnippetOnClose", true));
    EXPECT_EQ(fEdited, QStringList{"CopyOfA"});
}

// Bad entries and a database that refuses the copy keep the dialog open and the database as it
// was; the entry at fault gets the focus.
TEST_F(DuplicateDlgTest, ErrorsKeepTheDialogOpen)
{
    const int before = Database()->GetSnippets()->Count();
    const bool done = Duplicate(Snippet("MainA"), [&](QDialog* dlg) {
        auto* name = Child<QLineEdit>(dlg, "edUniqueName");
        auto* cats = Child<QComboBox>(dlg, "cbCategory");
        auto* ok = Child<QPushButton>(dlg, "btnOK");
        // "shared2" clashes with the existing SHARED2 in other letters, "1Bad" begins with a
        // digit, and the last is empty.
        for (const char* typed : {"shared2", "1Bad", ""}) {
            SCOPED_TRACE(typed);
            TypeInto(name, QString::fromLatin1(typed));
            EXPECT_FALSE(ClickForMessage(ok).isEmpty());
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_EQ(dlg->focusWidget(), name);
        }
        // With a good name in place, the missing category, index -1, is the one fault left to
        // report.
        TypeInto(name, "Fine");
        cats->setCurrentIndex(-1);
        EXPECT_EQ(ClickForMessage(ok), "You must choose a category.");
        EXPECT_EQ(dlg->focusWidget(), cats);
        // Now both entries are good, so the message that follows can come from the refused edit
        // alone.
        cats->setCurrentIndex(cats->findText("Empty One"));
        {
            RefuseEdits refuse;
            EXPECT_EQ(ClickForMessage(ok), RefuseEdits::cMessage);
        }
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(Database()->GetSnippets()->Count(), before);
        EXPECT_EQ(Snippet("Fine", true), nullptr);
    });
    // The dialog was never accepted after the refusal, so nothing may have been added.
    EXPECT_FALSE(done);
    EXPECT_EQ(Database()->GetSnippets()->Count(), before);
}
