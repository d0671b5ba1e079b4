/*
 * Checks the compiler classes from their fixed data to real runs. A compiler is created by its id,
 * given an executable, switches, folders and namespaces, and then asked for its command line or
 * told to compile; the run leaves a result and a log that can be filtered. Most runs use small
 * shell scripts written into a temporary folder, so output and exit code are known exactly. One
 * test needs a real Free Pascal on PATH, and the last finds Delphi installations in a Wine prefix
 * kept with the fixtures.
 */
#include "Compilers.UBDS.h"
#include "Compilers.UCompilerBase.h"
#include "Compilers.UCompilers.h"
#include "Compilers.UDelphi.h"
#include "Compilers.UFreePascal.h"
#include "Compilers.URunner.h"
#include "Compilers.USearchDirs.h"
#include "URegistryHives.h"

#include "EnvGuard.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <optional>

namespace
{

// The items are separated by commas, and each becomes one argument of the command line.
const QString cDelphiSwitches =
    QStringLiteral("-Q,-W+,-$B-,-$T-,-$H+,-$I+,-$V+,-$J-,-$X+,-$M-,-$O+,-$Z1,-$P+");
// Stored with blanks between the names, but passed to the compiler as one -NS argument joined by
// semicolons.
const QString cNamespaces = QStringLiteral("System Vcl winapi Vcl.Imaging System.Win");

std::shared_ptr<ICompiler> Make(TCompilerID id)
{
    return TCompilerFactory::CreateCompiler(id);
}

// Gives access to CommandLine through the base class. The cast is to a reference, so a compiler of
// another kind would throw std::bad_cast instead of giving a null pointer.
TCompilerBase& Base(const std::shared_ptr<ICompiler>& compiler)
{
    return dynamic_cast<TCompilerBase&>(*compiler);
}

// A stand-in compiler: a script that prints Output and ends with ExitCode.
QString WriteScript(const QString& dir, const QString& name, const QByteArray& body)
{
    const QString path = dir + u'/' + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    // The file has to be closed before it is run: Linux refuses to execute a file that is still
    // open for writing.
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// The script has the same name each time, so a second call with the same folder replaces the first
// compiler.
QString FakeCompiler(const QString& dir, const QByteArray& output, int exitCode)
{
    QByteArray quoted = output;
    // A single quote cannot stand inside a quoted shell string, so the string is closed, an
    // escaped quote added and the string opened again: it's becomes 'it'\''s'. The output is an
    // argument to printf and not its format, so percent signs and backslashes print unchanged.
    quoted.replace('\'', "'\\''");
    return WriteScript(dir, QStringLiteral("fakecc"),
                       "printf '%s' '" + quoted + "'\nexit " + QByteArray::number(exitCode) + "\n");
}

} // namespace

TEST(CompilerModel, EveryCompilerOnOneTable)
{
    struct TRow
    {
        TCompilerID id;
        const char* idString;
        const char* name;
        const char* regKey; // nullptr: no installation key
        bool namespaces;
    };
    // The rows must stand in the order of the ids, since the loop below pairs them with the
    // compilers by position and checks each id against its index.
    const TRow rows[] = {
        {TCompilerID::ciD2, "D2", "Delphi 2", "\\SOFTWARE\\Borland\\Delphi\\2.0", false},
        {TCompilerID::ciD3, "D3", "Delphi 3", "\\SOFTWARE\\Borland\\Delphi\\3.0", false},
        {TCompilerID::ciD4, "D4", "Delphi 4", "\\SOFTWARE\\Borland\\Delphi\\4.0", false},
        {TCompilerID::ciD5, "D5", "Delphi 5", "\\SOFTWARE\\Borland\\Delphi\\5.0", false},
        {TCompilerID::ciD6, "D6", "Delphi 6", "\\SOFTWARE\\Borland\\Delphi\\6.0", false},
        {TCompilerID::ciD7, "D7", "Delphi 7", "\\SOFTWARE\\Borland\\Delphi\\7.0", false},
        {TCompilerID::ciD2005w32, "D2005w32", "Delphi 2005", "\\SOFTWARE\\Borland\\BDS\\3.0",
         false},
        {TCompilerID::ciD2006w32, "D2006w32", "Delphi 2006", "\\SOFTWARE\\Borland\\BDS\\4.0",
         false},
        {TCompilerID::ciD2007, "D2007", "Delphi 2007", "\\SOFTWARE\\Borland\\BDS\\5.0", false},
        {TCompilerID::ciD2009w32, "D2009w32", "Delphi 2009", "\\SOFTWARE\\CodeGear\\BDS\\6.0",
         false},
        {TCompilerID::ciD2010, "D2010", "Delphi 2010", "\\SOFTWARE\\CodeGear\\BDS\\7.0", false},
        {TCompilerID::ciDXE, "DXE", "Delphi XE", "\\Software\\Embarcadero\\BDS\\8.0", false},
        {TCompilerID::ciDXE2, "DXE2", "Delphi XE2", "\\Software\\Embarcadero\\BDS\\9.0", true},
        {TCompilerID::ciDXE3, "DXE3", "Delphi XE3", "\\Software\\Embarcadero\\BDS\\10.0", true},
        {TCompilerID::ciDXE4, "DXE4", "Delphi XE4", "\\Software\\Embarcadero\\BDS\\11.0", true},
        {TCompilerID::ciDXE5, "DXE5", "Delphi XE5", "\\Software\\Embarcadero\\BDS\\12.0", true},
        {TCompilerID::ciDXE6, "DXE6", "Delphi XE6", "\\Software\\Embarcadero\\BDS\\14.0", true},
        {TCompilerID::ciDXE7, "DXE7", "Delphi XE7", "\\Software\\Embarcadero\\BDS\\15.0", true},
        {TCompilerID::ciDXE8, "DXE8", "Delphi XE8", "\\Software\\Embarcadero\\BDS\\16.0", true},
        {TCompilerID::ciD10S, "D10S", "Delphi 10 Seattle", "\\Software\\Embarcadero\\BDS\\17.0",
         true},
        {TCompilerID::ciD101B, "D101B", "Delphi 10.1 Berlin", "\\Software\\Embarcadero\\BDS\\18.0",
         true},
        {TCompilerID::ciFPC, "FPC", "Free Pascal", nullptr, false},
    };
    // Stops the test if a compiler was added without a row, before the loop could read past the
    // end of the table.
    ASSERT_EQ(std::size(rows), CompilerIDCount);

    const std::shared_ptr<ICompilers> compilers = TCompilersFactory::CreateCompilers();
    ASSERT_EQ(compilers->GetCount(), 22);
    int index = 0;
    for (const std::shared_ptr<ICompiler>& compiler : *compilers) {
        const TRow& row = rows[index];
        SCOPED_TRACE(row.idString);
        EXPECT_EQ(int(row.id), index);
        EXPECT_EQ(compiler->GetID(), row.id);
        EXPECT_EQ(compilers->GetCompiler(row.id), compiler);
        EXPECT_EQ(compiler->GetIDString(), QString::fromLatin1(row.idString));
        EXPECT_EQ(compiler->GetName(), QString::fromLatin1(row.name));
        // Null for Free Pascal only, the one row without a registry key. Being a Borland compiler
        // and offering detection must go together.
        const auto* borland = dynamic_cast<const TBorlandCompiler*>(compiler.get());
        EXPECT_EQ(borland != nullptr, row.regKey != nullptr);
        EXPECT_EQ(dynamic_cast<ICompilerAutoDetect*>(compiler.get()) != nullptr,
                  borland != nullptr);
        if (borland) {
            EXPECT_EQ(borland->InstallationRegKey(), QString::fromLatin1(row.regKey));
            EXPECT_EQ(compiler->GetDefaultSwitches(), cDelphiSwitches);
        } else
            EXPECT_EQ(compiler->GetDefaultSwitches(), QStringLiteral("-vew,-Mdelphi,-Sghia,-Ci"));
        EXPECT_EQ(compiler->GetSwitches(), compiler->GetDefaultSwitches());
        EXPECT_EQ(compiler->RequiresRTLNamespaces(), row.namespaces);
        EXPECT_EQ(compiler->GetDefaultRTLNamespaces(), row.namespaces ? cNamespaces : QString());
        EXPECT_EQ(compiler->GetRTLNamespaces(), compiler->GetDefaultRTLNamespaces());
        // A new compiler has no executable and so is not available, yet it is displayable, and its
        // result is crQuery because nothing has been compiled.
        EXPECT_TRUE(compiler->GetExecFile().isEmpty());
        EXPECT_FALSE(compiler->IsAvailable());
        EXPECT_TRUE(compiler->GetDisplayable());
        EXPECT_TRUE(compiler->GetSearchDirs()->IsEmpty());
        EXPECT_EQ(compiler->GetLastCompileResult(), TCompileResult::crQuery);
        ++index;
    }
    EXPECT_EQ(compilers->GetAvailableCount(), 0);
    EXPECT_TRUE(compilers->HaveDisplayable());
    // The ids run from 0 to 21, so 22 is the first that names no compiler.
    EXPECT_THROW(TCompilerFactory::CreateCompiler(TCompilerID(22)), EBug);
    // Each class refuses ids that belong to the other kind, so a wrong pairing fails at
    // construction and not later with a wrong registry key.
    EXPECT_THROW(TDelphiCompiler(TCompilerID::ciD2005w32), EAssertionFailed);
    EXPECT_THROW(TBDSCompiler(TCompilerID::ciD7), EAssertionFailed);
    EXPECT_THROW(TBDSCompiler(TCompilerID::ciFPC), EAssertionFailed);
}

TEST(CompilerModel, CommandLineFromSwitchesFoldersAndNamespaces)
{
    const QStringList dirs{QStringLiteral("C:\\A"), QStringLiteral("C:\\B c")};
    struct TCase
    {
        TCompilerID id;
        QString switches;
        QStringList dirs;
        // An empty optional leaves the defaults in place, which differs from setting a text of
        // blanks: that one removes the -NS argument.
        std::optional<QString> namespaces; // none: leave the defaults
        QStringList expectedTail;          // after the executable and the project
    };
    // Delphi joins all folders into one argument for each of -U, -I, -O and -R, while Free Pascal
    // gets four arguments per folder. Two folders thus give 4 arguments for the first and 8 for
    // the second.
    const TCase cases[] = {
        // Blank items go, the rest are trimmed; a switch holding a blank stays one argument.
        {TCompilerID::ciD7, QStringLiteral("-Q, ,-W+"), {}, {}, {"-Q", "-W+"}},
        {TCompilerID::ciD7,
         QStringLiteral(" -DDEBUG MODE ,,-$B-"),
         {},
         {},
         {"-DDEBUG MODE", "-$B-"}},
        {TCompilerID::ciD7, QString(), {}, {}, {}},
        {TCompilerID::ciD2010,
         QStringLiteral("-Q"),
         dirs,
         {},
         {"-Q", "-UC:\\A;C:\\B c", "-IC:\\A;C:\\B c", "-OC:\\A;C:\\B c", "-RC:\\A;C:\\B c"}},
        {TCompilerID::ciFPC,
         QStringLiteral("-vew"),
         dirs,
         {},
         {"-vew", "-FuC:\\A", "-FiC:\\A", "-FlC:\\A", "-FoC:\\A", "-FuC:\\B c", "-FiC:\\B c",
          "-FlC:\\B c", "-FoC:\\B c"}},
        // Delphi XE and earlier never get namespaces; XE2 on do unless they are all blanks.
        {TCompilerID::ciDXE, QStringLiteral("-Q"), {}, QStringLiteral("System Vcl"), {"-Q"}},
        {TCompilerID::ciDXE2,
         QStringLiteral("-Q"),
         {},
         {},
         {"-Q", "-NSSystem;Vcl;winapi;Vcl.Imaging;System.Win"}},
        {TCompilerID::ciD101B, QStringLiteral("-Q"), {}, QStringLiteral("  "), {"-Q"}},
        {TCompilerID::ciDXE8,
         QString(),
         {QStringLiteral("/src")},
         QStringLiteral(" System  Vcl "),
         {"-U/src", "-I/src", "-O/src", "-R/src", "-NSSystem;Vcl"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.switches.toStdString());
        const std::shared_ptr<ICompiler> compiler = Make(c.id);
        // The blank in the path shows that the executable stays a single list element and needs no
        // quoting.
        compiler->SetExecFile(QStringLiteral("/opt/my compilers/dcc32"));
        compiler->SetSwitches(c.switches);
        compiler->SetSearchDirs(std::make_shared<TSearchDirs>(c.dirs));
        if (c.namespaces)
            compiler->SetRTLNamespaces(*c.namespaces);
        const QStringList expected =
            QStringList{"/opt/my compilers/dcc32", "U_Test.pas"} + c.expectedTail;
        // The work folder does not appear among the arguments; the project is named without it.
        EXPECT_EQ(Base(compiler).CommandLine(QStringLiteral("/tmp/work/"), "U_Test.pas"), expected);
    }
    // Namespaces are stored only where they are needed.
    const std::shared_ptr<ICompiler> xe = Make(TCompilerID::ciDXE);
    xe->SetRTLNamespaces(QStringLiteral("System"));
    EXPECT_TRUE(xe->GetRTLNamespaces().isEmpty());
}

TEST(CompilerModel, CopiesAndListsAreIndependent)
{
    const std::shared_ptr<ICompiler> compiler = Make(TCompilerID::ciDXE3);
    compiler->SetExecFile(QStringLiteral("/x/dcc32.exe"));
    compiler->SetSwitches(QStringLiteral("-Q"));
    compiler->SetRTLNamespaces(QStringLiteral("System"));
    compiler->SetDisplayable(false);
    // An empty prefix means the default one, so the middle entry reads back as "Error: ".
    compiler->SetLogFilePrefixes({QStringLiteral("F! "), QString(), QStringLiteral("W! ")});
    EXPECT_EQ(compiler->GetLogFilePrefixes(),
              (TCompLogPrefixes{QStringLiteral("F! "), QStringLiteral("Error: "),
                                QStringLiteral("W! ")}));
    const auto dirs = std::make_shared<TSearchDirs>(QStringList{QStringLiteral("/a")});
    compiler->SetSearchDirs(dirs);
    dirs->Add(QStringLiteral("/b")); // the compiler kept its own copy
    // Reading gives a copy as well, so adding to it has no effect on the compiler. To change the
    // folders, a whole list must be set.
    compiler->GetSearchDirs()->Add(QStringLiteral("/c"));
    EXPECT_EQ(compiler->GetSearchDirs()->ToStrings(), QStringList{QStringLiteral("/a")});

    // The clone has to be a separate object that carries all settings over, including those that
    // differ from the defaults.
    const auto copy = CloneAs<ICompiler>(dynamic_cast<const IClonable&>(*compiler));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), compiler.get());
    EXPECT_EQ(copy->GetID(), TCompilerID::ciDXE3);
    EXPECT_EQ(copy->GetExecFile(), compiler->GetExecFile());
    EXPECT_EQ(copy->GetSwitches(), QStringLiteral("-Q"));
    EXPECT_EQ(copy->GetRTLNamespaces(), QStringLiteral("System"));
    EXPECT_FALSE(copy->GetDisplayable());
    EXPECT_EQ(copy->GetLogFilePrefixes(), compiler->GetLogFilePrefixes());
    copy->SetSearchDirs(std::make_shared<TSearchDirs>(QStringList{QStringLiteral("/z")}));
    EXPECT_EQ(compiler->GetSearchDirs()->ToStrings(), QStringList{QStringLiteral("/a")});

