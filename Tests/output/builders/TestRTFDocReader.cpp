/*
 * Loads documents written by TRTFBuilder into a Qt text document and compares text, title and
 * formatting with what was put in. The formatting is read back as a flat list of runs, in document
 * order, so that each run can be checked by index. A second test feeds the reader broken or
 * foreign RTF and expects the readable text to survive.
 */
#include "URTFBuilder.h"
#include "URTFDocReader.h"
#include "URTFUtils.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <gtest/gtest.h>

namespace
{

// A stretch of text with one character format, together with the format of its paragraph. The
// values are copies, so they do not depend on the iterators that gave them.
struct TRun
{
    QString Text;
    QTextCharFormat Format;
    QTextBlockFormat Block;
};

// Paragraphs without text have no fragments and add no run. The empty paragraph after the last
// \par is therefore seen only as the final line break of the plain text.
std::vector<TRun> Runs(const QTextDocument& doc)
{
    std::vector<TRun> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            runs.push_back({it.fragment().text(), it.fragment().charFormat(), b.blockFormat()});
    return runs;
}

} // namespace

// What the builder writes, the reader shows: text, paragraphs, fonts, sizes, styles, colours,
// spacing and the title.
TEST(RTFDocReader, ReadsWhatTheBuilderWrites)
{
    TRTFBuilder rtf(1252);
    rtf.FontTable().Add(QStringLiteral("Courier New"), TRTFGenericFont::rgfModern, 0);
    rtf.FontTable().Add(QStringLiteral("Arial"), TRTFGenericFont::rgfSwiss, 0);
    rtf.ColourTable().Add(clNavy);
    rtf.ColourTable().Add(RGB(0x12, 0x34, 0x56));
    rtf.DocProperties().SetTitle(QString::fromUtf16(u"Жук & co"));
    rtf.ClearParaFormatting();
    rtf.SetParaSpacing(TRTFParaSpacing(6, 3));
    rtf.SetFontSize(9);
    rtf.AddText(QStringLiteral("plain {x}\\"));
    rtf.BeginGroup();
    rtf.SetFont(QStringLiteral("Arial"));
    rtf.SetFontStyle(TFontStyle::fsBold | TFontStyle::fsUnderline);
    rtf.SetColour(clNavy);
    rtf.AddText(QString::fromUtf16(u"bold café Ж😀"));
    // Closing the group has to bring back the font, weight and colour from before it; " after"
    // checks this as a run of its own.
    rtf.EndGroup();
    rtf.AddText(QStringLiteral(" after"));
    rtf.EndPara();
    // Paragraph spacing outlives the end of a paragraph. Without this reset the second one would
    // keep the 6 points above it, and the last check expects 0.
    rtf.ClearParaFormatting();
    rtf.ResetCharStyle();
    rtf.SetFontStyle(TFontStyles(TFontStyle::fsItalic));
    rtf.SetColour(RGB(0x12, 0x34, 0x56));
    rtf.AddText(QStringLiteral("second"));
    rtf.EndPara();

    QTextEdit edit;
    LoadRTFIntoRichEdit(edit, rtf.Render());
    const QTextDocument& doc = *edit.document();
    EXPECT_EQ(doc.toPlainText(), QString::fromUtf16(u"plain {x}\\bold café Ж😀 after\nsecond\n"));
    EXPECT_EQ(doc.metaInformation(QTextDocument::DocumentTitle), QString::fromUtf16(u"Жук & co"));

    const auto runs = Runs(doc);
    // An assertion that stops the test, because the checks below index the list directly.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].Text, QStringLiteral("plain {x}\\"));
    EXPECT_EQ(runs[0].Format.fontFamilies().toStringList(), QStringList{"Courier New"});
    EXPECT_EQ(runs[0].Format.fontPointSize(), 9.0);
    EXPECT_NE(runs[0].Format.fontWeight(), QFont::Bold);
    EXPECT_EQ(runs[0].Block.topMargin(), 6.0);
    EXPECT_EQ(runs[0].Block.bottomMargin(), 3.0);
    // No colour was set, so the property must be absent, not merely black.
    EXPECT_FALSE(runs[0].Format.hasProperty(QTextFormat::ForegroundBrush));

    EXPECT_EQ(runs[1].Text, QString::fromUtf16(u"bold café Ж😀"));
    EXPECT_EQ(runs[1].Format.fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(runs[1].Format.fontWeight(), QFont::Bold);
    EXPECT_TRUE(runs[1].Format.fontUnderline());
    EXPECT_EQ(runs[1].Format.foreground().color(), QColor(0, 0, 128));
    // The size was set before the group and not inside it: \fs18, in half points, carries over as
    // 9.
    EXPECT_EQ(runs[1].Format.fontPointSize(), 9.0);

    EXPECT_EQ(runs[2].Text, QStringLiteral(" after"));
    EXPECT_NE(runs[2].Format.fontWeight(), QFont::Bold);

    EXPECT_EQ(runs[3].Text, QStringLiteral("second"));
    EXPECT_TRUE(runs[3].Format.fontItalic());
    EXPECT_EQ(runs[3].Format.foreground().color(), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(runs[3].Block.topMargin(), 0.0);
}

// Input the program did not write never breaks the reader.
TEST(RTFDocReader, UnknownAndMalformedInput)
{
    // Among the cases are an unknown group marked \*, which is skipped whole, surplus and missing
    // closing braces, and escapes cut off by the end of the data, which give no character.
    const std::pair<const char*, const char*> cases[] = {
        {"{\\rtf1 a{\\*\\generator x;}b\\unknown c}", "abc"},
        {"{\\rtf1 a}}}b", "ab"},
        {"{\\rtf1 {{{a", "a"},
        {"{\\rtf1 x\\'4", "x"},
        {"{\\rtf1 x\\u", "x"},
        {"{\\rtf1 \\b0 \\-x\\", "x"},
        {"", ""},
    };
    for (const auto& [code, text] : cases) {
        QTextDocument doc;
        TRTFDocReader::Read(QByteArray(code), doc);
        EXPECT_EQ(doc.toPlainText(), QString::fromLatin1(text)) << code;
    }
}
