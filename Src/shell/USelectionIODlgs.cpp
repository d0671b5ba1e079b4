/*
 * Hands the runner supplied by TFileDlgUIRunner to TSelectionIOMgr through its static setter.
 */
#include "USelectionIODlgs.h"

#include "UFileDlgRunner.h"
#include "USelectionIOMgr.h"

void InstallSelectionIODlgs()
{
    TSelectionIOMgr::SetDialogRunner(TFileDlgUIRunner::Runner());
}
