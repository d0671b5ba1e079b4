#pragma once

#include "UEncodings.h"
#include "UExceptions.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QBuffer;
class TTextStreamReader;

// A database download that cannot be installed: a stream that is not in the expected form, a
// file name that is not a bare file name, data in an encoding the stream cannot be in.
class EFileUpdater : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(EFileUpdater, EPelorin)
};

// Replaces the files of a folder by those of a database download (the "getdatabase" answer).
//
// The download is hex text, numbers as hexadecimal digits with no separators: a 4-digit file
// count, then per file a 4-digit name length, the name's bytes, a 16-digit Unix time stamp
// (seconds, UTC), an 8-digit content length and the content's bytes. Names and contents are in
// the download's encoding, which must be a byte-oriented one (not UTF-16). Nothing may follow the
// last file but one CR LF, the line break that may end the web answer; no name may come twice,
// and the files must include the main database's master file, "categories.ini".
class TFileUpdater
{
public:
    // Sender, files written so far, number of files.
    using TProgressEvent =
        std::function<void(TFileUpdater* sender, uint32_t filesHandled, uint32_t totalFiles)>;

    // LocalDir is the main-database folder (TAppInfo::AppDataDir): that is the folder the backup
    // holds and restores. EFileUpdater, with nothing touched, for data in UTF-16.
    TFileUpdater(const QString& localDir, const TEncodedData& updateData);
    ~TFileUpdater();
    TFileUpdater(const TFileUpdater&) = delete;
    TFileUpdater& operator=(const TFileUpdater&) = delete;

    // Reads and checks the whole download first, so a malformed one (EFileUpdater) leaves the
    // folder and any backup as they were. Then the main database is backed up, the folder's files
    // (not its sub-folders) are deleted and each downloaded file is written atomically as UTF-8
    // with a byte-order mark, with its modification time set from its time stamp. When writing
    // fails part way the backup is restored and deleted and the error raised again; on success the
    // backup is deleted. Nothing in a download is ever run: it only becomes text files.
    void Execute();

    const TProgressEvent& OnProgress() const { return fOnProgress; }
    void SetOnProgress(TProgressEvent handler) { fOnProgress = std::move(handler); }

private:
    struct TFileData
    {
        QString Name;
        int32_t DOSStamp;
        QByteArray Content; // in the download's encoding
    };

    QList<TFileData> ReadDownload();
    TFileData ReadFile();
    // EFileUpdater when data other than one CR LF follows the declared files, when two of them
    // have one name or when they hold no main database.
    void CheckComplete(const QList<TFileData>& files) const;
    void WriteFiles(const QList<TFileData>& files);
    void WriteDownloadedFile(const QString& path, const TFileData& file) const;
    // Puts what was written to the files of Dir on the disk.
    static void SyncFolder(const QString& dir);

    std::unique_ptr<QBuffer> fData;
    std::unique_ptr<TTextStreamReader> fReader;
    QString fLocalDir;
    TProgressEvent fOnProgress;
};
