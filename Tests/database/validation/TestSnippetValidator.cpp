/*
 * Runs the snippet validator over tables of cases and compares its verdict, message and selection
 * with fixed values. Text checks need only strings, but dependency checks need linked snippets:
 * TGraph builds loose ones from edge lists, and ValidatorTest loads a small database through a
 * hook for tests that look up stored snippets. Message and selection are compared only where a
 * case is invalid. The last test joins the parts and fixes the order in which faults are reported.
 */
#include "DB.UMain.h"
#include "USnippetValidator.h"

#include <QMap>
#include <gtest/gtest.h>

namespace
{

using K = TSnippetKind;
using V = TSnippetValidator;
using F = TActiveTextFactory;

IActiveTextPtr Text(const QString& s)
{
    // An empty string gives a text with no elements at all, not one holding an empty element.
    auto text = F::CreateActiveText();
    if (!s.isEmpty())
        text->AddElem(F::CreateTextElem(s));
    return text;
}

IActiveTextPtr LinkText(const QString& href)
{
    auto text = F::CreateActiveText();
    auto attrs = F::CreateAttrs({"href", href});
    text->AddElem(
        F::CreateActionElem(TActiveTextActionElemKind::ekPara, TActiveTextElemState::fsOpen));
    // The link sits inside a paragraph, so a check has to look at every element and not just the
    // first to find the URL. The opening and closing elements carry the same href.
    text->AddElem(F::CreateActionElem(TActiveTextActionElemKind::ekLink, attrs,
                                      TActiveTextElemState::fsOpen));
    text->AddElem(F::CreateTextElem("link"));
    text->AddElem(F::CreateActionElem(TActiveTextActionElemKind::ekLink, attrs,
                                      TActiveTextElemState::fsClose));
    text->AddElem(
        F::CreateActionElem(TActiveTextActionElemKind::ekPara, TActiveTextElemState::fsClose));
    return text;
}

const QString cBadFtpLink = "Link URL \"ftp://example.com\" must use one of the \"http://\", "
                            "\"https://\" or \"file://\" protocols";

// Main snippet MainOnly; user snippets UserSnip and Needs, where Needs depends on UserSnip.
class ValidatorTest : public ::testing::Test
{
protected:
    // The hook must be set before Load(), which calls it in place of real database files. The test
    // data is thus built afresh for each test.
    void SetUp() override
    {
        TDatabaseIOHooks hooks;
        hooks.LoadMain = [](TSnippetList& snippets, TCategoryList& cats,
                            const IDBDataItemFactoryPtr& factory) {
            TCategoryData data;
            data.Desc = "Cat";
            TCategory* cat = factory->CreateCategory("cat", true, data);
            cats.Add(cat);
            TSnippetData props;
            props.Kind = K::skRoutine;
            props.Cat = "cat";
            auto* mainOnly = factory->CreateSnippet("MainOnly", false, props);
            auto* userSnip = factory->CreateSnippet("UserSnip", true, props);
            auto* needs = static_cast<TSnippetEx*>(factory->CreateSnippet("Needs", true, props));
            // All three snippets enter the list before any reference is made, because UpdateRefs
            // looks up the ID UserSnip in that list.
            for (TSnippet* snippet : {mainOnly, userSnip, static_cast<TSnippet*>(needs)}) {
                snippets.Add(snippet);
                cat->Snippets()->Add(snippet);
            }
            TSnippetReferences refs;
            refs.Depends->Add(TSnippetID("UserSnip", true));
            needs->UpdateRefs(refs, snippets);
        };
        TDatabase::SetIOHooks(hooks);
        Database()->Load();
    }
    void TearDown() override
    {
        // The database is shared by the whole test program, so both the hook and the loaded
        // snippets are dropped here; otherwise later tests would see them.
        TDatabase::SetIOHooks({});
        Database()->Clear();
    }
};

struct TextCase
{
    QString text;
    bool valid;
    QString message;
    // Start and length of the text to highlight, counted in the text as typed, spaces included.
    TSelection selection;
};

using NameCase = std::pair<TextCase, bool>; // the case and whether uniqueness is checked

TEST_F(ValidatorTest, Names)
{
    const QString notIdent = "\"%1\" is not a valid Pascal identifier";
    const QString taken = "\"%1\" is already in the database. Please choose another name";
    // Messages quote the trimmed name, but the selection covers the untrimmed text: " 1abc  " is
    // reported as "1abc" with selection {0, 7}. A blank name is selected whole as well, so " \t "
    // gives {0, 3}.
    const NameCase cases[] = {
        {{"", false, "A name must be provided", {0, 0}}, false},
        {{" \t ", false, "A name must be provided", {0, 3}}, false},
        {{" Foo", true, "", {}}, true},
        {{"_x9", true, "", {}}, false},
        {{"Ünïcödé", true, "", {}}, false},
        {{"1abc", false, notIdent.arg("1abc"), {0, 4}}, false},
        {{" 1abc  ", false, notIdent.arg("1abc"), {0, 7}}, false},
        {{"a.b", false, notIdent.arg("a.b"), {0, 3}}, false},
        {{"a b", false, notIdent.arg("a b"), {0, 3}}, false},
        {{"a-b", false, notIdent.arg("a-b"), {0, 3}}, false},
        // only the user database counts, and names match ignoring case
        {{"UserSnip", false, taken.arg("UserSnip"), {0, 8}}, true},
        {{" usersnip", false, taken.arg("usersnip"), {0, 9}}, true},
        {{"UserSnip", true, "", {}}, false},
        {{"MainOnly", true, "", {}}, true},
    };
    for (const auto& [c, unique] : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString msg;
        // Starts at a value no case expects, so a selection the validator forgot to set fails the
        // comparison.
        TSelection sel(99, 99);
        EXPECT_EQ(V::ValidateName(c.text, unique, msg, sel), c.valid);
        // The shorter overloads must reach the same verdict as the full one, and the same message
        // where they give one.
        EXPECT_EQ(V::ValidateName(c.text, unique), c.valid);
        QString msg2;
        EXPECT_EQ(V::ValidateName(c.text, unique, msg2), c.valid);
        if (c.valid)
            continue;
        EXPECT_EQ(msg, c.message);
        EXPECT_EQ(msg2, c.message);
        EXPECT_EQ(sel, c.selection);
    }
}

using TTextCheck = bool (*)(const QString&, QString&, TSelection&);

void CheckTexts(TTextCheck check, std::initializer_list<TextCase> cases)
{
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QString msg;
        TSelection sel;
        // The assertion leaves this helper at the first wrong verdict, so the remaining cases of
        // that table are skipped, while the calling test goes on.
        ASSERT_EQ(check(c.text, msg, sel), c.valid);
        if (!c.valid) {
            EXPECT_EQ(msg, c.message);
            EXPECT_EQ(sel, c.selection);
        }
    }
}

