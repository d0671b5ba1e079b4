#pragma once

#include "UExceptions.h"
#include "USnippetIDs.h"

#include <QString>

// Files holding a list of snippet IDs: UTF-8 with byte-order mark, a watermark line naming the
// kind of file, then one "name<TAB>0|1" line per ID (1 for a user-database snippet), every line
// ended by CR LF. Selection files are of this kind.

class ESnippetIDListFileReader : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(ESnippetIDListFileReader, EPelorin)
};

class ESnippetIDListFileWriter : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(ESnippetIDListFileWriter, EPelorin)
};

class TSnippetIDListFileReader
{
public:
    explicit TSnippetIDListFileReader(const QString& watermark);

    // The IDs in file order. The names are not looked up in the database (nor used for
    // anything but IDs), so a list may name snippets that no longer exist.
    ISnippetIDListPtr ReadFile(const QString& fileName);

private:
    void Parse();

    QString fWatermark;
    ISnippetIDListPtr fSnippetIDs;
    QStringList fLines;
};

class TSnippetIDListFileWriter
{
public:
    explicit TSnippetIDListFileWriter(const QString& watermark);

    // Replaces the file atomically: a failed write leaves any previous file as it was. A name
    // that would break the line format (empty, or holding a TAB or a line break) is refused
    // before anything is written.
    void WriteFile(const QString& fileName, const ISnippetIDListPtr& snippetIDs);

private:
    QString fWatermark;
    QString fBuilder;
};
