/*
 * Renders detail pages from the small test database and checks them against golden files, as XML
 * and for particular pieces of HTML. Most tests make a view, let the factory choose a generator
 * for it and examine the resulting text; others call the snippet and fragment classes directly.
 * The database, query, preferences and saved compilers are shared by the whole program, so the
 * fixture sets up what the pages read before each test and resets the database and page structures
 * afterwards.
 */
#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "PageTestUtils.h"
#include "PagesTestDB.h"
#include "UCompResHTML.h"
#include "UDetailPageHTML.h"
#include "UExceptions.h"
#include "UInitialLetter.h"
#include "UJavaScriptUtils.h"
#include "UPreferences.h"
#include "UQuery.h"
#include "UResourceUtils.h"
#include "USearch.h"
#include "USnippetHTML.h"
#include "USnippetPageHTML.h"
#include "USnippetPageStructure.h"
#include "UView.h"

#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using namespace pagetest;

namespace
{

QString PageOf(const IViewPtr& view)
{
    return TDetailPageHTMLFactory::CreateGenerator(view)->Generate();
}

// The snippet comes from the loaded database, so the view is of use only until that database is
// cleared.
IViewPtr SnippetView(const QString& name, bool user = false)
{
    return TViewFactory::CreateSnippetView(Snippet(name, user));
}

// The kind's enum value serves as the index, which relies on the list holding the kinds in enum
// order.
IViewPtr KindView(TSnippetKind kind)
{
    return TViewFactory::CreateSnippetKindView(
        TSnippetKindInfoList::Items()[static_cast<std::size_t>(kind)]);
}

// The style of the element whose opening tag starts with Start, e.g. "<div id=\"editlink\"".
QString StyleOf(const QString& page, const QString& start)
{
    // The search for a style stops at the end of this opening tag, so a style on a later element
    // can't be taken for this one. For <div id="editlink" style="display: none;"> the result is
    // "display: none;". A tag without a style gives an empty string, which differs from the text
    // returned for a missing element.
    const qsizetype at = page.indexOf(start);
    if (at < 0)
        return QStringLiteral("<no such element>");
    const QRegularExpression style(QStringLiteral("style=\"([^\"]*)\""));
    return style.match(page.mid(at, page.indexOf(QLatin1Char('>'), at) - at)).captured(1);
}

// Tests may change the query, compilers and preferences freely, since SetUp puts the values they
// rely on back before the next one.
class DetailPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LoadPagesDatabase();
        // ciD7 is displayable but gets no executable, which separates the two settings: it can
        // have a column in a results table, yet the welcome page must not list it as configured.
        ConfigureCompilers({TCompilerID::ciD7, TCompilerID::ciD101B, TCompilerID::ciFPC},
                           {TCompilerID::ciD101B, TCompilerID::ciFPC});
        TDefaultPageStructures::SetDefaults(*Preferences()->GetPageStructures());
        // One day and seven days are chosen to reach both wordings on the welcome page, "every
        // day" and "every 7 days".
        Preferences()->SetAutoCheckProgramFrequency(1);
        Preferences()->SetAutoCheckDatabaseFrequency(7);
    }
    void TearDown() override
    {
        // The welcome page test has already cleared the database when it gets here, so clearing
        // has to work twice in a row.
        ClearPagesDatabase();
        // The page structures live in the shared preferences; without this, the structure set by
        // one test would shape the pages of later tests.
        TDefaultPageStructures::SetDefaults(*Preferences()->GetPageStructures());
    }
};

struct TPageCase
{
    const char* Golden;
    // A function and not a finished view, so that each view is made when its own case runs, under
    // the trace that names its golden file.
    std::function<IViewPtr()> View;
};

} // namespace

