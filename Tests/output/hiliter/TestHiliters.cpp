#include "Hiliter.UAttrs.h"
#include "Hiliter.UCSS.h"
#include "Hiliter.UFileHiliter.h"
#include "Hiliter.UHiliters.h"
#include "UCSSBuilder.h"
#include "UExceptions.h"
#include "UHTMLBuilder.h"
#include "UPreferences.h"
#include "URTFBuilder.h"
#include "URTFDocReader.h"
#include "XmlLint.h"

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <string_view>

namespace
{

using enum THiliteElement;

std::shared_ptr<IHiliteAttrs> Style(TPredefinedHiliteStyle s)
{
    return THiliteAttrsFactory::CreatePredefinedAttrs(s);
}

// The pre element alone, as the XHTML renderer writes it into a builder.
QString HTMLFragment(const QString& source, const std::shared_ptr<IHiliteAttrs>& attrs)
{
    THTMLBuilder builder;
    TSyntaxHiliter::Hilite(source, std::make_shared<THTMLHiliteRenderer>(&builder, attrs));
    return builder.HTMLFragment();
}

struct TRTFParts
{
    QByteArray Body;
    QByteArray Document;
};

TRTFParts RTFParts(const QString& source, const std::shared_ptr<IHiliteAttrs>& attrs)
{
    TRTFBuilder builder(1252);
    TSyntaxHiliter::Hilite(source, std::make_shared<TRTFHiliteRenderer>(&builder, attrs));
    return {builder.Body(), builder.Render().ToBytes()};
}

std::string Str(const QString& s)
{
    return s.toStdString();
}

// Records what the highlighter tells a renderer.
class TRecordingRenderer : public IHiliteRenderer
{
public:
    QString Calls;
    void Initialise() override { Calls += u'I'; }
    void Finalise() override { Calls += u'F'; }
    void BeginLine() override { Calls += u'B'; }
    void EndLine() override { Calls += u'E'; }
    void BeforeElem(THiliteElement) override { Calls += u'<'; }
    void WriteElemText(const QString& text) override { Calls += text; }
    void AfterElem(THiliteElement) override { Calls += u'>'; }
};

} // namespace

TEST(SyntaxHiliter, DrivesTheRenderer)
{
    const auto r = std::make_shared<TRecordingRenderer>();
    TSyntaxHiliter::Hilite(QStringLiteral("a b\nc\n"), r);
    EXPECT_EQ(Str(r->Calls), "IB<a>< ><b>EB<c>EF");
    const auto empty = std::make_shared<TRecordingRenderer>();
    TSyntaxHiliter::Hilite(QString(), empty);
    EXPECT_EQ(Str(empty->Calls), "IF");
}

TEST(SyntaxHiliter, MissingPartsAreAssertions)
{
    EXPECT_THROW(TSyntaxHiliter::Hilite(QStringLiteral("x"), std::shared_ptr<IHiliteRenderer>()),
                 EAssertionFailed);
    EXPECT_THROW(
        TSyntaxHiliter::Hilite(QStringLiteral("x"), static_cast<IHiliteRenderer*>(nullptr)),
        EAssertionFailed);
    EXPECT_THROW(THTMLHiliteRenderer(nullptr, nullptr), EAssertionFailed);
    EXPECT_THROW(TRTFHiliteRenderer(nullptr, nullptr), EAssertionFailed);
    EXPECT_THROW(THiliterCSS(nullptr), EAssertionFailed);
}

