/*
 * Runs the highlighter over small pages in a real browser and checks what it leaves in the
 * document. The fixture loads a body, passes a text filter and section ids to the highlighter, and
 * then reads the styled spans and the body text back by script. A table of pages and words drives
 * one parameterised test for the matching rules; separate tests cover colours, defaults, empty
 * filters, the section list and failures. A page has to be loaded before a highlighter is made,
 * since its constructor refuses a browser without one.
 */
#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"
#include "Browser.UHighlighter.h"
#include "Browser.UIOMgr.h"
#include "UExceptions.h"
#include "USearch.h"

#include <QStringList>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

namespace
{
using enum TTextSearchOption;

// The first case's page has no element called "extra", so the list also shows that a section
// missing from the page is simply passed over.
const QStringList cDetailSections = {"description", "sourcecode", "extra"};

// What the page holds after a highlight: the text of every span that has a style attribute, in
// document order, with that style, and the body's text (which a highlight must leave as it was).
struct TPageState
{
    // Texts and styles run in parallel, one entry per span at the same index. Any span with a
    // style attribute is taken for a highlight, so a test page must not bring styled spans of its
    // own.
    QStringList SpanTexts;
    QStringList SpanStyles;
    QString BodyText;
};

class HighlighterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a new browser, so no highlight carries over from the one before.
        fBrowser = std::make_unique<TWebBrowser>();
        fBrowser->resize(600, 400);
        fIOMgr = std::make_unique<TWBIOMgr>(fBrowser.get());
    }

    // The body has the id "page" so that a case can name the body itself as a section and find
    // that nothing is highlighted.
    void Load(const QString& body)
    {
        fIOMgr->LoadFromString(QStringLiteral("<!DOCTYPE html><html><head><title>t</title></head>"
                                              "<body id=\"page\">%1</body></html>")
                                   .arg(body));
    }

    // Highlights Words with Options inside Sections and returns the count.
    int Highlight(const QString& words, TTextSearchOptions options = {},
                  const QStringList& sections = {})
    {
        // A new highlighter for each call means default colours and no sections left from an
        // earlier call. An empty section list makes it search the whole body.
        TWBHighlighter highlighter(fBrowser.get());
        highlighter.SetSearchSectionIDs(std::make_shared<TIStringList>(sections));
        TTextSearchFilter filter(words, TSearchLogic::slOr, options);
        return highlighter.HighlightSearchResults(&filter);
    }

    TPageState State()
    {
        // The script returns one object whose three values arrive as a map, so spans and body text
        // come from the same moment.
        const QVariantMap state =
            TWBControlHelper::CallFunction(
                fBrowser.get(), QStringLiteral("test.State"),
                QStringLiteral("function () {"
                               "  var spans = document.body.querySelectorAll('span[style]');"
                               "  return {"
                               "    texts: Array.prototype.map.call(spans,"
                               "      function (s) { return s.textContent; }),"
                               "    styles: Array.prototype.map.call(spans,"
                               "      function (s) { return s.getAttribute('style'); }),"
                               "    body: document.body.textContent"
                               "  };"
                               "}"))
                .toMap();
        return {state.value("texts").toStringList(), state.value("styles").toStringList(),
                state.value("body").toString()};
    }

    // The IO manager is built on a plain pointer to the browser. It is declared second so that it
    // is destroyed first.
    std::unique_ptr<TWebBrowser> fBrowser;
    std::unique_ptr<TWBIOMgr> fIOMgr;
};

struct THighlightCase
{
    // Also becomes part of the test's name, where everything but letters and digits turns into an
    // underscore. Two names that differ only in punctuation would clash.
    const char* Name;
    QString Body;
    QString Words;
    // For whole words, digits and underscores count as part of a word, so "x_ab" and "ab1" do not
    // match "ab". In "xa-a-a" the "a-a" at offset 1 is refused because an x precedes it, and the
    // one at offset 3, inside the refused stretch, is taken.
    TTextSearchOptions Options;
    // An occurrence must lie wholly inside a section. In "a" followed by a section "aa", the match
    // at offset 0 starts outside and is dropped, and the one at offset 1 counts.
    QStringList Sections;
    // Counts occurrences, not spans. For the words "ab abc" on the text "ab abc", the first word
    // marks two pieces; the second then covers the marked "ab" and the "c" after it, adding two
    // spans. That makes three occurrences and four spans.
    int Count;
    QStringList SpanTexts; // one per span: a word split by mark-up has a span for each piece
};

