// The compilers dialog: every page on a copy of the list, OK storing it and Cancel not, the
// executable test, and detecting Delphi in a Wine prefix.
#include "Compilers.UCompilers.h"
#include "Compilers.USearchDirs.h"
#include "EnvGuard.h"
#include "FindChild.h"
#include "FmCompilersDlg.FrCompiler.h"
#include "FmCompilersDlg.FrSearchDirs.h"
#include "FmCompilersDlg.h"
#include "UAppInfo.h"
#include "UExceptionHandler.h"
#include "USettings.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "ModalDialogs.h"

#include <functional>

// Failures show strings as text.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
// Prints a and b as {a, b}. Both overloads stay outside the anonymous namespace because googletest
// finds them by argument-dependent lookup, which does not search there.
void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace
{

// The text of a message box, its lines joined by spaces.
QString MessageText(QDialog* box)
{
    // The labels are numbered from 0 without gaps; the loop ends at the first number that has no
    // label.
    QStringList lines;
    for (int i = 0; auto* lbl = box->findChild<QLabel*>(QStringLiteral("Label%1").arg(i)); ++i)
        lines << lbl->text();
    return lines.join(u' ');
}

// Answers the next message box with its button Index, noting its text in Text.
void AnswerMessageBox(int index, QString* text = nullptr)
{
    // Only registers the answer, so call it just before the action that opens the box. The lambda
    // copies its captures because it runs after this function has returned; the string behind text
    // has to live until then.
    WhenModalUp("TMessageBoxForm", [=](QDialog* box) {
        // The text is read before the click, which closes the box.
        if (text)
            *text = MessageText(box);
        auto* btn = box->findChild<QPushButton*>(QStringLiteral("Button%1").arg(index));
        ASSERT_NE(btn, nullptr);
        btn->click();
    });
}

// The page control's tab for the page named Name.
int TabOf(QDialog* dlg, const char* name)
{
    // Goes by page name rather than a fixed position. A hidden tab keeps its index, so this works
    // for a page that is not shown as well.
    auto* pc = Child<QTabWidget>(dlg, "pcCompiler");
    return pc->indexOf(Child<QWidget>(dlg, name));
}

void Select(QDialog* dlg, TCompilerID id)
{
    // Relies on the list showing the compilers in the order of TCompilerID, one row for each
    // value.
    Child<QListWidget>(dlg, "lbCompilers")->setCurrentRow(static_cast<int>(id));
}

// The search starts at frame, which may be the dialog itself when the name occurs once in it.
QString EditText(QWidget* frame, const char* name)
{
    return Child<QLineEdit>(frame, name)->text();
}

// Types the text key by key so that the edit signals a user's change, which setText() would not
// do. Neither way sends editingFinished; a test that needs it has to emit it.
void SetEdit(QWidget* frame, const char* name, const QString& text)
{
    auto* ed = Child<QLineEdit>(frame, name);
    ed->clear();
    QTest::keyClicks(ed, text);
}

// Pass the page's frame, not the dialog, for names such as btnAdd, which the switches, search path
// and namespace pages share.
void Click(QWidget* frame, const char* name)
{
    auto* btn = Child<QPushButton>(frame, name);
    // click() on a disabled button does nothing, so without this check a test would go on as if
    // the click had worked. The assertion leaves only this function, not the calling test.
    ASSERT_TRUE(btn->isEnabled()) << name << " is disabled";
    btn->click();
}

QStringList Items(QWidget* frame, const char* name)
{
    QStringList items;
    auto* lb = Child<QListWidget>(frame, name);
    for (int i = 0; i < lb->count(); ++i)
        items << lb->item(i)->text();
    return items;
}

// A private configuration folder, a scratch folder with stand-in compilers, and a caller's list
// in which Free Pascal is set up.
class CompilersDlg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fHome.isValid());
        // Both variables are redirected before any compiler list or settings object is made, so
        // what a test stores lands in the temporary folder and not in the user's own
        // configuration.
        fConfig = std::make_unique<TEnvGuard>("XDG_CONFIG_HOME",
                                              (fHome.path() + "/config").toLocal8Bit());
        fData =
            std::make_unique<TEnvGuard>("XDG_DATA_HOME", (fHome.path() + "/data").toLocal8Bit());
        fFpc = Write("fpc", "#!/bin/sh\nexit 0\n", true);
        fCompilers = TCompilersFactory::CreateCompilers();
        // Fpc() looks the compiler up in fCompilers, so the list has to exist by now. These values
        // are the starting point that the tests compare with; they are in memory only, not in the
        // settings.
        Fpc()->SetExecFile(fFpc);
        Fpc()->SetSwitches(QStringLiteral("-Sd,-B"));
        Fpc()->SetSearchDirs(std::make_shared<TSearchDirs>(QStringList{"/opt/units"}));
        // Collects the messages of exceptions that reach the handler, so that a test can check an
        // error raised inside a button click.
        TExceptionHandler::SetHandler([this](const std::exception_ptr& e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                fHandled << QString::fromUtf8(x.what());
            }
        });
    }
    // The handler holds this, so it has to be removed before the fixture is destroyed.
    void TearDown() override { TExceptionHandler::SetHandler({}); }

    // The executable flag only adds the owner's permission to run; without it the file keeps its
    // default permissions.
    QString Write(const QString& name, const QByteArray& content, bool executable)
    {
        const QString path = fHome.path() + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFile::ExeOwner);
        return path;
    }

    std::shared_ptr<ICompiler> Fpc() const { return fCompilers->GetCompiler(TCompilerID::ciFPC); }

    // The compilers as the settings now hold them.
    static std::shared_ptr<ICompilers> Saved()
    {
        // Loads into a new list through a new settings object, so the answer comes from what was
        // stored and not from the list the dialog worked on.
        auto saved = TCompilersFactory::CreateCompilers();
        TPersistCompilers(std::make_shared<TIniSettings>()).Load(saved);
        return saved;
    }

    // Opens the dialog on the caller's list and runs Drive in it; answers Execute's result.
    bool Run(const std::function<void(QDialog*)>& drive)
    {
        // Shows whether the lambda got as far as the end of drive; without it a dialog that never
        // opened would pass unnoticed.
        bool driven = false;
        // Has to be registered before Execute, which blocks until the dialog closes; drive runs
        // while Execute is waiting.
        WhenModalUp("TCompilersDlg", [&](QDialog* dlg) {
            // drive may close the dialog, and the pointer turns null if that also deletes it.
            QPointer<QDialog> guard(dlg);
            // Focus moves only inside the active window, which the dialog may not be yet.
            dlg->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dlg));
            drive(dlg);
            driven = true;
            // Closes a dialog that drive left open, so that Execute can return. Tests that press
            // neither OK nor Cancel therefore end as cancelled, with false as the result.
            if (guard && guard->isVisible() && QApplication::activeModalWidget() == guard)
                guard->reject();
        });
        const bool ok = TCompilersDlg::Execute(nullptr, fCompilers);
        EXPECT_TRUE(driven);
        return ok;
    }

    // Declared before the guards and so destroyed after them: the environment is restored before
    // the folder it pointed to is deleted.
    QTemporaryDir fHome;
    std::unique_ptr<TEnvGuard> fConfig;
    std::unique_ptr<TEnvGuard> fData;
    QString fFpc;
    std::shared_ptr<ICompilers> fCompilers;
    // Messages caught by the exception handler, oldest first. A test that counts them clears the
    // list before each try.
    QStringList fHandled;
};

