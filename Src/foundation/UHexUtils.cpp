#include "UHexUtils.h"

namespace
{
int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// Digits only, no prefix: a pair inside longer text must never be read as a prefix.
bool TryDigitsToInt(const QString& digits, int& value)
{
    if (digits.isEmpty())
        return false;
    quint64 acc = 0;
    for (const QChar c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0)
            return false;
        acc = (acc << 4) | quint64(d);
        if (acc > 0xFFFFFFFFull)
            return false;
    }
    value = int(quint32(acc));
    return true;
}
} // namespace

QString StripHexPrefix(const QString& hex)
{
    if (hex.startsWith(QLatin1Char('$')))
        return hex.mid(1);
    if (hex.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return hex.mid(2);
    return hex;
}

QString AddHexPrefix(const QString& hex)
{
    if (StripHexPrefix(hex) != hex)
        return hex;
    return QLatin1Char('$') + hex;
}

int HexByteCount(const QString& hex)
{
    return int((StripHexPrefix(hex).length() + 1) / 2);
}

bool TryHexToInt(const QString& hex, int& value)
{
    // The same rules as reading "$" + digits as an integer: hex digits only, and no more than a
    // 32-bit number holds once leading zeros are ignored.
    return TryDigitsToInt(StripHexPrefix(hex), value);
}

bool TryHexToBuf(const QString& hex, QByteArray& buf)
{
    QString digits = StripHexPrefix(hex);
    if (digits.isEmpty())
        return false;
    if (digits.length() % 2 != 0)
        digits.prepend(QLatin1Char('0'));
    if (buf.size() != digits.length() / 2)
        return false;
    for (int i = 0; i < buf.size(); ++i) {
        int b = 0;
        if (!TryDigitsToInt(digits.mid(2 * i, 2), b))
            return false;
        buf[i] = char(b);
    }
    return true;
}

bool TryHexToBytes(const QString& hex, QByteArray& bytes)
{
    QByteArray buf(HexByteCount(hex), '\0');
    if (!TryHexToBuf(hex, buf))
        return false;
    bytes = buf;
    return true;
}

QString BytesToHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}
