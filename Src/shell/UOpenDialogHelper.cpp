/*
 * Turns "|"-separated filter strings into Qt name filters, and maps between a filter's index and
 * its extension. The functions that complete a file name end in WithFilterExt, which takes the
 * extension from FilterIndexToExt. The string is parsed again on each use, so a malformed one
 * raises EBug wherever it is needed.
 */
#include "UOpenDialogHelper.h"

#include "UCommonDlg.h"
#include "UExceptions.h"
#include "UStrUtils.h"

#include <QFileInfo>

namespace
{
// The extension of a file name or pattern, with its dot: "" when the last part has none.
QString ExtractFileExt(const QString& name)
{
    // The dot counts only after the last slash: "/a.b/file" has its dot at 2 and slash at 4,
    // giving "". With neither present both are -1, which also gives "".
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? name.mid(dot) : QString();
}

QString WithFilterExt(const QString& fileName, const TFileDialogEx& dlg)
{
    if (fileName.isEmpty() || !ExtractFileExt(fileName).isEmpty())
        return fileName;
    const QString ext = FilterIndexToExt(dlg);
    // "*.*" yields ".*", which would turn "notes" into "notes.*". An empty extension passes this
    // test and adds nothing.
    if (ext.contains(QLatin1Char('*')))
        return fileName;
    return fileName + ext;
}
} // namespace

QList<TFileFilter> TFileFilters::Parse(const QString& filter)
{
    QList<TFileFilter> result;
    if (filter.isEmpty())
        return result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // "A|*.a|B" splits into three parts, leaving B without a pattern; the loop below reads parts[i
    // + 1] unchecked and relies on this.
    if (parts.size() % 2 != 0)
        throw EBug(EAssignable::Fmt(QStringLiteral("File filter \"%s\" has a description without "
                                                   "a pattern"),
                                    {filter}));
    for (int i = 0; i < parts.size(); i += 2) {
        TFileFilter f;
        f.Description = parts[i];
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = StrTrim(p);
            if (!pattern.isEmpty())
                f.Patterns.append(pattern);
        }
        if (f.Patterns.isEmpty())
            throw EBug(EAssignable::Fmt(QStringLiteral("File filter \"%s\" has an empty pattern"),
                                        {filter}));
        result.append(f);
    }
    return result;
}

QString TFileFilters::ToNameFilter(const TFileFilter& filter)
{
    QStringList patterns;
    for (const QString& p : filter.Patterns) {
        const QString qtPattern = p == QLatin1String("*.*") ? QStringLiteral("*") : p;
        if (!patterns.contains(qtPattern))
            patterns.append(qtPattern);
    }
    // The dialog reads the patterns from the last parentheses of the name, so a description
    // that lists its patterns itself gives up that list for the real one.
    QString description = StrTrim(filter.Description);
    // "All files (*.*)" is cut to "All files" and, its pattern now being "*", ends as "All files
    // (*)".
    if (description.endsWith(QLatin1Char(')'))) {
        const int open = description.lastIndexOf(QLatin1Char('('));
        if (open >= 0)
            description = StrTrim(description.left(open));
    }
    const QString list = patterns.join(QLatin1Char(' '));
    if (description.isEmpty())
        return list;
    return description + QStringLiteral(" (") + list + QLatin1Char(')');
}

QStringList TFileFilters::ToNameFilters(const QString& filter)
{
    QStringList result;
    for (const TFileFilter& f : Parse(filter))
        result.append(ToNameFilter(f));
    return result;
}

QString FilterIndexToExt(const TFileDialogEx& dlg)
{
    const QList<TFileFilter> filters = TFileFilters::Parse(dlg.Filter());
    const int index = dlg.FilterIndex();
    // Indexes count from 1; one outside the list gives "", so no extension is added.
    if (index < 1 || index > filters.size())
        return QString();
    return ExtractFileExt(filters[index - 1].Patterns.last());
}

int ExtToFilterIndex(const QString& filter, const QString& ext, int defaultIndex)
{
    const QList<TFileFilter> filters = TFileFilters::Parse(filter);
    for (int i = 0; i < filters.size(); ++i) {
        // Only the last pattern is compared: "*.htm;*.html" is found by ".html", not by ".htm".
        if (ExtractFileExt(filters[i].Patterns.last()).compare(ext, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return defaultIndex;
}

QString FileOpenFileNameWithExt(const TFileDialogEx& dlg)
{
    return WithFilterExt(dlg.FileName(), dlg);
}

QString FileOpenEditedFileName(const TFileDialogEx& dlg)
{
    const QString text = dlg.EditedText();
    // Empty text must stay empty, or it would become the folder itself. Text with a slash, such as
    // "sub/a.txt", is not joined to the folder.
    if (text.isEmpty() || !QFileInfo(text).isRelative() || text.contains(QLatin1Char('/')))
        return text;
    QString folder = dlg.directory().absolutePath();
    // The root folder already ends in a slash.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + text;
}

QString FileOpenEditedFileNameWithExt(const TFileDialogEx& dlg)
{
    return WithFilterExt(FileOpenEditedFileName(dlg), dlg);
}
