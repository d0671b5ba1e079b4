#pragma once

#include <QByteArray>
#include <QString>

// Percent-encoding of URI components (RFC 3986). Text is taken as UTF-8; every byte that is not
// an unreserved character (letters, digits, "-", ".", "_", "~") becomes "%" and two upper-case
// hexadecimal digits.

QString URIEncode(const QString& str);
// Str is already UTF-8 bytes.
QString URIEncode(const QByteArray& utf8Str);

// URIEncode with every encoded space ("%20") written as "+", as HTML forms send query strings.
QString URIEncodeQueryString(const QString& str);
QString URIEncodeQueryString(const QByteArray& utf8Str);

// Decodes "%" escapes (either case of hexadecimal digit) and reads the bytes as UTF-8. A "+" stays
// a "+". A "%" not followed by two hexadecimal digits raises EConvertError.
QString URIDecode(const QString& str);