    // Assigning lists clones every compiler: changing the copy leaves the source alone.
    const std::shared_ptr<ICompilers> source = TCompilersFactory::CreateCompilers();
    source->GetCompiler(TCompilerID::ciFPC)->SetExecFile(QStringLiteral("/usr/bin/fpc"));
    const auto target = std::make_shared<TCompilers>();
    target->Assign(*source);
    const std::shared_ptr<ICompiler> fpc = target->GetCompiler(TCompilerID::ciFPC);
    EXPECT_EQ(fpc->GetExecFile(), QStringLiteral("/usr/bin/fpc"));
    EXPECT_NE(fpc.get(), source->GetCompiler(TCompilerID::ciFPC).get());
    fpc->SetExecFile(QStringLiteral("/elsewhere/fpc"));
    fpc->SetSearchDirs(std::make_shared<TSearchDirs>(QStringList{QStringLiteral("/q")}));
    EXPECT_EQ(source->GetCompiler(TCompilerID::ciFPC)->GetExecFile(),
              QStringLiteral("/usr/bin/fpc"));
    EXPECT_TRUE(source->GetCompiler(TCompilerID::ciFPC)->GetSearchDirs()->IsEmpty());
    // Only another list of compilers can be assigned; anything else is a programming error and
    // raises EBug.
    EXPECT_THROW(target->Assign(TSearchDirs()), EBug);