TEST(HTMLHiliteRenderer, Lines)
{
    const auto rad = Style(TPredefinedHiliteStyle::hsRADStudio);
    EXPECT_EQ(Str(HTMLFragment(QString(), rad)), "<pre class=\"pas-source\"></pre>");
    EXPECT_EQ(Str(HTMLFragment(QStringLiteral("begin\nend"), rad)),
              "<pre class=\"pas-source\"><span class=\"pas-reserved\">begin</span>\r\n"
              "<span class=\"pas-reserved\">end</span></pre>");
    // Line ends write nothing, so a final break changes nothing.
    EXPECT_EQ(HTMLFragment(QStringLiteral("begin\nend\n"), rad),
              HTMLFragment(QStringLiteral("begin\nend"), rad));
    // Empty lines keep their breaks.
    EXPECT_EQ(Str(HTMLFragment(QStringLiteral("\n\nx"), nullptr)),
              "<pre class=\"pas-source\">\r\n\r\nx</pre>");
}

TEST(HTMLHiliteRenderer, SpansOnlyForElementsWithAttributes)
{
    auto attrs = THiliteAttrsFactory::CreateNulAttrs();
    attrs->GetElement(heReserved)->SetFontStyle(TFontStyle::fsBold);
    attrs->GetElement(heString)->SetForeColor(clRed);
    EXPECT_EQ(Str(HTMLFragment(QStringLiteral("if s = '<&>' then"), attrs)),
              "<pre class=\"pas-source\"><span class=\"pas-reserved\">if</span> s = "
              "<span class=\"pas-string\">'&lt;&amp;&gt;'</span> "
              "<span class=\"pas-reserved\">then</span></pre>");
}

TEST(RTFHiliteRenderer, EmptySourceAndLineEnds)
{
    const auto rad = Style(TPredefinedHiliteStyle::hsRADStudio);
    // An opened and closed group with the paragraph reset and no paragraph.
    EXPECT_EQ(RTFParts(QString(), rad).Body.toStdString(), "{\\pard}");
    const QByteArray withBreak = RTFParts(QStringLiteral("x\ny\n"), nullptr).Body;
    const QByteArray withoutBreak = RTFParts(QStringLiteral("x\ny"), nullptr).Body;
    EXPECT_EQ(withBreak.count("\\par\r\n"), 2);
    EXPECT_EQ(withoutBreak.count("\\par\r\n"), 1);
    EXPECT_TRUE(withoutBreak.endsWith("y}"));
}

TEST(RTFHiliteRenderer, ReservedWordsInRADStudio)
{
    const TRTFParts rtf =
        RTFParts(QStringLiteral("begin\nend"), Style(TPredefinedHiliteStyle::hsRADStudio));
    EXPECT_EQ(rtf.Body.toStdString(), "{\\pard\\plain\\fs18{\\cf2\\b begin}\\par\r\n"
                                      "\\plain\\fs18{\\cf2\\b end}}");
    // Automatic colour, then the element colours in element order without repeats: green
    // comments, navy reserved words, blue literals, teal directives, red errors.
    EXPECT_NE(rtf.Document.indexOf("{\\colortbl ;\\red0\\green128\\blue0;\\red0\\green0\\blue128;"
                                   "\\red0\\green0\\blue255;\\red0\\green128\\blue128;"
                                   "\\red255\\green0\\blue0;}"),
              -1)
        << rtf.Document.toStdString();
    EXPECT_EQ(rtf.Document.count("Courier New"), 1);
    EXPECT_NE(rtf.Document.indexOf("{\\fonttbl{\\f0\\fprq1\\fmodern\\fcharset0 Courier New;}}"), -1)
        << rtf.Document.toStdString();
}

