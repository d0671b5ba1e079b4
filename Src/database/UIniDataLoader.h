#pragma once

#include "UExceptions.h"
#include "UIStringList.h"
#include "UVersionInfo.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TMainDBFileReader;

// The ini files of the main database: read from memory, merged with their version-specific
// alternates and filtered by the version-conditional blocks they hold.

class EDatabaseIniFile : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(EDatabaseIniFile, EPelorin)
};

// An ini file held in memory, read from lines. Section and key names match ignoring case and are
// trimmed, as are values; lines starting with ";" are comments; a line without "=" inside a
// section is ignored. A section that appears again continues the first one, and the first
// occurrence of a key is the one read.
class TMemIniFile
{
public:
    TMemIniFile() = default;
    explicit TMemIniFile(const QStringList& lines);
    virtual ~TMemIniFile();

    void SetStrings(const QStringList& lines);
    // Section names in the order they first appear.
    QStringList ReadSections() const;
    bool SectionExists(const QString& section) const;
    virtual QString ReadString(const QString& section, const QString& key,
                               const QString& def) const;
    // The value as the platform's integer conversion reads it, else Def.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // ReadInteger != 0.
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    // Room for a short value of ASCII characters alone, as PeekString gives it.
    struct TPeekBuffer
    {
        char16_t Chars[64];
    };
    // ReadString's answer without a copy where it can be: a string over the file's own text or
    // over Buffer, good only while the file is unchanged and Buffer is not used again. For a
    // value that is looked at once and dropped (a letter, a word of a few kinds): most values
    // of a large file are read that way, and a string made for each is thrown away at once.
    virtual QString PeekString(const QString& section, const QString& key, const QString& def,
                               TPeekBuffer& buffer) const;

protected:
    // SetStrings on lines held elsewhere (the text of the files read): Lines passes each to
    // the sink it is given, in order; a line must last only until the sink returns.
    using TLineSink = std::function<void(QStringView)>;
    using TLineSource = std::function<void(const TLineSink&)>;
    void SetLines(const TLineSource& lines);
    // The raw value, or nothing when the key is missing.
    std::optional<QString> FindValue(const QString& section, const QString& key) const;

private:
    // A key (an index into fKeys) and its value, as a place in fNarrowValues (values of ASCII
    // characters alone, one byte each) or in fWideValues: the files of a large database hold
    // hundreds of thousands of values, mostly short, and a string for each would cost several
    // times the text itself. Keys repeat from section to section and are held once.
    struct TEntry
    {
        qsizetype ValuePos;
        int ValueLen;
        int KeyID : 31;
        bool Wide : 1;
    };
    struct TSection
    {
        QString Name;
        // A section holds a dozen keys or so: a short list is smaller and faster than a hash.
        std::vector<TEntry> Entries;
    };
    const TSection* FindSection(const QString& section) const;
    // The first entry whose key is Key as written, else the first equal ignoring case.
    const TEntry* FindEntry(const TSection& section, QStringView key) const;
    // The same through the class of the file's keys that Key matches, worked out once for each
    // key asked for: a section keeps one key of each class, the first it lists, which is the
    // one the plain search finds.
    const TEntry* FindEntry(const TSection& section, const QString& key) const;
    QString Value(const TEntry& entry) const;

    QStringList fKeys;
    // The class of each key (by key ID) of the keys equal to it ignoring case, numbered by the
    // first key of the class. Equality ignoring case folds one code unit at a time, so it is an
    // equivalence, and keys of a class are as long as each other.
    std::vector<int> fKeyClasses;
    QByteArray fNarrowValues;
    QString fWideValues;
    std::vector<TSection> fSections;
    // Section names to indexes into fSections: as written (most lookups use the names that
    // ReadSections gave, which need no case folding) and case-folded.
    QHash<QString, int> fExactIndex;
    QHash<QString, int> fIndex;
    // The section asked for last, by the name it was asked by: a reader asks for a dozen keys
    // and more of one section in a row. An ini file is read by one thread at a time.
    mutable QString fLastSectionName;
    mutable const TSection* fLastSection = nullptr;
    // The class of the keys asked for so far, -1 for a key no key of the file matches (a
    // reader asks for the same few in every section).
    mutable QHash<QString, int> fKeyMatches;
};

// A file and its alternates X.3.ini and X.4.ini.
class TDatabaseFileMapper
{
public:
    // The existing files among FileName and its two alternates, in that order.
    static std::shared_ptr<IStringList> GetRelatedFiles(const QString& fileName);
    // The same, with FileReader's knowledge of the database's folder.
    static std::shared_ptr<IStringList> GetRelatedFiles(const QString& fileName,
                                                        const TMainDBFileReader& fileReader);
    // FileName with Suffix inserted before its extension.
    static QString AlternateName(const QString& fileName, const QString& suffix);
};

// Evaluates the version-conditional blocks of the merged lines against a program version.
class TDatabasePreprocessor
{
public:
    // Against the program's own product version.
    TDatabasePreprocessor();
    explicit TDatabasePreprocessor(const TVersionNumber& version);

    std::shared_ptr<IStringList> PreProcess(const std::shared_ptr<IStringList>& lines) const;
    // The same one line at a time, State carried from line to line: whether Line is kept, and
    // Kept the line to keep (a view of Line).
    struct TState
    {
        bool InBlock = false;
        bool Taken = false;
    };
    bool Filter(QStringView line, TState& state, QStringView& kept) const;

private:
    // Whether the block that Directive (trimmed) opens is taken; False with IsDirective False
    // for a line that opens no block.
    bool Evaluate(const QString& directive, bool& isDirective) const;

    TVersionNumber fVersion;
};

// An ini file of the main database: the merged and preprocessed lines of the file and its
// alternates. Values enclosed in double quotation marks are read without them.
class TDatabaseIniFile : public TMemIniFile
{
public:
    TDatabaseIniFile(const TMainDBFileReader& fileReader, const QString& fileName);
    TDatabaseIniFile(const TMainDBFileReader& fileReader, const QString& fileName,
                     const TVersionNumber& version);

    QString ReadString(const QString& section, const QString& key,
                       const QString& def) const override;
    QString PeekString(const QString& section, const QString& key, const QString& def,
                       TPeekBuffer& buffer) const override;

private:
    void Load(const TMainDBFileReader& fileReader, const QString& fileName,
              const TDatabasePreprocessor& preprocessor);
};
