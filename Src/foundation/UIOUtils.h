#pragma once

#include "UBaseObjects.h"
#include "UEncodings.h"
#include "UExceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

// A file that could not be opened, read or written; the message names the file and the reason.
class EFileIOError : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(EFileIOError, EPelorin)
};

// A file whose content is not what its reader expects.
class EIOUtils : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(EIOUtils, EPelorin)
};

// Whole-file reading and writing. Writes are atomic: the file is replaced only once all of the new
// content is on disk, so a failed write leaves the old file as it was.
class TFileIO : public TNoConstructObject
{
public:
    static QByteArray ReadAllBytes(const QString& fileName);
    static void WriteAllBytes(const QString& fileName, const QByteArray& bytes);
    static void CopyFile(const QString& srcFileName, const QString& destFileName);

    // The file decoded with Encoding. With HasPreamble the file must begin with the encoding's
    // byte-order mark (EIOUtils otherwise), which is skipped; without it nothing is skipped.
    static QString ReadAllText(const QString& fileName, const TEncodingPtr& encoding,
                               bool hasPreamble);
    // ReadAllText's text of a plain file of at most MaxSize bytes, read without blocking and
    // without raising an error for the file: false for anything ReadAllText would fail on or
    // might wait for (a missing or unreadable file, a folder, a FIFO, a missing byte-order mark),
    // and for a larger file, all of which are left to ReadAllText and its errors. For worker
    // threads that read ahead of the thread that reports the errors.
    static bool TryReadAllText(const QString& fileName, const TEncodingPtr& encoding,
                               bool hasPreamble, qint64 maxSize, QString& text);
    // ReadAllText split at CR LF, CR or LF; a final line break makes no empty last line.
    static QStringList ReadAllLines(const QString& fileName, const TEncodingPtr& encoding,
                                    bool hasPreamble);
    // The lines of ReadAllLines, each passed to Line as a view that lasts until Line returns,
    // with the same checks and errors. The text of the whole file is never held: for a file
    // of many megabytes that is a pass through memory saved, and the lines are read while the
    // piece they come from is still in the cache.
    static void ReadLines(const QString& fileName, const TEncodingPtr& encoding, bool hasPreamble,
                          const std::function<void(QStringView)>& line);
    // The encoding's byte-order mark when UsePreamble, then the encoded content.
    static void WriteAllText(const QString& fileName, const QString& content,
                             const TEncodingPtr& encoding, bool usePreamble);
    // Each line followed by CR LF.
    static void WriteAllLines(const QString& fileName, const QStringList& lines,
                              const TEncodingPtr& encoding, bool usePreamble);

    // Writes Bytes atomically, readable and writable by the owner alone, whatever the file's
    // mode was: for configuration that may hold secrets.
    static void WritePrivateFile(const QString& fileName, const QByteArray& bytes);
};
