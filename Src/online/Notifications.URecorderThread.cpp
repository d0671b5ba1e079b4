#include "Notifications.URecorderThread.h"

#include "Notifications.UData.h"
#include "Notifications.UQueue.h"
#include "ULogging.h"

#include <QElapsedTimer>
#include <algorithm>

TNotificationRecorderThread::TNotificationRecorderThread(uint32_t startDelay)
    : fStartDelay(startDelay)
{
}

bool TNotificationRecorderThread::WaitStartDelay()
{
    // A monotonic 64-bit clock: unlike a 32-bit tick count it never wraps round.
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (isInterruptionRequested())
            return false;
        const qint64 elapsed = timer.elapsed();
        if (elapsed >= qint64(fStartDelay))
            return true;
        QThread::msleep(
            ulong(std::min<qint64>(std::max<uint32_t>(fPollInterval, 1), fStartDelay - elapsed)));
    }
}

void TNotificationRecorderThread::run()
{
    // Nothing may escape a thread function: an exception here would end the whole program, and a
    // background notification is never worth that.
    try {
        if (fStartDelay != 0 && !WaitStartDelay())
            return;
        if (isInterruptionRequested())
            return;
        TNotificationData n;
        if (GetNotification(n) && !isInterruptionRequested())
            TNotificationQueue().Push(n); // a full queue drops it
    } catch (...) {
        qCWarning(lcNotifications).noquote() << "A notification could not be recorded:"
                                             << ExceptionDescription(std::current_exception());
    }
}
