// The test-compile results dialog and the compiler errors dialog over compilers that are small
// scripts, and the compile manager's memory of the snippet it compiled last.
#include "Browser.UControlHelper.h"
#include "Compilers.UCompilers.h"
#include "Compilers.UIntfs.h"
#include "FmCompErrorDlg.h"
#include "FmTestCompileDlg.h"
#include "FrHTMLTpltDlg.h"
#include "TestDBBuilder.h"
#include "UAppInfo.h"
#include "UCompileMgr.h"
#include "UExceptions.h"
#include "UTestCompileUI.h"
#include "UView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

#include "ModalDialogs.h"

// Readable failure messages.
inline void PrintTo(const QString& str, std::ostream* os)
{
    *os << '"' << str.toStdString() << '"';
}

namespace
{
// Upper limit for polling, not a fixed delay: qWaitFor returns as soon as its condition holds, so
// a passing run spends only the time the page needs.
constexpr int cWaitMs = 15000;

// Readiness condition for the errors dialog. Its logs exist before it opens, because Compile has
// already run, so there is no state to wait for.
bool Always(QDialog*)
{
    return true;
}

// The cast result is used unchecked, so dlg has to be a TTestCompileDlg. The callers get that from
// the class name they hand to WithModalDialog.
QList<TTestCompileDlg::TCompilerCtrl*> Lines(QDialog* dlg)
{
    return qobject_cast<TTestCompileDlg*>(dlg)->CompilerCtrls();
}

// Readiness condition for the results dialog: it is enabled and its first line has left crQuery.
bool Compiled(QDialog* dlg)
{
    // One list serves both tests below. The isEmpty() test has to come before first(), which may
    // not be called on an empty list.
    const auto lines = Lines(dlg);
    return dlg->isEnabled() && !lines.isEmpty() &&
           lines.first()->CompileResult() != TCompileResult::crQuery;
}

// The snippet database is loaded once and shared by the suite, while the settings file and the
// script folder start afresh for each test. A test that changes the database therefore affects
// those that run after it.
struct CompileDlgTest : ::testing::Test
{
    // Deleted with its content when the test object goes, so a path from Script() is good for one
    // test only.
    QTemporaryDir tmp;

    static void SetUpTestSuite()
    {
        TSnippetData props;
        props.Cat = QStringLiteral("cat");
        props.Kind = TSnippetKind::skRoutine;
        props.SourceCode =
            QStringLiteral("function Two: Integer;\r\nbegin\r\n  Result := 2;\r\nend;");
        props.Desc = ActiveTextFromREML(QStringLiteral("Two."));
        // Both snippets get the same properties, so Three also holds the source of function Two.
        // The tests tell them apart by name.
        LoadTestDatabase({{"cat", "Category", true}}, {{QStringLiteral("Two"), true, props, {}},
                                                       {QStringLiteral("Three"), true, props, {}}});
    }
    static void TearDownTestSuite() { ClearTestDatabase(); }

    // Without this, compilers stored by Configure() in one test would turn up in the next. The
    // result is ignored because there may be no file yet.
    void SetUp() override { QFile::remove(TAppInfo::UserConfigFileName()); }

    // A compiler script that prints Output and ends with ExitCode.
    QString Script(const QString& name, const QString& output, int exitCode)
    {
        // The name is the file name in tmp, so two scripts of one test need different names;
        // otherwise the second overwrites the first.
        const QString path = tmp.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        // One echo per non-empty line: "a\nb" gives two. The single quotes keep the shell from
        // reading <w2> as a redirection, but a line may not contain a single quote itself.
        for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts))
            f.write("echo '" + line.toUtf8() + "'\n");
        f.write("exit " + QByteArray::number(exitCode) + "\n");
        // Closing writes out the buffered text, and Linux refuses to execute a file that is still
        // open for writing.
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner);
        return path;
    }

    // Stores the executables in the settings the compile manager reads; the rest stay unset (an
    // empty stored path also keeps Free Pascal from being looked for).
    static void Configure(const QList<std::pair<TCompilerID, QString>>& exes)
    {
        // Starts from a fresh list, so paths from an earlier call are not carried along. The tests
        // call this before they create their manager.
        const auto compilers = TCompilersFactory::CreateCompilers();
        for (const auto& [id, exe] : exes)
            compilers->GetCompiler(id)->SetExecFile(exe);
        TPersistCompilers().Save(compilers);
    }
};
} // namespace

