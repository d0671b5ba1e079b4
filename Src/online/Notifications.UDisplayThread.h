#pragma once

#include "Notifications.UQueue.h"

#include <QThread>
#include <cstdint>
#include <functional>

class QObject;
class TManualResetEvent;
class TNotificationData;

// Takes notifications from the notification queue one at a time and hands each to a display
// procedure run on the user-interface thread, but only while the display lock is set (no
// notification on screen). The display owns the lock and resets it while a notification shows.
//
// Delete the thread from the user-interface thread: the destructor asks it to stop and waits for
// it, serving the display calls it has pending meanwhile, so the two never wait for each other.
class TNotificationDisplayThread : public QThread
{
public:
    using TDisplayProc = std::function<void(const TNotificationData&)>;

    static constexpr uint32_t DefaultQueueWait = 10000;
    // How often a wait for the display lock looks whether the thread has been asked to stop.
    static constexpr uint32_t DefaultLockPoll = 200;

    // DisplayProc runs in the thread of Context (the application object when none is given);
    // what it throws goes to the program's exception handler, and the next notification still
    // comes.
    TNotificationDisplayThread(TManualResetEvent* displayLock, TDisplayProc displayProc,
                               QObject* context = nullptr);
    ~TNotificationDisplayThread() override;

    // Asks the thread to stop and wakes it from its wait for the queue.
    void Terminate();

    // Set before the thread starts.
    void SetQueueWait(uint32_t ms) { fQueueWait = ms; }
    void SetLockPoll(uint32_t ms) { fLockPoll = ms; }

protected:
    void run() override;

private:
    // True once the display lock is set; false when asked to stop first or the wait failed.
    bool WaitForDisplayLock();

    TNotificationQueue fQueue;
    TDisplayProc fDisplayProc;
    TManualResetEvent* fDisplayLock;
    QObject* fContext;
    uint32_t fQueueWait = DefaultQueueWait;
    uint32_t fLockPoll = DefaultLockPoll;
};
