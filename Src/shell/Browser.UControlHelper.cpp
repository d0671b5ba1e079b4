/*
 * Turns the engine's asynchronous scripts and loads into calls that return a result or raise EBug.
 * CallHost packs a request for the page's host object and passes it to CallFunction, which runs
 * the script and blocks in WaitUntil until the answer, the time limit or the browser's end.
 * WaitForValidDocToLoad waits the same way for a load, then uses CallHost to check the document.
 * While a wait runs, timers, queued calls and engine messages are still delivered, so other
 * program code can run before the caller continues. The limits and the wait depth are shared by
 * all browsers.
 */
#include "Browser.UControlHelper.h"

#include "Browser.UControl.h"
#include "UExceptions.h"
#include "ULogging.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QWebEngineScript>
#include <memory>

namespace
{
// Both limits are in milliseconds.
int gScriptTimeout = 10000;
int gLoadTimeout = 30000;
// A count and not a flag, because a handler run by one wait can start another: depth goes 1, 2,
// then back to 1, and Waiting stays true until the outer wait ends.
int gWaitDepth = 0;

QWebEnginePage::WebAction ActionOf(int cmdId)
{
    switch (cmdId) {
    case TWBControlHelper::cmdCopy:
        return QWebEnginePage::Copy;
    case TWBControlHelper::cmdSelectAll:
        return QWebEnginePage::SelectAll;
    case TWBControlHelper::cmdClearSelection:
        return QWebEnginePage::Unselect;
    default:
        throw EBug(QStringLiteral("TWBControlHelper: unknown command %1").arg(cmdId));
    }
}

// Spins a local loop, without user input, until Done says so, the browser goes or the time is up;
// Wake (when given a place to put it) lets the awaited answer end the wait at once. Returns false
// on time-out.
using TWake = std::shared_ptr<QPointer<QEventLoop>>;

template <class F>
bool WaitUntil(const QPointer<TWebBrowser>& wb, int timeoutMs, F&& done, const TWake& wake = {})
{
    // The browser is tested first, since Done may dereference it. A condition that already holds
    // returns without spinning a loop.
    if (!wb || done())
        return wb && done();
    ++gWaitDepth;
    const auto leave = qScopeGuard([] { --gWaitDepth; });
    QEventLoop loop;
    if (wake)
        *wake = &loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    // A check now and then covers what sends no signal.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (!wb || done())
            loop.quit();
    });
    tick.start(20);
    if (wb) {
        QObject::connect(wb.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
        QObject::connect(wb.data(), &TWebBrowser::DocumentComplete, &loop, [&] {
            if (done())
                loop.quit();
        });
    }
    // The condition is tested before the first exec because a quit sent to a loop that is not yet
    // running is lost. User input is held back rather than dropped, and arrives after the wait.
    while (wb && !done() && limit.isActive())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop is about to leave the stack, so an answer that comes late must find no loop to
    // quit.
    if (wake)
        *wake = nullptr;
    // Done is asked once more, so a result that arrives just as the time runs out still counts.
    return wb && done();
}

// The wrapper every call goes through: the function's result, or its error as text, so that a
// script that throws is told apart from one that returns nothing.
const QString kCallWrapper =
    QStringLiteral("(function (fn, args) {"
                   " try { return {ok: true, value: fn.apply(null, args)}; }"
                   " catch (e) { return {ok: false, error: String(e && e.message || e)}; }"
                   "})(%1, %2)");
} // namespace

bool TWBControlHelper::Waiting()
{
    return gWaitDepth > 0;
}

void TWBControlHelper::ExecCommand(TWebBrowser* wb, int cmdId)
{
    Assert(wb != nullptr, "TWBControlHelper.ExecCommand: WB is nil");
    wb->page()->triggerAction(ActionOf(cmdId));
}

bool TWBControlHelper::IsCommandEnabled(TWebBrowser* wb, int cmdId)
{
    Assert(wb != nullptr, "TWBControlHelper.IsCommandEnabled: WB is nil");
    // Without a document id every command is disabled, even an unknown one; with an id, an unknown
    // one raises EBug in ActionOf.
    if (wb->DocId().isEmpty())
        return false;
    switch (cmdId) {
    case cmdCopy:
    case cmdClearSelection:
        return wb->page()->hasSelection();
    default:
        return wb->page()->action(ActionOf(cmdId))->isEnabled();
    }
}

