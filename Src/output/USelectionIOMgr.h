#pragma once

#include "UBaseObjects.h"
#include "UFileDlgHooks.h"
#include "USearch.h"

#include <QString>

// Stores the snippets of the current search result in a selection file, and loads such a file
// as a search. The file dialogs belong to the user interface, which installs a runner for them.
class TSelectionIOMgr : public TNoConstructObject
{
public:
    static void SetDialogRunner(const TFileDlgRunner& runner);

    // A search is active and has found something.
    static bool CanSaveCurrentSelection();
    // Asks for a file and writes the current selection to it; False when the user cancelled.
    static bool SaveCurrentSelection();
    // Asks for a file and makes a search for the snippets it lists; False (and no search) when
    // the user cancelled.
    static bool LoadSelectionSearch(ISearchPtr& search);

    // The selection file's first line.
    static QString Watermark();
    // "Pelorin selection files (*.plsel)|*.plsel|All files (*.*)|*.*"
    static QString FilterString();

private:
    static TFileDlgParams DlgParams(TFileDlgKind kind, const QString& title,
                                    const QString& helpKeyword);
    static bool RunDialog(TFileDlgParams& params);
};
