/*
 * Supplies a small fixed snippet database, described as a table of plain strings and lists.
 * Loading it turns each row into a test snippet, parsing the REML markup into active text and the
 * name pairs into snippet IDs, and passes the result with two categories to the shared test
 * database builder. The table itself is never changed, so each load starts from the same data.
 */
#include "DocsTestDB.h"

#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "TestDBBuilder.h"
#include "UREMLDataIO.h"

#include <QList>
#include <utility>

namespace doctest
{

namespace
{

using K = TSnippetKind;
using R = TCompileResult;
using TRef = std::pair<QString, bool>; // name, user-defined

// The rows are aggregate initialisers and follow the order of these fields. Swapping two
// neighbours of the same type, such as DescREML and ExtraREML, would still compile but put the
// text in the wrong place.
struct TSnippetDef
{
    QString Name;
    // Forms the snippet's ID together with Name, so a reference must carry the same flag as the
    // row it points to.
    bool User;
    TSnippetKind Kind;
    // Must be the ID of an entry in cCategories; the user-defined rows use "mine" and the others
    // "arrays".
    QString Cat;
    QString DisplayName;
    QString DescREML;
    QString ExtraREML;
    QString Source;
    QStringList Units;
    QList<TRef> Depends;
    QList<TRef> XRefs;
    QList<std::pair<TCompilerID, TCompileResult>> Results;
};

const QList<TSnippetDef>& SnippetDefs()
{
    // Built once, on the first call. MyHelper depends on ArrayToString, which depends on JoinStrs,
    // so the data has a two-step chain, and it mixes references to user-defined and other
    // snippets. A row may name a later one, since references stay plain names here.
    static const QList<TSnippetDef> defs = {
        {"ArrayToString",
         false,
         K::skRoutine,
         "arrays",
         "",
         "<p>Converts an <var>array</var> of integers to a string, joining the items with "
         "commas, as described in <a href=\"https://pelorin.example/docs\">the docs</a>.</p>"
         "<p><warning>Slow</warning> for <mono>large</mono> arrays; caf\u00e9 {braces}.</p>",
         "",
         "function ArrayToString(const A: array of Integer): string;\r\n"
         "var\r\n  I: Integer;\r\nbegin\r\n  Result := '';\r\n"
         "  for I := Low(A) to High(A) do\r\n    Result := Result + IntToStr(A[I]);\r\nend;",
         {"SysUtils", "Classes", "Windows", "Generics.Collections", "System.Math", "StrUtils",
          "Types", "Variants"},
         {{"JoinStrs", false}},
         {{"WhatIf", false}},
         {{TCompilerID::ciD7, R::crSuccess}, {TCompilerID::ciFPC, R::crWarning}}},
        {"JoinStrs",
         false,
         K::skRoutine,
         "arrays",
         "Join strings",
         "<p>Joins strings.</p>",
         "",
         "function JoinStrs(const S: array of string): string;\r\nbegin\r\nend;",
         {},
         {},
         {},
         {}},
        {"WhatIf",
         false,
         K::skConstant,
         "arrays",
         "What if?",
         "<p>A <strong>constant</strong>, see <a href=\"https://pelorin.example/c\">this</a>.</p>",
         "",
         "const\r\n  WhatIf = 42;",
         {},
         {},
         {},
         {}},
        {"MyHelper",
         true,
         K::skRoutine,
         "mine",
         "",
         "<p>My own helper.</p>",
         "<heading>Notes</heading><p>Read <strong>this</strong> first: "
         "<a href=\"https://pelorin.example/n\">notes</a>.</p>",
         "procedure MyHelper;\r\nbegin\r\n  WriteLn('Hi');\r\nend;",
         {},
         {{"ArrayToString", false}, {"AddOne", true}},
         {{"JoinStrs", false}, {"WhatIf", false}},
         {{TCompilerID::ciD7, R::crSuccess},
          {TCompilerID::ciD2009w32, R::crWarning},
          {TCompilerID::ciFPC, R::crError}}},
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
         {}},
    };
    return defs;
}

// An empty list of references gives an empty ID list, not a null pointer.
ISnippetIDListPtr IDs(const QList<TRef>& refs)
{
    const ISnippetIDListPtr ids = std::make_shared<TSnippetIDList>();
    for (const TRef& ref : refs)
        ids->Add(TSnippetID(ref.first, ref.second));
    return ids;
}

QList<TTestSnippet> Snippets()
{
    QList<TTestSnippet> snippets;
    for (const TSnippetDef& def : SnippetDefs()) {
        TTestSnippet s{def.Name, def.User, {}, {}};
        s.Props.Kind = def.Kind;
        s.Props.Cat = def.Cat;
        s.Props.DisplayName = def.DisplayName;
        s.Props.Desc = ActiveTextFromREML(def.DescREML);
        s.Props.Extra = ActiveTextFromREML(def.ExtraREML);
        s.Props.SourceCode = def.Source;
        // Only the listed compilers are assigned a result; ArrayToString, for example, sets just
        // D7 and FPC.
        for (const auto& [id, result] : def.Results)
            s.Props.CompilerResults[id] = result;
        // Units are added to the list that a new Refs already holds, while the two reference lists
        // below are replaced whole.
        s.Refs.Units->Add(def.Units);
        s.Refs.Depends = IDs(def.Depends);
        s.Refs.XRef = IDs(def.XRefs);
        snippets.append(s);
    }
    return snippets;
}

// The first string is what a snippet's Cat refers to, and the flag is true for the category that
// holds the user-defined snippets.
const std::vector<TTestCategory> cCategories = {{"arrays", "Arrays", false},
                                                {"mine", "My Snippets", true}};

} // namespace

void LoadDocsDatabase()
{
    LoadTestDatabase(cCategories, Snippets());
}

void ClearDocsDatabase()
{
    ClearTestDatabase();
}

} // namespace doctest
