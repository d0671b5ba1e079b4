/*
 * Hosts a web browser control in a frame and decides what happens to its links, keys, styles and
 * script errors. The constructor builds the browser, then a controller whose UI and IO managers
 * call back into the frame's methods. Navigation requests and Shift-clicks both end in
 * NavigateHandler, which offers the URL to the protocol handlers. Keys go through TranslateAccel,
 * which either sends them on to the parent widget, acts on them or leaves them to the browser.
 * StartEngine and WaitForEngine work as a pair: the first loads a blank page and the second waits
 * for that load before a real page is requested.
 */
#include "FrBrowserBase.h"

#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"
#include "Browser.UController.h"
#include "Browser.UUIMgr.h"
#include "UCSSBuilder.h"
#include "UCSSUtils.h"
#include "UColours.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "UFontHelper.h"
#include "UProtocols.h"
#include "UUtils.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

namespace
{
void AddRule(TCSSBuilder& css, const QString& selector, const QStringList& props)
{
    TCSSSelector* rule = css.AddSelector(selector);
    for (const QString& p : props)
        rule->AddProperty(p);
}

// Runs a link through the protocol handlers: true when one dealt with it outside the browser.
bool ExecuteProtocol(const QString& url)
{
    const std::unique_ptr<TProtocol> handler = TProtocolFactory::CreateHandler(url);
    return handler->Execute();
}
} // namespace

TBrowserBaseFrame::TBrowserBaseFrame(QWidget* owner)
    : QWidget(owner), pnlBrowser(new QFrame(this)), wbBrowser(nullptr), fWBController(nullptr)
{
    Assert(owner != nullptr, "TBrowserBaseFrame.Create: AOwner not a TForm");
    setFocusPolicy(Qt::StrongFocus);
    pnlBrowser->setObjectName(QStringLiteral("pnlBrowser"));
    pnlBrowser->setFrameShape(QFrame::NoFrame);
    wbBrowser = new TWebBrowser(pnlBrowser);
    auto* inner = new QVBoxLayout(pnlBrowser);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(wbBrowser);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pnlBrowser);
    setFocusProxy(wbBrowser);

    // The controller is built on the browser, so the browser has to exist first. The callbacks
    // below capture this, so the controller must not outlive the frame.
    fWBController = new TWBController(wbBrowser);
    TWBUIMgr* ui = fWBController->UIMgr();
    ui->SetShow3dBorder(false);
    ui->SetOnTranslateAccel(
        [this](QObject*, QKeyEvent* event, bool& handled) { TranslateAccel(event, handled); });
    ui->SetOnUpdateCSS([this](QObject*, QString& css) { UpdateCSS(css); });
    ui->SetOnBrowserActivate([this](QObject*) { BrowserActivated(); });
    TWBIOMgr* io = fWBController->IOMgr();
    io->SetOnNavigate(
        [this](QObject*, const QString& url, bool& cancel) { NavigateHandler(url, cancel); });
    io->SetOnHTMLEvent([this](QObject* sender, THTMLEventInfo& info) {
        // An exception from a handler is reported here and does not travel on into the code that
        // raised the event.
        try {
            HTMLEventHandler(sender, info);
        } catch (...) {
            TExceptionHandler::Handle(std::current_exception());
        }
    });
    io->SetOnHTMLWindowError(
        [this](QObject* sender, const QString& desc, const QString& url, int line, bool& handled) {
            HTMLWindowErrorHandler(sender, desc, url, line, handled);
        });
    // A Shift-click on a link is the host's: the page does not follow it.
    wbBrowser->SetEventClaims({TWBEventClaim{QStringLiteral("click"), true, true}});
}

TBrowserBaseFrame::~TBrowserBaseFrame()
{
    // Deleted by hand because the browser it works on is a child widget, which the QWidget
    // destructor frees only after this body. The field is already null while the delete runs.
    delete std::exchange(fWBController, nullptr);
}

void TBrowserBaseFrame::StartEngine()
{
    // Does nothing while a blank page is on its way or once the browser has a URL, so repeated
    // calls are harmless and a loaded page is not replaced.
    if (fStartingEngine || !wbBrowser->url().isEmpty())
        return;
    fStartingEngine = true;
    wbBrowser->Load(QUrl(QStringLiteral("about:blank")));
}

// The flag is cleared before the wait begins, so a call made during the wait returns at once, as
// does one made when StartEngine loaded nothing.
void TBrowserBaseFrame::WaitForEngine()
{
    // A page asked for while the blank one still loads would cut it short, and the browser
    // would ask for the page again.
    if (std::exchange(fStartingEngine, false))
        TWBControlHelper::WaitForValidDocToLoad(wbBrowser);
}

bool TBrowserBaseFrame::CanCopy()
{
    return fWBController->UIMgr()->CanCopy();
}

