// Units generated from a small library of real snippets compile with Free Pascal, in every
// comment style: the splitting of routines and classes and the order of declarations are what a
// compiler accepts, whatever line breaks the snippets were written with.

#include "CIGuard.h"
#include "SnippetFixtures.h"
#include "UIStringList.h"
#include "USourceGen.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

using enum TSnippetKind;

// Outcome of one compiler run. The defaults describe a run that did not finish, so a test
// expecting exit code 0 fails without a separate check.
struct TFpcRun
{
    int ExitCode = -1;
    QString Output;
};

// Runs fpc on one file with the unit folder as working directory, waits for it, and returns its
// exit code together with its messages. The caller must have written and closed the sources first.
TFpcRun RunFpc(const QString& dir, const QString& fileName,
               const QString& mode = QStringLiteral("-Mdelphi"))
{
    QProcess fpc;
    fpc.setWorkingDirectory(dir);
    // Standard output and standard error go into one stream, so the single readAll below collects
    // messages from both in the order they arrived.
    fpc.setProcessChannelMode(QProcess::MergedChannels);
    // The -Fu folder is what lets a unit's uses clause find another generated unit. -vew asks for
    // errors and warnings, which end up in the failure text of the tests.
    fpc.start(QStandardPaths::findExecutable(QStringLiteral("fpc")),
              {mode, QStringLiteral("-vew"), QStringLiteral("-Sghia"), QStringLiteral("-Fu") + dir,
               fileName});
    TFpcRun run;
    // False means that fpc did not start or was still running after 60 seconds. The result then
    // keeps ExitCode -1 and an empty Output.
    if (!fpc.waitForFinished(60000))
        return run;
    run.ExitCode = fpc.exitCode();
    run.Output = QString::fromLocal8Bit(fpc.readAll());
    return run;
}

