/*
 * Converts text to and from ASCII, ISO-8859-1, Windows-1252, UTF-8 and UTF-16 bytes, and picks the
 * converter by number, by name or by byte-order mark. One class serves the 8-bit code pages from a
 * 256-entry table; two more serve UTF-8 and UTF-16. Five instances are shared and kept for the
 * whole run, while TEncoding::GetEncoding builds a fresh object per call. A table indexed by
 * TEncodingType ties names and numbers to factory functions, and the TEncodingHelperCore lookups
 * scan it from the top, so row order matters. TEncodedData stores just the type and fetches its
 * converter through that table.
 */
#include "UEncodings.h"

#include "UFormat.h"
#include "UStrUtils.h"

#include <QStringDecoder>
#include <array>

namespace
{
constexpr char16_t cReplacement = u'?';
constexpr int cCodePageASCII = 20127;
constexpr int cCodePageISO88591 = 28591;
constexpr int cCodePageWindows1252 = 1252;
constexpr int cCodePageUTF8 = 65001;
constexpr int cCodePageUTF16LE = 1200;
constexpr int cCodePageUTF16BE = 1201;

// Windows-1252 bytes 0x80 to 0x9F. The five bytes the code page leaves undefined map to the C1
// control characters of the same value, both ways, so that no byte of an old file is lost.
constexpr std::array<char16_t, 32> cWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

enum class TSingleByteKind
{
    ASCII,
    Latin1,
    Windows1252
};

// The 8-bit code pages, each a table from byte to character.
class TSingleByteEncoding final : public TEncoding
{
public:
    explicit TSingleByteEncoding(TSingleByteKind kind) : fKind(kind)
    {
        // Filled once and not changed afterwards, so GetString needs one array access per byte and
        // const calls can share the object.
        for (int b = 0; b < 256; ++b)
            fToUnicode[b] = ByteToChar(kind, b);
    }

    QByteArray GetBytes(const QString& s, bool* usedDefaultChar) const override
    {
        QByteArray result;
        result.reserve(s.size());
        bool replaced = false;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar ch = s.at(i);
            // A surrogate pair is one character and becomes one replacement.
            if (ch.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
                ++i;
            // After a skipped pair, ch is still the high half. No code page here holds it, so
            // CharToByte answers -1 and the pair costs one byte: a pair between "a" and "b" gives
            // "a?b".
            int b = CharToByte(ch.unicode());
            if (b < 0) {
                // A "?" that was in the text encodes to the same byte, so this flag is what tells
                // a replacement from the real character.
                replaced = true;
                b = cReplacement;
            }
            result.append(char(b));
        }
        if (usedDefaultChar)
            *usedDefaultChar = replaced;
        return result;
    }

    QString GetString(const QByteArray& bytes) const override
    {
        QString result(bytes.size(), Qt::Uninitialized);
        QChar* out = result.data();
        // The cast to quint8 keeps the index in 0 to 255: where char is signed, byte 0xE9 would
        // otherwise index with -23.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            out[i] = QChar(fToUnicode[quint8(bytes.at(i))]);
        return result;
    }

    QByteArray GetPreamble() const override { return {}; }

    int CodePage() const override
    {
        switch (fKind) {
        case TSingleByteKind::ASCII:
            return cCodePageASCII;
        case TSingleByteKind::Latin1:
            return cCodePageISO88591;
        case TSingleByteKind::Windows1252:
            break;
        }
        return cCodePageWindows1252;
    }

    QString EncodingName() const override
    {
        switch (fKind) {
        case TSingleByteKind::ASCII:
            return QStringLiteral("ASCII");
        case TSingleByteKind::Latin1:
            return QStringLiteral("ISO-8859-1");
        case TSingleByteKind::Windows1252:
            break;
        }
        return QStringLiteral("Windows-1252");
    }

    bool IsSingleByte() const override { return true; }

private:
    // Below 0x80 the three code pages agree. Above it, ASCII turns each byte into "?", which
    // cannot be undone, while Windows-1252 takes 0x80 to 0x9F from its table (0x80 gives U+20AC)
    // and keeps the rest as they are (0xE9 gives U+00E9).
    static char16_t ByteToChar(TSingleByteKind kind, int b)
    {
        if (b < 0x80)
            return char16_t(b);
        switch (kind) {
        case TSingleByteKind::ASCII:
            return cReplacement;
        case TSingleByteKind::Latin1:
            return char16_t(b);
        case TSingleByteKind::Windows1252:
            break;
        }
        return b < 0xA0 ? cWindows1252High[b - 0x80] : char16_t(b);
    }

