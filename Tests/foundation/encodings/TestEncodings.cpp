/*
 * Checks the conversion between text and bytes in a fixed set of encodings. TEncodingHelper is the
 * table that turns an enumeration value, a character set name or a code page into a TEncoding
 * object, and that object does the converting. TEncodedData pairs bytes with their encoding, and a
 * few free functions answer questions about single strings and characters. The tests go from the
 * table to the conversions, the byte order marks and these helpers, with failures checked by their
 * message through ExceptionText.
 */
#include "ExceptionText.h"
#include "UEncodings.h"

#include <gtest/gtest.h>

namespace
{
// The bytes 0 to 255 in order, to test a single-byte encoding over its whole range.
QByteArray AllBytes()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

// A restricted table of character sets, as the web layer makes one.
class TOnlyUTF : public TEncodingHelperBase<TOnlyUTF>
{
public:
    // The base takes this class as its template argument, so it can call these static functions in
    // place of its own without virtual calls. The comparison heeds case: "UTF-16LE" passes,
    // "utf-8" would not.
    static bool IsSupportedCharSet(const QString& charSet) { return charSet.startsWith("UTF"); }
    static QString DefaultCharSet() { return QStringLiteral("UTF-16"); }
};

} // namespace

TEST(EncodingTable, RowsInEnumerationOrder)
{
    // The system default row has no name, so it is absent from this list.
    EXPECT_EQ(TEncodingHelper::CharSets(), QStringList({"ASCII", "ISO-8859-1", "UTF-8", "UTF-16",
                                                        "UTF-16BE", "UTF-16LE", "Windows-1252"}));
    const auto& sys = TEncodingHelper::EncodingInfo(TEncodingType::etSysDefault);
    EXPECT_TRUE(sys.CharSet.isEmpty());
    EXPECT_TRUE(sys.IsAnsi);
    EXPECT_EQ(sys.CodePage, 1252);
    // Zero marks a row that cannot be found by code page.
    EXPECT_EQ(TEncodingHelper::EncodingInfo(TEncodingType::etUnicode).CodePage, 0);
    EXPECT_FALSE(TEncodingHelper::EncodingInfo(TEncodingType::etUTF16BE).IsAnsi);
    EXPECT_EQ(TEncodingHelper::DefaultCharSet(), "UTF-8");
}

TEST(EncodingTable, SharedAndNewObjects)
{
    // Standard encodings are the shared objects; the two code-page rows make new ones.
    EXPECT_EQ(TEncodingHelper::GetEncoding("utf-8"), TEncoding::UTF8());
    // 65001 is the Windows code page number of UTF-8, so name and number lead to the same object.
    EXPECT_EQ(TEncodingHelper::GetEncoding(65001), TEncoding::UTF8());
    // Plain UTF-16 means little-endian here, and both rows share one object.
    EXPECT_EQ(TEncodingHelper::GetEncoding(TEncodingType::etUnicode),
              TEncodingHelper::GetEncoding(TEncodingType::etUTF16LE));
    EXPECT_EQ(TEncodingHelper::GetEncoding(TEncodingType::etSysDefault), TEncoding::Default());
    EXPECT_TRUE(TEncoding::IsStandardEncoding(TEncodingHelper::GetEncoding("ASCII").get()));

    // Two calls give two separate objects, so code that compares encodings by pointer would not
    // see these as equal.
    const TEncodingPtr a = TEncodingHelper::GetEncoding(TEncodingType::etWindows1252);
    const TEncodingPtr b = TEncodingHelper::GetEncoding(TEncodingType::etWindows1252);
    EXPECT_NE(a, b);
    EXPECT_FALSE(TEncoding::IsStandardEncoding(a.get()));
    // Null is a valid question with the answer no.
    EXPECT_FALSE(TEncoding::IsStandardEncoding(nullptr));

    // FreeEncoding clears the caller's pointer, but a shared encoding lives on: UTF8() can still
    // convert afterwards.
    TEncodingPtr shared = TEncoding::UTF8();
    TEncodingHelper::FreeEncoding(shared);
    EXPECT_EQ(shared, nullptr);
    EXPECT_EQ(TEncoding::UTF8()->GetBytes("ok"), "ok");
}

