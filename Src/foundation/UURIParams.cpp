/*
 * Collects name and value pairs in a vector and joins them into an encoded query string. The list
 * forms split each line and pass through the single Add, so its duplicate check, a linear search,
 * covers them too.
 */
#include "UURIParams.h"

#include "UDelphiRTL.h"
#include "UURIEncode.h"

TURIParams::TURIParams()
{
    fParams.reserve(24);
}

TURIParams::TURIParams(const QStringList& params) : TURIParams()
{
    Add(params);
}

void TURIParams::Add(const QString& name, const QString& value)
{
    for (const auto& p : fParams)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0)
            throw EListError("Duplicates not allowed");
    fParams.emplace_back(name, value);
}

void TURIParams::Add(const QStringList& params)
{
    for (const QString& line : params) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Splits at the first equals sign: a=b=c gives name a and value b=c; a line without one
        // becomes a name with an empty value.
        Add(eq < 0 ? line : line.left(eq), eq < 0 ? QString() : line.mid(eq + 1));
    }
}

bool TURIParams::IsEmpty() const
{
    return fParams.empty();
}

QString TURIParams::EncodedQueryString() const
{
    QStringList pairs;
    for (const auto& [name, value] : fParams) {
        QString pair = URIEncodeQueryString(name);
        if (!value.isEmpty())
            pair += QLatin1Char('=') + URIEncodeQueryString(value);
        pairs.append(pair);
    }
    return pairs.join(QLatin1Char('&'));
}