TEST_F(CompileDlgTest, TwelveCompilersShowEightLinesAndTheListScrolls)
{
    // One script can stand for all twelve compilers, since only the number of lines and their
    // success matter here.
    const QString ok = Script(QStringLiteral("ok"), QStringLiteral("Compiled."), 0);
    QList<std::pair<TCompilerID, QString>> exes;
    for (int i = 0; i < 12; ++i)
        exes.append({AllCompilerIDs[i], ok});
    Configure(exes);
    TCompileMgr mgr(nullptr);
    // The line counts and scroll distances below all rest on these twelve being available.
    ASSERT_EQ(mgr.Compilers()->GetAvailableCount(), 12);
    // The checks sit in the last lambda and would be skipped silently if the dialog never came up,
    // hence the test of driven at the end.
    const bool driven = WithModalDialog(
        "TTestCompileDlg", Compiled,
        [&] { TTestCompileDlg::Execute(nullptr, &mgr, Snippet("Two", true)); },
        [&](QDialog* dlg) {
            const auto lines = Lines(dlg);
            ASSERT_EQ(lines.size(), 12);
            for (auto* line : lines) {
                EXPECT_EQ(line->CompileResult(), TCompileResult::crSuccess);
                // isVisibleTo asks whether a line is hidden, not whether it is scrolled out of
                // view, so it holds for the last four lines too.
                EXPECT_TRUE(line->isVisibleTo(dlg));
            }
            auto* box = dlg->findChild<QScrollArea*>(QStringLiteral("sbCompilers"));
            const int lineHeight = lines.first()->height();
            EXPECT_EQ(box->viewport()->height(), 8 * lineHeight);
            QScrollBar* bar = box->verticalScrollBar();
            // The range is the content less the viewport: 12 - 8 = 4 line heights.
            EXPECT_EQ(bar->maximum(), 4 * lineHeight);
            QTest::keyClick(dlg, Qt::Key_Down);
            EXPECT_EQ(bar->value(), lineHeight);
            // The list stands one line down, with three left, so a page ends at the maximum
            // instead of going past it.
            QTest::keyClick(dlg, Qt::Key_PageDown);
            EXPECT_EQ(bar->value(), bar->maximum());
            QTest::keyClick(dlg, Qt::Key_PageUp);
            EXPECT_EQ(bar->value(), 0);
            // Nothing failed: nothing to view.
            QTest::qWait(200);
            EXPECT_FALSE(
                dlg->findChild<QPushButton*>(QStringLiteral("btnViewErrors"))->isEnabled());
        });
    EXPECT_TRUE(driven);
}

TEST_F(CompileDlgTest, TheErrorsDialogHasATabPerReportingCompilerWithItsStatusAndLines)
{
    // Five outcomes: a clean run, one warning, two warnings, two error lines with exit code 1, and
    // exit code 2 with no line that counts as an error.
    Configure({
        {TCompilerID::ciD2, Script(QStringLiteral("ok"), QStringLiteral("Done"), 0)},
        {TCompilerID::ciD3, Script(QStringLiteral("warn1"), QStringLiteral("a Warning: w1"), 0)},
        {TCompilerID::ciD4,
         Script(QStringLiteral("warn2"), QStringLiteral("a Warning: w1\nb Warning: <w2>"), 0)},
        {TCompilerID::ciD5,
         Script(QStringLiteral("err"), QStringLiteral("x Error: e1\ny Fatal: f1"), 1)},
        // Failing without a single error line.
        {TCompilerID::ciD6, Script(QStringLiteral("bare"), QStringLiteral("crashed"), 2)},
    });
    TCompileMgr mgr(nullptr);
    mgr.Compile(nullptr, Snippet("Two", true));
    ASSERT_TRUE(mgr.HaveErrors());

    struct Case
    {
        TCompilerID id;
        const char* status;
        QStringList lines;
    };
    // The status is plural from two lines on: one warning gives "Warning", two give "Warnings",
    // and a failure without lines still gives "Error". The text up to and including the prefix is
    // dropped, so "a Warning: w1" becomes "w1".
    const Case cases[] = {
        {TCompilerID::ciD3, "Warning", {QStringLiteral("w1")}},
        {TCompilerID::ciD4, "Warnings", {QStringLiteral("w1"), QStringLiteral("<w2>")}},
        // Fatal lines come first.
        {TCompilerID::ciD5, "Errors", {QStringLiteral("f1"), QStringLiteral("e1")}},
        {TCompilerID::ciD6, "Error", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.id));
        const TCompErrorDlg::TCompilerLog log(mgr.Compilers()->GetCompiler(c.id));
        EXPECT_EQ(log.Status(), QString::fromLatin1(c.status));
        EXPECT_EQ(log.Log(), c.lines);
    }
    // Compiler output is escaped before it goes into the page; unescaped, <w2> would be taken for
    // a tag.
    EXPECT_EQ(
        TCompErrorDlg::TCompilerLog(mgr.Compilers()->GetCompiler(TCompilerID::ciD4)).LogListHTML(),
        QStringLiteral("<li>w1</li>\r\n<li>&lt;w2&gt;</li>\r\n"));
    // Delphi 2 succeeded without warnings. A log may not be built for a compiler with nothing to
    // report.
    EXPECT_THROW(TCompErrorDlg::TCompilerLog(mgr.Compilers()->GetCompiler(TCompilerID::ciD2)),
                 EBug);

    const bool driven = WithModalDialog(
        "TCompErrorDlg", Always, [&] { mgr.ShowErrors(); },
        [&](QDialog* dlg) {
            auto* tabs = dlg->findChild<QTabBar*>(QStringLiteral("tsCompilers"));
            // Delphi 2 gets no tab, which leaves four of the five.
            ASSERT_EQ(tabs->count(), 4);
            EXPECT_EQ(tabs->tabText(0), QStringLiteral(" Delphi 3 "));
            EXPECT_EQ(tabs->currentIndex(), 0);
            // Reads the text from the loaded page itself. simplified() turns line breaks and runs
            // of blanks into single spaces, so the comparison does not depend on the layout.
            const auto pageText = [&] {
                auto* frame = dlg->findChild<THTMLTpltDlgFrame*>(QStringLiteral("frmHTML"));
                return TWBControlHelper::CallFunction(
                           frame->Browser(), QStringLiteral("test.Body"),
                           QStringLiteral("function () { return document.body.innerText; }"))
                    .toString()
                    .simplified();
            };
            EXPECT_EQ(pageText(), QStringLiteral("Warning when compiling Two with Delphi 3 w1"));
            // Ctrl+Shift+Tab from the first tab wraps to the last.
            QTest::keyClick(dlg, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(tabs->currentIndex(), 3);
            // The tab index changes at once, but the new page may not be loaded when the key click
            // returns, so its text is polled.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return pageText() == QStringLiteral("Error when compiling Two with Delphi 6");
                },
                cWaitMs))
                << pageText().toStdString();
            QTest::keyClick(dlg, Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(tabs->currentIndex(), 0);
        });
    EXPECT_TRUE(driven);
}