// Each kind of page, rendered from the test database, against its golden file; and every one is
// well-formed XML.
TEST_F(DetailPages, PagesMatchTheirGoldenFilesAndAreWellFormed)
{
    // The two empty cases rely on the test data: no snippet is in the category "empty" and none is
    // of kind skClass.
    const TPageCase cases[] = {
        {"snippet-main.html", [] { return SnippetView(QStringLiteral("ArrayToString")); }},
        {"snippet-user.html", [] { return SnippetView(QStringLiteral("MyHelper"), true); }},
        {"category.html",
         [] { return TViewFactory::CreateCategoryView(Category(QStringLiteral("arrays"))); }},
        {"category-empty.html",
         [] { return TViewFactory::CreateCategoryView(Category(QStringLiteral("empty"))); }},
        {"kind.html", [] { return KindView(TSnippetKind::skRoutine); }},
        {"kind-empty.html", [] { return KindView(TSnippetKind::skClass); }},
        {"letter.html", [] { return TViewFactory::CreateInitialLetterView(TInitialLetter('a')); }},
        {"welcome.html", [] { return TViewFactory::CreateStartPageView(); }},
        {"db-updated.html", [] { return TViewFactory::CreateDBUpdateInfoView(); }},
        {"new-tab.html", [] { return TViewFactory::CreateNewTabView(); }},
    };
    for (const TPageCase& c : cases) {
        SCOPED_TRACE(c.Golden);
        const QString page = PageOf(c.View());
        // Only the golden comparison uses the markers; the XML check that follows reads the page
        // with its full scripts.
        ExpectMatchesGolden(QString::fromLatin1(c.Golden), WithScriptsAsMarkers(page));
        EXPECT_EQ(XmlLintErrors(page).toStdString(), "");
        EXPECT_FALSE(page.contains(QStringLiteral("<%")));
    }
}

TEST_F(DetailPages, NulViewGivesAnEmptyPage)
{
    // Qt treats a null and an empty string as equal, so either passes.
    EXPECT_EQ(PageOf(TViewFactory::CreateNulView()), QString());
}

TEST_F(DetailPages, MainAndUserSnippetsShowTestingOrEditing)
{
    const QString main = PageOf(SnippetView(QStringLiteral("ArrayToString")));
    const QString user = PageOf(SnippetView(QStringLiteral("MyHelper"), true));

    // The edit link is in both pages and only its display style differs, so the style is compared
    // instead of looking for the element.
    EXPECT_EQ(StyleOf(main, QStringLiteral("<div id=\"editlink\"")),
              QStringLiteral("display: none; float: right;"));
    EXPECT_EQ(StyleOf(user, QStringLiteral("<div id=\"editlink\"")),
              QStringLiteral("display: block; float: right;"));
    EXPECT_TRUE(main.contains(QStringLiteral("testing-basic.png\" title=\"Passed simple tests\" "
                                             "class=\"testing-img\" />")));
    EXPECT_FALSE(user.contains(QStringLiteral("testing-img")));
    EXPECT_TRUE(user.contains(QStringLiteral("<div style=\"display: none;\"></div>")));
    EXPECT_TRUE(main.contains(QStringLiteral("<h1 id=\"snippetname\" class=\"maindb\">")));
    EXPECT_TRUE(user.contains(QStringLiteral("<h1 id=\"snippetname\" class=\"userdb\">")));
    // The argument's quotes are written as &quot; because the attribute itself is enclosed in
    // double quotes.
    EXPECT_TRUE(user.contains(
        QStringLiteral("onclick=\"editSnippet(&quot;MyHelper&quot;);return false;\"")));

    // Nothing required or referred to: "None." in each of the three parts.
    for (const char* id : {"units", "depends", "xrefs"})
        EXPECT_TRUE(user.contains(QStringLiteral("<span id=\"") + QString::fromLatin1(id) +
                                  QStringLiteral("\">None.</span>")))
            << id;
}

