#pragma once

#include "UBaseObjects.h"

#include <exception>
#include <functional>

// Where an exception ends that no caller handled: one handler for the whole program. The
// application object hands it everything thrown from a slot, timer, queued call or event handler;
// code that runs its own loop or thread and must not fail its caller hands over its exceptions
// too. The program puts its error box and its trapped-bug dialog in place of the default, which
// logs.

// What kind of failure an exception is, and so how the user is told of it.
enum class TTrappedExceptionKind
{
    tekError, // bad input, a file or a download: the error box says what went wrong
    tekBug    // anything else is a fault of the program: the trapped-bug dialog reports it
};

class TExceptionHandler : public TNoConstructObject
{
public:
    using THandler = std::function<void(const std::exception_ptr& e)>;

    // Replaces the handler; an empty one brings the default back.
    static void SetHandler(THandler handler);

    // Passes E to the handler, in the application's thread: from any other thread it is queued
    // there (with no application object it is logged at once). Never throws: whatever the
    // handler itself throws is logged.
    static void Handle(const std::exception_ptr& e) noexcept;

    // The default handler: logs E to "pelorin.app", as an error or as a bug.
    static void LogException(const std::exception_ptr& e);

    // EPelorin and its descendants, and files that cannot be opened, are errors; everything
    // else is a bug.
    static TTrappedExceptionKind Kind(const std::exception_ptr& e);
};
