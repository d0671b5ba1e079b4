#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "DB.USnippetKind.h"
#include "PageTestUtils.h"
#include "TestDBBuilder.h"
#include "UDetailPageHTML.h"
#include "UInitialLetter.h"
#include "UQuery.h"
#include "UView.h"

#include <QLocale>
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
