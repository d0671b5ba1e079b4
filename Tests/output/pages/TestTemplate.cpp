#include "PageTestUtils.h"
#include "UHTMLTemplate.h"
#include "UPlatformErrors.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{

THTMLTemplate PageTemplate(const char* name)
{
    return THTMLTemplate(TModuleHandle::Program(), RT_HTML, QString::fromLatin1(name));
}

} // namespace

TEST(HTMLTemplate, PlaceholdersAreReplacedEverywhereExactlyAndOnlyOnce)
{
    // The snippet template uses ResourcePath and EditEventHandler twice each.
    THTMLTemplate tplt = PageTemplate("info-snippet-tplt.html");
    ASSERT_EQ(tplt.HTML().count(QStringLiteral("<%ResourcePath%>")), 2);
    ASSERT_EQ(tplt.HTML().count(QStringLiteral("<%EditEventHandler%>")), 2);

    // Another spelling is another placeholder.
    tplt.ResolvePlaceholderHTML(QStringLiteral("resourcepath"), QStringLiteral("WRONG"));
    EXPECT_EQ(tplt.HTML().count(QStringLiteral("<%ResourcePath%>")), 2);
    EXPECT_FALSE(tplt.HTML().contains(QStringLiteral("WRONG")));

    tplt.ResolvePlaceholderHTML(QStringLiteral("ResourcePath"), QStringLiteral("res://x/"));
    EXPECT_FALSE(tplt.HTML().contains(QStringLiteral("<%ResourcePath%>")));
    EXPECT_EQ(tplt.HTML().count(QStringLiteral("res://x/")), 2);

    // HTML goes in as it is, text escaped; a replacement that looks like a placeholder is not
    // resolved again.
    tplt.ResolvePlaceholderHTML(QStringLiteral("SnippetName"), QStringLiteral("<b>A&amp;B</b>"));
    tplt.ResolvePlaceholderText(QStringLiteral("EditEventHandler"),
                                QStringLiteral("editSnippet(\"<%SnippetCSSClass%>\")"));
    EXPECT_TRUE(tplt.HTML().contains(QStringLiteral(
        "<h1 id=\"snippetname\" class=\"<%SnippetCSSClass%>\"><b>A&amp;B</b></h1>")));
    EXPECT_EQ(tplt.HTML().count(QStringLiteral(
                  "onclick=\"editSnippet(&quot;&lt;%SnippetCSSClass%&gt;&quot;);return false;\"")),
              2);

    // Placeholders never resolved stay.
    EXPECT_TRUE(tplt.HTML().contains(QStringLiteral("<%SnippetPageFragments%>")));
}

// All placeholders are replaced in one pass over the page: HTML written for one, even one that
// looks like another placeholder, is never read again; the first value given for a placeholder
// is the one used; a writer writes its part straight into the page.
TEST(HTMLTemplate, PlaceholdersAreResolvedInOnePass)
{
    const QString raw = PageTemplate("info-snippet-list-tplt.html").HTML();
    THTMLTemplate tplt = PageTemplate("info-snippet-list-tplt.html");
    tplt.ResolvePlaceholderHTML(QStringLiteral("H1Class"), QStringLiteral("<%Heading%>"));
    tplt.ResolvePlaceholderText(QStringLiteral("Heading"), QStringLiteral("A & B"));
    tplt.ResolvePlaceholderText(QStringLiteral("Heading"), QStringLiteral("ignored"));
    int writes = 0;
    tplt.ResolvePlaceholderWriter(
        QStringLiteral("SnippetList"),
        [&writes](QString& out) {
            ++writes;
            out += QStringLiteral("<tr><td><%Narrative%></td></tr>");
        },
        1000);
    QString expected = raw;
    expected.replace(QStringLiteral("<%H1Class%>"), QStringLiteral("<%Heading%>"))
        .replace(QStringLiteral("<%Heading%></h1>"), QStringLiteral("A &amp; B</h1>"))
        .replace(QStringLiteral("<%SnippetList%>"),
                 QStringLiteral("<tr><td><%Narrative%></td></tr>"));
    EXPECT_EQ(tplt.HTML(), expected);
    EXPECT_EQ(tplt.HTML(), expected);
    EXPECT_EQ(writes, 1);

    // What is resolved after the page was read goes into it when it is read again.
    tplt.ResolvePlaceholderHTML(QStringLiteral("Narrative"), QStringLiteral("N"));
    expected.replace(QStringLiteral("<%Narrative%>"), QStringLiteral("N"));
    EXPECT_EQ(tplt.HTML(), expected);
    EXPECT_TRUE(tplt.HTML().contains(QStringLiteral("<%ResourcePath%>")));
}

TEST(HTMLTemplate, MissingTemplateIsAResourceError)
{
    EXPECT_THROW(PageTemplate("no-such-tplt.html"), EResNotFound);
}

// Every template, with each placeholder resolved to plain text, is a well-formed XHTML document,
// and the style sheet a detail page links is there (a dialog's page gets its style from its frame).
TEST(HTMLTemplate, EveryTemplateIsWellFormedOnceResolved)
{
    const QRegularExpression placeholder(QStringLiteral("<%([A-Za-z0-9]+)%>"));
    QStringList templates;
    QDirIterator it(QStringLiteral(":/html"), {QStringLiteral("*-tplt.html")});
    while (it.hasNext()) {
        const QString name = it.next().section(QLatin1Char('/'), -1);
        SCOPED_TRACE(name.toStdString());
        templates << name;
        THTMLTemplate tplt(TModuleHandle::Program(), RT_HTML, name);
        if (!name.startsWith(QLatin1String("dlg-"))) {
            EXPECT_TRUE(
                tplt.HTML().contains(QStringLiteral("href=\"<%ResourcePath%>detail.css\"")));
        }
        QRegularExpressionMatchIterator m = placeholder.globalMatch(tplt.HTML());
        while (m.hasNext()) {
            const QString ph = m.next().captured(1);
            tplt.ResolvePlaceholderText(ph, ph);
        }
        EXPECT_FALSE(tplt.HTML().contains(QStringLiteral("<%")));
        EXPECT_EQ(XmlLintErrors(tplt.HTML()).toStdString(), "");
    }
    // The detail pages' own templates are among those checked.
    for (const char* page :
         {"info-basic-tplt.html", "info-empty-selection-tplt.html", "info-snippet-list-tplt.html",
          "info-snippet-tplt.html", "welcome-tplt.html"})
        EXPECT_TRUE(templates.contains(QLatin1String(page))) << page;
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/html/detail.css")));
}
