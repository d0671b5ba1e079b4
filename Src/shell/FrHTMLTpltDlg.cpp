/*
 * Loads an HTML template, lets the caller's function fill it and shows the result.
 */
#include "FrHTMLTpltDlg.h"

#include "Browser.UControl.h"
#include "Browser.UController.h"
#include "Browser.UIOMgr.h"
#include "UHTMLTemplate.h"

THTMLTpltDlgFrame::THTMLTpltDlgFrame(QWidget* owner) : THTMLDlgFrame(owner)
{
    setObjectName(QStringLiteral("frmHTMLTpltDlg"));
}

void THTMLTpltDlgFrame::Initialise(const TResIdent& resName, const TResolver& resolver)
{
    THTMLTemplate tplt(TModuleHandle::Program(), TResIdent(RT_HTML), resName);
    // Calling an empty std::function throws, so without a resolver the template is shown unfilled.
    if (resolver)
        resolver(tplt);
    WBController()->IOMgr()->LoadFromString(tplt.HTML());
}
