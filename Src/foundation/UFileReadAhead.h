#pragma once

#include "UEncodings.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// Reads text files on a few worker threads ahead of a reader that will ask for them in a known
// order: a database of thousands of small files otherwise waits on the file system for each in
// turn. It is only a cache. A file it could not read (missing, not a plain file, not in its
// encoding, too large) or has not got to yet is answered with nothing, and the asker reads it
// the ordinary way (TFileIO::ReadAllText), which raises the ordinary error at the ordinary point
// of its work. What it answers is what TFileIO::ReadAllText gives for the file.
//
// The workers stay at most a window of files and of bytes ahead of the asker, so the texts
// waiting to be taken stay few whatever the number of files. The read-ahead is used by one
// thread at a time; its workers start with the first files added and end when it is destroyed,
// at once for those waiting and after the file in hand for the others.
class TFileReadAhead
{
public:
    // A file to read and how to decode it, as TFileIO::ReadAllText takes them.
    struct TFile
    {
        QString FileName;
        TEncodingPtr Encoding;
        bool HasPreamble = false;
    };

    // Threads: the workers (none: nothing is read ahead). Window: the most files read, or being
    // read, ahead of the asker; WindowBytes: the most bytes of text held, beyond which no other
    // file is started; MaxFileSize: larger files are left to the asker, who reads them a piece
    // at a time.
    TFileReadAhead(int threads, int window, qint64 windowBytes, qint64 maxFileSize);
    TFileReadAhead(const TFileReadAhead&) = delete;
    TFileReadAhead& operator=(const TFileReadAhead&) = delete;
    ~TFileReadAhead();

    // Files that will be asked for, in the order they will be, after those added before. A file
    // may come more than once.
    void Add(const std::vector<TFile>& files);

    // The text of File when it was read ahead, waiting for it when a worker has it in hand.
    // Nothing when it was not, or not in the same encoding: the asker reads it then. The files
    // added before it that were not asked for are skipped: a file is answered once, and one
    // skipped or asked for again is the asker's to read.
    std::optional<QString> Take(const TFile& file);

    // Drops every file added and not yet asked for.
    void Clear();

    // How many texts have been read and wait to be taken: never more than the window holds.
    int ReadCount() const;

private:
    struct TShared;
    std::unique_ptr<TShared> fShared;
};
