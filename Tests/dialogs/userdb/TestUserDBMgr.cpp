#include "UserDBDlgTest.h"

#include "UAppInfo.h"
#include "UDatabaseLoader.h"
#include "UIOUtils.h"
#include "UUserDBMgr.h"
#include "UView.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <map>

namespace
{
class UserDBMgrTest : public UserDBDlgTest
{
protected:
    void TearDown() override
    {
        TUserDBMgr::SetWindowHooks({});
        UserDBDlgTest::TearDown();
    }
    static IViewPtr View(const char* name, bool user = true)
    {
        return TViewFactory::CreateSnippetView(Snippet(QString::fromLatin1(name), user));
    }
    // Deletes Name through the manager, answering a confirmation with Answer; the message shown.
    static QString Delete(const char* name, const QString& answer)
    {
        const IViewPtr view = View(name);
        return ExpectMessage([&] { TUserDBMgr::DeleteSnippet(view); }, answer);
    }
};

// The user database on disk: the real loader and writer over the test's user data folder.
class UserDBFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fUserDir = TAppInfo::UserDataDir();
        QDir(fUserDir).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(fUserDir));
        ASSERT_TRUE(fDir.isValid());
        // The window the wait dialog shows over, as the main window is in the program.
        fMainForm.resize(400, 300);
        fMainForm.show();
        UDatabaseLoader::TDatabaseLoader::Load();
    }
    void TearDown() override { ClearTestDatabase(); }

    static IDatabaseEditPtr Edit() { return std::dynamic_pointer_cast<IDatabaseEdit>(Database()); }

    static void AddSnippet(const QString& name)
    {
        TSnippetEditData data = Edit()->GetEditableSnippetInfo();
        data.Props.Cat = TReservedCategories::UserCatID;
        data.Props.Kind = TSnippetKind::skRoutine;
        data.Props.SourceCode = "procedure " + name + "; begin end;";
        Edit()->AddSnippet(name, data);
    }

    std::map<QString, QByteArray> UserFiles() const
    {
        std::map<QString, QByteArray> result;
        for (const QString& name : QDir(fUserDir).entryList(QDir::Files | QDir::Hidden))
            result[name] = TFileIO::ReadAllBytes(fUserDir + "/" + name);
        return result;
    }

    // In a file dialog: goes to the test's folder and types Name, then presses the accept
    // button; a message box that this brings up is answered with Answer, and its text returned.
    QString ChooseFile(QDialog* dlg, const QString& name, const QString& answer = QString()) const
    {
        auto* fileDlg = static_cast<QFileDialog*>(dlg);
        fileDlg->setDirectory(fDir.path());
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        EXPECT_NE(edit, nullptr);
        if (!edit)
            return {};
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, name);
        auto* box = dlg->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* accept =
            box->button(fileDlg->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                         : QDialogButtonBox::Open);
        return UserDBDlgTest::ExpectMessage([accept] { QTest::mouseClick(accept, Qt::LeftButton); },
                                            answer);
    }

    QString Path(const QString& name) const { return fDir.filePath(name); }

    QString fUserDir;
    QTemporaryDir fDir;
    QWidget fMainForm;
};
} // namespace

TEST_F(UserDBMgrTest, QueriesForTheMainWindowsCommands)
{
    EXPECT_TRUE(TUserDBMgr::CanEdit(View("Leaf")));
    EXPECT_FALSE(TUserDBMgr::CanEdit(View("MainA", false)));
    const IViewPtr catView = TViewFactory::CreateCategoryView(Category("cat1"));
    EXPECT_FALSE(TUserDBMgr::CanEdit(catView));
    EXPECT_THROW(TUserDBMgr::CanEdit(nullptr), EAssertionFailed);
    EXPECT_TRUE(TUserDBMgr::CanDuplicate(View("Leaf")));
    EXPECT_TRUE(TUserDBMgr::CanDuplicate(View("MainA", false)));
    EXPECT_FALSE(TUserDBMgr::CanDuplicate(catView));
    EXPECT_THROW(TUserDBMgr::DuplicateSnippet(catView), EAssertionFailed);

    EXPECT_FALSE(TUserDBMgr::CanSave());
    Edit()->DeleteSnippet(Snippet("Lonely", true));
    EXPECT_TRUE(TUserDBMgr::CanSave());

    EXPECT_TRUE(TUserDBMgr::CanDeleteACategory());
    EXPECT_TRUE(TUserDBMgr::CanRenameACategory());
    // With only reserved user categories there is nothing to delete, but they can be renamed.
    ClearTestDatabase();
    LoadTestDatabase({{"main", "Main Cat", false}, {"user", "User Defined Snippets", true}}, {});
    EXPECT_FALSE(TUserDBMgr::CanDeleteACategory());
    EXPECT_TRUE(TUserDBMgr::CanRenameACategory());
    ClearTestDatabase();
    LoadTestDatabase({{"main", "Main Cat", false}}, {});
    EXPECT_FALSE(TUserDBMgr::CanRenameACategory());
}

