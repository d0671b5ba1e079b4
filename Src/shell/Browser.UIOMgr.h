#pragma once

#include "UHTMLDOMHelper.h"
#include "UResourceUtils.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>

class TWebBrowser;

// The interface and dispatch ids under which the events of a page are known: the document's
// events and the window's.
enum class THTMLEventIntf
{
    DocumentEvents,
    WindowEvents
};

// One DOM event of the loaded page, as its handlers see it.
class THTMLEventInfo
{
public:
    // Dispatch ids of the document's events the program looks at.
    static constexpr int DISPID_CLICK = -600;
    static constexpr int DISPID_DBLCLICK = -601;
    static constexpr int DISPID_KEYDOWN = -602;
    static constexpr int DISPID_KEYPRESS = -603;
    static constexpr int DISPID_KEYUP = -604;
    static constexpr int DISPID_MOUSEDOWN = -605;
    static constexpr int DISPID_MOUSEMOVE = -606;
    static constexpr int DISPID_MOUSEUP = -607;
    static constexpr int DISPID_READYSTATECHANGE = -609;
    static constexpr int DISPID_CONTEXTMENU = 1023;

    // Args: the event as the host script reports it (type, target, shiftKey, ctrlKey, altKey,
    // button, ...).
    THTMLEventInfo(TWebBrowser* wb, THTMLEventIntf intf, int dispatchId, bool canCancel,
                   const QVariantMap& args);

    THTMLEventIntf EventIntf() const { return fEventIntf; }
    int DispatchId() const { return fDispatchId; }
    // The DOM event's type ("click").
    QString Name() const;
    bool CanCancel() const { return fCanCancel; }
    bool Cancelled() const { return fCancelled; }
    // Has effect only when the event can be cancelled.
    void SetCancelled(bool value);
    const QVariantMap& Args() const { return fArgs; }
    // The element the event happened on, and the link it lies in (nil when none). The event
    // carries what the program's handlers read of them: a handler must not wait on the page,
    // which may not answer until the user's input has been dealt with.
    THTMLElem Source() const;
    THTMLElem Anchor() const;
    QString AnchorURL() const;
    bool ShiftKey() const;
    bool CtrlKey() const;
    bool AltKey() const;

    bool IsEvent(THTMLEventIntf intf, int dispatchId) const;
    // The id of the event's source element equals Id ignoring case.
    bool ElemHasId(const QString& id) const;

    // The dispatch id and cancellability of a DOM event type; 0 for a type the program does not
    // know.
    static int DispatchIdOf(const QString& type);
    static bool IsCancellable(const QString& type);

private:
    QPointer<TWebBrowser> fWB;
    THTMLEventIntf fEventIntf;
    int fDispatchId;
    bool fCanCancel;
    bool fCancelled = false;
    QVariantMap fArgs;
};

// Loads pages into a browser control and waits until each has loaded, and relays the control's
// navigation requests, the page's DOM events and its script errors to the owner. Every load
// returns when the document is complete and its events reach the owner; events of a document
// that has been replaced never do.
class TWBIOMgr : public QObject
{
    Q_OBJECT

public:
    using TNavigateEvent = std::function<void(QObject* sender, const QString& url, bool& cancel)>;
    using THTMLEvent = std::function<void(QObject* sender, THTMLEventInfo& info)>;
    using THTMLWindowErrorEvent = std::function<void(QObject* sender, const QString& desc,
                                                     const QString& url, int line, bool& handled)>;

    explicit TWBIOMgr(TWebBrowser* wb);
    ~TWBIOMgr() override;

    // Loads HTML as a document of ours, every character as it stands.
    void LoadFromString(const QString& html);
    void NavigateToResource(const TModuleHandle& module, const TResIdent& resName,
                            const TResIdent& resType = {});
    // Loads Url (used for "about:blank" and resource URLs) and waits for it.
    void NavigateToURL(const QUrl& url);
    bool HTMLDocumentExists() const;
    void ReplaceExistingBodyHTML(const QString& html);

    void SetOnNavigate(TNavigateEvent handler) { fOnNavigate = std::move(handler); }
    void SetOnHTMLEvent(THTMLEvent handler) { fOnHTMLEvent = std::move(handler); }
    void SetOnHTMLWindowError(THTMLWindowErrorEvent handler)
    {
        fOnHTMLWindowError = std::move(handler);
    }

    TWebBrowser* Browser() const;

private:
    void WaitForDocToLoad();
    void DOMEvent(const QVariantMap& event);
    void ScriptError(const QString& desc, const QString& url, int line);

    QPointer<TWebBrowser> fWB;
    QUrl fPageURL; // the generated page now shown, released when replaced
    TNavigateEvent fOnNavigate;
    THTMLEvent fOnHTMLEvent;
    THTMLWindowErrorEvent fOnHTMLWindowError;
};