TEST(SnippetValidator, DescriptionsAndSource)
{
    // A blank text is selected whole, but a '}' is selected alone and only the first one counts:
    // in " {x} " it stands at index 3, giving {3, 1}, and "}}" gives {0, 1}. An opening brace is
    // allowed.
    CheckTexts(V::ValidateDescription,
               {
                   {"", false, "A description must be provided", {0, 0}},
                   {"   ", false, "A description must be provided", {0, 3}},
                   {"a}b", false, "Description must not contain a '}' character", {1, 1}},
                   {"}}", false, "Description must not contain a '}' character", {0, 1}},
                   {" {x} ", false, "Description must not contain a '}' character", {3, 1}},
                   {"Fine {", true, "", {}},
               });
    CheckTexts(V::ValidateSourceCode,
               {
                   {"", false, "Some source code must be provided", {0, 0}},
                   {" \r\n\t", false, "Some source code must be provided", {0, 4}},
                   {"x", true, "", {}},
               });
}

TEST(SnippetValidator, Extra)
{
    QString msg;
    EXPECT_TRUE(V::ValidateExtra(Text("plain"), msg));
    EXPECT_TRUE(V::ValidateExtra(LinkText("https://example.com"), msg));
    // A null extra text counts as valid, so callers need not make an empty one.
    EXPECT_TRUE(V::ValidateExtra(nullptr, msg));
    EXPECT_FALSE(V::ValidateExtra(LinkText("ftp://example.com"), msg));
    EXPECT_EQ(msg, cBadFtpLink);
}

TEST(SnippetValidator, DependsKindsTable)
{
    // Each key may depend on the kinds in its set. The sets are compared whole, so a kind too many
    // fails just like a missing one. The relation is not symmetric: a routine may use a constant,
    // but a constant may not use a routine.
    const QMap<K, TSnippetKinds> table = {
        {K::skFreeform, {K::skFreeform, K::skRoutine, K::skConstant, K::skTypeDef}},
        {K::skRoutine, {K::skRoutine, K::skConstant, K::skTypeDef, K::skClass}},
        {K::skConstant, {K::skConstant, K::skTypeDef}},
        {K::skTypeDef, {K::skConstant, K::skTypeDef, K::skClass}},
        {K::skUnit, {}},
        {K::skClass, {K::skRoutine, K::skConstant, K::skTypeDef, K::skClass}},
    };
    for (auto it = table.begin(); it != table.end(); ++it)
        EXPECT_EQ(V::ValidDependsKinds(it.key()), it.value()) << int(it.key());
}

