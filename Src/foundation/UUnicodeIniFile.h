#pragma once

#include "UIOUtils.h"

#include <QString>
#include <QStringList>
#include <vector>

// An ini file kept as UTF-16 little-endian text with a byte-order mark and CR LF line breaks.
//
// It behaves as the classic profile functions do on such a file: section and key names match
// without regard to case; names and values are read with surrounding blanks and tabs removed and
// with one pair of enclosing double (or single) quotation marks dropped; lines starting with ";"
// are comments; a key written to a section that does not exist appends the section at the end.
// Lines it does not understand are kept as they are. The whole file is read when the object is
// made and written back only by UpdateFile, atomically and readable by the owner alone.
class TUnicodeIniFile
{
public:
    // Reads FileName when it exists; a missing file is an empty one. A file that exists but cannot
    // be read raises EFileIOError.
    explicit TUnicodeIniFile(const QString& fileName);

    const QString& FileName() const { return fFileName; }

    bool SectionExists(const QString& section) const;
    // The section's items as "name=value" lines, in file order; empty for a missing section.
    QStringList ReadSectionValues(const QString& section) const;
    QString ReadString(const QString& section, const QString& key, const QString& def) const;

    // Replaces the first item of that name, or adds it at the end of the section.
    void WriteString(const QString& section, const QString& key, const QString& value);
    // Removes every item of that name from the section (from every copy of it, if repeated).
    void DeleteKey(const QString& section, const QString& key);
    // Removes the section's header and every line of it (every copy of it, if repeated).
    void EraseSection(const QString& section);

    // Writes the whole file: UTF-16 LE with byte-order mark, CR LF, mode 0600, atomically.
    void UpdateFile() const;
    // The whole file as it would be written.
    QByteArray ToBytes() const;

    // Creates (or replaces) FileName holding only the UTF-16 LE byte-order mark, mode 0600.
    static void CreateEmptyFile(const QString& fileName);

private:
    struct TSection
    {
        QString Name;
        QString Header;    // the header line as found, or "[Name]" for new sections
        QStringList Lines; // everything between this header and the next
    };

    const TSection* FindSection(const QString& section) const;
    TSection* FindSection(const QString& section);
    void Parse(const QString& text);

    QString fFileName;
    QStringList fPreamble; // lines before the first section header
    std::vector<TSection> fSections;
};
