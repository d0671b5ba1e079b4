#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// What the SWAG archive holds: categories and the snippets filed under them.

struct TSWAGCategory
{
    QString ID; // the archive's key of the category
    QString Title;
};

// A snippet fetched only for a list ("partial") carries just ID and Title.
struct TSWAGSnippet
{
    quint32 ID = 0;
    QString Category; // ID of its category
    QString FileName; // the archive's name for it: data only, never a path of ours
    // As the archive writes it, with no time zone; null when the archive gives none.
    QDateTime DateStamp;
    QString Title;
    QString Author;
    QString SourceCode;
    bool IsDocument = false; // a text document rather than code
};