void TBrowserBaseFrame::CopyToClipboard()
{
    fWBController->UIMgr()->CopyToClipboard();
}

bool TBrowserBaseFrame::CanSelectAll()
{
    return fWBController->UIMgr()->CanSelectAll();
}

void TBrowserBaseFrame::SelectAll()
{
    fWBController->UIMgr()->SelectAll();
}

bool TBrowserBaseFrame::HasPopup()
{
    return fWBController->UIMgr()->SupportsPopupMenu();
}

void TBrowserBaseFrame::Popup(const QPoint& pt)
{
    fWBController->UIMgr()->ShowPopupMenu(pt);
}

bool TBrowserBaseFrame::IsBrowserActive() const
{
    const QWidget* focus = QApplication::focusWidget();
    // The focus may sit on a widget inside the browser, so descendants count as well. The window
    // test rules out a browser that has the focus in a window that is not active.
    return focus && (focus == wbBrowser || wbBrowser->isAncestorOf(focus)) &&
           window()->isActiveWindow();
}

void TBrowserBaseFrame::BuildCSS(TCSSBuilder& css)
{
    using TDec = TCSSTextDecoration;
    AddRule(css, QStringLiteral("img"), {TCSS::HideBorderProp(TCSSBorderSide::cssAll)});
    // The general link rule supplies the underline; the class rules below override parts of it.
    // Help and external links change only the colour and so stay underlined.
    AddRule(css, QStringLiteral("a"),
            {TCSS::ColorProp(clWindowText), TCSS::TextDecorationProp(TDec::ctdUnderline)});
    AddRule(css, QStringLiteral("a.help-link"), {TCSS::ColorProp(clGreen)});
    AddRule(css, QStringLiteral("a.snippet-link, a.category-link"),
            {TCSS::ColorProp(clNavy), TCSS::FontStyleProp(TCSSFontStyle::cfsItalic),
             TCSS::TextDecorationProp(TDec::ctdNone)});
    // These links have no underline, so a dotted bottom border marks them on hover instead.
    AddRule(css, QStringLiteral("a:hover.snippet-link, a:hover.category-link"),
            {TCSS::BorderProp(TCSSBorderSide::cssBottom, 1, TCSSBorderStyle::cbsDotted, clNavy)});
    AddRule(css, QStringLiteral("a.command-link"),
            {TCSS::ColorProp(clMaroon), TCSS::FontStyleProp(TCSSFontStyle::cfsItalic),
             TCSS::TextDecorationProp(TDec::ctdNone)});
    AddRule(css, QStringLiteral("a:hover.command-link"),
            {TCSS::BorderProp(TCSSBorderSide::cssBottom, 1, TCSSBorderStyle::cbsDotted, clMaroon)});
    // This selector has the same specificity as the a:hover class rules above (two classes or
    // pseudo-classes and one element), so it hides their border only if it comes later in the
    // sheet. Keep it after them.
    AddRule(css, QStringLiteral(".no-link-decoration a:hover"),
            {TCSS::HideBorderProp(TCSSBorderSide::cssBottom)});
    AddRule(css, QStringLiteral("a.external-link"), {TCSS::ColorProp(clBlue)});
    AddRule(css, QStringLiteral("var"),
            {TCSS::ColorProp(clPurple), TCSS::FontStyleProp(TCSSFontStyle::cfsItalic)});
    QFont mono;
    TFontHelper::SetDefaultMonoFont(mono);
    AddRule(css, QStringLiteral("code"), {TCSS::FontProps(mono, clWindowText)});
    AddRule(css, QStringLiteral(".warning"),
            {TCSS::ColorProp(clRed), TCSS::FontWeightProp(TCSSFontWeight::cfwBold)});
}

void TBrowserBaseFrame::BrowserActivated()
{
    FrameEnter();
}

void TBrowserBaseFrame::FrameEnter()
{
    // Without the second test, a focus change inside the browser would be pulled back from the
    // inner widget to the browser itself.
    if (!wbBrowser->hasFocus() && !wbBrowser->isAncestorOf(QApplication::focusWidget()))
        wbBrowser->setFocus(Qt::OtherFocusReason);
}

void TBrowserBaseFrame::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    FrameEnter();
}

void TBrowserBaseFrame::HTMLEventHandler(QObject* sender, THTMLEventInfo& info)
{
    // The outside handler goes first and can cancel the event, which stops the link handling
    // below.
    if (fOnHTMLEvent)
        fOnHTMLEvent(sender, info);
    if (info.Cancelled() ||
        !info.IsEvent(THTMLEventIntf::DocumentEvents, THTMLEventInfo::DISPID_CLICK))
        return;
    if (!info.ShiftKey())
        return;
    if (info.Anchor().IsNil())
        return;
    // The page has not followed the link (the click was claimed): the handlers do it instead.
    info.SetCancelled(true);
    // NavigateHandler requires this argument, but its answer is not used: the page has already
    // been kept from following the link.
    bool cancel = false;
    NavigateHandler(info.AnchorURL(), cancel);
}

