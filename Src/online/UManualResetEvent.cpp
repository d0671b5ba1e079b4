/*
 * Guards one flag with a mutex and pairs it with a condition variable, so waiters sleep until it
 * is set and leave it set for the others.
 */
#include "UManualResetEvent.h"

#include <chrono>

void TManualResetEvent::SetEvent()
{
    {
        const std::lock_guard guard(fLock);
        fSignaled = true;
    }
    fChanged.notify_all();
}

void TManualResetEvent::ResetEvent()
{
    const std::lock_guard guard(fLock);
    fSignaled = false;
}

bool TManualResetEvent::IsSet() const
{
    const std::lock_guard guard(fLock);
    return fSignaled;
}

TWaitResult TManualResetEvent::WaitFor(uint32_t timeout)
{
    std::unique_lock guard(fLock);
    if (timeout == cInfinite) {
        // The predicate is tested before sleeping too, so an event already set returns at once.
        fChanged.wait(guard, [this] { return fSignaled; });
        return TWaitResult::wrSignaled;
    }
    return fChanged.wait_for(guard, std::chrono::milliseconds(timeout),
                             [this] { return fSignaled; })
               ? TWaitResult::wrSignaled
               : TWaitResult::wrTimeout;
}
