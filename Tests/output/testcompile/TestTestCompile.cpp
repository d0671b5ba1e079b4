// Test units and test compiles: the unit's name, file and encoding; compiles with the real Free
// Pascal compiler giving success, warning and error with their logs; the private folder the unit
// is written to and left behind empty; the worker thread; a compiler that cannot be run.

#include "../srcgen/SnippetFixtures.h"
#include "CIGuard.h"
#include "Compilers.UCompilerBase.h"
#include "Compilers.UCompilers.h"
#include "Compilers.UIntfs.h"
#include "UEncodings.h"
#include "UTestCompile.h"
#include "UTestUnit.h"
#include "UUnitAnalyser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using enum TSnippetKind;

// Every temporary file of this run goes to a folder of its own, so a test can see what a compile
// leaves behind.
class TPrivateTempEnvironment : public TPrivateConfigEnvironment
{
public:
    // Static, so tests can ask for the folder without holding the environment object. The path is
    // set once SetUp has run.
    static QString TempDir() { return sTempDir; }
    // Runs once before the tests. The folder is created first, in the usual temporary location,
    // and then becomes the temporary folder itself.
    void SetUp() override
    {
        TPrivateConfigEnvironment::SetUp();
        fTemp = std::make_unique<QTemporaryDir>();
        sTempDir = fTemp->path();
        // On Unix, Qt takes its temporary path from this variable, so temporary folders created
        // later by the code under test land inside sTempDir.
        qputenv("TMPDIR", sTempDir.toLocal8Bit());
    }
    void TearDown() override
    {
        // Deletes the folder with whatever is still in it, then lets the base class undo its own
        // set-up.
        fTemp.reset();
        TPrivateConfigEnvironment::TearDown();
    }

private:
    std::unique_ptr<QTemporaryDir> fTemp;
    static inline QString sTempDir;
};

// The initialiser runs before main, which registers the environment in time for RUN_ALL_TESTS.
// GoogleTest owns the object and deletes it, so it must not be deleted here.
const auto* const gEnv = ::testing::AddGlobalTestEnvironment(new TPrivateTempEnvironment);

