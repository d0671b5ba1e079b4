#pragma once

#include "UBaseObjects.h"

#include <QByteArray>
#include <QtGlobal>

// The settings cipher: obscures values such as the proxy password in the configuration file. It is
// a light key-stream cipher followed by a six-bit text encoding, not strong cryptography; its
// purpose is that a password is never stored in the clear.
//
// The key and the two constants of the running value are settings of their own (item names below,
// section "Application" of the common file) whose defaults are the built-in values, so an
// installation can choose its own. Values enciphered with one choice read back only with it.
struct TCipherParams
{
    quint16 Key = 0;
    quint16 Multiplier = 0; // M
    quint16 Increment = 0;  // A

    // The built-in values: key $B7E1, M $6F65, A $3A5B.
    static TCipherParams Default();
    bool operator==(const TCipherParams&) const = default;
};

// Stage one: XOR with the high byte of a running value that follows each enciphered byte.
QByteArray KeyStreamEncipher(const QByteArray& bytes, const TCipherParams& params);
QByteArray KeyStreamDecipher(const QByteArray& bytes, const TCipherParams& params);

// Stage two: groups of three bytes, read little-endian, become four characters of the RFC 4648
// Base64 alphabet, lowest six bits first, without padding.
QByteArray EncodeSixBit(const QByteArray& bytes);
// Characters outside the alphabet count as 0; a last group of one character yields nothing.
QByteArray DecodeSixBit(const QByteArray& text);

QByteArray EncipherText(const QByteArray& bytes, const TCipherParams& params);
QByteArray DecipherText(const QByteArray& text, const TCipherParams& params);

class TEncryptor : public TNoConstructObject
{
public:
    // Item names in section "Application" of the common configuration file; each holds a 16-bit
    // number in decimal or "$" hex.
    static constexpr const char* KeyItem = "CipherKey";
    static constexpr const char* MultiplierItem = "CipherMultiplier";
    static constexpr const char* IncrementItem = "CipherIncrement";

    // With the values configured in the settings (built-in defaults where none are stored).
    static QByteArray Encrypt(const QByteArray& bytes);
    static QByteArray Decrypt(const QByteArray& bytes);

    static QByteArray Encrypt(const QByteArray& bytes, const TCipherParams& params);
    static QByteArray Decrypt(const QByteArray& bytes, const TCipherParams& params);

    // The values in force: the stored settings, or the built-in values for missing items. A stored
    // value that is not a 16-bit number raises ESettings rather than silently using another key.
    static TCipherParams ConfiguredParams();
};
