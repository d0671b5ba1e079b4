#pragma once

#include "UBaseObjects.h"
#include "UView.h"

#include <functional>

class TCodeImportMgr;
class TSnippet;

// Starts the wizards that share user-defined code: export to a file, import from one, and
// submission. The wizards are dialogs of the user interface, which installs them here.
class TCodeShareMgr : public TNoConstructObject
{
public:
    struct TDialogs
    {
        // The export dialog, with the snippet to preselect (or none).
        std::function<void(const TSnippet* preselect)> Export;
        // The import wizard working through the given import manager.
        std::function<void(TCodeImportMgr& importMgr)> Import;
        // The submission wizard, with the snippet to preselect (or none).
        std::function<void(const TSnippet* preselect)> Submit;
    };
    static void SetDialogs(const TDialogs& dialogs);
    // The dialogs installed so far, so that one part of the user interface can install its own
    // and keep the others'.
    static TDialogs GetDialogs();

    // The database holds a user-defined snippet.
    static bool CanShare();
    static void ExportCode(const IViewPtr& viewItem);
    static void ImportCode();
    static void Submit(const IViewPtr& viewItem);

    // The snippet of a snippet view when it is user-defined; none for anything else.
    static const TSnippet* PreselectedSnippet(const IViewPtr& viewItem);

private:
    static TDialogs& Dialogs();
};
