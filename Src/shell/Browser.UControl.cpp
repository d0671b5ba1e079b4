#include "Browser.UControl.h"

#include "Browser.UEngine.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "ULogging.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFocusEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace
{
const QString kHostScriptName = QStringLiteral("pelorin-host");

QString ReadResource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EBug(QStringLiteral("Browser: resource %1 is missing").arg(path));
    return QString::fromUtf8(f.readAll());
}

// Runs Work, handing whatever it raises to the program's handler: calls from a page arrive
// through the engine, which cannot be unwound.
template <class F> void Guarded(F&& work)
{
    try {
        work();
    } catch (...) {
        TExceptionHandler::Handle(std::current_exception());
    }
}

// Runs Work from the application's event loop, guarded. Messages from a page arrive inside the
// engine's own tasks, where the engine cannot answer a script call nor go on while a dialog is
// open: so what they ask for is done once the engine's task has returned.
template <class F> void Later(QObject* context, F work)
{
    QMetaObject::invokeMethod(
        context, [work = std::move(work)]() mutable { Guarded(work); }, Qt::QueuedConnection);
}

// Runs Work from the application's event loop once the page answers. A page still busy with the
// user's input (a click, a right-click) does not answer a script call until the program has
// returned to its event loop, so a handler that read the page at once would wait in vain: it
// runs when the page is ready for it.
template <class F> void WhenPageAnswers(QWebEnginePage* page, QObject* context, F work)
{
    const QPointer<QObject> guard(context);
    page->runJavaScript(QStringLiteral("0"), QWebEngineScript::MainWorld,
                        [guard, work = std::move(work)](const QVariant&) mutable {
                            if (guard)
                                Later(guard.data(), std::move(work));
                        });
}
} // namespace

// The program's object on the page's channel: the host script reports to it. Every call is
// checked: the page must still show a document of ours and the message must come from the
// document now shown.
class TWBChannelHost : public QObject
{
    Q_OBJECT

public:
    explicit TWBChannelHost(TWebBrowser* browser) : QObject(browser), fBrowser(browser) {}

    Q_INVOKABLE void Hello(const QString& docId)
    {
        if (fBrowser->ShowsResPage())
            fBrowser->SetDocId(docId);
    }

    Q_INVOKABLE void Event(const QVariantMap& event)
    {
        if (!FromCurrentDoc(event.value(QStringLiteral("doc")).toString()))
            return;
        WhenPageAnswers(fBrowser->page(), this, [this, event] {
            if (fBrowser->OnDOMEvent)
                fBrowser->OnDOMEvent(event);
        });
    }

    Q_INVOKABLE void Error(const QString& docId, const QString& desc, const QString& url, int line)
    {
        if (!FromCurrentDoc(docId))
            return;
        qCInfo(lcBrowser).noquote() << "script error" << desc << url << line;
        Later(this, [this, desc, url, line] {
            if (fBrowser->OnScriptError)
                fBrowser->OnScriptError(desc, url, line);
        });
    }

    Q_INVOKABLE void ContextMenu(const QVariantMap& request)
    {
        if (!FromCurrentDoc(request.value(QStringLiteral("doc")).toString()))
            return;
        const double zoom = fBrowser->zoomFactor();
        const QPoint client(qRound(request.value(QStringLiteral("x")).toDouble() * zoom),
                            qRound(request.value(QStringLiteral("y")).toDouble() * zoom));
        const QPoint screen = fBrowser->mapToGlobal(client);
        const QVariantMap target = request.value(QStringLiteral("target")).toMap();
        const int kind = request.value(QStringLiteral("kind")).toInt();
        WhenPageAnswers(fBrowser->page(), this, [this, kind, screen, target] {
            if (fBrowser->OnContextMenu)
                fBrowser->OnContextMenu(kind, screen, target);
        });
    }

private:
    bool FromCurrentDoc(const QString& docId) const
    {
        if (!fBrowser->ShowsResPage() || docId.isEmpty())
            return false;
        // The first message of a new document may overtake the host's own look at it.
        if (fBrowser->DocId().isEmpty())
            fBrowser->SetDocId(docId);
        return docId == fBrowser->DocId();
    }

    TWebBrowser* fBrowser;
};

// window.external for our pages: each request goes to the browser's external object, only while
// the page shows a document of ours. Whatever a request raises is reported here and the page's
// script goes on.
class TWBExternalBridge : public QObject
{
    Q_OBJECT

public:
    explicit TWBExternalBridge(TWebBrowser* browser) : QObject(browser), fBrowser(browser) {}

