/*
 * Checks the RTF writer from single characters up to whole documents. A slow reference function
 * asks the encoding about one UTF-16 unit at a time, and the table-driven escaping must agree with
 * it. Further tests compare the exact bytes of control words, header tables, body controls and
 * styles, where a font or colour has to be in its table before the body may use it. The last test
 * hands a finished document to the external program unrtf and compares the text that comes back.
 */
#include "UEncodings.h"
#include "UExceptions.h"
#include "ULocales.h"
#include "URTFBuilder.h"
#include "URTFStyles.h"
#include "URTFUtils.h"

#include <QBuffer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

namespace
{

// The header carries the language of the user running the tests, so expected headers insert it
// here instead of fixing one number that would fail under another locale.
QByteArray Lang()
{
    return QByteArray::number(UserDefaultLanguageID());
}

// The text that unrtf reads from a document: its HTML output with the markup taken away.
QString TextReadByUnrtf(const TRTF& rtf, QString* title = nullptr)
{
    // unrtf is given a path, so the document has to be on disk. The folder and the file go away
    // when this function returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.rtf"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("<cannot write>");
    rtf.SaveToStream(f, true);
    // Closing flushes what is still buffered. Without it unrtf could read a file cut short.
    f.close();
    QProcess unrtf;
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), path});
    // This also fails when unrtf could not be started at all. Each failure returns a marker text,
    // which shows up in the caller's comparison as the reason.
    if (!unrtf.waitForFinished(30000) || unrtf.exitCode() != 0)
        return QStringLiteral("<unrtf failed>");
    const QString html = QString::fromLatin1(unrtf.readAllStandardOutput());
    if (title) {
        // The 7 is the length of the opening tag. With the tag at 10 and the closing one at 19,
        // the title is the 2 characters from 17 on. It is handed back still as HTML, so the caller
        // has to decode entities itself.
        const qsizetype t0 = html.indexOf(QLatin1String("<title>"));
        const qsizetype t1 = html.indexOf(QLatin1String("</title>"));
        *title = t0 >= 0 && t1 > t0 ? html.mid(t0 + 7, t1 - t0 - 7) : QString();
    }
    const qsizetype b0 = html.indexOf(QLatin1String("<body>"));
    const qsizetype b1 = html.indexOf(QLatin1String("</body>"));
    if (b0 < 0 || b1 < b0)
        return QStringLiteral("<no body>");
    // The same arithmetic with the 6 characters of the body tag: found at 20 and 31, it leaves the
    // 5 characters from 26 on.
    QString body = html.mid(b0 + 6, b1 - b0 - 6);
    body.remove(QLatin1Char('\n')); // line breaks of the HTML source, not of the text
    return QTextDocumentFragment::fromHtml(body).toPlainText();
}

// One UTF-16 unit made safe by asking the encoding about it alone, the plain way.
QByteArray PlainSafeUnit(char16_t unit, const TEncoding& encoding)
{
    // For single-byte code pages and UTF-8 the units below 0x80 bypass the encoding. Under any
    // other encoding even a plain letter is encoded, and each of its bytes then goes through the
    // loop below.
    const bool asciiAsItIs = encoding.IsSingleByte() || encoding.CodePage() == 65001;
    bool replaced = false;
    const QByteArray bytes = asciiAsItIs && unit < 0x80
                                 ? QByteArray(1, char(unit))
                                 : encoding.GetBytes(QString(QChar(unit)), &replaced);
    if (replaced || bytes.isEmpty())
        return "\\u" + QByteArray::number(unit > 32767 ? int(unit) - 65536 : int(unit)) + " ?";
    QByteArray out;
    // Each byte is escaped by itself, so one character can give several escapes: é in UTF-8
    // becomes \'C3\'A9. The padding keeps two hex digits, as in \'09 for a tab, because a reader
    // takes exactly two.
    for (const char c : bytes) {
        const auto b = uint8_t(c);
        if (b < 32 || b > 126)
            out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
        else
            out += (b == '{' || b == '\\' || b == '}' ? "\\" : "") + QByteArray(1, char(b));
    }
    return out;
}

} // namespace

