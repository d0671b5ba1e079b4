#pragma once

#include "UEncodings.h"
#include "UIStringList.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>

class TFileReadAhead;

// Reads the files of the main database in the one encoding they all share: UTF-8 when the
// master file begins with the UTF-8 byte-order mark (and then every file must), else the ANSI
// code page.
class TMainDBFileReader
{
public:
    // Decides the encoding from MasterFile ("categories.ini"), which must exist. With
    // ReadAheadThreads, the files named to ReadAhead are read on that many worker threads.
    explicit TMainDBFileReader(const QString& masterFile, int readAheadThreads = 0);
    ~TMainDBFileReader();

    QString ReadAllText(const QString& fileName) const;
    // Files that ReadAllText will be asked for next, in that order: they are read ahead, and
    // ReadAllText answers from what was read, or reads a file itself as it would have (with its
    // errors) when the read-ahead did not get it. A file skipped or asked for again is read
    // again. Nothing is read ahead by a reader made without threads.
    void ReadAhead(const QStringList& fileNames) const;
    std::shared_ptr<IStringList> ReadAllStrings(const QString& fileName) const;
    // The lines of ReadAllStrings, each a view that lasts until Line returns.
    void ReadLines(const QString& fileName, const std::function<void(QStringView)>& line) const;

    // Whether FileName is a file, as QFileInfo::isFile answers. A name in the master file's
    // folder, spelt as the master file's path spells it, is looked up in one listing of the
    // folder, read on first use: a database of thousands of categories would otherwise ask the
    // file system about two alternates of each, which are mostly not there.
    bool IsFile(const QString& fileName) const;

    const TEncodingPtr& Encoding() const { return fEncoding; }
    bool HasPreamble() const { return fHasPreamble; }

private:
    TEncodingPtr fEncoding;
    bool fHasPreamble = false;
    // The master file's folder as its path gives it, up to and with the last "/", and the
    // master file's own name.
    QString fFolder;
    QString fMasterName;
    // The names of the folder's files; empty when the listing failed to show even the master
    // file, and then every file is asked about on its own. The reader is used by one thread at a
    // time.
    mutable std::optional<QSet<QString>> fFolderFiles;
    std::unique_ptr<TFileReadAhead> fReadAhead; // null without threads
};
