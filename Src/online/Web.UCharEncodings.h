#pragma once

#include "UEncodings.h"

#include <QString>

// The encoding table restricted to the character sets a web response may use: "UTF-8",
// "UTF-16LE", "UTF-16BE", "ISO-8859-1", "Windows-1252" and "ASCII". Lookups of any other name
// raise the table's "Character set %s not supported" error.
class TWebCharEncodings final : public TEncodingHelperBase<TWebCharEncodings>
{
public:
    static bool IsSupportedCharSet(const QString& charSet);
    // What a response that names no character set is read in.
    static QString DefaultCharSet();
    // The accepted names in table order joined by ", ", for the Accept-Charset header.
    static QString AcceptCharSet();
};
