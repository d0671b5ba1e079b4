/*
 * Checks how text, attributes and tags become XHTML, from single strings up to whole documents.
 * The first tests compare escaping, tag makers and attribute lists with exact output, and the
 * builder tests then combine these into fragments and documents. The last test passes awkward text
 * through the builder and has a separate XML parser judge the result, which catches malformed
 * output that no expected string foresaw.
 */
#include "UHTMLBuilder.h"
#include "UHTMLUtils.h"
#include "UIStringList.h"
#include "XmlLint.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace
{

// Covers codes 0 to 31, so it includes tab and the line ends, which XML allows, as well as those
// it forbids. QString stores its length, so the leading NUL does not cut the text short.
QString AllControlCharacters()
{
    QString s;
    for (char16_t c = 0; c < 32; ++c)
        s += QChar(c);
    return s;
}

} // namespace

TEST(HTML, Escaping)
{
    // Escaping is not repeatable: "&amp;" turns into "&amp;amp;", so text must go through it once
    // only. A tab becomes a reference while line ends stay as they are. A control character maps
    // to 0x2400 plus its code, so 0x1F gives U+241F; U+FFFE and half a surrogate pair become
    // U+FFFD, but the complete pair of the emoji is kept. NUL and the lone surrogate are appended
    // as QChar because the literal cannot carry them.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("a < b & \"c\" > d"),
         QStringLiteral("a &lt; b &amp; &quot;c&quot; &gt; d")},
        {QStringLiteral("line1\r\nline2\n"), QStringLiteral("line1\r\nline2\n")},
        {QStringLiteral("\tx"), QStringLiteral("&#9;x")},
        {QString::fromUtf16(u"café €5 Жук 😀 'single'"),
         QString::fromUtf16(u"café €5 Жук 😀 'single'")},
        {QStringLiteral("&amp;"), QStringLiteral("&amp;amp;")},
        // Characters XML forbids even as references come out as visible stand-ins.
        {QString::fromUtf16(u"a\u0001b\u001Fc") + QChar(0),
         QString::fromUtf16(u"a\u2401b\u241Fc\u2400")},
        {QString::fromUtf16(u"x\uFFFEy") + QChar(0xD800) + QStringLiteral("z"),
         QString::fromUtf16(u"x\uFFFDy\uFFFDz")},
        {QString(), QString()},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(MakeSafeHTMLText(text), expected) << text.toStdString();
}

TEST(HTML, TagMakers)
{
    const auto attrs = THTMLAttributes::Make(QStringLiteral("class"), QStringLiteral("x"));
    // Tag names are written in lower case whatever the caller passes, as XHTML requires.
    EXPECT_EQ(MakeTag(QStringLiteral("DIV"), attrs), QStringLiteral("<div class=\"x\">"));
    EXPECT_EQ(MakeTag(QStringLiteral("DIV")), QStringLiteral("<div>"));
    // An empty attribute list must not leave a space behind the tag name.
    EXPECT_EQ(MakeTag(QStringLiteral("div"), THTMLAttributes::Make()), QStringLiteral("<div>"));
    EXPECT_EQ(MakeSingleTag(QStringLiteral("BR")), QStringLiteral("<br />"));
    // Attribute values are escaped by the tag maker, so callers pass them raw.
    EXPECT_EQ(MakeSingleTag(QStringLiteral("img"),
                            THTMLAttributes::Make(QStringLiteral("src"), QStringLiteral("a&b"))),
              QStringLiteral("<img src=\"a&amp;b\" />"));
    EXPECT_EQ(MakeClosingTag(QStringLiteral("Span")), QStringLiteral("</span>"));
    // The inner text, by contrast, is inserted as it stands because it may hold tags; plain text
    // has to be escaped by the caller first.
    EXPECT_EQ(MakeCompoundTag(QStringLiteral("P"), attrs, QStringLiteral("<b>kept</b>")),
              QStringLiteral("<p class=\"x\"><b>kept</b></p>"));
    EXPECT_EQ(MakeCompoundTag(QStringLiteral("p"), QStringLiteral("t")),
              QStringLiteral("<p>t</p>"));
}

