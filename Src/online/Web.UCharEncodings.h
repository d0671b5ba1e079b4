#pragma once

#include "UEncodings.h"

#include <QString>

// The encoding table restricted to the character sets a web response may use: "UTF-8",
// "UTF-16LE", "UTF-16BE", "ISO-8859-1", "Windows-1252" and "ASCII", each also under the other
// names servers commonly send for it ("utf8", "US-ASCII", "latin1", "cp1252", ...). A name that
// is none of these is a fault of the answer, not of the program: the lookups by name raise
// EWebError naming it, which every caller of the web layer handles.
class TWebCharEncodings final : public TEncodingHelperBase<TWebCharEncodings>
{
public:
    using TEncodingHelperBase::GetEncoding;

    // Whether CharSet is one of the six names or an alias of one, ignoring case.
    static bool IsSupportedCharSet(const QString& charSet);
    // The table's name for CharSet, which may be an alias; empty when it is neither.
    static QString CanonicalCharSet(const QString& charSet);
    // What a response that names no character set is read in.
    static QString DefaultCharSet();
    // The accepted names in table order joined by ", ", for the Accept-Charset header.
    static QString AcceptCharSet();

    // EWebError when CharSet is not supported.
    static TEncodingType GetEncodingType(const QString& charSet);
    static TEncodingPtr GetEncoding(const QString& charSet);
};
