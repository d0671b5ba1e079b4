#pragma once

#include <QThread>
#include <cstdint>
#include <vector>

// Worker threads that are started, given a priority, asked to stop, waited for and freed
// together. The group owns its threads and deletes them when it is destroyed. All of it is used
// from the thread that owns the group; the workers never touch it.
//
// Stopping is cooperative: Terminate only requests an interruption, and a worker ends when its
// own loop next looks at QThread::isInterruptionRequested().
class TThreadGroup
{
public:
    // What WaitFor and Kill answer, with the values of the wait they stand for.
    static constexpr uint32_t cWaitObject0 = 0;         // every thread has ended
    static constexpr uint32_t cWaitTimeout = 0x102;     // the time ran out first
    static constexpr uint32_t cWaitFailed = 0xFFFFFFFF; // the wait could not be done
    static constexpr uint32_t cInfinite = 0xFFFFFFFF;   // a timeout that never runs out

    // The most threads a group holds.
    static constexpr int cCapacity = 128;

    TThreadGroup() = default;
    TThreadGroup(const TThreadGroup&) = delete;
    TThreadGroup& operator=(const TThreadGroup&) = delete;
    // Deletes each thread in the order added. A thread still running is first asked to stop and
    // waited for, so the owner should Kill (or Terminate and WaitFor) first.
    ~TThreadGroup();

    // Takes ownership of AThread, which must not be started yet and must not delete itself: a
    // connection of its finished() to its own deleteLater() is removed.
    void Add(QThread* aThread);
    // Adds the threads in order; all or none.
    void Add(const std::vector<QThread*>& threads);

    int Count() const { return int(fThreads.size()); }
    bool IsEmpty() const { return fThreads.empty(); }
    bool IsFull() const { return Count() >= cCapacity; }

    // Gives each thread Priority: at once for a running thread, when it is started for the others.
    void SetPriorities(QThread::Priority priority);
    // Starts each thread that is not running yet.
    void Start();
    // Asks each thread to stop.
    void Terminate();
    // Waits until every thread has ended or Timeout milliseconds (cInfinite: no limit) have
    // passed: cWaitObject0, cWaitTimeout (the threads keep running), or cWaitFailed when called
    // from one of the group's own threads. A thread that was never started counts as ended.
    uint32_t WaitFor(uint32_t timeout);
    // Terminate, then WaitFor(Timeout).
    uint32_t Kill(uint32_t timeout);

private:
    struct TEntry
    {
        QThread* Thread;
        QThread::Priority Priority;
    };
    std::vector<TEntry> fThreads;
};