// clang-format off
const THighlightCase cCases[] = {
    {"only the sections count",
     "<h1 id='snippetname'>ab and ab</h1>"
     "<div id='details'><div id='description'><p>ab <b>cab</b></p></div>"
     "<div id='sourcecode'><pre><span>x := ab;</span></pre></div></div>",
     "ab", {}, cDetailSections, 3, {"ab", "ab", "ab"}},
    {"no sections means the whole body",
     "<h1>ab</h1><div id='description'>ab</div>", "ab", {}, {}, 2, {"ab", "ab"}},
    {"the body itself is no section",
     "ab<div>ab</div>", "ab", {}, {"page"}, 0, {}},
    {"an occurrence outside a section gives way to one inside it",
     "<p><b>a</b><span id='description'>aa</span></p>", "aa", {}, {"description"}, 1, {"aa"}},
    {"section ids compare as written",
     "<div id='description'>ab</div>", "ab", {}, {"Description"}, 0, {}},
    {"case is ignored unless asked",
     "<p>Foo foo FOO</p>", "Foo", {}, {}, 3, {"Foo", "foo", "FOO"}},
    {"match case",
     "<p>Foo foo FOO</p>", "Foo", soMatchCase, {}, 1, {"Foo"}},
    {"whole word",
     "<p>ab abc cab x_ab ab1 (ab) AB.</p>", "ab", soWholeWord, {}, 3, {"ab", "ab", "AB"}},
    {"whole word takes a later start inside a refused one",
     "<p>xa-a-a</p>", "a-a", soWholeWord, {}, 1, {"a-a"}},
    {"whole word sees across inline mark-up",
     "<p><b>foo</b>bar foo</p>", "foo", soWholeWord, {}, 1, {"foo"}},
    {"every word in turn",
     "<p>red green blue red</p>", "red blue", {}, {}, 3, {"red", "blue", "red"}},
    {"a later word finds text that an earlier one split",
     "<p>ab abc</p>", "ab abc", {}, {}, 3, {"ab", "ab", "ab", "c"}},
    {"a word split by inline mark-up",
     "<p>Fo<i>o</i>d</p>", "Foo", {}, {}, 1, {"Fo", "o"}},
    {"words never join across blocks or line breaks",
     "<div>a</div><div>b</div><p>a<br/>b</p>", "ab", {}, {}, 0, {}},
    {"scripts, style sheets, form fields and hidden text are not page text",
     "<script>var ab = 1;</script><style>.ab{}</style><textarea>ab</textarea>"
     "<div style='display: none'>ab</div><p>ab</p>",
     "ab", {}, {}, 1, {"ab"}},
    {"quotes are text",
     "<p>say \"hi' now</p>", "\"hi'", {}, {}, 1, {"\"hi'"}},
    {"a closing script tag is text",
     "<p>write &lt;/script&gt; here</p><script>document.title = 'kept';</script>",
     "</script>", {}, {}, 1, {"</script>"}},
    {"pattern characters are text",
     "<p>a.b axb (a|b) a+b</p>", "a.b (a|b) a+b", {}, {}, 3, {"a.b", "(a|b)", "a+b"}},
    {"letters outside Latin-1",
     "<p>Grüße ΣΊΣΥΦΟΣ σίσυφος</p>", "grüße σίσυφος", {}, {}, 3,
     {"Grüße", "ΣΊΣΥΦΟΣ", "σίσυφος"}},
};
// clang-format on

void PrintTo(const THighlightCase& c, std::ostream* os)
{
    *os << c.Name;
}

// Lists read in a failure message as the page's texts, not as bytes.
std::string Show(const QStringList& list)
{
    return ("[" + list.join(QStringLiteral("|")) + "]").toStdString();
}

// Adds a parameter to the fixture, so each row of the table runs and fails as a test of its own,
// with a fresh browser.
class HighlightCaseTest : public HighlighterTest,
                          public ::testing::WithParamInterface<THighlightCase>
{
};