TEST_F(DetailPages, SnippetPiecesAndTheirLinks)
{
    const TSnippetHTML html(Snippet(QStringLiteral("ArrayToString")));
    EXPECT_EQ(html.Units(), QStringLiteral("SysUtils, Classes."));
    // The link text is the escaped display name, while the script argument is the snippet's real
    // name, JoinStrs. The false tells the script that it is in the main database; links to user
    // snippets pass true.
    EXPECT_EQ(
        html.Depends(),
        QStringLiteral("<a href=\"#\" onclick=\"displaySnippet(&quot;JoinStrs&quot;, false); "
                       "return false;\" class=\"snippet-link\">Join &quot;strings&quot;</a>."));
    EXPECT_EQ(html.Category(),
              QStringLiteral("<a href=\"#\" onclick=\"displayCategory(&quot;arrays&quot;); return "
                             "false;\" class=\"category-link\">Arrays</a>."));
    EXPECT_EQ(html.SnippetKind(), QStringLiteral("Routine."));
    // The references are Reverse and then TPoint3, so the end of the text shows both the order and
    // the escaping of the last display name.
    EXPECT_TRUE(html.XRefs().endsWith(QStringLiteral(">TPoint3 &lt;3D&gt;</a>.")));
    EXPECT_EQ(TSnippetHTML(Snippet(QStringLiteral("TPoint3"))).SnippetName(),
              QStringLiteral("TPoint3 &lt;3D&gt;"));

    // Highlighting off still gives the pre element, with no styled spans.
    const QString plain = TSnippetHTML(Snippet(QStringLiteral("Reverse"))).SourceCode();
    EXPECT_TRUE(plain.startsWith(QStringLiteral("<pre class=\"pas-source\">")));
    EXPECT_FALSE(plain.contains(QStringLiteral("<span")));
    // ArrayToString has highlighting on, so its spans show that their absence from Reverse comes
    // from the snippet's own setting.
    EXPECT_TRUE(html.SourceCode().contains(QStringLiteral("<span")));
    EXPECT_TRUE(TSnippetHTML(Snippet(QStringLiteral("Reverse")))
                    .TestingImage()
                    .contains("testing-advanced.png"));
    EXPECT_TRUE(TSnippetHTML(Snippet(QStringLiteral("TPoint3")))
                    .TestingImage()
                    .contains("title=\"Untested\r\nUse with care\""));
}

TEST_F(DetailPages, PageStructureDecidesTheFragments)
{
    // This is a reference into the shared preferences, so the changes below also reach pages made
    // through PageOf, without being passed to it.
    TSnippetPageStructure& constants =
        Preferences()->GetPageStructures()->Pages(TSnippetKind::skConstant);
    constants.Clear();
    constants.AppendPart(TSnippetPagePartId::sppSourceCode);
    const TSnippet* snippet = Snippet(QStringLiteral("MaxItems"));
    const QString fragments = RenderSnippetPageFragments(snippet, constants);
    // With one part in the structure, the fragments are that part alone: no heading, description
    // or other default part is added.
    EXPECT_EQ(fragments, QStringLiteral("<div id=\"sourcecode\">") +
                             TSnippetHTML(snippet).SourceCode() + QStringLiteral("</div>\r\n"));
    const QString page = PageOf(SnippetView(QStringLiteral("MaxItems")));
    // Finding the same fragments right after the opening of the details element shows that the
    // full page follows the stored structure too.
    EXPECT_TRUE(page.contains(QStringLiteral("<div id=\"details\">\r\n") + fragments));

    // A reordered structure is followed as it stands.
    constants.Clear();
    constants.AppendParts({TSnippetPagePartId::sppKind, TSnippetPagePartId::sppDescription,
                           TSnippetPagePartId::sppCompileResults});
    const QString reordered = RenderSnippetPageFragments(snippet, constants);
    const qsizetype kind =
        reordered.indexOf(QStringLiteral("<p><strong>Snippet type:</strong> "
                                         "<span id=\"kind\">Constant.</span></p>"));
    const qsizetype desc = reordered.indexOf(QStringLiteral("<div id=\"description\">"));
    const qsizetype results = reordered.indexOf(
        QStringLiteral("<div id=\"compile-results\"><table class=\"comptable\" cellspacing=\"1\" "
                       "cellpadding=\"4\"><tr>"));
    // A part that isn't found has index -1. Requiring kind to be 0 and the others to follow in
    // rising order therefore proves that all three are present, as well as their order.
    EXPECT_TRUE(kind == 0 && kind < desc && desc < results) << reordered.toStdString();
}

TEST_F(DetailPages, CategoryWithNothingSelectedUsesTheEmptyTemplate)
{
    TSnippetList mine;
    mine.Add(Snippet(QStringLiteral("MyHelper"), true));
    // Selecting only MyHelper leaves "arrays" with three snippets in the database but none in the
    // query, unlike the category "empty", which has none at all. The search stays applied until
    // the next load resets the query.
    ASSERT_TRUE(Query()->ApplySearch(
        TSearchFactory::CreateSearch(TSearchFilterFactory::CreateManualSelectionSearchFilter(mine)),
        false));
    const QString page =
        PageOf(TViewFactory::CreateCategoryView(Category(QStringLiteral("arrays"))));
    EXPECT_TRUE(page.contains(QStringLiteral("<title>Empty Snippet List</title>")));
    EXPECT_TRUE(page.contains(
        QStringLiteral("<p>The current selection contains no snippets in this category.</p>")));
    // The heading still names the category, so the reader can see which one the selection has
    // emptied.
    EXPECT_TRUE(page.contains(QStringLiteral("<h1 class=\"maindb\">Arrays</h1>")));
    EXPECT_EQ(XmlLintErrors(page).toStdString(), "");

    // The same search is still in force, and this category holds the selected snippet, so the
    // normal page with its list is used.
    const QString user = PageOf(TViewFactory::CreateCategoryView(Category(QStringLiteral("mine"))));
    EXPECT_TRUE(user.contains(QStringLiteral("<h1 class=\"userdb\">My Snippets</h1>")));
    EXPECT_TRUE(user.contains(QStringLiteral("displaySnippet(&quot;MyHelper&quot;, true)")));
}

