/*
 * Runs the view kinds the factory makes through shared checks of description, flags, keys,
 * equality and cloning, then through cases where a view outlives the database object it shows. A
 * table of maker functions feeds two tests: one makes the same view twice and expects a match, the
 * other crosses all rows and expects none. The database tests start from the fixture's small
 * database and may reload it midway, so snippet and category pointers have to be looked up again
 * after each load. Null and unknown views and the initial letter rules need no database and run as
 * plain tests.
 */
#include "UView.h"
#include "ViewsTestDB.h"

#include <gtest/gtest.h>

namespace
{

using namespace viewtest;
using VF = TViewFactory;

// The kind's numeric value is the index, so this works only while the list is kept in the order of
// the enum.
TSnippetKindInfo KindInfo(TSnippetKind kind)
{
    return TSnippetKindInfoList::Items()[static_cast<std::size_t>(kind)];
}

// Tells view kinds apart by the interface they support, not by concrete class; a null view
// supports none and gives false.
template <class I> bool Is(const IViewPtr& view)
{
    return std::dynamic_pointer_cast<I>(view) != nullptr;
}

// One row of the table: how to make a view and what it must then report.
struct ViewCase
{
    const char* name;
    std::function<IViewPtr()> make; // called twice: two views of the same thing
    // An instance of Is for the interface expected of the view, applied to the clone as well.
    std::function<bool(const IViewPtr&)> supports;
    QString description;
    bool userDefined;
    bool grouping;
};

// One view of every kind, each showing something different.
std::vector<ViewCase> ViewCases()
{
    // The lookup runs when the maker is called, not when the table is built, so each call finds
    // the snippet in the database as loaded at that moment. The lookup is by name: "Zed" is found
    // although its view is described as "apex".
    auto snippet = [](const char* name, bool user) {
        return [=] { return VF::CreateSnippetView(Database()->GetSnippets()->Find(name, user)); };
    };
    // Categories are looked up by ID alone, which is what separates "zzz" from "arrays" when both
    // are described as "Arrays".
    auto category = [](const char* id) {
        return [=] { return VF::CreateCategoryView(Database()->GetCategories()->Find(id)); };
    };
    // Several rows collide on purpose: "alpha" and "Alpha" differ by user flag and letter case,
    // two categories share a description, and kinds and letters come in pairs, so a comparison
    // that looks at too little fails in the crossed test.
    return {
        {"null", VF::CreateNulView, Is<INulView>, "", false, false},
        {"new tab", VF::CreateNewTabView, Is<INewTabView>, "Empty tab", false, false},
        {"start page", VF::CreateStartPageView, Is<IStartPageView>, "Welcome", false, false},
        {"db update", VF::CreateDBUpdateInfoView, Is<IDBUpdateInfoView>, "Database Updated", false,
         false},
        {"user snippet", snippet("alpha", true), Is<ISnippetView>, "alpha", true, false},
        {"main snippet, same name", snippet("Alpha", false), Is<ISnippetView>, "Alpha", false,
         false},
        {"snippet with display name", snippet("Zed", false), Is<ISnippetView>, "apex", false,
         false},
        {"user category", category("zzz"), Is<ICategoryView>, "Arrays", true, true},
        {"main category, same description", category("arrays"), Is<ICategoryView>, "Arrays", false,
         true},
        {"kind", [] { return VF::CreateSnippetKindView(KindInfo(K::skRoutine)); },
         Is<ISnippetKindView>, "Routine", false, true},
        {"other kind", [] { return VF::CreateSnippetKindView(KindInfo(K::skUnit)); },
         Is<ISnippetKindView>, "Unit", false, true},
        {"letter", [] { return VF::CreateInitialLetterView(TInitialLetter('q')); },
         Is<IInitialLetterView>, "Q", false, true},
        {"other letter", [] { return VF::CreateInitialLetterView(TInitialLetter('R')); },
         Is<IInitialLetterView>, "R", false, true},
    };
}

class Views : public ViewsDatabaseTest
{
};

TEST_F(Views, EveryKindDescribesComparesAndClones)
{
    for (const ViewCase& c : ViewCases()) {
        // All rows share the same assertions, so the trace is what names the failing row.
        SCOPED_TRACE(c.name);
        const IViewPtr view = c.make();
        // A second, separately made object, so that equality cannot come from comparing pointers.
        const IViewPtr same = c.make();
        EXPECT_TRUE(c.supports(view));
        EXPECT_EQ(view->GetDescription(), c.description);
        EXPECT_EQ(view->IsUserDefined(), c.userDefined);
        EXPECT_EQ(view->IsGrouping(), c.grouping);

        EXPECT_TRUE(view->GetKey()->IsEqual(same->GetKey()));
        EXPECT_TRUE(view->IsEqual(same));
        // Comparing with null has to answer false for views and keys alike, not fail.
        EXPECT_FALSE(view->IsEqual(nullptr));
        EXPECT_FALSE(view->GetKey()->IsEqual(nullptr));

        const IViewPtr clone = VF::Clone(view);
        // Compares the pointers: the clone must be a new object, while the checks after it require
        // equal content.
        EXPECT_NE(clone, view);
        EXPECT_TRUE(c.supports(clone));
        EXPECT_TRUE(clone->IsEqual(view));
        EXPECT_TRUE(clone->GetKey()->IsEqual(view->GetKey()));
        EXPECT_EQ(clone->GetDescription(), c.description);
        EXPECT_EQ(clone->IsUserDefined(), c.userDefined);
    }
}

// Goes through ordered pairs, so each comparison is tried from both sides: 13 rows give 13 * 12 =
// 156 pairs.
TEST_F(Views, ViewsOfDifferentThingsNeverMatch)
{
    const std::vector<ViewCase> cases = ViewCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        for (std::size_t j = 0; j < cases.size(); ++j) {
            // A row paired with itself would match, as the test above requires.
            if (i == j)
                continue;
            SCOPED_TRACE(std::string(cases[i].name) + " / " + cases[j].name);
            const IViewPtr left = cases[i].make();
            const IViewPtr right = cases[j].make();
            EXPECT_FALSE(left->GetKey()->IsEqual(right->GetKey()));
            EXPECT_FALSE(left->IsEqual(right));
        }
    }
}