TEST(HiliterCSS, Rules)
{
    TCSSBuilder nul;
    THiliterCSS(THiliteAttrsFactory::CreateNulAttrs()).BuildCSS(nul);
    EXPECT_EQ(
        Str(nul.AsString()),
        ".pas-source {\r\nfont-family: \"Courier New\", monospace;\r\nfont-size: 9pt;\r\n}\r\n");

    auto attrs = THiliteAttrsFactory::CreateNulAttrs();
    attrs->SetFontName(QStringLiteral("Mono"));
    attrs->SetFontSize(11);
    attrs->GetElement(heReserved)->SetFontStyle(TFontStyle::fsBold);
    attrs->GetElement(heComment)->SetForeColor(clGreen);
    attrs->GetElement(heComment)->SetFontStyle(TFontStyle::fsItalic | TFontStyle::fsUnderline |
                                               TFontStyle::fsStrikeOut);
    TCSSBuilder css;
    THiliterCSS(attrs).BuildCSS(css);
    EXPECT_EQ(Str(css.AsString()),
              ".pas-source {\r\nfont-family: Mono, monospace;\r\n"
              "font-size: 11pt;\r\n}\r\n"
              ".pas-comment {\r\ncolor: #008000;\r\nfont-weight: normal;\r\n"
              "font-style: italic;\r\ntext-decoration: underline "
              "line-through;\r\n}\r\n"
              ".pas-reserved {\r\nfont-weight: bold;\r\nfont-style: normal;\r\n"
              "text-decoration: none;\r\n}\r\n");
    EXPECT_EQ(Str(THiliterCSS::GetElemCSSClassName(hePreProcessor)), "pas-preproc");
    EXPECT_EQ(Str(THiliterCSS::GetElemCSSClassName(heAssembler)), "pas-asm");
}

TEST(DocumentHiliters, XHTMLDocument)
{
    const QString doc =
        TXHTMLDocumentHiliter::Hilite(QStringLiteral("x"), nullptr, QString()).ToString();
    EXPECT_EQ(TXHTMLDocumentHiliter::Hilite(QString(), nullptr, QString()).EncodingType(),
              TEncodingType::etUTF8);
    EXPECT_TRUE(doc.contains(QStringLiteral("<title>Corvane Pelorin Database</title>")));
    // Without a style the sheet holds only the rule of the pre element.
    EXPECT_TRUE(doc.contains(QStringLiteral("font-family: \"Courier New\", monospace;")));
    EXPECT_EQ(doc.count(QLatin1Char('{')), 1) << Str(doc);
    EXPECT_TRUE(doc.contains(QStringLiteral("<pre class=\"pas-source\">x</pre>")));

    const TEncodedData titled = TXHTMLDocumentHiliter::Hilite(QStringLiteral("s := 'Grüße';"),
                                                              nullptr, QStringLiteral("A & B"));
    EXPECT_TRUE(titled.Data().contains("<title>A &amp; B</title>"));
    EXPECT_TRUE(titled.Data().contains("'Gr\xC3\xBC\xC3\x9F"
                                       "e'"));
}

TEST(DocumentHiliters, RTFAndPlainDocuments)
{
    const TEncodedData rtf =
        TRTFDocumentHiliter::Hilite(QStringLiteral("s := 'Grüße';"), nullptr, QStringLiteral("T"));
    EXPECT_EQ(rtf.EncodingType(), TEncodingType::etASCII);
    EXPECT_TRUE(rtf.Data().startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.Data().contains("{\\info{\\title T}}"));
    EXPECT_TRUE(rtf.Data().contains("Gr\\'FC\\'DFe")) << rtf.Data().toStdString();

    const QString raw = QStringLiteral("unit U;\r\n// ü\r\n");
    const TEncodedData plain = TNulDocumentHiliter::Hilite(
        raw, Style(TPredefinedHiliteStyle::hsDelphi7), QStringLiteral("ignored"));
    EXPECT_EQ(plain.EncodingType(), TEncodingType::etUnicode);
    EXPECT_EQ(plain.ToString(), raw);
}

