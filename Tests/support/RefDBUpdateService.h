#pragma once

#include "RefServer.h"

#include <QMap>
#include <optional>

// The database-update service: "logon", "filecount", "lastupdate", "getdatabase" and "logoff",
// serving the main database in a folder. Tests may replace the download, slow it down or make a
// command fail.
class TRefDBUpdateService : public TRefHandler
{
public:
    explicit TRefDBUpdateService(const QString& folder);

    QString Prefix() const override { return QStringLiteral("/websvc/pelorin-updt"); }
    TRefResponse Handle(const TRefRequest& request) override;

    void SetFolder(const QString& folder) { fFolder = folder; }
    const QString& Folder() const { return fFolder; }
    // Bytes to send after the status line of "getdatabase" in place of the folder's stream.
    void SetDownload(std::optional<QByteArray> payload) { fDownload = std::move(payload); }
    // Sends "getdatabase" in pieces of ChunkBytes every IntervalMs milliseconds (0: at once).
    void SetThrottle(int chunkBytes, int intervalMs);
    // Command Cmd answers with the service error Code and Message; a code of 0 removes it.
    void SetError(const QString& cmd, int code, const QString& message);
    // Command Cmd answers with this HTTP status.
    void SetHTTPError(const QString& cmd, int status);
    // The caller named at the latest log-on.
    const QString& LastCaller() const { return fLastCaller; }

    // The "getdatabase" stream of the files directly inside Folder, in UTF-8: a hexadecimal file
    // count, then for each file its name, Unix time stamp and content, each after its hexadecimal
    // length. Contents lose a UTF-8 byte-order mark and get CR LF line breaks, which is how the
    // client sees them after splitting the answer into lines.
    static QByteArray BuildStream(const QString& folder);
    // The newest modification time of those files, as a Unix time stamp.
    static qint64 LastUpdate(const QString& folder);
    static int FileCount(const QString& folder);

private:
    QString fFolder;
    std::optional<QByteArray> fDownload;
    int fChunkBytes = 0;
    int fIntervalMs = 0;
    QMap<QString, QPair<int, QString>> fErrors;
    QMap<QString, int> fHTTPErrors;
    QString fLastCaller;
};
