#pragma once

#include <QByteArray>
#include <QString>

// Hex text as the settings store writes it: upper case, two digits per byte, high nibble first, no
// prefix. Reading is lenient: either case, with or without a "$" or "0x" prefix.

// Removes a leading "$", or else a leading "0x" in any case; other text is returned unchanged.
QString StripHexPrefix(const QString& hex);

// Hex with the "$" prefix, unless it already carries one of the two prefixes.
QString AddHexPrefix(const QString& hex);

// Number of bytes the (prefix-stripped) text stands for: its length halved, rounded up.
int HexByteCount(const QString& hex);

// Converts hex text (an optional prefix, up to eight digits) to an integer.
bool TryHexToInt(const QString& hex, int& value);

// Fills Buf with the bytes of Hex; an odd number of digits is read with a leading "0". Fails on
// empty text, on any pair that is not hex, and when Buf is not exactly HexByteCount(Hex) long.
bool TryHexToBuf(const QString& hex, QByteArray& buf);

// The bytes of Hex, or False when it is not valid hex.
bool TryHexToBytes(const QString& hex, QByteArray& bytes);

// Two upper-case hex digits per byte.
QString BytesToHex(const QByteArray& bytes);