TEST(EncodingTable, LookupByNameAndCodePage)
{
    // The names are written in mixed case on purpose, as the lookup ignores case.
    const struct
    {
        const char* charSet;
        TEncodingType type;
    } names[] = {
        {"ascii", TEncodingType::etASCII},      {"iso-8859-1", TEncodingType::etISO88591},
        {"UTF-16", TEncodingType::etUnicode},   {"utf-16be", TEncodingType::etUTF16BE},
        {"Utf-16le", TEncodingType::etUTF16LE}, {"WINDOWS-1252", TEncodingType::etWindows1252}};
    for (const auto& n : names)
        EXPECT_EQ(TEncodingHelper::GetEncodingType(n.charSet), n.type) << n.charSet;

    // 1252 is also the ANSI code page, but the Windows-1252 row comes first.
    const struct
    {
        int codePage;
        int expected;
    } pages[] = {{20127, 20127}, {28591, 28591}, {65001, 65001}, {1252, 1252}};
    // The object found reports the same code page it was asked for: 20127 is ASCII and 28591 is
    // ISO-8859-1.
    for (const auto& p : pages)
        EXPECT_EQ(TEncodingHelper::GetEncoding(p.codePage)->CodePage(), p.expected);

    EXPECT_EQ(ExceptionText<ENotSupportedException>([] { TEncodingHelper::GetEncoding(""); }),
              "Character set  not supported");
    // Ignoring case is as far as the lookup goes: without its hyphen the name is unknown.
    EXPECT_EQ(
        ExceptionText<ENotSupportedException>([] { TEncodingHelper::GetEncodingType("UTF8"); }),
        "Character set UTF8 not supported");
    // The UTF-16 rows are not code-page rows.
    EXPECT_EQ(ExceptionText<ENotSupportedException>([] { TEncodingHelper::GetEncoding(1200); }),
              "Code page 1200 not supported");
    // The UTF-16 rows store 0 as their code page, so a plain comparison would wrongly find one of
    // them.
    EXPECT_EQ(ExceptionText<ENotSupportedException>([] { TEncodingHelper::GetEncoding(0); }),
              "Code page 0 not supported");
}

TEST(EncodingTable, DerivedTableFiltersCharSets)
{
    // The names keep the order of the full table; the filter only leaves rows out.
    EXPECT_EQ(TOnlyUTF::CharSets(), QStringList({"UTF-8", "UTF-16", "UTF-16BE", "UTF-16LE"}));
    EXPECT_EQ(TOnlyUTF::DefaultCharSet(), "UTF-16");
    EXPECT_EQ(TOnlyUTF::GetEncoding(65001), TEncoding::UTF8());
    // A row the filter drops is refused with the same message as a name that is in no table.
    EXPECT_EQ(ExceptionText<ENotSupportedException>([] { TOnlyUTF::GetEncoding("ASCII"); }),
              "Character set ASCII not supported");
    // 1252 stands on two rows, Windows-1252 and the nameless system default. Neither name starts
    // with "UTF", so both are dropped.
    EXPECT_EQ(ExceptionText<ENotSupportedException>([] { TOnlyUTF::GetEncoding(1252); }),
              "Code page 1252 not supported");
}

TEST(SingleByteEncodings, Windows1252)
{
    const TEncodingPtr enc = TEncodingHelper::GetEncoding(TEncodingType::etWindows1252);
    // Windows-1252 puts printable characters where ISO-8859-1 has control codes: 0x80 is the euro
    // sign and 0x9F is Ÿ (U+0178). From 0xA0 up the two agree, so 0xE9 is é in both.
    EXPECT_EQ(enc->GetString(QByteArray("\x80")), QString(QChar(0x20AC)));
    EXPECT_EQ(enc->GetString(QByteArray("\x9F\xE9")), QString::fromUtf8("Ÿé"));
    // Every byte, the undefined ones included, reads back to itself.
    EXPECT_EQ(enc->GetBytes(enc->GetString(AllBytes())), AllBytes());
    EXPECT_EQ(TEncoding::Default()->GetString(QByteArray("\x80")), QString(QChar(0x20AC)));

    bool replaced = false;
    // The euro sign has a byte of its own; the other three become one question mark each. The
    // emoji does so too, though it takes two UTF-16 units, and ā is not turned into a plain a.
    EXPECT_EQ(enc->GetBytes(QString::fromUtf8("€ ā 中 😀"), &replaced), "\x80 ? ? ?");
    EXPECT_TRUE(replaced);
    // The flag is still true from the call before, so this shows that GetBytes also sets it to
    // false.
    enc->GetBytes(QString::fromUtf8("€ü"), &replaced);
    EXPECT_FALSE(replaced);
}

