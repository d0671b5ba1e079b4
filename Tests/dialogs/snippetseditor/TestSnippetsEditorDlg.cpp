// The snippet editor driven as a user would: entries typed, OK or Cancel pressed, then the
// database and the saved user-database files read back through the program's loader.
#include "../../database/dbio/DBIOTestHelpers.h"
#include "CIGuard.h"
#include "Compilers.UIntfs.h"
#include "DB.UMain.h"
#include "FmSnippetsEditorDlg.h"
#include "TestDBBuilder.h"
#include "UAppInfo.h"
#include "UDatabaseLoader.h"
#include "UExceptions.h"
#include "UREMLDataIO.h"
#include "USnippetExtraHelper.h"
#include "UStrUtils.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "ModalDialogs.h"

// Opens the real snippet editor on a small user database, fills in its controls by object name and
// then checks the dialog, the database in memory and, after a save and reload, the files.
// RunEditor is the way in: it arms a timer, opens the modal dialog, and the timer runs the test's
// steps inside the dialog's event loop. Message boxes are met the same way, so the timer must be
// set before the press that brings the box up. The fixture rebuilds the database for every test,
// with Beta depending on Alpha and a constant Gamma.
inline void PrintTo(const QString& str, std::ostream* os)
{
    *os << '"' << str.toStdString() << '"';
}

