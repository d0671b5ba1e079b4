// The source generator: what a set of chosen snippets pulls in and in what order, how each kind of
// snippet is split and commented, and the exact layout of units and include files.

#include "CIGuard.h"
#include "FreePascalSources.h"
#include "Hiliter.UPasLexer.h"
#include "SnippetFixtures.h"
#include "UIStringList.h"
#include "UPasTokenCursor.h"
#include "USnippetValidator.h"
#include "USourceGen.h"
#include "UStrUtils.h"
#include "UWarnings.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace
{

// Checks the source generator from its parts up to whole files: the order the analyser gives to
// snippets, the token positions that splitting needs, the formatters for routines, constants,
// types, classes and comments, and last the exact text of units and include files. Snippets are
// built in memory by TSnippetSet, linked with Depend and then handed to the analyser, a formatter
// or TSourceGen. This registration runs before main, so the private configuration folder is in
// place before a test reads the preferences. GoogleTest owns the environment object and deletes
// it.
const auto* const gEnv = ::testing::AddGlobalTestEnvironment(new TPrivateConfigEnvironment);

using enum TSnippetKind;

// Gives the least source that suits each kind, so the graph tests can be about dependencies alone.
// The class text holds a method body too, since a class without an implementation cannot be split.
QString SourceFor(const QString& name, TSnippetKind kind)
{
    switch (kind) {
    case skRoutine:
        return QStringLiteral("procedure %1;\r\nbegin\r\nend;").arg(name);
    case skConstant:
        return QStringLiteral("const\r\n  %1 = 1;").arg(name);
    case skTypeDef:
        return QStringLiteral("type\r\n  %1 = Integer;").arg(name);
    case skClass:
        return QStringLiteral("type\r\n  %1 = class\r\n  public\r\n    procedure P;\r\n  end;\r\n"
                              "\r\nprocedure %1.P;\r\nbegin\r\nend;")
            .arg(name);
    case skFreeform:
        return QStringLiteral("// free");
    case skUnit:
        return QStringLiteral("unit %1;\r\ninterface\r\nimplementation\r\nend.").arg(name);
    }
    // Reached only for a value outside the enumerators; the switch has no default.
    return {};
}

// The "(u)" suffix tells user snippets from main ones of the same name, which the graph cases need
// for "Foo" and "foo(u)".
QStringList Names(const TSnippetList& list)
{
    QStringList names;
    for (const TSnippet* s : list)
        names << s->Name() + (s->UserDefined() ? QStringLiteral("(u)") : QString());
    return names;
}

// Lists of pointers get bare names, so expectations for them cannot show which database a snippet
// came from.
QStringList Names(const QList<const TSnippet*>& list)
{
    QStringList names;
    for (const TSnippet* s : list)
        names << s->Name();
    return names;
}

struct TNode
{
    QString Name;
    TSnippetKind Kind;
    QStringList Depends;
    QStringList Units = {};
    bool User = false;
};

// One dependency graph with the lists expected from it. Nodes describes the snippets, Chosen gives
// the order in which they are added, and that order matters for types and units. When Error is
// set, the expected lists are not looked at.
struct TGraphCase
{
    const char* Title;
    std::vector<TNode> Nodes;
    QStringList Chosen; // names; "name(u)" picks the user-database snippet of that name
    QStringList TypesAndConsts;
    QStringList Intf;
    QStringList Forward;
    QStringList All;
    QStringList Units;
    QString Error = {}; // expected start of the message when generation must fail
};

TEST(SourceAnalyser, ChecksEachSnippetAsTheValidatorDoes)
{
    // The generator checks dependencies from what it learnt walking the snippets met before;
    // its verdict on each snippet must be the validator's, whichever snippets came first: the
    // validator's message when it refuses the snippet, and no complaint about the snippet when
    // it accepts it (a required snippet may still be refused under its own name).
    struct TEdgeCase
    {
        const char* Title;
        std::vector<std::pair<const char*, TSnippetKind>> Nodes;
        std::vector<std::pair<const char*, const char*>> Edges; // from, to
    };
    const TEdgeCase cases[] = {
        {"chains sharing their tails",
         {{"R1", skRoutine},
          {"R2", skRoutine},
          {"R3", skRoutine},
          {"K", skConstant},
          {"T", skTypeDef}},
         {{"R1", "R2"}, {"R2", "R3"}, {"R3", "T"}, {"T", "K"}, {"R2", "K"}}},
        {"a kind not allowed far down a chain",
         {{"R", skRoutine},
          {"T1", skTypeDef},
          {"T2", skTypeDef},
          {"K", skConstant},
          {"Q", skRoutine}},
         {{"R", "T1"}, {"T1", "T2"}, {"T2", "K"}, {"K", "Q"}}},
        {"loops, one reached from outside, one on itself",
         {{"R", skRoutine}, {"A", skRoutine}, {"B", skRoutine}, {"T", skTypeDef}, {"C", skClass}},
         {{"R", "A"}, {"A", "B"}, {"B", "A"}, {"T", "T"}, {"C", "R"}}},
        {"a copy in other letter case reaching the snippet it copies",
         {{"S1", skRoutine}, {"S2", skRoutine}, {"s1", skRoutine}, {"X", skRoutine}},
         {{"s1", "S2"}, {"S2", "S1"}, {"X", "s1"}}},
        {"a loop through a class and a type",
         {{"C", skClass}, {"T", skTypeDef}, {"R", skRoutine}},
         {{"R", "C"}, {"C", "T"}, {"T", "C"}}},
    };
    for (const TEdgeCase& c : cases) {
        SCOPED_TRACE(c.Title);
        TSnippetSet set;
        for (const auto& [name, kind] : c.Nodes)
            set.Add(name, kind, SourceFor(name, kind));
        // Edges come after all nodes because Find must be able to return both ends. It compares
        // names exactly, so "S1" and "s1" stay two snippets.
        for (const auto& [from, to] : c.Edges)
            TSnippetSet::Depend(set.Find(from), {set.Find(to)});
        for (const auto& [name, kind] : c.Nodes) {
            SCOPED_TRACE(name);
            const TSnippet* snippet = set.Find(name);
            QString expected;
            // The validator's verdict is taken once, from the snippet alone, and serves as the
            // standard for both rounds below.
            const bool valid = TSnippetValidator::Validate(snippet, expected);
            // The first round gives a new generator just this snippet. The second feeds it the
            // other snippets first, so that a wrong conclusion kept from an earlier walk would
            // show up as a different verdict.
            for (const bool othersFirst : {false, true}) {
                TSourceGen gen;
                if (othersFirst)
                    for (const auto& [other, otherKind] : c.Nodes)
                        try {
                            // Some of the others are invalid by design. Their errors are dropped,
                            // because only what they leave behind in the generator matters here.
                            if (QString::fromLatin1(other) != name)
                                gen.IncludeSnippet(set.Find(other));
                        } catch (const EPelorin&) {
                        }
                QString raised;
                try {
                    gen.IncludeSnippet(snippet);
                } catch (const EPelorin& e) {
                    raised = e.Message();
                }
                // The quotes belong to the text searched for: a message about "R1" does not match
                // a search for "R". An invalid snippet must instead give the validator's message
                // exactly, even when others were included before it.
                if (valid)
                    EXPECT_FALSE(raised.contains(QStringLiteral("named \"%1\"").arg(name)))
                        << raised.toStdString();
                else
                    EXPECT_EQ(raised, expected);
            }
        }
    }
}

// Runs the analyser over small graphs and compares the five lists it produces. Types and constants
// come out with requirements before users, in the order first reached; routines come out by ID,
// ignoring case, main database before user. Units keep the spelling and the place of their first
// appearance.
TEST(SourceAnalyser, SnippetGraphs)
{
    // After the title, nodes and chosen names, the columns are types and constants, interface
    // routines, forward routines, all routines and units. In the first case R1 is chosen, so it
    // alone is in the interface; R2 and R3 are only required and need forward declarations. In the
    // diamond, T4 leads to T2 and on to T1, so T1 and T2 come out, then T3, whose requirement is
    // already there, and T4 last.
    const TGraphCase cases[] = {
        {"routine chain: only the chosen routine is in the interface",
         {{"R1", skRoutine, {"R2"}}, {"R2", skRoutine, {"R3"}}, {"R3", skRoutine, {}}},
         {"R1"},
         {},
         {"R1"},
         {"R2", "R3"},
         {"R1", "R2", "R3"},
         {}},
        {"two chosen routines, one requiring the other: no forward declaration",
         {{"B", skRoutine, {"A"}}, {"A", skRoutine, {}}},
         {"B", "A"},
         {},
         {"A", "B"},
         {},
         {"A", "B"},
         {}},
        {"routines come out by ID, chosen and required mixed",
         {{"Zed", skRoutine, {"Mid"}}, {"Mid", skRoutine, {}}, {"alpha", skRoutine, {}}},
         {"Zed", "alpha"},
         {},
         {"alpha", "Zed"},
         {"Mid"},
         {"alpha", "Mid", "Zed"},
         {}},
        {"diamond of types: the shared type once, before both users",
         {{"T4", skTypeDef, {"T2", "T3"}},
          {"T2", skTypeDef, {"T1"}},
          {"T3", skTypeDef, {"T1"}},
          {"T1", skTypeDef, {}}},
         {"T4"},
         {"T1", "T2", "T3", "T4"},
         {},
         {},
         {},
         {}},
        {"a required type chosen after its user still comes first",
         {{"T2", skTypeDef, {"T1"}}, {"T1", skTypeDef, {}}},
         {"T2", "T1"},
         {"T1", "T2"},
         {},
         {},
         {},
         {}},
        {"independent types in the order first reached",
         {{"Zt", skTypeDef, {}},
          {"At", skConstant, {}},
          {"R", skRoutine, {"Mt", "Zt"}},
          {"Mt", skClass, {}}},
         {"R", "At"},
         {"Mt", "Zt", "At"},
         {"R"},
         {},
         {"R"},
         {}},
        {"a routine loop below the chosen routine ends: each routine once",
         {{"R", skRoutine, {"R1"}}, {"R1", skRoutine, {"R2"}}, {"R2", skRoutine, {"R1"}}},
         {"R"},
         {},
         {"R"},
         {"R1", "R2"},
         {"R", "R1", "R2"},
         {}},
        {"a chosen routine in a loop is refused",
         {{"R1", skRoutine, {"R2"}}, {"R2", skRoutine, {"R1"}}},
         {"R1"},
         {},
         {},
         {},
         {},
         {},
         "Routine Snippet named \"R1\" cannot depend on itself."},
        {"a class and a routine requiring each other",
         {{"C", skClass, {"R"}}, {"R", skRoutine, {"C"}}},
         {"C"},
         {},
         {},
         {},
         {},
         {},
         "Class / Advanced Record Snippet named \"C\" cannot depend on itself."},
        {"a loop among types below the chosen snippet is refused, not followed for ever",
         {{"R", skRoutine, {"T1"}}, {"T1", skTypeDef, {"T2"}}, {"T2", skTypeDef, {"T1"}}},
         {"R"},
         {},
         {},
         {},
         {},
         {},
         "Type Definition Snippet named \"T1\" cannot depend on itself."},
        {"units merged ignoring case, in the form first met, in order of first appearance",
         {{"R1", skRoutine, {"T"}, {"SysUtils", "Classes"}},
          {"T", skTypeDef, {}, {"Types", "sysutils"}},
          {"R2", skRoutine, {}, {"CLASSES", "Math"}}},
         {"R1", "R2"},
         {"T"},
         {"R1", "R2"},
         {},
         {"R1", "R2"},
         {"SysUtils", "Classes", "Types", "Math"}},
        {"names that differ only in case in the two databases are two snippets, main first",
         {{"foo", skRoutine, {}, {}, true}, {"Foo", skRoutine, {}}},
         {"foo(u)", "Foo"},
         {},
         {"Foo", "foo(u)"},
         {},
         {"Foo", "foo(u)"},
         {}},
        {"two snippets of one ID in other letter case: the one met first is required, once",
         {{"R1", skRoutine, {"Foo"}},
          {"R2", skRoutine, {"FOO"}},
          {"Foo", skRoutine, {}},
          {"FOO", skRoutine, {}}},
         {"R1", "R2"},
         {},
         {"R1", "R2"},
         {"Foo"},
         {"Foo", "R1", "R2"},
         {}},
        {"the same with names that are not plain ASCII, met after plain ones",
         {{"R1", skRoutine, {"Sp\u00e4t"}},
          {"R2", skRoutine, {"SP\u00c4T"}},
          {"Sp\u00e4t", skRoutine, {}},
          {"SP\u00c4T", skRoutine, {}}},
         {"R1", "R2"},
         {},
         {"R1", "R2"},
         {"Sp\u00e4t"},
         {"R1", "R2", "Sp\u00e4t"},
         {}},
        {"a chosen unit snippet is ignored",
         {{"R", skRoutine, {}}, {"U", skUnit, {}}},
         {"U", "R"},
         {},
         {"R"},
         {},
         {"R"},
         {}},
        {"a chosen freeform snippet is ignored",
         {{"F", skFreeform, {}}},
         {"F"},
         {},
         {},
         {},
         {},
         {}},
        {"a required freeform snippet stops generation",
         {{"R", skRoutine, {"F"}}, {"F", skFreeform, {}}},
         {"R"},
         {},
         {},
         {},
         {},
         {},
         "Invalid snippet kind"},
        {"a routine whose dependency is not a valid kind",
         {{"K", skConstant, {"R"}}, {"R", skRoutine, {}}},
         {"K"},
         {},
         {},
         {},
         {},
         {},
         "Invalid snippet kind \"Constant\" in depends list"},
    };
    for (const TGraphCase& c : cases) {
        SCOPED_TRACE(c.Title);
        TSnippetSet set;
        for (const TNode& n : c.Nodes)
            set.Add(n.Name, n.Kind, SourceFor(n.Name, n.Kind), n.Units, n.User);
        // Turns a name from Chosen into its snippet. Both the name and the database must match a
        // node, so a mistyped case gives null instead of the other database's snippet.
        auto find = [&](QString name) {
            const bool user = name.endsWith(QStringLiteral("(u)"));
            // Removes the three characters of "(u)", or none for a main snippet.
            name.chop(user ? 3 : 0);
            for (const TNode& n : c.Nodes)
                if (n.Name == name && n.User == user)
                    return set.Find(name);
            // The cast gives this return the same type as the one above, which a lambda with a
            // deduced result requires.
            return static_cast<TSnippet*>(nullptr);
        };
        // Links are made once all snippets of the case exist, so a node may require one listed
        // after it.
        for (const TNode& n : c.Nodes)
            for (const QString& d : n.Depends)
                TSnippetSet::Depend(set.Find(n.Name), {set.Find(d)});
        TSourceAnalyser analyser;
        try {
            // Adding and generating share one try block, since a case may be refused at either
            // step.
            for (const QString& name : c.Chosen)
                analyser.AddSnippet(find(name));
            analyser.Generate();
            EXPECT_TRUE(c.Error.isEmpty()) << "no error raised";
        } catch (const EPelorin& e) {
            EXPECT_FALSE(c.Error.isEmpty()) << e.Message().toStdString();
            // Only the beginning is compared, because some messages go on after the part the case
            // gives.
            EXPECT_TRUE(e.Message().startsWith(c.Error)) << e.Message().toStdString();
            // After a refusal the analyser's lists are not defined by the case, so they are left
            // alone.
            continue;
        }
        EXPECT_EQ(Names(analyser.TypesAndConsts()), c.TypesAndConsts);
        EXPECT_EQ(Names(analyser.IntfRoutines()), c.Intf);
        EXPECT_EQ(Names(analyser.ForwardRoutines()), c.Forward);
        EXPECT_EQ(Names(analyser.AllRoutines()), c.All);
        EXPECT_EQ(analyser.Units(), c.Units);
    }
}

TEST(SourceAnalyser, MissingDependenciesAreDroppedWhenReferencesAreResolved)
{
    // A required snippet that is not in the database never reaches the generator: resolving the
    // references drops it, and the rest of the graph is generated as usual.
    TSnippetSet set;
    TSnippet* a = set.Add("A", skRoutine, SourceFor("A", skRoutine));
    TSnippet* b = set.Add("B", skRoutine, SourceFor("B", skRoutine));
    TSnippetList all;
    all.Add(a);
    all.Add(b);
    TSnippetReferences refs;
    // The false flag means the main database, which is where the set puts snippets by default.
    // "Gone" has no counterpart in the list of known snippets.
    refs.Depends->Add(TSnippetID(QStringLiteral("B"), false));
    refs.Depends->Add(TSnippetID(QStringLiteral("Gone"), false));
    // The cast is not checked at run time; it relies on the objects made by TSnippetSet being
    // TSnippetEx underneath.
    static_cast<TSnippetEx*>(a)->UpdateRefs(refs, all);
    TSourceAnalyser analyser;
    analyser.AddSnippet(a);
    analyser.Generate();
    EXPECT_EQ(Names(analyser.AllRoutines()), QStringList({"A", "B"}));
    // B is required but not chosen, so it needs a forward declaration, exactly as if "Gone" had
    // never been named.
    EXPECT_EQ(Names(analyser.ForwardRoutines()), QStringList({"B"}));
}

TEST(SourceAnalyser, InvalidChosenSnippetRaisesTheValidatorsMessage)
{
    TSnippetSet set;
    // Source made only of spaces counts as no source.
    TSnippet* s = set.Add("R", skRoutine, QStringLiteral("   "));
    TSourceGen gen;
    try {
        gen.IncludeSnippet(s);
        FAIL() << "no error";
    } catch (const EPelorin& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Some source code must be provided"));
    }
}

// ---------------------------------------------------------------------------------------------
// Token positions

TEST(PasTokenCursor, PositionsFollowRealSourceInEveryLineBreakStyle)
{
    QFile file(FreePascalSourcesDir() + QStringLiteral("/rtl/objpas/sysutils/sysstr.inc"));
    PELORIN_REQUIRE_TOOL(file.open(QIODevice::ReadOnly),
                         "the Free Pascal sources are not installed");
    // Reduced to LF first, so that the three variants come from one text and the LF count gives
    // the number of lines for each. Latin-1 maps each byte to one character, so no byte of the
    // file can fail to decode.
    const QString lf = StrUnixLineBreaks(QString::fromLatin1(file.readAll()));
    for (const QString& eol :
         {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r")}) {
        QString source = lf;
        source.replace(QStringLiteral("\n"), eol);
        TPasTokenCursor cursor(source);
        qsizetype end = 0;
        int lines = 0;
        while (cursor.Next() != THilitePasToken::tkEOF) {
            // Tokens must cover the source without gap or overlap: each starts where the one
            // before ended, with 0 for the first. The formatters cut source at these positions, so
            // one lost character would shift each later cut.
            ASSERT_EQ(cursor.TokenStart(), end);
            end = cursor.TokenEnd();
            if (cursor.Token() == THilitePasToken::tkEOL) {
                ++lines;
                // A line break is one token whatever its style, so with CR LF it is two characters
                // long and still counts as a single line.
                ASSERT_EQ(source.mid(cursor.TokenStart(), end - cursor.TokenStart()), eol);
            }
        }
        // Together with the check in the loop, this shows that the tokens account for the whole
        // text up to its last character.
        EXPECT_EQ(end, source.size());
        EXPECT_EQ(lines, lf.count(u'\n'));
    }
}

// ---------------------------------------------------------------------------------------------
// Routine prototypes

TEST(RoutineFormatter, SplitKeepsEveryDirectiveAndEveryCharacterOfTheBody)
{
    struct TCase
    {
        QString Source;
        QString Prototype;
        QString Body;
    };
    // The prototype runs to the semicolon after the heading and on through the directives that
    // follow. Semicolons inside the parameter list do not end it: "F(X: Integer; Y: Integer)"
    // stays whole. Outer spaces and the break between the two parts belong to neither, while "var"
    // starts the body. Without a semicolon the prototype is empty and the text is all body.
    const TCase cases[] = {
        {"procedure A;\r\nbegin\r\nend;", "procedure A;", "begin\r\nend;"},
        {"  function F(X: Integer; Y: Integer): Integer;\r\nbegin Result := X; end;  ",
         "function F(X: Integer; Y: Integer): Integer;", "begin Result := X; end;"},
        {"procedure A(X: Integer); stdcall; overload;\r\nbegin end;",
         "procedure A(X: Integer); stdcall; overload;", "begin end;"},
        {"procedure A(X: Integer); overload; stdcall;\r\nbegin end;",
         "procedure A(X: Integer); overload; stdcall;", "begin end;"},
        {"procedure A(X: Integer);stdcall;overload;begin end;",
         "procedure A(X: Integer);stdcall;overload;", "begin end;"},
        {"function F: Integer; CDECL ;\r\nbegin Result := 0; end;", "function F: Integer; CDECL ;",
         "begin Result := 0; end;"},
        {"procedure A; overload;\r\nvar X: Integer;\r\nbegin end;", "procedure A; overload;",
         "var X: Integer;\r\nbegin end;"},
        {"no semicolon at all", "", "no semicolon at all"},
        // Without a parameter list a ")" further on (here in a comment) does not move the end.
        {"procedure A;\r\nbegin\r\n  // 1) first\r\n  X;\r\nend;", "procedure A;",
         "begin\r\n  // 1) first\r\n  X;\r\nend;"},
        {"function F: Char;\r\nbegin\r\n  Result := ')';\r\nend;", "function F: Char;",
         "begin\r\n  Result := ')';\r\nend;"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Source.toStdString());
        QString prototype, body;
        // Both results are overwritten for each case, and spacing inside a part must survive, as
        // in "CDECL ;".
        TRoutineFormatter::Split(c.Source, prototype, body);
        EXPECT_EQ(prototype, c.Prototype);
        EXPECT_EQ(body, c.Body);
    }
}

TEST(RoutineFormatter, PrototypeAndRoutineByCommentStyle)
{
    TSnippetSet set;
    TSnippet* r =
        set.Add("A", skRoutine, "procedure A; stdcall;\r\nbegin\r\nend;", {}, false, {"Does A."});
    // The description goes under the whole heading, directives included, or in a block above it.
    // FormatRoutine below puts it in the same place and then adds the body. Mind the argument
    // order: the prototype call takes the snippet first, FormatRoutine takes it last.
    EXPECT_EQ(TRoutineFormatter::FormatRoutinePrototype(r, TCommentStyle::csNone, false),
              "procedure A; stdcall;");
    EXPECT_EQ(TRoutineFormatter::FormatRoutinePrototype(r, TCommentStyle::csAfter, false),
              "procedure A; stdcall;\r\n  {Does A.}");
    EXPECT_EQ(TRoutineFormatter::FormatRoutinePrototype(r, TCommentStyle::csBefore, false),
              "{\r\n  Does A.\r\n}\r\nprocedure A; stdcall;");
    EXPECT_EQ(TRoutineFormatter::FormatRoutine(TCommentStyle::csNone, false, r),
              "procedure A; stdcall;\r\nbegin\r\nend;");
    EXPECT_EQ(TRoutineFormatter::FormatRoutine(TCommentStyle::csAfter, false, r),
              "procedure A; stdcall;\r\n  {Does A.}\r\nbegin\r\nend;");
    EXPECT_EQ(TRoutineFormatter::FormatRoutine(TCommentStyle::csBefore, false, r),
              "{\r\n  Does A.\r\n}\r\nprocedure A; stdcall;\r\nbegin\r\nend;");
    TSnippet* t = set.Add("T", skTypeDef, SourceFor("T", skTypeDef));
    // Both functions accept routines only. Another kind is a caller's mistake and asserts instead
    // of giving odd text.
    EXPECT_THROW(TRoutineFormatter::FormatRoutine(TCommentStyle::csNone, false, t),
                 EAssertionFailed);
    EXPECT_THROW(TRoutineFormatter::FormatRoutinePrototype(t, TCommentStyle::csNone, false),
                 EAssertionFailed);
}

// ---------------------------------------------------------------------------------------------
// Comments

TEST(SourceComments, SnippetCommentInEachStyle)
{
    const IActiveTextPtr desc = MakeDesc(
        {"First paragraph.",
         "Second paragraph, long enough to be wrapped because it goes well past the eighty "
         "columns of a line."});
    // Style none gives an empty string, with no empty braces left over.
    EXPECT_EQ(TSourceComments::FormatSnippetComment(TCommentStyle::csNone, false, desc), "");
    // The text both styles share: each paragraph starts a new line, and wrapped lines have the
    // same indent of two as the first.
    const QString body = "  First paragraph.\r\n"
                         "  Second paragraph, long enough to be wrapped because it goes well past "
                         "the\r\n"
                         "  eighty columns of a line.";
    // In this style the brace follows the indent, so the first line's own two spaces are cut off
    // to give "  {First".
    EXPECT_EQ(TSourceComments::FormatSnippetComment(TCommentStyle::csAfter, false, desc),
              "  {" + body.mid(2) + "}");
    EXPECT_EQ(TSourceComments::FormatSnippetComment(TCommentStyle::csBefore, false, desc),
              "{\r\n" + body + "\r\n}");
    // Truncated: the first paragraph alone.
    EXPECT_EQ(TSourceComments::FormatSnippetComment(TCommentStyle::csAfter, true, desc),
              "  {First paragraph.}");
    EXPECT_EQ(TSourceComments::FormatSnippetComment(TCommentStyle::csBefore, true, desc),
              "{\r\n  First paragraph.\r\n}");
    // Every wrapped line fits in 80 columns.
    for (const QString& line :
         TSourceComments::FormatSnippetComment(TCommentStyle::csBefore, false, desc).split("\r\n"))
        EXPECT_LE(line.size(), 80);
}

TEST(SourceComments, TextThatWouldEndOrOpenACommentTakesOtherDelimitersAndStaysAsWritten)
{
    struct TCase
    {
        const char* Text;
        const char* After;  // csAfter
        const char* Before; // csBefore
    };
    // Braces are used unless the text contains one; then "(*" and "*)" take over, and where these
    // would clash too, line comments. "Brace } then (" needs them because its last "(" would join
    // the closing "*)" to read "(*". In "$5 a time." a space keeps "{$" from starting a compiler
    // directive; with the text on a line of its own no space is needed.
    const TCase cases[] = {
        {"Plain.", "  {Plain.}", "{\r\n  Plain.\r\n}"},
        {"Closes } early.", "  (*Closes } early.*)", "(*\r\n  Closes } early.\r\n*)"},
        {"Opens { one.", "  (*Opens { one.*)", "(*\r\n  Opens { one.\r\n*)"},
        {"Both } and *) here.", "  // Both } and *) here.", "  // Both } and *) here."},
        {"Brace } then (", "  // Brace } then (", "  // Brace } then ("},
        {"$5 a time.", "  { $5 a time.}", "{\r\n  $5 a time.\r\n}"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const IActiveTextPtr desc = MakeDesc({c.Text});
        EXPECT_EQ(TSourceComments::FormatSnippetComment(TCommentStyle::csAfter, false, desc),
                  QString::fromUtf8(c.After));
        EXPECT_EQ(TSourceComments::FormatSnippetComment(TCommentStyle::csBefore, false, desc),
                  QString::fromUtf8(c.Before));
    }
    // Line comments wrap as the others do.
    const QString longText = "} " + QString("word ").repeated(20) + "*)";
    const QString wrapped =
        TSourceComments::FormatSnippetComment(TCommentStyle::csAfter, false, MakeDesc({longText}));
    for (const QString& line : wrapped.split("\r\n")) {
        // A line comment ends with its line, so each wrapped line needs its own slashes or the
        // rest would be compiled as code.
        EXPECT_TRUE(line.startsWith("  // ")) << line.toStdString();
        EXPECT_LE(line.size(), 80);
    }

    auto comments = std::make_shared<TIStringList>();
    comments->Add("Made by {me}.");
    EXPECT_EQ(TSourceComments::FormatHeaderComments(comments),
              "(*\r\n * Made by {me}.\r\n*)\r\n\r\n");
    // The delimiters are chosen for the header as a whole: adding one line with "*)" also changes
    // how the line before it is written.
    comments->Add("Not *) this.");
    EXPECT_EQ(TSourceComments::FormatHeaderComments(comments),
              "// Made by {me}.\r\n// Not *) this.\r\n\r\n");
}

TEST(SourceComments, HeaderCommentsAndStyleDescriptions)
{
    // No list and an empty list both give nothing, so callers can put the result in front of a
    // file without testing it.
    EXPECT_EQ(TSourceComments::FormatHeaderComments(nullptr), "");
    auto comments = std::make_shared<TIStringList>();
    EXPECT_EQ(TSourceComments::FormatHeaderComments(comments), "");
    comments->Add("Generated for a test.");
    comments->Add("");
    // Twenty words of four letters make 99 characters. Fifteen words and the " * " prefix take 77
    // columns; a sixteenth would make 82, so five words move to the next line. The empty entry
    // before it keeps a line of its own.
    comments->Add(QString("word ").repeated(20).trimmed());
    EXPECT_EQ(TSourceComments::FormatHeaderComments(comments),
              "{\r\n * Generated for a test.\r\n * \r\n * " +
                  QString("word ").repeated(15).trimmed() + "\r\n * " +
                  QString("word ").repeated(5).trimmed() + "\r\n}\r\n\r\n");
    EXPECT_EQ(TSourceComments::CommentStyleDesc(TCommentStyle::csNone), "No descriptive comments");
    EXPECT_EQ(TSourceComments::CommentStyleDesc(TCommentStyle::csAfter),
              "Comments after snippet header");
    EXPECT_EQ(TSourceComments::CommentStyleDesc(TCommentStyle::csBefore),
              "Comments before snippet");
}

// ---------------------------------------------------------------------------------------------
// Constants and types

TEST(ConstAndTypeFormatter, CommentAfterTheKeyword)
{
    TSnippetSet set;
    // The keyword is in capitals and stands behind a conditional directive and a line comment. The
    // description must still go right after it, leaving that text in place.
    TSnippet* c = set.Add("K", skConstant, "{$IFDEF X}{$ENDIF} // note\r\nCONST\r\n  K = 1;\r\n",
                          {}, false, {"The K."});
    TSnippet* t = set.Add("T", skTypeDef, "  type T = Integer;  ", {}, false, {"The T."});
    // There is no "type" here after which the description could go.
    TSnippet* odd = set.Add("U", skTypeDef, "  T = Integer;\r\n", {}, false, {"The U."});
    EXPECT_EQ(TConstAndTypeFormatter::FormatConstOrType(TCommentStyle::csAfter, false, c),
              "{$IFDEF X}{$ENDIF} // note\r\nCONST\r\n  {The K.}\r\n  K = 1;");
    // The name stood on the keyword's line and is moved to a new one below the description.
    // Leading spaces are kept in this style and trailing ones dropped; the other two styles trim
    // both ends.
    EXPECT_EQ(TConstAndTypeFormatter::FormatConstOrType(TCommentStyle::csAfter, false, t),
              "  type\r\n  {The T.}\r\n  T = Integer;");
    // Without a keyword the source comes back untouched, final line break included, and the
    // description is left out.
    EXPECT_EQ(TConstAndTypeFormatter::FormatConstOrType(TCommentStyle::csAfter, false, odd),
              "  T = Integer;\r\n");
    EXPECT_EQ(TConstAndTypeFormatter::FormatConstOrType(TCommentStyle::csBefore, false, t),
              "{\r\n  The T.\r\n}\r\ntype T = Integer;");
    EXPECT_EQ(TConstAndTypeFormatter::FormatConstOrType(TCommentStyle::csNone, false, t),
              "type T = Integer;");
    TSnippet* r = set.Add("R", skRoutine, SourceFor("R", skRoutine));
    EXPECT_THROW(TConstAndTypeFormatter::FormatConstOrType(TCommentStyle::csNone, false, r),
                 EAssertionFailed);
}

// ---------------------------------------------------------------------------------------------
// Classes

TEST(ClassFormatter, SplitIsExactWhateverTheLineBreaks)
{
    // The declaration is full of words that could be taken for the start of an implementation:
    // "class var", "class function", a method called Read and a property called Operator. The
    // comment and blank lines after "end;" still belong to it.
    const QString lf = "// A class\n"
                       "type\n"
                       "  TFoo = class(TObject)\n"
                       "  strict private\n"
                       "    fRead: Integer;\n"
                       "    class var fCount: Integer;\n"
                       "  public\n"
                       "    constructor Create;\n"
                       "    class function Make: TFoo; static;\n"
                       "    function Read: Integer; virtual;\n"
                       "    property Operator: Integer read fRead;\n"
                       "  end;\n"
                       "\n"
                       "{ TFoo }\n"
                       "\n";
    // The first heading writes the type's name in lower case with spaces around the dot, so it
    // must be found by its tokens and not by searching for "TFoo.".
    const QString lfDefn = "constructor tfoo . Create;\n"
                           "begin\n"
                           "  inherited;\n"
                           "end;\n"
                           "\n"
                           "class function TFoo.Make: TFoo;\n"
                           "begin\n"
                           "  Result := TFoo.Create;\n"
                           "end;\n";
    struct TCase
    {
        const char* Breaks;
        QString Eol;
    };
    for (const TCase& c : {TCase{"LF", "\n"}, TCase{"CR LF", "\r\n"}, TCase{"CR", "\r"}}) {
        SCOPED_TRACE(c.Breaks);
        QString decl = lf, defn = lfDefn;
        decl.replace("\n", c.Eol);
        defn.replace("\n", c.Eol);
        QString gotDecl, gotDefn;
        // Gluing the parts together and splitting them again has to return each part character for
        // character. A split that counted CR LF as one character would be off by one for each line
        // passed.
        TClassFormatter::Split(decl + defn, gotDecl, gotDefn);
        EXPECT_EQ(gotDecl, decl);
        EXPECT_EQ(gotDefn, defn);
    }
}

TEST(ClassFormatter, SplitFindsTheFirstMethodImplementation)
{
    struct TCase
    {
        QString Source;
        QString Definition;
    };
    const TCase cases[] = {
        // A method named like a directive.
        {"type TRec = record\r\n  function Read: Integer;\r\nend;\r\n"
         "function TRec.Read: Integer;\r\nbegin Result := 0; end;",
         "function TRec.Read: Integer;\r\nbegin Result := 0; end;"},
        // "class" of a class method, with a comment before the routine word.
        {"type TC = class\r\n  class procedure P;\r\nend;\r\n"
         "class {note} procedure TC.P;\r\nbegin end;",
         "class {note} procedure TC.P;\r\nbegin end;"},
        // Operators of an advanced record.
        {"type TR = record\r\n  class operator Add(A, B: TR): TR;\r\nend;\r\n"
         "class operator TR.Add(A, B: TR): TR;\r\nbegin end;",
         "class operator TR.Add(A, B: TR): TR;\r\nbegin end;"},
        // A procedure of another type's name is part of the declaration.
        {"type TA = class\r\n  procedure TB;\r\nend;\r\nprocedure TA.TB;\r\nbegin end;",
         "procedure TA.TB;\r\nbegin end;"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Source.toStdString());
        QString decl, defn;
        TClassFormatter::Split(c.Source, decl, defn);
        EXPECT_EQ(defn, c.Definition);
        // The two parts joined give the source back, so nothing is dropped or moved between them.
        EXPECT_EQ(decl + defn, c.Source);
    }
}

// Every word the lexer reads as a directive may name a method, so a method so named still marks
// where the definition begins.
TEST(ClassFormatter, SplitTakesEveryDirectiveWordOfTheLexerAsAMethodName)
{
    const QStringList words = THilitePasLexer::DirectiveWords();
    // An empty list would let the loop below pass without checking a single word.
    ASSERT_FALSE(words.isEmpty());
    for (const QString& word : words) {
        SCOPED_TRACE(word.toStdString());
        EXPECT_EQ(THilitePasLexer::LookupEntity(word), THilitePasToken::tkDirective);
        // The same word is used in the declaration and in the heading of the implementation. If
        // the lexer's directive were not accepted as a name after "TRec.", no definition would be
        // found and the split would raise an error.
        const QString definition =
            "function TRec." + word + ": Integer;\r\nbegin Result := 0; end;";
        const QString source =
            "type TRec = record\r\n  function " + word + ": Integer;\r\nend;\r\n" + definition;
        QString decl, defn;
        EXPECT_NO_THROW(TClassFormatter::Split(source, decl, defn));
        EXPECT_EQ(defn, definition);
    }
}

TEST(ClassFormatter, SplitErrors)
{
    struct TCase
    {
        QString Source;
        QString Message;
    };
    // In order: no method implementation at all, another keyword first, no keyword with a comment
    // in front, a number where the name belongs, and an "implementation" line, which is refused
    // although the method after it is fine.
    const TCase cases[] = {
        {"type TFoo = class\r\n  procedure P;\r\nend;", "Invalid class or advanced record type"},
        {"const X = 1;", "\"type\" must be first keyword in source code"},
        {"{ c } TFoo = class end;", "\"type\" must be first keyword in source code"},
        {"type 1 = class end;", "Class type name expected in source code"},
        {"type TFoo = class\r\n  procedure P;\r\nend;\r\nimplementation\r\nprocedure TFoo.P; "
         "begin end;",
         "\"implementation\" keyword not permitted in class or advanced record snippets."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Source.toStdString());
        QString decl, defn;
        try {
            TClassFormatter::Split(c.Source, decl, defn);
            // Unlike FAIL, this does not leave the function, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const EPelorin& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
}

TEST(ClassFormatter, DeclarationByCommentStyleAndDefinitionUnchanged)
{
    TSnippetSet set;
    TSnippet* c =
        set.Add("TFoo", skClass, SourceFor("TFoo", skClass) + "\r\n", {}, false, {"A class."});
    const QString decl = "type\r\n  TFoo = class\r\n  public\r\n    procedure P;\r\n  end;";
    EXPECT_EQ(TClassFormatter::FormatClassDeclaration(TCommentStyle::csNone, false, c), decl);
    EXPECT_EQ(TClassFormatter::FormatClassDeclaration(TCommentStyle::csAfter, false, c),
              "type\r\n  {A class.}\r\n  TFoo = class\r\n  public\r\n    procedure P;\r\n  end;");
    EXPECT_EQ(TClassFormatter::FormatClassDeclaration(TCommentStyle::csBefore, false, c),
              "{\r\n  A class.\r\n}\r\n" + decl);
    // The declaration loses the blank line that follows it, but the definition keeps its final
    // line break, the one added to the source above.
    EXPECT_EQ(TClassFormatter::FormatClassDefinition(c), "procedure TFoo.P;\r\nbegin\r\nend;\r\n");
}

// ---------------------------------------------------------------------------------------------
// Whole units and include files

class SourceGenLayout : public ::testing::Test
{
protected:
    // Declared before the generator and so destroyed after it, which keeps the snippets alive for
    // as long as the generator may refer to them.
    TSnippetSet fSet;
    TSourceGen fGen;

    // Chosen: A, B (B requires A and the class), K. Required only: C (by A), T (by K).
    void SetUp() override
    {
        TSnippet* a = fSet.Add("A", skRoutine, "procedure A;\r\nbegin\r\n  C;\r\nend;",
                               {"sysutils"}, false, {"Does A."});
        TSnippet* b = fSet.Add("B", skRoutine, "procedure B;\r\nbegin\r\n  A;\r\nend;",
                               {"SysUtils", "Classes"}, false, {"Does B."});
        TSnippet* c =
            fSet.Add("C", skRoutine, "procedure C;\r\nbegin\r\nend;", {}, false, {"Does C."});
        TSnippet* k = fSet.Add("K", skConstant, "const\r\n  K: T = 1;", {}, false, {"The K."});
        TSnippet* t = fSet.Add("T", skTypeDef, "type\r\n  T = Integer;", {}, false, {"The T."});
        TSnippet* cls =
            fSet.Add("TFoo", skClass, SourceFor("TFoo", skClass), {}, false, {"A class."});
        TSnippetSet::Depend(a, {c});
        TSnippetSet::Depend(b, {a, cls});
        TSnippetSet::Depend(k, {t});
        // The order is deliberate. B first brings in the class and the spelling "SysUtils", then K
        // brings T. Including A last, when it is already known as a requirement of B, must still
        // make it a chosen routine.
        fGen.IncludeSnippet(b);
        fGen.IncludeSnippet(k);
        fGen.IncludeSnippet(a);
    }
};

TEST_F(SourceGenLayout, UnitWithoutComments)
{
    auto header = std::make_shared<TIStringList>();
    header->Add("Header.");
    // A and B were chosen, so the interface declares them. C is only required, so it is declared
    // forward at the top of the implementation, which lets A call it before its body. T stands
    // before K, which uses it. The class declaration goes to the interface and its method body
    // comes after the routines.
    EXPECT_EQ(fGen.UnitAsString("Gen.Unit1", TCommentStyle::csNone, false, header),
              "{\r\n * Header.\r\n}\r\n\r\n"
              "unit Gen.Unit1;\r\n\r\n"
              "interface\r\n\r\n"
              "uses\r\n  SysUtils, Classes;\r\n\r\n"
              "type\r\n  TFoo = class\r\n  public\r\n    procedure P;\r\n  end;\r\n\r\n"
              "type\r\n  T = Integer;\r\n\r\n"
              "const\r\n  K: T = 1;\r\n\r\n"
              "procedure A;\r\n\r\n"
              "procedure B;\r\n\r\n"
              "implementation\r\n\r\n"
              "procedure C;\r\n  forward;\r\n\r\n"
              "procedure A;\r\nbegin\r\n  C;\r\nend;\r\n\r\n"
              "procedure B;\r\nbegin\r\n  A;\r\nend;\r\n\r\n"
              "procedure C;\r\nbegin\r\nend;\r\n\r\n"
              "procedure TFoo.P;\r\nbegin\r\nend;\r\n\r\n"
              "end.\r\n");
}

TEST_F(SourceGenLayout, UnitWithCommentsAfter)
{
    const QString unit = fGen.UnitAsString("U", TCommentStyle::csAfter, false);
    EXPECT_TRUE(unit.contains("interface\r\n\r\nuses\r\n  SysUtils, Classes;\r\n\r\n"
                              "type\r\n  {A class.}\r\n  TFoo = class"));
    // Descriptions appear with the prototypes and again with the bodies, but the forward
    // declaration of C goes without.
    EXPECT_TRUE(unit.contains("procedure A;\r\n  {Does A.}\r\n\r\nprocedure B;\r\n  {Does B.}\r\n"
                              "\r\nimplementation\r\n\r\nprocedure C;\r\n  forward;\r\n\r\n"
                              "procedure A;\r\n  {Does A.}\r\nbegin"));
    EXPECT_TRUE(unit.contains("const\r\n  {The K.}\r\n  K: T = 1;\r\n\r\n"));
}

TEST_F(SourceGenLayout, IncludeFile)
{
    // An include file contains just the chosen routines. What they need is named in the opening
    // comment, C among it, and is not written out. A gets a forward declaration because B, which
    // is also in the file, requires it.
    EXPECT_EQ(fGen.IncFileAsString(TCommentStyle::csBefore, false),
              "{\r\n"
              "  Required unit(s):\r\n    SysUtils\r\n    Classes\r\n\r\n"
              "  Required constant(s) and / or type(s):\r\n    TFoo\r\n    T\r\n    K\r\n\r\n"
              "  Additional required routine(s):\r\n    C\r\n"
              "}\r\n\r\n"
              "// Cross referenced routine(s):\r\n"
              "procedure A;\r\n  forward;\r\n\r\n"
              "{\r\n  Does A.\r\n}\r\nprocedure A;\r\nbegin\r\n  C;\r\nend;\r\n\r\n"
              "{\r\n  Does B.\r\n}\r\nprocedure B;\r\nbegin\r\n  A;\r\nend;\r\n");
}

TEST(SourceGen, IncludeFileOfIndependentRoutinesHasNoListsAndUsesListWraps)
{
    TSnippetSet set;
    TSourceGen gen;
    gen.IncludeSnippet(set.Add("A", skRoutine, SourceFor("A", skRoutine)));
    // Nothing is required here, so both the opening comment and the forward section are left out
    // entirely.
    EXPECT_EQ(gen.IncFileAsString(), "procedure A;\r\nbegin\r\nend;\r\n");

    // Twelve names of ten or eleven characters cannot fit on one line of 80, so the uses clause
    // has to wrap.
    QStringList units;
    for (int i = 0; i < 12; ++i)
        units << QString("Unit%1.Part").arg(i);
    TSourceGen wide;
    wide.IncludeSnippet(set.Add("W", skRoutine, SourceFor("W", skRoutine), units));
    const QString unit = wide.UnitAsString("W");
    // The 6 skips "uses" and its line break, so the slice starts at the first indented line. It
    // ends with the semicolon, whose place is searched for from there on.
    const qsizetype start = unit.indexOf("uses\r\n") + 6;
    const QStringList lines =
        unit.mid(start, unit.indexOf(";\r\n", start) + 1 - start).split("\r\n");
    ASSERT_GT(lines.size(), 1);
    for (const QString& line : lines) {
        EXPECT_TRUE(line.startsWith("  Unit")) << line.toStdString();
        EXPECT_LE(line.size(), 80);
    }
    // Undoing the wrapping gives back the names in order, separated by commas, with none split or
    // lost.
    EXPECT_EQ(lines.join(" ").simplified(), units.join(", ") + ";");
}

TEST(SourceGen, WarningBlockOnlyWhenEnabledAndNotEmpty)
{
    TSnippetSet set;
    TSnippet* a = set.Add("A", skRoutine, SourceFor("A", skRoutine));
    // The preferences are shared by the whole run, so the warnings found here are put back at the
    // end; otherwise later tests would generate units with other directives.
    const std::shared_ptr<IWarnings> saved = Preferences()->GetWarnings();
    // Builds a unit under the given settings. It starts from fresh defaults each time, so one
    // call's clearing or enabling does not carry over to the next.
    auto make = [&](bool enabled, bool empty) {
        std::shared_ptr<IWarnings> w = TWarnings::Defaults();
        if (empty)
            w->Clear();
        w->SetEnabled(enabled);
        Preferences()->SetWarnings(w);
        TSourceGen gen;
        gen.IncludeSnippet(a);
        return gen.UnitAsString("U");
    };
    // With no warning block, the unit line is followed directly by "interface". Disabled warnings
    // and an enabled but empty list must both give this.
    const QString plain = "unit U;\r\n\r\ninterface\r\n\r\n";
    EXPECT_TRUE(make(false, false).startsWith(plain));
    EXPECT_TRUE(make(true, true).startsWith(plain));
    std::shared_ptr<IWarnings> defaults = TWarnings::Defaults();
    defaults->SetEnabled(true);
    // The expected block is rendered from an equal set of defaults, so a change to the default
    // warnings does not break the comparison.
    EXPECT_TRUE(make(true, false)
                    .startsWith("unit U;\r\n\r\n" + defaults->Render() + "\r\ninterface\r\n\r\n"));
    Preferences()->SetWarnings(saved);
}

TEST(SourceGen, UnitNamesFromFileNames)
{
    // Folder and last extension are removed and no more, so an earlier dot stays in the name.
    EXPECT_EQ(TSourceGen::UnitNameFromFileName("/tmp/x/Foo.Bar.pas"), "Foo.Bar");
    EXPECT_EQ(TSourceGen::UnitNameFromFileName("Plain"), "Plain");
    // Only the name itself is judged, not the dot in its folder, and an underscore may come first.
    EXPECT_TRUE(TSourceGen::IsFileNameValidUnitName("/a.b/_Unit1.pas"));
    // Stricter than the function above: "Foo.Bar" can be taken from a file name, but does not pass
    // as a valid unit name here.
    EXPECT_FALSE(TSourceGen::IsFileNameValidUnitName("Foo.Bar.pas"));
    EXPECT_FALSE(TSourceGen::IsFileNameValidUnitName("1Unit.pas"));
    EXPECT_FALSE(TSourceGen::IsFileNameValidUnitName("My Unit.pas"));
    // Nothing is left once the extension is taken off, and an empty name is not valid.
    EXPECT_FALSE(TSourceGen::IsFileNameValidUnitName(".pas"));
}

} // namespace