// Edits every page of Free Pascal and of Delphi XE2 the way a user would.
void EditEveryPage(QDialog* dlg, const QString& newExe)
{
    // Starts from the values of SetUp, and the OK test expects exactly the results of these steps.
    // An ASSERT in here ends only this function.
    Select(dlg, TCompilerID::ciFPC);
    auto* pc = Child<QTabWidget>(dlg, "pcCompiler");
    EXPECT_FALSE(pc->isTabVisible(TabOf(dlg, "tsNamespaces")));

    auto* frmCompiler = Child<QWidget>(dlg, "frmCompiler");
    // The surrounding spaces have to be gone in the stored path, which is compared with the plain
    // newExe.
    SetEdit(frmCompiler, "edCompilerPath", "  " + newExe + "  ");
    Child<QCheckBox>(frmCompiler, "chkShowInMain")->setChecked(false);

    auto* frmSwitches = Child<QWidget>(dlg, "frmSwitches");
    EXPECT_EQ(Items(frmSwitches, "lbSwitches"), (QStringList{"-Sd", "-B"}));
    SetEdit(frmSwitches, "edSwitch", "-sd");
    EXPECT_FALSE(Child<QPushButton>(frmSwitches, "btnAdd")->isEnabled()) << "listed, in any case";
    // The new switch is trimmed and goes to the end: -Sd, -B, -O2. Deleting row 1 then takes out
    // -B and leaves -Sd, -O2.
    SetEdit(frmSwitches, "edSwitch", " -O2 ");
    Click(frmSwitches, "btnAdd");
    Child<QListWidget>(frmSwitches, "lbSwitches")->setCurrentRow(1);
    Click(frmSwitches, "btnDelete");
    EXPECT_EQ(Items(frmSwitches, "lbSwitches"), (QStringList{"-Sd", "-O2"}));

    auto* frmDirs = Child<QWidget>(dlg, "frmSearchDirs");
    // The first folder is selected when the page is filled, and the selected folder is shown in
    // the edit.
    EXPECT_EQ(EditText(frmDirs, "edPath"), "/opt/units");
    SetEdit(frmDirs, "edPath", "/opt/units/");
    EXPECT_FALSE(Child<QPushButton>(frmDirs, "btnAdd")->isEnabled())
        << "a trailing separator makes no new folder";
    // Differs from the listed folder in case only. Unlike switches, folders are compared with
    // case, so it may be added.
    SetEdit(frmDirs, "edPath", "/opt/Units/");
    Click(frmDirs, "btnAdd");
    EXPECT_EQ(EditText(frmDirs, "edPath"), "/opt/Units");
    auto* actUp = frmDirs->findChild<QAction*>(QStringLiteral("actUp"));
    ASSERT_TRUE(actUp && actUp->isEnabled());
    // The added folder is the selected one, so a single step takes it from second place to first.
    actUp->trigger();
    EXPECT_EQ(Items(frmDirs, "lbPaths"), (QStringList{"/opt/Units", "/opt/units"}));

    auto* vle = Child<QTableWidget>(dlg, "vleLogPrefixes");
    // Row 2 is the prefix that GetLogFilePrefixes() returns at index 2, and column 1 holds its
    // text.
    vle->setCurrentCell(2, 1);
    vle->editItem(vle->item(2, 1));
    // The cell's editor is found through the current index, which is why the cell was made current
    // before editing began.
    auto* editor = qobject_cast<QLineEdit*>(vle->indexWidget(vle->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // Enter is not pressed, so the text is still in the open editor when the next line selects
    // another compiler. The OK test thus also covers that such an edit is kept.
    QTest::keyClicks(editor, "Warn: ");

    Select(dlg, TCompilerID::ciDXE2);
    EXPECT_TRUE(pc->isTabVisible(TabOf(dlg, "tsNamespaces")));
    auto* frmNamespaces = Child<QWidget>(dlg, "frmNamespaces");
    // Emptied directly, so that the stored value can be compared with the one namespace added
    // below.
    Child<QListWidget>(frmNamespaces, "lbNamespaces")->clear();
    SetEdit(frmNamespaces, "edNamespace", "Vcl.Imaging");
    Click(frmNamespaces, "btnAdd");
    EXPECT_EQ(Items(frmNamespaces, "lbNamespaces"), QStringList{"Vcl.Imaging"});
}

TEST_F(CompilersDlg, EveryPageEditsACopyThatOkStores)
{
    // A real script with permission to run, because OK refuses a path that is missing or not
    // executable.
    const QString newExe = Write("fpc2", "#!/bin/sh\n", true);
    const bool ok = Run([&](QDialog* dlg) {
        EditEveryPage(dlg, newExe);
        EXPECT_EQ(Fpc()->GetExecFile(), fFpc) << "the caller's list is not edited";
        Click(dlg, "btnOK");
    });
    ASSERT_TRUE(ok);
    // The same checks run on the caller's list and on one loaded from the settings, since OK has
    // to update both.
    for (const auto& list : {fCompilers, Saved()}) {
        const auto fpc = list->GetCompiler(TCompilerID::ciFPC);
        EXPECT_EQ(fpc->GetExecFile(), newExe);
        EXPECT_FALSE(fpc->GetDisplayable());
        EXPECT_EQ(fpc->GetSwitches(), "-Sd,-O2");
        EXPECT_EQ(fpc->GetSearchDirs()->ToStrings(), (QStringList{"/opt/Units", "/opt/units"}));
        EXPECT_EQ(fpc->GetLogFilePrefixes()[2], "Warn: ") << "the trailing space is kept";
        EXPECT_EQ(list->GetCompiler(TCompilerID::ciDXE2)->GetRTLNamespaces(), "Vcl.Imaging");
    }
}

TEST_F(CompilersDlg, CancelLeavesListAndSettingsUnchanged)
{
    const QString newExe = Write("fpc2", "#!/bin/sh\n", true);
    const bool ok = Run([&](QDialog* dlg) {
        EditEveryPage(dlg, newExe);
        Click(dlg, "btnCancel");
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(Fpc()->GetExecFile(), fFpc);
    EXPECT_EQ(Fpc()->GetSwitches(), "-Sd,-B");
    EXPECT_EQ(Fpc()->GetSearchDirs()->ToStrings(), QStringList{"/opt/units"});
    // The prefix that EditEveryPage overwrote, still at its initial value.
    EXPECT_EQ(Fpc()->GetLogFilePrefixes()[2], "Warning: ");
    EXPECT_FALSE(QFile::exists(TAppInfo::UserConfigFileName())) << "nothing is written";
    // The path from SetUp was set only in the caller's list, so the settings know of none, neither
    // the old nor the new.
    EXPECT_TRUE(Saved()->GetCompiler(TCompilerID::ciFPC)->GetExecFile().isEmpty());
}

TEST_F(CompilersDlg, TheNamespacesPageShowsOnlyFromDelphiXE2On)
{
    // Delphi XE and XE2 are the two sides of the limit. Free Pascal follows a compiler with the
    // page shown, so the tab has to disappear again.
    const std::pair<TCompilerID, bool> cases[] = {
        {TCompilerID::ciD2, false},  {TCompilerID::ciD7, false},   {TCompilerID::ciDXE, false},
        {TCompilerID::ciDXE2, true}, {TCompilerID::ciD101B, true}, {TCompilerID::ciFPC, false},
    };
    Run([&](QDialog* dlg) {
        auto* pc = Child<QTabWidget>(dlg, "pcCompiler");
        for (const auto& [id, shown] : cases) {
            Select(dlg, id);
            EXPECT_EQ(pc->isTabVisible(TabOf(dlg, "tsNamespaces")), shown) << int(id);
        }
    });
}

TEST_F(CompilersDlg, AnInvalidNamespaceIsRefused)
{
    Run([&](QDialog* dlg) {
        Select(dlg, TCompilerID::ciD101B);
        auto* frm = Child<QWidget>(dlg, "frmNamespaces");
        const QStringList before = Items(frm, "lbNamespaces");
        // On an empty list, the comparison that the items stay the same would say little.
        ASSERT_FALSE(before.isEmpty());
        // A part that starts with a digit, an empty part in the middle, an empty part at the end,
        // and a blank inside a name.
        for (const char* bad : {"1Vcl", "Vcl..Forms", "Vcl.", "Sys tem"}) {
            // Cleared each time, so that a size of 1 means this very text was refused, once.
            fHandled.clear();
            SetEdit(frm, "edNamespace", bad);
            Click(frm, "btnAdd");
            ASSERT_EQ(fHandled.size(), 1) << bad;
            EXPECT_TRUE(fHandled[0].startsWith("Invalid namespace.")) << bad;
            EXPECT_EQ(Items(frm, "lbNamespaces"), before) << bad;
        }
    });
}

// The banner's colour at its left edge: the bright title colour for an available compiler.
QColor BannerColour(QDialog* dlg)
{
    auto* banner = Child<QWidget>(dlg, "pbBanner");
    // grab() paints the widget into a picture, so the colour is the one really drawn. The sample
    // is taken one pixel in from the left, at half height.
    return banner->grab().toImage().pixelColor(1, banner->height() / 2);
}

// Colours as the picture holds them, a gradient's first steps allowed for.
bool Near(const QColor& a, const QColor& b)
{
    // The differences of the three channels are added up: 2 + 2 + 2 = 6 still counts as near, 3 +
    // 2 + 2 = 7 does not.
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <= 6;
}

TEST_F(CompilersDlg, ClearingThePathShowsTheCompilerUnavailableAtOnce)
{
    Run([&](QDialog* dlg) {
        Select(dlg, TCompilerID::ciFPC);
        auto* banner = Child<QWidget>(dlg, "pbBanner");
        // Taken from the widget's own palette, so the test holds under any colour scheme.
        const QColor active = banner->palette().color(QPalette::Active, QPalette::Highlight);
        EXPECT_TRUE(Near(BannerColour(dlg), active));
        Click(Child<QWidget>(dlg, "frmCompiler"), "btnClear");
        // No other compiler is selected and the edit is not left in between: the button alone has
        // to repaint the banner.
        EXPECT_TRUE(Near(BannerColour(dlg), banner->palette().color(QPalette::Mid)));
        // Typing the path back counts once the edit is left.
        auto* ed = Child<QLineEdit>(dlg, "edCompilerPath");
        ed->setText(fFpc);
        // setText() does not send this signal, so it is emitted by hand in place of leaving the
        // edit.
        Q_EMIT ed->editingFinished();
        EXPECT_TRUE(Near(BannerColour(dlg), active));
    });
}

TEST_F(CompilersDlg, SwitchesAreReplacedAndRestored)
{
    Run([&](QDialog* dlg) {
        Select(dlg, TCompilerID::ciFPC);
        // A press on the tab takes the focus from the list to the pages.
        auto* pc = Child<QTabWidget>(dlg, "pcCompiler");
        // The focus is put on the list first; otherwise the check after the click could pass
        // without the focus having moved.
        Child<QListWidget>(dlg, "lbCompilers")->setFocus();
        QTest::mouseClick(pc->tabBar(), Qt::LeftButton, {},
                          pc->tabBar()->tabRect(TabOf(dlg, "tsSwitches")).center());
        EXPECT_TRUE(pc->hasFocus());
        EXPECT_EQ(pc->currentWidget(), Child<QWidget>(dlg, "tsSwitches"));
        auto* frm = Child<QWidget>(dlg, "frmSwitches");
        auto* lb = Child<QListWidget>(frm, "lbSwitches");
        EXPECT_FALSE(Child<QPushButton>(frm, "btnReplace")->isEnabled());
        // Goes to the viewport because that is the widget which receives an item view's mouse
        // events, and visualItemRect gives its coordinates.
        QTest::mouseClick(lb->viewport(), Qt::LeftButton, {},
                          lb->visualItemRect(lb->item(1)).center());
        EXPECT_EQ(EditText(frm, "edSwitch"), "-B") << "a clicked switch is copied to the edit";
        SetEdit(frm, "edSwitch", "-vw");
        // Puts the edit's text in place of the selected -B, keeping its position, and empties the
        // edit.
        Click(frm, "btnReplace");
        EXPECT_EQ(Items(frm, "lbSwitches"), (QStringList{"-Sd", "-vw"}));
        EXPECT_TRUE(EditText(frm, "edSwitch").isEmpty());
        Click(frm, "btnDefaults");
        // The defaults are one string with commas, so the items are joined in the same way. They
        // replace the whole list, including the -vw just entered.
        EXPECT_EQ(Items(frm, "lbSwitches").join(u','), Fpc()->GetDefaultSwitches());
    });
}

TEST_F(CompilersDlg, SearchPathsMoveAndDeleteKeepingASelection)
{
    // Has to come before Run, as the dialog works on a copy made when it opens.
    Fpc()->SetSearchDirs(std::make_shared<TSearchDirs>(QStringList{"/a", "/b", "/c"}));
    Run([&](QDialog* dlg) {
        Select(dlg, TCompilerID::ciFPC);
        auto* frm = Child<QWidget>(dlg, "frmSearchDirs");
        auto* lb = Child<QListWidget>(frm, "lbPaths");
        auto* actUp = frm->findChild<QAction*>(QStringLiteral("actUp"));
        auto* actDown = frm->findChild<QAction*>(QStringLiteral("actDown"));
        ASSERT_TRUE(actUp && actDown);
        EXPECT_FALSE(actUp->isEnabled()) << "the first is selected";
        // The selection follows the moved folder, so two steps carry /a to the end: /b, /a, /c and
        // then /b, /c, /a.
        actDown->trigger();
        actDown->trigger();
        EXPECT_EQ(Items(frm, "lbPaths"), (QStringList{"/b", "/c", "/a"}));
        EXPECT_FALSE(actDown->isEnabled()) << "the moved folder is selected, and last";
        // Removes /a from row 2. No row follows it, so the selection goes to the row before, which
        // is /c.
        Click(frm, "btnDelete");
        EXPECT_EQ(lb->currentRow(), 1) << "the new last";
        EXPECT_EQ(EditText(frm, "edPath"), "/c");
        lb->setCurrentRow(0);
        // /b is replaced by /d, without its spaces and separator. Deleting that leaves only /c,
        // which moves up to row 0 and is selected.
        SetEdit(frm, "edPath", " /d/ ");
        Click(frm, "btnReplace");
        Click(frm, "btnDelete");
        EXPECT_EQ(EditText(frm, "edPath"), "/c") << "the folder now at that place";
        Click(frm, "btnDelete");
        // Deleting the last folder leaves no selection, an empty edit and nothing more to delete.
        EXPECT_EQ(lb->currentRow(), -1);
        EXPECT_TRUE(EditText(frm, "edPath").isEmpty());
        EXPECT_FALSE(Child<QPushButton>(frm, "btnDelete")->isEnabled());
    });
}

TEST(CompilersDlgSearchDirs, AnEditedFolderLosesSpacesAndItsTrailingSeparator)
{
    // All trailing separators go, so "/opt/units//" loses both, but a lone "/" stays because it is
    // the root. A backslash counts as a separator too, the case is kept, and blanks alone give an
    // empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"  /opt/units/  ", "/opt/units"}, {"/opt/units//", "/opt/units"}, {"/", "/"},
        {"C:\\Lib\\", "C:\\Lib"},          {"/opt/Units", "/opt/Units"},   {"   ", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TCompilersDlgSearchDirsFrame::NormalisePath(text), expected) << text;
}

TEST_F(CompilersDlg, TheFolderPickerFillsThePathEdit)
{
    Run([&](QDialog* dlg) {
        Select(dlg, TCompilerID::ciFPC);
        auto* frm = Child<QWidget>(dlg, "frmSearchDirs");
        ASSERT_TRUE(QDir(fHome.path()).mkdir(QStringLiteral("lib")));
        QString headline;
        // Registered before the click on btnBrowse, which returns only when the picker has closed.
        // headline is therefore set when it is compared.
        WhenModalUp("QFileDialog", [&](QDialog* picker) {
            headline = Child<QLabel>(picker, "lblHeadline")->text();
            // The whole path: a bare name is looked up in the folder's listing, which the
            // dialog may still be reading, and is not typed in while the name field has focus.
            qobject_cast<QFileDialog*>(picker)->setDirectory(fHome.path());
            qobject_cast<QFileDialog*>(picker)->selectFile(fHome.path() + "/lib");
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QMetaObject::invokeMethod(picker, "accept");
        });
        Click(frm, "btnBrowse");
        EXPECT_EQ(headline, "Choose search directory");
        // Both sides are resolved to canonical paths, so a symbolic link on the way to the
        // temporary folder makes no difference.
        EXPECT_EQ(QFileInfo(EditText(frm, "edPath")).canonicalFilePath(),
                  QFileInfo(fHome.path() + "/lib").canonicalFilePath());
        EXPECT_TRUE(Child<QPushButton>(frm, "btnAdd")->isEnabled());
    });
}

// A minimal 32-bit Windows program header: DOS stub pointing at a PE header.
QByteArray WindowsExe()
{
    // All 128 bytes start as zero, so the lines below set only the fields that differ from it.
    QByteArray exe(128, '\0');
    exe[0] = 'M';
    exe[1] = 'Z';
    exe[2] = char(128); // bytes on the last page: the image is 128 bytes
    exe[4] = 1;         // one page
    exe[24] = 0x40;
    // The offset is a little-endian number of four bytes; 64 fits into the first, and the others
    // stay zero.
    exe[60] = 64; // the new header
    // The length of 4 keeps the two zero bytes of the signature. Replacing four bytes by four
    // leaves the size at 128.
    exe.replace(64, 4, QByteArray("PE\0\0", 4));
    // Offset 86 is 64 for the header, 4 for the signature and 18 within the file header. Together
    // with the next byte it makes 0x0102: executable image, 32-bit machine.
    exe[86] = 0x02; // characteristics: an executable, not a DLL
    exe[87] = 0x01;
    return exe;
}

TEST_F(CompilersDlg, ExecutablesAreProgramsScriptsOrWindowsPrograms)
{
    struct TCase
    {
        QString file;
        bool expected;
    };
    // The permission to run and the content both count: a script without the permission fails, and
    // so does plain text with it. A Windows program needs no permission, but a bare MZ header is
    // not enough. The first case expects whatever the machine has, so the test runs with or
    // without Free Pascal installed.
    const TCase cases[] = {
        {"/usr/bin/fpc", QFileInfo::exists("/usr/bin/fpc")},
        {QFileInfo("/bin/sh").canonicalFilePath(), true},
        {fFpc, true},
        {Write("noexec.sh", "#!/bin/sh\n", false), false},
        {Write("text.txt", "program P;\n", true), false},
        {Write("dcc32.exe", WindowsExe(), false), true},
        {Write("dos.exe", QByteArray("MZ") + QByteArray(62, '\0'), false), false},
        {fHome.path(), false},
        {fHome.path() + "/missing", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsCompilerExecutable(c.file), c.expected) << c.file.toStdString();
}

TEST_F(CompilersDlg, TheBrowseDialogTakesOnlyAnExecutable)
{
    // Has the permission to run, so it is the content that gets it refused.
    const QString text = Write("text.txt", "program P;\n", true);
    const QString newExe = Write("fpc2", "#!/bin/sh\n", true);
    Run([&](QDialog* dlg) {
        Select(dlg, TCompilerID::ciFPC);
        bool browsed = false;
        WhenModalUp("TFileDialogEx", [&](QDialog* open) {
            auto* files = qobject_cast<QFileDialog*>(open);
            ASSERT_NE(files, nullptr);
            EXPECT_EQ(files->windowTitle(), "Select Compiler");
            QString message;
            files->selectFile(text);
            // Registered before accept, which opens the message box and does not return until it
            // is answered.
            AnswerMessageBox(0, &message);
            QMetaObject::invokeMethod(files, "accept");
            EXPECT_EQ(message, "File is not executable.");
            // The refused file leaves the dialog open, so the same dialog can go on to the second
            // choice.
            EXPECT_TRUE(open->isVisible());
            files->selectFile(newExe);
            QMetaObject::invokeMethod(files, "accept");
            EXPECT_FALSE(open->isVisible());
            browsed = true;
        });
        Click(Child<QWidget>(dlg, "frmCompiler"), "btnBrowse");
        // Makes sure the lambda ran to its end; an ASSERT inside it would leave only the lambda.
        EXPECT_TRUE(browsed);
        EXPECT_EQ(EditText(dlg, "edCompilerPath"), newExe);
    });
}

TEST_F(CompilersDlg, OkStaysOpenOnAnExecutableThatWillNotDo)
{
    struct TCase
    {
        QString exe;
        QString message;
    };
    const TCase cases[] = {
        {fHome.path() + "/missing", "File specified for Free Pascal compiler doesn't exist."},
        {Write("text.txt", "program P;\n", true),
         "File specified for Free Pascal compiler is not a valid executable file."},
    };
    // Both cases can start from the same list, because a refused OK does not change it.
    for (const TCase& c : cases) {
        QString message;
        bool stayedOpen = false;
        const bool ok = Run([&](QDialog* dlg) {
            Select(dlg, TCompilerID::ciFPC);
            SetEdit(Child<QWidget>(dlg, "frmCompiler"), "edCompilerPath", c.exe);
            AnswerMessageBox(0, &message);
            Click(dlg, "btnOK");
            // Noted inside the lambda, since Run closes the dialog afterwards. That closing is
            // also why ok is false.
            stayedOpen = dlg->isVisible();
        });
        EXPECT_FALSE(ok);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(Fpc()->GetExecFile(), fFpc);
    }
}

TEST_F(CompilersDlg, DetectionFindsDelphiInTheWinePrefix)
{
    const QString prefix = QStringLiteral(PELORIN_FIXTURES_DIR "/compilers/wineprefix");
    // The variable gets its former value back when the guard goes out of scope, at the end of the
    // test.
    const TEnvGuard env("WINEPREFIX", prefix.toLocal8Bit());
    Run([&](QDialog* dlg) {
        Select(dlg, TCompilerID::ciD7);
        auto* frm = Child<QWidget>(dlg, "frmCompiler");
        // Empty at the start, so a path seen later can only come from the detection.
        EXPECT_TRUE(EditText(frm, "edCompilerPath").isEmpty());
        // No: nothing is looked for.
        AnswerMessageBox(1);
        Click(dlg, "btnDetect");
        EXPECT_TRUE(EditText(frm, "edCompilerPath").isEmpty());
        QString question;
        // Button 0 accepts and starts the detection, where button 1 above declined it.
        AnswerMessageBox(0, &question);
        Click(dlg, "btnDetect");
        EXPECT_TRUE(question.startsWith("Detected compiler file names will overwrite"));
        // The program is reached through the prefix's drive folder, so the result is a path this
        // system can open, not a Windows one.
        EXPECT_EQ(EditText(frm, "edCompilerPath"),
                  prefix + "/dosdevices/c:/Program Files/Borland/Delphi7/bin/dcc32.exe");
        Select(dlg, TCompilerID::ciFPC);
        EXPECT_EQ(EditText(frm, "edCompilerPath"), fFpc) << "a compiler that detects nothing";
    });
    EXPECT_TRUE(fCompilers->GetCompiler(TCompilerID::ciD7)->GetExecFile().isEmpty())
        << "only OK changes the caller's list";
}

TEST_F(CompilersDlg, DetectionWithoutDelphiChangesNothing)
{
    QTemporaryDir empty;
    const TEnvGuard env("WINEPREFIX", empty.path().toLocal8Bit());
    // No such file is written in this test. The path has to stay as it is all the same, since a
    // detection that finds nothing may not clear what is set.
    fCompilers->GetCompiler(TCompilerID::ciD2009w32)->SetExecFile(fHome.path() + "/dcc32.exe");
    Run([&](QDialog* dlg) {
        AnswerMessageBox(0);
        Click(dlg, "btnDetect");
        // The dialog edits a copy, so the caller's list still holds the paths from before the
        // detection, and each compiler can be compared with it.
        for (TCompilerID id : AllCompilerIDs) {
            Select(dlg, id);
            EXPECT_EQ(EditText(Child<QWidget>(dlg, "frmCompiler"), "edCompilerPath"),
                      fCompilers->GetCompiler(id)->GetExecFile())
                << int(id);
        }
    });
}

} // namespace
