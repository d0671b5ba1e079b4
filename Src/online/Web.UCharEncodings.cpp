/*
 * Turns the character-set name of a web response into an encoding of the program's table.
 * CanonicalCharSet does the matching; IsSupportedCharSet and GetEncodingType build on it, and
 * GetEncoding goes through GetEncodingType, so an unknown name is turned down in one place. The
 * name lists are constants that are only read after start-up, so lookups take no lock.
 */
#include "Web.UCharEncodings.h"

#include "UStrUtils.h"
#include "Web.UExceptions.h"

#include <QStringList>
#include <utility>

namespace
{
// Built while the program starts, before any thread can ask for it.
const QStringList cWebCharSets{QStringLiteral("UTF-8"),        QStringLiteral("UTF-16LE"),
                               QStringLiteral("UTF-16BE"),     QStringLiteral("ISO-8859-1"),
                               QStringLiteral("Windows-1252"), QStringLiteral("ASCII")};

// The other names real servers send for those character sets: the registered aliases and the
// spellings common in server configurations. Each reads exactly as the name it stands for.
const std::pair<QString, QString> cAliases[] = {
    {QStringLiteral("US-ASCII"), QStringLiteral("ASCII")},
    {QStringLiteral("us"), QStringLiteral("ASCII")},
    {QStringLiteral("ANSI_X3.4-1968"), QStringLiteral("ASCII")},
    {QStringLiteral("ANSI_X3.4-1986"), QStringLiteral("ASCII")},
    {QStringLiteral("ISO646-US"), QStringLiteral("ASCII")},
    {QStringLiteral("ISO_646.irv:1991"), QStringLiteral("ASCII")},
    {QStringLiteral("iso-ir-6"), QStringLiteral("ASCII")},
    {QStringLiteral("IBM367"), QStringLiteral("ASCII")},
    {QStringLiteral("cp367"), QStringLiteral("ASCII")},
    {QStringLiteral("csASCII"), QStringLiteral("ASCII")},
    {QStringLiteral("utf8"), QStringLiteral("UTF-8")},
    {QStringLiteral("unicode-1-1-utf-8"), QStringLiteral("UTF-8")},
    {QStringLiteral("csUTF8"), QStringLiteral("UTF-8")},
    {QStringLiteral("latin1"), QStringLiteral("ISO-8859-1")},
    {QStringLiteral("latin-1"), QStringLiteral("ISO-8859-1")},
    {QStringLiteral("l1"), QStringLiteral("ISO-8859-1")},
    {QStringLiteral("ISO_8859-1"), QStringLiteral("ISO-8859-1")},
    {QStringLiteral("ISO_8859-1:1987"), QStringLiteral("ISO-8859-1")},
    {QStringLiteral("ISO8859-1"), QStringLiteral("ISO-8859-1")},
    {QStringLiteral("ISO88591"), QStringLiteral("ISO-8859-1")},
    {QStringLiteral("iso-ir-100"), QStringLiteral("ISO-8859-1")},
    {QStringLiteral("IBM819"), QStringLiteral("ISO-8859-1")},
    {QStringLiteral("cp819"), QStringLiteral("ISO-8859-1")},
    {QStringLiteral("csISOLatin1"), QStringLiteral("ISO-8859-1")},
    {QStringLiteral("cp1252"), QStringLiteral("Windows-1252")},
    {QStringLiteral("x-cp1252"), QStringLiteral("Windows-1252")},
};

// The name as an error message can show it: a header may hold anything, and a message should
// neither break lines nor grow without bound.
QString PrintableCharSet(const QString& charSet)
{
    // A name of exactly 64 characters is shown whole; one of 70 is shown as its first 64 followed
    // by "...".
    constexpr qsizetype cMaxShown = 64;
    QString shown = charSet.left(cMaxShown);
    for (QChar& ch : shown) {
        if (ch.unicode() < 32 || ch.unicode() == 127)
            ch = QLatin1Char('?');
    }
    if (charSet.size() > cMaxShown)
        shown += QStringLiteral("...");
    return shown;
}
} // namespace

// The six table names are tried first, then the aliases, and the result has the table's spelling:
// "utf-8" gives "UTF-8", and "LATIN1" gives "ISO-8859-1" by way of its alias. Nothing is trimmed
// from the name beforehand.
QString TWebCharEncodings::CanonicalCharSet(const QString& charSet)
{
    for (const QString& name : cWebCharSets) {
        if (StrSameText(name, charSet))
            return name;
    }
    // The right-hand name is returned without a second lookup, so each one must be spelled just as
    // in cWebCharSets.
    for (const auto& [alias, name] : cAliases) {
        if (StrSameText(alias, charSet))
            return name;
    }
    // Empty can only mean "not found", since no name in either list is empty; IsSupportedCharSet
    // and GetEncodingType rely on that.
    return QString();
}

bool TWebCharEncodings::IsSupportedCharSet(const QString& charSet)
{
    return !CanonicalCharSet(charSet).isEmpty();
}

QString TWebCharEncodings::DefaultCharSet()
{
    return QStringLiteral("ISO-8859-1");
}

QString TWebCharEncodings::AcceptCharSet()
{
    return CharSets().join(QStringLiteral(", "));
}

TEncodingType TWebCharEncodings::GetEncodingType(const QString& charSet)
{
    const QString name = CanonicalCharSet(charSet);
    // An empty CharSet matches nothing and ends here too, so for a response that names no
    // character set the caller has to pass DefaultCharSet instead.
    if (name.isEmpty())
        throw EWebError(EAssignable::Fmt(
            QStringLiteral("The web server answered in the character set \"%s\", which the "
                           "program cannot read"),
            {PrintableCharSet(charSet)}));
    // The canonical name is passed on, not the one received, so the base lookup need not know the
    // aliases.
    return TEncodingHelperBase::GetEncodingType(name);
}

TEncodingPtr TWebCharEncodings::GetEncoding(const QString& charSet)
{
    return TEncodingHelperBase::GetEncoding(GetEncodingType(charSet));
}
