#include "UFileProtocol.h"

#include <QDir>
#include <QFileInfo>

namespace
{
const QLatin1String cFileScheme("file://");
}

bool TFileProtocol::SupportsProtocol(const QString& url)
{
    // Every file URL is ours, well formed or not: a malformed one is refused here with a clear
    // error instead of being left for the browser to follow.
    return url.startsWith(cFileScheme, Qt::CaseSensitive);
}

QString TFileProtocol::NormaliseURL(const QString& url)
{
    if (!url.startsWith(cFileScheme, Qt::CaseSensitive))
        return url;
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != QLatin1String("file") || parsed.hasQuery() ||
        parsed.hasFragment())
        return QString();
    const QString host = parsed.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return QString();
    QUrl local(parsed);
    local.setHost(QString());
    const QString path = local.toLocalFile();
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.contains(QChar(u'\0')))
        return QString();
    return QDir::cleanPath(path);
}

bool TFileProtocol::Execute()
{
    const QString path = NormaliseURL(URL());
    if (path.isEmpty())
        throw EProtocol(
            EAssignable::Fmt(QStringLiteral("\"%s\" is not a valid local file URL"), {URL()}));
    const QFileInfo info(path);
    if (info.isDir())
        throw EProtocol(
            EAssignable::Fmt(QStringLiteral("\"%s\" is a directory. File expected"), {URL()}));
    if (!info.isFile())
        throw EProtocol(EAssignable::Fmt(QStringLiteral("File \"%s\" does not exist"), {URL()}));
    // Rebuilt from the checked path, so only that file can reach the desktop opener.
    Open(QUrl::fromLocalFile(info.absoluteFilePath()));
    return true;
}