// Lists hidden entries as well as ordinary ones, so that an empty result means the compile left
// nothing at all in the folder.
QStringList TempEntries()
{
    return QDir(TPrivateTempEnvironment::TempDir())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A compiler that records what it was asked and what it saw in the folder at that moment.
class TFakeCompiler : public ICompiler
{
public:
    TFakeCompiler(TCompilerID id, bool available) : fID(id), fAvailable(available) {}

    // Set by a test before the compile. It is returned by Compile and reported again by
    // GetLastCompileResult.
    TCompileResult NextResult = TCompileResult::crSuccess;
    // Makes Compile throw, but after the object file has been created, so the clean-up after a
    // failure has something to remove.
    bool Fails = false;
    QStringList Calls;
    // What the latest Compile call saw; a further call overwrites the values. A test that compares
    // two runs has to copy them in between.
    QString SeenPath, SeenProject, SeenSource;
    QFile::Permissions SeenPermissions;

    QString GetName() const override { return QStringLiteral("Fake"); }
    TCompilerID GetID() const override { return fID; }
    QString GetIDString() const override { return QStringLiteral("Fake"); }
    bool IsAvailable() const override { return fAvailable; }
    // From here to SetDisplayable the members are stubs: getters give fixed or empty values and
    // setters drop what they are given. The tests check nothing that depends on them.
    QString GetExecFile() const override { return {}; }
    void SetExecFile(const QString&) override {}
    QString GetDefaultSwitches() const override { return {}; }
    QString GetSwitches() const override { return {}; }
    void SetSwitches(const QString&) override {}
    bool RequiresRTLNamespaces() const override { return false; }
    QString GetDefaultRTLNamespaces() const override { return {}; }
    QString GetRTLNamespaces() const override { return {}; }
    void SetRTLNamespaces(const QString&) override {}
    std::shared_ptr<ISearchDirs> GetSearchDirs() const override { return nullptr; }
    void SetSearchDirs(const std::shared_ptr<ISearchDirs>&) override {}
    TCompLogPrefixes GetLogFilePrefixes() const override { return {}; }
    void SetLogFilePrefixes(const TCompLogPrefixes&) override {}
    bool GetDisplayable() const override { return true; }
    void SetDisplayable(bool) override {}
    // Records the call, inspects the folder, leaves an object file, and then either throws or
    // returns NextResult. The inspection has to happen here, because the folder is gone by the
    // time the test gets control back.
    TCompileResult Compile(const QString& path, const QString& project) override
    {
        Calls << QStringLiteral("Compile");
        SeenPath = path;
        SeenProject = project;
        SeenPermissions = QFile::permissions(path);
        QFile f(QDir(path).filePath(project));
        if (f.open(QIODevice::ReadOnly))
            SeenSource = QString::fromLatin1(f.readAll());
        // Leave an object file behind, as a real compiler does.
        QFile obj(QDir(path).filePath(QFileInfo(project).completeBaseName() + ".o"));
        // Opening for writing is enough to create an empty file. For U_CharToHex.pas it is
        // U_CharToHex.o; completeBaseName cuts off the last suffix alone, so dots within a unit
        // name are kept.
        obj.open(QIODevice::WriteOnly);
        if (Fails)
            throw ECompilerError(QStringLiteral("Can't run the fake compiler"));
        return NextResult;
    }
    void DeleteObjFiles(const QString& path, const QString& project) override
    {
        Calls << QStringLiteral("DeleteObjFiles");
        // Builds the name in the same way as Compile does. If the two differed, the object file
        // would stay in the folder.
        QFile::remove(QDir(path).filePath(QFileInfo(project).completeBaseName() + ".o"));
    }
    void Log(TCompLogFilter, QStringList&) const override {}
    QString Log(TCompLogFilter) const override { return {}; }
    bool HasErrorsOrWarnings() const override { return false; }
    TCompileResult GetLastCompileResult() const override { return NextResult; }

private:
    TCompilerID fID;
    bool fAvailable;
};

class TFakeCompilers : public ICompilers
{
public:
    std::vector<std::shared_ptr<ICompiler>> List;

    // Returns the concrete type, so a test can set NextResult or Fails and read Calls, while the
    // list shares the same object as an ICompiler.
    std::shared_ptr<TFakeCompiler> Add(TCompilerID id, bool available)
    {
        auto c = std::make_shared<TFakeCompiler>(id, available);
        List.push_back(c);
        return c;
    }
    // Gives the first compiler with that ID, or null when there is none.
    std::shared_ptr<ICompiler> GetCompiler(TCompilerID id) const override
    {
        for (const auto& c : List)
            if (c->GetID() == id)
                return c;
        return nullptr;
    }
    int GetCount() const override { return int(List.size()); }
    int GetAvailableCount() const override
    {
        int n = 0;
        for (const auto& c : List)
            n += c->IsAvailable();
        return n;
    }
    // Plain pointers into the vector, equal when it is empty. Add may move the elements, so
    // compilers must not be added during a loop over them.
    const std::shared_ptr<ICompiler>* begin() const override { return List.data(); }
    const std::shared_ptr<ICompiler>* end() const override { return List.data() + List.size(); }
    bool HaveDisplayable() const override { return true; }
};

// IntToHex comes from SysUtils, so a test that really compiles this must name that unit. There is
// no line break after the last "end;", which the exact comparison of the generated source relies
// on.
const QString kRoutine = QStringLiteral("function CharToHex(C: Char): string;\r\nbegin\r\n"
                                        "  Result := IntToHex(Ord(C), 2);\r\nend;");

// ---------------------------------------------------------------------------------------------
// Unit analyser

TEST(UnitAnalyser, UnitNames)
{
    struct TCase
    {
        QString Source;
        QString Name;  // empty: must fail
        QString Error; // the message when it must fail
    };
    const QString notUnit = "Source code is not a valid unit";
    const QString badName = "Invalid unit name found in source code";
    // Comments and directives before the keyword are skipped, and spaces around the dots are
    // dropped, so "Foo . Bar.Baz" gives "Foo.Bar.Baz". Without "unit" as the first word the source
    // is not a unit; with it, a missing or malformed name is the other error, even for "unit"
    // alone.
    const TCase cases[] = {
        {"unit Foo;\r\ninterface\r\nimplementation\r\nend.", "Foo", {}},
        {"{ about }\r\n(* more *)\r\n// and\r\n{$MODE DELPHI}\r\nUNIT Foo . Bar.Baz ;",
         "Foo.Bar.Baz",
         {}},
        {"unit Name.Index;", "Name.Index", {}},
        {"program Foo;", {}, notUnit},
        {"", {}, notUnit},
        {"foo unit Foo;", {}, notUnit},
        {"unit 1Foo;", {}, badName},
        {"unit Foo.;", {}, badName},
        {"unit Foo.2;", {}, badName},
        {"unit 'Foo';", {}, badName},
        {"unit", {}, badName},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Source.toStdString());
        // Both outcomes are checked by one table. A bad source that is accepted fails on the empty
        // Name, and a good source that is refused fails on the empty Error.
        try {
            EXPECT_EQ(TUnitAnalyser::UnitName(c.Source), c.Name);
            EXPECT_FALSE(c.Name.isEmpty()) << "no error";
        } catch (const EUnitAnalyser& e) {
            EXPECT_EQ(e.Message(), c.Error);
        }
    }
}