// Only http, https, file and help links are made links; any other link of a description is
// shown as its text.
TEST_F(DetailPages, OnlyFollowableLinksBecomeLinks)
{
    const QString user = PageOf(SnippetView(QStringLiteral("MyHelper"), true));
    EXPECT_TRUE(user.contains(QStringLiteral("<p>My own helper. Run it, again or fetch.</p>")));
    // MyHelper has one link with a tab inside its scheme and in capitals. Looking for "script:" in
    // any case finds that form as well as the plain one, where a search for the whole scheme name
    // would miss it.
    EXPECT_FALSE(user.contains(QStringLiteral("script:"), Qt::CaseInsensitive));
    EXPECT_FALSE(user.contains(QStringLiteral("ftp:")));

    const QString main = PageOf(SnippetView(QStringLiteral("ArrayToString")));
    for (const char* href :
         {"https://pelorin.example/docs?a=1&amp;b=2", "help:ArrayHelp", "file:///tmp/notes.txt"})
        EXPECT_TRUE(main.contains(QStringLiteral("<a href=\"") + QString::fromLatin1(href) +
                                  QStringLiteral("\" class=\"external-link\">")))
            << href;

    // The expected answers ignore the case of the scheme and skip spaces or a control character in
    // front of it. URL parsers drop tabs and line breaks inside an address, so a script scheme
    // split by them must still be refused. An address without a scheme is not followable, and
    // "http:x" shows that http also needs its slashes, while "help:Topic" does not.
    const struct
    {
        const char* Url;
        bool Followable;
    } urls[] = {
        {"http://a.b/", true},
        {"HTTPS://a.b/", true},
        {"file:///x", true},
        {"help:Topic", true},
        {"  http://a.b/", true},
        {"javascript:alert(1)", false},
        {" JavaScript:x", false},
        {"java\tscript:x", false},
        {"jav\r\nascript:x", false},
        {"data:text/html,x", false},
        {"vbscript:x", false},
        {"ftp://a.b/", false},
        {"res://pelorin/x.html", false},
        {"page.html", false},
        {"", false},
        {"http:x", false},
        {"\x01http://a.b", true},
    };
    for (const auto& u : urls)
        EXPECT_EQ(IsFollowableLinkURL(QString::fromLatin1(u.Url)), u.Followable) << u.Url;
}

TEST_F(DetailPages, WelcomePageReflectsDatabaseCompilersAndUpdateChecks)
{
    QString page = PageOf(TViewFactory::CreateStartPageView());
    // The counts come from the snippet table: MyHelper and AddOne are the user's, the other five
    // are in the main database.
    EXPECT_TRUE(page.contains(QStringLiteral("There are 2 snippets in the local user database.")));
    EXPECT_TRUE(
        page.contains(QStringLiteral("There are 5 snippets in the Code Snippets database.")));
    EXPECT_TRUE(page.contains(QStringLiteral("<ul>\r\n<li>Delphi 10.1 Berlin</li>\r\n"
                                             "<li>Free Pascal</li>\r\n\r\n</ul>")));
    EXPECT_TRUE(page.contains(QStringLiteral("Program updates are checked every day.")));
    EXPECT_TRUE(page.contains(QStringLiteral("Database updates are checked every 7 days.")));

    // Nothing installed, nothing configured, never checked.
    ClearPagesDatabase();
    // With no compiler given an executable, the list of configured compilers must give way to the
    // message that there are none.
    ConfigureCompilers({});
    Preferences()->SetAutoCheckProgramFrequency(0);
    Preferences()->SetAutoCheckDatabaseFrequency(2);
    page = PageOf(TViewFactory::CreateStartPageView());
    // Matches only blocks that are displayed, and captures the paragraph's text up to its first
    // tag. A paragraph that goes on with a tag after "The " is therefore captured as just those
    // four characters.
    const QRegularExpression shown(QStringLiteral("style=\"display: block;\">\r\n<p>([^<]*)"));
    QStringList shownParts;
    for (QRegularExpressionMatchIterator m = shown.globalMatch(page); m.hasNext();)
        shownParts << m.next().captured(1);
    // Comparing the whole list also shows that none of the alternative messages, such as the
    // snippet counts, is displayed at the same time.
    EXPECT_EQ(shownParts,
              (QStringList{QStringLiteral("No user-defined snippets have been created yet."),
                           QStringLiteral("The "),
                           QStringLiteral("No Pascal compilers have yet been configured.")}));
    // A frequency of 0 means never, and must not come out as "every 0 days".
    EXPECT_TRUE(page.contains(QStringLiteral("Program updates are never checked.")));
    EXPECT_TRUE(page.contains(QStringLiteral("Database updates are checked every 2 days.")));
    EXPECT_EQ(XmlLintErrors(page).toStdString(), "");
}