    for (const std::shared_ptr<ICompiler>& c : *target)
        c->SetDisplayable(false);
    EXPECT_FALSE(target->HaveDisplayable());
    // One displayable compiler is enough for the list to report that it has some.
    target->GetCompiler(TCompilerID::ciD2)->SetDisplayable(true);
    EXPECT_TRUE(target->HaveDisplayable());
}

// The result comes from the exit code and the warning prefix, and the log from the output split
// into lines, where \r\n, \n and a lone \r each end a line.
TEST(CompilerModel, LogIsFilteredAndJudged)
{
    QTemporaryDir dir;
    const std::shared_ptr<ICompiler> compiler = Make(TCompilerID::ciFPC);
    // An empty line goes, a line of blanks stays; errors list fatal lines first.
    compiler->SetExecFile(FakeCompiler(dir.path(),
                                       "x Warning: y\r\n\r\n   \nU.pas(3) Error: e1\n"
                                       "Fatal: f\rU.pas(9) Error: e2\n",
                                       0));
    // The log names errors, yet the exit code is 0, so the result is only a warning.
    EXPECT_EQ(compiler->Compile(dir.path() + u'/', "U_Test.pas"), TCompileResult::crWarning);
    QStringList lines;
    compiler->Log(TCompLogFilter::cfAll, lines);
    EXPECT_EQ(lines, (QStringList{"x Warning: y", "   ", "U.pas(3) Error: e1", "Fatal: f",
                                  "U.pas(9) Error: e2"}));
    // The list is replaced and not added to, which is why it can be reused from call to call. A
    // filtered line keeps only what follows the prefix, so "x Warning: y" gives "y".
    compiler->Log(TCompLogFilter::cfWarnings, lines);
    EXPECT_EQ(lines, QStringList{"y"});
    compiler->Log(TCompLogFilter::cfErrors, lines);
    EXPECT_EQ(lines, (QStringList{"f", "e1", "e2"}));
    EXPECT_EQ(compiler->Log(TCompLogFilter::cfErrors), QStringLiteral("f\r\ne1\r\ne2"));
    // The text form joins lines with \r\n whatever the compiler wrote. The first line has 12
    // characters, so the 13th is the \r that follows it.
    EXPECT_EQ(compiler->Log(TCompLogFilter::cfAll).left(13), QStringLiteral("x Warning: y\r"));
    EXPECT_TRUE(compiler->HasErrorsOrWarnings());
    EXPECT_EQ(compiler->GetLastCompileResult(), TCompileResult::crWarning);

    // The warning prefix is matched case-sensitively, and it is the compiler's own prefix.
    compiler->SetExecFile(FakeCompiler(dir.path(), "x warning: y\nWARNING: z\n", 0));
    EXPECT_EQ(compiler->Compile(dir.path(), "U_Test.pas"), TCompileResult::crSuccess);
    EXPECT_FALSE(compiler->HasErrorsOrWarnings());
    EXPECT_TRUE(compiler->Log(TCompLogFilter::cfWarnings).isEmpty());
    // The two empty prefixes keep their defaults; only the one for warnings changes. The same
    // output is compiled again and now counts as a warning.
    compiler->SetLogFilePrefixes({QString(), QString(), QStringLiteral("WARNING: ")});
    EXPECT_EQ(compiler->Compile(dir.path(), "U_Test.pas"), TCompileResult::crWarning);
    EXPECT_EQ(compiler->Log(TCompLogFilter::cfWarnings), QStringLiteral("z"));

    // A non-zero exit code is an error whatever the log says.
    compiler->SetExecFile(FakeCompiler(dir.path(), "all fine\n", 1));
    EXPECT_EQ(compiler->Compile(dir.path(), "U_Test.pas"), TCompileResult::crError);
    EXPECT_TRUE(compiler->HasErrorsOrWarnings());

    // Deleting the executable makes the result unknown again.
    compiler->SetExecFile(FakeCompiler(dir.path(), "", 0));
    EXPECT_EQ(compiler->Compile(dir.path(), "U_Test.pas"), TCompileResult::crSuccess);
    // The result depends on the executable still being there, not just on the last run, so it
    // falls back to crQuery although that run succeeded.
    QFile::remove(compiler->GetExecFile());
    EXPECT_FALSE(compiler->IsAvailable());
    EXPECT_EQ(compiler->GetLastCompileResult(), TCompileResult::crQuery);
}