    Q_INVOKABLE void UpdateDbase()
    {
        Forward([](IWBExternal12& e) { e.UpdateDbase(); });
    }
    Q_INVOKABLE void DisplaySnippet(const QString& snippetName, bool userDefined, bool newTab)
    {
        Forward([=](IWBExternal12& e) { e.DisplaySnippet(snippetName, userDefined, newTab); });
    }
    Q_INVOKABLE void ConfigCompilers()
    {
        Forward([](IWBExternal12& e) { e.ConfigCompilers(); });
    }
    Q_INVOKABLE void EditSnippet(const QString& snippetName)
    {
        Forward([=](IWBExternal12& e) { e.EditSnippet(snippetName); });
    }
    Q_INVOKABLE void Donate()
    {
        Forward([](IWBExternal12& e) { e.Donate(); });
    }
    Q_INVOKABLE void DisplayCategory(const QString& catID, bool newTab)
    {
        Forward([=](IWBExternal12& e) { e.DisplayCategory(catID, newTab); });
    }
    Q_INVOKABLE void NewSnippet()
    {
        Forward([](IWBExternal12& e) { e.NewSnippet(); });
    }
    Q_INVOKABLE void ShowNews()
    {
        Forward([](IWBExternal12& e) { e.ShowNews(); });
    }
    Q_INVOKABLE void CheckForUpdates()
    {
        Forward([](IWBExternal12& e) { e.CheckForUpdates(); });
    }
    Q_INVOKABLE void ShowAboutBox()
    {
        Forward([](IWBExternal12& e) { e.ShowAboutBox(); });
    }
    Q_INVOKABLE void ShowPrefsPage(const QString& clsName)
    {
        Forward([=](IWBExternal12& e) { e.ShowPrefsPage(clsName); });
    }

private:
    template <class F> void Forward(F call)
    {
        if (!fBrowser->ShowsResPage()) {
            qCWarning(lcBrowser) << "external object called from" << fBrowser->url() << "refused";
            return;
        }
        // Held for the call: a request may replace the browser's external object.
        const IWBExternal12Ptr external = fBrowser->External();
        if (external)
            Later(this, [external, call = std::move(call)]() mutable { call(*external); });
    }

    TWebBrowser* fBrowser;
};

TWBPage::TWBPage(TWebBrowser* browser)
    : QWebEnginePage(TWBEngine::Profile(), browser), fBrowser(browser)
{
}

bool TWBPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    qCDebug(lcBrowser) << "navigation" << url << int(type) << isMainFrame;
    bool cancel = false;
    if (fBrowser->OnBeforeNavigate) {
        try {
            fBrowser->OnBeforeNavigate(url.toString(), cancel);
        } catch (...) {
            // A handler that fails leaves the page where it is.
            cancel = true;
            TExceptionHandler::Handle(std::current_exception());
        }
    }
    // What no handler took is loaded here only when it is a page of ours or the blank page:
    // a link of any other scheme is never followed, nor handed to the desktop.
    if (!cancel && !TWBEngine::IsResURL(url) && url != QUrl(QStringLiteral("about:blank"))) {
        qCInfo(lcBrowser) << "not followed:" << url.scheme() << "link";
        cancel = true;
    }
    if (cancel) {
        // A load the program asked for and a handler refused: the old document stays.
        if (isMainFrame && fBrowser->fLoadPending) {
            fBrowser->fLoadPending = false;
            fBrowser->fProgramLoad = false;
            fBrowser->fDocLoaded = true;
        }
        return false;
    }
    if (isMainFrame) {
        fBrowser->fLoadPending = false;
        // A jump within the document shown loads nothing.
        const bool sameDocument =
            url.adjusted(QUrl::RemoveFragment) == this->url().adjusted(QUrl::RemoveFragment) &&
            url.hasFragment() && fBrowser->fDocLoaded;
        if (!sameDocument) {
            fBrowser->fDocLoaded = false;
            fBrowser->fProgramLoad = fBrowser->fProgramLoad && url == fBrowser->fExpectedURL;
            fBrowser->fExpectedURL = url;
            if (fBrowser->OnBeforeLoad)
                Guarded([&] { fBrowser->OnBeforeLoad(); });
            fBrowser->UseChannelFor(url);
        }
    }
    return true;
}

QWebEnginePage* TWBPage::createWindow(WebWindowType)
{
    // Links never open windows of the engine's own: the frames route them.
    return nullptr;
}

void TWBPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                       int lineNumber, const QString& sourceID)
{
    // Uncaught errors reach the host script's error handler; the console is only for developers.
    qCDebug(lcBrowser).noquote() << "console" << int(level) << message << sourceID << lineNumber;
}

