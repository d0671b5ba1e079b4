/*
 * Builds small active texts from a compact notation, renders them as HTML, plain text and RTF, and
 * compares the results with exact strings. Make does the building; Html, Plain and RTFBody each
 * run a renderer and hand back something that can be compared. One table drives the HTML and plain
 * text checks, so a row fixes how both treat the same input. The RTF tests look at the body and at
 * the whole document, because fonts and colours are declared in tables outside the body and the
 * body refers to them by number.
 */
#include "ActiveText.UHTMLRenderer.h"
#include "ActiveText.URTFRenderer.h"
#include "ActiveText.UTextRenderer.h"
#include "UExceptions.h"
#include "URTFBuilder.h"

#include <gtest/gtest.h>

namespace
{

using enum TActiveTextActionElemKind;

// A compact way to write active text: "(p" opens a paragraph, "p)" closes it, "(a:URL" opens a
// link to URL, "a)" closes it (with the same href, as the mark-up reader gives it); anything else
// is text. Letters: a link, s strong, e em, v var,
// p para, w warning, h heading, m mono.
IActiveTextPtr Make(std::initializer_list<const char*> items)
{
    // Mono has no case of its own: "m" reaches the default, and so does a mistyped letter, which
    // gives a mono element instead of an error.
    auto kindOf = [](char c) {
        switch (c) {
        case 'a':
            return ekLink;
        case 's':
            return ekStrong;
        case 'e':
            return ekEm;
        case 'v':
            return ekVar;
        case 'p':
            return ekPara;
        case 'w':
            return ekWarning;
        case 'h':
            return ekHeading;
        default:
            return ekMono;
        }
    };
    auto text = TActiveTextFactory::CreateActiveText();
    // Holds the attributes of the link opened last. There is just one slot, so nested links would
    // both close with the inner link's href.
    IActiveTextAttrsPtr linkAttrs;
    for (const char* item : items) {
        const QString s = QString::fromUtf8(item);
        // The third character decides: "(s" ends there and "(a:H" has a colon, so both open an
        // element, while "(http" has a second letter and stays text. The size tests come first so
        // that s[2] is not read from a two-character item.
        if (s.size() >= 2 && s[0] == u'(' && s[1].isLetter() && (s.size() == 2 || s[2] == u':')) {
            const auto kind = kindOf(char(s[1].unicode()));
            // Skips "(a:", so "(a:H" gives the href "H".
            const auto attrs =
                kind == ekLink ? TActiveTextFactory::CreateAttrs({QStringLiteral("href"), s.mid(3)})
                               : TActiveTextFactory::CreateAttrs();
            if (kind == ekLink)
                linkAttrs = attrs;
            text->AddElem(
                TActiveTextFactory::CreateActionElem(kind, attrs, TActiveTextElemState::fsOpen));
        } else if (s.size() == 2 && s[0].isLetter() && s[1] == u')') {
            // Two characters of this shape are taken as a closing tag whatever the letter, so text
            // such as "x)" cannot be written as an item by itself.
            const auto kind = kindOf(char(s[0].unicode()));
            text->AddElem(TActiveTextFactory::CreateActionElem(
                kind, kind == ekLink ? linkAttrs : TActiveTextFactory::CreateAttrs(),
                TActiveTextElemState::fsClose));
        } else
            text->AddElem(TActiveTextFactory::CreateTextElem(s));
    }
    return text;
}

// Takes a fresh renderer for each call, so table rows cannot affect one another.
std::string Html(const IActiveTextPtr& text)
{
    return TActiveTextHTML().Render(text).toStdString();
}

std::string Plain(const IActiveTextPtr& text, bool displayURLs)
{
    TActiveTextTextRenderer r;
    r.SetDisplayURLs(displayURLs);
    return r.Render(text).toStdString();
}

// The wrapper is written even for a text without elements, which is why the "empty" row has an
// empty HtmlBody and still expects both tags.
const std::string cOpen = "<div class=\"active-text\">\r\n";
const std::string cClose = "</div>\r\n";

// One input with the result expected from each way of rendering it.
struct TCase
{
    const char* Name;
    IActiveTextPtr Text;
    std::string HtmlBody; // between the wrapper's tags
    std::string Plain;
    std::string PlainWithURLs;
};

} // namespace

