#include "Notifications.UQueue.h"

#include <QQueue>
#include <mutex>

namespace
{
// The queue's state, made on first use and kept to the end of the process. The event is set
// exactly while the queue holds a notification, except briefly after ReleaseLocks.
struct TQueueState
{
    std::mutex Lock;
    QQueue<TNotificationData> Queue;
    TManualResetEvent NotEmpty{false};
};

TQueueState& State()
{
    static TQueueState state;
    return state;
}
} // namespace

bool TNotificationQueue::Push(const TNotificationData& value)
{
    TQueueState& s = State();
    const std::lock_guard guard(s.Lock);
    if (s.Queue.size() >= MaxQueueSize)
        return false;
    const bool wasEmpty = s.Queue.isEmpty();
    s.Queue.enqueue(value);
    if (wasEmpty)
        s.NotEmpty.SetEvent();
    return true;
}

bool TNotificationQueue::Pop(TNotificationData& value)
{
    TQueueState& s = State();
    const std::lock_guard guard(s.Lock);
    if (s.Queue.isEmpty()) {
        // The event may have been set by ReleaseLocks; left set, every later wait would return at
        // once and a display thread would spin without pause.
        s.NotEmpty.ResetEvent();
        return false;
    }
    value = s.Queue.dequeue();
    if (s.Queue.isEmpty())
        s.NotEmpty.ResetEvent();
    return true;
}

TWaitResult TNotificationQueue::WaitForEmptyLock(uint32_t timeout)
{
    return State().NotEmpty.WaitFor(timeout);
}

void TNotificationQueue::ReleaseLocks()
{
    State().NotEmpty.SetEvent();
}