TEST_F(Views, SnippetViewKeepsOnlyTheID)
{
    const IViewPtr before = VF::CreateSnippetView(Snippet("alpha", true));
    // A reload makes new snippet objects: the view still finds its snippet by ID.
    LoadDatabase(StandardCategories(), StandardSnippets());
    const IViewPtr after = VF::CreateSnippetView(Snippet("alpha", true));
    EXPECT_TRUE(before->GetKey()->IsEqual(after->GetKey()));
    EXPECT_TRUE(before->IsEqual(after));
    // Compares addresses: the old view must hand out the snippet object of the current load, not
    // the one it was made from.
    EXPECT_EQ(std::dynamic_pointer_cast<ISnippetView>(before)->GetSnippet(),
              Snippet("alpha", true));

    // Once the snippet has gone, its key and its copies still work; what needs the snippet fails.
    QList<SnippetDef> without = StandardSnippets();
    // The last entry is the user snippet "alpha", the very one both views show.
    without.removeLast();
    LoadDatabase(StandardCategories(), without);
    EXPECT_TRUE(before->GetKey()->IsEqual(after->GetKey()));
    EXPECT_TRUE(VF::Clone(before)->GetKey()->IsEqual(after->GetKey()));
    // Caught by hand so that the message can be checked too; FAIL is reached only if nothing was
    // thrown.
    try {
        before->GetDescription();
        FAIL() << "description of a deleted snippet";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), "TSnippetView.GetSnippet: Snippet not found");
    }
}

TEST_F(Views, CategoryIDsMatchIgnoringCase)
{
    TCategoryData data;
    data.Desc = "Loose";
    // A category object outside the database whose ID differs from the stored "strings" only in
    // letter case and whose description is different.
    const TCategoryEx upper("STRINGS", false, data);
    const IViewPtr loose = VF::CreateCategoryView(&upper);
    const IViewPtr stored = VF::CreateCategoryView(Category("strings"));
    EXPECT_TRUE(loose->GetKey()->IsEqual(stored->GetKey()));
    EXPECT_TRUE(loose->IsEqual(stored));
    // The view looks its category up: the database's one, not the object it was made from.
    EXPECT_EQ(loose->GetDescription(), "Strings");
    EXPECT_EQ(std::dynamic_pointer_cast<ICategoryView>(loose)->GetCategory(), Category("strings"));
}