namespace
{
// WhenModalUp recognises the dialog by this class name. If the two differed, the steps would not
// run and the modal call would not return by itself.
const char* const cEditor = "TSnippetsEditorDlg";

// The cast gives null if the database does not offer the editing interface, and callers use the
// result without a check.
IDatabaseEditPtr DBEdit()
{
    return std::dynamic_pointer_cast<IDatabaseEdit>(Database());
}

// The hooks are emptied before loading, so that the data comes from the files through the
// program's loader.
void LoadDB()
{
    TDatabase::SetIOHooks({});
    UDatabaseLoader::TDatabaseLoader::Load();
}

// A missing control is recorded as a failure and null is returned. ASSERT_NE cannot be used here
// because the function returns a value, so a caller that goes on to use the pointer will crash
// after the message.
template <class T> T* Find(QWidget* dlg, const char* name)
{
    T* w = dlg->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Setting the index fires the combo box's change signal, so the dialog reacts as it would to a
// user's choice, for instance by refilling its lists for a new kind. A failed assertion leaves
// this helper but not the test.
void SelectText(QComboBox* cb, const QString& text)
{
    const int idx = cb->findText(text);
    ASSERT_GE(idx, 0) << text.toStdString();
    cb->setCurrentIndex(idx);
}

// Both active-text frames name their editor edText, so the search has to start from the frame and
// not from the dialog.
void SetMemo(QWidget* dlg, const char* frame, const QString& text)
{
    Find<QWidget>(dlg, frame)
        ->findChild<QPlainTextEdit*>(QStringLiteral("edText"))
        ->setPlainText(text);
}

// Asking for exactly one match catches a doubled entry as well as a missing one.
void CheckItem(QWidget* dlg, const char* list, const QString& text, bool checked = true)
{
    auto* lb = Find<QListWidget>(dlg, list);
    const auto items = lb->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << list << " " << text.toStdString();
    items.first()->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Texts come in row order. With checkedOnly set, unchecked rows are passed over.
QStringList Items(QWidget* dlg, const char* list, bool checkedOnly = false)
{
    auto* lb = Find<QListWidget>(dlg, list);
    QStringList items;
    for (int i = 0; i < lb->count(); ++i)
        if (!checkedOnly || lb->item(i)->checkState() == Qt::Checked)
            items.append(lb->item(i)->text());
    return items;
}

// Presses Button and answers the text of the error box it brings up (empty when none does).
QString PressExpectingError(QPushButton* button)
{
    QString msg;
    // The timer is set before the click, because the message box runs its own event loop and click
    // does not return until the box is closed.
    QPointer<QTimer> waiting = WhenModalUp("TMessageBoxForm", [&](QDialog* box) {
        for (const QLabel* lbl : box->findChildren<QLabel*>())
            if (!lbl->text().isEmpty())
                msg += (msg.isEmpty() ? QString() : QStringLiteral("\n")) + lbl->text();
        box->reject();
    });
    button->click();
    // If no box came up the timer is still waiting, and it must go before it can close a later
    // box. If it has already gone, the guarded pointer is null and the delete does nothing.
    delete waiting.data();
    return msg;
}

// The same arrangement for a menu action: arm the timer, trigger, then drop the timer. The label
// texts are run together without a separator, so callers look for a part of the message.
QString TriggerExpectingError(QAction* action)
{
    QString msg;
    QPointer<QTimer> waiting = WhenModalUp("TMessageBoxForm", [&](QDialog* box) {
        for (const QLabel* lbl : box->findChildren<QLabel*>())
            msg += lbl->text();
        box->reject();
    });
    action->trigger();
    delete waiting.data();
    return msg;
}

// Runs the editor (Edit names the snippet to edit, else a new one is added) and drives it.
bool RunEditor(const QString& edit, const std::function<void(QDialog*)>& drive)
{
    // Shows that the steps ran at all. Without it a dialog that failed to appear would skip every
    // check inside drive unnoticed.
    bool driven = false;
    QPointer<QTimer> waiting = WhenModalUp(cEditor, [&](QDialog* dlg) {
        dlg->activateWindow();
        // Focus is reported properly only in an active window, and several tests ask which control
        // has it.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
        drive(dlg);
        driven = true;
        // Steps that leave the dialog open, whether by design or after a failed assertion, end
        // here in a cancel. Otherwise the modal call below would not return.
        if (dlg->isVisible())
            dlg->reject();
    });
    // The call blocks until the dialog closes, with drive running inside it. The result is true
    // when the entries were accepted, so a forced cancel gives false.
    const bool ok = edit.isEmpty() ? TSnippetsEditorDlg::AddNewSnippet(nullptr)
                                   : TSnippetsEditorDlg::EditSnippet(nullptr, edit);
    delete waiting.data();
    EXPECT_TRUE(driven);
    return ok;
}

// Enters just what OK demands: a name, a description and source code, with a matching kind. The
// category and the lists keep the values the dialog opened with.
void FillValid(QDialog* dlg, const QString& name, const char* kind = "Routine")
{
    Find<QLineEdit>(dlg, "edName")->setText(name);
    SetMemo(dlg, "frmDescription", QStringLiteral("Answers two."));
    SelectText(Find<QComboBox>(dlg, "cbKind"), QString::fromLatin1(kind));
    Find<QPlainTextEdit>(dlg, "edSourceCode")
        ->setPlainText(
            QStringLiteral("function %1: Integer;\nbegin\n  Result := 2;\nend;  \n\n").arg(name));
}

// The dependencies are recorded as ids of user snippets, which is what the true flag says, so a
// snippet of the same name in the main database is not meant.
TSnippetEditData RoutineData(const QString& source, const QStringList& depends = {})
{
    TSnippetEditData data;
    // Init comes before any field is set, so that the fields not named here hold their starting
    // values.
    data.Init();
    data.Props.Kind = TSnippetKind::skRoutine;
    data.Props.Cat = QStringLiteral("user");
    data.Props.SourceCode = source;
    data.Props.Desc = ActiveTextFromREML(QStringLiteral("<p>A routine.</p>"));
    for (const QString& dep : depends)
        data.Refs.Depends->Add(TSnippetID(dep, true));
    return data;
}

// Gives every test the same three user snippets over the main database from the fixture files,
// whatever earlier tests saved.
struct SnippetsEditorTest : ::testing::Test
{
    void SetUp() override
    {
        // The editor's unit list is remembered in this file, so a unit added by an earlier test
        // would otherwise still be offered.
        QFile::remove(TAppInfo::UserConfigFileName());
        // Snippets saved by earlier tests live in this folder and would be loaded again below.
        QDir(TAppInfo::UserDataDir()).removeRecursively();
        // The main database is copied once and then reused. Its categories file serves as the sign
        // that the copy is there.
        if (!QFile::exists(TAppInfo::AppDataDir() + QStringLiteral("/categories.ini")))
            CopyFixture(QStringLiteral("main-utf8"), TAppInfo::AppDataDir());
        LoadDB();
        // Alpha is required by Beta; Gamma is a constant.
        DBEdit()->AddSnippet(QStringLiteral("Alpha"),
                             RoutineData(QStringLiteral("procedure Alpha;\r\nbegin\r\nend;")));
        // Beta goes in after Alpha, the snippet it names as a dependency.
        DBEdit()->AddSnippet(
            QStringLiteral("Beta"),
            RoutineData(QStringLiteral("procedure Beta;\r\nbegin\r\n  Alpha;\r\nend;"),
                        {QStringLiteral("Alpha")}));
        // Starts from the data for a routine and changes the kind before the snippet is added.
        TSnippetEditData gamma = RoutineData(QStringLiteral("const Gamma = 3;"));
        gamma.Props.Kind = TSnippetKind::skConstant;
        DBEdit()->AddSnippet(QStringLiteral("Gamma"), gamma);
    }
    void TearDown() override { ClearTestDatabase(); }

    // Proves that data reached the files: loading replaces what is in memory. Look snippets up
    // again after this call and do not keep pointers across it.
    void SaveAndReload()
    {
        DBEdit()->Save();
        LoadDB();
    }
};
} // namespace

// One pass of the dialog per kind, followed by a single save and reload, so the six snippets must
// also get along with each other in the same files.
TEST_F(SnippetsEditorTest, AddsASnippetOfEachKindThatLoadsAgainFromTheSavedFiles)
{
    const struct
    {
        const char* Name;
        const char* Kind;
        TSnippetKind Expected;
        const char* Source;
    } cases[] = {
        {"FreeOne", "Freeform", TSnippetKind::skFreeform, "// anything"},
        {"RoutineOne", "Routine", TSnippetKind::skRoutine, "procedure RoutineOne;\nbegin\nend;"},
        {"ConstOne", "Constant", TSnippetKind::skConstant, "const ConstOne = 1;"},
        {"TypeOne", "Type Definition", TSnippetKind::skTypeDef, "type TypeOne = Integer;"},
        {"UnitOne", "Unit", TSnippetKind::skUnit, "unit UnitOne;\ninterface\nimplementation\nend."},
        {"ClassOne", "Class / Advanced Record", TSnippetKind::skClass,
         "type ClassOne = class\nend;"},
    };
    for (const auto& c : cases) {
        const bool ok = RunEditor({}, [&](QDialog* dlg) {
            EXPECT_EQ(dlg->windowTitle(), "Add a Snippet");
            // The first checks pin the values a new snippet opens with: the freeform kind, the
            // user category and highlighting switched on.
            EXPECT_EQ(Find<QComboBox>(dlg, "cbKind")->currentText(), "Freeform");
            EXPECT_EQ(Find<QComboBox>(dlg, "cbCategories")->currentText(),
                      Category(QStringLiteral("user"))->Description());
            EXPECT_TRUE(Find<QCheckBox>(dlg, "chkUseHiliter")->isChecked());
            Find<QLineEdit>(dlg, "edName")->setText(QString::fromLatin1(c.Name));
            // A display name equal to the name is not stored.
            Find<QLineEdit>(dlg, "edDisplayName")->setText(QString::fromLatin1(c.Name));
            // The blank line and the double space are there for the plain text reader, which must
            // give back two paragraphs with single spaces.
            SetMemo(dlg, "frmDescription",
                    QStringLiteral("About %1.\n\nSecond  para.").arg(c.Name));
            SetMemo(dlg, "frmExtra", QStringLiteral("Extra %1.").arg(c.Name));
            SelectText(Find<QComboBox>(dlg, "cbKind"), QString::fromLatin1(c.Kind));
            Find<QPlainTextEdit>(dlg, "edSourceCode")->setPlainText(QString::fromLatin1(c.Source));
            // The links and units are tried on the routine alone. It may depend on the constant
            // Gamma, while Beta is just a cross-reference.
            if (c.Expected == TSnippetKind::skRoutine) {
                CheckItem(dlg, "clbDepends", QStringLiteral("Gamma"));
                CheckItem(dlg, "clbXRefs", QStringLiteral("Beta"));
                // The spaces around the name must be trimmed away, as the unit is later expected
                // back as My.Unit.
                Find<QLineEdit>(dlg, "edUnit")->setText(QStringLiteral(" My.Unit "));
                Find<QPushButton>(dlg, "btnAddUnit")->click();
                CheckItem(dlg, "clbUnits", QStringLiteral("Math"));
            }
            Find<QPushButton>(dlg, "btnOK")->click();
            EXPECT_FALSE(dlg->isVisible()) << c.Name << " was not accepted";
        });
        EXPECT_TRUE(ok) << c.Name;
    }
    SaveAndReload();
    for (const auto& c : cases) {
        const TSnippet* s = Snippet(QString::fromLatin1(c.Name), true);
        ASSERT_NE(s, nullptr) << c.Name;
        EXPECT_EQ(s->Kind(), c.Expected) << c.Name;
        EXPECT_EQ(s->Category(), "user");
        // The editor holds plain line feeds, whereas the stored source must have Windows line
        // breaks.
        EXPECT_EQ(s->SourceCode(), StrWindowsLineBreaks(QString::fromLatin1(c.Source)));
        // With no display name stored, the snippet answers with its name.
        EXPECT_EQ(s->DisplayName(), s->Name());
        EXPECT_EQ(TSnippetExtraHelper::BuildREMLMarkup(s->Description()).remove('\r').remove('\n'),
                  QStringLiteral("<p>About %1.</p><p>Second para.</p>").arg(c.Name));
        EXPECT_EQ(s->Extra()->ToString().trimmed(), QStringLiteral("Extra %1.").arg(c.Name));
    }
    const TSnippet* routine = Snippet(QStringLiteral("RoutineOne"), true);
    // Math comes first although My.Unit was added before it was checked, because units are
    // gathered in list order. My.Unit was never checked by hand: adding it does that.
    EXPECT_EQ(routine->Units(), (QStringList{"Math", "My.Unit"}));
    ASSERT_EQ(routine->Depends()->Count(), 1);
    EXPECT_EQ(routine->Depends()->Items(0)->Name(), "Gamma");
    ASSERT_EQ(routine->XRef()->Count(), 1);
    EXPECT_EQ(routine->XRef()->Items(0)->Name(), "Beta");
}

TEST_F(SnippetsEditorTest, EditsASnippetAndRenamingInLetterCaseOnlyIsNoClash)
{
    // The snippet first gets a display name, mark-up, a compile result and a unit directly in the
    // database, so that the dialog has something to show and something it could lose.
    TSnippetEditData data = RoutineData(QStringLiteral("procedure Alpha;\r\nbegin\r\nend;"));
    data.Props.DisplayName = QStringLiteral("The Alpha");
    data.Props.Desc = ActiveTextFromREML(QStringLiteral("<p>An <strong>alpha</strong>.</p>"));
    data.Props.CompilerResults[TCompilerID::ciFPC] = TCompileResult::crSuccess;
    data.Refs.Units->Add(QStringLiteral("Classes"));
    DBEdit()->UpdateSnippet(Snippet(QStringLiteral("Alpha"), true), data);

    EXPECT_TRUE(RunEditor(QStringLiteral("Alpha"), [&](QDialog* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Edit Snippet");
        EXPECT_EQ(Find<QLineEdit>(dlg, "edDisplayName")->text(), "The Alpha");
        EXPECT_EQ(Find<QComboBox>(dlg, "cbKind")->currentText(), "Routine");
        EXPECT_EQ(Items(dlg, "clbUnits", true), (QStringList{"Classes"}));
        // The edited snippet must not be offered to itself, while others still are.
        EXPECT_FALSE(Items(dlg, "clbDepends").contains("Alpha")) << "not its own dependency";
        EXPECT_TRUE(Items(dlg, "clbDepends").contains("Gamma"));
        // Mark-up is shown as mark-up.
        auto* desc = Find<TSnippetsActiveTextEdFrame>(dlg, "frmDescription");
        // The strong element cannot be shown as plain text, so the frame must open in mark-up
        // mode.
        EXPECT_EQ(desc->EditMode(), TSnippetsActiveTextEdFrame::TEditMode::emREML);
        // The names differ in letter case alone, so the check for a name already taken has to
        // leave out the snippet being edited.
        Find<QLineEdit>(dlg, "edName")->setText(QStringLiteral("ALPHA"));
        Find<QLineEdit>(dlg, "edDisplayName")->setText(QStringLiteral("ALPHA"));
        Find<QPushButton>(dlg, "btnOK")->click();
        EXPECT_FALSE(dlg->isVisible()) << "a change of letter case is not a clash";
    }));
    ASSERT_NE(Snippet(QStringLiteral("ALPHA"), true), nullptr);
    EXPECT_EQ(Snippet(QStringLiteral("ALPHA"), true)->Name(), "ALPHA");
    // Beta was not touched by the dialog. Its link has to reach the renamed snippet and not a lost
    // Alpha.
    EXPECT_EQ(Snippet(QStringLiteral("Beta"), true)->Depends()->Items(0)->Name(), "ALPHA")
        << "links follow the renamed snippet";

    // Any other name of a user snippet is refused, the name selected, the dialog open.
    EXPECT_FALSE(RunEditor(QStringLiteral("ALPHA"), [&](QDialog* dlg) {
        auto* edName = Find<QLineEdit>(dlg, "edName");
        edName->setText(QStringLiteral("Beta"));
        // The dialog is moved off the first page, so that finding it there again shows that the
        // error brought it back.
        Find<QTabWidget>(dlg, "pcMain")->setCurrentIndex(2);
        const QString msg = PressExpectingError(Find<QPushButton>(dlg, "btnOK"));
        EXPECT_TRUE(msg.contains("\"Beta\" is already in the database")) << msg.toStdString();
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(Find<QTabWidget>(dlg, "pcMain")->currentIndex(), 0);
        EXPECT_EQ(dlg->focusWidget(), edName);
        EXPECT_EQ(edName->selectedText(), "Beta");
    }));

    SaveAndReload();
    const TSnippet* s = Snippet(QStringLiteral("ALPHA"), true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->DisplayName(), "ALPHA");
    // The compile result was set before the edit and not touched in the dialog, so it must come
    // through both the edit and the reload.
    EXPECT_EQ(s->Compatibility()[TCompilerID::ciFPC], TCompileResult::crSuccess);
    EXPECT_EQ(TSnippetExtraHelper::BuildREMLMarkup(s->Description()).remove('\r').remove('\n'),
              "<p>An <strong>alpha</strong>.</p>");
}

TEST_F(SnippetsEditorTest, OKReportsTheFirstFaultInOrderWithItsControlSelected)
{
    // Most rows carry more faults than the one expected, which is how the order is tested. In the
    // first row the name, description, source and extra text are all wrong, and the name must be
    // reported. Going down, one fault after another is put right, until just the extra text is
    // left.
    const struct
    {
        const char* Name;
        const char* Desc; // typed as mark-up
        const char* Source;
        const char* Extra; // typed as mark-up
        const char* Control;
        const char* Frame; // the frame holding the control, if any
        int Tab;
        const char* Message;
    } cases[] = {
        {"", "<p>bad", "", "<p>bad", "edName", nullptr, 0, "A name must be provided"},
        {"1st", "<p>bad", "", "", "edName", nullptr, 0, "\"1st\" is not a valid Pascal identifier"},
        {"Good", "<p>bad", "", "<p>bad", "edText", "frmDescription", 0,
         "Error parsing extra information markup:"},
        {"Good", "<p>ok</p>", "  ", "<p>bad", "edSourceCode", nullptr, 0,
         "Some source code must be provided"},
        {"Good", "<p>ok</p>", "x", "<p>bad", "edText", "frmExtra", 2,
         "Error parsing extra information markup:"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(RunEditor({}, [&](QDialog* dlg) {
            Find<QLineEdit>(dlg, "edName")->setText(QString::fromLatin1(c.Name));
            // The mode is set before the text goes in. Read as plain text, the unclosed tag would
            // be escaped and count as valid.
            for (const char* frame : {"frmDescription", "frmExtra"})
                Find<TSnippetsActiveTextEdFrame>(dlg, frame)
                    ->SetEditMode(TSnippetsActiveTextEdFrame::TEditMode::emREML);
            SetMemo(dlg, "frmDescription", QString::fromLatin1(c.Desc));
            SetMemo(dlg, "frmExtra", QString::fromLatin1(c.Extra));
            Find<QPlainTextEdit>(dlg, "edSourceCode")->setPlainText(QString::fromLatin1(c.Source));
            // Starts on a page that no row expects, so the page found afterwards is the one the
            // error chose.
            Find<QTabWidget>(dlg, "pcMain")->setCurrentIndex(3);
            const QString msg = PressExpectingError(Find<QPushButton>(dlg, "btnOK"));
            EXPECT_TRUE(msg.contains(QString::fromLatin1(c.Message))) << msg.toStdString();
            EXPECT_TRUE(dlg->isVisible());
            // The name edText occurs in both frames, so the expected control is looked up inside
            // the frame the row gives.
            QWidget* parent = c.Frame ? Find<QWidget>(dlg, c.Frame) : dlg;
            EXPECT_EQ(dlg->focusWidget(),
                      parent->findChild<QWidget*>(QString::fromLatin1(c.Control)))
                << c.Control;
            EXPECT_EQ(Find<QTabWidget>(dlg, "pcMain")->currentIndex(), c.Tab) << c.Control;
        })) << c.Control;
    }
    // Good was the name in three refused attempts, and none may have left a snippet behind.
    EXPECT_EQ(Snippet(QStringLiteral("Good"), true), nullptr);

    // A dependency that leads back to the snippet is the last check.
    EXPECT_FALSE(RunEditor(QStringLiteral("Alpha"), [&](QDialog* dlg) {
        // Beta already depends on Alpha, so this check closes the circle. It exists in the dialog
        // only and is not yet in the database.
        CheckItem(dlg, "clbDepends", QStringLiteral("Beta"));
        // The chain shown as the editor holds it: Alpha -> Beta -> back to Alpha.
        WithModal(
            "TDependenciesDlg", [&] { Find<QAction>(dlg, "actViewDependencies")->trigger(); },
            [](QDialog* deps) {
                auto* pc = Find<QTabWidget>(deps, "pcBody");
                EXPECT_TRUE(pc->isTabVisible(pc->indexOf(Find<QWidget>(deps, "tsDependsUpon"))));
                // The page of snippets that require this one is hidden, since the question here is
                // what the entries in the editor depend on.
                EXPECT_FALSE(pc->isTabVisible(pc->indexOf(Find<QWidget>(deps, "tsRequiredBy"))));
                EXPECT_TRUE(Find<QLabel>(deps, "lblCircularRef")->isVisibleTo(deps));
            });
        const QString msg = PressExpectingError(Find<QPushButton>(dlg, "btnOK"));
        EXPECT_TRUE(msg.contains("\"View Dependencies\" from the pop-up menu"))
            << msg.toStdString();
        EXPECT_EQ(Find<QTabWidget>(dlg, "pcMain")->currentIndex(), 1);
        EXPECT_EQ(dlg->focusWidget(), Find<QWidget>(dlg, "clbDepends"));
    }));
    // The refused circle must not have been written: Alpha still depends on nothing.
    EXPECT_EQ(Snippet(QStringLiteral("Alpha"), true)->Depends()->Count(), 0);
}

TEST_F(SnippetsEditorTest, AKindChangeDropsWhatTheNewKindMayNotDependOn)
{
    ASSERT_NE(Snippet(QStringLiteral("ArrayMax"), false), nullptr) << "the main database";
    // Puts a user snippet beside the main one of the same name, so the lists have two candidates
    // for one entry.
    DBEdit()->AddSnippet(QStringLiteral("ArrayMax"),
                         RoutineData(QStringLiteral("procedure ArrayMax;\r\nbegin\r\nend;")));
    EXPECT_TRUE(RunEditor({}, [&](QDialog* dlg) {
        FillValid(dlg, QStringLiteral("Delta"), "Routine");
        // One dependency of each sort: Alpha is a routine and Gamma a constant. The change of kind
        // below must tell them apart.
        CheckItem(dlg, "clbDepends", QStringLiteral("Alpha"));
        CheckItem(dlg, "clbDepends", QStringLiteral("Gamma"));
        CheckItem(dlg, "clbXRefs", QStringLiteral("Alpha"));
        // A user snippet stands in for the main snippet of its name.
        EXPECT_EQ(Items(dlg, "clbXRefs").count(QStringLiteral("ArrayMax")), 1);
        EXPECT_EQ(Items(dlg, "clbXRefs").count(QStringLiteral("ArrayMin")), 1);
        CheckItem(dlg, "clbXRefs", QStringLiteral("ArrayMax"));
        auto* cbKind = Find<QComboBox>(dlg, "cbKind");
        SelectText(cbKind, QStringLiteral("Constant"));
        // A constant may depend on Gamma but not on the routine Alpha. Alpha leaves the list
        // altogether, while Gamma keeps its check across the refill.
        EXPECT_EQ(Items(dlg, "clbDepends", true), (QStringList{"Gamma"}));
        EXPECT_FALSE(Items(dlg, "clbDepends").contains("Alpha"));
        EXPECT_EQ(Items(dlg, "clbXRefs", true), (QStringList{"Alpha", "ArrayMax"}))
            << "cross-references stay";

        // A unit snippet takes neither units nor dependencies, so the controls for units are
        // switched off and the dependency list is emptied.
        SelectText(cbKind, QStringLiteral("Unit"));
        EXPECT_FALSE(Find<QListWidget>(dlg, "clbUnits")->isEnabled());
        EXPECT_FALSE(Find<QLineEdit>(dlg, "edUnit")->isEnabled());
        EXPECT_FALSE(Find<QAction>(dlg, "actAddUnit")->isEnabled());
        EXPECT_TRUE(Items(dlg, "clbDepends").isEmpty()) << "a unit depends on nothing";

        SelectText(cbKind, QStringLiteral("Constant"));
        EXPECT_TRUE(Find<QListWidget>(dlg, "clbUnits")->isEnabled());
        // The list was empty while the kind was Unit, so Gamma is checked again after the change
        // back.
        CheckItem(dlg, "clbDepends", QStringLiteral("Gamma"));
        // The source is changed to suit the new kind, as FillValid entered a function.
        Find<QPlainTextEdit>(dlg, "edSourceCode")->setPlainText(QStringLiteral("const Delta = 4;"));
        Find<QPushButton>(dlg, "btnOK")->click();
    }));
    SaveAndReload();
    const TSnippet* s = Snippet(QStringLiteral("Delta"), true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Kind(), TSnippetKind::skConstant);
    ASSERT_EQ(s->Depends()->Count(), 1);
    EXPECT_EQ(s->Depends()->Items(0)->Name(), "Gamma");
    ASSERT_EQ(s->XRef()->Count(), 2);
    // The second reference is ArrayMax. After the reload it must still be the user's snippet and
    // not the main one that shares its name.
    EXPECT_TRUE(s->XRef()->Items(1)->UserDefined()) << s->XRef()->Items(1)->Name().toStdString();
}

TEST_F(SnippetsEditorTest, TestCompileAndTestUnitValidateFirst)
{
    RunEditor({}, [&](QDialog* dlg) {
        auto* compile = Find<QAction>(dlg, "actCompile");
        auto* viewUnit = Find<QAction>(dlg, "actViewTestUnit");
        // A new snippet starts as freeform, which can neither be compiled nor shown in a test
        // unit. Choosing Routine must enable the action at once.
        EXPECT_FALSE(viewUnit->isEnabled()) << "freeform";
        EXPECT_FALSE(compile->isEnabled()) << "freeform";
        SelectText(Find<QComboBox>(dlg, "cbKind"), QStringLiteral("Routine"));
        EXPECT_TRUE(viewUnit->isEnabled());
        // The name is still empty and another page is showing, so the error has to bring the first
        // page back.
        Find<QTabWidget>(dlg, "pcMain")->setCurrentIndex(3);
        EXPECT_TRUE(TriggerExpectingError(viewUnit).contains("A name must be provided"));
        EXPECT_EQ(Find<QTabWidget>(dlg, "pcMain")->currentIndex(), 0);
        // Whether compiling is possible depends on the compilers found on the machine, so this
        // part is skipped where there are none.
        if (compile->isEnabled()) {
            Find<QTabWidget>(dlg, "pcMain")->setCurrentIndex(3);
            EXPECT_TRUE(TriggerExpectingError(compile).contains("A name must be provided"));
            // A dialog left disabled by the failed compile could no longer be used to correct the
            // entry.
            EXPECT_TRUE(dlg->isEnabled()) << "enabled again after the error";
            EXPECT_EQ(Find<QTabWidget>(dlg, "pcMain")->currentIndex(), 0);
        }
        // Entries that pass show the unit of the snippet as entered.
        FillValid(dlg, QStringLiteral("Epsilon"));
        WithModal(
            "TPreviewDlg", [&] { viewUnit->trigger(); },
            [](QDialog* preview) { EXPECT_EQ(preview->windowTitle(), "Test Unit for Epsilon"); });
    });
    // The steps never press OK, so RunEditor cancels the dialog. Viewing the test unit must not
    // have stored the snippet on the way.
    EXPECT_EQ(Snippet(QStringLiteral("Epsilon"), true), nullptr) << "nothing was added";
}

TEST_F(SnippetsEditorTest, TestCompilesTheRoutineAsEnteredWithFreePascal)
{
    // The test runs a real compiler, so it first requires that the fpc program can be found.
    PELORIN_REQUIRE_TOOL(HaveProgram("fpc"), "fpc is not installed");
    EXPECT_TRUE(RunEditor({}, [&](QDialog* dlg) {
        FillValid(dlg, QStringLiteral("Zeta"));
        auto* compile = Find<QAction>(dlg, "actCompile");
        ASSERT_TRUE(compile->isEnabled()) << "no compiler found";
        Find<QTabWidget>(dlg, "pcMain")->setCurrentIndex(3);
        compile->trigger();
        auto* lb = Find<QListWidget>(dlg, "lbCompilers");
        int fpcRow = -1;
        // The row is found by the compiler id in its user data. The result is kept in the next
        // role, Qt::UserRole + 1, and is read from there below.
        for (int i = 0; i < lb->count(); ++i)
            if (lb->item(i)->data(Qt::UserRole).toInt() == int(TCompilerID::ciFPC))
                fpcRow = i;
        ASSERT_GE(fpcRow, 0);
        const auto result =
            static_cast<TCompileResult>(lb->item(fpcRow)->data(Qt::UserRole + 1).toInt());
        // A warning still means that the routine compiled, so either result will do.
        EXPECT_TRUE(result == TCompileResult::crSuccess || result == TCompileResult::crWarning)
            << int(result);
        EXPECT_TRUE(dlg->isEnabled());
        auto* errorsPanel = Find<QWidget>(dlg, "pnlViewCompErrs");
        auto* viewErrors = Find<QAction>(dlg, "actViewErrors");
        EXPECT_FALSE(errorsPanel->isVisibleTo(dlg)) << "a clean compile has no errors to show";

        // A routine that does not compile: its errors can be looked at until the page changes.
        auto* source = Find<QPlainTextEdit>(dlg, "edSourceCode");
        // The working source is kept, to be put back after the failing one.
        const QString good = source->toPlainText();
        source->setPlainText(
            QStringLiteral("function Zeta: Integer;\nbegin\n  Result := Undeclared;\nend;"));
        compile->trigger();
        EXPECT_EQ(static_cast<TCompileResult>(lb->item(fpcRow)->data(Qt::UserRole + 1).toInt()),
                  TCompileResult::crError);
        ASSERT_TRUE(errorsPanel->isVisibleTo(dlg));
        EXPECT_TRUE(viewErrors->isEnabled());
        // Nothing is done in the error dialog. It is enough that it comes up.
        WithModal(
            "TCompErrorDlg", [&] { viewErrors->trigger(); }, [](QDialog*) {});
        // The errors belong to the compile just made, so leaving the page must hide the panel and
        // switch its action off.
        Find<QTabWidget>(dlg, "pcMain")->setCurrentIndex(0);
        EXPECT_FALSE(errorsPanel->isVisibleTo(dlg));
        EXPECT_FALSE(viewErrors->isEnabled());

        source->setPlainText(good);
        Find<QTabWidget>(dlg, "pcMain")->setCurrentIndex(3);
        // Compiling again replaces the error result with one for the restored source, and that is
        // the result OK stores.
        compile->trigger();
        Find<QPushButton>(dlg, "btnOK")->click();
    }));
    SaveAndReload();
    const TSnippet* s = Snippet(QStringLiteral("Zeta"), true);
    ASSERT_NE(s, nullptr);
    // Neither unknown nor error: the result of the last compile was saved with the snippet and
    // loaded again.
    EXPECT_NE(s->Compatibility()[TCompilerID::ciFPC], TCompileResult::crQuery);
    EXPECT_NE(s->Compatibility()[TCompilerID::ciFPC], TCompileResult::crError);
}

TEST_F(SnippetsEditorTest, PreviewShowsTheDescription)
{
    RunEditor(QStringLiteral("Alpha"), [&](QDialog* dlg) {
        auto* btn = Find<QPushButton>(dlg, "btnViewDescription");
        EXPECT_TRUE(btn->isEnabled());
        WithModal(
            "TActiveTextPreviewDlg", [&] { btn->click(); }, [](QDialog*) {});
        // The text is white space alone, which counts as no description, and the button must
        // follow the change at once.
        SetMemo(dlg, "frmDescription", QStringLiteral("   "));
        EXPECT_FALSE(btn->isEnabled()) << "nothing to preview";
    });
}

TEST_F(SnippetsEditorTest, UnitsListIsKeptOnCancelAndNamesCompareIgnoringCase)
{
    EXPECT_FALSE(RunEditor({}, [&](QDialog* dlg) {
        auto* edUnit = Find<QLineEdit>(dlg, "edUnit");
        auto* add = Find<QPushButton>(dlg, "btnAddUnit");
        EXPECT_FALSE(add->isEnabled()) << "no name typed";
        edUnit->setText(QStringLiteral("MyUnit"));
        add->click();
        EXPECT_TRUE(edUnit->text().isEmpty());
        // A unit just added is checked too, since the user adds it for the snippet at hand.
        EXPECT_TRUE(Items(dlg, "clbUnits", true).contains("MyUnit"));
        // The first two are listed already in another letter case, and the third is no identifier
        // because of its hyphens. The check accepts either message for any of them.
        for (const char* bad : {"myunit", "SYSUTILS", "Not-A-Unit"}) {
            edUnit->setText(QString::fromLatin1(bad));
            const QString msg = PressExpectingError(add);
            EXPECT_TRUE(msg.contains("Unit name already in list") ||
                        msg.contains("Unit name is not a valid Pascal identifier"))
                << bad << ": " << msg.toStdString();
            // The refused name stays in the box and is selected, ready to be typed over.
            EXPECT_EQ(edUnit->selectedText(), QString::fromLatin1(bad));
        }
        EXPECT_EQ(Items(dlg, "clbUnits").filter("myunit", Qt::CaseInsensitive).size(), 1);
        // Cancel drops the snippet but not the longer unit list, which the second run of the
        // editor looks for.
        Find<QPushButton>(dlg, "btnCancel")->click();
    }));
    RunEditor({}, [&](QDialog* dlg) {
        EXPECT_TRUE(Items(dlg, "clbUnits").contains("MyUnit"));
        // The unit is offered again but not checked, as the check belonged to the cancelled
        // snippet.
        EXPECT_FALSE(Items(dlg, "clbUnits", true).contains("MyUnit"));
    });
}

TEST_F(SnippetsEditorTest, ADatabaseErrorOnOKKeepsTheDialogOpenAndTheDatabaseUnchanged)
{
    TCategoryData catData;
    catData.Desc = QStringLiteral("Temporary");
    // The category must exist before the dialog opens, because the dialog has to offer it for
    // selection.
    DBEdit()->AddCategory(QStringLiteral("tmp"), catData);
    const int before = Database()->GetSnippets()->Count();
    EXPECT_FALSE(RunEditor({}, [&](QDialog* dlg) {
        FillValid(dlg, QStringLiteral("Eta"));
        SelectText(Find<QComboBox>(dlg, "cbCategories"), QStringLiteral("Temporary"));
        // The category goes while the dialog is open.
        DBEdit()->DeleteCategory(Category(QStringLiteral("tmp")));
        const QString msg = PressExpectingError(Find<QPushButton>(dlg, "btnOK"));
        EXPECT_FALSE(msg.isEmpty()) << "no error shown";
        EXPECT_TRUE(dlg->isVisible()) << "the dialog closed as if it had succeeded";
        Find<QPushButton>(dlg, "btnCancel")->click();
    }));
    // The count is compared as well as the name, so a snippet left half added under any name would
    // show.
    EXPECT_EQ(Database()->GetSnippets()->Count(), before);
    EXPECT_EQ(Snippet(QStringLiteral("Eta"), true), nullptr);
}
