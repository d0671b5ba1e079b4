/*
 * Builds the small fake database for the output tests and offers shortcuts to reach its views and
 * searches. A static table describes the snippets as plain values; Snippets turns each row into a
 * test snippet, and LoadDatabase hands these and the categories to the test loader. The DBTest
 * fixture loads the database after the settings are ready and clears it before they go. The view
 * and search helpers look things up in the loaded database, so they need LoadDatabase to have run.
 */
#include "SavePrintTestDB.h"

#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "TestDBBuilder.h"
#include "UQuery.h"
#include "UREMLDataIO.h"
#include "USearch.h"

#include <QList>

namespace saveprinttest
{

namespace
{

using K = TSnippetKind;

// One row of the table, held as plain strings and flags; Snippets converts the description and the
// dependencies to their real types.
struct TSnippetDef
{
    QString Name;
    bool User;
    TSnippetKind Kind;
    QString Cat;
    QString DescREML;
    QString Source;
    bool Hilite;
    QStringList Units;
    QStringList Depends; // main-database snippets, then "user:" + name for user ones
};

const QList<TSnippetDef>& SnippetDefs()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const QList<TSnippetDef> defs = {
        {"ByteToHex",
         false,
         K::skRoutine,
         "hex",
         "<p>Converts a byte to two hex digits \u2192 caf\u00e9.</p>",
         "function ByteToHex(const B: Byte): string;\r\nbegin\r\n"
         "  Result := HexDigits[B shr 4] + HexDigits[B and $F];\r\nend;",
         true,
         {"SysUtils"},
         {"HexDigits"}},
        {"HexDigits",
         false,
         K::skConstant,
         "hex",
         "<p>The hex digits.</p>",
         "const\r\n  HexDigits: array[0..15] of Char = '0123456789ABCDEF';",
         true,
         {},
         {}},
        {"Twice",
         true,
         K::skRoutine,
         "hex",
         "<p>Doubles.</p>",
         "function Twice(X: Integer): Integer;\r\nbegin\r\n  Result := 2 * X;\r\nend;",
         true,
         {},
         {}},
        {"Answer",
         false,
         K::skConstant,
         "consts",
         "<p>The answer.</p>",
         "const\r\n  Answer = 42;",
         true,
         {},
         {}},
        {"MyPlain",
         true,
         K::skRoutine,
         "mine",
         "<p>Plain caf\u00e9.</p>",
         "procedure MyPlain;\r\nbegin\r\n  WriteLn('caf\u00e9');\r\nend;",
         false,
         {},
         {}},
        {"Note", true, K::skFreeform, "mine", "<p>A note.</p>", "Inc(X);", true, {}, {}},
        {"Broken",
         true,
         K::skRoutine,
         "mine",
         "<p>Needs a freeform snippet.</p>",
         "procedure Broken;\r\nbegin\r\nend;",
         true,
         {},
         {"user:Note"}},
    };
    return defs;
}

QList<TTestSnippet> Snippets()
{
    QList<TTestSnippet> snippets;
    for (const TSnippetDef& def : SnippetDefs()) {
        // Properties and references start out empty and are filled from the row.
        TTestSnippet s{def.Name, def.User, {}, {}};
        s.Props.Kind = def.Kind;
        s.Props.Cat = def.Cat;
        s.Props.Desc = ActiveTextFromREML(def.DescREML);
        s.Props.SourceCode = def.Source;
        s.Props.HiliteSource = def.Hilite;
        s.Refs.Units->Add(def.Units);
        for (const QString& dep : def.Depends) {
            // For example "user:Note" loses its first five characters and becomes the ID of the
            // user snippet Note, while "HexDigits" is taken whole as a main-database name.
            // Dependencies are IDs, not pointers, so a row may name a snippet that comes later in
            // the table.
            const bool user = dep.startsWith(QLatin1String("user:"));
            s.Refs.Depends->Add(TSnippetID(user ? dep.mid(5) : dep, user));
        }
        snippets.append(s);
    }
    return snippets;
}

const std::vector<TTestCategory> cCategories = {{"hex", "Hex Utilities", false},
                                                {"consts", "Constants", false},
                                                {"mine", "My Code", true},
                                                {"empty", "Empty", false}};

} // namespace

void LoadDatabase()
{
    LoadTestDatabase(cCategories, Snippets());
}

void ClearDatabase()
{
    ClearTestDatabase();
}

IViewPtr SnippetView(const QString& name, bool user)
{
    return TViewFactory::CreateSnippetView(Snippet(name, user));
}

IViewPtr CategoryView(const QString& id)
{
    return TViewFactory::CreateCategoryView(Category(id));
}

// The assertion ends just this helper when the search fails; the calling test runs on unless it
// checks for a fatal failure itself.
void SelectBySearch(const QList<TSnippet*>& snippets)
{
    TSnippetList list;
    for (TSnippet* snippet : snippets)
        list.Add(snippet);
    ASSERT_TRUE(Query()->ApplySearch(
        TSearchFactory::CreateSearch(TSearchFilterFactory::CreateManualSelectionSearchFilter(list)),
        false));
}

void DBTest::SetUp()
{
    SettingsTest::SetUp();
    LoadDatabase();
}

// Undoes SetUp in reverse order, so the database goes while the settings are still there.
void DBTest::TearDown()
{
    ClearDatabase();
    SettingsTest::TearDown();
}

} // namespace saveprinttest
