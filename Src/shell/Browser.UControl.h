#pragma once

#include "Browser.UExternalIntf.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QWebChannel;
class TWebBrowser;

// What a drag over the page does, in place of the engine's own handling.
class IDropTarget
{
public:
    virtual ~IDropTarget() = default;
    virtual void DragEnter(QDragEnterEvent* event) = 0;
    virtual void DragOver(QDragMoveEvent* event) = 0;
    virtual void DragLeave() = 0;
    virtual void Drop(QDropEvent* event) = 0;
};
using IDropTargetPtr = std::shared_ptr<IDropTarget>;

class TWBChannelHost;
class TWBExternalBridge;

// The hosted browser control: a web view on the program's profile that shows our pages and
// reports what happens in them. Every page of ours gets the host script (":/browser/host.js"),
// which reaches the DOM for the program and sends the page's events, script errors and context
// menu requests over the web channel. The channel, with the host object and the external object,
// is set on the page only while it shows a "res" page, and both objects check on every call that
// it still does.
//
// The engine's own context menu, new windows, drops and script dialogs for errors never show.

// How the host dresses every page: its style sheet, whether text can be selected, whether the
// page shows scroll bars.
struct TWBHostOptions
{
    QString CSS;
    bool AllowTextSelection = true;
    bool HideScrollbars = false;

    bool operator==(const TWBHostOptions&) const = default;
};

// An event that the host takes over: the page cancels its default action at once and the host
// does the work when the event reaches it. Empty fields match anything.
struct TWBEventClaim
{
    QString Type;          // DOM event type, e.g. "click"
    bool Shift = false;    // the Shift key must be down
    bool InAnchor = false; // the event's target must lie inside an anchor

    bool operator==(const TWBEventClaim&) const = default;
};

class TWBPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit TWBPage(TWebBrowser* browser);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;

private:
    TWebBrowser* fBrowser;
};

class TWebBrowser : public QWebEngineView
{
    Q_OBJECT

public:
    explicit TWebBrowser(QWidget* parent = nullptr);
    ~TWebBrowser() override;

    TWBPage* Page() const { return fPage; }

    // Starts loading Url; DocLoaded is false from now until it has loaded, or until the
    // navigation is refused (then the document shown stays).
    void Load(const QUrl& url);

    // The identity of the document of ours now shown (empty when none): the host script names
    // each document it runs in, and messages from any other document are dropped.
    QString DocId() const { return fDocId; }
    void SetDocId(const QString& docId) { fDocId = docId; }

    // True once the top-level document has finished loading since the last navigation began.
    bool DocLoaded() const { return fDocLoaded; }
    // True while the page shows, or is loading, a document of our own scheme.
    bool ShowsResPage() const;
    // True when the last finished load succeeded.
    bool LoadSucceeded() const { return fLoadOk; }

    // The host script as every document of ours gets it, with the options in place.
    QString HostScriptSource() const;

    void SetHostOptions(const TWBHostOptions& options);
    const TWBHostOptions& HostOptions() const { return fHostOptions; }
    void SetEventClaims(const QList<TWBEventClaim>& claims);

    // The object page scripts reach as window.external; none makes every call do nothing.
    void SetExternal(const IWBExternal12Ptr& external) { fExternal = external; }
    IWBExternal12Ptr External() const { return fExternal; }

    // Takes over drags over the page when set; without one nothing can be dropped.
    void SetDropTarget(const IDropTargetPtr& target) { fDropTarget = target; }
    IDropTargetPtr DropTarget() const { return fDropTarget; }

    // Called with the URL of every navigation that a link, a script or the program starts;
    // setting Cancel stops it.
    std::function<void(const QString& url, bool& cancel)> OnBeforeNavigate;
    // Called just before a navigation of the top-level document is let through, so that the
    // host can update its options for the new page.
    std::function<void()> OnBeforeLoad;
    // A DOM event of the page, as the host script reports it (type, target, keys, ...).
    std::function<void(const QVariantMap& event)> OnDOMEvent;
    // An uncaught script error of the page.
    std::function<void(const QString& desc, const QString& url, int line)> OnScriptError;
    // The page asked for a context menu: kind (0 default, 1 image, 2 control, 4 text selection,
    // 5 anchor), screen point and the handle of the element under the mouse.
    std::function<void(int kind, const QPoint& screenPt, const QVariantMap& elem)> OnContextMenu;
    // Every key event for the page, before the engine sees it (KeyPress, KeyRelease and
    // ShortcutOverride); true takes the key away from the page.
    std::function<bool(QKeyEvent* event)> OnKey;
    // The page's widget gained or lost the keyboard focus.
    std::function<void()> OnFocusIn;
    std::function<void()> OnFocusOut;

    // How often a page whose render process died is loaded again before the view gives up.
    static constexpr int kMaxRenderRestarts = 3;

Q_SIGNALS:
    // The top-level document finished loading (whether or not it succeeded).
    void DocumentComplete();
    // The render process ended abnormally.
    void RenderProcessDied();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    friend class TWBPage;
    friend class TWBChannelHost;
    void InstallHostScript();
    void Watch(QObject* child);
    // Hands a drag over the page to the drop target, or refuses it when there is none.
    bool HandleDrag(QEvent* e);
    // Sets the channel on the page when Url is ours, takes it away otherwise.
    void UseChannelFor(const QUrl& url);

    TWBPage* fPage;
    QWebChannel* fChannel;
    TWBChannelHost* fHost;
    TWBExternalBridge* fExternalBridge;
    IWBExternal12Ptr fExternal;
    TWBHostOptions fHostOptions;
    QList<TWBEventClaim> fClaims;
    QString fDocId;
    bool fDocLoaded = false;
    bool fLoadOk = false;
    bool fLoadPending = false;
    quint64 fLoadCount = 0;
    QUrl fExpectedURL;         // the last top-level load let through
    bool fProgramLoad = false; // it is one the program asked for
    int fLoadRetries = 0;
    static constexpr int kMaxLoadRetries = 3;
    IDropTargetPtr fDropTarget;
    int fRenderRestarts = 0;
    QPointer<QWidget> fWatched;
};
