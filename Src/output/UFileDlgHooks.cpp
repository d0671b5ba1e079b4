/*
 * Reads the dialogs' filter strings, in which descriptions and patterns alternate, to turn a
 * 1-based filter index into an extension and back, and to complete a typed file name. Both lookups
 * go through PatternExtension, so they agree on what the extension of a pattern is. No state is
 * kept between calls; the user is reached only through the IFileDlgUI passed in.
 */
#include "UFileDlgHooks.h"

#include "UFormat.h"
#include "UStrUtils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

namespace
{

QString Tr(const char* text)
{
    return QCoreApplication::translate("TFileDlgHelper", text);
}

// The extension of a pattern such as "*.txt"; a pattern listing several ("*.a;*.b") gives the
// first.
QString PatternExtension(const QString& pattern)
{
    const QString first = pattern.section(u';', 0, 0);
    const qsizetype dot = first.lastIndexOf(u'.');
    return dot < 0 ? QString() : first.mid(dot);
}

} // namespace

QString TFileDlgHelper::FilterExtension(const QString& filter, int filterIndex)
{
    const QStringList parts = filter.split(u'|');
    // Patterns are the odd parts: filter 1 is part 1, filter 2 is part 3.
    const qsizetype patternIdx = qsizetype(filterIndex) * 2 - 1;
    if (filterIndex < 1 || patternIdx >= parts.size())
        return {};
    return PatternExtension(parts.at(patternIdx));
}

int TFileDlgHelper::FilterIndexOfExtension(const QString& filter, const QString& ext)
{
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 1; i < parts.size(); i += 2)
        if (StrSameText(PatternExtension(parts.at(i)), ext))
            return int(i / 2 + 1);
    return 1;
}

QString TFileDlgHelper::FileNameWithFilterExt(const QString& fileName, const QString& filter,
                                              int filterIndex)
{
    // A final dot leaves the suffix empty too, hence its own test: "notes." stays as typed, while
    // "notes" can become "notes.txt".
    if (!QFileInfo(fileName).suffix().isEmpty() || fileName.endsWith(u'.'))
        return fileName;
    const QString ext = FilterExtension(filter, filterIndex);
    if (ext.isEmpty() || ext.contains(u'*') || ext.contains(u'?'))
        return fileName;
    return fileName + ext;
}

QString TFileDlgHelper::OverwriteQuestion(const QString& fileName)
{
    return Format(Tr("%s already exists.\r\nDo you want to replace it?"), {fileName});
}

bool TFileDlgHelper::CanOverwrite(IFileDlgUI& ui, const QString& fileName)
{
    return !QFileInfo::exists(fileName) || ui.Confirm(OverwriteQuestion(fileName));
}