TEST(ActiveTextRenderers, HTMLAndPlainText)
{
    // The formats differ on blank space: for "  a  ", an empty paragraph and " b ", HTML keeps
    // three paragraphs with their spaces, while plain text gives "a\r\nb". Plain text puts a line
    // end between blocks and none after the last. Only the "link" row differs when URLs are shown:
    // "x" becomes "x (H)".
    const TCase cases[] = {
        {"empty", Make({}), "", "", ""},
        {"text outside blocks is dropped",
         Make({"lost", "(s", "gone", "s)", "(p", "kept", "p)", "after"}), "<p>kept</p>\r\n", "kept",
         "kept"},
        {"link", Make({"(p", "(a:H", "x", "a)", "p)"}),
         "<p><a href=\"H\" class=\"external-link\">x</a></p>\r\n", "x", "x (H)"},
        {"two paragraphs", Make({"(p", "a", "p)", "(p", "b", "p)"}), "<p>a</p>\r\n<p>b</p>\r\n",
         "a\r\nb", "a\r\nb"},
        {"every kind",
         Make({"(h", "Head", "h)", "(p", "(w", "w", "w)", " ", "(s", "s", "s)", " ",
               "(e", "e",    "e)", " ",  "(v", "v", "v)", " ", "(m", "m", "m)", "p)"}),
         "<h2>Head</h2>\r\n<p><span class=\"warning\">w</span> <strong>s</strong> <em>e</em> "
         "<var>v</var> <code>m</code></p>\r\n",
         "Head\r\nw s e v m", "Head\r\nw s e v m"},
        {"escaping", Make({"(p", "a<b&c \"q\"", "p)"}), "<p>a&lt;b&amp;c &quot;q&quot;</p>\r\n",
         "a<b&c \"q\"", "a<b&c \"q\""},
        {"paragraphs trimmed, empty ones leave no line",
         Make({"(p", "  a  ", "p)", "(p", "p)", "(p", " b ", "p)"}),
         "<p>  a  </p>\r\n<p></p>\r\n<p> b </p>\r\n", "a\r\nb", "a\r\nb"},
        {"link outside a block", Make({"(a:H", "x", "a)", "(p", "y", "p)"}), "<p>y</p>\r\n", "y",
         "y"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Html(c.Text), cOpen + c.HtmlBody + cClose) << c.Name;
        EXPECT_EQ(Plain(c.Text, false), c.Plain) << c.Name;
        EXPECT_EQ(Plain(c.Text, true), c.PlainWithURLs) << c.Name;
    }
}

TEST(ActiveTextRenderers, HTMLClassNamesCanBeChanged)
{
    // An empty class name removes the whole class attribute, not just its value. Paragraphs have
    // no class by default, so "para" shows one being added.
    TActiveTextHTML r;
    r.Styles().SetWrapperClass(QString());
    r.Styles().SetElemClass(ekPara, QStringLiteral("para"));
    r.Styles().SetElemClass(ekLink, QString());
    EXPECT_EQ(r.Render(Make({"(p", "(a:H", "x", "a)", "p)"})).toStdString(),
              "<div>\r\n<p class=\"para\"><a href=\"H\">x</a></p>\r\n</div>\r\n");
    // A renderer can be used again: nothing of the last text is left over.
    EXPECT_EQ(r.Render(Make({})).toStdString(), "<div>\r\n</div>\r\n");
}

namespace
{

// Styles four kinds and leaves the others without a style. The capability flags say which of the
// arguments count, so the font, size or colour passed beside them is only a filler where its flag
// is missing.
TActiveTextRTFStyleMap StyleMap()
{
    TActiveTextRTFStyleMap map;
    // Spacing is in points and RTF counts twentieths of a point, so 0.0 and 6.0 come out as
    // \sb0\sa120.
    map.Add(ekPara, TRTFStyle(TRTFParaSpacing(0.0, 6.0)));
    map.Add(ekStrong, TRTFStyle(TRTFStyleCaps(TRTFStyleCap::scFontStyles), TRTFFont(), 0.0,
                                TFontStyle::fsBold, clNone));
    map.Add(ekLink, TRTFStyle(TRTFStyleCap::scColour | TRTFStyleCap::scFontStyles, TRTFFont(), 0.0,
                              TFontStyle::fsUnderline, clBlue));
    // RTF font sizes are in half points, so 12.0 is written as \fs24.
    map.Add(ekHeading, TRTFStyle(TRTFStyleCap::scFont | TRTFStyleCap::scFontSize,
                                 TRTFFont(QStringLiteral("Arial"), TRTFGenericFont::rgfSwiss), 12.0,
                                 {}, clNone));
    return map;
}

// Renders into a new builder and returns its body. If doc is given it also receives the full
// document, which has to be made after Render so that the tables hold what the renderer added.
QByteArray RTFBody(TActiveTextRTF& renderer, const IActiveTextPtr& text, QByteArray* doc = nullptr)
{
    TRTFBuilder builder(1252);
    // Takes font number 0, so the first font a style brings in, Arial here, becomes \f1.
    builder.FontTable().Add(QStringLiteral("Tahoma"), TRTFGenericFont::rgfSwiss, 0);
    renderer.Render(text, builder);
    if (doc)
        *doc = builder.Render().ToBytes();
    return builder.Body();
}

} // namespace