// The escaping works from tables made once per code page; it must give what asking the
// encoding about each character gives, for every UTF-16 unit (lone surrogates included), alone
// and in runs long enough for the block copy and the steps of long texts.
TEST(RTF, SafeTextMatchesTheEncodingForEveryUnit)
{
    // 1251 has no table of ours: ASCII is kept and the rest written as Unicode.
    for (const int codePage : {1252, 0, 28591, 20127, 65001, 1200, 1201, 1251}) {
        const TEncodingPtr encoding = codePage == 1251
                                          ? TEncoding::ASCII()
                                          : TEncoding::GetEncoding(RTFEffectiveCodePage(codePage));
        QString all;
        QByteArray expected;
        // The counter is an int because a char16_t would wrap from 0xFFFF to 0 and the loop would
        // not end.
        for (int u = 0; u <= 0xFFFF; ++u) {
            const QByteArray plain = PlainSafeUnit(char16_t(u), *encoding);
            ASSERT_EQ(RTFMakeSafeText(QString(QChar(char16_t(u))), codePage), plain)
                << "code page " << codePage << ", unit " << u;
            // Joined in rising order, 0xDBFF stands right before 0xDC00 and makes one real
            // surrogate pair. It is still expected as two units escaped separately, since expected
            // grows unit by unit.
            all += QChar(char16_t(u));
            expected += plain;
        }
        // Every unit in one text, and ASCII runs broken by characters to escape at each place.
        const QString runs = QStringLiteral("abcdefgh{ijklmnop}qrstuvw\\xyz0123456789\t~\x7F~");
        // The text has 43 characters, an odd number, so over 50 repeats each character to escape
        // falls on every offset within a block of 8 or 16.
        QByteArray runsExpected;
        for (const QChar ch : runs)
            runsExpected += PlainSafeUnit(ch.unicode(), *encoding);
        EXPECT_EQ(RTFMakeSafeText(all, codePage), expected) << "code page " << codePage;
        EXPECT_EQ(RTFMakeSafeText(runs.repeated(50), codePage), runsExpected.repeated(50))
            << "code page " << codePage;
        // The builder has to give the same bytes as the free function. No control word comes
        // before the text, so no separating space is expected either.
        TRTFBuilder builder(codePage);
        builder.AddText(all);
        EXPECT_EQ(builder.Body(), expected) << "code page " << codePage;
    }
    EXPECT_EQ(RTFMakeSafeText(QString(), 1252), QByteArray());
}