    // The byte of Ch, or -1 when the code page has none.
    int CharToByte(char16_t ch) const
    {
        if (ch < 0x80)
            return ch;
        switch (fKind) {
        case TSingleByteKind::ASCII:
            return -1;
        case TSingleByteKind::Latin1:
            return ch <= 0xFF ? ch : -1;
        case TSingleByteKind::Windows1252:
            break;
        }
        if (ch >= 0xA0 && ch <= 0xFF)
            return ch;
        // Searches the table backwards from character to byte: U+20AC is at index 0 and gives
        // 0x80, U+0178 is at index 31 and gives 0x9F. U+0080 has no slot, so it ends as -1.
        for (int i = 0; i < int(cWindows1252High.size()); ++i) {
            if (cWindows1252High[i] == ch)
                return 0x80 + i;
        }
        return -1;
    }

    TSingleByteKind fKind;
    std::array<char16_t, 256> fToUnicode{};
};

// Whether S holds a surrogate that is not part of a pair: UTF encoders cannot represent it.
bool HasLoneSurrogate(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar ch = s.at(i);
        // Steps over the low half of a valid pair; without that, the next round would take it for
        // a lone surrogate.
        if (ch.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        else if (ch.isSurrogate())
            return true;
    }
    return false;
}

// Decodes with Qt's converter, keeping a leading byte-order mark as U+FEFF instead of eating it.
QString DecodeKeepingBOM(QStringConverter::Encoding enc, const QByteArray& bytes)
{
    // Stateless makes each call complete in itself: a sequence cut off at the end of the bytes is
    // settled now, not held back for a later call. The result becomes a QString in the return
    // statement, while the decoder still exists.
    QStringDecoder decoder(enc, QStringConverter::Flag::ConvertInitialBom |
                                    QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

class TUTF8Encoding final : public TEncoding
{
public:
    QByteArray GetBytes(const QString& s, bool* usedDefaultChar) const override
    {
        // Qt writes a lone surrogate as "?", like the 8-bit encodings do.
        if (usedDefaultChar)
            *usedDefaultChar = HasLoneSurrogate(s);
        return s.toUtf8();
    }
    QString GetString(const QByteArray& bytes) const override
    {
        return DecodeKeepingBOM(QStringConverter::Utf8, bytes);
    }
    QByteArray GetPreamble() const override { return QByteArray("\xEF\xBB\xBF", 3); }
    int CodePage() const override { return cCodePageUTF8; }
    QString EncodingName() const override { return QStringLiteral("UTF-8"); }
    bool IsSingleByte() const override { return false; }
};

class TUTF16Encoding final : public TEncoding
{
public:
    explicit TUTF16Encoding(bool bigEndian) : fBigEndian(bigEndian) {}

    // Every UTF-16 code unit is stored as it is, lone surrogates included, so the text comes back
    // unchanged.
    QByteArray GetBytes(const QString& s, bool* usedDefaultChar) const override
    {
        if (usedDefaultChar)
            *usedDefaultChar = false;
        QByteArray result(s.size() * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t u = s.at(i).unicode();
            const char lo = char(u & 0xFF);
            const char hi = char(u >> 8);
            // U+20AC is stored as AC 20 in little-endian order and as 20 AC in big-endian order.
            result[2 * i] = fBigEndian ? hi : lo;
            result[2 * i + 1] = fBigEndian ? lo : hi;
        }
        return result;
    }
    // An odd last byte becomes U+FFFD.
    QString GetString(const QByteArray& bytes) const override
    {
        return DecodeKeepingBOM(fBigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                                bytes);
    }
    QByteArray GetPreamble() const override
    {
        return fBigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    }
    int CodePage() const override { return fBigEndian ? cCodePageUTF16BE : cCodePageUTF16LE; }
    QString EncodingName() const override
    {
        return fBigEndian ? QStringLiteral("UTF-16BE") : QStringLiteral("UTF-16LE");
    }
    bool IsSingleByte() const override { return false; }

private:
    bool fBigEndian;
};

// The shared encodings never die: objects that outlive main may still use them.
template <class T, class... Args> const TEncodingPtr* MakeShared(Args... args)
{
    // The shared pointer itself is on the heap and is not deleted, so it holds one reference
    // throughout and callers dropping their copies cannot bring the count to zero.
    return new TEncodingPtr(std::make_shared<T>(args...));
}

const TEncodingPtr& SharedASCII()
{
    // A function-local static is initialised once, on first use, even when several threads arrive
    // together. The other Shared functions rely on the same rule.
    static const TEncodingPtr* instance = MakeShared<TSingleByteEncoding>(TSingleByteKind::ASCII);
    return *instance;
}
const TEncodingPtr& SharedUTF8()
{
    static const TEncodingPtr* instance = MakeShared<TUTF8Encoding>();
    return *instance;
}
const TEncodingPtr& SharedUnicode()
{
    static const TEncodingPtr* instance = MakeShared<TUTF16Encoding>(false);
    return *instance;
}
const TEncodingPtr& SharedBigEndianUnicode()
{
    static const TEncodingPtr* instance = MakeShared<TUTF16Encoding>(true);
    return *instance;
}
const TEncodingPtr& SharedDefault()
{
    static const TEncodingPtr* instance =
        MakeShared<TSingleByteEncoding>(TSingleByteKind::Windows1252);
    return *instance;
}

[[noreturn]] void RaiseCodePageNotSupported(int codePage)
{
    throw ENotSupportedException(Format(QStringLiteral("Code page %d not supported"), {codePage}));
}

// Rows must follow the order of TEncodingType, because its value is the index: etUTF16BE is 4 and
// has to find UTF-16BE in row 4. UTF-16 and UTF-16LE are two names for one shared object. The last
// row is the ANSI code page, which has no name to look up.
const std::array<TEncodingInfo, 8>& Table()
{
    static const std::array<TEncodingInfo, 8> table = {{
        {QStringLiteral("ASCII"), true, cCodePageASCII, [] { return TEncoding::ASCII(); }},
        {QStringLiteral("ISO-8859-1"), true, cCodePageISO88591,
         [] { return TEncoding::GetEncoding(cCodePageISO88591); }},
        {QStringLiteral("UTF-8"), true, cCodePageUTF8, [] { return TEncoding::UTF8(); }},
        {QStringLiteral("UTF-16"), false, 0, [] { return TEncoding::Unicode(); }},
        {QStringLiteral("UTF-16BE"), false, 0, [] { return TEncoding::BigEndianUnicode(); }},
        {QStringLiteral("UTF-16LE"), false, 0, [] { return TEncoding::Unicode(); }},
        {QStringLiteral("Windows-1252"), true, cCodePageWindows1252,
         [] { return TEncoding::GetEncoding(cCodePageWindows1252); }},
        {QString(), true, TEncoding::ANSICodePage(), [] { return TEncoding::Default(); }},
    }};
    return table;
}

// Builds the table while the program starts, before any thread can ask for it.
const bool cTableBuilt = (Table(), true);
} // namespace

QString TEncoding::GetString(const QByteArray& bytes, qsizetype index, qsizetype count) const
{
    // QByteArray::mid cuts the range down to the bytes that exist, so an index past the end gives
    // an empty text.
    return GetString(bytes.mid(index, count));
}

TEncodingPtr TEncoding::ASCII()
{
    return SharedASCII();
}

TEncodingPtr TEncoding::UTF8()
{
    return SharedUTF8();
}

TEncodingPtr TEncoding::Unicode()
{
    return SharedUnicode();
}

TEncodingPtr TEncoding::BigEndianUnicode()
{
    return SharedBigEndianUnicode();
}

TEncodingPtr TEncoding::Default()
{
    return SharedDefault();
}

// Compares addresses, not code pages: an object made by GetEncoding(20127) is ASCII but not one of
// the shared five, so the answer for it is false.
bool TEncoding::IsStandardEncoding(const TEncoding* encoding)
{
    if (!encoding)
        return false;
    for (const TEncodingPtr* std : {&SharedASCII(), &SharedUTF8(), &SharedUnicode(),
                                    &SharedBigEndianUnicode(), &SharedDefault()}) {
        if (std->get() == encoding)
            return true;
    }
    return false;
}

int TEncoding::ANSICodePage()
{
    return cCodePageWindows1252;
}

TEncodingPtr TEncoding::GetEncoding(int codePage)
{
    switch (codePage) {
    case cCodePageASCII:
        return std::make_shared<TSingleByteEncoding>(TSingleByteKind::ASCII);
    case cCodePageISO88591:
        return std::make_shared<TSingleByteEncoding>(TSingleByteKind::Latin1);
    case cCodePageWindows1252:
        return std::make_shared<TSingleByteEncoding>(TSingleByteKind::Windows1252);
    case cCodePageUTF8:
        return std::make_shared<TUTF8Encoding>();
    case cCodePageUTF16LE:
        return std::make_shared<TUTF16Encoding>(false);
    case cCodePageUTF16BE:
        return std::make_shared<TUTF16Encoding>(true);
    default:
        RaiseCodePageNotSupported(codePage);
    }
}

qsizetype TEncoding::GetBufferEncoding(const QByteArray& bytes, TEncodingPtr& encoding,
                                       const TEncodingPtr& defaultEncoding)
{
    // An encoding chosen by the caller is kept even when the bytes start with a different mark;
    // the result then is 0.
    if (encoding) {
        const QByteArray preamble = encoding->GetPreamble();
        return !preamble.isEmpty() && bytes.startsWith(preamble) ? preamble.size() : 0;
    }
    // The three marks start with different bytes (EF, FF, FE), so at most one can match. Bytes EF
    // BB BF 41 select UTF-8 and return 3, the offset at which the text begins; GetString would
    // keep the mark as U+FEFF if it were not skipped.
    for (const TEncodingPtr& candidate : {UTF8(), Unicode(), BigEndianUnicode()}) {
        const QByteArray preamble = candidate->GetPreamble();
        if (bytes.startsWith(preamble)) {
            encoding = candidate;
            return preamble.size();
        }
    }
    encoding = defaultEncoding ? defaultEncoding : Default();
    return 0;
}

const TEncodingInfo& TEncodingHelperCore::EncodingInfo(TEncodingType encType)
{
    // The at() call checks the index, so a value cast from outside the enumeration throws
    // std::out_of_range.
    return Table().at(std::size_t(encType));
}

TEncodingType TEncodingHelperCore::FindCharSet(const QString& charSet, TCharSetFilter isSupported)
{
    // An empty name is refused before the scan, since the last row's name is empty too. The filter
    // is given the name as the caller spelled it, not as the table does.
    if (!charSet.isEmpty() && isSupported(charSet)) {
        const auto& table = Table();
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (StrSameText(table[i].CharSet, charSet))
                return TEncodingType(i);
        }
    }
    throw ENotSupportedException(
        Format(QStringLiteral("Character set %s not supported"), {charSet}));
}

TEncodingType TEncodingHelperCore::FindCodePage(int codePage, TCharSetFilter isSupported)
{
    const auto& table = Table();
    for (std::size_t i = 0; i < table.size(); ++i) {
        // IsAnsi keeps the UTF-16 rows out, so 1200 raises here although TEncoding::GetEncoding
        // accepts it. Code page 1252 is in two rows; the named one comes first, so a filter that
        // accepts it yields etWindows1252.
        if (table[i].IsAnsi && table[i].CodePage == codePage && isSupported(table[i].CharSet))
            return TEncodingType(i);
    }
    RaiseCodePageNotSupported(codePage);
}

QStringList TEncodingHelperCore::SupportedCharSets(TCharSetFilter isSupported)
{
    QStringList result;
    for (const TEncodingInfo& info : Table()) {
        // The filter is not asked about the nameless ANSI row, which is left out of the list.
        if (!info.CharSet.isEmpty() && isSupported(info.CharSet))
            result.append(info.CharSet);
    }
    return result;
}

TEncodedData::TEncodedData(const QByteArray& bytes, TEncodingType encType)
    : fData(bytes), fEncodingType(encType)
{
}

// Replacements are not reported here: characters the encoding lacks are already "?" in the stored
// bytes. EncodingSupportsString can tell beforehand.
TEncodedData::TEncodedData(const QString& str, TEncodingType encType)
    : fData(TEncodingHelper::GetEncoding(encType)->GetBytes(str)), fEncodingType(encType)
{
}

QString TEncodedData::ToString() const
{
    return TEncodingHelper::GetEncoding(fEncodingType)->GetString(fData);
}

QByteArray StringToASCIIString(const QString& str)
{
    return TEncoding::ASCII()->GetBytes(str);
}

QByteArray BytesToASCIIString(const QByteArray& bytes)
{
    // Removes one zero at most, so "AB" followed by two zeros keeps the first of them.
    if (bytes.endsWith('\0'))
        return bytes.left(bytes.size() - 1);
    return bytes;
}

bool EncodingSupportsString(const QString& str, const TEncoding& encoding)
{
    // Comparing the round trip needs no replacement flag: U+20AC in ASCII comes back as "?" and
    // differs, while a real "?" comes back equal. A leading U+FEFF passes in UTF-8 only because
    // decoding keeps the mark.
    return encoding.GetString(encoding.GetBytes(str)) == str;
}

bool CodePageSupportsString(const QString& str, int codePage)
{
    // The temporary pointer keeps the new encoding alive until the whole expression is done. An
    // unknown code page raises instead of answering false.
    return EncodingSupportsString(str, *TEncoding::GetEncoding(codePage));
}

bool WideCharToChar(QChar ch, int codePage, QByteArray& bytes)
{
    bool replaced = false;
    // The bytes are set even when the answer is false, and then hold the "?". A lone surrogate is
    // refused in 65001 but accepted in 1200, which stores every code unit.
    bytes = TEncoding::GetEncoding(codePage)->GetBytes(QString(ch), &replaced);
    return !replaced;
}