TEST_F(UserDBMgrTest, DeletingASnippetNamesWhatDependsOnOrRefersToIt)
{
    // Required by others: refused, naming them.
    EXPECT_EQ(Delete("Leaf", "&Yes"), "Sorry, this snippet can't be deleted. It is required by "
                                      "the following snippets:\n    Mid,\n    Needer.");
    EXPECT_NE(Snippet("Leaf", true), nullptr);

    // Only cross-referenced: the question names the referrers; No keeps it.
    const QString question = "Please confirm you wish to delete Target.\n\nDeleting this snippet "
                             "will also remove it from the cross reference list of the following "
                             "snippets:\n    Other,\n    Referrer.";
    EXPECT_EQ(Delete("Target", "&No"), question);
    EXPECT_NE(Snippet("Target", true), nullptr);
    EXPECT_EQ(Delete("Target", "&Yes"), question);
    EXPECT_EQ(Snippet("Target", true), nullptr);
    EXPECT_TRUE(Snippet("Referrer", true)->XRef()->IsEmpty());
    EXPECT_TRUE(Snippet("Other", true)->XRef()->IsEmpty());

    EXPECT_EQ(Delete("Lonely", "&Yes"), "Please confirm you wish to delete Lonely.");
    EXPECT_EQ(Snippet("Lonely", true), nullptr);

    const IViewPtr mainView = View("MainA", false);
    EXPECT_THROW(TUserDBMgr::DeleteSnippet(mainView), EAssertionFailed);
}

