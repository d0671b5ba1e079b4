// The export dialog and the import wizard driven as a user drives them, with the export file and
// the user database behind them: a round trip of chosen snippets, the checks of each page, the
// renames refused, and entries of one file whose names differ only in case.
#include "../../database/dbobject/DBTestHelpers.h"
#include "FindChild.h"

#include "FmCodeExportDlg.h"
#include "FmCodeImportDlg.h"
#include "FrSelectUserSnippets.h"
#include "ModalDialogs.h"
#include "UCodeImportExport.h"
#include "UCodeImportMgr.h"
#include "UCodeShareDlgs.h"
#include "UCodeShareMgr.h"
#include "UExceptionHandler.h"
#include "UIOUtils.h"
#include "UReservedCategories.h"
#include "UView.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using dbtest::EditData;
using dbtest::Find;
using dbtest::U;

namespace
{

// Loader handed to LoadWith: the standard main data plus the category with the ImportsCatID, under
// which AddUserSnippets files Gamma.
void ExchangeMain(TSnippetList& snippets, TCategoryList& cats, const IDBDataItemFactoryPtr& factory)
{
    dbtest::StandardMain(snippets, cats, factory);
    TCategoryData data;
    data.Desc = "Imported Snippets";
    cats.Add(factory->CreateCategory(TReservedCategories::ImportsCatID, true, data));
}

// Joins the text of the labels whose object names start with "Label", skipping other labels in the
// box. The result is empty when none matches.
QString BoxText(QDialog* box)
{
    QStringList lines;
    for (QLabel* lbl : box->findChildren<QLabel*>())
        if (lbl->objectName().startsWith(QLatin1String("Label")))
            lines << lbl->text();
    return lines.join(QLatin1Char(' '));
}

// Clicks Button, closing the message box it opens with its last button (OK, or No of a
// question); returns the box's text, or "<no box>".
QString ClickForMessage(QAbstractButton* button)
{
    // Stays in place if no box comes up, so a caller can tell a missing box from one with empty
    // text.
    QString text = QStringLiteral("<no box>");
    // The wait has to be set up before the click, because the click does not return until the box
    // it opens has been closed. The lambda may capture locals by reference since it runs during
    // that click.
    QPointer<QTimer> waiting = WhenModalUp("TMessageBoxForm", [&](QDialog* box) {
        text = BoxText(box);
        // A box with two buttons has a "Button1"; a box with one has only "Button0", which is the
        // fallback.
        auto* last = box->findChild<QPushButton*>(QStringLiteral("Button1"));
        QTest::mouseClick(last ? last : Child<QPushButton>(box, "Button0"), Qt::LeftButton);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // If no box appeared the timer is still waiting. Left alive, it could catch a later box and
    // write into a text that no longer exists. When the timer has already gone the QPointer is
    // null and the delete does nothing.
    delete waiting.data();
    return text;
}

// Fixture shared by the tests. It loads the database, installs the dialogs and collects what
// reaches the exception handler; its static helpers find widgets by object name, so renaming a
// control in a form breaks them here. The handler and the dialogs are global state, set up before
// each test and cleared after it.
class CodeExchangeDlgTest : public dbtest::DatabaseTest
{
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and keeps the test body from running without a folder to
        // write to.
        ASSERT_TRUE(fTmp.isValid());
        LoadWith(ExchangeMain);
        InstallCodeShareDlgs();
        // Records messages instead of showing them. Tests then compare fHandled with an empty list
        // to prove that nothing reached the handler, or read the message they expect from it.
        TExceptionHandler::SetHandler([this](const std::exception_ptr& e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                fHandled << ExceptionMessage(ex);
            }
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must be dropped before the fixture is
        // destroyed.
        TExceptionHandler::SetHandler({});
        TCodeShareMgr::SetDialogs({});
        DatabaseTest::TearDown();
    }

    // Only builds the path; the file need not exist, which the tests for missing files rely on.
    QString Path(const QString& name) const { return QDir(fTmp.path()).filePath(name); }

    // Alpha and Beta (which requires Alpha) in "user", Gamma in "imports".
    static void AddUserSnippets()
    {
        TSnippetEditData alpha = EditData("user", "procedure Alpha;\r\nbegin\r\nend;");
        alpha.Props.Desc = dbtest::Text("First");
        AddUser("Alpha", alpha);
        TSnippetEditData beta =
            EditData("user", "procedure Beta;\r\nbegin\r\n  Alpha;\r\nend;", {U("Alpha")});
        // The description, the unit and the dependency on Alpha give the round trip more to
        // compare than source text.
        beta.Props.Desc = dbtest::Text("Second");
        beta.Refs.Units->Add(QStringLiteral("SysUtils"));
        AddUser("Beta", beta);
        AddUser("Gamma",
                EditData(TReservedCategories::ImportsCatID, "procedure Gamma; begin end;"));
    }

    // Searches recursively because snippets need not be top-level nodes. Anything but exactly one
    // match is recorded as a failure, yet the test goes on: the first match is returned, or null
    // if there is none.
    static QTreeWidgetItem* Node(QWidget* dlg, const QString& text)
    {
        auto* frame = Child<TSelectUserSnippetsFrame>(dlg, "frmSnippets");
        const QList<QTreeWidgetItem*> found =
            frame->Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1) << text.toStdString();
        return found.value(0);
    }
    static void ClickCheckBox(QWidget* dlg, QTreeWidgetItem* node)
    {
        // Clicks the box with the mouse rather than setting the state, so the tree's own mouse
        // handling is tested too. The rectangle is used in viewport coordinates, hence the click
        // on the viewport.
        auto* tree = static_cast<TCheckedTreeView*>(
            Child<TSelectUserSnippetsFrame>(dlg, "frmSnippets")->Tree());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->CheckBoxRect(node).center());
    }
    static QStringList Selected(QWidget* dlg)
    {
        return dbtest::Names(
            Child<TSelectUserSnippetsFrame>(dlg, "frmSnippets")->SelectedSnippets());
    }

    // Runs the import wizard through the code-share manager, as the main window does.
    void Import(const std::function<void(QDialog*)>& drive)
    {
        // The first callable opens the wizard and drive works it while it is up, so whatever must
        // be checked in the wizard belongs in drive.
        WithModal(
            "TCodeImportDlg", [] { TCodeShareMgr::ImportCode(); }, drive);
    }
    static int Page(QDialog* dlg) { return static_cast<TWizardDlg*>(dlg)->CurrentPage(); }
    // The same button serves each page whatever its caption: it reads "Update" on the update page
    // and closes the wizard on the finish page.
    static void Next(QDialog* dlg)
    {
        QTest::mouseClick(Child<QPushButton>(dlg, "btnNext"), Qt::LeftButton);
    }
    // Next on the file page with File typed in.
    static void ReadFile(QDialog* dlg, const QString& file)
    {
        // Leaves the opening page, so this helper suits a wizard that has just been opened. The
        // second Next submits the file name.
        Next(dlg);
        Child<QLineEdit>(dlg, "edFile")->setText(file);
        Next(dlg);
    }
    // Matches column 0, the name in the file, so a row is still found after its import name
    // changes. Case must count: without MatchCaseSensitive, "foo" would also match "Foo".
    static QTreeWidgetItem* Row(QDialog* dlg, const QString& name)
    {
        const QList<QTreeWidgetItem*> found =
            Child<QTreeWidget>(dlg, "lvImports")
                ->findItems(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        EXPECT_EQ(found.size(), 1) << name.toStdString();
        return found.value(0);
    }
    // Puts each row in one string: name in the file, name to import under, action, and "x" if
    // checked or "-" if not. Alpha offered as Alpha2 reads "Alpha|Alpha2|Import|x".
    static QStringList Rows(QDialog* dlg)
    {
        QStringList rows;
        auto* lv = Child<QTreeWidget>(dlg, "lvImports");
        for (int i = 0; i < lv->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = lv->topLevelItem(i);
            rows << item->text(0) + "|" + item->text(1) + "|" + item->text(2) + "|" +
                        (item->checkState(0) == Qt::Checked ? "x" : "-");
        }
        return rows;
    }
    static QStringList Finished(QDialog* dlg)
    {
        QStringList names;
        auto* sb = Child<QScrollArea>(dlg, "sbFinish");
        QList<QLabel*> labels = sb->widget()->findChildren<QLabel*>();
        // findChildren gives no promise of screen order, so the labels are sorted from top to
        // bottom before their texts are compared.
        std::sort(labels.begin(), labels.end(),
                  [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
        for (QLabel* lbl : labels)
            names << lbl->text();
        return names;
    }

    // Returns the full path, so a test can create a file and name it in one statement.
    QString WriteFile(const QString& name, const QByteArray& content) const
    {
        TFileIO::WriteAllBytes(Path(name), content);
        return Path(name);
    }

    // Googletest builds a new fixture for each test, so each gets its own folder, deleted along
    // with its contents when the fixture goes.
    QTemporaryDir fTmp;
    QStringList fHandled;
};

// Exports Beta and Alpha, reloads the database without user snippets, imports the file and
// compares the result with what AddUserSnippets put in.
TEST_F(CodeExchangeDlgTest, ChosenSnippetsExportedAndImportedIntoAFreshDatabase)
{
    AddUserSnippets();
    const QString file = Path("chosen.plexp");
    // Starts as something other than mrOk, so the check after the dialog fails if the callback
    // never gets as far as reading the result.
    TModalResult exportResult = TModalResult::mrNone;
    WithModal(
        "TCodeExportDlg",
        [] { TCodeShareMgr::ExportCode(TViewFactory::CreateSnippetView(Find("Beta"))); },
        [&](QDialog* dlg) {
            // Only the snippet the dialog was opened on is preselected. Alpha, which Beta
            // requires, is not drawn in and has to be ticked by hand.
            EXPECT_EQ(Selected(dlg), QStringList{"Beta"});
            ClickCheckBox(dlg, Node(dlg, "Alpha"));
            // Browsing to a bare name with the export filter selected gives it the extension.
            QPointer<QTimer> saving = WhenModalUp("TSaveDialogEx", [&](QDialog* save) {
                EXPECT_EQ(save->windowTitle(), "Export File");
                // A bare name is resolved against the dialog's folder, so this makes "chosen" end
                // up as chosen.plexp in the temporary folder.
                static_cast<QFileDialog*>(save)->setDirectory(fTmp.path());
                auto* edit = Child<QLineEdit>(save, "fileNameEdit");
                edit->setText("chosen");
                QTest::mouseClick(
                    Child<QDialogButtonBox>(save, "buttonBox")->button(QDialogButtonBox::Save),
                    Qt::LeftButton);
            });
            QTest::mouseClick(Child<QPushButton>(dlg, "btnBrowse"), Qt::LeftButton);
            delete saving.data();
            EXPECT_EQ(Child<QLineEdit>(dlg, "edFile")->text(), file);
            QTest::mouseClick(Child<QPushButton>(dlg, "btnOK"), Qt::LeftButton);
            EXPECT_FALSE(dlg->isVisible()) << "OK did not close the dialog";
            exportResult = static_cast<TBaseForm*>(dlg)->ModalResult();
        });
    EXPECT_EQ(exportResult, TModalResult::mrOk);
    ASSERT_TRUE(QFileInfo::exists(file));

    // A fresh user database: only the main database's snippets.
    LoadWith(ExchangeMain);
    // With Alpha still present, the wizard would offer the entry under another name and the rows
    // expected below would not match.
    ASSERT_EQ(Database()->GetSnippets()->Count(true), 0);

    Import([&](QDialog* dlg) {
        ReadFile(dlg, file);
        // No user information in the file: straight to the list, and back to the file.
        ASSERT_EQ(Page(dlg), TCodeImportDlg::cUpdatePage);
        EXPECT_EQ(Child<QPushButton>(dlg, "btnNext")->text(), "Update");
        QTest::mouseClick(Child<QPushButton>(dlg, "btnBack"), Qt::LeftButton);
        EXPECT_EQ(Page(dlg), TCodeImportDlg::cFilePage);
        // The file name is not typed again: the page has kept it from before Back was pressed.
        Next(dlg);
        ASSERT_EQ(Page(dlg), TCodeImportDlg::cUpdatePage);
        EXPECT_EQ(Rows(dlg), (QStringList{"Alpha|Alpha|Import|x", "Beta|Beta|Import|x"}));
        Next(dlg);
        ASSERT_EQ(Page(dlg), TCodeImportDlg::cFinishPage);
        EXPECT_EQ(Finished(dlg), (QStringList{"\u00BB Alpha", "\u00BB Beta"}));
        // By now the import has been carried out, so neither going back nor cancelling is offered
        // any more.
        EXPECT_FALSE(Child<QPushButton>(dlg, "btnBack")->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(dlg, "btnCancel")->isEnabled());
        Next(dlg);
        EXPECT_FALSE(dlg->isVisible()) << "Finish did not close the wizard";
    });

    EXPECT_EQ(Database()->GetSnippets()->Count(true), 2);
    const TSnippet* alpha = Find("Alpha");
    const TSnippet* beta = Find("Beta");
    ASSERT_TRUE(alpha && beta);
    EXPECT_EQ(alpha->SourceCode(), "procedure Alpha;\r\nbegin\r\nend;");
    EXPECT_EQ(beta->SourceCode(), "procedure Beta;\r\nbegin\r\n  Alpha;\r\nend;");
    EXPECT_EQ(beta->Description()->ToString().trimmed(), "Second");
    EXPECT_EQ(beta->Units(), QStringList{"SysUtils"});
    EXPECT_EQ(dbtest::Names(beta->Depends()), QStringList{"Alpha"});
    // Passing true looks for a user snippet, so this shows that the dependency leads to the
    // imported Alpha and not just to something of that name.
    EXPECT_TRUE(beta->Depends()->Find("Alpha", true));
    EXPECT_EQ(fHandled, QStringList());
}

// Each case has one fault. The dialog must show the right message, stay open and put the focus on
// the control to be corrected.
TEST_F(CodeExchangeDlgTest, ExportRefusesFaultyEntriesAndStaysOpen)
{
    AddUserSnippets();
    const QString existing = WriteFile("old.plexp", "keep me");
    struct Case
    {
        const char* name;
        // False means that Beta, preselected when the dialog opens, is unticked before OK is
        // pressed.
        bool check;
        QString file;
        QString message;
        const char* focused;
    };
    // The first case has a usable path so that the missing selection is its only fault. The name
    // made of blanks must be treated like an empty one.
    const QList<Case> cases = {
        {"nothing checked", false, Path("a.plexp"), "Please select one or more snippets.",
         "tvChecked"},
        {"no file name", true, "   ", "Please specify a file name.", "edFile"},
        {"no such folder", true, Path("missing/a.plexp"), "The specified file path does not exist.",
         "edFile"},
        {"overwrite declined", true, existing, existing + " already exists. OK to overwrite?",
         "edFile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WithModal(
            "TCodeExportDlg", [] { TCodeExportDlg::Execute(nullptr, Find("Beta")); },
            [&](QDialog* dlg) {
                dlg->activateWindow();
                // The window has to be active before it is driven, since the last check depends on
                // where the focus lands.
                ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
                if (!c.check)
                    ClickCheckBox(dlg, Node(dlg, "Beta"));
                Child<QLineEdit>(dlg, "edFile")->setText(c.file);
                // The helper presses the last button, so the overwrite question is answered with
                // No.
                EXPECT_EQ(ClickForMessage(Child<QPushButton>(dlg, "btnOK")), c.message);
                EXPECT_TRUE(dlg->isVisible());
                // The control the window gives the focus to once the box has gone.
                ASSERT_TRUE(dlg->focusWidget());
                EXPECT_EQ(dlg->focusWidget()->objectName(), c.focused);
            });
    }
    // The refusals must also leave the disk alone: the old file keeps its content, and the valid
    // path of the first case was never written.
    EXPECT_EQ(TFileIO::ReadAllBytes(existing), "keep me");
    EXPECT_FALSE(QFileInfo::exists(Path("a.plexp")));
}

// The false passed to Find picks MainA from the main database; the selection must start empty
// rather than fall back on some user snippet.
TEST_F(CodeExchangeDlgTest, ExportOfAMainSnippetPreselectsNothing)
{
    AddUserSnippets();
    WithModal(
        "TCodeExportDlg", [] { TCodeExportDlg::Execute(nullptr, Find("MainA", false)); },
        [&](QDialog* dlg) { EXPECT_EQ(Selected(dlg), QStringList()); });
}

TEST_F(CodeExchangeDlgTest, FilePageRefusesMissingFilesAndUnreadableOnes)
{
    const QString junk = WriteFile("junk.plexp", "not an export file");
    struct Case
    {
        QString file;
        // Only the start is compared. An empty string matches any text, so for the junk file the
        // check against "<no box>" is what proves that a message appeared.
        QString messageStart;
    };
    const QList<Case> cases = {
        {"  ", "No file name specified. Please enter one."},
        {Path("none.plexp"), "File \"" + Path("none.plexp") + "\" does not exist."},
        {junk, ""}, // the reader's own message
    };
    // One run of the wizard serves all cases, because each refusal has to leave it on the file
    // page, ready for the next name.
    Import([&](QDialog* dlg) {
        Next(dlg);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file.toStdString());
            Child<QLineEdit>(dlg, "edFile")->setText(c.file);
            const QString text = ClickForMessage(Child<QPushButton>(dlg, "btnNext"));
            EXPECT_NE(text, "<no box>");
            EXPECT_TRUE(text.startsWith(c.messageStart)) << text.toStdString();
            EXPECT_EQ(Page(dlg), TCodeImportDlg::cFilePage);
        }
    });
    // The wizard reports these errors in its own boxes; none may travel on to the exception
    // handler.
    EXPECT_EQ(fHandled, QStringList());
}

TEST_F(CodeExchangeDlgTest, UserInformationShownAndBackReturnsToIt)
{
    AddUserSnippets();
    TSnippetList list;
    list.Add(Find("Alpha"));
    const TUserInfo info(TUserDetails("Ann Author", "ann@example.com"), "Line one\r\nLine two");
    // Written with the exporter directly, skipping the export dialog, so that the file carries
    // known user information.
    const QString file = WriteFile("info.plexp", TCodeExporter::ExportSnippets(info, &list).Data());
    Import([&](QDialog* dlg) {
        ReadFile(dlg, file);
        ASSERT_EQ(Page(dlg), TCodeImportDlg::cUserInfoPage);
        EXPECT_EQ(Child<QLineEdit>(dlg, "edName")->text(), "Ann Author");
        EXPECT_EQ(Child<QLineEdit>(dlg, "edEmail")->text(), "ann@example.com");
        // QPlainTextEdit hands its text back with plain line feeds, so the CR LF in the comments
        // comes out as a single "\n".
        EXPECT_EQ(Child<QPlainTextEdit>(dlg, "edComments")->toPlainText(), "Line one\nLine two");
        Next(dlg);
        ASSERT_EQ(Page(dlg), TCodeImportDlg::cUpdatePage);
        // Alpha is in the database: it is offered under a free name.
        EXPECT_EQ(Rows(dlg), QStringList{"Alpha|Alpha2|Import|x"});
        // Back depends on the file: with user information it returns to that page, while in the
        // round trip, which has none, it goes to the file page.
        QTest::mouseClick(Child<QPushButton>(dlg, "btnBack"), Qt::LeftButton);
        EXPECT_EQ(Page(dlg), TCodeImportDlg::cUserInfoPage);
    });
}

TEST_F(CodeExchangeDlgTest, NothingCheckedKeepsTheWizardOnTheUpdatePage)
{
    AddUserSnippets();
    // Exports the whole list, main snippets included, which is why MainA and Shared turn up among
    // the rows beside the three user snippets.
    const QString file = WriteFile(
        "all.plexp",
        TCodeExporter::ExportSnippets(TUserInfo::CreateNul(), Database()->GetSnippets()).Data());
    const int before = Database()->GetSnippets()->Count(true);
    Import([&](QDialog* dlg) {
        ReadFile(dlg, file);
        ASSERT_EQ(Page(dlg), TCodeImportDlg::cUpdatePage);
        for (const char* name : {"Alpha", "Beta", "Gamma", "MainA", "Shared"})
            Row(dlg, name)->setCheckState(0, Qt::Unchecked);
        // All five rows must have changed their action to "Skip" along with their check mark.
        EXPECT_EQ(Rows(dlg).filter("|Skip|-").size(), 5);
        EXPECT_EQ(ClickForMessage(Child<QPushButton>(dlg, "btnNext")),
                  "No snippets are selected for import. Either select one or more or cancel the "
                  "import.");
        EXPECT_EQ(Page(dlg), TCodeImportDlg::cUpdatePage);
    });
    EXPECT_EQ(Database()->GetSnippets()->Count(true), before);
}

// An export file written by hand: the exporter can never hold two names alike but for case.
QByteArray Doc(const QList<QPair<QByteArray, QByteArray>>& routines)
{
    // Names and sources are inserted without escaping, so callers must avoid characters special to
    // XML, such as "<" and "&". The description is already escaped and reads as "<p>D</p>" once
    // parsed.
    QByteArray body;
    for (const auto& [name, source] : routines)
        body += "<routine name=\"" + name +
                "\"><description>&lt;p&gt;D&lt;/p&gt;</description><source-code-text>" + source +
                "</source-code-text></routine>";
    return "<?xml version=\"1.0\"?>\n<pelorin-export "
           "watermark=\"B46969D4-D367-4F5F-833E-F165FBA78631\" version=\"6\"><routines>" +
           body + "</routines></pelorin-export>";
}

TEST_F(CodeExchangeDlgTest, RenamesRefusedAndEntriesFoundByTheirOwnName)
{
    // Supplies the Alpha that one of the refused renames collides with.
    AddUserSnippets();
    // File order is not list order, and two names differ only in case.
    const QString file = WriteFile("case.plexp", Doc({{"foo", "procedure foo; begin end;"},
                                                      {"Foo", "procedure Foo; begin end;"},
                                                      {"Bar", "procedure Bar; begin end;"}}));
    Import([&](QDialog* dlg) {
        ReadFile(dlg, file);
        ASSERT_EQ(Page(dlg), TCodeImportDlg::cUpdatePage);
        // The list is sorted, while names are settled in file order: foo comes first and keeps its
        // name, then Foo clashes with it when case is ignored and becomes Foo2.
        EXPECT_EQ(Rows(dlg),
                  (QStringList{"Bar|Bar|Import|x", "Foo|Foo2|Import|x", "foo|foo|Import|x"}));
        auto* edRename = Child<QLineEdit>(dlg, "edRename");
        auto* btnRename = Child<QPushButton>(dlg, "btnRename");
        // Making a row current fills the edit box with its import name and enables the rename
        // button.
        Child<QTreeWidget>(dlg, "lvImports")->setCurrentItem(Row(dlg, "Bar"));
        EXPECT_EQ(edRename->text(), "Bar");
        EXPECT_TRUE(btnRename->isEnabled());

        struct Case
        {
            QString name;
            QString message;
        };
        // "FOO2" clashes with the import name Foo2 despite the case, "Alpha" with the database,
        // and "9Lives" starts with a digit, so it is no Pascal identifier. An empty message means
        // that the wording is not checked.
        const QList<Case> refused = {
            {"FOO2", "\"FOO2\" duplicates a name in the import list."},
            {"Alpha", ""}, // a user snippet's name: the uniqueness check's message
            {"9Lives", ""},
        };
        for (const Case& c : refused) {
            SCOPED_TRACE(c.name.toStdString());
            // Cleared for each case, so the count of one below belongs to this click alone.
            // Refused renames arrive through the exception handler, not in a message box.
            fHandled.clear();
            edRename->setText(c.name);
            QTest::mouseClick(btnRename, Qt::LeftButton);
            ASSERT_EQ(fHandled.size(), 1);
            if (!c.message.isEmpty()) {
                EXPECT_EQ(fHandled[0], c.message);
            }
            // A refused rename must leave the row's import name as it was.
            EXPECT_EQ(Row(dlg, "Bar")->text(1), "Bar");
        }
        fHandled.clear();
        edRename->setText("Baz");
        QTest::mouseClick(btnRename, Qt::LeftButton);
        EXPECT_EQ(Row(dlg, "Bar")->text(1), "Baz");

        // Unchecking the lower-case entry leaves its upper-case twin to be imported.
        Row(dlg, "foo")->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(Rows(dlg),
                  (QStringList{"Bar|Baz|Import|x", "Foo|Foo2|Import|x", "foo|foo|Skip|-"}));
        Next(dlg);
        ASSERT_EQ(Page(dlg), TCodeImportDlg::cFinishPage);
        // The finish page follows file order, not list order: foo is skipped, then Foo2 comes
        // before Baz although Bar stood first in the list.
        EXPECT_EQ(Finished(dlg), (QStringList{"\u00BB Foo2", "\u00BB Baz"}));
    });
    EXPECT_EQ(fHandled, QStringList());
    ASSERT_TRUE(Find("Foo2"));
    // The source tells the twins apart: "procedure Foo" shows that the upper-case entry was
    // imported, not the skipped "procedure foo".
    EXPECT_EQ(Find("Foo2")->SourceCode(), "procedure Foo; begin end;");
    ASSERT_TRUE(Find("Baz"));
    EXPECT_EQ(Find("Baz")->SourceCode(), "procedure Bar; begin end;");
    // Neither the skipped entry nor the name that Bar had before its rename may reach the
    // database.
    EXPECT_FALSE(Find("foo"));
    EXPECT_FALSE(Find("Bar"));
}

TEST_F(CodeExchangeDlgTest, InstallingKeepsTheSubmissionDialog)
{
    int submitted = 0;
    TCodeShareMgr::TDialogs dialogs;
    // Set before installing, so the test sees whether InstallCodeShareDlgs adds its export and
    // import dialogs without losing a callback already there. The capture of a local is dropped
    // when TearDown resets the dialogs.
    dialogs.Submit = [&](const TSnippet*) { ++submitted; };
    TCodeShareMgr::SetDialogs(dialogs);
    InstallCodeShareDlgs();
    // The stub ignores its snippet, so an empty view is enough to show that the call gets through.
    TCodeShareMgr::Submit(IViewPtr());
    EXPECT_EQ(submitted, 1);
    EXPECT_TRUE(TCodeShareMgr::GetDialogs().Export);
    EXPECT_TRUE(TCodeShareMgr::GetDialogs().Import);
}

} // namespace