// Writes the source as UTF-8 without a byte order mark, replacing an existing file of that name.
// The function returns void because ASSERT_TRUE needs that; a failed open ends this function, not
// the test that called it.
void WriteUnit(const QString& dir, const QString& unitName, const QString& source)
{
    QFile file(dir + QLatin1Char('/') + unitName + QStringLiteral(".pas"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is flushed and closed when it goes out of scope on return, so a compiler started
    // afterwards sees the complete source.
    file.write(source.toUtf8());
}

// A library with every kind of compilable snippet. Sources are written with LF alone or with CR
// LF; the generator must cope with either.
class GeneratedUnitsCompile : public ::testing::Test
{
protected:
    TSnippetSet fSet;
    // Both lists hold pointers handed out by fSet.Add; the fixture does not delete them.
    QList<TSnippet*> fHelpers; // chosen for the first unit
    QList<TSnippet*> fMain;    // chosen for the second unit, which uses the first

    // Builds the snippets, links those that need each other, and chooses some for each unit.
    // Several are linked but not chosen, so the generator has to find them by following the
    // dependencies.
    void SetUp() override
    {
        PELORIN_REQUIRE_TOOL(HaveProgram("fpc"), "fpc is not installed");
        // Text is read as Latin-1, so the Pascal literals below must stay within that character
        // set. Each snippet gets a description of two paragraphs, without which the truncate flag
        // of the test would have little to act on.
        auto add = [&](const char* name, TSnippetKind kind, const char* source,
                       const QStringList& units = {}) {
            return fSet.Add(QString::fromLatin1(name), kind, QString::fromLatin1(source), units,
                            false,
                            {QStringLiteral("About %1.").arg(QLatin1String(name)),
                             QStringLiteral("Second paragraph.")});
        };
        TSnippet* size = add("cBufSize", skConstant, "const\n  cBufSize = 4;");
        TSnippet* greeting = add("cGreeting", skConstant, "const\r\n  cGreeting = 'Hello';");
        // The bounds are 0..3 when cBufSize is 4. The array type needs the constant's value, so
        // the constant has to be declared ahead of it in the unit.
        TSnippet* buf = add("TBuf", skTypeDef, "type\n  TBuf = array[0..cBufSize - 1] of Byte;");
        // A record with an operator and a method, given as declaration and bodies in one source.
        // The generator has to part them, since bodies are not allowed in the interface section.
        TSnippet* vec = add("TVec", skClass,
                            "type\r\n"
                            "  TVec = record\r\n"
                            "    X, Y: Integer;\r\n"
                            "    class operator Add(const A, B: TVec): TVec;\r\n"
                            "    function Len: Integer;\r\n"
                            "  end;\r\n"
                            "\r\n"
                            "class operator TVec.Add(const A, B: TVec): TVec;\r\n"
                            "begin\r\n"
                            "  Result.X := A.X + B.X;\r\n"
                            "  Result.Y := A.Y + B.Y;\r\n"
                            "end;\r\n"
                            "\r\n"
                            "function TVec.Len: Integer;\r\n"
                            "begin\r\n"
                            "  Result := Abs(X) + Abs(Y);\r\n"
                            "end;\r\n");
        // The bodies come in the order Make, Step, Read while the class declares Step, Read, Make,
        // and a comment stands before the type keyword. Splitting therefore cannot rely on
        // matching order or on the source starting with "type".
        TSnippet* counter = add("TCounter", skClass,
                                "// Counts.\n"
                                "type\n"
                                "  TCounter = class(TObject)\n"
                                "  strict private\n"
                                "    fCount: Integer;\n"
                                "    fBuf: TBuf;\n"
                                "  public\n"
                                "    procedure Step;\n"
                                "    function Read: Integer;\n"
                                "    class function Make: TCounter;\n"
                                "    property Count: Integer read fCount;\n"
                                "  end;\n"
                                "\n"
                                "class function TCounter.Make: TCounter;\n"
                                "begin\n"
                                "  Result := TCounter.Create;\n"
                                "end;\n"
                                "\n"
                                "procedure TCounter.Step;\n"
                                "begin\n"
                                "  Inc(fCount);\n"
                                "  fBuf[0] := Byte(fCount);\n"
                                "end;\n"
                                "\n"
                                "function TCounter.Read: Integer;\n"
                                "begin\n"
                                "  Result := fCount;\n"
                                "end;\n");
        // Not chosen for a unit, so it gets there through Quad, which calls it.
        TSnippet* twice =
            add("Twice", skRoutine,
                "function Twice(X: Integer): Integer;\nbegin\n  Result := 2 * X;\nend;");
        // Required but not chosen, so declared forward with its directives.
        TSnippet* thrice = add("Thrice", skRoutine,
                               "function Thrice(X: Integer): Integer; overload; stdcall;\n"
                               "begin\n  Result := 3 * X;\nend;");
        // Gives four times X, as Twice is applied twice and Thrice(0) adds nothing: Quad(3) is 12.
        // It needs one routine declared with directives and one without.
        TSnippet* quad = add("Quad", skRoutine,
                             "function Quad(X: Integer): Integer; stdcall;\r\n"
                             "begin\r\n  Result := Twice(Twice(X)) + Thrice(0);\r\nend;");
        // Both chosen in its own right and required by UpperGreeting. It must still be written
        // once, because a second identical body would not compile.
        TSnippet* maxInt = add("MaxOf", skRoutine,
                               "function MaxOf(A, B: Integer): Integer; overload; cdecl;\n"
                               "begin\n  if A > B then Result := A else Result := B;\nend;");
        TSnippet* upper =
            add("UpperGreeting", skRoutine,
                "function UpperGreeting: string;\r\n"
                "begin\r\n  Result := UpperCase(cGreeting) + IntToStr(MaxOf(1, 2));\r\n"
                "end;",
                {"SysUtils"});
        // The unit name is in lower case here but is SysUtils in UpperGreeting. Pascal ignores
        // case in names and rejects a unit listed twice in a uses clause, so the generator has to
        // merge the two spellings.
        TSnippet* list = add("MakeList", skRoutine,
                             "function MakeList(const S: array of string): TStringList;\n"
                             "var\n  I: Integer;\n"
                             "begin\n  Result := TStringList.Create;\n"
                             "  for I := Low(S) to High(S) do\n    Result.Add(S[I]);\nend;",
                             {"Classes", "sysutils"});
        // A chain of two steps: TCounter needs TBuf, which needs cBufSize. Choosing the class
        // alone has to bring in both, with the constant first.
        TSnippetSet::Depend(buf, {size});
        TSnippetSet::Depend(counter, {buf});
        TSnippetSet::Depend(quad, {twice, thrice});
        TSnippetSet::Depend(upper, {greeting, maxInt});
        // TCounter comes first although it depends on others, and UpperGreeting precedes the MaxOf
        // it calls. The order of choice is thus not an order in which the declarations would
        // compile.
        fHelpers = {counter, vec, quad, upper, maxInt, list};

        // The second unit's routines need the first unit, by its dotted name.
        TSnippet* useCounter = add("CountTo", skRoutine,
                                   "function CountTo(N: Integer): Integer;\r\n"
                                   "var\r\n  C: TCounter;\r\n  I: Integer;\r\n"
                                   "begin\r\n  C := TCounter.Make;\r\n  try\r\n"
                                   "    for I := 1 to Quad(N) do\r\n      C.Step;\r\n"
                                   "    Result := C.Read;\r\n  finally\r\n    C.Free;\r\n"
                                   "  end;\r\nend;",
                                   {"Pelorin.Fixture.Helpers"});
        // CountTo steps a counter Quad(N) times, so CountTo(2) would return 8. It has no Depend
        // call for TCounter or Quad; those names are resolved by the compiler through the uses
        // clause.
        fMain = {useCounter};
    }

    // Uses a new generator for each unit, so snippets included for the helpers unit cannot turn up
    // in the main one as well.
    QString Generate(const QList<TSnippet*>& chosen, const QString& unitName, TCommentStyle style,
                     bool truncate)
    {
        TSourceGen gen;
        for (TSnippet* s : chosen)
            gen.IncludeSnippet(s);
        return gen.UnitAsString(unitName, style, truncate);
    }
};

TEST_F(GeneratedUnitsCompile, InEveryCommentStyle)
{
    // Three styles with truncation off and on make six rounds, each generating both units and
    // running the compiler once.
    for (TCommentStyle style :
         {TCommentStyle::csNone, TCommentStyle::csAfter, TCommentStyle::csBefore}) {
        for (bool truncate : {false, true}) {
            SCOPED_TRACE(TSourceComments::CommentStyleDesc(style).toStdString() +
                         (truncate ? ", truncated" : ""));
            // A new folder per round keeps compiled units of an earlier style from being picked up
            // in place of the new sources.
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString helpers = QStringLiteral("Pelorin.Fixture.Helpers");
            const QString main = QStringLiteral("Pelorin.Fixture.Main");
            WriteUnit(dir.path(), helpers, Generate(fHelpers, helpers, style, truncate));
            WriteUnit(dir.path(), main, Generate(fMain, main, style, truncate));
            // Only the main unit is named. The compiler reaches the helpers unit through the uses
            // clause of CountTo's unit and compiles it on the way.
            const TFpcRun run = RunFpc(dir.path(), main + QStringLiteral(".pas"));
            EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
            // Both units were compiled, not merely found.
            const QStringList ppus = QDir(dir.path()).entryList({QStringLiteral("*.ppu")});
            // Case is ignored because the compiler may write its file names in another case than
            // the unit's name.
            EXPECT_TRUE(ppus.contains(helpers + QStringLiteral(".ppu"), Qt::CaseInsensitive) &&
                        ppus.contains(main + QStringLiteral(".ppu"), Qt::CaseInsensitive))
                << ppus.join(' ').toStdString();
        }
    }
}

// Text the user writes that would end a brace comment early, open a nested one (where comments
// nest) or turn it into a directive. Descriptions cannot hold "}" (the snippet checks refuse it);
// header comments and display names can.
const QStringList kHostileDescription = {
    QStringLiteral("Opens { a nested one"),
    QStringLiteral("Opens { and (* both"),
    QStringLiteral("$DEFINE nothing"),
    QStringLiteral("Ends with ("),
};
// Built from the list above, so it must stay below it in this file: constants at namespace scope
// are initialised in order of definition.
const QStringList kHostileHeader =
    kHostileDescription + QStringList{
                              QStringLiteral("Closes } early; then x := 1;"),
                              QStringLiteral("Both } and *) here"),
                              QStringLiteral("Ends in a brace }"),
                          };

TEST(GeneratedCommentsCompile, WhateverTheUsersTextHolds)
{
    PELORIN_REQUIRE_TOOL(HaveProgram("fpc"), "fpc is not installed");
    TSnippetSet set;
    // The last argument is the display name. It holds a closing brace and both kinds of comment
    // opener, so it tests the places where the generator writes the name inside a comment.
    TSnippet* num =
        set.Add(QStringLiteral("TNum"), skTypeDef, QStringLiteral("type\r\n  TNum = Integer;"), {},
                false, kHostileDescription, QStringLiteral("TNum } (* the { number"));
    TSnippet* one =
        set.Add(QStringLiteral("One"), skRoutine,
                QStringLiteral("function One: TNum;\r\nbegin\r\n  Result := 1;\r\nend;"), {}, false,
                kHostileDescription);
    TSnippet* cls =
        set.Add(QStringLiteral("TBox"), skClass,
                QStringLiteral("type\r\n  TBox = class\r\n  public\r\n    function Get: "
                               "TNum;\r\n  end;\r\n\r\nfunction TBox.Get: TNum;\r\n"
                               "begin\r\n  Result := One;\r\nend;"),
                {}, false, kHostileDescription);
    // TNum is not passed to a generator below. It enters the unit because One and TBox depend on
    // it.
    TSnippetSet::Depend(one, {num});
    TSnippetSet::Depend(cls, {num, one});
    auto header = std::make_shared<TIStringList>();
    for (const QString& text : kHostileHeader)
        header->Add(text);

    // Free Pascal nests comments in objfpc mode but not in Delphi mode. An extra "{" in a brace
    // comment would need a second "}" in the first mode and not in the second, so the text has to
    // suit both rules.
    for (const char* mode : {"-Mdelphi", "-Mobjfpc"}) {
        for (TCommentStyle style : {TCommentStyle::csAfter, TCommentStyle::csBefore}) {
            SCOPED_TRACE(std::string(mode) + " " +
                         TSourceComments::CommentStyleDesc(style).toStdString());
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            TSourceGen unitGen;
            unitGen.IncludeSnippet(cls);
            unitGen.IncludeSnippet(one);
            const QString unit = unitGen.UnitAsString(QStringLiteral("Gen"), style, false, header);
            WriteUnit(dir.path(), QStringLiteral("Gen"), unit);
            // The include file's routine, compiled in a unit that declares what it only lists.
            TSourceGen incGen;
            incGen.IncludeSnippet(one);
            QFile inc(dir.filePath(QStringLiteral("gen.inc")));
            ASSERT_TRUE(inc.open(QIODevice::WriteOnly));
            inc.write(incGen.IncFileAsString(style, false, header).toUtf8());
            // Closed by hand because inc is still in scope when the compiler runs; bytes left in
            // its buffer would be missing from the include file.
            inc.close();
            // The include directive stands in the implementation section, where the routine's body
            // is allowed, and TNum is declared before it.
            WriteUnit(dir.path(), QStringLiteral("Wrap"),
                      QStringLiteral("unit Wrap;\r\ninterface\r\ntype\r\n  TNum = Integer;\r\n"
                                     "implementation\r\n{$I gen.inc}\r\nend.\r\n"));
            for (const char* file : {"Gen.pas", "Wrap.pas"}) {
                const TFpcRun run =
                    RunFpc(dir.path(), QString::fromLatin1(file), QString::fromLatin1(mode));
                // EXPECT rather than ASSERT lets the second file be compiled after the first has
                // failed. The source of Gen is printed for both files, next to the compiler's
                // messages.
                EXPECT_EQ(run.ExitCode, 0) << file << "\n"
                                           << run.Output.toStdString() << unit.toStdString();
            }
            // The user's words are all there, as written.
            for (const QString& text : kHostileHeader)
                EXPECT_TRUE(unit.contains(text)) << text.toStdString();
        }
    }
}

} // namespace
