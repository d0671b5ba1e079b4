/*
 * Enciphers bytes with a running 16-bit key and writes the result as text of six-bit characters;
 * deciphering undoes the two steps in reverse order. The free functions take their parameters
 * explicitly, while the short TEncryptor calls read them from the settings each time. Text can be
 * read back only with the parameters it was written with.
 */
#include "UEncryptor.h"

#include "UDelphiRTL.h"
#include "UFormat.h"
#include "USettings.h"

namespace
{
// A character's position is its value, so SixBitValue has to mirror this order: 'a' is at 26, '0'
// at 52.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SixBitValue(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    // Any other character counts as 0, the same as 'A'; decoding does not report it.
    return 0;
}

quint16 NextRunning(quint16 running, quint8 cipherByte, const TCipherParams& p)
{
    // Only the low 16 bits are kept, so a wrap of the unsigned 32-bit product does not change the
    // result.
    return quint16((quint32(cipherByte) + running) * p.Multiplier + p.Increment);
}
} // namespace

TCipherParams TCipherParams::Default()
{
    return TCipherParams{0xB7E1, 0x6F65, 0x3A5B};
}

QByteArray KeyStreamEncipher(const QByteArray& bytes, const TCipherParams& params)
{
    QByteArray out(bytes.size(), '\0');
    quint16 running = params.Key;
    for (int i = 0; i < bytes.size(); ++i) {
        // The high byte of the running key masks the data: with key 0x1234, byte 0x41 becomes 0x41
        // ^ 0x12 = 0x53.
        const quint8 c = quint8(bytes[i]) ^ quint8(running >> 8);
        out[i] = char(c);
        running = NextRunning(running, c, params);
    }
    return out;
}

QByteArray KeyStreamDecipher(const QByteArray& bytes, const TCipherParams& params)
{
    QByteArray out(bytes.size(), '\0');
    quint16 running = params.Key;
    for (int i = 0; i < bytes.size(); ++i) {
        const quint8 c = quint8(bytes[i]);
        out[i] = char(c ^ quint8(running >> 8));
        // Feeds in the byte as read, not the deciphered one, because KeyStreamEncipher advanced
        // its key with the enciphered byte.
        running = NextRunning(running, c, params);
    }
    return out;
}

QByteArray EncodeSixBit(const QByteArray& bytes)
{
    QByteArray out;
    // Rounds 4/3 of the size up: 1, 2 and 3 bytes need 2, 3 and 4 characters.
    out.reserve((bytes.size() * 4 + 2) / 3);
    for (int i = 0; i < bytes.size(); i += 3) {
        const int n = qMin(3, int(bytes.size()) - i);
        quint32 group = 0;
        // The first byte takes the lowest bits and no padding is added, unlike standard Base64:
        // the single byte 0x01 becomes "BA".
        for (int k = 0; k < n; ++k)
            group |= quint32(quint8(bytes[i + k])) << (8 * k);
        // n bytes hold 8n bits: 2, 3 or 4 characters of six bits each.
        for (int k = 0; k < n + 1; ++k)
            out += kAlphabet[(group >> (6 * k)) & 0x3F];
    }
    return out;
}

QByteArray DecodeSixBit(const QByteArray& text)
{
    QByteArray out;
    for (int i = 0; i < text.size(); i += 4) {
        const int n = qMin(4, int(text.size()) - i);
        // One leftover character carries six bits, too few for a byte, and is dropped.
        if (n < 2)
            break;
        quint32 group = 0;
        for (int k = 0; k < n; ++k)
            group |= quint32(SixBitValue(text[i + k])) << (6 * k);
        for (int k = 0; k < n - 1; ++k)
            out += char((group >> (8 * k)) & 0xFF);
    }
    return out;
}

QByteArray EncipherText(const QByteArray& bytes, const TCipherParams& params)
{
    return EncodeSixBit(KeyStreamEncipher(bytes, params));
}

QByteArray DecipherText(const QByteArray& text, const TCipherParams& params)
{
    return KeyStreamDecipher(DecodeSixBit(text), params);
}

QByteArray TEncryptor::Encrypt(const QByteArray& bytes)
{
    return Encrypt(bytes, ConfiguredParams());
}

QByteArray TEncryptor::Decrypt(const QByteArray& bytes)
{
    return Decrypt(bytes, ConfiguredParams());
}

QByteArray TEncryptor::Encrypt(const QByteArray& bytes, const TCipherParams& params)
{
    return EncipherText(bytes, params);
}

QByteArray TEncryptor::Decrypt(const QByteArray& bytes, const TCipherParams& params)
{
    return DecipherText(bytes, params);
}

TCipherParams TEncryptor::ConfiguredParams()
{
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssApplication);
    const TCipherParams defaults = TCipherParams::Default();
    auto read = [&section](const char* item, quint16 def) {
        const QString name = QString::fromLatin1(item);
        const QString text = section->GetString(name, QString());
        if (text.isEmpty())
            return def;
        int value = 0;
        // Hexadecimal text such as "$FFFF" is accepted too. The range is checked before narrowing,
        // since 65536 would otherwise turn into 0.
        if (!TryStrToInt(text, value) || value < 0 || value > 0xFFFF)
            throw ESettings(Format(QStringLiteral("Setting %s of section Application must be a "
                                                  "number from 0 to 65535, not \"%s\""),
                                   {name, text}));
        return quint16(value);
    };
    return TCipherParams{read(KeyItem, defaults.Key), read(MultiplierItem, defaults.Multiplier),
                         read(IncrementItem, defaults.Increment)};
}
