#pragma once

#include "Notifications.UData.h"
#include "UManualResetEvent.h"

#include <cstdint>

// The one process-wide queue through which background threads hand notifications to the display
// thread. Objects of this class hold no state of their own: every one works on the same queue,
// so producers and the consumer can each make their own.
class TNotificationQueue
{
public:
    // Notifications beyond this many are dropped.
    static constexpr int MaxQueueSize = 20;

    // Appends Value; false, with nothing changed, when the queue is full.
    bool Push(const TNotificationData& value);
    // Removes the oldest notification into Value; false when the queue is empty.
    bool Pop(TNotificationData& value);
    // Waits up to Timeout ms for the queue to hold a notification (or for ReleaseLocks).
    TWaitResult WaitForEmptyLock(uint32_t timeout);
    // Wakes a thread waiting in WaitForEmptyLock, for example so that it can notice that it has
    // been asked to stop.
    void ReleaseLocks();
};