// A compiler that cannot be started raises an exception instead of returning a result, and the
// state of the last good run must survive it.
TEST(CompilerModel, CompilerThatCannotRunRaisesWithItsNameAndKeepsItsLog)
{
    QTemporaryDir dir;
    const std::shared_ptr<ICompiler> compiler = Make(TCompilerID::ciFPC);
    compiler->SetExecFile(FakeCompiler(dir.path(), "a Warning: b\n", 0));
    // Fills the log and result that the failed run below must leave untouched.
    ASSERT_EQ(compiler->Compile(dir.path(), "U_Test.pas"), TCompileResult::crWarning);
    compiler->SetExecFile(dir.path() + QStringLiteral("/missing/fpc"));
    try {
        compiler->Compile(dir.path(), "U_Test.pas");
        FAIL() << "a missing compiler must raise";
    } catch (const ECompilerError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOENT);
        EXPECT_EQ(e.Message(), qt_error_string(ENOENT));
        EXPECT_EQ(e.Compiler(), QStringLiteral("Free Pascal"));
        // Assign must carry over the error code and the compiler's name along with the message,
        // and refuses an exception of another class.
        ECompilerError copy;
        copy.Assign(e);
        EXPECT_EQ(copy.ErrorCode(), ENOENT);
        EXPECT_EQ(copy.Compiler(), e.Compiler());
        EXPECT_THROW(copy.Assign(EBug("x")), EAssertionFailed);
    }
    // The failed run changed neither the log nor the result.
    EXPECT_EQ(compiler->Log(TCompLogFilter::cfWarnings), QStringLiteral("b"));
    // An executable that exists has to be set first: with the missing one the result would read as
    // crQuery and hide the value kept from the first run.
    compiler->SetExecFile(FakeCompiler(dir.path(), "", 0));
    EXPECT_EQ(compiler->GetLastCompileResult(), TCompileResult::crWarning);
}

