#include "Web.UCharEncodings.h"

#include "UStrUtils.h"

#include <QStringList>

namespace
{
// Built while the program starts, before any thread can ask for it.
const QStringList cWebCharSets{QStringLiteral("UTF-8"),        QStringLiteral("UTF-16LE"),
                               QStringLiteral("UTF-16BE"),     QStringLiteral("ISO-8859-1"),
                               QStringLiteral("Windows-1252"), QStringLiteral("ASCII")};
} // namespace

bool TWebCharEncodings::IsSupportedCharSet(const QString& charSet)
{
    for (const QString& name : cWebCharSets) {
        if (StrSameText(name, charSet))
            return true;
    }
    return false;
}

QString TWebCharEncodings::DefaultCharSet()
{
    return QStringLiteral("ISO-8859-1");
}

QString TWebCharEncodings::AcceptCharSet()
{
    return CharSets().join(QStringLiteral(", "));
}
