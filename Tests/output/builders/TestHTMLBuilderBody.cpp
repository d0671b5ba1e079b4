// The XHTML builder writes its body as UTF-8 into memory it keeps longer than the body and
// hands the highlighted document out in that memory: what it gives back must be what the plain
// string forms give, whatever the text and however large.
#include "UHTMLBuilder.h"
#include "UHTMLUtils.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// Every kind of character escaping treats differently, in runs of varying length so that
// blocks of eight characters start and end everywhere among them.
QString MixedText(qsizetype length)
{
    const QString pieces[] = {QStringLiteral("begin"),
                              QStringLiteral(" "),
                              QStringLiteral("\"q\""),
                              QStringLiteral("a<b>c&d"),
                              QStringLiteral("\t"),
                              QStringLiteral("\r\n"),
                              QString::fromUtf16(u"caf\u00e9 \u20ac"),
                              QString(QChar(0x01)) + QChar(0x7F),
                              QString::fromUtf16(u"\U0001F600"),
                              QString(QChar(0xD800)),
                              QString(QChar(0xFFFE)),
                              QStringLiteral("identifier_of_some_length"),
                              QString(QChar(0xDC00)) + QStringLiteral("x")};
    QString text;
    for (std::size_t i = 0; text.size() < length; ++i)
        text += pieces[(i * 7) % std::size(pieces)].repeated(int(i % 3) + 1);
    return text;
}

// Text made safe one character at a time (pairs kept together): single characters take the
// plain path, never a block.
QString MadeSafeOneByOne(const QString& text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        result += MakeSafeHTMLText(text.mid(i, pair ? 2 : 1));
        i += pair ? 1 : 0;
    }
    return result;
}

} // namespace

TEST(HTMLBuilderBody, LongTextsEscapeAsTheirCharactersDo)
{
    // The text made safe whole must be the characters made safe one by one.
    for (const qsizetype length : {qsizetype(7), qsizetype(9), qsizetype(100), qsizetype(10000)}) {
        const QString text = MixedText(length);
        const QString expected = MadeSafeOneByOne(text);
        EXPECT_EQ(MakeSafeHTMLText(text), expected) << length;
        THTMLBuilder builder;
        builder.AddText(text);
        EXPECT_EQ(builder.HTMLFragment(), expected) << length;
    }
}

TEST(HTMLBuilderBody, BlocksOfSixteenMatchTheCharactersOneByOne)
{
    // Plain text is copied sixteen characters at a time, and the last characters with the last
    // sixteen read again: one character that is not plain, at every place of the first, second
    // and last blocks, must come out as it does alone, in both encodings, and nothing may be
    // written past the room the caller gives.

    // Every ASCII character (the block test must let none through that is escaped), then the
    // kinds of character past ASCII.
    QStringList odd;
    for (char16_t u = 0; u < 128; ++u)
        odd += QString(QChar(u));
    odd += QStringLiteral("\r\n");
    for (const char16_t u :
         {0x80, 0xFF, 0x100, 0x0141 /* low byte 'A' */, 0x4E3C /* low byte '<' */, 0x20AC, 0x7F26,
          0x8026 /* negative as a signed unit */, 0xD800, 0xDC00, 0xFFFE, 0xFFFF})
        odd += QString(QChar(u));
    odd += QString::fromUtf16(u"\U0001F600");
    odd += QString(QChar(0xDBFF)) + QChar(0xD800); // two high surrogates
    constexpr qsizetype cGuard = 32;
    for (const qsizetype length : {15, 16, 17, 31, 32, 33, 47, 50})
        for (const QString& c : odd)
            for (qsizetype at = 0; at + c.size() <= length; ++at) {
                QString text = QString(at, QLatin1Char('a')) + c;
                text += QString(length - text.size(), QLatin1Char('b'));
                const QString expected = MadeSafeOneByOne(text);
                const qsizetype room = text.size() * cMaxSafeHTMLCharLength;

                std::vector<char16_t> wide(std::size_t(room + cGuard), u'#');
                const char16_t* wideEnd = WriteSafeHTMLText(wide.data(), text);
                EXPECT_EQ(QStringView(wide.data(), wideEnd), expected) << length << " " << at;

                std::vector<char> narrow(std::size_t(room + cGuard), '#');
                const char* narrowEnd = WriteSafeHTMLTextUTF8(narrow.data(), text);
                EXPECT_EQ(QByteArray(narrow.data(), narrowEnd - narrow.data()), expected.toUtf8())
                    << length << " " << at;

                for (qsizetype i = room; i < room + cGuard; ++i) {
                    ASSERT_EQ(wide[std::size_t(i)], u'#') << length << " " << at;
                    ASSERT_EQ(narrow[std::size_t(i)], '#') << length << " " << at;
                }
            }
}

TEST(HTMLBuilderBody, SurrogatePairAcrossTheStepOfLongTexts)
{
    // A pair that straddles the point where a long text is split is still a pair.
    for (const qsizetype at : {cSafeHTMLTextStep - 2, cSafeHTMLTextStep - 1, cSafeHTMLTextStep}) {
        QString text(at, QLatin1Char('a'));
        text += QString::fromUtf16(u"\U0001F600");
        text += QString(100, QLatin1Char('b'));
        EXPECT_EQ(MakeSafeHTMLText(text), text) << at;
        THTMLBuilder builder;
        builder.AddText(text);
        EXPECT_EQ(builder.HTMLFragment(), text) << at;
    }
}

TEST(HTMLBuilderBody, FragmentFollowsLaterWritesAndCopiesStayAsTaken)
{
    THTMLBuilder builder;
    EXPECT_TRUE(builder.HTMLFragment().isEmpty());
    builder.AddText(QStringLiteral("a<"));
    const QString first = builder.HTMLFragment();
    builder.OpenSpan(QStringLiteral("k"));
    builder.AddText(QString::fromUtf16(u"\u00e9"));
    builder.CloseSpan();
    builder.NewLine();
    EXPECT_EQ(first, QStringLiteral("a&lt;"));
    EXPECT_EQ(builder.HTMLFragment(),
              QString::fromUtf16(u"a&lt;<span class=\"k\">\u00e9</span>\r\n"));
}

TEST(HTMLBuilderBody, TakenDocumentIsTheDocumentInUTF8)
{
    // A short style sheet fits before the body; a long one does not and takes the other way.
    for (const qsizetype cssLength : {qsizetype(0), qsizetype(200), qsizetype(10000)}) {
        THTMLBuilder builder;
        builder.SetTitle(QString::fromUtf16(u"T\u00e9<") + QChar(0xD800));
        builder.SetCSS(QString(cssLength, QLatin1Char('c')));
        builder.OpenPre(QStringLiteral("pas-source"));
        builder.AddText(MixedText(5000));
        builder.ClosePre();
        const QByteArray expected = builder.HTMLDocument().toUtf8();
        EXPECT_EQ(builder.TakeHTMLDocumentUTF8(), expected) << cssLength;
        EXPECT_TRUE(builder.HTMLFragment().isEmpty());
        builder.AddText(QStringLiteral("again"));
        EXPECT_EQ(builder.HTMLFragment(), QStringLiteral("again"));
    }
    // A lone surrogate in the style sheet is encoded as in the whole document.
    THTMLBuilder odd;
    odd.SetCSS(QStringLiteral("x") + QChar(0xDBFF));
    odd.AddText(QStringLiteral("y"));
    const QByteArray expected = odd.HTMLDocument().toUtf8();
    EXPECT_EQ(odd.TakeHTMLDocumentUTF8(), expected);
}
