/*
 * Loads pages into a browser control and turns the control's callbacks into calls on the owner's
 * handlers. Every load goes through NavigateToURL, which starts it and waits for the document;
 * LoadFromString first registers the HTML with the engine as a page and afterwards gives up the
 * one before. In the other direction a DOM event arrives as a map, gets its id and cancellability
 * from the event table and reaches the handler as an info object that answers from that map. The
 * constructor sets the control's callbacks and the destructor clears them, so a control can serve
 * one manager at a time.
 */
#include "Browser.UIOMgr.h"

#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"
#include "Browser.UEngine.h"
#include "UExceptions.h"

#include <QStringEncoder>

namespace
{
// One row of the table below. An event type added there is picked up by both DispatchIdOf and
// IsCancellable.
struct TEventType
{
    const char* Type;
    int DispatchId;
    bool Cancellable;
};

// The document events the host script relays, with the ids and cancellability the program
// gives them.
constexpr TEventType kEventTypes[] = {
    {"click", THTMLEventInfo::DISPID_CLICK, true},
    {"dblclick", THTMLEventInfo::DISPID_DBLCLICK, true},
    {"keydown", THTMLEventInfo::DISPID_KEYDOWN, false},
    {"keypress", THTMLEventInfo::DISPID_KEYPRESS, true},
    {"keyup", THTMLEventInfo::DISPID_KEYUP, false},
    {"mousedown", THTMLEventInfo::DISPID_MOUSEDOWN, false},
    {"mousemove", THTMLEventInfo::DISPID_MOUSEMOVE, false},
    {"mouseup", THTMLEventInfo::DISPID_MOUSEUP, false},
    {"readystatechange", THTMLEventInfo::DISPID_READYSTATECHANGE, false},
    {"contextmenu", THTMLEventInfo::DISPID_CONTEXTMENU, true},
};

// The comparison respects case. The pointer leads into the constant table, so it stays valid; null
// means an unknown type.
const TEventType* FindType(const QString& type)
{
    for (const TEventType& t : kEventTypes)
        if (type == QLatin1String(t.Type))
            return &t;
    return nullptr;
}
} // namespace

THTMLEventInfo::THTMLEventInfo(TWebBrowser* wb, THTMLEventIntf intf, int dispatchId, bool canCancel,
                               const QVariantMap& args)
    : fWB(wb), fEventIntf(intf), fDispatchId(dispatchId), fCanCancel(canCancel), fArgs(args)
{
}

QString THTMLEventInfo::Name() const
{
    return fArgs.value(QStringLiteral("type")).toString();
}

void THTMLEventInfo::SetCancelled(bool value)
{
    if (fCanCancel)
        fCancelled = value;
}

THTMLElem THTMLEventInfo::Source() const
{
    return THTMLElem::FromScript(fWB.data(), fArgs.value(QStringLiteral("target")));
}

THTMLElem THTMLEventInfo::Anchor() const
{
    return THTMLElem::FromScript(fWB.data(), fArgs.value(QStringLiteral("anchor")));
}

QString THTMLEventInfo::AnchorURL() const
{
    return fArgs.value(QStringLiteral("anchorHref")).toString();
}

bool THTMLEventInfo::ShiftKey() const
{
    // A key the event lacks reads as false, so an event without modifier data counts as
    // unmodified. CtrlKey and AltKey work the same way.
    return fArgs.value(QStringLiteral("shiftKey")).toBool();
}

bool THTMLEventInfo::CtrlKey() const
{
    return fArgs.value(QStringLiteral("ctrlKey")).toBool();
}

bool THTMLEventInfo::AltKey() const
{
    return fArgs.value(QStringLiteral("altKey")).toBool();
}

bool THTMLEventInfo::IsEvent(THTMLEventIntf intf, int dispatchId) const
{
    return fEventIntf == intf && fDispatchId == dispatchId;
}

bool THTMLEventInfo::ElemHasId(const QString& id) const
{
    // Without the nil test an event with no source would have an empty id and so match an empty
    // Id.
    return !Source().IsNil() &&
           fArgs.value(QStringLiteral("targetId")).toString().compare(id, Qt::CaseInsensitive) == 0;
}

int THTMLEventInfo::DispatchIdOf(const QString& type)
{
    const TEventType* t = FindType(type);
    // No row uses 0, so it can stand for an unknown type: "click" gives -600, "scroll" gives 0.
    return t ? t->DispatchId : 0;
}

