#pragma once

#include "DB.USnippetKind.h"

#include <QList>
#include <QStringList>

// Maps the entries of a snippet-kind drop-down to snippet kinds: the kinds in order of their
// display names, ignoring case.
class TSnipKindListAdapter
{
public:
    TSnipKindListAdapter();

    // Position of Kind in the list, -1 when absent.
    int IndexOf(TSnippetKind kind) const;
    // The kind at Index, which must be a position of the list.
    TSnippetKind SnippetKind(int index) const;
    // Appends the display names in list order.
    void ToStrings(QStringList& strings) const;

private:
    QList<TSnippetKindInfo> fSnipKindList;
};
