#pragma once

#include "UBaseObjects.h"

#include <exception>
#include <functional>

// The program's handler for exceptions that reach the event loop: an error (an EPelorin or a file
// that cannot be opened) is shown in the error box, anything else is a bug and opens the
// trapped-bug dialog. The windows are given by the caller, so this layer needs none of them and a
// test can record instead of showing.
class TExceptionHandlerUI : public TNoConstructObject
{
public:
    // Shows E to the user; may run a modal loop.
    using TShowFn = std::function<void(const std::exception_ptr& e)>;

    // Makes this the handler of TExceptionHandler, with ShowError for errors and ShowBug for bugs.
    static void Install(TShowFn showError, TShowFn showBug);
    // Puts the default handler, which logs, back.
    static void Uninstall();

    // True while a window of the handler is open.
    static bool Showing();

private:
    static void Dispatch(const TShowFn& showError, const TShowFn& showBug,
                         const std::exception_ptr& e);
};
