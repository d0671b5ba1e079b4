#include "ActiveText.UHTMLRenderer.h"
#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "DB.USnippetKind.h"
#include "PageTestUtils.h"
#include "TestDBBuilder.h"
#include "UDetailPageHTML.h"
#include "UHTMLUtils.h"
#include "UInitialLetter.h"
#include "UJavaScriptUtils.h"
#include "UQuery.h"
#include "USnippetHTML.h"
#include "UStrUtils.h"
#include "UView.h"

#include <QLocale>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace
{

using K = TSnippetKind;
using E = TActiveTextActionElemKind;
using S = TActiveTextElemState;

IActiveTextElemPtr Open(E kind, const QString& href = QString())
{
    return TActiveTextFactory::CreateActionElem(
        kind, href.isNull() ? nullptr : TActiveTextFactory::CreateAttrs({{"href", href}}),
        S::fsOpen);
}

IActiveTextElemPtr Close(E kind)
{
    return TActiveTextFactory::CreateActionElem(kind, S::fsClose);
}

IActiveTextElemPtr Text(const QString& text)
{
    return TActiveTextFactory::CreateTextElem(text);
}

// A description that mark-up cannot make: text outside every block, a tab and a control
// character, a link with no address and one whose scheme hides behind white space.
IActiveTextPtr OddDescription()
{
    const IActiveTextPtr text = TActiveTextFactory::CreateActiveText();
    const IActiveTextElemPtr elems[] = {
        Text("dropped before"),
        Open(E::ekPara),
        Text(QStringLiteral("tab\there \x01 ctl ")),
        Open(E::ekLink, " JAVA\tscript:x"),
        Text("kept text"),
        Close(E::ekLink),
        TActiveTextFactory::CreateActionElem(
            E::ekLink, TActiveTextFactory::CreateAttrs({{"title", "no address"}}), S::fsOpen),
        Text(" untitled"),
        Close(E::ekLink),
        Close(E::ekPara),
        Text("dropped after"),
        Open(E::ekHeading),
        Text(QStringLiteral("\U0001F600 \xD83D")),
        Close(E::ekHeading)};
    for (const IActiveTextElemPtr& elem : elems)
        text->AddElem(elem);
    return text;
}

struct TListSnippet
{
    const char* Name;
    bool User;
    TSnippetKind Kind;
    const char* Cat;
    const char* DisplayName;
    const char* DescREML; // null: OddDescription, empty: no description at all
};

// Names that need escaping in HTML and in script, non-ASCII names, two snippets with the same
// display name (main before user), and a lower-case initial among upper-case ones.
const TListSnippet cSnippets[] = {
    {"Sum", false, K::skRoutine, "uni", "Sum & <Total>",
     "<p>Adds \"a\" &amp; 'b' &gt; na\xC3\xAFve <em>e</em> <var>v</var> <mono>m</mono> "
     "<strong>s</strong> <warning>w</warning> <a href=\"https://x.example/?q=1&amp;r=2\">link"
     "</a> and <a href=\"javascript:evil()\">not a link</a>.</p><heading>H&amp;</heading>"},
    {"Sum", true, K::skRoutine, "uni", "Sum & <Total>", "<p>The user's own.</p>"},
    {"Stra\xC3\x9F"
     "e",
     false, K::skRoutine, "uni", "",
     "<p>\xC3\x9C"
     "ber.</p>"},
    {"sigma", false, K::skConstant, "uni", "\xCF\x83 \xF0\x9F\x98\x80 sigma", "<p>Greek.</p>"},
    {"Q\"uo'te\\x", true, K::skRoutine, "uni", "", ""},
    {"snake", false, K::skRoutine, "plain", "snake_case", nullptr},
    {"Tail", true, K::skFreeform, "plain", "", "<p>Not a routine.</p>"},
};

const std::vector<TTestCategory> cCategories = {{"uni",
                                                 "\xC3\x9Cn\xC3\xAF"
                                                 "code & <Things> \"quoted\"",
                                                 true},
                                                {"plain", "Plain", false}};

void LoadListDatabase()
{
    QList<TTestSnippet> snippets;
    for (const TListSnippet& def : cSnippets) {
        TTestSnippet s{QString::fromUtf8(def.Name), def.User, {}, {}};
        s.Props.Kind = def.Kind;
        s.Props.Cat = QString::fromUtf8(def.Cat);
        s.Props.DisplayName = QString::fromUtf8(def.DisplayName);
        if (!def.DescREML)
            s.Props.Desc = OddDescription();
        else if (*def.DescREML)
            s.Props.Desc = ActiveTextFromREML(QString::fromUtf8(def.DescREML));
        s.Props.SourceCode = QStringLiteral("begin end;");
        snippets.append(s);
    }
    LoadTestDatabase(cCategories, snippets);
}

class ListPages : public ::testing::Test
{
protected:
    // The order of names that differ in more than case is the locale's: these pages are made in
    // the C locale's order.
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        LoadListDatabase();
    }
    void TearDown() override
    {
        ClearTestDatabase();
        QLocale::setDefault(fLocale);
    }

private:
    QLocale fLocale;
};