void TWBControlHelper::WaitForValidDocToLoad(TWebBrowser* wb)
{
    Assert(wb != nullptr, "TWBControlHelper.WaitForDocToLoad: WB is nil");
    const QPointer<TWebBrowser> guard(wb);
    // Retried loads leave DocLoaded false, so one limit covers the first try and its retries
    // together.
    if (!WaitUntil(guard, gLoadTimeout, [&] { return guard->DocLoaded(); })) {
        if (!guard)
            throw EBug("TWBControlHelper.WaitForDocToLoad: browser destroyed while loading");
        throw EBug(QStringLiteral("TWBControlHelper.WaitForDocToLoad: the page did not load "
                                  "within %1 ms")
                       .arg(gLoadTimeout));
    }
    Assert(guard != nullptr, "TWBControlHelper.CheckValidDoc: WB is nil");
    if (!wb->LoadSucceeded())
        throw EBug("TWBControlHelper.CheckValidDoc: Document not assigned");
    // The blank page is an empty document, though not one the host script reaches.
    if (wb->page()->url() == QUrl(QStringLiteral("about:blank")))
        return;
    // CallHost raises EBug when the page has no host object; here that simply means no, so that
    // the script can be added and the question asked again.
    const auto isOurs = [wb] {
        try {
            return CallHost(wb, QStringLiteral("isHTML")).toBool();
        } catch (const EBug&) {
            return false;
        }
    };
    bool valid = isOurs();
    // A page of ours made by a render process that had not yet been given the host script
    // gets it now.
    if (!valid && wb->ShowsResPage()) {
        qCInfo(lcBrowser) << "host script missing from" << wb->url() << "- adding it";
        // The script is wrapped in a function because CallFunction needs an expression it can
        // apply, not loose statements.
        CallFunction(wb, QStringLiteral("TWBControlHelper.CheckValidDoc"),
                     QStringLiteral("function () {\n%1\n}").arg(wb->HostScriptSource()));
        valid = isOurs();
    }
    if (!valid)
        throw EBug("TWBControlHelper.CheckValidDoc: Document is not a valid HTML document");
    // The page's own message with its id may not have arrived yet. Asking directly fills it in,
    // which IsCommandEnabled relies on.
    if (wb->DocId().isEmpty())
        wb->SetDocId(CallHost(wb, QStringLiteral("docId")).toString());
}

QVariant TWBControlHelper::CallFunction(TWebBrowser* wb, const QString& opName,
                                        const QString& function, const QVariantList& args)
{
    Assert(wb != nullptr, opName + QStringLiteral(": WB is nil"));
    // The arguments become a JSON array literal, so strings arrive quoted and escaped; no
    // arguments give [].
    const QByteArray json =
        QJsonDocument(QJsonArray::fromVariantList(args)).toJson(QJsonDocument::Compact);
    // Both places are filled in one pass, so a %1 or %2 inside the function's own text is left
    // alone.
    const QString code = kCallWrapper.arg(function, QString::fromUtf8(json));

    struct TResult
    {
        bool Done = false;
        QVariant Value;
    };
    // Shared with the callback, which may run after a time-out, when this call's locals are gone.
    const auto result = std::make_shared<TResult>();
    const TWake wake = std::make_shared<QPointer<QEventLoop>>();
    const QPointer<TWebBrowser> guard(wb);
    wb->page()->runJavaScript(code, QWebEngineScript::MainWorld, [result, wake](const QVariant& v) {
        result->Done = true;
        result->Value = v;
        if (*wake)
            (*wake)->quit();
    });
    if (!WaitUntil(
            guard, gScriptTimeout, [&] { return result->Done; }, wake)) {
        if (!guard)
            throw EBug(opName + QStringLiteral(": the browser was destroyed"));
        throw EBug(QStringLiteral("%1: the page did not answer within %2 ms")
                       .arg(opName)
                       .arg(gScriptTimeout));
    }
    const QVariantMap answer = result->Value.toMap();
    // The wrapper's object has an ok field whether the function returns or throws, so an empty map
    // means the wrapper itself gave no result, as with a syntax error in the function.
    if (answer.isEmpty())
        throw EBug(opName + QStringLiteral(": the page could not run the call"));
    if (!answer.value(QStringLiteral("ok")).toBool())
        throw EBug(opName + QStringLiteral(": ") +
                   answer.value(QStringLiteral("error")).toString());
    // Invalid when the function returned nothing, which is not an error.
    return answer.value(QStringLiteral("value"));
}

QVariant TWBControlHelper::CallHost(TWebBrowser* wb, const QString& op, const QVariantList& args)
{
    static const QString call = QStringLiteral(
        "function (request) {"
        " if (!window.__pelorinHost) throw new Error(\"the page is not one of ours\");"
        " return window.__pelorinHost.call(request); }");
    // The single argument is the request object: op isHTML without arguments reaches the page as
    // {"args":[],"op":"isHTML"}. The op also names the call in error texts.
    return CallFunction(wb, QStringLiteral("THTMLDOMHelper.") + op, call,
                        {QVariantMap{{QStringLiteral("op"), op}, {QStringLiteral("args"), args}}});
}

int TWBControlHelper::ScriptTimeout()
{
    return gScriptTimeout;
}

// Applies to calls that start waiting afterwards; a wait in progress keeps the limit its timer was
// started with.
void TWBControlHelper::SetScriptTimeout(int ms)
{
    gScriptTimeout = ms;
}

int TWBControlHelper::LoadTimeout()
{
    return gLoadTimeout;
}

void TWBControlHelper::SetLoadTimeout(int ms)
{
    gLoadTimeout = ms;
}