bool THTMLEventInfo::IsCancellable(const QString& type)
{
    const TEventType* t = FindType(type);
    // An unknown type counts as not cancellable, which makes SetCancelled do nothing for it.
    return t && t->Cancellable;
}

TWBIOMgr::TWBIOMgr(TWebBrowser* wb) : QObject(wb), fWB(wb)
{
    Assert(wb != nullptr, "TWBIOMgr.Create: WB is nil");
    // The handler is looked up at each call, so it may be set or changed after construction.
    // Without one, cancel keeps the value the control passed in.
    wb->OnBeforeNavigate = [this](const QString& url, bool& cancel) {
        if (fOnNavigate)
            fOnNavigate(this, url, cancel);
    };
    wb->OnDOMEvent = [this](const QVariantMap& event) { DOMEvent(event); };
    wb->OnScriptError = [this](const QString& desc, const QString& url, int line) {
        ScriptError(desc, url, line);
    };
}

TWBIOMgr::~TWBIOMgr()
{
    // The callbacks hold a bare pointer to this object, so they must go while the control lives
    // on. If the control went first, there is nothing to unhook.
    if (fWB) {
        fWB->OnBeforeNavigate = nullptr;
        fWB->OnDOMEvent = nullptr;
        fWB->OnScriptError = nullptr;
    }
    if (fPageURL.isValid())
        TWBEngine::ReleasePage(fPageURL);
}

TWebBrowser* TWBIOMgr::Browser() const
{
    return fWB.data();
}

void TWBIOMgr::LoadFromString(const QString& html)
{
    // UTF-16 holds every character of a QString, and the byte order mark tells the engine the
    // encoding whatever the HTML itself declares.
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray content = encoder.encode(html);
    // The old page stays served until the new load has ended, since it is still the one shown. If
    // page 2 fails to load, page 1 is released all the same and fPageURL keeps page 2, which the
    // next load or the destructor releases.
    const QUrl previous = fPageURL;
    fPageURL = TWBEngine::AddPage(content, QByteArrayLiteral("text/html"));
    try {
        NavigateToURL(fPageURL);
    } catch (...) {
        if (previous.isValid())
            TWBEngine::ReleasePage(previous);
        throw;
    }
    if (previous.isValid())
        TWBEngine::ReleasePage(previous);
}

void TWBIOMgr::NavigateToResource(const TModuleHandle& module, const TResIdent& resName,
                                  const TResIdent& resType)
{
    // fPageURL is left alone, so a generated page shown earlier stays in the engine's table until
    // the next LoadFromString or the destructor.
    NavigateToURL(QUrl(MakeResourceURL(module, resName, resType)));
}

void TWBIOMgr::NavigateToURL(const QUrl& url)
{
    Assert(fWB != nullptr, "TWBIOMgr.NavigateToURL: WB is nil");
    fWB->Load(url);
    // The wait runs a local event loop, so handlers of the owner can be called before this
    // returns.
    WaitForDocToLoad();
}

bool TWBIOMgr::HTMLDocumentExists() const
{
    return !THTMLDOMHelper::GetDocument(fWB.data()).IsNil();
}

void TWBIOMgr::ReplaceExistingBodyHTML(const QString& html)
{
    Assert(HTMLDocumentExists(), "TWBIOMgr.ReplaceExistingBodyHTML: No HTML document exists");
    // Changes the body of the document in place: there is no navigation, so nothing is waited for
    // as a load and fPageURL stays as it is.
    TWBControlHelper::CallHost(fWB.data(), QStringLiteral("setBodyHTML"), {html});
}

void TWBIOMgr::WaitForDocToLoad()
{
    TWBControlHelper::WaitForValidDocToLoad(fWB.data());
}

void TWBIOMgr::DOMEvent(const QVariantMap& event)
{
    if (!fOnHTMLEvent)
        return;
    const QString type = event.value(QStringLiteral("type")).toString();
    // The info lives on the stack for this one call; a handler that needs it later must copy it.
    THTMLEventInfo info(fWB.data(), THTMLEventIntf::DocumentEvents,
                        THTMLEventInfo::DispatchIdOf(type), THTMLEventInfo::IsCancellable(type),
                        event);
    fOnHTMLEvent(this, info);
}

void TWBIOMgr::ScriptError(const QString& desc, const QString& url, int line)
{
    // The engine never shows a dialog of its own, whatever the handler answers.
    bool handled = false;
    if (fOnHTMLWindowError)
        fOnHTMLWindowError(this, desc, url, line, handled);
}