TEST(FileHiliter, PicksTheDocumentForTheFileType)
{
    // The user's style comes from the preferences, which must read and write only here.
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", config.path().toLocal8Bit());

    const QString src = QStringLiteral("begin end");
    const QString title = QStringLiteral("T");
    EXPECT_FALSE(TFileHiliter::IsHilitingSupported(TSourceFileType::sfText));
    EXPECT_FALSE(TFileHiliter::IsHilitingSupported(TSourceFileType::sfPascal));
    EXPECT_TRUE(TFileHiliter::IsHilitingSupported(TSourceFileType::sfHTML));
    EXPECT_TRUE(TFileHiliter::IsHilitingSupported(TSourceFileType::sfRTF));

    for (const bool want : {false, true}) {
        for (const auto type : {TSourceFileType::sfText, TSourceFileType::sfPascal}) {
            const TEncodedData d = TFileHiliter(want, type).Hilite(src, title);
            EXPECT_EQ(d.EncodingType(), TEncodingType::etUnicode);
            EXPECT_EQ(d.ToString(), src);
        }
    }
    EXPECT_EQ(TFileHiliter(false, TSourceFileType::sfHTML).Hilite(src, title).Data(),
              TXHTMLDocumentHiliter::Hilite(src, nullptr, title).Data());
    EXPECT_EQ(TFileHiliter(false, TSourceFileType::sfRTF).Hilite(src, title).Data(),
              TRTFDocumentHiliter::Hilite(src, nullptr, title).Data());
    const auto user = Preferences()->GetHiliteAttrs();
    EXPECT_EQ(TFileHiliter(true, TSourceFileType::sfHTML).Hilite(src, title).Data(),
              TXHTMLDocumentHiliter::Hilite(src, user, title).Data());
    EXPECT_EQ(TFileHiliter(true, TSourceFileType::sfRTF).Hilite(src, title).Data(),
              TRTFDocumentHiliter::Hilite(src, user, title).Data());
}

// The program's own RTF reader gives back the source's text, and the style's look where it
// applies.
TEST(DocumentHiliters, RTFReadsBackAsTheSource)
{
    const QString source =
        QStringLiteral("unit U; { \\ braces }\r\n\r\n  s := 'Grüße €';\r\nbegin end.");
    QTextDocument doc;
    TRTFDocReader::Read(
        TRTFDocumentHiliter::Hilite(source, Style(TPredefinedHiliteStyle::hsRADStudio), {}).Data(),
        doc);
    QString text = doc.toPlainText();
    while (text.endsWith(u'\n'))
        text.chop(1);
    QString expected = source;
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(Str(text), Str(expected));

    QTextCursor at(&doc);
    at.setPosition(int(text.indexOf(QStringLiteral("begin"))) + 1);
    EXPECT_TRUE(at.charFormat().font().bold());
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(0, 0, 128));
    at.setPosition(int(text.indexOf(QStringLiteral("braces"))));
    EXPECT_TRUE(at.charFormat().font().italic());
}

namespace
{

// The text of a document's pre element as an XML reader sees it, or the reader's error.
QString PreText(const QByteArray& xhtml)
{
    QXmlStreamReader reader(xhtml);
    QString text;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && (depth > 0 || reader.name() == u"pre"))
            ++depth;
        else if (token == QXmlStreamReader::EndElement && depth > 0)
            --depth;
        else if (token == QXmlStreamReader::Characters && depth > 0)
            text += reader.text();
    }
    return reader.hasError() ? QStringLiteral("error: ") + reader.errorString() : text;
}

QString RTFText(const QByteArray& rtf)
{
    QTextDocument doc;
    TRTFDocReader::Read(rtf, doc);
    return doc.toPlainText();
}

std::string Shown(const QString& s)
{
    QString shown;
    for (const QChar c : s)
        shown += c.unicode() < 32 || c.isSurrogate()
                     ? QStringLiteral("\\x") + QString::number(c.unicode(), 16)
                     : QString(c);
    return shown.toStdString();
}

} // namespace

