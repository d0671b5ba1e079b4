/*
 * Checks what a status bar manager puts in its three panels as the database, the current search
 * and the unsaved state change. A test changes the shared database or query, calls the manager's
 * update and then reads the panels, which are found in a real, shown window by their object names.
 * Progress messages and hints are checked as temporary states from which the panels must come
 * back.
 */
#include "DispMgrTestHelpers.h"
#include "UExceptions.h"
#include "USearch.h"
#include "UStatusBarMgr.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QTest>

using namespace dispmgrtest;

namespace
{

class StatusBarTest : public TestDBFixture
{
protected:
    // The base fixture goes first, then the window is shown and waited for, since the tests of
    // visibility and width need a bar that is really on screen.
    void SetUp() override
    {
        TestDBFixture::SetUp();
        fWindow.resize(640, 120);
        fMgr = std::make_unique<TStatusBarMgr>(fWindow.statusBar());
        fWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fWindow));
    }
    // The query is shared between tests, so a search left applied here would change what the next
    // one sees.
    void TearDown() override
    {
        Query()->Reset();
        TestDBFixture::TearDown();
    }
    // Reports a missing panel with EXPECT because the fatal ASSERT macros can be used only in
    // functions that return void.
    TStatusBarPanel* Panel(const char* name)
    {
        auto* panel = fWindow.findChild<TStatusBarPanel*>(QString::fromLatin1(name));
        EXPECT_NE(panel, nullptr) << name;
        return panel;
    }
    // Compares pixels through QImage, as the pixmaps may be separate objects. A null first pixmap
    // counts as different, so two missing pictures do not pass as equal.
    static bool SameImage(const QPixmap& a, const QPixmap& b)
    {
        return !a.isNull() && a.toImage() == b.toImage();
    }

    QMainWindow fWindow;
    // Declared after the window so that it is destroyed first, while the status bar it was given
    // still exists.
    std::unique_ptr<TStatusBarMgr> fMgr;
};

TEST_F(StatusBarTest, RefusesNoStatusBar)
{
    EXPECT_THROW(TStatusBarMgr(nullptr), EAssertionFailed);
}

