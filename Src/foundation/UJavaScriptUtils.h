#pragma once

#include "UBaseObjects.h"
#include "UEncodings.h"

#include <QString>
#include <QVariantList>

// Builds script calls for the program's pages.
class TJavaScript : public TNoConstructObject
{
public:
    // FnName(p1, p2, ...): integers in decimal, Booleans as true or false, floating-point values
    // in the general format with "." (a locale's "," would split one argument into two), and
    // characters and strings as double-quoted literals with their content escaped. Any other
    // parameter type raises EBug "TJavaScript.LiteralFunc: Unsupported parameter type".
    static QString LiteralFunc(const QString& fnName, const QVariantList& params);
    // A script among the program's HTML resources, decoded with EncType.
    static QString LoadScript(const QString& scriptName, TEncodingType encType);
};
