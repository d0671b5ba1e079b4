#include "Browser.UController.h"

#include "Browser.UControl.h"
#include "Browser.UIOMgr.h"
#include "Browser.UUIMgr.h"
#include "UExceptions.h"

TWBController::TWBController(TWebBrowser* webBrowser)
    : QObject(webBrowser), fWebBrowser(webBrowser), fIOMgr(nullptr), fUIMgr(nullptr)
{
    Assert(webBrowser != nullptr, "TWBController.Create: WebBrowser is nil");
    fIOMgr = new TWBIOMgr(webBrowser);
    fIOMgr->setParent(this);
    fUIMgr = new TWBUIMgr(webBrowser, this);
}

TWBController::~TWBController()
{
    // The UI manager first, then the I/O manager: each unhooks itself from the control.
    delete std::exchange(fUIMgr, nullptr);
    delete std::exchange(fIOMgr, nullptr);
}
