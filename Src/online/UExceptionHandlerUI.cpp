#include "UExceptionHandlerUI.h"

#include "UExceptionHandler.h"

namespace
{
// Only the application's thread runs the handler (TExceptionHandler::Handle queues it there).
int showDepth = 0;
} // namespace

void TExceptionHandlerUI::Install(TShowFn showError, TShowFn showBug)
{
    TExceptionHandler::SetHandler([showError = std::move(showError),
                                   showBug = std::move(showBug)](const std::exception_ptr& e) {
        Dispatch(showError, showBug, e);
    });
}

void TExceptionHandlerUI::Uninstall()
{
    TExceptionHandler::SetHandler({});
}

bool TExceptionHandlerUI::Showing()
{
    return showDepth > 0;
}

void TExceptionHandlerUI::Dispatch(const TShowFn& showError, const TShowFn& showBug,
                                   const std::exception_ptr& e)
{
    // While one box is open its modal loop still delivers events. Should the box itself, or
    // anything it runs, throw, another box would open for that, and another for the next paint:
    // a fault in the reporting windows must not multiply. One box at a time; the rest is logged.
    if (showDepth > 0) {
        TExceptionHandler::LogException(e);
        return;
    }
    const TShowFn& show =
        TExceptionHandler::Kind(e) == TTrappedExceptionKind::tekError ? showError : showBug;
    if (!show) {
        TExceptionHandler::LogException(e);
        return;
    }
    struct TDepth
    {
        TDepth() { ++showDepth; }
        ~TDepth() { --showDepth; }
    } depth;
    show(e);
}
