/*
 * Defines seven snippets and four categories as tables and turns them into the records that the
 * test database loader takes. Loading runs through Snippets, which copies each definition, parses
 * its REML texts and turns its lists of names into snippet IDs. The page tests and their golden
 * files repeat these names, counts and texts, so a change here has to be matched there.
 */
#include "PagesTestDB.h"

#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "TestDBBuilder.h"
#include "UQuery.h"
#include "UREMLDataIO.h"

#include <QList>

namespace pagetest
{

namespace
{

using K = TSnippetKind;
using R = TCompileResult;

// The table fills this by position, so a field added or moved here shifts the values of every
// entry below.
struct TSnippetDef
{
    QString Name;
    bool User;
    TSnippetKind Kind;
    QString Cat;
    QString DisplayName;
    QString DescREML;
    QString ExtraREML;
    QString Source;
    QStringList Units;
    QStringList Depends; // main-database snippets
    QStringList XRefs;   // main-database snippets
    TSnippetTestInfo Testing;
    bool Hilite;
};

// Several entries carry text that is awkward in HTML: ArrayToString has "<&>" in its source and an
// ampersand in a link, TPoint3 and JoinStrs have angle brackets and quotes in their display names,
// and MyHelper has three links that pages must show as plain text.
const QList<TSnippetDef>& SnippetDefs()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid between tests.
    static const QList<TSnippetDef> defs = {
        {"ArrayToString",
         false,
         K::skRoutine,
         "arrays",
         "",
         "<p>Converts an <var>array</var> of integers to a string. See "
         "<a href=\"https://pelorin.example/docs?a=1&amp;b=2\">the docs</a>.</p>",
         "<p>Needs <strong>care</strong> with <mono>nil</mono> arrays; "
         "<a href=\"help:ArrayHelp\">help</a> or <a href=\"file:///tmp/notes.txt\">notes</a>.</p>"
         "<heading>Warning</heading><p><warning>Not thread safe.</warning></p>",
         "function ArrayToString(const A: array of Integer): string;\r\n"
         "var\r\n  I: Integer;\r\nbegin\r\n  Result := '';\r\n"
         "  for I := Low(A) to High(A) do\r\n    Result := Result + IntToStr(A[I]); // <&>\r\n"
         "end;",
         {"SysUtils", "Classes"},
         {"JoinStrs"},
         {"Reverse", "TPoint3"},
         TSnippetTestInfo::stiBasic,
         true},
        {"Reverse",
         false,
         K::skRoutine,
         "arrays",
         "",
         "<p>Reverses an array in place.</p>",
         "",
         "procedure Reverse(var A: array of Integer);\r\nbegin\r\nend;",
         {},
         {},
         {"ArrayToString"},
         TSnippetTestInfo::stiAdvanced,
         false},
        {"TPoint3",
         false,
         K::skTypeDef,
         "arrays",
         "TPoint3 <3D>",
         "<p>A point in space.</p>",
         "",
         "type\r\n  TPoint3 = record X, Y, Z: Double; end;",
         {},
         {},
         {},
         TSnippetTestInfo::stiNone,
         true},
        {"JoinStrs",
         false,
         K::skRoutine,
         "strings",
         "Join \"strings\"",
         "<p>Joins strings with a separator.</p>",
         "",
         "function JoinStrs(const S: array of string): string;\r\nbegin\r\nend;",
         {},
         {},
         {},
         TSnippetTestInfo::stiNone,
         true},
        {"MaxItems",
         false,
         K::skConstant,
         "strings",
         "",
         "<p>The largest list.</p>",
         "",
         "const\r\n  MaxItems = 1024;",
         {},
         {},
         {},
         TSnippetTestInfo::stiNone,
         true},
        {"MyHelper",
         true,
         K::skRoutine,
         "mine",
         "",
         "<p>My own helper. <a href=\"javascript:alert(1)\">Run it</a>, "
         "<a href=\" JAVA\tscript:x\">again</a> or <a href=\"ftp://host/f\">fetch</a>.</p>",
         "",
         "procedure MyHelper;\r\nbegin\r\n  WriteLn('Hi');\r\nend;",
         {},
         {},
         {},
         TSnippetTestInfo::stiNone,
         true},
        {"AddOne",
         true,
         K::skFreeform,
         "mine",
         "",
         "<p>Adds one.</p>",
         "",
         "Inc(X);",
         {},
         {},
         {},
         TSnippetTestInfo::stiNone,
         true},
    };
    return defs;
}

// Gives ArrayToString one success, one warning and one error, so that its page shows three
// different outcomes. Compilers not named here, and all those of the other snippets, keep the
// default result.
TCompileResults ResultsOf(const TSnippetDef& def)
{
    TCompileResults results;
    if (def.Name == QStringLiteral("ArrayToString")) {
        results[TCompilerID::ciD7] = R::crSuccess;
        results[TCompilerID::ciD101B] = R::crWarning;
        results[TCompilerID::ciFPC] = R::crError;
    }
    return results;
}

// The false in each ID means the main database, so a user snippet can't be referred to through
// this. No names give an empty list, not a null pointer.
ISnippetIDListPtr MainIDs(const QStringList& names)
{
    const ISnippetIDListPtr ids = std::make_shared<TSnippetIDList>();
    for (const QString& name : names)
        ids->Add(TSnippetID(name, false));
    return ids;
}

QList<TTestSnippet> Snippets()
{
    QList<TTestSnippet> snippets;
    for (const TSnippetDef& def : SnippetDefs()) {
        // The two empty braces leave the properties and references at their defaults, to be filled
        // in below.
        TTestSnippet s{def.Name, def.User, {}, {}};
        s.Props.Kind = def.Kind;
        s.Props.Cat = def.Cat;
        s.Props.DisplayName = def.DisplayName;
        s.Props.Desc = ActiveTextFromREML(def.DescREML);
        s.Props.Extra = ActiveTextFromREML(def.ExtraREML);
        s.Props.SourceCode = def.Source;
        s.Props.HiliteSource = def.Hilite;
        s.Props.CompilerResults = ResultsOf(def);
        s.Props.TestInfo = def.Testing;
        // Units are added to the list that the references already hold, while the two ID lists are
        // replaced by new ones.
        s.Refs.Units->Add(def.Units);
        s.Refs.Depends = MainIDs(def.Depends);
        s.Refs.XRef = MainIDs(def.XRefs);
        snippets.append(s);
    }
    return snippets;
}

// The IDs must match the Cat values of the snippet table. No snippet uses "empty", which gives the
// tests a category page without snippets, and the ampersand in "Strings & Text" has to be escaped
// on a page.
const std::vector<TTestCategory> cCategories = {{"arrays", "Arrays", false},
                                                {"strings", "Strings & Text", false},
                                                {"mine", "My Snippets", true},
                                                {"empty", "Nothing Here", false}};

} // namespace

void LoadPagesDatabase()
{
    // The snippets are built anew for each load, so the ID lists made by MainIDs aren't shared
    // between two loads.
    LoadTestDatabase(cCategories, Snippets());
}

void ClearPagesDatabase()
{
    ClearTestDatabase();
}

} // namespace pagetest