TEST_F(CompileDlgTest, AFileTheSystemCannotRunGivesTheCantRunMessage)
{
    struct Case
    {
        const char* what;
        // A QByteArray rather than a C string, since the third case contains zero bytes. Its
        // explicit length of 5 keeps the one inside the literal.
        QByteArray content;
        bool executable;
    };
    const Case cases[] = {
        {"text without the permission to run", "just text\n", false},
        {"runnable, but neither a program nor a script", "just text\n", true},
        {"a program of another machine", QByteArray("MZ\x90\x00\x03", 5) + QByteArray(200, 0),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first eight characters still differ ("text wit", "runnable", "a progra"), so each
        // case has its own file.
        const QString path = tmp.filePath(QString::fromLatin1(c.what).left(8));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        f.setPermissions(c.executable ? f.permissions() | QFile::ExeOwner
                                      : f.permissions() & ~QFile::ExeOwner);
        // The list goes straight to Execute, so no settings are stored for this test.
        const auto compilers = TCompilersFactory::CreateCompilers();
        compilers->GetCompiler(TCompilerID::ciD7)->SetExecFile(path);
        // Stays empty if nothing is thrown, which then fails the comparison for the two text
        // files.
        QString message;
        try {
            TTestCompileUI::Execute(nullptr, compilers, Snippet("Two", true));
        } catch (const EPelorin& e) {
            message = e.Message();
        }
        // A program built for another machine runs through its loader when that is installed;
        // it then fails like any compiler rather than not starting.
        if (c.content.startsWith("MZ") && !message.startsWith(QStringLiteral("Can't run")))
            continue;
        EXPECT_EQ(message, QStringLiteral("Can't run Delphi 7.\n\nPlease open the Configure "
                                          "Compilers dialogue box from the Tools menu and change "
                                          "the path to the compiler's executable file."));
    }
    // The codes of the system that say a file is no program, and one that says something else.
    for (int code : {ENOEXEC, EACCES, ENOENT, 193})
        EXPECT_TRUE(TTestCompileUI::IsCantRunError(code)) << code;
    EXPECT_FALSE(TTestCompileUI::IsCantRunError(EINTR));
}

// Deletes snippets of the suite's database: the last of the suite.
TEST_F(CompileDlgTest, DeletingTheCompiledSnippetForgetsIt)
{
    Configure({{TCompilerID::ciD2, Script(QStringLiteral("ok"), QStringLiteral("Done"), 0)}});
    TMainCompileMgr mgr(nullptr);
    // Asks the factory anew each time, so the answers below do not hinge on keeping hold of one
    // view.
    const auto view = [](const char* name) {
        return TViewFactory::CreateSnippetView(Snippet(name, true));
    };
    EXPECT_TRUE(mgr.CanCompile(view("Two")));
    EXPECT_FALSE(mgr.CanCompile(nullptr));
    EXPECT_FALSE(mgr.IsLastCompiledView(view("Two")));
    mgr.Compile(nullptr, Snippet("Two", true));
    EXPECT_TRUE(mgr.IsLastCompiledView(view("Two")));
    EXPECT_FALSE(mgr.IsLastCompiledView(view("Three")));
    // Another snippet going leaves the memory alone; the compiled one going clears it.
    const auto edit = std::dynamic_pointer_cast<IDatabaseEdit>(Database());
    edit->DeleteSnippet(Snippet("Three", true));
    EXPECT_TRUE(mgr.IsLastCompiledView(view("Two")));
    edit->DeleteSnippet(Snippet("Two", true));
    // Asked of the manager directly, as the snippet is no longer in the database to make a view
    // from.
    EXPECT_EQ(mgr.LastCompiledSnippet(), nullptr);
}