TEST_P(HighlightCaseTest, HighlightsTheOccurrencesAndLeavesTheTextAsItWas)
{
    const THighlightCase& c = GetParam();
    Load(c.Body);
    // Taken from the page and not from the case, whose body is mark-up; the two would not compare.
    const QString textBefore = State().BodyText;

    EXPECT_EQ(Highlight(c.Words, c.Options, c.Sections), c.Count);

    const TPageState after = State();
    EXPECT_EQ(Show(after.SpanTexts), Show(c.SpanTexts));
    EXPECT_EQ(after.BodyText.toStdString(), textBefore.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Cases, HighlightCaseTest, ::testing::ValuesIn(cCases),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "match
                             // case" becomes "match_case". The cast is needed because isalnum is
                             // undefined for negative char values.
                             std::string name;
                             for (const char* p = info.param.Name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST_F(HighlighterTest, StyleShowsOnlyTheColoursThatAreSet)
{
    struct TStyleCase
    {
        TColor Back;
        TColor Text;
        QString Style;
    };
    // A colour of clNone leaves its property out of the style altogether. The first row has only a
    // background because the default text colour is clNone.
    const TStyleCase cases[] = {
        {TWBHighlighter::cDefaultBackColor, TWBHighlighter::cDefaultTextColor,
         "background-color: #FFFF77;"},
        {TWBHighlighter::cDefaultBackColor, clRed, "background-color: #FFFF77; color: #FF0000;"},
        {clNone, clBlue, "color: #0000FF;"},
    };
    for (const TStyleCase& c : cases) {
        SCOPED_TRACE(c.Style.toStdString());
        // Loading again removes the spans of the row before, so the styles read back belong to
        // this row alone.
        Load("<p>ab</p>");
        TWBHighlighter highlighter(fBrowser.get());
        // A setter is called only where the row differs from the current colour, so the first row
        // tests a highlighter whose colours were never set.
        if (c.Back != highlighter.HighlightBackColor())
            highlighter.SetHighlightBackColor(c.Back);
        if (c.Text != highlighter.HighlightTextColor())
            highlighter.SetHighlightTextColor(c.Text);
        TTextSearchFilter filter("ab", TSearchLogic::slOr, {});
        ASSERT_EQ(highlighter.HighlightSearchResults(&filter), 1);
        EXPECT_EQ(Show(State().SpanStyles), Show({c.Style}));
    }
}

TEST_F(HighlighterTest, DefaultsArePaleYellowBehindThePagesOwnTextColour)
{
    Load("<p>ab</p>");
    TWBHighlighter highlighter(fBrowser.get());
    // The same colour as the "#FFFF77" in the style test: 0x77 is 119.
    EXPECT_EQ(highlighter.HighlightBackColor(), RGB(255, 255, 119));
    EXPECT_EQ(highlighter.HighlightTextColor(), clNone);
    EXPECT_EQ(highlighter.SearchSectionIDs()->Count(), 0);
}

TEST_F(HighlighterTest, NoFilterOrNoWordsHighlightsNothing)
{
    Load("<p>ab</p>");
    TWBHighlighter highlighter(fBrowser.get());
    EXPECT_EQ(highlighter.HighlightSearchResults(nullptr), 0);
    // Three spaces hold no word. With "and" logic, a filter without words might count as matched
    // by everything, so this is the stricter choice.
    TTextSearchFilter blank("   ", TSearchLogic::slAnd, {});
    EXPECT_EQ(highlighter.HighlightSearchResults(&blank), 0);
    EXPECT_TRUE(State().SpanTexts.isEmpty());
}

TEST_F(HighlighterTest, SectionListIsCopiedAndNullClearsIt)
{
    Load("<h1>ab</h1><div id='description'>ab</div>");
    TWBHighlighter highlighter(fBrowser.get());
    auto ids = std::make_shared<TIStringList>(QStringList{"description"});
    highlighter.SetSearchSectionIDs(ids);
    // The caller's list changes after it was handed over. The highlighter must still hold
    // "description" alone, which shows that it does not share the list.
    ids->Add("other");
    EXPECT_EQ(Show(highlighter.SearchSectionIDs()->ToArray()), "[description]");
    TTextSearchFilter filter("ab", TSearchLogic::slOr, {});
    // Both the heading and the section hold "ab"; a count of 1 shows that the section list is in
    // force.
    EXPECT_EQ(highlighter.HighlightSearchResults(&filter), 1);

    highlighter.SetSearchSectionIDs(nullptr);
    EXPECT_EQ(highlighter.SearchSectionIDs()->Count(), 0);
}

TEST_F(HighlighterTest, APageWithoutABodyIsABug)
{
    Load("<p>ab</p>");
    TWBHighlighter highlighter(fBrowser.get());
    // The body is removed after the highlighter is made, so the constructor succeeds and the
    // failure belongs to the search itself.
    TWBControlHelper::CallFunction(
        fBrowser.get(), "test.RemoveBody",
        "function () { document.documentElement.removeChild(document.body); }");
    TTextSearchFilter filter("ab", TSearchLogic::slOr, {});
    EXPECT_THROW(highlighter.HighlightSearchResults(&filter), EBug);
}

TEST(HighlighterCreate, RefusesNoBrowserAndABrowserWithoutAPage)
{
    EXPECT_THROW(TWBHighlighter(nullptr), EAssertionFailed);

    // The constructor waits for a page that never comes, so the limit is cut to keep the test
    // short. The setting is static and outlives this test, hence the saved value.
    const int loadTimeout = TWBControlHelper::LoadTimeout();
    TWBControlHelper::SetLoadTimeout(300);
    TWebBrowser empty;
    // The braces matter: with parentheses the statement would declare a reference named empty
    // instead of making a highlighter.
    EXPECT_THROW(TWBHighlighter{&empty}, EBug);
    // Reached even if a check above fails, since EXPECT macros carry on; an ASSERT there would
    // leave the short limit to later tests.
    TWBControlHelper::SetLoadTimeout(loadTimeout);
}
} // namespace