// Fixed examples with their bytes written out, so that they hold independently of PlainSafeUnit
// and of the encoding classes it asks.
TEST(RTF, ControlWordsAndEscaping)
{
    using enum TRTFControl;
    EXPECT_EQ(RTFControl(rcAnsiCodePage, 1252), QByteArray("\\ansicpg1252"));
    EXPECT_EQ(RTFControl(rcIgnore), QByteArray("\\*"));
    EXPECT_EQ(RTFControl(rcUnicodeChar, 32767), QByteArray("\\u32767"));
    // 32767 is the last value that fits a signed 16-bit parameter; 32768 wraps to -32768.
    EXPECT_EQ(RTFControl(rcUnicodeChar, 32768), QByteArray("\\u-32768"));
    EXPECT_EQ(RTFControl(rcSpaceAfter, -5), QByteArray("\\sa-5"));

    struct TCase
    {
        // The text is read up to its terminating zero, so U+0000 cannot be listed here. The test
        // of every unit covers it.
        const char16_t* Text;
        int CodePage;
        const char* Expected;
    };
    const TCase cases[] = {
        {u"plain ASCII ~!", 1252, "plain ASCII ~!"},
        {u"a{b}\\c", 1252, "a\\{b\\}\\\\c"},
        {u"\n\t\u007F", 1252, "\\'0A\\'09\\'7F"},
        {u"é€ÿ", 1252, "\\'E9\\'80\\'FF"},
        {u"é", 0, "\\'E9"}, // 0: the program's ANSI code page
        {u"Ж", 1252, "\\u1046 ?"},
        {u"\uFF01", 1252, "\\u-255 ?"},
        {u"😀", 1252, "\\u-10179 ?\\u-8704 ?"},
        {u"é", 20127, "\\u233 ?"},
        {u"é", 28591, "\\'E9"},
        {u"€", 28591, "\\u8364 ?"},
        {u"é", 65001, "\\'C3\\'A9"},
        // A code page we have no table for keeps ASCII and writes the rest as Unicode.
        {u"aЖ", 1251, "a\\u1046 ?"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(RTFMakeSafeText(QString::fromUtf16(c.Text), c.CodePage), QByteArray(c.Expected))
            << "code page " << c.CodePage;

    // Text that fits the code page needs one plain group. Its brace is escaped, as otherwise it
    // would open a group inside the title.
    EXPECT_EQ(RTFUnicodeSafeDestination(rcTitle, QStringLiteral("a{b"), 1252),
              QByteArray("{\\title a\\{b}"));
    EXPECT_EQ(RTFUnicodeSafeDestination(rcTitle, QString::fromUtf16(u"é Ж"), 1252),
              QByteArray("{\\upr{\\title \\'E9 ?}{\\*\\ud{\\title \\'E9 \\u1046 ?}}}"));
}

TEST(RTF, HeaderFontAndColourTables)
{
    TRTFBuilder rtf(1252);
    EXPECT_EQ(rtf.FontTable().Add(QStringLiteral("Courier New"), TRTFGenericFont::rgfModern, 0), 0);
    // Font names are compared without regard to case, so this returns the index of the existing
    // entry, and the header below still shows the family and character set of the first call.
    EXPECT_EQ(rtf.FontTable().Add(QStringLiteral("courier new"), TRTFGenericFont::rgfRoman, 2), 0);
    rtf.ColourTable().Add(clNavy);
    rtf.ColourTable().Add(RGB(0, 0, 128)); // the same colour again
    rtf.DocProperties().SetTitle(QStringLiteral("T"));
    rtf.AddText(QStringLiteral("body"));
    // The colour table opens with an empty entry, the automatic colour at index 0, so the first
    // colour added is number 1. Navy was added twice and appears once.
    EXPECT_EQ(rtf.Render().ToRTFCode(),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang" + Lang() +
                  "{\\fonttbl{\\f0\\fprq1\\fmodern\\fcharset0 Courier New;}}"
                  "{\\colortbl ;\\red0\\green0\\blue128;}{\\info{\\title T}}\r\nbody}");

    TRTFBuilder more(0);
    EXPECT_EQ(more.CodePage(), TEncoding::ANSICodePage());
    more.FontTable().Add(TRTFFont(QStringLiteral("Arial"), TRTFGenericFont::rgfSwiss, 0));
    // Names in the font table have no Unicode form: ö and ß each become a question mark in the
    // expected header below.
    more.FontTable().Add(
        TRTFFont(QString::fromUtf16(u"Größe Sans"), TRTFGenericFont::rgfDontCare, 1));
    more.SetDefaultFontIdx(1);
    more.ColourTable().Add(clRed);
    more.ColourTable().Add(clWindow); // written with its current RGB value
    more.DocProperties().SetTitle(QString::fromUtf16(u"Жук"));
    // The RGB value of clWindow is not fixed, so the code is compared in two parts, up to the \red
    // of that colour and from the end of the table on.
    const QByteArray code = more.Render().ToRTFCode();
    EXPECT_TRUE(code.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff1\\deflang" + Lang() +
                                "{\\fonttbl{\\f0\\fprq1\\fswiss\\fcharset0 Arial;}"
                                "{\\f1\\fprq1\\fnil\\fcharset1 Gr??e Sans;}}"
                                "{\\colortbl ;\\red255\\green0\\blue0;\\red"))
        << code.toStdString();
    EXPECT_TRUE(code.endsWith(
        ";}{\\info{\\upr{\\title ???}{\\*\\ud{\\title \\u1046 ?\\u1091 ?\\u1082 ?}}}}\r\n}"))
        << code.toStdString();

    // No title, no info group.
    EXPECT_FALSE(TRTFBuilder(1252).Render().ToRTFCode().contains("\\info"));
    EXPECT_EQ(TRTFColourTable().AsString(), QByteArray("{\\colortbl ;}"));
}

// The builder writes a space after a control word only when text follows directly, since a reader
// would otherwise take the text for part of the word. A control word or brace needs none.
TEST(RTF, BodyControlsAndSpacing)
{
    TRTFBuilder rtf(1252);
    rtf.FontTable().Add(QStringLiteral("Courier New"), TRTFGenericFont::rgfModern, 0);
    rtf.FontTable().Add(QStringLiteral("Arial"), TRTFGenericFont::rgfSwiss, 0);
    rtf.ColourTable().Add(clNavy);

    rtf.BeginGroup();
    rtf.SetColour(clNavy);
    rtf.AddText(QStringLiteral("x"));
    rtf.EndGroup();
    rtf.BeginGroup();
    rtf.AddText(QStringLiteral("y"));           // no space straight after a group opens
    rtf.SetFont(QStringLiteral("courier new")); // the default font: nothing written
    rtf.SetFont(QStringLiteral("Arial"));
    // Sizes are written in half points, so 9 becomes \fs18. Paragraph spacing is in twips, twenty
    // to the point, so 6 and 3 become \sb120 and \sa60.
    rtf.SetFontSize(9);
    rtf.SetFontStyle(TFontStyle::fsUnderline | TFontStyle::fsBold | TFontStyle::fsItalic |
                     TFontStyle::fsStrikeOut);
    rtf.SetParaSpacing(TRTFParaSpacing(6, 3));
    rtf.AddText(QStringLiteral("z"));
    rtf.SetFontStyle(TFontStyles(TFontStyle::fsStrikeOut)); // writes nothing, needs no space
    rtf.AddText(QStringLiteral("!"));
    rtf.EndPara();
    rtf.ClearParaFormatting();
    rtf.ResetCharStyle();
    rtf.AddText(QStringLiteral("w"));
    rtf.EndGroup();
    EXPECT_EQ(rtf.Body(), QByteArray("{\\cf1 x}{y\\f1\\fs18\\b\\i\\ul\\sb120\\sa60 z!\\par\r\n"
                                     "\\pard\\plain w}"));

    // All four values fall halfway and go to the even neighbour: 20.5 to 20, 21.5 to 22, and in
    // twips 0.5 to 0 and 1.5 to 2.
    TRTFBuilder rounding(1252);
    rounding.SetFontSize(10.25); // 20.5 rounds to even
    rounding.SetFontSize(10.75);
    rounding.SetParaSpacing(TRTFParaSpacing(0.025, 0.075));
    EXPECT_EQ(rounding.Body(), QByteArray("\\fs20\\fs22\\sb0\\sa2"));

    EXPECT_THROW(rtf.SetColour(clRed), EBug);
    EXPECT_THROW(rtf.SetFont(QStringLiteral("Tahoma")), EBug);
    // EXPECT_THROW checks only the type, so the calls are repeated to read the messages. If one
    // did not throw here, the block would pass in silence, which is why the checks above are
    // needed too.
    try {
        rtf.SetFont(QStringLiteral("Tahoma"));
    } catch (const EBug& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TRTFFontTable.FontRef: Font not found"));
    }
    try {
        rtf.SetColour(clRed);
    } catch (const EBug& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TRTFColourTable.ColourRef: Unknown colour"));
    }
}

TEST(RTF, StylesApplyTheirCapabilitiesInOrder)
{
    using enum TRTFStyleCap;
    const TRTFFont courier(QStringLiteral("Courier New"), TRTFGenericFont::rgfModern);
    const TRTFFont arial(QStringLiteral("Arial"), TRTFGenericFont::rgfSwiss);
    TRTFStyle all(scFont | scFontSize | scFontStyles | scColour | scParaSpacing, arial, 11,
                  TFontStyles(TFontStyle::fsItalic), clTeal);
    EXPECT_FALSE(all.HasCap(scParaSpacing)); // never from the character-style constructor
    const TRTFStyle spacing(TRTFParaSpacing(1, 2));
    EXPECT_EQ(spacing.Capabilities, TRTFStyleCaps(scParaSpacing));
    EXPECT_EQ(spacing.Colour, clNone);
    EXPECT_TRUE(TRTFStyle::CreateNull().IsNull());

    TRTFBuilder rtf(1252);
    rtf.FontTable().Add(courier);
    rtf.FontTable().AddFromStyle(all);
    // A null font is not entered in the table, although the style claims the font capability.
    rtf.FontTable().AddFromStyle(TRTFStyle(scFont, TRTFFont::CreateNull(), 0, {}, clNone));
    rtf.ColourTable().AddFromStyle(all);
    rtf.ColourTable().AddFromStyle(TRTFStyle(scFont, arial, 0, {}, clRed)); // no scColour
    EXPECT_EQ(rtf.FontTable().AsString(),
              QByteArray("{\\fonttbl{\\f0\\fprq1\\fmodern\\fcharset0 Courier New;}"
                         "{\\f1\\fprq1\\fswiss\\fcharset0 Arial;}}"));
    EXPECT_EQ(rtf.ColourTable().AsString(), QByteArray("{\\colortbl ;\\red0\\green128\\blue128;}"));

    rtf.ApplyStyle(spacing);
    rtf.ApplyStyle(all);
    // Dropping the colour capability is why the second run of the same style ends at \i, without
    // \cf1. The default style applied after it writes nothing.
    all.MakeMonochrome();
    rtf.ApplyStyle(all);
    rtf.ApplyStyle(TRTFStyle());
    EXPECT_EQ(rtf.Body(), QByteArray("\\sb20\\sa40\\f1\\fs22\\i\\cf1\\f1\\fs22\\i"));
}

TEST(RTF, DocumentValue)
{
    EXPECT_EQ(TRTF(TEncodedData(QByteArray("{\\rtf1 x}"), TEncodingType::etASCII)).ToBytes(),
              QByteArray("{\\rtf1 x}"));
    EXPECT_EQ(TRTF(TEncodedData(QStringLiteral("{\\rtf1 y}"), TEncodingType::etUnicode)).ToBytes(),
              QByteArray("{\\rtf1 y}"));
    try {
        // The data is checked while the object is built, so no TRTF with characters outside ASCII
        // comes into being.
        TRTF bad(TEncodedData(QString::fromUtf16(u"{\\rtf1 é}"), TEncodingType::etUTF8));
        ADD_FAILURE() << "non-ASCII data accepted";
    } catch (const ERTF& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Encoded data must contain only valid ASCII characters"));
    }

    QBuffer buffer;
    buffer.setData(QByteArray("an older and longer content"));
    buffer.open(QIODevice::ReadWrite);
    buffer.seek(5);
    // Without the flag, writing starts at the current position and leaves the rest: three bytes at
    // offset 5 replace "der". With it, as below, the old content is dropped entirely.
    TRTF(QByteArray("abc")).SaveToStream(buffer, false);
    EXPECT_EQ(buffer.data(), QByteArray("an olabc and longer content"));
    TRTF(QByteArray("{\\rtf1}")).SaveToStream(buffer, true);
    EXPECT_EQ(buffer.data(), QByteArray("{\\rtf1}"));
}

// A reader of RTF gets back the text we put in, whatever the characters.
TEST(RTF, UnrtfReadsOurText)
{
    TRTFBuilder rtf(1252);
    rtf.FontTable().Add(QStringLiteral("Courier New"), TRTFGenericFont::rgfModern, 0);
    rtf.ColourTable().Add(clMaroon);
    // (unrtf drops escaped braces from titles, so braces are checked in the body only)
    rtf.DocProperties().SetTitle(QString::fromUtf16(u"Unit café"));
    rtf.ClearParaFormatting();
    rtf.SetFontSize(10);
    rtf.AddText(QStringLiteral("procedure A{b}\\c;"));
    rtf.EndPara();
    rtf.BeginGroup();
    rtf.SetColour(clMaroon);
    rtf.SetFontStyle(TFontStyles(TFontStyle::fsBold));
    rtf.AddText(QString::fromUtf16(u"café € ÿ"));
    rtf.EndGroup();
    // The space at the start belongs to the text. It follows a closing brace, not a control word,
    // so the reader must not swallow it as a separator.
    rtf.AddText(QString::fromUtf16(u" Жук ！ end"));
    rtf.EndPara();

    QString title;
    // Each EndPara comes back as a line break, so the expected text ends with one.
    EXPECT_EQ(TextReadByUnrtf(rtf.Render(), &title),
              QString::fromUtf16(u"procedure A{b}\\c;\ncafé € ÿ Жук ！ end\n"));
    EXPECT_EQ(QTextDocumentFragment::fromHtml(title).toPlainText(),
              QString::fromUtf16(u"Unit café"));
}