TEST(ActiveTextRenderers, RTF)
{
    TActiveTextRTF r;
    r.SetElemStyleMap(StyleMap());
    r.SetURLStyle(TRTFStyle(TRTFStyleCaps(TRTFStyleCap::scColour), TRTFFont(), 0.0, {}, clGray));
    const auto text = Make({"lost", "(h", "Head", "h)", "(p", "Go ", "(a:http://x.org", "there",
                            "a)", " or ", "(s", "not", "s)", ".", "p)", "after"});

    QByteArray doc;
    // "lost" and "after" stand outside blocks and vanish, as they do in HTML. Each block is a
    // group in braces, so its formatting ends with it.
    EXPECT_EQ(RTFBody(r, text, &doc).toStdString(),
              "{\\f1\\fs24 Head\\par\r\n}"
              "{\\sb0\\sa120 Go {\\ul\\cf1 there} or {\\b not}.\\par\r\n}");
    // Fonts and colours of every style are in the tables, the URL style's too.
    EXPECT_NE(doc.indexOf("{\\f1\\fprq1\\fswiss\\fcharset0 Arial;}"), -1) << doc.toStdString();
    // The table starts with an empty entry, which makes blue number 1 and grey number 2. Grey is
    // listed although no URL has been shown yet.
    EXPECT_NE(doc.indexOf("{\\colortbl ;\\red0\\green0\\blue255;\\red128\\green128\\blue128;}"), -1)
        << doc.toStdString();

    r.SetDisplayURLs(true);
    // The URL's group sits inside the link's, so it changes the colour to \cf2 and keeps the
    // underline.
    EXPECT_NE(RTFBody(r, text).indexOf("{\\ul\\cf1 there{\\cf2  (http://x.org)}}"), -1);

    TActiveTextRTF empty;
    // Unlike HTML, RTF has no wrapper, so an empty text leaves the body empty.
    EXPECT_EQ(RTFBody(empty, Make({})), QByteArray());
}

TEST(ActiveTextRenderers, RTFStyleMap)
{
    TActiveTextRTFStyleMap map = StyleMap();
    // A kind can be added once only; a second style is refused, even a null one.
    EXPECT_THROW(map.Add(ekPara, TRTFStyle()), EAssertionFailed);
    EXPECT_TRUE(map.Style(ekMono).IsNull());
    // Still four: neither the refused Add nor the lookup of ekMono left an entry behind.
    EXPECT_EQ(map.GetEnumerator().size(), 4);

    map.MakeMonochrome();
    for (const TRTFStyle& s : map.GetEnumerator())
        EXPECT_FALSE(s.HasCap(TRTFStyleCap::scColour));
    TActiveTextRTF r;
    r.SetElemStyleMap(map);
    QByteArray doc;
    const QByteArray body = RTFBody(r, Make({"(p", "(a:H", "x", "a)", "p)"}), &doc);
    // With the colour capability gone, the link must neither refer to a colour nor put one in the
    // table, which keeps just its empty first entry.
    EXPECT_EQ(body.indexOf("\\cf"), -1) << body.toStdString();
    EXPECT_NE(doc.indexOf("{\\colortbl ;}"), -1) << doc.toStdString();

    // The renderer keeps its own copy of a map it is given.
    TActiveTextRTFStyleMap other;
    // The source is a temporary that is destroyed at the end of this statement, so the next check
    // reads what other holds itself.
    other.Assign(StyleMap());
    EXPECT_TRUE(other.Style(ekLink).HasCap(TRTFStyleCap::scColour));
}
