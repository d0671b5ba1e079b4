#pragma once

#include "UEncodings.h"

#include <QList>
#include <QString>
#include <array>

// The kinds of file that source code is saved as, with their extensions, descriptions and the
// text encodings each can be written in.

enum class TSourceFileType
{
    sfText,
    sfPascal,
    sfHTML,
    sfRTF
};

inline constexpr std::size_t SourceFileTypeCount =
    static_cast<std::size_t>(TSourceFileType::sfRTF) + 1;

// One encoding a file type can be written in, as the user sees it.
struct TSourceFileEncoding
{
    TEncodingType EncodingType = TEncodingType::etSysDefault;
    QString DisplayName;

    TSourceFileEncoding() = default;
    TSourceFileEncoding(TEncodingType encodingType, const QString& displayName)
        : EncodingType(encodingType), DisplayName(displayName)
    {
    }
};

using TSourceFileEncodings = QList<TSourceFileEncoding>;

struct TSourceFileTypeInfo
{
    QString Extension; // with its dot
    QString DisplayName;
    TSourceFileEncodings Encodings; // in the order offered

    TSourceFileTypeInfo() = default;
    TSourceFileTypeInfo(const QString& extension, const QString& displayName,
                        const TSourceFileEncodings& encodings)
        : Extension(extension), DisplayName(displayName), Encodings(encodings)
    {
    }
};

class TSourceFileInfo
{
public:
    TSourceFileInfo() = default;

    const TSourceFileTypeInfo& FileTypeInfo(TSourceFileType fileType) const;
    void SetFileTypeInfo(TSourceFileType fileType, const TSourceFileTypeInfo& info);

    // Every type in declaration order as "description (*.ext)|*.ext", joined by "|".
    QString FilterString() const;
    // The first type whose extension is Ext ignoring case; sfText when none is.
    TSourceFileType FileTypeFromExt(const QString& ext) const;

    const QString& DefaultFileName() const { return fDefaultFileName; }
    // Stores Value made into a Pascal identifier: words capitalised and joined, every character
    // an identifier cannot hold replaced by "_".
    void SetDefaultFileName(const QString& value);

    // What the save dialog offers for a type whose encoding query gave Queried: those, or ANSI
    // alone when it gave nothing.
    static TSourceFileEncodings OfferedEncodings(const TSourceFileEncodings& queried);
    // The 0-based entry of Offered to select when the file type changes: the one of Previous
    // when offered, else the first.
    static int EncodingIndexToSelect(const TSourceFileEncodings& offered, TEncodingType previous);

    // The encodings ANSI, UTF-8, UTF-16 LE and UTF-16 BE as offered to the user.
    static TSourceFileEncoding AnsiEncoding();
    static TSourceFileEncoding UTF8Encoding();
    static TSourceFileEncoding UTF16LEEncoding();
    static TSourceFileEncoding UTF16BEEncoding();

private:
    std::array<TSourceFileTypeInfo, SourceFileTypeCount> fFileTypeInfo;
    QString fDefaultFileName;
};
