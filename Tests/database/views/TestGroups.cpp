#include "UGroups.h"
#include "ViewsTestDB.h"

#include <gtest/gtest.h>

namespace
{

using namespace viewtest;

// "title: snippet, snippet" for each group, in group order.
QStringList Groups(const TGrouping& grouping)
{
    QStringList result;
    for (const TGroupItem* item : grouping)
        result << item->Title() + ": " + Shown(item->SnippetList()).join(", ");
    return result;
}

class Groupings : public ViewsDatabaseTest
{
protected:
    // A list of the named snippets of the database (main unless "(u)" follows the name).
    void Select(const QStringList& names)
    {
        fSelection.Clear();
        for (QString name : names) {
            const bool user = name.endsWith("(u)");
            if (user)
                name.chop(3);
            fSelection.Add(Snippet(name, user));
        }
    }
    void SelectAll()
    {
        fSelection.Clear();
        for (TSnippet* snippet : *Database()->GetSnippets())
            fSelection.Add(snippet);
    }
    TSnippetList fSelection;
};

TEST_F(Groupings, ByCategory)
{
    // Every category has a group, by description then ID, even with nothing selected.
    const TCategoryGrouping none(&fSelection);
    EXPECT_EQ(none.Count(), 4);
    EXPECT_EQ(Groups(none), QStringList({"Arrays: ", "Arrays: ", "Empty: ", "Strings: "}));
    QStringList ids;
    for (const TGroupItem* item : none) {
        EXPECT_TRUE(item->IsEmpty());
        ids << static_cast<const TCategoryGroupItem*>(item)->Category()->ID();
    }
    EXPECT_EQ(ids, QStringList({"arrays", "zzz", "empty", "strings"}));

    SelectAll();
    EXPECT_EQ(Groups(TCategoryGrouping(&fSelection)),
              QStringList({"Arrays: charlie, Delta", "Arrays: alpha(u)",
                           "Empty: ", "Strings: Alpha, apex, bravo"}));

    Select({"bravo", "Delta"});
    EXPECT_EQ(Groups(TCategoryGrouping(&fSelection)),
              QStringList({"Arrays: Delta", "Arrays: ", "Empty: ", "Strings: bravo"}));
}

TEST_F(Groupings, ByInitialLetter)
{
    // Letters come from the whole database and from display names; "Alpha", "alpha" and "apex"
    // share one group titled in upper case.
    SelectAll();
    EXPECT_EQ(Groups(TAlphaGrouping(&fSelection)),
              QStringList({"A: Alpha, alpha(u), apex", "B: bravo", "C: charlie", "D: Delta"}));

    Select({"alpha(u)", "charlie"});
    const TAlphaGrouping some(&fSelection);
    EXPECT_EQ(Groups(some), QStringList({"A: alpha(u)", "B: ", "C: charlie", "D: "}));
    for (const TGroupItem* item : some)
        EXPECT_EQ(static_cast<const TAlphaGroupItem*>(item)->Letter().ToChar(), item->Title()[0]);

    fSelection.Clear();
    EXPECT_EQ(Groups(TAlphaGrouping(&fSelection)), QStringList({"A: ", "B: ", "C: ", "D: "}));
}

TEST_F(Groupings, ByKind)
{
    SelectAll();
    const TSnipKindGrouping all(&fSelection);
    EXPECT_EQ(Groups(all), QStringList({"Class / Advanced Record: Delta", "Constant: Alpha",
                                        "Freeform: ", "Routine: alpha(u), apex, bravo",
                                        "Type Definition: charlie", "Unit: "}));
    for (const TGroupItem* item : all)
        EXPECT_EQ(static_cast<const TSnipKindGroupItem*>(item)->SnipKindInfo().DisplayName(),
                  item->Title());

    // Kinds are grouped from the list alone, so snippets outside the database are grouped too.
    TSnippetData props;
    props.Kind = K::skUnit;
    TSnippetEx loose("Loose", props, true);
    Select({"bravo"});
    fSelection.Add(&loose);
    EXPECT_EQ(Groups(TSnipKindGrouping(&fSelection)),
              QStringList({"Class / Advanced Record: ", "Constant: ", "Freeform: ",
                           "Routine: bravo", "Type Definition: ", "Unit: Loose(u)"}));
    fSelection.Clear();
}

TEST_F(Groupings, EmptyDatabase)
{
    LoadDatabase({}, {});
    EXPECT_EQ(TCategoryGrouping(&fSelection).Count(), 0);
    EXPECT_EQ(TAlphaGrouping(&fSelection).Count(), 0);
    EXPECT_EQ(TSnipKindGrouping(&fSelection).Count(), 6);
}

TEST_F(Groupings, ListsOfOtherObjectsGroupByID)
{
    // A list may hold snippet objects that are not the database's own (an edited copy, a
    // snippet named in other letter case): a database snippet belongs to a group whenever the
    // list holds its ID, as the list itself answers.
    TTempSnippet copy("BRAVO", TSnippetData(), false);
    TTempSnippet userCopy("ALPHA", TSnippetData(), true);
    fSelection.Add(&copy);
    fSelection.Add(&userCopy);
    fSelection.Add(Snippet("Delta"));
    EXPECT_EQ(Groups(TCategoryGrouping(&fSelection)),
              QStringList({"Arrays: Delta", "Arrays: alpha(u)", "Empty: ", "Strings: bravo"}));
    EXPECT_EQ(Groups(TAlphaGrouping(&fSelection)),
              QStringList({"A: alpha(u)", "B: bravo", "C: ", "D: Delta"}));
}

} // namespace
