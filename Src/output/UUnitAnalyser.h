#pragma once

#include "UBaseObjects.h"
#include "UEncodings.h"
#include "UExceptions.h"

#include <QString>

// Facts about the source of a Pascal unit: the name it declares and the encoding it must be saved
// in for a compiler to read it back unchanged.
class TUnitAnalyser : public TNoConstructObject
{
public:
    // The name after the leading "unit" keyword, dotted parts included. Raises EUnitAnalyser when
    // the source does not begin with "unit" or the name is not a valid identifier.
    static QString UnitName(const QString& sourceCode);
    // The ANSI code page when every character of the source survives it, else UTF-8.
    static TEncodingPtr RequiredEncoding(const QString& sourceCode);
};

class EUnitAnalyser : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(EUnitAnalyser, EPelorin)
};
