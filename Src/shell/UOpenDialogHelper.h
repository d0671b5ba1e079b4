#pragma once

#include "UBaseObjects.h"

#include <QString>
#include <QStringList>

class TFileDialogEx;

// One filter of a filter string: what the user reads, and the file patterns it stands for.
struct TFileFilter
{
    QString Description;
    QStringList Patterns; // as written, "*.txt"; "*.*" is every file
};

// File-dialog filters are written as one string of description and pattern pairs, separated by
// "|": "Text files (*.txt)|*.txt|All files (*.*)|*.*", a pattern list separating its patterns by
// ";". Filters are counted from 1.
class TFileFilters : public TNoConstructObject
{
public:
    // The filters of Filter; an empty string has none. A string whose parts do not pair up, or
    // a filter without a pattern, is a programming fault (EBug naming the filter string).
    static QList<TFileFilter> Parse(const QString& filter);
    // The same filters as the name filters of QFileDialog: "Text files (*.txt)", with "*.*"
    // written "*" because here every file matches it, also names without a dot.
    static QStringList ToNameFilters(const QString& filter);
    static QString ToNameFilter(const TFileFilter& filter);
};

// The extension of the pattern of the dialog's selected filter, with its dot (".txt"); for a
// list of patterns, that of the last one.
QString FilterIndexToExt(const TFileDialogEx& dlg);
// The index, from 1, of the first filter whose pattern has the extension Ext (compared ignoring
// case, with its dot); DefaultIndex when none has.
int ExtToFilterIndex(const QString& filter, const QString& ext, int defaultIndex);
// The dialog's file name, with the selected filter's extension added when the name has none and
// that extension has no "*".
QString FileOpenFileNameWithExt(const TFileDialogEx& dlg);
// The text typed in the dialog's file-name box; a bare name is taken as one in the dialog's
// current folder.
QString FileOpenEditedFileName(const TFileDialogEx& dlg);
// The same, with the selected filter's extension added as FileOpenFileNameWithExt adds it.
QString FileOpenEditedFileNameWithExt(const TFileDialogEx& dlg);
