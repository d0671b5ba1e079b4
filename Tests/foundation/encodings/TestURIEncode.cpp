/*
 * Pins down percent-encoding of text as UTF-8 bytes, its variant for query strings, and the
 * decoding that reverses the plain form. Encoding is checked through both the string and the byte
 * overloads, which must agree. Decoding is checked for exact results, for a full round trip and
 * for the error raised on malformed escapes.
 */
#include "UPlatformErrors.h"
#include "UURIEncode.h"

#include <gtest/gtest.h>

TEST(URIEncode, EncodesAllButUnreservedBytes)
{
    const struct
    {
        const char* text; // UTF-8
        const char* encoded;
        // The query form differs only in writing a blank as "+". A real plus sign is therefore %2B
        // in both forms, so the two cannot be confused.
        const char* query;
    } cases[] = {
        {"a b/ü", "a%20b%2F%C3%BC", "a+b%2F%C3%BC"},
        {"AZaz09-._~", "AZaz09-._~", "AZaz09-._~"},
        {"", "", ""},
        {"100% + x", "100%25%20%2B%20x", "100%25+%2B+x"},
        {"#?&=", "%23%3F%26%3D", "%23%3F%26%3D"},
        {"€😀", "%E2%82%AC%F0%9F%98%80", "%E2%82%AC%F0%9F%98%80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(URIEncode(QString::fromUtf8(c.text)), c.encoded) << c.text;
        EXPECT_EQ(URIEncode(QByteArray(c.text)), c.encoded) << c.text;
        EXPECT_EQ(URIEncodeQueryString(QString::fromUtf8(c.text)), c.query) << c.text;
        EXPECT_EQ(URIEncodeQueryString(QByteArray(c.text)), c.query) << c.text;
    }
    // Bytes that are not valid UTF-8 are still encoded one by one.
    EXPECT_EQ(URIEncode(QByteArray("\xFF\x00", 2)), "%FF%00");
}

TEST(URIDecode, DecodesEscapesOfEitherCase)
{
    // "+" stays as it is, so this does not undo the query form. Decoding is a single pass: in
    // %25%2541 each %25 gives "%", and the resulting "%41" is not decoded again.
    const struct
    {
        const char* encoded;
        const char* text; // UTF-8
    } cases[] = {
        {"%c3%bc", "ü"},    {"a%20b%2F%C3%BC", "a b/ü"}, {"a+b", "a+b"}, {"", ""},
        {"plain", "plain"}, {"%25%2541", "%%41"},        {"ü%20", "ü "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(URIDecode(QString::fromUtf8(c.encoded)), QString::fromUtf8(c.text)) << c.encoded;

    const QString all = QString::fromUtf8("Ünïcödé €, 😀 & 100% / ?#");
    EXPECT_EQ(URIDecode(URIEncode(all)), all);
    // The three bytes decode to U+FEFF, which must be kept as a character and not dropped as a
    // byte-order mark.
    EXPECT_EQ(URIDecode(QStringLiteral("%EF%BB%BFx")), QChar(0xFEFF) + QStringLiteral("x"));
}

TEST(URIDecode, BadEscapeRaisesConvertError)
{
    // Covers escapes cut short by the end of the text and a non-hex digit in either place. In
    // "%%41" the first "%" is followed by "%4", which is no hex pair, so the valid escape after it
    // does not help.
    for (const char* bad : {"a%2", "a%zz", "%", "%%41", "x%4g", "%g4", "%2"}) {
        try {
            URIDecode(QString::fromLatin1(bad));
            ADD_FAILURE() << "no error for " << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "String to be decoded contains invalid % escape sequence")
                << bad;
        }
    }
}
