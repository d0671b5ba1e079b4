#include "UFileProtocol.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

namespace
{
const QLatin1String cFileScheme("file://");

// A file that the desktop would run rather than show: a link in a page never starts a program.
bool IsProgram(const QFileInfo& info)
{
    if (info.isExecutable())
        return true;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    static const char* const programs[] = {
        "application/x-executable", "application/x-sharedlib",         "application/x-shellscript",
        "application/x-desktop",    "application/x-ms-dos-executable", "application/x-msdownload",
        "application/x-msi",        "application/x-java-archive",      "application/vnd.appimage",
        "application/x-bat",
    };
    for (const char* program : programs)
        if (type.inherits(QLatin1String(program)))
            return true;
    return false;
}
} // namespace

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
    if (IsProgram(info))
        throw EProtocol(EAssignable::Fmt(
            QStringLiteral("File \"%s\" is a program: programs are not run from a link"), {URL()}));
    // Rebuilt from the checked path, so only that file can reach the desktop opener.
    Open(QUrl::fromLocalFile(info.absoluteFilePath()));
    return true;
}
