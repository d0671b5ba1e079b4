/*
 * Plays the server side of a database update over the files of one folder. Handle goes by the
 * "cmd" parameter: forced failures first, then the check that the program is identified, then the
 * command. The download is built anew for each request unless a test has set its own bytes. No
 * session is kept, so commands work without a log-on.
 */
#include "RefDBUpdateService.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace
{
// Pads with zeros to at least the given digits, but does not cut a longer number: Hex(26, 4) is
// "001A".
QByteArray Hex(quint64 value, int digits)
{
    return QByteArray::number(value, 16).toUpper().rightJustified(digits, '0');
}

QByteArray CRLFText(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // All breaks become LF before any becomes CR LF; otherwise an existing CR LF would end up with
    // a doubled CR.
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    bytes.replace("\n", "\r\n");
    return bytes;
}

// The client trims the whole answer before it splits it into lines and puts a CR LF after the
// last one, so the last file of the stream may end in one line break at most.
bool SurvivesTrimming(const QByteArray& content)
{
    // "x" with one CR LF passes and with two fails. Empty content passes, but a lone CR LF fails,
    // since trimming would lose it.
    QByteArray c = content;
    if (c.endsWith("\r\n"))
        c.chop(2);
    return c.isEmpty() ? content.isEmpty() : !QChar::isSpace(uchar(c.back()));
}

QFileInfoList FilesOf(const QString& folder)
{
    return QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
}
} // namespace

TRefDBUpdateService::TRefDBUpdateService(const QString& folder) : fFolder(folder) {}

void TRefDBUpdateService::SetThrottle(int chunkBytes, int intervalMs)
{
    fChunkBytes = chunkBytes;
    fIntervalMs = intervalMs;
}

void TRefDBUpdateService::SetError(const QString& cmd, int code, const QString& message)
{
    if (code == 0)
        fErrors.remove(cmd);
    else
        fErrors.insert(cmd, {code, message});
}

void TRefDBUpdateService::SetHTTPError(const QString& cmd, int status)
{
    fHTTPErrors.insert(cmd, status);
}

int TRefDBUpdateService::FileCount(const QString& folder)
{
    return int(FilesOf(folder).size());
}

qint64 TRefDBUpdateService::LastUpdate(const QString& folder)
{
    // Remains 0 for an empty folder.
    qint64 newest = 0;
    for (const QFileInfo& fi : FilesOf(folder))
        newest = std::max(newest, fi.lastModified().toSecsSinceEpoch());
    return newest;
}

QByteArray TRefDBUpdateService::BuildStream(const QString& folder)
{
    struct TFile
    {
        QByteArray Name;
        qint64 Stamp;
        QByteArray Content;
    };
    QList<TFile> files;
    for (const QFileInfo& fi : FilesOf(folder)) {
        QFile f(fi.filePath());
        // A file that cannot be opened is left out; the count written below is that of the list,
        // so the stream still agrees with itself.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        files.append(
            {fi.fileName().toUtf8(), fi.lastModified().toSecsSinceEpoch(), CRLFText(f.readAll())});
    }
    // Moves the first suitable file to the end and keeps the rest in order: if B is the first that
    // fits, A, B, C becomes A, C, B. With none suitable the order stands.
    const auto last = std::find_if(files.begin(), files.end(),
                                   [](const TFile& f) { return SurvivesTrimming(f.Content); });
    if (last != files.end())
        std::rotate(last, last + 1, files.end());
    QByteArray s = Hex(quint64(files.size()), 4);
    for (const TFile& f : files) {
        // Lengths count UTF-8 bytes, not characters.
        s += Hex(quint64(f.Name.size()), 4) + f.Name;
        // The 64-bit stamp goes out as two halves, high one first: 1700000000 becomes 00000000 and
        // 6553F100.
        s += Hex(quint64(f.Stamp) >> 32, 8) + Hex(quint64(f.Stamp) & 0xFFFFFFFFu, 8);
        s += Hex(quint64(f.Content.size()), 8) + f.Content;
    }
    return s;
}

TRefResponse TRefDBUpdateService::Handle(const TRefRequest& request)
{
    const QString cmd = request.Param("cmd");
    // Wins over a service error set for the same command, and both come before the identification
    // check.
    if (fHTTPErrors.contains(cmd))
        return TRefResponse::HTTPError(fHTTPErrors.value(cmd), "Service Failure");
    if (fErrors.contains(cmd))
        return TRefResponse::StdError(fErrors.value(cmd).first, fErrors.value(cmd).second);
    if (request.Param("progid").isEmpty() || request.Param("version").isEmpty())
        return TRefResponse::StdError(2, QStringLiteral("Program not identified"));
    if (cmd == QLatin1String("logon")) {
        fLastCaller = request.Param("caller");
        return TRefResponse::StdOk();
    }
    if (cmd == QLatin1String("logoff"))
        return TRefResponse::StdOk();
    if (cmd == QLatin1String("filecount"))
        return TRefResponse::StdOk({QString::number(FileCount(fFolder))});
    if (cmd == QLatin1String("lastupdate"))
        return TRefResponse::StdOk({QString::number(LastUpdate(fFolder))});
    if (cmd == QLatin1String("getdatabase")) {
        // A replaced download still follows the success line, so a test can spoil the stream but
        // not the status here.
        TRefResponse r =
            TRefResponse::Text("0\r\n" + (fDownload ? *fDownload : BuildStream(fFolder)));
        r.ChunkBytes = fChunkBytes;
        r.ChunkIntervalMs = fIntervalMs;
        return r;
    }
    return TRefResponse::StdError(1, QStringLiteral("Unknown command \"%1\"").arg(cmd));
}