void TBrowserBaseFrame::HTMLWindowErrorHandler(QObject*, const QString& desc, const QString& url,
                                               int line, bool& handled)
{
    // The placeholders are numbered by argument, not by their order in the text: the error
    // description is argument 1 but is printed last, after the document name (2) and the line (3).
    const QString msg = EAssignable::Fmt(
        QStringLiteral("An unexpected error occurred loading a document or "
                       "running a script in the browser control hosted by frame "
                       "%0:s:\n\nDocument: %2:s, line %3:d\nError: \"%1:s\""),
        {QString::fromLatin1(metaObject()->className()), desc, URIBaseName(url), line});
    TExceptionHandler::Handle(std::make_exception_ptr(EBug(msg)));
    handled = true;
}

void TBrowserBaseFrame::UpdateCSS(QString& css)
{
    // The sheet is built afresh on each request and replaces whatever css held. The frame's own
    // rules go in before fOnBuildCSS runs, so the handler adds to a filled builder.
    TCSSBuilder builder;
    BuildCSS(builder);
    if (fOnBuildCSS)
        fOnBuildCSS(this, builder);
    css = builder.AsString();
}

void TBrowserBaseFrame::NavigateHandler(const QString& url, bool& cancel)
{
    try {
        // True when a handler dealt with the link, which stops the browser from loading it; false
        // lets the navigation go ahead.
        cancel = ExecuteProtocol(url);
    } catch (...) {
        // A link whose handler failed must not be loaded by the browser as an ordinary page.
        cancel = true;
        // The engine asks inside a task of its own, where it could not go on while an error box
        // is open: the box comes up once the engine's task has returned.
        QMetaObject::invokeMethod(
            this, [e = std::current_exception()] { TExceptionHandler::Handle(e); },
            Qt::QueuedConnection);
    }
}

// Tells which keys the browser must give up to the window. Ctrl+C and Ctrl+Shift+F are passed out;
// Ctrl+Alt+A is not, because Alt with Ctrl counts only when Shift is held too.
bool TBrowserBaseFrame::IsPassedOut(int key, Qt::KeyboardModifiers modifiers)
{
    // Other modifier bits, such as the keypad flag, are dropped so that the exact comparisons
    // below can match.
    const Qt::KeyboardModifiers mods =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
    const Qt::KeyboardModifiers shiftAltCtrl =
        Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;
    // Qt reports Shift+Tab as Key_Backtab, so both codes are needed to catch Ctrl+Shift+Tab. Plain
    // Tab and Shift+Tab stay with the browser, which can use them to move between links.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return mods == ctrl || mods == shiftCtrl;
    if (key == Qt::Key_Insert || key == Qt::Key_Delete)
        return mods == ctrl;
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return mods == ctrl || mods == shiftCtrl || mods == shiftAltCtrl;
    // Function keys and Esc are passed out whatever the modifiers.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return true;
    if (key == Qt::Key_Escape)
        return true;
    // Only the Alt combinations leave; without Alt these keys still move or scroll within the
    // page.
    if (key == Qt::Key_Home || key == Qt::Key_Left || key == Qt::Key_Right)
        return mods == Qt::AltModifier;
    return false;
}

void TBrowserBaseFrame::TranslateAccel(QKeyEvent* event, bool& handled)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (IsPassedOut(key, event->modifiers())) {
        // Set for every event type, though only presses and releases are sent on below.
        handled = true;
        // A shortcut of the window has had its chance already; the key itself goes to the
        // window, so that keys such as Esc reach the dialog.
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            parentWidget()) {
            // The parent gets a copy, so accepting or ignoring it does not alter the event the
            // browser is still handling. sendEvent returns after delivery, so a local object is
            // enough.
            QKeyEvent copy(event->type(), key, event->modifiers(), event->text(),
                           event->isAutoRepeat(), event->count());
            QCoreApplication::sendEvent(parentWidget(), &copy);
        }
        return;
    }
    // The keypad's Enter arrives with the keypad flag, which the mask above removed, so it counts
    // as unmodified. Shift+Enter matches neither case and is left to the browser.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (mods == Qt::NoModifier || mods == Qt::ControlModifier)) {
        // The link is clicked once, on the press. The release is only marked as handled, so that
        // the browser does not act on half of a key stroke.
        if (event->type() == QEvent::KeyPress) {
            TAnchors::ClickActiveLink(THTMLDOMHelper::GetDocument(wbBrowser));
            handled = true;
        } else if (event->type() == QEvent::KeyRelease) {
            handled = true;
        }
    }
}