namespace
{

// A view the generators know nothing of.
class TOtherView : public IView
{
public:
    bool IsEqual(const IViewPtr&) const override { return false; }
    QString GetDescription() const override { return QStringLiteral("Other"); }
    IViewKeyPtr GetKey() const override { return nullptr; }
    bool IsUserDefined() const override { return false; }
    bool IsGrouping() const override { return false; }
};

} // namespace

TEST_F(DetailPages, ProgrammingFaultsAreAssertions)
{
    // The unknown view is refused when the generator is created, before any HTML is asked for.
    EXPECT_THROW(TDetailPageHTMLFactory::CreateGenerator(std::make_shared<TOtherView>()),
                 EAssertionFailed);
    EXPECT_THROW(TNulPageHTML(nullptr), EAssertionFailed);
    // This view is valid but of the wrong sort: a page about a snippet can't be made from the
    // start page's view.
    EXPECT_THROW(TSnippetInfoPageHTML(TViewFactory::CreateStartPageView()), EAssertionFailed);
    EXPECT_THROW(TSnippetDescHTMLFragment(nullptr), EAssertionFailed);

    TSnippetData props;
    // No loaded category has this ID. The snippet is made by hand outside the database, which lets
    // it name a category that can't be found.
    props.Cat = QStringLiteral("nowhere");
    const TTempSnippet homeless(QStringLiteral("Homeless"), props, true);
    EXPECT_THROW(TSnippetHTML(&homeless).Category(), EAssertionFailed);
}

// Every picture the pages show (testing levels, compile results, the edit and help links) is one
// of the program's resources, so no page shows a broken image.
TEST_F(DetailPages, EveryPictureAPageShowsIsAResource)
{
    QString html = PageOf(TViewFactory::CreateStartPageView());
    for (const char* name : {"ArrayToString", "Reverse", "TPoint3"}) // basic, advanced, none
        html += PageOf(SnippetView(QString::fromLatin1(name)));
    // Among the three shown compilers, ciD7 keeps the success, ciD101B has the warning and ciFPC
    // the error. The second table, filled with crQuery, supplies the fourth picture.
    TCompileResults results(TCompileResult::crSuccess);
    results[TCompilerID::ciD101B] = TCompileResult::crWarning;
    results[TCompilerID::ciFPC] = TCompileResult::crError;
    html += TCompResHTML::TableRows(results) +
            TCompResHTML::TableRows(TCompileResults(TCompileResult::crQuery));

    // Pages repeat the same pictures, so a set is used to make the count one of distinct
    // addresses.
    QSet<QString> pictures;
    const QRegularExpression src(QStringLiteral("<img src=\"(res://[^\"]+)\""));
    for (QRegularExpressionMatchIterator m = src.globalMatch(html); m.hasNext();)
        pictures.insert(m.next().captured(1));
    // The exact count also guards the loop below: if the pattern matched nothing, the loop would
    // check nothing and the test would pass.
    ASSERT_EQ(pictures.size(), 9); // three testing levels, four results, edit and help
    // QImage is null when a file can't be opened or decoded, so this covers a damaged picture as
    // well as a missing one.
    for (const QString& url : pictures)
        EXPECT_FALSE(QImage(ResourceFilePathFromURL(url)).isNull()) << url.toStdString();
}