// The database panel counts with the singular for one snippet; before the first update the
// search and "Modified" panels are blank.
TEST_F(StatusBarTest, DatabaseCounts)
{
    EXPECT_FALSE(Panel("pnlSearchInfo")->Showing());
    EXPECT_FALSE(Panel("pnlUserDBInfo")->Showing());
    fMgr->Update();
    EXPECT_EQ(Panel("pnlDBInfo")->Text(), "5 snippets (3 main / 2 user defined)");

    struct Case
    {
        QList<TTestSnippet> snippets;
        const char* expect;
    };
    // Only a total of exactly one takes the singular; zero takes the plural.
    const Case cases[] = {
        {{TestSnippet("X", false)}, "1 snippet (1 main / 0 user defined)"},
        {{TestSnippet("S", true)}, "1 snippet (0 main / 1 user defined)"},
        {{}, "0 snippets (0 main / 0 user defined)"},
        {{TestSnippet("X", false), TestSnippet("S", true)}, "2 snippets (1 main / 1 user defined)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        // Replaces the whole database under the same manager, so each count has to be read afresh
        // by Update().
        LoadTestDatabase({{"main", "Main", false}, {"user", "User", true}}, c.snippets);
        fMgr->Update();
        EXPECT_EQ(Panel("pnlDBInfo")->Text(), c.expect);
    }
}

// The search panel: the number selected, or "All" for no search, next to the search's picture.
TEST_F(StatusBarTest, SearchState)
{
    TStatusBarPanel* panel = Panel("pnlSearchInfo");
    struct Case
    {
        const char* words;
        const char* expect;
    };
    const Case cases[] = {
        {"alpha", "1 snippet selected"},
        {"alpha beta", "2 snippets selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        // The words are joined with "or", so adding "beta" widens the result from one snippet to
        // two.
        ASSERT_TRUE(Query()->ApplySearch(
            TSearchFactory::CreateSearch(
                TSearchFilterFactory::CreateTextSearchFilter(c.words, TSearchLogic::slOr, {})),
            false));
        fMgr->Update();
        EXPECT_EQ(panel->Text(), c.expect);
        EXPECT_TRUE(panel->Showing());
        EXPECT_TRUE(SameImage(panel->Glyph(), TStatusBarMgr::SearchGlyph("TEXTSEARCH")));
    }

    Query()->Reset();
    fMgr->Update();
    EXPECT_EQ(panel->Text(), "All snippets selected");
    EXPECT_TRUE(SameImage(panel->Glyph(), TStatusBarMgr::SearchGlyph("NULSEARCH")))
        << "the null search has its picture too";
    // Shows that the picture really changed with the reset, and that the two pictures differ.
    EXPECT_FALSE(SameImage(panel->Glyph(), TStatusBarMgr::SearchGlyph("TEXTSEARCH")));
}

// "Modified" shows from an edit of the user database until it is saved.
TEST_F(StatusBarTest, ModifiedUntilSaved)
{
    TStatusBarPanel* panel = Panel("pnlUserDBInfo");
    fMgr->Update();
    EXPECT_FALSE(panel->Showing());
    // Removes one of the two user snippets, so the total falls from 5 to 4 and the user count from
    // 2 to 1.
    Edit()->DeleteSnippet(Snippet("S", true));
    fMgr->Update();
    EXPECT_TRUE(panel->Showing());
    EXPECT_EQ(panel->Text(), "Modified");
    EXPECT_EQ(Panel("pnlDBInfo")->Text(), "4 snippets (3 main / 1 user defined)");
    Edit()->Save();
    fMgr->Update();
    EXPECT_FALSE(panel->Showing());
}

// A progress message blanks the other panels until the next update.
TEST_F(StatusBarTest, SimpleMessageBlanksTheOtherPanels)
{
    // Makes the "Modified" panel show first; without an edit it would be blank anyway and the
    // check after the message would prove nothing.
    Edit()->DeleteSnippet(Snippet("S", true));
    fMgr->Update();
    fMgr->ShowSimpleMessage("Loading database...");
    EXPECT_EQ(Panel("pnlDBInfo")->Text(), "Loading database...");
    EXPECT_FALSE(Panel("pnlSearchInfo")->Showing());
    EXPECT_FALSE(Panel("pnlUserDBInfo")->Showing());
    fMgr->Update();
    EXPECT_EQ(Panel("pnlDBInfo")->Text(), "4 snippets (3 main / 1 user defined)");
    EXPECT_TRUE(Panel("pnlSearchInfo")->Showing());
    EXPECT_TRUE(Panel("pnlUserDBInfo")->Showing());
}

// A hint takes the whole bar; an empty one gives it back to the panels.
TEST_F(StatusBarTest, HintsReplaceThePanels)
{
    fMgr->Update();
    QStatusBar* bar = fWindow.statusBar();
    fMgr->ShowHint("Copies the snippet");
    EXPECT_EQ(bar->currentMessage(), "Copies the snippet");
    // QStatusBar hides its ordinary widgets while a temporary message is up, so this asks about
    // the widget itself and not about Showing(), which tells whether the panel has content.
    EXPECT_FALSE(Panel("pnlDBInfo")->isVisible());
    fMgr->ShowHint(QString());
    // All three widgets return, including the "Modified" panel, which is visible though blank
    // because nothing has been edited.
    EXPECT_TRUE(bar->currentMessage().isEmpty());
    for (const char* name : {"pnlDBInfo", "pnlSearchInfo", "pnlUserDBInfo"})
        EXPECT_TRUE(Panel(name)->isVisible()) << name;
}

// Long text is cut with an ellipsis inside the panel, not drawn over its neighbour; the panels
// keep their widths.
TEST_F(StatusBarTest, PanelsKeepTheirWidths)
{
    // Two hundred wide letters cannot fit, so a panel that sized itself to its text would fail the
    // width checks.
    fMgr->ShowSimpleMessage(QString(200, 'W'));
    EXPECT_EQ(Panel("pnlDBInfo")->width(), TStatusBarMgr::DBPanelWidth);
    EXPECT_EQ(Panel("pnlSearchInfo")->width(), TStatusBarMgr::SearchPanelWidth);
    TStatusBarPanel* modified = Panel("pnlUserDBInfo");
    EXPECT_GE(modified->width(), TStatusBarMgr::UserDBPanelWidth);
    // The text is measured in the panel's own font, so the least width follows the font in use:
    // the width of "Modified" plus 34 pixels.
    EXPECT_GE(modified->width(),
              16 + 6 + modified->fontMetrics().horizontalAdvance("Modified") + 12)
        << "\"Modified\" must fit beside its picture";
}

} // namespace
