/*
 * Stands between a browser control and its owner for looks, menus, keys and editing commands. The
 * constructor sets the control's callbacks, which pass on to the owner's handlers with the
 * controller as sender, and the destructor clears them. UpdateHostInfo gathers style sheet,
 * selection and scrollbar settings when the control announces a load and hands them over together.
 * A right-click and ShowPopupMenu both end in ShowContextMenu, and the editing commands ask the
 * browser whether they are enabled before they run.
 */
#include "Browser.UUIMgr.h"

#include "Browser.UControlHelper.h"
#include "UExceptions.h"
#include "UMenus.h"

#include <QMenu>
#include <QWebEnginePage>

TWBUIMgr::TWBUIMgr(TWebBrowser* wb, QObject* controller)
    : QObject(controller), fWebBrowser(wb), fController(controller)
{
    Assert(wb != nullptr, "TWBUIMgr.Create: WebBrowser is nil");
    wb->OnBeforeLoad = [this] { UpdateHostInfo(); };
    wb->OnContextMenu = [this](int kind, const QPoint& pt, const QVariantMap& elem) {
        ShowContextMenu(kind, pt, THTMLElem::FromScript(fWebBrowser.data(), elem));
    };
    wb->OnKey = [this](QKeyEvent* event) {
        // Without a handler the key is reported back as not handled.
        bool handled = false;
        if (fOnTranslateAccel)
            fOnTranslateAccel(fController, event, handled);
        return handled;
    };
    wb->OnFocusIn = [this] {
        if (fOnBrowserActivate)
            fOnBrowserActivate(fController);
    };
    wb->OnFocusOut = [this] {
        if (fOnBrowserDeactivate)
            fOnBrowserDeactivate(fController);
    };
}

TWBUIMgr::~TWBUIMgr()
{
    // The callbacks capture this object, so they are cleared unless the control has already gone.
    if (fWebBrowser) {
        fWebBrowser->OnBeforeLoad = nullptr;
        fWebBrowser->OnContextMenu = nullptr;
        fWebBrowser->OnKey = nullptr;
        fWebBrowser->OnFocusIn = nullptr;
        fWebBrowser->OnFocusOut = nullptr;
    }
}

void TWBUIMgr::SetAllowTextSelection(bool value)
{
    // Only stored here: CanSelectAll sees the change at once, the control when UpdateHostInfo next
    // runs.
    fAllowTextSelection = value;
}

void TWBUIMgr::SetExternScript(const IWBExternal12Ptr& obj)
{
    fExternScript = obj;
    // Goes straight to the control, unlike the host options, which wait for UpdateHostInfo. The
    // drop target below is treated the same way.
    if (fWebBrowser)
        fWebBrowser->SetExternal(obj);
}

void TWBUIMgr::SetDropTarget(const IDropTargetPtr& target)
{
    fDropTarget = target;
    if (fWebBrowser)
        fWebBrowser->SetDropTarget(target);
}

void TWBUIMgr::UpdateHostInfo()
{
    if (!fWebBrowser)
        return;
    // The handler works on a copy and may extend or replace it. fCSS itself stays unchanged, so
    // additions do not pile up from one load to the next.
    QString css = fCSS;
    if (fOnUpdateCSS)
        fOnUpdateCSS(fController, css);
    TWBHostOptions options;
    options.CSS = css;
    options.AllowTextSelection = fAllowTextSelection;
    options.HideScrollbars = fScrollbarStyle == TWBScrollbarStyle::sbsHide;
    fWebBrowser->SetHostOptions(options);
}

void TWBUIMgr::ShowContextMenu(int kind, const QPoint& screenPt, const THTMLElem& elem)
{
    bool handled = false;
    if (fOnMenuPopup)
        fOnMenuPopup(fController, screenPt, kind, elem, handled);
    // The browser is tested after the handler has run, because the handler may have closed it.
    if (handled || !fWebBrowser)
        return;
    if (QMenu* menu = PopupMenu(fWebBrowser))
        menu->popup(screenPt);
}

void TWBUIMgr::ShowPopupMenu(const QPoint& screenPt)
{
    // The menu target is asked of the page's host script, so there must be a document to answer.
    if (!fWebBrowser || THTMLDOMHelper::GetDocument(fWebBrowser).IsNil())
        return;
    // The body, with what the menus read of the page, as a right-click would give it.
    const THTMLElem body = THTMLElem::FromScript(
        fWebBrowser, TWBControlHelper::CallHost(fWebBrowser, QStringLiteral("menuTarget")));
    if (body.IsNil())
        return;
    ShowContextMenu(mkDefault, screenPt, body);
}

bool TWBUIMgr::SupportsPopupMenu() const
{
    // A handler alone is enough for true, even though it may decide to show nothing when called.
    return fOnMenuPopup || (fWebBrowser && PopupMenu(fWebBrowser));
}

bool TWBUIMgr::CanCopy() const
{
    // The tests run from left to right and stop at the first that fails. An enabled copy command
    // is not enough: without selected text there is nothing to copy.
    return fWebBrowser &&
           TWBControlHelper::IsCommandEnabled(fWebBrowser, TWBControlHelper::cmdCopy) &&
           !fWebBrowser->page()->selectedText().isEmpty();
}

void TWBUIMgr::CopyToClipboard()
{
    // Checking again here makes a call without a selection do nothing, so the clipboard keeps its
    // content.
    if (CanCopy())
        TWBControlHelper::ExecCommand(fWebBrowser, TWBControlHelper::cmdCopy);
}

bool TWBUIMgr::CanSelectAll() const
{
    // The program's own setting counts as well as the engine's answer: with selection turned off
    // this is false whatever the engine says.
    return fWebBrowser && fAllowTextSelection &&
           TWBControlHelper::IsCommandEnabled(fWebBrowser, TWBControlHelper::cmdSelectAll);
}

void TWBUIMgr::SelectAll()
{
    if (CanSelectAll())
        TWBControlHelper::ExecCommand(fWebBrowser, TWBControlHelper::cmdSelectAll);
}

void TWBUIMgr::ClearSelection()
{
    // fAllowTextSelection is not asked, so an existing selection can be cleared even when
    // selecting is turned off.
    if (fWebBrowser &&
        TWBControlHelper::IsCommandEnabled(fWebBrowser, TWBControlHelper::cmdClearSelection))
        TWBControlHelper::ExecCommand(fWebBrowser, TWBControlHelper::cmdClearSelection);
}

int TWBUIMgr::DocHeight() const
{
    // Nothing is kept here: each call goes from document to body to height again, so callers
    // should ask after the content has changed.
    return THTMLDOMHelper::GetScrollHeight(
        THTMLDOMHelper::GetBodyElem(THTMLDOMHelper::GetDocument(fWebBrowser.data())));
}

QString TWBUIMgr::SelectedText() const
{
    // Reads the selection through the document, while CanCopy asks the page object for its
    // selected text.
    return THTMLDOMHelper::GetTextSelection(THTMLDOMHelper::GetDocument(fWebBrowser.data()));
}