// The category commands offer what each may change: renaming includes the reserved categories,
// deleting does not.
TEST_F(UserDBMgrTest, CategoryCommandsOfferTheUserCategories)
{
    const struct
    {
        const char* ClassName;
        std::function<void()> Run;
        QStringList Offered;
    } cases[] = {
        {"TRenameCategoryDlg",
         [] { TUserDBMgr::RenameACategory(); },
         {"Arrays", "Empty One", "User Defined Snippets"}},
        {"TDeleteCategoryDlg", [] { TUserDBMgr::DeleteACategory(); }, {"Arrays", "Empty One"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ClassName);
        WithModal(c.ClassName, c.Run, [&](QDialog* dlg) {
            EXPECT_EQ(dlg->parent(), nullptr);
            EXPECT_EQ(Items(Child<QListWidget>(dlg, "lbCategories")), c.Offered);
        });
    }
    WithModal(
        "TAddCategoryDlg", [] { TUserDBMgr::AddCategory(); },
        [&](QDialog* dlg) {
            TypeInto(Child<QLineEdit>(dlg, "edDescription"), "Added");
            QTest::mouseClick(Child<QPushButton>(dlg, "btnOK"), Qt::LeftButton);
        });
    EXPECT_TRUE(CategoryDescs().contains("Added"));
}

TEST_F(UserDBMgrTest, DuplicateOpensTheDialogOnTheViewsSnippet)
{
    const IViewPtr view = View("MainA", false);
    WithModal(
        "TDuplicateSnippetDlg", [&] { TUserDBMgr::DuplicateSnippet(view); },
        [&](QDialog* dlg) {
            EXPECT_EQ(dlg->parent(), nullptr);
            EXPECT_EQ(dlg->windowTitle(), "Duplicate Main A Display");
            // No snippet editor here: whatever an earlier run remembered, do not open it.
            Child<QCheckBox>(dlg, "chkEdit")->setChecked(false);
            QTest::mouseClick(Child<QPushButton>(dlg, "btnOK"), Qt::LeftButton);
        });
    EXPECT_NE(Snippet("MainA", true), nullptr) << "the copy is a user snippet";
}

// The windows other parts of the program build are reached through hooks; one not installed is
// a clear fault of the program, not a crash.
TEST_F(UserDBMgrTest, WindowsOfOtherPartsGoThroughTheirHooks)
{
    for (const auto& run : {std::function<void()>([] { TUserDBMgr::AddSnippet(); }),
                            std::function<void()>([] { TUserDBMgr::EditSnippet("Leaf"); }),
                            std::function<void()>([] { TUserDBMgr::MoveDatabase(); })}) {
        try {
            run();
            ADD_FAILURE() << "ran without a hook";
        } catch (const EAssertionFailed& e) {
            EXPECT_TRUE(e.Message().contains("is installed")) << e.Message().toStdString();
        }
    }
    QStringList calls;
    TUserDBMgr::TWindowHooks hooks;
    hooks.AddNewSnippet = [&] { calls << "add"; };
    hooks.EditSnippet = [&](const QString& name) { calls << "edit " + name; };
    hooks.MoveUserData = [&] { calls << "move"; };
    TUserDBMgr::SetWindowHooks(hooks);
    TUserDBMgr::AddSnippet();
    TUserDBMgr::EditSnippet("leaf");
    TUserDBMgr::MoveDatabase();
    EXPECT_EQ(calls, QStringList({"add", "edit leaf", "move"}));
    // Only user snippets can be edited.
    EXPECT_THROW(TUserDBMgr::EditSnippet("MainA"), EBug);
}

// Save writes the user database; a backup taken then restores those very files, whatever was
// saved after it, and the reloaded database is the one backed up.
TEST_F(UserDBFilesTest, SaveBackUpAndRestoreTheUserDatabase)
{
    AddSnippet("Alpha");
    ASSERT_TRUE(TUserDBMgr::CanSave());
    TUserDBMgr::Save(&fMainForm);
    EXPECT_FALSE(TUserDBMgr::CanSave());
    const auto saved = UserFiles();
    ASSERT_TRUE(saved.count("database.xml")) << "nothing saved";

    WithModal(
        "TSaveDialogEx", [this] { TUserDBMgr::BackupDatabase(&fMainForm); },
        [&](QDialog* dlg) {
            EXPECT_EQ(dlg->windowTitle(), "Save Backup");
            EXPECT_EQ(ChooseFile(dlg, "db.bak"), QString()) << "a new file needs no question";
        });
    ASSERT_TRUE(QFileInfo(Path("db.bak")).isFile());

    AddSnippet("Beta");
    TUserDBMgr::Save(&fMainForm);
    ASSERT_NE(UserFiles(), saved);

    bool restored = false;
    WithModal(
        "TOpenDialogEx", [&] { restored = TUserDBMgr::RestoreDatabase(&fMainForm); },
        [&](QDialog* dlg) {
            EXPECT_EQ(dlg->windowTitle(), "Open Backup File");
            EXPECT_EQ(ChooseFile(dlg, "db.bak"), QString());
        });
    EXPECT_TRUE(restored);
    // Every file of the backup is back byte for byte; a file saved after the backup that it does
    // not hold (Beta's source) stays, unreferenced by the restored database.
    const auto now = UserFiles();
    for (const auto& [name, content] : saved) {
        ASSERT_TRUE(now.count(name)) << name.toStdString();
        EXPECT_EQ(now.at(name), content) << name.toStdString();
    }
    UDatabaseLoader::TDatabaseLoader::Load();
    EXPECT_NE(Database()->GetSnippets()->Find("Alpha", true), nullptr);
    EXPECT_EQ(Database()->GetSnippets()->Find("Beta", true), nullptr);
}

TEST_F(UserDBFilesTest, BackupAsksBeforeOverwritingAndRestoreWantsAnExistingFile)
{
    TFileIO::WriteAllBytes(Path("old.bak"), "old");
    const QString exists = "\"" + Path("old.bak") + "\" already exists. OK to overwrite?";
    WithModal(
        "TSaveDialogEx", [this] { TUserDBMgr::BackupDatabase(&fMainForm); },
        [&](QDialog* dlg) {
            EXPECT_EQ(ChooseFile(dlg, "old.bak", "&No"), exists);
            EXPECT_TRUE(dlg->isVisible()) << "No keeps the dialog open";
            EXPECT_EQ(ChooseFile(dlg, "old.bak", "&Yes"), exists);
        });
    EXPECT_NE(TFileIO::ReadAllBytes(Path("old.bak")), QByteArray("old"));

    bool restored = true;
    WithModal(
        "TOpenDialogEx", [&] { restored = TUserDBMgr::RestoreDatabase(&fMainForm); },
        [&](QDialog* dlg) {
            EXPECT_EQ(ChooseFile(dlg, "missing.bak"),
                      "\"" + Path("missing.bak") + "\" does not exist.");
            EXPECT_TRUE(dlg->isVisible());
        });
    EXPECT_FALSE(restored);

    // A file that is no backup: the error reaches the caller and the files stay as they were.
    AddSnippet("Kept");
    TUserDBMgr::Save(&fMainForm);
    const auto before = UserFiles();
    TFileIO::WriteAllBytes(Path("junk.bak"), "not a backup at all");
    WithModal(
        "TOpenDialogEx", [&] { EXPECT_THROW(TUserDBMgr::RestoreDatabase(&fMainForm), EPelorin); },
        [&](QDialog* dlg) { ChooseFile(dlg, "junk.bak"); });
    EXPECT_EQ(UserFiles(), before);
}
