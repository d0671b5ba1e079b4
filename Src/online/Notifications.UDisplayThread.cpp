#include "Notifications.UDisplayThread.h"

#include "Notifications.UData.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "ULogging.h"
#include "UManualResetEvent.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>

TNotificationDisplayThread::TNotificationDisplayThread(TManualResetEvent* displayLock,
                                                       TDisplayProc displayProc, QObject* context)
    : fDisplayProc(std::move(displayProc)), fDisplayLock(displayLock),
      fContext(context ? context : QCoreApplication::instance())
{
    Assert(displayLock != nullptr, ".Create: DisplayLock is nil");
    Assert(bool(fDisplayProc), ".Create: DisplayProc is nil");
    Assert(fContext != nullptr, ".Create: no application object");
}

TNotificationDisplayThread::~TNotificationDisplayThread()
{
    Terminate();
    // The thread may be blocked handing a notification to this thread; deliver such calls while
    // waiting, or neither thread would ever go on.
    while (!wait(10))
        QCoreApplication::sendPostedEvents(fContext, QEvent::MetaCall);
}

void TNotificationDisplayThread::Terminate()
{
    requestInterruption();
    fQueue.ReleaseLocks();
}

bool TNotificationDisplayThread::WaitForDisplayLock()
{
    for (;;) {
        const TWaitResult r = fDisplayLock->WaitFor(std::max<uint32_t>(fLockPoll, 1));
        if (isInterruptionRequested())
            return false;
        if (r == TWaitResult::wrSignaled)
            return true;
        if (r != TWaitResult::wrTimeout)
            return false;
    }
}

void TNotificationDisplayThread::run()
{
    try {
        while (!isInterruptionRequested()) {
            const TWaitResult r = fQueue.WaitForEmptyLock(fQueueWait);
            if (r == TWaitResult::wrTimeout)
                continue;
            if (r != TWaitResult::wrSignaled || isInterruptionRequested())
                return;
            TNotificationData n;
            if (!fQueue.Pop(n))
                continue;
            if (!WaitForDisplayLock())
                return;
            const TDisplayProc& proc = fDisplayProc;
            QMetaObject::invokeMethod(
                fContext,
                [&proc, &n] {
                    // Runs inside the event loop: nothing may escape into it, and what fails
                    // goes where every other failure in the event loop goes.
                    try {
                        proc(n);
                    } catch (...) {
                        TExceptionHandler::Handle(std::current_exception());
                    }
                },
                Qt::BlockingQueuedConnection);
        }
    } catch (...) {
        // Nothing may leave a thread's run; the notices simply stop, and the log says why.
        qCCritical(lcNotifications).noquote() << "Notifications are no longer shown:"
                                              << ExceptionDescription(std::current_exception());
    }
}