TWebBrowser::TWebBrowser(QWidget* parent)
    : QWebEngineView(parent), fPage(new TWBPage(this)), fChannel(new QWebChannel(this)),
      fHost(new TWBChannelHost(this)), fExternalBridge(new TWBExternalBridge(this))
{
    setObjectName(QStringLiteral("wbBrowser"));
    fChannel->registerObject(QStringLiteral("pelorinHost"), fHost);
    fChannel->registerObject(QStringLiteral("external"), fExternalBridge);

    QWebEngineSettings* settings = fPage->settings();
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    // Links of schemes the engine does not know (help:) reach acceptNavigationRequest, which
    // routes or refuses them; the engine never hands one to the desktop itself.
    settings->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    setPage(fPage);
    setContextMenuPolicy(Qt::NoContextMenu);
    InstallHostScript();

    // The document is complete when the load that was let through last ends; the ends of
    // navigations that were refused say nothing about the document shown.
    connect(
        fPage, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
            qCDebug(lcBrowser) << "loading" << int(info.status()) << info.url() << info.errorCode()
                               << info.errorString() << "expecting" << fExpectedURL;
            if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
                return;
            if (info.url().adjusted(QUrl::RemoveFragment) !=
                fExpectedURL.adjusted(QUrl::RemoveFragment)) {
                // A navigation that began before the program's load ended after it and took its
                // place: the program's page is asked for again, a few times at most.
                if (!fDocLoaded && fProgramLoad && fLoadRetries < kMaxLoadRetries) {
                    ++fLoadRetries;
                    qCDebug(lcBrowser) << "loading" << fExpectedURL << "again";
                    fPage->load(fExpectedURL);
                }
                return;
            }
            // The program's load was cut short by another navigation: ask for it again.
            // Under load the engine can fail a navigation that another one disturbed; a page
            // that is really missing fails every time and is reported after the last try.
            const bool cutShort = info.status() != QWebEngineLoadingInfo::LoadSucceededStatus;
            if (fProgramLoad && cutShort && fLoadRetries < kMaxLoadRetries) {
                ++fLoadRetries;
                qCDebug(lcBrowser) << "loading" << fExpectedURL << "again after it failed";
                fPage->load(fExpectedURL);
                return;
            }
            fProgramLoad = false;
            fDocLoaded = true;
            fLoadOk = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
            if (fLoadOk)
                fRenderRestarts = 0;
            Q_EMIT DocumentComplete();
        });
    connect(fPage, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                if (status == QWebEnginePage::NormalTerminationStatus)
                    return;
                qCWarning(lcBrowser) << "render process ended:" << int(status) << code;
                fDocId.clear();
                Q_EMIT RenderProcessDied();
                // Show the page again, a few times at most, so a crash leaves no dead pane.
                // A load the program starts meanwhile replaces the page anyway.
                if (fRenderRestarts < kMaxRenderRestarts) {
                    ++fRenderRestarts;
                    const quint64 loads = fLoadCount;
                    QMetaObject::invokeMethod(
                        fPage,
                        [this, loads] {
                            if (fLoadCount == loads)
                                fPage->triggerAction(QWebEnginePage::Reload);
                        },
                        Qt::QueuedConnection);
                }
            });
    if (focusProxy())
        Watch(focusProxy());
}

TWebBrowser::~TWebBrowser()
{
    // The page goes first, while the channel and its objects still exist.
    fPage->setWebChannel(nullptr);
    setPage(nullptr);
    delete fPage;
}

void TWebBrowser::Load(const QUrl& url)
{
    // The host's options for the new page are in place before the engine starts on it.
    if (OnBeforeLoad)
        OnBeforeLoad();
    fDocLoaded = false;
    fLoadPending = true;
    fProgramLoad = true;
    fLoadRetries = 0;
    fExpectedURL = url;
    ++fLoadCount;
    fPage->load(url);
}

void TWebBrowser::SetHostOptions(const TWBHostOptions& options)
{
    if (options == fHostOptions)
        return;
    fHostOptions = options;
    InstallHostScript();
}

void TWebBrowser::SetEventClaims(const QList<TWBEventClaim>& claims)
{
    if (claims == fClaims)
        return;
    fClaims = claims;
    InstallHostScript();
}