// Loose snippets wired by their Depends lists.
class TGraph
{
public:
    // Nodes: name -> kind; edges "A>B" (A depends on B).
    TGraph(const QList<std::pair<QString, K>>& nodes, const QStringList& edges)
    {
        // Nodes are all made before any edge is wired. An edge may point to a later node, or back
        // in a cycle, and UpdateRefs can only find snippets that are already in fAll.
        for (const auto& [name, kind] : nodes) {
            TSnippetData props;
            props.Kind = kind;
            fOwned.push_back(std::make_unique<TSnippetEx>(name, props, false));
            fAll.Add(fOwned.back().get());
        }
        for (const auto& owned : fOwned) {
            TSnippetReferences refs;
            // Splits "A>B" at the '>': the edge belongs to the snippet named A and adds B to its
            // list. Edges of other snippets are passed over.
            for (const QString& edge : edges)
                if (edge.section('>', 0, 0) == owned->Name())
                    refs.Depends->Add(TSnippetID(edge.section('>', 1, 1), false));
            owned->UpdateRefs(refs, fAll);
        }
    }
    // Empties the list while the snippets it points to still exist; fOwned frees them afterwards.
    ~TGraph() { fAll.Clear(); }
    // The flag matches the one given to the snippets and their IDs in the constructor, as a lookup
    // goes by name and flag together.
    TSnippet* operator[](const QString& name) const { return fAll.Find(name, false); }

private:
    std::vector<std::unique_ptr<TSnippetEx>> fOwned;
    TSnippetList fAll;
};

struct DependsCase
{
    const char* name;
    QList<std::pair<QString, K>> nodes; // the first is checked
    QStringList edges;
    QString message; // empty: valid
};

TEST(SnippetValidator, DependencyGraphs)
{
    const QString self = "%1 Snippet named \"%2\" cannot depend on itself.";
    const QString kind = "Invalid snippet kind \"%1\" in depends list for snippet named \"%2\"";
    // Two rules are traced here. Every snippet that can be reached is held against the kind of the
    // first one, not of its direct parent: in A>T, T>X the type may use the class, yet the
    // constant A may not, so A is refused. And only a path back to the first snippet is a
    // self-dependency: A>B, B>A fails, while A>B, B>C, C>B passes.
    const DependsCase cases[] = {
        {"no dependencies", {{"A", K::skUnit}}, {}, ""},
        {"unit with a dependency",
         {{"U", K::skUnit}, {"C", K::skConstant}},
         {"U>C"},
         kind.arg("Unit", "U")},
        {"allowed chain",
         {{"A", K::skConstant}, {"T", K::skTypeDef}, {"C", K::skConstant}},
         {"A>T", "T>C"},
         ""},
        {"class reached through a type",
         {{"A", K::skConstant}, {"T", K::skTypeDef}, {"X", K::skClass}},
         {"A>T", "T>X"},
         kind.arg("Constant", "A")},
        {"freeform on class",
         {{"F", K::skFreeform}, {"X", K::skClass}},
         {"F>X"},
         kind.arg("Freeform", "F")},
        {"routine on class", {{"R", K::skRoutine}, {"X", K::skClass}}, {"R>X"}, ""},
        {"depends on itself", {{"A", K::skRoutine}}, {"A>A"}, self.arg("Routine", "A")},
        {"back through another",
         {{"A", K::skRoutine}, {"B", K::skRoutine}},
         {"A>B", "B>A"},
         self.arg("Routine", "A")},
        // the self test comes first, even when a kind is wrong as well
        {"cycle and bad kind",
         {{"A", K::skConstant}, {"X", K::skClass}},
         {"A>X", "X>A"},
         self.arg("Constant", "A")},
        {"diamond",
         {{"A", K::skRoutine}, {"B", K::skRoutine}, {"C", K::skRoutine}, {"D", K::skConstant}},
         {"A>B", "A>C", "B>D", "C>D"},
         ""},
        // cycles among the other snippets end the walk too
        {"cycle below",
         {{"A", K::skRoutine}, {"B", K::skRoutine}, {"C", K::skRoutine}},
         {"A>B", "B>C", "C>B"},
         ""},
        {"self loop below", {{"A", K::skRoutine}, {"B", K::skRoutine}}, {"A>B", "B>B"}, ""},
        {"bad kind behind a cycle",
         {{"A", K::skConstant}, {"B", K::skTypeDef}, {"C", K::skTypeDef}, {"X", K::skClass}},
         {"A>B", "B>C", "C>B", "C>X"},
         kind.arg("Constant", "A")},
        {"every snippet on every other",
         {{"A", K::skRoutine}, {"B", K::skRoutine}, {"C", K::skRoutine}, {"D", K::skRoutine}},
         {"B>C", "B>D", "C>B", "C>D", "D>B", "D>C", "A>B"},
         ""},
    };
    for (const DependsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TGraph graph(c.nodes, c.edges);
        QString msg;
        // Only the first node is checked; the others matter just as far as the walk from it
        // reaches them. A walk that did not remember visited snippets would never return from the
        // cases with a cycle below A.
        const bool valid = V::ValidateDependsList(graph[c.nodes.first().first], msg);
        EXPECT_EQ(valid, c.message.isEmpty());
        if (!valid) {
            EXPECT_EQ(msg, c.message);
        }
    }
}