struct TListPageCase
{
    const char* Golden;
    std::function<IViewPtr()> View;
};

} // namespace

// The pages that list snippets, whole, with names and descriptions that need escaping.
TEST_F(ListPages, PagesMatchTheirGoldenFilesAndAreWellFormed)
{
    const TListPageCase cases[] = {
        {"list-category.html",
         [] { return TViewFactory::CreateCategoryView(Category(QStringLiteral("uni"))); }},
        {"list-kind.html",
         [] {
             return TViewFactory::CreateSnippetKindView(
                 TSnippetKindInfoList::Items()[static_cast<std::size_t>(K::skRoutine)]);
         }},
        {"list-letter.html",
         [] { return TViewFactory::CreateInitialLetterView(TInitialLetter('S')); }},
    };
    for (const TListPageCase& c : cases) {
        SCOPED_TRACE(c.Golden);
        const QString page = TDetailPageHTMLFactory::CreateGenerator(c.View())->Generate();
        ExpectMatchesGolden(QString::fromLatin1(c.Golden), WithScriptsAsMarkers(page));
        EXPECT_EQ(XmlLintErrors(page).toStdString(), "");
    }
}

// The list pages sort with a collator of their own: the order is the display-name comparer's in
// each locale, for names that differ in case alone, in accents or not at all, and for a snippet
// with no display name, which shows its name.
TEST_F(ListPages, SnippetsAreInTheDisplayNameComparersOrder)
{
    const char* const displayNames[] = {
        "apple",      "Apple",      "APPLE", "\xC3\x84pfel", "apfel", "zebra", "Z\xC3\xBCrich",
        "\xC3\x98re", "\xC3\xB8rn", "",      "a b",          "a-b",   "ab",    "10",
        "9",          "apple",      "Sum"};
    ClearTestDatabase();
    QList<TTestSnippet> snippets;
    for (int i = 0; i < int(std::size(displayNames)); ++i) {
        TTestSnippet s{QStringLiteral("N%1").arg(i), i % 2 == 1, {}, {}};
        s.Props.Kind = K::skRoutine;
        s.Props.Cat = QStringLiteral("plain");
        s.Props.DisplayName = QString::fromUtf8(displayNames[i]);
        s.Props.SourceCode = QStringLiteral("begin end;");
        snippets.append(s);
    }
    LoadTestDatabase(cCategories, snippets);
    const QRegularExpression link(QStringLiteral("displaySnippet\\(&quot;(N\\d+)&quot;"));
    for (const char* locale : {"C", "en_US", "de_DE", "sv_SE"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        QList<TSnippet*> expected;
        for (TSnippet* snippet : *Database()->GetSnippets())
            expected.append(snippet);
        const TSnippet::TDisplayNameComparer comparer;
        std::sort(expected.begin(), expected.end(), [&comparer](TSnippet* left, TSnippet* right) {
            return comparer.Compare(left, right) < 0;
        });
        QStringList expectedNames;
        for (const TSnippet* snippet : expected)
            expectedNames.append(snippet->Name());
        const QString page = TDetailPageHTMLFactory::CreateGenerator(
                                 TViewFactory::CreateSnippetKindView(
                                     TSnippetKindInfoList::Items()[std::size_t(K::skRoutine)]))
                                 ->Generate();
        QStringList listed;
        for (auto it = link.globalMatch(page); it.hasNext();)
            listed.append(it.next().captured(1));
        EXPECT_EQ(listed.join(QLatin1Char(' ')).toStdString(),
                  expectedNames.join(QLatin1Char(' ')).toStdString());
    }
}

namespace
{

// The category page's own search of the selection beside the plain test of each snippet.
class TCategoryPageProbe : public TCategoryPageHTML
{
public:
    using TCategoryPageHTML::IsSnippetRequired;
    using TCategoryPageHTML::RequiredSnippets;
    using TCategoryPageHTML::TCategoryPageHTML;
};

} // namespace

// Every subset of the snippets as the selection, against each category: the walk along both
// lists finds what asking the category about each snippet finds.
TEST_F(ListPages, CategoryFindsWhatAskingForEachSnippetFinds)
{
    const TSnippetList* all = Database()->GetSnippets();
    ASSERT_EQ(all->Count(), int(std::size(cSnippets)));
    for (const char* catID : {"uni", "plain"}) {
        const TCategoryPageProbe page(TViewFactory::CreateCategoryView(Category(catID)));
        for (unsigned mask = 0; mask < (1u << all->Count()); ++mask) {
            TSnippetList selection;
            for (int i = 0; i < all->Count(); ++i)
                if (mask & (1u << i))
                    selection.Add(all->Items(i));
            QList<TSnippet*> expected;
            for (TSnippet* snippet : selection)
                if (page.IsSnippetRequired(snippet))
                    expected.append(snippet);
            EXPECT_EQ(page.RequiredSnippets(selection), expected) << catID << " " << mask;
        }
    }
}

// A snippet's link written straight into the page against the link made from the script call
// and the attributes, for names that need escaping in the script, in HTML or in both.
TEST_F(ListPages, SnippetLinksAreTheLinksMadeFromTheirParts)
{
    const QString names[] = {
        QStringLiteral("Plain"),
        QStringLiteral("a\"b"),
        QStringLiteral("it's"),
        QStringLiteral("back\\slash"),
        QStringLiteral("cr\r\nlf\rcr\nlf"),
        QStringLiteral("tab\tff\fbs\b"),
        QStringLiteral("ctl\x01\x1F"),
        QStringLiteral("<&>"),
        QStringLiteral("Stra\u00DFe \u03C3"),
        QStringLiteral("pair \U0001F600"),
        QStringLiteral("lone \xD83D and \xDE00"),
        QStringLiteral("\xD83D\"quote after a high half"),
        QString(),
    };
    for (const QString& name : names)
        for (const bool user : {false, true}) {
            SCOPED_TRACE(name.toStdString());
            TSnippetData props;
            props.DisplayName = name.isEmpty() ? QString() : name + QStringLiteral(" <shown>");
            const TTempSnippet snippet(name, props, user);
            const QString expected = MakeCompoundTag(
                QStringLiteral("a"),
                THTMLAttributes::Make(
                    {{QStringLiteral("href"), QStringLiteral("#")},
                     {QStringLiteral("onclick"),
                      TJavaScript::LiteralFunc(QStringLiteral("displaySnippet"), {name, user}) +
                          QStringLiteral("; return false;")},
                     {QStringLiteral("class"), QStringLiteral("snippet-link")}}),
                MakeSafeHTMLText(snippet.DisplayName()));
            EXPECT_EQ(TSnippetHTML::SnippetALink(snippet), expected);
        }
}

// Descriptions written in one pass against the renderer run over the text with the links that
// may not be followed taken out.
TEST_F(ListPages, DescriptionsAreWhatTheRendererMakesOfThemWithoutUnfollowableLinks)
{
    const auto linkTo = [](const QString& href) { return Open(E::ekLink, href); };
    const QList<QList<IActiveTextElemPtr>> texts = {
        {},
        {Text("outside"), Open(E::ekStrong), Text("inline outside"), Close(E::ekStrong)},
        {Open(E::ekPara),  Open(E::ekStrong),  Text("s"),       Close(E::ekStrong),
         Open(E::ekEm),    Text("e"),          Close(E::ekEm),  Open(E::ekVar),
         Text("v"),        Close(E::ekVar),    Open(E::ekMono), Text("m"),
         Close(E::ekMono), Open(E::ekWarning), Text("w"),       Close(E::ekWarning),
         Close(E::ekPara), Open(E::ekHeading), Text("h"),       Close(E::ekHeading)},
        {Open(E::ekPara), Text(QStringLiteral("\"&<>'\t\x01\r\n\xD83D\U0001F600\xFFFE")),
         Close(E::ekPara)},
        {Open(E::ekPara), linkTo("https://a.example/?x=1&y=\"2\""), Text("kept"), Close(E::ekLink),
         linkTo("javascript:x()"), Text("dropped"), Close(E::ekLink), linkTo(" FILE:///x"),
         Text("kept"), Close(E::ekLink), linkTo(""), Text("empty"), Close(E::ekLink),
         Open(E::ekLink), Text("none"), Close(E::ekLink), Close(E::ekPara)},
        // A dropped link's closer goes with it; a stray closer stays.
        {Open(E::ekPara), linkTo("ftp://x"), linkTo("help:y"), Text("t"), Close(E::ekLink),
         Close(E::ekLink), Close(E::ekLink), Close(E::ekPara)},
        // A link open across a block's end, and a block closed twice.
        {Open(E::ekPara), linkTo("http://x"), Text("a"), Close(E::ekPara), Text("b"),
         Close(E::ekLink), Close(E::ekPara), Open(E::ekHeading), Text("c")},
    };
    for (qsizetype i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        const IActiveTextPtr text = TActiveTextFactory::CreateActiveText();
        for (const IActiveTextElemPtr& elem : texts[i])
            text->AddElem(elem);
        QString written = QStringLiteral("before ");
        AppendSnippetActiveTextHTML(written, text);
        TActiveTextHTML renderer;
        EXPECT_EQ(written,
                  QStringLiteral("before ") + renderer.Render(WithUnfollowableLinksAsText(text)));
    }
    QString written;
    AppendSnippetActiveTextHTML(written, nullptr);
    EXPECT_EQ(written, TActiveTextHTML().Render(TActiveTextFactory::CreateActiveText()));
}

namespace
{

class TLetterPageProbe : public TAlphaListPageHTML
{
public:
    using TAlphaListPageHTML::IsSnippetRequired;
    using TAlphaListPageHTML::TAlphaListPageHTML;
};

} // namespace

// The letter page remembers what it found for each first character: asked again, and asked in
// any order, it answers as the comparison of the letter with the name's start does.
TEST_F(ListPages, LetterPageAnswersAsTheComparisonOfTheLetter)
{
    const QString names[] = {QString(),
                             QStringLiteral("s"),
                             QStringLiteral("S"),
                             QStringLiteral("Sum"),
                             QStringLiteral("\u017Fo"),
                             QStringLiteral("\uFF33"),
                             QStringLiteral("\u03C3"),
                             QStringLiteral("\xD83D\xDE00"),
                             QStringLiteral("\xD83D"),
                             QStringLiteral("\x01S"),
                             QStringLiteral("T")};
    for (const QString& locale : {QStringLiteral("C"), QStringLiteral("en_US")}) {
        QLocale::setDefault(QLocale(locale));
        for (const char letter : {'S', 'T', '_'}) {
            const TLetterPageProbe page(
                TViewFactory::CreateInitialLetterView(TInitialLetter(letter)));
            for (int round = 0; round < 2; ++round)
                for (const QString& name : names) {
                    TSnippetData props;
                    props.DisplayName = name;
                    const TTempSnippet snippet(QStringLiteral("N"), props, false);
                    EXPECT_EQ(page.IsSnippetRequired(&snippet),
                              StrStartsText(QString(QLatin1Char(letter)), snippet.DisplayName()))
                        << locale.toStdString() << " " << letter << " " << name.toStdString();
                }
        }
    }
}
