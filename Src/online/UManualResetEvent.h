#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// The answer of a wait on an event.
enum class TWaitResult
{
    wrSignaled,
    wrTimeout,
    wrAbandoned,
    wrError
};

// An event that stays set until it is reset, so that every waiter sees it while it is set. Safe
// to use from any thread.
class TManualResetEvent
{
public:
    static constexpr uint32_t cInfinite = 0xFFFFFFFF;

    explicit TManualResetEvent(bool initialState = false) : fSignaled(initialState) {}
    TManualResetEvent(const TManualResetEvent&) = delete;
    TManualResetEvent& operator=(const TManualResetEvent&) = delete;

    void SetEvent();
    void ResetEvent();
    bool IsSet() const;
    // Waits until the event is set or Timeout milliseconds (cInfinite: no limit) have passed.
    TWaitResult WaitFor(uint32_t timeout);

private:
    mutable std::mutex fLock;
    std::condition_variable fChanged;
    bool fSignaled;
};
