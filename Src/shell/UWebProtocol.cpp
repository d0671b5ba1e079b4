#include "UWebProtocol.h"

bool THTTPProtocol::SupportsProtocol(const QString& url)
{
    return url.startsWith(QLatin1String("http://"), Qt::CaseSensitive);
}

bool THTTPSProtocol::SupportsProtocol(const QString& url)
{
    return url.startsWith(QLatin1String("https://"), Qt::CaseSensitive);
}