// Every character of the source reaches every highlighted document, in comments, strings and
// code alike: a character outside the Basic Multilingual Plane whole, a NUL as other control
// characters are shown, with everything after it.
TEST(DocumentHiliters, EveryCharacterOfTheSourceIsShown)
{
    using namespace std::literals;
    const std::u16string_view cases[] = {
        // Outside the Basic Multilingual Plane: a symbol of no class, letters in identifiers,
        // in a comment and in a string.
        u"x := a\U0001F600b;"sv,
        u"\U00010400 := y\U00010428;"sv,
        u"{\U0001F600} (*\U0001F600*) // \U0001F600"sv,
        u"s := '\U0001F600';"sv,
        // NUL at the start, in the middle, at the end and several, also in comments and strings.
        u"\0begin end."sv,
        u"begin\0end."sv,
        u"begin end.\0"sv,
        u"\0\0a{\0}'\0'\0\nb // \0\n{\0\n\0}c"sv,
    };
    const auto style = THiliteAttrsFactory::CreateDefaultAttrs();
    for (const std::u16string_view chars : cases) {
        const QString source = QString::fromUtf16(chars.data(), qsizetype(chars.size()));
        SCOPED_TRACE(Shown(source));
        QString shown = source; // as the XHTML must show it
        shown.replace(QChar(0), QChar(0x2400));

        const QByteArray xhtml = TXHTMLDocumentHiliter::Hilite(source, style, {}).Data();
        EXPECT_EQ(Shown(PreText(xhtml)), Shown(shown));
        EXPECT_EQ(Str(XmlLintErrors(xhtml)), "");
        EXPECT_FALSE(xhtml.contains("\xEF\xBF\xBD")) << "a replacement character";

        const QByteArray rtf = TRTFDocumentHiliter::Hilite(source, style, {}).Data();
        QString rtfText = RTFText(rtf);
        rtfText.chop(rtfText.endsWith(u'\n') ? 1 : 0);
        EXPECT_EQ(Shown(rtfText), Shown(source));

        EXPECT_EQ(TNulDocumentHiliter::Hilite(source, style, {}).ToString(), source);
    }
}

// RTF holds a character outside the Basic Multilingual Plane as its two UTF-16 units, each a
// signed 16-bit \u with its fallback, side by side; a NUL is written as the other control
// characters are.
TEST(RTFHiliteRenderer, AstralCharactersAndNul)
{
    // The style gives the unknown symbol a group of its own, which must hold both units.
    const auto rad = Style(TPredefinedHiliteStyle::hsRADStudio);
    const QByteArray body = RTFParts(QString::fromUtf16(u"a\U0001F600b", 4), rad).Body;
    EXPECT_NE(body.indexOf("\\u-10179 ?\\u-8704 ?}"), -1) << body.toStdString();
    const QByteArray withNul = RTFParts(QString::fromUtf16(u"a\0\001b", 4), nullptr).Body;
    EXPECT_NE(withNul.indexOf("a\\'00\\'01b"), -1) << withNul.toStdString();
}

