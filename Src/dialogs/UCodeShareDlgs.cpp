#include "UCodeShareDlgs.h"

#include "FmCodeExportDlg.h"
#include "FmCodeImportDlg.h"
#include "UCodeShareMgr.h"

void InstallCodeShareDlgs()
{
    TCodeShareMgr::TDialogs dialogs = TCodeShareMgr::GetDialogs();
    // Opened over the active window, as every dialog of the program is when no owner is given.
    dialogs.Export = [](const TSnippet* preselect) { TCodeExportDlg::Execute(nullptr, preselect); };
    dialogs.Import = [](TCodeImportMgr& importMgr) { TCodeImportDlg::Execute(nullptr, importMgr); };
    TCodeShareMgr::SetDialogs(dialogs);
}