// A tab or a history entry can outlive the category it shows.
TEST_F(Views, ViewOfDeletedCategoryStillComparesAndDescribesItself)
{
    const IViewPtr view = VF::CreateCategoryView(Category("zzz"));
    // Cloned while the category still exists, to be compared with the original after the deletion.
    const IViewPtr history = VF::Clone(view);

    // While the category exists the view shows its current description.
    QList<CategoryDef> renamed = StandardCategories();
    // Index 2 is "zzz". The list is a copy, so the shared standard list keeps its own description.
    renamed[2].desc = "Renamed";
    LoadDatabase(renamed, StandardSnippets());
    EXPECT_EQ(view->GetDescription(), "Renamed");

    QList<CategoryDef> without = StandardCategories();
    without.removeAt(2);
    QList<SnippetDef> snippets = StandardSnippets();
    // The loader adds each snippet to the category it names, so a snippet must not stay in the
    // list once its category is gone.
    snippets.removeLast(); // the snippet of the deleted category
    LoadDatabase(without, snippets);

    // The description falls back to "Arrays", taken at creation, and not to "Renamed", the last
    // one the database held.
    EXPECT_EQ(view->GetDescription(), "Arrays"); // as it was when the view was made
    EXPECT_TRUE(view->IsUserDefined());
    EXPECT_TRUE(view->IsGrouping());
    EXPECT_TRUE(view->IsEqual(history));
    EXPECT_TRUE(history->IsEqual(view));
    EXPECT_TRUE(view->GetKey()->IsEqual(history->GetKey()));
    // "arrays" has the same description as the deleted category, so a comparison by description
    // would wrongly match here.
    EXPECT_FALSE(view->IsEqual(VF::CreateCategoryView(Category("arrays"))));
    const IViewPtr copy = VF::Clone(view);
    EXPECT_TRUE(copy->IsEqual(view));
    EXPECT_EQ(copy->GetDescription(), "Arrays");
    // The description has a remembered value to fall back on, but there is no category object to
    // return, so this call must throw.
    try {
        std::dynamic_pointer_cast<ICategoryView>(view)->GetCategory();
        FAIL() << "category of a deleted category";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), "TCategoryView.GetCategory: Category not found");
    }

    // Restored, the category is found again.
    LoadDatabase(StandardCategories(), StandardSnippets());
    EXPECT_EQ(std::dynamic_pointer_cast<ICategoryView>(view)->GetCategory(), Category("zzz"));
}

TEST_F(Views, DatabaseItemViews)
{
    // An empty argument, a null snippet and a null category all give the null view instead of an
    // error.
    EXPECT_TRUE(Is<INulView>(VF::CreateDBItemView({})));
    EXPECT_TRUE(Is<INulView>(VF::CreateDBItemView(static_cast<TSnippet*>(nullptr))));
    EXPECT_TRUE(Is<INulView>(VF::CreateDBItemView(static_cast<TCategory*>(nullptr))));
    const IViewPtr snippetView = VF::CreateDBItemView(Snippet("bravo"));
    ASSERT_TRUE(Is<ISnippetView>(snippetView));
    EXPECT_EQ(std::dynamic_pointer_cast<ISnippetView>(snippetView)->GetSnippet(), Snippet("bravo"));
    const IViewPtr categoryView = VF::CreateDBItemView(Category("arrays"));
    ASSERT_TRUE(Is<ICategoryView>(categoryView));
    EXPECT_EQ(std::dynamic_pointer_cast<ICategoryView>(categoryView)->GetCategory(),
              Category("arrays"));
}

// A view of no kind the factory knows.
class TForeignView : public IView
{
public:
    // Implements IView alone, so casts to the specific view interfaces fail, which is the case
    // Clone has to reject.
    bool IsEqual(const IViewPtr&) const override { return false; }
    QString GetDescription() const override { return "foreign"; }
    IViewKeyPtr GetKey() const override { return nullptr; }
    bool IsUserDefined() const override { return false; }
    bool IsGrouping() const override { return false; }
};

TEST(ViewClone, NullAndUnknownViews)
{
    // Null is accepted and becomes a null view, whereas a view of unknown kind is treated as a
    // programming error and throws EBug.
    EXPECT_TRUE(Is<INulView>(VF::Clone(nullptr)));
    try {
        VF::Clone(std::make_shared<TForeignView>());
        FAIL() << "clone of an unknown view";
    } catch (const EBug& e) {
        EXPECT_EQ(e.Message(), "TViewFactory.CreateCopy: View does not support a valid interface");
    }
}

TEST(InitialLetter, StoredUpperCaseComparedIgnoringCase)
{
    EXPECT_EQ(TInitialLetter('a').ToChar(), QChar('A'));
    // Upper-casing covers letters beyond ASCII, and a character without an upper case, such as the
    // underscore below, stays as it is.
    EXPECT_EQ(TInitialLetter(QChar(0x00E9)).ToChar(), QChar(0x00C9)); // é
    EXPECT_EQ(TInitialLetter('_').ToChar(), QChar('_'));
    EXPECT_TRUE(TInitialLetter('a') == TInitialLetter('A'));
    EXPECT_FALSE(TInitialLetter('a') == TInitialLetter('b'));
    // Compare is static, so the object it is called on plays no part. By character code 'a' (97)
    // comes after 'B' (66); the result is negative only because case is ignored.
    EXPECT_LT(TInitialLetter('a').Compare(TInitialLetter('a'), TInitialLetter('B')), 0);
    EXPECT_GT(TInitialLetter::Compare(TInitialLetter('z'), TInitialLetter('Y')), 0);

    const IViewPtr lower = VF::CreateInitialLetterView(TInitialLetter('m'));
    const IViewPtr upper = VF::CreateInitialLetterView(TInitialLetter('M'));
    EXPECT_TRUE(lower->IsEqual(upper));
    EXPECT_TRUE(lower->GetKey()->IsEqual(upper->GetKey()));
    EXPECT_EQ(lower->GetDescription(), "M");
}

} // namespace