TEST(HTML, AttributesAddReplaceRemoveAndOrder)
{
    THTMLAttributes attrs({{QStringLiteral("id"), QStringLiteral("i")},
                           {QStringLiteral("class"), QStringLiteral("a")},
                           {QStringLiteral("title"), QStringLiteral("t")}});
    EXPECT_EQ(attrs.Render(), QStringLiteral("id=\"i\" class=\"a\" title=\"t\""));
    // A name already present, in any case, keeps its place and takes the new value.
    attrs.Add(QStringLiteral("CLASS"), QStringLiteral("b"));
    EXPECT_EQ(attrs.Render(), QStringLiteral("id=\"i\" class=\"b\" title=\"t\""));
    // An empty value removes the name, and adds nothing when it is absent.
    attrs.Add(QStringLiteral("id"), QString());
    attrs.Add(QStringLiteral("style"), QString());
    EXPECT_EQ(attrs.Render(), QStringLiteral("class=\"b\" title=\"t\""));

    // A list is joined with spaces into one value, and replaces "b" in its old position.
    attrs.Add(QStringLiteral("class"), std::make_shared<TIStringList>(QStringList{
                                           QStringLiteral("one"), QStringLiteral("two")}));
    // An empty list and a null list pointer change nothing, so the title stays "t". This differs
    // from an empty string, which removes the attribute.
    attrs.Add(QStringLiteral("title"), std::make_shared<TIStringList>());
    attrs.Add(QStringLiteral("title"), std::shared_ptr<IStringList>());
    EXPECT_EQ(attrs.Render(), QStringLiteral("class=\"one two\" title=\"t\""));

    auto more = THTMLAttributes::Make({{QStringLiteral("href"), QStringLiteral("u")},
                                       {QStringLiteral("Title"), QStringLiteral("new")}});
    // Append follows the same rule as Add: "Title" updates the existing title where it stands, and
    // the new href goes to the end.
    attrs.Append(more);
    EXPECT_EQ(attrs.Render(), QStringLiteral("class=\"one two\" title=\"new\" href=\"u\""));

    THTMLAttributes unsafe(QStringLiteral("title"), QStringLiteral("say \"<hi>\""));
    // Render leaves the value raw, so its quotes would end the attribute early inside a tag;
    // RenderSafe is the form that escapes it.
    EXPECT_EQ(unsafe.Render(), QStringLiteral("title=\"say \"<hi>\"\""));
    EXPECT_EQ(unsafe.RenderSafe(), QStringLiteral("title=\"say &quot;&lt;hi&gt;&quot;\""));
    EXPECT_TRUE(THTMLAttributes().IsEmpty());
    EXPECT_TRUE(THTMLAttributes().Render().isEmpty());
}

TEST(HTML, BuilderDocuments)
{
    THTMLBuilder plain;
    EXPECT_EQ(plain.Title(), QStringLiteral("Untitled"));
    // Without CSS the head has no style element, and an empty body still leaves a blank line
    // between its tags.
    const QString expected = QStringLiteral(
        "<?xml version=\"1.0\"?>\r\n"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\r\n"
        "<head>\r\n<title>Untitled</title>\r\n</head>\r\n"
        "<body>\r\n\r\n</body>\r\n"
        "</html>\r\n");
    EXPECT_EQ(plain.HTMLDocument(), expected);

    THTMLBuilder styled;
    styled.SetTitle(QStringLiteral("A & B"));
    styled.SetCSS(QStringLiteral(".k {\r\nfont-weight: bold;\r\n}"));
    // Calls follow the nesting of the output: the spans are closed before the pre that holds them.
    // NewLine puts a real line end into the text, which shows because it is inside a pre.
    styled.OpenPre(QStringLiteral("source"));
    styled.OpenSpan(QStringLiteral("k"));
    styled.AddText(QStringLiteral("begin"));
    styled.CloseSpan();
    styled.NewLine();
    // Without a class name the span gets no attribute.
    styled.OpenSpan();
    styled.AddText(QStringLiteral("x := 'a<b';"));
    styled.CloseSpan();
    styled.ClosePre();
    EXPECT_EQ(styled.HTMLFragment(),
              QStringLiteral("<pre class=\"source\"><span class=\"k\">begin</span>\r\n"
                             "<span>x := 'a&lt;b';</span></pre>"));
    const QString doc = styled.HTMLDocument();
    EXPECT_TRUE(doc.contains(
        QStringLiteral("<head>\r\n<title>A &amp; B</title>\r\n\r\n<style type=\"text/css\">\r\n"
                       ".k {\r\nfont-weight: bold;\r\n}\r\n</style>\r\n</head>")))
        << doc.toStdString();
    // The document wraps exactly what HTMLFragment returns, so the two forms cannot drift apart.
    EXPECT_TRUE(doc.contains(QStringLiteral("<body>\r\n") + styled.HTMLFragment() +
                             QStringLiteral("\r\n</body>")));
}

// Every document the builder makes must parse as XML, whatever text went into it.
TEST(HTML, DocumentsParseWithXmlLint)
{
    // An untouched builder is included because its default document has to parse too.
    THTMLBuilder empty;
    THTMLBuilder awkward;
    awkward.SetTitle(QString::fromUtf16(u"<\"Title\"> & \u0007bell ") + AllControlCharacters());
    awkward.SetCSS(QStringLiteral("pre {\r\nmargin: 0;\r\n}"));
    // The class name holds a quote and a "<", either of which would break the tag if it were not
    // escaped.
    awkward.OpenPre(QStringLiteral("a\"b<c"));
    // Adds "]]>", which XML does not allow in plain text, something that looks like a finished
    // entity, a noncharacter and the second half of a surrogate pair without its first.
    awkward.AddText(AllControlCharacters() + QString::fromUtf16(u" ]]> &amp; \uFFFF") +
                    QChar(0xDC00));
    awkward.NewLine();
    awkward.OpenSpan(QStringLiteral("k"));
    awkward.AddText(QString::fromUtf16(u"Größe € 😀"));
    awkward.CloseSpan();
    awkward.ClosePre();
    for (const THTMLBuilder* builder : {&empty, &awkward}) {
        const QString doc = builder->HTMLDocument();
        // An empty string means the parser found nothing to report.
        EXPECT_EQ(XmlLintErrors(doc), QString()) << doc.toStdString();
    }
    // A control character is refused raw and as a character reference alike, so the check above
    // means something.
    EXPECT_NE(XmlLintErrors(QStringLiteral("<p>\x01</p>")), QString());
    EXPECT_NE(XmlLintErrors(QStringLiteral("<p>&#1;</p>")), QString());
}