TEST(SingleByteEncodings, UnmappableCharactersBecomeQuestionMarks)
{
    const struct
    {
        TEncodingType type;
        const char* text; // UTF-8
        // é is 0xE9 in both ISO-8859-1 and Windows-1252, while the euro sign exists only in the
        // latter, as 0x80. The system default behaves as Windows-1252, and U+0100 is in neither.
        QByteArray bytes;
    } cases[] = {
        {TEncodingType::etASCII, "aé€", "a??"},
        {TEncodingType::etISO88591, "aé€", "a\xE9?"},
        {TEncodingType::etWindows1252, "aé€", "a\xE9\x80"},
        {TEncodingType::etSysDefault, "aé€\u0100", "a\xE9\x80?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TEncodingHelper::GetEncoding(c.type)->GetBytes(QString::fromUtf8(c.text)),
                  c.bytes)
            << c.text;

    // Decoding also replaces: a byte above 0x7F is not ASCII and reads as a question mark.
    EXPECT_EQ(TEncoding::ASCII()->GetString("a\xE9"), "a?");
    // Each ISO-8859-1 byte is the code point of the same number, so 0x80 becomes U+0080 and not
    // the euro sign.
    EXPECT_EQ(TEncodingHelper::GetEncoding("ISO-8859-1")->GetString("\x80\xFF"),
              QString(QChar(0x80)) + QChar(0xFF));
}

TEST(ByteOrderMarks, PreamblesAndDetection)
{
    EXPECT_EQ(TEncoding::UTF8()->GetPreamble(), "\xEF\xBB\xBF");
    EXPECT_EQ(TEncoding::Unicode()->GetPreamble(), "\xFF\xFE");
    EXPECT_EQ(TEncoding::BigEndianUnicode()->GetPreamble(), "\xFE\xFF");
    // Single-byte encodings have no byte order, and so no mark.
    EXPECT_TRUE(TEncoding::Default()->GetPreamble().isEmpty());
    EXPECT_TRUE(TEncoding::ASCII()->GetPreamble().isEmpty());

    const struct
    {
        // Data with a zero byte is given with its length, as a bare literal would end at the first
        // zero.
        QByteArray bytes;
        TEncodingPtr expected;
        // The number of bytes the mark takes, which a reader has to skip. Two of the three UTF-8
        // mark bytes are not a mark, so that row gives 0 and the default encoding.
        qsizetype size;
    } cases[] = {
        {"\xEF\xBB\xBFx", TEncoding::UTF8(), 3},
        {QByteArray("\xFF\xFEx\0", 4), TEncoding::Unicode(), 2},
        {QByteArray("\xFE\xFF\0x", 4), TEncoding::BigEndianUnicode(), 2},
        {"\xEF\xBBx", TEncoding::Default(), 0},
        {"", TEncoding::Default(), 0},
    };
    for (const auto& c : cases) {
        // A null pointer asks for detection. One that is already set restricts the search to that
        // encoding, as the end of this test shows.
        TEncodingPtr found;
        EXPECT_EQ(TEncoding::GetBufferEncoding(c.bytes, found), c.size) << c.bytes.toHex().data();
        EXPECT_EQ(found, c.expected) << c.bytes.toHex().data();
    }

    TEncodingPtr found;
    // Without a mark the result is the third argument, or Default() when that is left out.
    TEncoding::GetBufferEncoding("plain", found, TEncoding::UTF8());
    EXPECT_EQ(found, TEncoding::UTF8());
    // With the encoding given, only its own mark counts.
    TEncodingPtr given = TEncoding::Unicode();
    // The UTF-8 mark is not the one of the given encoding, so no bytes are to be skipped and the
    // pointer stays as it was.
    EXPECT_EQ(TEncoding::GetBufferEncoding("\xEF\xBB\xBFx", given), 0);
    EXPECT_EQ(TEncoding::GetBufferEncoding("\xFF\xFEx", given), 2);
    EXPECT_EQ(given, TEncoding::Unicode());
}

TEST(ByteOrderMarks, EncodedDataWritesNoneAndKeepsOneItReads)
{
    const QString text = QString::fromUtf8("Grüße €");
    for (TEncodingType t : {TEncodingType::etUTF8, TEncodingType::etUnicode,
                            TEncodingType::etUTF16BE, TEncodingType::etUTF16LE}) {
        const TEncodedData data(text, t);
        const TEncodingPtr enc = TEncodingHelper::GetEncoding(t);
        EXPECT_FALSE(data.Data().startsWith(enc->GetPreamble())) << int(t);
        // A mark in the data is text, not a mark: it reads as U+FEFF.
        const TEncodedData marked(enc->GetPreamble() + data.Data(), t);
        EXPECT_EQ(marked.ToString(), QChar(0xFEFF) + text) << int(t);
    }
    // A is U+0041, so it is stored as 00 41 in big-endian and 41 00 in little-endian order.
    EXPECT_EQ(TEncodedData(QString("AB"), TEncodingType::etUTF16BE).Data(),
              QByteArray("\0A\0B", 4));
    EXPECT_EQ(TEncodedData(QString("AB"), TEncodingType::etUTF16LE).Data(),
              QByteArray("A\0B\0", 4));
}

TEST(EncodedData, RoundTripsInEveryEncoding)
{
    // Each encoding gets a text made only of characters it has, as others would come back as
    // question marks.
    const QString ascii = QStringLiteral("plain text 123");
    const QString latin = QString::fromUtf8("café");
    // The emoji lies beyond U+FFFF, so it also tests surrogate pairs in UTF-16 and four-byte
    // sequences in UTF-8.
    const QString any = QString::fromUtf8("€ 中 😀 ü");
    const struct
    {
        TEncodingType type;
        QString text;
    } cases[] = {{TEncodingType::etASCII, ascii},
                 {TEncodingType::etISO88591, latin},
                 {TEncodingType::etUTF8, any},
                 {TEncodingType::etUnicode, any},
                 {TEncodingType::etUTF16BE, any},
                 {TEncodingType::etUTF16LE, any},
                 {TEncodingType::etWindows1252, latin + QChar(0x20AC)},
                 {TEncodingType::etSysDefault, latin}};
    for (const auto& c : cases) {
        const TEncodedData data(c.text, c.type);
        EXPECT_EQ(data.EncodingType(), c.type);
        EXPECT_EQ(data.ToString(), c.text) << int(c.type);
        const TEncodedData copy(data);
        EXPECT_EQ(copy.Data(), data.Data());
        // Given bytes instead of a string, the constructor takes them as already encoded and must
        // not convert them again.
        EXPECT_EQ(TEncodedData(data.Data(), c.type).ToString(), c.text);
    }
}

TEST(EncodingRoutines, SupportAndSingleCharacters)
{
    const QString euro(QChar(0x20AC));
    EXPECT_TRUE(CodePageSupportsString(euro, 1252));
    // ISO-8859-1 has no euro sign, although Windows-1252 does.
    EXPECT_FALSE(CodePageSupportsString(euro, 28591));
    EXPECT_FALSE(CodePageSupportsString(QString::fromUtf8("é"), 20127));
    EXPECT_TRUE(CodePageSupportsString(QString::fromUtf8("中😀"), 65001));
    EXPECT_TRUE(EncodingSupportsString(QString::fromUtf8("中"), *TEncoding::BigEndianUnicode()));
    EXPECT_FALSE(EncodingSupportsString(QString::fromUtf8("中"), *TEncoding::Default()));
    // Text that is literally "?" is supported; a replaced character is not.
    EXPECT_TRUE(EncodingSupportsString("?", *TEncoding::ASCII()));
    // Half a surrogate pair is not a character, so even UTF-8 cannot carry it.
    EXPECT_FALSE(EncodingSupportsString(QString(QChar(0xD800)), *TEncoding::UTF8()));

    QByteArray bytes;
    // The result tells whether the character exists in the code page. The bytes are written either
    // way, with a question mark when it does not.
    EXPECT_TRUE(WideCharToChar(QChar(0x20AC), 1252, bytes));
    EXPECT_EQ(bytes, "\x80");
    EXPECT_FALSE(WideCharToChar(QChar(0x20AC), 28591, bytes));
    EXPECT_EQ(bytes, "?");
    // U+00FC is 11 111100 in binary. UTF-8 spreads this over 110 00011 and 10 111100, which are C3
    // BC.
    EXPECT_TRUE(WideCharToChar(QChar(0xFC), 65001, bytes));
    EXPECT_EQ(bytes, "\xC3\xBC");
    // A code page outside the table is an error, not a plain false.
    EXPECT_THROW(WideCharToChar(QChar('a'), 437, bytes), ENotSupportedException);
}

TEST(EncodingRoutines, ASCIIStrings)
{
    EXPECT_EQ(StringToASCIIString(QString::fromUtf8("Aé")), "A?");
    EXPECT_EQ(BytesToASCIIString(QByteArray("ab\0", 3)), "ab");
    // Only one closing zero is cut off, so of two the first stays. A zero inside the text, as in
    // the next case, is kept.
    EXPECT_EQ(BytesToASCIIString(QByteArray("ab\0\0", 4)), QByteArray("ab\0", 3));
    EXPECT_EQ(BytesToASCIIString(QByteArray("a\0b", 3)), QByteArray("a\0b", 3));
    EXPECT_EQ(BytesToASCIIString(QByteArray()), QByteArray());
}