TEST(CompilerModel, CompilerPastItsTimeLimitIsEndedBeforeCompileReturns)
{
    // The stand-in writes its process id, then an object file well after the limit (the limit
    // counts wait slices, so on a busy machine it is reached somewhat later than 10 s). If it were
    // left running it would still be alive, and its file would appear after the caller had
    // deleted the object files and moved on to the next compiler.
    QTemporaryDir dir;
    const std::shared_ptr<ICompiler> compiler = Make(TCompilerID::ciFPC);
    // In the shell $$ is the script's own process id. The file names are relative, so they land in
    // the folder passed to Compile. The sleep is far longer than the limit, so the last line is
    // reached only by a process that was left running.
    compiler->SetExecFile(WriteScript(dir.path(), QStringLiteral("slowcc"),
                                      "echo $$ > pid.txt\nsleep 25\necho late > U_Test.o\n"));
    try {
        compiler->Compile(dir.path(), "U_Test.pas");
        FAIL() << "a compiler past its limit must raise";
    } catch (const ECompilerError& e) {
        EXPECT_EQ(e.ErrorCode(), 0x20000001);
        EXPECT_EQ(e.Message(), QStringLiteral("Application timed out"));
        EXPECT_EQ(e.Compiler(), QStringLiteral("Free Pascal"));
    }
    QFile pidFile(dir.path() + QStringLiteral("/pid.txt"));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const int pid = pidFile.readAll().trimmed().toInt();
    // An unreadable number converts to 0, and kill with 0 addresses the test's own process group,
    // which would succeed and say nothing about the script.
    ASSERT_GT(pid, 0);
    // Signal 0 sends nothing and only asks whether the process exists. One that has ended but was
    // not yet waited for still counts as existing, so ESRCH shows that it was also collected.
    EXPECT_NE(::kill(pid, 0), 0);
    EXPECT_EQ(errno, ESRCH);
    compiler->DeleteObjFiles(dir.path(), "U_Test.pas");
    ::sleep(1); // the stand-in is dead (checked above), so nothing can appear from now on
    EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/U_Test.o")));
}

