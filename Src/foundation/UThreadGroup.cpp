#include "UThreadGroup.h"

#include "UExceptions.h"

#include <QDeadlineTimer>

TThreadGroup::~TThreadGroup()
{
    for (const TEntry& e : fThreads) {
        // Deleting a running QThread is fatal, so a running thread is stopped and waited for
        // here, as its owner should have done already.
        if (e.Thread->isRunning()) {
            e.Thread->requestInterruption();
            e.Thread->wait();
        }
        delete e.Thread;
    }
}

void TThreadGroup::Add(QThread* aThread)
{
    Assert(!IsFull(), "TThreadGroup.Add: Group is full");
    Assert(aThread != nullptr, "TThreadGroup.Add: Thread is nil");
    // The group deletes its threads; one that deleted itself when done would be deleted twice.
    QObject::disconnect(aThread, &QThread::finished, aThread, &QObject::deleteLater);
    fThreads.push_back({aThread, QThread::InheritPriority});
}

void TThreadGroup::Add(const std::vector<QThread*>& threads)
{
    Assert(Count() + qsizetype(threads.size()) <= cCapacity,
           "TThreadGroup.Add: Number of threads exceed group capacity.");
    for (QThread* t : threads)
        Assert(t != nullptr, "TThreadGroup.Add: Thread is nil");
    for (QThread* t : threads)
        Add(t);
}

void TThreadGroup::SetPriorities(QThread::Priority priority)
{
    // QThread ignores a priority given before the thread runs, so it is kept for Start.
    for (TEntry& e : fThreads) {
        e.Priority = priority;
        if (e.Thread->isRunning())
            e.Thread->setPriority(priority);
    }
}

void TThreadGroup::Start()
{
    for (const TEntry& e : fThreads)
        if (!e.Thread->isRunning() && !e.Thread->isFinished())
            e.Thread->start(e.Priority);
}

void TThreadGroup::Terminate()
{
    for (const TEntry& e : fThreads)
        e.Thread->requestInterruption();
}

uint32_t TThreadGroup::WaitFor(uint32_t timeout)
{
    Assert(!IsEmpty(), "TThreadGroup.WaitFor: Thread list empty");
    for (const TEntry& e : fThreads)
        if (e.Thread == QThread::currentThread())
            return cWaitFailed;
    // One deadline for all the threads: the whole wait lasts at most Timeout.
    const QDeadlineTimer deadline = timeout == cInfinite ? QDeadlineTimer(QDeadlineTimer::Forever)
                                                         : QDeadlineTimer(qint64(timeout));
    for (const TEntry& e : fThreads)
        if (!e.Thread->wait(deadline))
            return cWaitTimeout;
    return cWaitObject0;
}

uint32_t TThreadGroup::Kill(uint32_t timeout)
{
    Assert(!IsEmpty(), "TThreadGroup.Kill: Thread list empty");
    Terminate();
    return WaitFor(timeout);
}