TEST_F(ValidatorTest, DependenciesOfEditedSnippet)
{
    TSnippetEditData data;
    // Init comes first, so that the kind and the dependency set below are not lost.
    data.Init();
    data.Props.Kind = K::skRoutine;
    data.Refs.Depends->Add(TSnippetID("Needs", true));
    QString msg;
    // An edited UserSnip depending on Needs, which depends on the stored UserSnip.
    EXPECT_FALSE(V::ValidateDependsList("UserSnip", data, msg));
    EXPECT_EQ(msg, "Routine Snippet named \"UserSnip\" cannot depend on itself.");
    // The same data passes under a name that is not stored: the walk goes from Needs to UserSnip
    // and ends there, without meeting Fresh.
    EXPECT_TRUE(V::ValidateDependsList("Fresh", data, msg));
    // Needs is a routine, which a constant may not depend on, so changing the kind alone turns the
    // same list invalid.
    data.Props.Kind = K::skConstant;
    EXPECT_FALSE(V::ValidateDependsList("Fresh", data, msg));
    EXPECT_EQ(msg, "Invalid snippet kind \"Constant\" in depends list for snippet named \"Fresh\"");
}

struct WholeCase
{
    const char* name;
    QString snippetName;
    QString desc;
    QString source;
    IActiveTextPtr extra;
    K kind;
    QString message; // empty: valid
    TSelection selection;
};

TEST_F(ValidatorTest, WholeSnippetStopsAtFirstFault)
{
    // Checks run in the order name, description, source, dependencies, extra text. Several cases
    // carry a later fault too, and its message must not appear: "1bad" also lacks a description
    // and source, and the unit with a dependency also has a bad link.
    const WholeCase cases[] = {
        {"bad name first",
         "1bad",
         "",
         "",
         nullptr,
         K::skRoutine,
         "\"1bad\" is not a valid Pascal identifier",
         {0, 4}},
        {"then description",
         "Good",
         "x}y",
         "",
         nullptr,
         K::skRoutine,
         "Description must not contain a '}' character",
         {1, 1}},
        {"then source",
         "Good",
         "desc",
         "  ",
         nullptr,
         K::skRoutine,
         "Some source code must be provided",
         {0, 2}},
        {"then dependencies",
         "Good",
         "desc",
         "x",
         LinkText("ftp://example.com"),
         K::skUnit,
         "Invalid snippet kind \"Unit\" in depends list for snippet named \"Good\"",
         {}},
        {"then extra",
         "Good",
         "desc",
         "x",
         LinkText("ftp://example.com"),
         K::skRoutine,
         cBadFtpLink,
         {}},
        // the name of a stored snippet is no fault here: no uniqueness test
        {"all good", "UserSnip", "desc", "x", Text("fine"), K::skRoutine, "", {}},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TSnippetData props;
        props.Kind = c.kind;
        props.Desc = Text(c.desc);
        props.SourceCode = c.source;
        // Without an extra text the field keeps the default from TSnippetData instead of being set
        // to null.
        if (c.extra)
            props.Extra = c.extra;
        TTempSnippet snippet(c.snippetName, props, true);
        TSnippetReferences refs;
        // Every case depends on MainOnly, a routine. That suits the routine cases, while the unit,
        // which may depend on nothing, fails on it.
        refs.Depends->Add(TSnippetID("MainOnly", false));
        snippet.UpdateRefs(refs, *Database()->GetSnippets());

        QString msg;
        // Dependency and extra text faults have no place to highlight, so for them the selection
        // must be reset from 99, 99 to its default, not left alone.
        TSelection sel(99, 99);
        EXPECT_EQ(V::Validate(&snippet, msg, sel), c.message.isEmpty());
        QString msg2;
        // The overload without a selection must stop at the same fault, which the equal messages
        // below show.
        EXPECT_EQ(V::Validate(&snippet, msg2), c.message.isEmpty());
        if (c.message.isEmpty())
            continue;
        EXPECT_EQ(msg, c.message);
        EXPECT_EQ(msg2, c.message);
        EXPECT_EQ(sel, c.selection);
    }
}

} // namespace
