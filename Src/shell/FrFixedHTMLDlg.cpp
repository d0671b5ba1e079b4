/*
 * Points a dialog's browser straight at an HTML resource of the program, without filling in
 * anything on the way.
 */
#include "FrFixedHTMLDlg.h"

#include "Browser.UControl.h"
#include "Browser.UController.h"
#include "Browser.UIOMgr.h"

TFixedHTMLDlgFrame::TFixedHTMLDlgFrame(QWidget* owner) : THTMLDlgFrame(owner)
{
    setObjectName(QStringLiteral("frmFixedHTMLDlg"));
}

void TFixedHTMLDlgFrame::Initialise(const TResIdent& resName)
{
    WBController()->IOMgr()->NavigateToResource(TModuleHandle::Program(), resName);
}