TEST(CompilerModel, RealFreePascalCompilesAreJudgedAndObjectFilesDeleted)
{
    // Without the real compiler this test fails and is not skipped, so the machine that runs it
    // must have Free Pascal installed.
    const QString fpcPath = QStandardPaths::findExecutable(QStringLiteral("fpc"));
    ASSERT_FALSE(fpcPath.isEmpty()) << "fpc must be on PATH";
    struct TCase
    {
        const char* unit;
        const char* body;
        TCompileResult expected;
        // When this is empty the filtered log must be empty too, as for the unit that compiles
        // cleanly.
        const char* inLog; // text the filtered log must hold
        TCompLogFilter filter;
    };
    // The second unit returns a variable that was never given a value, which draws a warning
    // naming X. The third uses an undeclared name, which stops the compilation.
    const TCase cases[] = {
        {"U_Good", "function Add(A, B: Integer): Integer;\nbegin\n  Result := A + B;\nend;\n",
         TCompileResult::crSuccess, "", TCompLogFilter::cfWarnings},
        {"U_Warn",
         "function Add(A, B: Integer): Integer;\nvar\n  X: Integer;\nbegin\n  Result := X;\nend;\n",
         TCompileResult::crWarning, "\"X\"", TCompLogFilter::cfWarnings},
        {"U_Bad", "function Add(A, B: Integer): Integer;\nbegin\n  Result := Missing;\nend;\n",
         TCompileResult::crError, "Missing", TCompLogFilter::cfErrors},
    };
    QTemporaryDir dir;
    const std::shared_ptr<ICompiler> fpc = Make(TCompilerID::ciFPC);
    fpc->SetExecFile(fpcPath);
    ASSERT_TRUE(fpc->IsAvailable());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.unit);
        const QString project = QString::fromLatin1(c.unit) + QStringLiteral(".pas");
        QFile src(dir.path() + u'/' + project);
        ASSERT_TRUE(src.open(QIODevice::WriteOnly));
        // Free Pascal expects the unit's name to match its file name, so both are built from the
        // same field.
        src.write(QByteArray("unit ") + c.unit +
                  ";\n\ninterface\n\nfunction Add(A, B: Integer): Integer;\n\nimplementation\n\n" +
                  c.body + "\nend.\n");
        // Closed before compiling, so that the compiler reads the whole source and not what
        // happened to be flushed.
        src.close();
        EXPECT_EQ(fpc->Compile(dir.path(), project), c.expected)
            << fpc->Log(TCompLogFilter::cfAll).toStdString();
        EXPECT_EQ(fpc->GetLastCompileResult(), c.expected);
        const QString filtered = fpc->Log(c.filter);
        if (*c.inLog)
            EXPECT_TRUE(filtered.contains(QString::fromLatin1(c.inLog))) << filtered.toStdString();
        else
            EXPECT_TRUE(filtered.isEmpty()) << filtered.toStdString();
        // Object files are required only after a successful compile. The deletion below runs in
        // all three cases and must cope with files that are not there.
        if (c.expected != TCompileResult::crError) {
            EXPECT_TRUE(QFile::exists(dir.path() + u'/' + c.unit + ".o"));
            EXPECT_TRUE(QFile::exists(dir.path() + u'/' + c.unit + ".ppu"));
        }
        fpc->DeleteObjFiles(dir.path(), project);
        EXPECT_FALSE(QFile::exists(dir.path() + u'/' + c.unit + ".o"));
        EXPECT_FALSE(QFile::exists(dir.path() + u'/' + c.unit + ".ppu"));
        EXPECT_TRUE(QFile::exists(dir.path() + u'/' + project)); // the source stays
    }
}