namespace
{

// Renderers of the same kind as the program's own that the highlighter must drive through the
// interface, element by element: what they write is the plain answer the direct way is held to.
class TInterfaceHTMLRenderer final : public THTMLHiliteRenderer
{
public:
    using THTMLHiliteRenderer::THTMLHiliteRenderer;
};

class TInterfaceRTFRenderer final : public TRTFHiliteRenderer
{
public:
    using TRTFHiliteRenderer::TRTFHiliteRenderer;
};

// Every character below U+0300 and the edge cases past it, in each kind of token; tokens just
// shorter and longer than sixteen characters; comments of some hundreds and some thousands of
// characters, enough of them in a row to fill the writer's room several times; line breaks of
// each kind; runs of elements without a span; and, at the very end, a short token that ends the
// source.
QString EveryKindOfText()
{
    QString chars;
    for (char16_t u = 1; u < 0x300; ++u)
        chars += QChar(u);
    // Surrogates paired, lone and in the wrong order.
    for (const char16_t u : {0xD800, 0xDC00, 0xD83D, 0xDE00, 0xDBFF, 0xDFFF, 0xDC00, 0xD800, 0x78,
                             0x2400, 0xFFFD, 0xFFFE, 0xFFFF, 0x00A0, 0x3000, 0x0663})
        chars += QChar(u);
    QString source;
    for (qsizetype i = 0; i < chars.size(); i += 7) {
        const QString piece = chars.mid(i, 7);
        source += QStringLiteral("x") + piece + QStringLiteral(" := '") + piece +
                  QStringLiteral("'; { ") + piece + QStringLiteral(" } (* ") + piece +
                  QStringLiteral(" *) // ") + piece + QStringLiteral("\n");
    }
    for (const qsizetype length : {200, 511, 512, 513, 514, 3000}) {
        const QString comment = QStringLiteral("{<") + QString(length - 6, QLatin1Char('c')) +
                                QString::fromUtf16(u"\u00e9\U0001F600}");
        source += comment.repeated(length < 1000 ? 9 : 2) + QStringLiteral("\n");
    }
    // Runs of elements without a span (in the program's own styles) of every length around a
    // block's, plain or to be escaped, and lines of them longer than is written at once.
    for (qsizetype n = 1; n <= 40; ++n)
        source += QString(n, QLatin1Char('+')) + QStringLiteral("begin ") +
                  QString(n, QLatin1Char('<')) + QStringLiteral("end\n");
    source += QStringLiteral("a + ").repeated(200) + QStringLiteral("\n") +
              QStringLiteral("a&b ").repeated(1500) + QStringLiteral("\n");
    source += QStringLiteral("abcdefghijklmnop abcdefghijklmnopq '0123456789abcd' "
                             "'0123456789abcde' {0123456789abcd} 'a<b' {a&b}\r\n'two\r\nlines'\r"
                             "asm mov eax, 1 end; &begin property P read F; x");
    return source;
}

} // namespace

// The highlighter writes the program's own XHTML and RTF renderers' output straight into their
// builders, several characters at a time; it must be what the renderers write when driven
// element by element through their interface.
TEST(SyntaxHiliter, DirectWritingMatchesTheRenderersInterface)
{
    const QString source = EveryKindOfText();
    for (const auto& style :
         {THiliteAttrsFactory::CreateDefaultAttrs(), THiliteAttrsFactory::CreateNulAttrs(),
          Style(TPredefinedHiliteStyle::hsVisualStudio)}) {
        THTMLBuilder direct;
        THTMLBuilder plain;
        THTMLHiliteRenderer directHTML(&direct, style);
        TInterfaceHTMLRenderer plainHTML(&plain, style);
        TSyntaxHiliter::Hilite(source, &directHTML);
        TSyntaxHiliter::Hilite(source, &plainHTML);
        EXPECT_EQ(Str(direct.HTMLFragment()), Str(plain.HTMLFragment()));
        // A source over borrowed characters, which the lexer reads from a copy of its own.
        THTMLBuilder borrowed;
        THTMLHiliteRenderer borrowedHTML(&borrowed, style);
        TSyntaxHiliter::Hilite(QString::fromRawData(source.constData(), source.size()),
                               &borrowedHTML);
        EXPECT_EQ(Str(borrowed.HTMLFragment()), Str(plain.HTMLFragment()));

        // An 8-bit code page, whose text is copied where it is plain, and one of several bytes
        // a character, whose text never is.
        for (const int codePage : {1252, 932}) {
            TRTFBuilder directRTF(codePage);
            TRTFBuilder plainRTF(codePage);
            TRTFHiliteRenderer directRenderer(&directRTF, style);
            TInterfaceRTFRenderer plainRenderer(&plainRTF, style);
            TSyntaxHiliter::Hilite(source, &directRenderer);
            TSyntaxHiliter::Hilite(source, &plainRenderer);
            EXPECT_EQ(directRTF.Body().toStdString(), plainRTF.Body().toStdString()) << codePage;
        }
    }
}
