#pragma once

#include "UBaseObjects.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

class TWebBrowser;

// Runs the browser's commands and waits for it. Every wait has a time-out and excludes user
// input: a page that never answers raises EBug naming the operation, it never hangs the program.
// The browser may be destroyed while a wait runs (a window closed by a queued event); the wait
// then raises EBug too.
class TWBControlHelper : public TNoConstructObject
{
public:
    // The engine's editing commands, by the numbers the program uses for them.
    enum TCommand
    {
        cmdCopy = 12,
        cmdSelectAll = 17,
        cmdClearSelection = 18
    };

    static void ExecCommand(TWebBrowser* wb, int cmdId);
    static bool IsCommandEnabled(TWebBrowser* wb, int cmdId);

    // Waits until the top-level document has finished loading, then checks that it is a document
    // of ours that the host script reaches: EBug "<class>.CheckValidDoc: Document not assigned"
    // when the load failed, ".CheckValidDoc: Document is not a valid HTML document" when the page
    // is not ours.
    static void WaitForValidDocToLoad(TWebBrowser* wb);

    // Runs Function, the source of a JavaScript function, in the page with Args (passed as JSON,
    // never spliced into the code) and returns its result, converted as QWebEnginePage converts
    // script values. Inside the function, __pelorinHost.elem(handle) gives the element of a
    // handle and __pelorinHost.handle(element) makes one. EBug "<OpName>: ..." when the script
    // throws, the page does not answer within the time-out or the browser goes away.
    static QVariant CallFunction(TWebBrowser* wb, const QString& opName, const QString& function,
                                 const QVariantList& args = {});
    // Calls one of the host script's own operations by name.
    static QVariant CallHost(TWebBrowser* wb, const QString& op, const QVariantList& args = {});

    // Time-outs in milliseconds: for script calls and for loading a page. Tests shorten them.
    // True while a script call or a load is being waited for: the program is inside a local
    // loop of this helper and must not be torn down until it returns.
    static bool Waiting();

    static int ScriptTimeout();
    static void SetScriptTimeout(int ms);
    static int LoadTimeout();
    static void SetLoadTimeout(int ms);
};