QString TWebBrowser::HostScriptSource() const
{
    static const QString channelJS = ReadResource(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    static const QString hostJS = ReadResource(QStringLiteral(":/browser/host.js"));

    QJsonArray claims;
    for (const TWBEventClaim& c : fClaims)
        claims.append(QJsonObject{{QStringLiteral("type"), c.Type},
                                  {QStringLiteral("shift"), c.Shift},
                                  {QStringLiteral("inAnchor"), c.InAnchor}});
    const QJsonObject options{
        {QStringLiteral("css"), fHostOptions.CSS},
        {QStringLiteral("allowTextSelection"), fHostOptions.AllowTextSelection},
        {QStringLiteral("hideScrollbars"), fHostOptions.HideScrollbars},
        {QStringLiteral("claims"), claims}};
    // The options go in as a JSON literal: nothing in them can become code.
    QString source = hostJS;
    source.replace(QStringLiteral("/*PELORIN_HOST_OPTIONS*/ {}"),
                   QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact)));

    // The channel's client is defined only for our pages, by the host script's own check.
    return QStringLiteral("if (location.protocol === \"res:\") {\n") + channelJS +
           QStringLiteral("\n}\n") + source;
}

void TWebBrowser::InstallHostScript()
{
    QWebEngineScript script;
    script.setName(kHostScriptName);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(HostScriptSource());
    // The new script goes in before the old one leaves, so that no document is made without
    // one; where both run, the first keeps the page.
    QWebEngineScriptCollection& scripts = fPage->scripts();
    const QList<QWebEngineScript> old = scripts.find(kHostScriptName);
    scripts.insert(script);
    for (const QWebEngineScript& s : old)
        scripts.remove(s);
}

void TWebBrowser::UseChannelFor(const QUrl& url)
{
    if (TWBEngine::IsResURL(url)) {
        if (fPage->webChannel() != fChannel)
            fPage->setWebChannel(fChannel);
    } else if (fPage->webChannel()) {
        fPage->setWebChannel(nullptr);
    }
}

bool TWebBrowser::ShowsResPage() const
{
    return TWBEngine::IsResURL(fPage->url()) || TWBEngine::IsResURL(fPage->requestedUrl());
}

bool TWebBrowser::event(QEvent* e)
{
    // The widget that takes the page's input is the view's focus proxy; the engine makes a new
    // one when it needs to.
    if (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildPolished) {
        if (focusProxy())
            Watch(focusProxy());
    }
    return QWebEngineView::event(e);
}

void TWebBrowser::Watch(QObject* child)
{
    auto* w = qobject_cast<QWidget*>(child);
    if (!w || w == fWatched)
        return;
    if (fWatched)
        fWatched->removeEventFilter(this);
    fWatched = w;
    w->installEventFilter(this);
}

bool TWebBrowser::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != fWatched)
        return QWebEngineView::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (OnKey) {
            bool handled = false;
            Guarded([&] { handled = OnKey(static_cast<QKeyEvent*>(e)); });
            if (handled) {
                // A key the host takes is no shortcut of the page's: the window may have one.
                if (e->type() == QEvent::ShortcutOverride)
                    e->ignore();
                return true;
            }
        }
        break;
    case QEvent::FocusIn:
        if (OnFocusIn)
            Guarded([&] { OnFocusIn(); });
        break;
    case QEvent::FocusOut:
        if (OnFocusOut)
            Guarded([&] { OnFocusOut(); });
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return HandleDrag(e);
    case QEvent::ContextMenu:
        // The page's own request reaches the host script; the engine shows no menu of its own.
        return true;
    default:
        break;
    }
    return QWebEngineView::eventFilter(watched, e);
}

void TWebBrowser::contextMenuEvent(QContextMenuEvent* e)
{
    e->accept();
}

bool TWebBrowser::HandleDrag(QEvent* e)
{
    const IDropTargetPtr target = fDropTarget;
    if (!target) {
        // The engine never takes a drop of its own: it would follow a dropped file's link.
        if (e->type() != QEvent::DragLeave) {
            auto* drop = static_cast<QDropEvent*>(e);
            drop->setDropAction(Qt::IgnoreAction);
            drop->ignore();
        }
        return true;
    }
    Guarded([&] {
        switch (e->type()) {
        case QEvent::DragEnter:
            target->DragEnter(static_cast<QDragEnterEvent*>(e));
            break;
        case QEvent::DragMove:
            target->DragOver(static_cast<QDragMoveEvent*>(e));
            break;
        case QEvent::DragLeave:
            target->DragLeave();
            break;
        default:
            target->Drop(static_cast<QDropEvent*>(e));
            break;
        }
    });
    return true;
}

void TWebBrowser::dragEnterEvent(QDragEnterEvent* e)
{
    HandleDrag(e);
}

void TWebBrowser::dragMoveEvent(QDragMoveEvent* e)
{
    HandleDrag(e);
}

void TWebBrowser::dragLeaveEvent(QDragLeaveEvent* e)
{
    HandleDrag(e);
}

void TWebBrowser::dropEvent(QDropEvent* e)
{
    HandleDrag(e);
}

#include "Browser.UControl.moc"