TEST(UnitAnalyser, RequiredEncoding)
{
    // Text that fits Windows code page 1252 keeps that encoding, including the accented letter and
    // the euro sign. Omega is not in that page, so it calls for UTF-8, code page 65001.
    EXPECT_EQ(TUnitAnalyser::RequiredEncoding("plain ASCII")->CodePage(), 1252);
    EXPECT_EQ(TUnitAnalyser::RequiredEncoding(QString::fromUtf8("caf\u00e9 \u20ac"))->CodePage(),
              1252);
    EXPECT_EQ(TUnitAnalyser::RequiredEncoding(QString::fromUtf8("\u03a9"))->CodePage(), 65001);
}

// ---------------------------------------------------------------------------------------------
// Test units

TEST(TestUnit, NamesFileAndEncoding)
{
    TSnippetSet set;
    QTemporaryDir dir;
    struct TCase
    {
        QString Name;
        TSnippetKind Kind;
        QString Source;
        QString FileName;
        QByteArray Bytes; // the whole file; empty: only its start is checked
        QByteArray Starts;
    };
    const QString unitSource = "{ A unit }\r\n// with comments\r\nunit Foo.Bar;\r\ninterface\r\n"
                               "implementation\r\nend.";
    // The omega stands in a comment, yet it decides the encoding of the whole file.
    const QString utf8Unit = QString::fromUtf8("unit U8;\r\n// \u03a9\r\ninterface\r\n"
                                               "implementation\r\nend.");
    // A routine's unit is named "U_" plus the snippet's name, with one underscore for each
    // character outside ASCII: two such characters after "Caf" give "U_Caf__". A unit snippet
    // takes its name from the source, so "AnyName" is saved as Foo.Bar.pas. Files that need UTF-8
    // start with a byte order mark.
    const TCase cases[] = {
        {"CharToHex", skRoutine, kRoutine, "U_CharToHex.pas", {}, "unit U_CharToHex;\r\n"},
        {QString::fromUtf8("Caf\u00e9\u03a9"),
         skRoutine,
         QString::fromUtf8("procedure Caf\u00e9\u03a9;\r\nbegin\r\nend;"),
         "U_Caf__.pas",
         {},
         "\xEF\xBB\xBF"
         "unit U_Caf__;\r\n"},
        {"AnyName", skUnit, unitSource, "Foo.Bar.pas", unitSource.toLatin1(), {}},
        {"U8", skUnit, utf8Unit, "U8.pas", "\xEF\xBB\xBF" + utf8Unit.toUtf8(), {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.FileName.toStdString());
        TSnippet* s = set.Add(c.Name, c.Kind, c.Source);
        QString fileName;
        // SaveUnit gives back the full path through its second argument, which the checks below
        // then open.
        TTestUnit(s).SaveUnit(dir.path(), fileName);
        EXPECT_EQ(fileName, dir.filePath(c.FileName));
        QFile f(fileName);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Unit snippets must be saved byte for byte as written. For generated units the beginning
        // is enough here; the next test compares the text of one in full.
        if (!c.Bytes.isEmpty())
            EXPECT_EQ(bytes, c.Bytes);
        else
            EXPECT_TRUE(bytes.startsWith(c.Starts)) << bytes.left(40).toStdString();
    }
    // A missing snippet is refused on construction, before a name or source is asked for.
    EXPECT_THROW(TTestUnit(nullptr), EAssertionFailed);
}

TEST(TestUnit, SourceOfARoutineIsAUnitWithItAndItsNeeds)
{
    TSnippetSet set;
    TSnippet* s = set.Add("CharToHex", skRoutine, kRoutine, {"SysUtils"});
    // The heading goes to the interface and the complete routine to the implementation, with the
    // snippet's unit in the uses clause. No comments are added to a test unit.
    EXPECT_EQ(TTestUnit(s).GenerateUnitSource(),
              "unit U_CharToHex;\r\n\r\ninterface\r\n\r\nuses\r\n  SysUtils;\r\n\r\n"
              "function CharToHex(C: Char): string;\r\n\r\nimplementation\r\n\r\n" +
                  kRoutine + "\r\n\r\nend.\r\n");
}

// ---------------------------------------------------------------------------------------------
// Test compiles with stand-in compilers: order, folder, clean-up, failures

TEST(TestCompile, PrivateFolderUsedAndRemoved)
{
    TSnippetSet set;
    TSnippet* s = set.Add("CharToHex", skRoutine, kRoutine, {"SysUtils"});
    auto compilers = std::make_shared<TFakeCompilers>();
    auto first = compilers->Add(TCompilerID::ciD2, true);
    // An unavailable compiler between two available ones: it has to be passed over without ending
    // the run.
    compilers->Add(TCompilerID::ciD3, false);
    auto last = compilers->Add(TCompilerID::ciFPC, true);
    // Neither a warning nor an error result stops the remaining compilers; just an exception does
    // that.
    first->NextResult = TCompileResult::crWarning;
    last->NextResult = TCompileResult::crError;

    const TCompileResults results = TTestCompile::Compile(compilers, s);

    // Entries not set here keep their default, so the comparison also covers ciD3, which was not
    // run.
    TCompileResults expected;
    expected[TCompilerID::ciD2] = TCompileResult::crWarning;
    expected[TCompilerID::ciFPC] = TCompileResult::crError;
    EXPECT_EQ(results, expected);
    for (const auto& c : {first, last}) {
        // Object files are deleted straight after each compile, even when the result was an error,
        // so the next compiler does not find those of the previous one.
        EXPECT_EQ(c->Calls, QStringList({"Compile", "DeleteObjFiles"}));
        EXPECT_EQ(c->SeenProject, "U_CharToHex.pas");
        EXPECT_TRUE(c->SeenSource.startsWith("unit U_CharToHex;"));
        // A folder of its own inside the temporary folder, open to the user alone.
        EXPECT_EQ(QFileInfo(c->SeenPath).path(), TPrivateTempEnvironment::TempDir());
        // Qt reports the rights of the owner and of the current user separately, and both are full
        // here. Equality also rules out rights for the group or for others.
        EXPECT_EQ(c->SeenPermissions, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    }
    EXPECT_NE(first->SeenPath, TPrivateTempEnvironment::TempDir());
    // Nothing is left: neither the unit, nor the object files, nor the folder.
    EXPECT_FALSE(QFileInfo::exists(first->SeenPath));
    EXPECT_EQ(TempEntries(), QStringList());

    // Each compile has a new folder.
    const QString before = first->SeenPath;
    TTestCompile::Compile(compilers, s);
    EXPECT_NE(first->SeenPath, before);
}

TEST(TestCompile, NoCompilerAvailableGivesQueryEverywhere)
{
    TSnippetSet set;
    TSnippet* s = set.Add("CharToHex", skRoutine, kRoutine);
    auto compilers = std::make_shared<TFakeCompilers>();
    auto c = compilers->Add(TCompilerID::ciD7, false);
    // A default-constructed result set is expected, the same as if no compiler had been asked.
    EXPECT_EQ(TTestCompile::Compile(compilers, s), TCompileResults());
    EXPECT_TRUE(c->Calls.isEmpty());
    EXPECT_EQ(TempEntries(), QStringList());
}

TEST(TestCompile, CompilerErrorEndsTheRunAndLeavesNothing)
{
    TSnippetSet set;
    TSnippet* s = set.Add("CharToHex", skRoutine, kRoutine);
    auto compilers = std::make_shared<TFakeCompilers>();
    auto ok = compilers->Add(TCompilerID::ciD2, true);
    auto failing = compilers->Add(TCompilerID::ciD3, true);
    auto later = compilers->Add(TCompilerID::ciD4, true);
    // The middle one of three throws, which shows what happens to compilers before and after it.
    failing->Fails = true;

    EXPECT_THROW(TTestCompile::Compile(compilers, s), ECompilerError);
    EXPECT_EQ(ok->Calls, QStringList({"Compile", "DeleteObjFiles"}));
    // The exception leaves before DeleteObjFiles is reached, so the object file can disappear only
    // along with its folder.
    EXPECT_EQ(failing->Calls, QStringList({"Compile"}));
    EXPECT_TRUE(later->Calls.isEmpty());
    // The failing compiler's object file goes with the folder.
    EXPECT_EQ(TempEntries(), QStringList());

    // On the worker thread the error is kept to be raised again by the waiting thread.
    TTestCompileThread thread(compilers, s);
    thread.start();
    // The exception may be read once the thread has finished. The limit of 60 seconds keeps a
    // hanging thread from blocking the test run without end.
    ASSERT_TRUE(thread.wait(60000));
    // An ASSERT, because rethrowing a null exception pointer is undefined behaviour.
    ASSERT_TRUE(thread.FatalException());
    try {
        std::rethrow_exception(thread.FatalException());
    } catch (const ECompilerError& e) {
        EXPECT_EQ(e.Message(), "Can't run the fake compiler");
    }
    EXPECT_EQ(TempEntries(), QStringList());
}

TEST(TestCompile, InvalidUnitStopsBeforeAnyCompiler)
{
    TSnippetSet set;
    // Stored as a unit snippet although its source is a program, so finding the unit's name fails.
    TSnippet* s = set.Add("NotAUnit", skUnit, "program NotAUnit;\r\nbegin\r\nend.");
    auto compilers = std::make_shared<TFakeCompilers>();
    auto c = compilers->Add(TCompilerID::ciFPC, true);
    try {
        TTestCompile::Compile(compilers, s);
        // Reached when no exception came; without it the test would pass silently in that case.
        FAIL() << "no error";
    } catch (const EUnitAnalyser& e) {
        EXPECT_EQ(e.Message(), "Source code is not a valid unit");
    }
    // The unit's name is needed for the file, so the failure comes before a compiler is called,
    // and the temporary folder is empty afterwards.
    EXPECT_TRUE(c->Calls.isEmpty());
    EXPECT_EQ(TempEntries(), QStringList());
    EXPECT_THROW(TTestCompile::Compile(nullptr, s), EAssertionFailed);
    EXPECT_THROW(TTestCompile::Compile(compilers, nullptr), EAssertionFailed);
}

// ---------------------------------------------------------------------------------------------
// Test compiles with the real Free Pascal compiler

class RealCompile : public ::testing::Test
{
protected:
    std::shared_ptr<ICompilers> fCompilers;
    // The same object as the one in fCompilers. TTestCompile works through the list, and the tests
    // then read the log and last result from here.
    std::shared_ptr<ICompiler> fFPC;
    TSnippetSet fSet;

    void SetUp() override
    {
        const QString fpc = QStandardPaths::findExecutable(QStringLiteral("fpc"));
        PELORIN_REQUIRE_TOOL(!fpc.isEmpty(), "fpc is not installed");
        fCompilers = TCompilersFactory::CreateCompilers();
        fFPC = fCompilers->GetCompiler(TCompilerID::ciFPC);
        // Points the Free Pascal entry at the program found on the path, which the new list need
        // not know about.
        fFPC->SetExecFile(fpc);
    }
};

TEST_F(RealCompile, SuccessWarningAndErrorWithTheirLogs)
{
    struct TCase
    {
        const char* Title;
        QString Name;
        QString Source;
        TCompileResult Result;
        // A message the filtered log must hold (without its prefix); empty: the log is empty.
        QString InWarnings;
        QString InErrors;
    };
    // Each row fills at most one of the two log texts. The warning case must therefore show no
    // errors, and the failing case no warnings. The texts are Free Pascal's English messages.
    const TCase cases[] = {
        {"compiles", "CharToHex", kRoutine, TCompileResult::crSuccess, {}, {}},
        {"warns",
         "NoResult",
         "function NoResult: Integer;\r\nbegin\r\nend;",
         TCompileResult::crWarning,
         "Function result does not seem to be set",
         {}},
        {"fails",
         "Broken",
         "procedure Broken;\r\nbegin\r\n  Undeclared := 1;\r\nend;",
         TCompileResult::crError,
         {},
         "Identifier not found \"Undeclared\""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Title);
        // SysUtils is given to all three routines, though just CharToHex calls something from it.
        TSnippet* s = fSet.Add(c.Name, skRoutine, c.Source, {"SysUtils"});
        const TCompileResults results = TTestCompile::Compile(fCompilers, s);
        EXPECT_EQ(results[TCompilerID::ciFPC], c.Result)
            << fFPC->Log(TCompLogFilter::cfAll).toStdString();
        EXPECT_EQ(fFPC->GetLastCompileResult(), c.Result);
        // No Delphi compiler is set up here, so its entry stays at the value for "not compiled".
        EXPECT_EQ(results[TCompilerID::ciD7], TCompileResult::crQuery);
        // The filtered logs belong to the latest compile, so they have to be read before the next
        // round of the loop.
        const QString warnings = fFPC->Log(TCompLogFilter::cfWarnings);
        const QString errors = fFPC->Log(TCompLogFilter::cfErrors);
        if (c.InWarnings.isEmpty())
            EXPECT_TRUE(warnings.isEmpty()) << warnings.toStdString();
        else
            EXPECT_TRUE(warnings.contains(c.InWarnings)) << warnings.toStdString();
        if (c.InErrors.isEmpty())
            EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
        else
            EXPECT_TRUE(errors.contains(c.InErrors)) << errors.toStdString();
        EXPECT_EQ(TempEntries(), QStringList());
    }
}

TEST_F(RealCompile, UnitSnippetOnTheWorkerThread)
{
    // The snippet's name plays no part: the file is named after Pel.Test. The omega makes it
    // UTF-8, and the accented constant checks that the real compiler accepts the file in that
    // encoding.
    TSnippet* s = fSet.Add("Anything", skUnit,
                           QString::fromUtf8("// \u03a9 makes this UTF-8\r\nunit Pel.Test;\r\n"
                                             "interface\r\nconst S = '\u00e9';\r\n"
                                             "implementation\r\nend."));
    TTestCompileThread thread(fCompilers, s);
    // Constructing the thread does not start it; the compile begins with start().
    EXPECT_FALSE(thread.isRunning());
    thread.start();
    // The worker writes to the compiler object read below, so the checks must wait until it has
    // finished.
    ASSERT_TRUE(thread.wait(60000));
    EXPECT_FALSE(thread.FatalException());
    EXPECT_EQ(fFPC->GetLastCompileResult(), TCompileResult::crSuccess)
        << fFPC->Log(TCompLogFilter::cfAll).toStdString();
    EXPECT_EQ(TempEntries(), QStringList());
}

} // namespace