TEST(CompilerModel, DelphiObjectFilesAreDeleted)
{
    QTemporaryDir dir;
    // Opening for writing is enough to create each file, empty, and it closes at the end of the
    // loop body. The .o file belongs to Free Pascal, so a Delphi compiler has to leave it alone.
    for (const char* name : {"U_X.dcu", "U_X.pas", "U_X.o"}) {
        QFile f(dir.path() + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Make(TCompilerID::ciD2010)->DeleteObjFiles(dir.path(), "U_X.pas");
    EXPECT_FALSE(QFile::exists(dir.path() + "/U_X.dcu"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/U_X.pas"));
    EXPECT_TRUE(QFile::exists(dir.path() + "/U_X.o"));
    Make(TCompilerID::ciD7)->DeleteObjFiles(dir.path(), "U_X.pas"); // nothing left: no error
}

// Detection reads the installation folder from the registry files of the prefix and turns the
// Windows path into one below dosdevices. The command line then starts with wine, which gets the
// found executable as its first argument.
TEST(CompilerModel, DelphiInstallationsAreFoundInTheWinePrefixAndRunThroughWine)
{
    const QString prefix = QStringLiteral(PELORIN_FIXTURES_DIR "/compilers/wineprefix");
    const TEnvGuard env("WINEPREFIX", prefix.toLocal8Bit());

    struct TCase
    {
        TCompilerID id;
        bool found;
        // Where nothing is found this is the path set beforehand, because a failed detection must
        // not clear the user's own choice.
        QString exe;
    };
    const TCase cases[] = {
        // The machine's key wins over the user's; the folder's case on disk is found.
        {TCompilerID::ciD7, true,
         prefix + QStringLiteral("/dosdevices/c:/Program Files/Borland/Delphi7/bin/dcc32.exe")},
        // Only a binary value: no string, and nothing for the user.
        {TCompilerID::ciD6, false, QStringLiteral("/keep/me")},
        // Value names ignore case; escapes are read; an expandable string is a string.
        {TCompilerID::ciD2009w32, true,
         prefix + QString::fromUtf8("/dosdevices/c:/Tools/D\u00e9lphi \"2009\"/Bin/DCC32.exe")},
        // Only the user has it, and its folder lacks the trailing backslash.
        {TCompilerID::ciD101B, true,
         prefix + QStringLiteral("/dosdevices/d:/Embarcadero/Studio/18.0/Bin/DCC32.exe")},
        {TCompilerID::ciD2, false, QStringLiteral("/keep/me")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.id));
        const std::shared_ptr<ICompiler> compiler = Make(c.id);
        // Set before each detection, so a path left alone can be told from one that was emptied.
        compiler->SetExecFile(QStringLiteral("/keep/me"));
        EXPECT_EQ(dynamic_cast<ICompilerAutoDetect&>(*compiler).DetectExeFile(), c.found);
        EXPECT_EQ(compiler->GetExecFile(), c.exe);
    }
    // The name @ stands for the key's default value. The key is found in spite of its lower case
    // and the backslash at its end.
    EXPECT_EQ(TRegistryHives().ReadString(TRegistryRoot::LocalMachine,
                                          QStringLiteral("\\software\\codegear\\bds\\6.0\\"), "@"),
              QStringLiteral("default value"));
    {
        // No prefix at all: nothing is found and nothing fails.
        QTemporaryDir empty;
        // Holds only inside this block. The detection further down needs the fixture prefix again.
        const TEnvGuard none("WINEPREFIX", empty.path().toLocal8Bit());
        const std::shared_ptr<ICompiler> d7 = Make(TCompilerID::ciD7);
        EXPECT_FALSE(dynamic_cast<ICompilerAutoDetect&>(*d7).DetectExeFile());
        EXPECT_TRUE(d7->GetExecFile().isEmpty());
    }

    // The found executable is a Windows program: it runs through the wine on PATH. A stand-in
    // wine shows what it was given.
    QTemporaryDir bin;
    // The script prints all its arguments and then a warning with the second, the project file.
    // The log therefore shows what was passed and in which order, and the result becomes
    // crWarning.
    WriteScript(bin.path(), QStringLiteral("wine"), "echo \"ran: $*\"\necho \"Warning: $2\"\n");
    // The script's folder goes in front, so it is found before any wine installed on the machine,
    // while the rest of PATH stays usable.
    const TEnvGuard path("PATH", (bin.path() + u':' + qEnvironmentVariable("PATH")).toLocal8Bit());
    const std::shared_ptr<ICompiler> d7 = Make(TCompilerID::ciD7);
    ASSERT_TRUE(dynamic_cast<ICompilerAutoDetect&>(*d7).DetectExeFile());
    ASSERT_TRUE(d7->IsAvailable());
    EXPECT_TRUE(TCompilerBase::IsWindowsProgram(d7->GetExecFile()));
    // A shell script is not a Windows program, although it is executable, so it would be started
    // directly.
    EXPECT_FALSE(TCompilerBase::IsWindowsProgram(bin.path() + QStringLiteral("/wine")));
    d7->SetSwitches(QStringLiteral("-Q"));
    EXPECT_EQ(d7->Compile(bin.path(), "U_Test.pas"), TCompileResult::crWarning);
    // Wine is given the executable, then the project, then the switches. The script's two lines
    // come back joined by \r\n.
    EXPECT_EQ(d7->Log(TCompLogFilter::cfAll), QStringLiteral("ran: ") + d7->GetExecFile() +
                                                  " U_Test.pas -Q\r\nWarning: U_Test.pas");
}
