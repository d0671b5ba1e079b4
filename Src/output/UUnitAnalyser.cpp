/*
 * Reads just enough Pascal tokens to find the name in a unit's heading, and picks the encoding a
 * source needs by testing it against the ANSI code page. Nothing after the name is checked.
 */
#include "UUnitAnalyser.h"

#include "UPasTokenCursor.h"
#include "USourceGen.h"
#include "UStrUtils.h"

namespace
{

// Unit names are identifiers; a directive word (such as "name" or "index") is one too.
bool IsNamePart(const TPasTokenCursor& cursor)
{
    return (cursor.Token() == THilitePasToken::tkIdentifier ||
            cursor.Token() == THilitePasToken::tkDirective) &&
           IsValidPascalIdent(cursor.TokenStr(), false);
}

[[noreturn]] void InvalidName()
{
    throw EUnitAnalyser(QStringLiteral("Invalid unit name found in source code"));
}

} // namespace

QString TUnitAnalyser::UnitName(const QString& sourceCode)
{
    TPasTokenCursor cursor(sourceCode);
    if (cursor.NextSignificant() != THilitePasToken::tkKeyword ||
        !StrSameText(cursor.TokenStr(), QStringLiteral("unit")))
        throw EUnitAnalyser(QStringLiteral("Source code is not a valid unit"));
    cursor.NextSignificant();
    if (!IsNamePart(cursor))
        InvalidName();
    QString name = cursor.TokenStr();
    // For "unit A.B;" the name starts as "A", the dot makes it "A.B", and the semicolon ends the
    // loop. A dot must be followed by another name part, so "unit A.;" raises EUnitAnalyser.
    while (cursor.NextSignificant() == THilitePasToken::tkSymbol &&
           cursor.TokenStr() == QStringLiteral(".")) {
        cursor.NextSignificant();
        if (!IsNamePart(cursor))
            InvalidName();
        name += QLatin1Char('.') + cursor.TokenStr();
    }
    return name;
}

TEncodingPtr TUnitAnalyser::RequiredEncoding(const QString& sourceCode)
{
    const TEncodingPtr ansi = TEncoding::Default();
    return EncodingSupportsString(sourceCode, *ansi) ? ansi : TEncoding::UTF8();
}
