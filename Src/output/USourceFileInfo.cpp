/*
 * Holds the extension, description and encodings of each source file type and derives from them
 * what a save dialog needs: its filter, the type behind an extension, a default file name and the
 * encoding to select. The table is indexed by the type's ordinal and starts out empty, so
 * SetFileTypeInfo must fill it before the filter and the extension look-up are of use.
 */
#include "USourceFileInfo.h"

#include "UExceptions.h"
#include "UFormat.h"
#include "USourceGen.h"
#include "UStrUtils.h"

#include <QCoreApplication>
#include <QStringList>

namespace
{

QString Tr(const char* text)
{
    return QCoreApplication::translate("TSourceFileInfo", text);
}

bool IsAsciiLetter(QChar ch)
{
    return (ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z');
}

bool IsAsciiDigit(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

} // namespace

const TSourceFileTypeInfo& TSourceFileInfo::FileTypeInfo(TSourceFileType fileType) const
{
    return fFileTypeInfo[static_cast<std::size_t>(fileType)];
}

void TSourceFileInfo::SetFileTypeInfo(TSourceFileType fileType, const TSourceFileTypeInfo& info)
{
    fFileTypeInfo[static_cast<std::size_t>(fileType)] = info;
}

QString TSourceFileInfo::FilterString() const
{
    QStringList filters;
    // The extension brings its own dot, so only the asterisk is added: "Pascal" with ".pas" gives
    // "Pascal (*.pas)|*.pas".
    for (const TSourceFileTypeInfo& info : fFileTypeInfo)
        filters.append(
            Format(QStringLiteral("%0:s (*%1:s)|*%1:s"), {info.DisplayName, info.Extension}));
    return filters.join(u'|');
}

TSourceFileType TSourceFileInfo::FileTypeFromExt(const QString& ext) const
{
    for (std::size_t i = 0; i < fFileTypeInfo.size(); ++i)
        if (StrSameText(fFileTypeInfo[i].Extension, ext))
            return static_cast<TSourceFileType>(i);
    return TSourceFileType::sfText;
}

void TSourceFileInfo::SetDefaultFileName(const QString& value)
{
    // Words are capitalised first because the white space that separates them is then removed.
    QString name = StrStripWhiteSpace(StrCapitaliseWords(value));
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar ch = name.at(i);
        // A leading digit is replaced, not prefixed: "3D" becomes "_D".
        const bool ok = i == 0 ? IsAsciiLetter(ch) || ch == u'_'
                               : IsAsciiLetter(ch) || IsAsciiDigit(ch) || ch == u'_';
        if (!ok)
            name[i] = u'_';
    }
    // After the replacements only an empty name can fail, from a value that is empty or all white
    // space.
    Assert(IsValidPascalIdent(name, false),
           QStringLiteral("TSourceFileInfo.SetFileName: Not a valid identifier"));
    fDefaultFileName = name;
}

TSourceFileEncoding TSourceFileInfo::AnsiEncoding()
{
    return {TEncodingType::etSysDefault, Tr("ANSI (Default)")};
}

TSourceFileEncoding TSourceFileInfo::UTF8Encoding()
{
    return {TEncodingType::etUTF8, Tr("UTF-8")};
}

TSourceFileEncoding TSourceFileInfo::UTF16LEEncoding()
{
    return {TEncodingType::etUTF16LE, Tr("Unicode (Little Endian)")};
}

TSourceFileEncoding TSourceFileInfo::UTF16BEEncoding()
{
    return {TEncodingType::etUTF16BE, Tr("Unicode (Big Endian)")};
}

TSourceFileEncodings TSourceFileInfo::OfferedEncodings(const TSourceFileEncodings& queried)
{
    return queried.isEmpty() ? TSourceFileEncodings{AnsiEncoding()} : queried;
}

int TSourceFileInfo::EncodingIndexToSelect(const TSourceFileEncodings& offered,
                                           TEncodingType previous)
{
    for (qsizetype i = 0; i < offered.size(); ++i)
        if (offered.at(i).EncodingType == previous)
            return int(i);
    // Also the result for an empty list; OfferedEncodings never returns one, so 0 is a valid entry
    // of its result.
    return 0;
}
