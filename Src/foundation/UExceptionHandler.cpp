/*
 * Routes exceptions that nobody caught to one replaceable handler, kept in a function-local static
 * behind a mutex. An exception handed over on another thread is queued to the application's
 * thread; on that thread, or with no application object, it is handled on the spot. With no
 * handler set, it is sorted as an error or a bug and logged.
 */
#include "UExceptionHandler.h"

#include "UExceptions.h"
#include "ULogging.h"
#include "UPlatformErrors.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <mutex>

namespace
{
// Built on first use, so the lock and the handler work even when called while other static objects
// are being constructed.
std::mutex& HandlerLock()
{
    static std::mutex lock;
    return lock;
}

TExceptionHandler::THandler& StoredHandler()
{
    static TExceptionHandler::THandler handler;
    return handler;
}

// Returns a copy so that the lock is released before the handler runs; a handler that calls
// SetHandler would otherwise lock the same non-recursive mutex twice.
TExceptionHandler::THandler CurrentHandler()
{
    const std::lock_guard guard(HandlerLock());
    return StoredHandler();
}

// Runs the handler here and now; nothing it throws may leave.
void CallHandler(const std::exception_ptr& e) noexcept
{
    try {
        const TExceptionHandler::THandler handler = CurrentHandler();
        if (handler)
            handler(e);
        else
            TExceptionHandler::LogException(e);
    } catch (...) {
        // The handler could not report it: the log is the last place left to say what happened.
        try {
            qCCritical(lcApp).noquote() << "The exception handler failed with"
                                        << ExceptionDescription(std::current_exception())
                                        << "while handling" << ExceptionDescription(e);
        } catch (...) {
        }
    }
}
} // namespace

void TExceptionHandler::SetHandler(THandler handler)
{
    const std::lock_guard guard(HandlerLock());
    StoredHandler() = std::move(handler);
}

void TExceptionHandler::Handle(const std::exception_ptr& e) noexcept
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        // The handler shows windows, which only the application's thread may do.
        try {
            // The lambda holds its own exception_ptr, which keeps the exception alive until the
            // event loop runs the call.
            QMetaObject::invokeMethod(
                app, [e] { CallHandler(e); }, Qt::QueuedConnection);
            return;
        } catch (...) {
        }
    }
    CallHandler(e);
}

void TExceptionHandler::LogException(const std::exception_ptr& e)
{
    if (Kind(e) == TTrappedExceptionKind::tekError)
        qCCritical(lcApp).noquote() << "Unhandled error:" << ExceptionDescription(e);
    else
        qCCritical(lcApp).noquote()
            << "Unhandled exception (a bug in the program):" << ExceptionDescription(e);
}

TTrappedExceptionKind TExceptionHandler::Kind(const std::exception_ptr& e)
{
    // std::rethrow_exception requires a non-null pointer, so an empty one is sorted out first.
    if (!e)
        return TTrappedExceptionKind::tekBug;
    try {
        std::rethrow_exception(e);
    } catch (const EPelorin&) {
        return TTrappedExceptionKind::tekError;
    } catch (const EFOpenError&) {
        return TTrappedExceptionKind::tekError;
    } catch (...) {
        return TTrappedExceptionKind::tekBug;
    }
}
