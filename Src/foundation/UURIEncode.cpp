/*
 * Turns text into percent-encoded ASCII and back, working on UTF-8 bytes rather than characters.
 * The QString encoders convert to UTF-8 and pass on to the QByteArray ones, and the query form
 * reworks the result of the plain form. Decoding collects raw bytes first and reads them as UTF-8
 * at the end, since one character may span several escapes.
 */
#include "UURIEncode.h"

#include "UEncodings.h"
#include "UPlatformErrors.h"

namespace
{
bool IsUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

QString URIEncode(const QString& str)
{
    return URIEncode(str.toUtf8());
}

QString URIEncode(const QByteArray& utf8Str)
{
    static const char cHexDigits[] = "0123456789ABCDEF";
    QByteArray result;
    result.reserve(utf8Str.size() * 3);
    for (const char c : utf8Str) {
        if (IsUnreserved(c)) {
            result.append(c);
            continue;
        }
        // Unsigned, since a plain char above 0x7F may be negative and would index outside the
        // digits: 0xC3 gives 12 and 3, hence %C3.
        const auto b = quint8(c);
        result.append('%');
        result.append(cHexDigits[b >> 4]);
        result.append(cHexDigits[b & 0x0F]);
    }
    return QString::fromLatin1(result);
}

QString URIEncodeQueryString(const QString& str)
{
    return URIEncodeQueryString(str.toUtf8());
}

QString URIEncodeQueryString(const QByteArray& utf8Str)
{
    // A plus sign in the text is %2B by now, so each + made here means a space.
    return URIEncode(utf8Str).replace(QStringLiteral("%20"), QStringLiteral("+"));
}

QString URIDecode(const QString& str)
{
    const QByteArray bytes = str.toUtf8();
    QByteArray result;
    result.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '%') {
            result.append(c);
            continue;
        }
        // Both digits must lie inside the text: %4 at the end fails here, while %41 gives 4 * 16 +
        // 1 = 65, the letter A.
        const int hi = i + 2 < bytes.size() ? HexValue(bytes.at(i + 1)) : -1;
        const int lo = hi >= 0 ? HexValue(bytes.at(i + 2)) : -1;
        if (lo < 0)
            throw EConvertError("String to be decoded contains invalid % escape sequence");
        result.append(char(hi * 16 + lo));
        i += 2;
    }
    return TEncoding::UTF8()->GetString(result);
}
