#include "UFileReadAhead.h"

#include "UIOUtils.h"

#include <QHash>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace
{
enum class TState
{
    Queued,  // not started
    Reading, // in a worker's hands
    Read,    // the text waits to be taken
    Failed   // left to the asker
};

struct TEntry
{
    TFileReadAhead::TFile File;
    TState State = TState::Queued;
    QString Text;
};

bool SameFile(const TFileReadAhead::TFile& a, const TFileReadAhead::TFile& b)
{
    return a.FileName == b.FileName && a.Encoding == b.Encoding && a.HasPreamble == b.HasPreamble;
}

// The lock is held for a fraction of a microsecond at a time, by the asker once per file and by
// each worker once per file: a short spin mostly gets it where sleeping for it costs a system
// call on each side.
void Acquire(std::unique_lock<std::mutex>& lock)
{
    for (int i = 0; i < 100; ++i) {
        if (lock.try_lock())
            return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#elif defined(__aarch64__)
        asm volatile("yield");
#endif
    }
    lock.lock();
}

// The fewest files added at once that wake the workers.
constexpr qint64 cFilesWorthAWake = 8;

qint64 TextBytes(const QString& text)
{
    return qint64(text.size()) * qint64(sizeof(QChar));
}
} // namespace

struct TFileReadAhead::TShared
{
    int Threads;
    qint64 Window;
    qint64 WindowBytes;
    qint64 MaxFileSize;

    std::mutex Lock;
    std::condition_variable WorkToDo; // the workers wait here
    std::condition_variable FileDone; // the asker waits here for a file in a worker's hands
    bool Stopping = false;
    // Waking a thread costs a system call and a switch, more than a small file's reading: the
    // workers are woken only when there is room for half a window of files, and the asker only
    // when it waits.
    int IdleWorkers = 0;
    bool WakeSent = false; // and no worker has woken since
    bool AskerWaits = false;
    // The files not yet asked for, in order. Each has a number, counted over every file ever
    // added: a worker holds the number of its file, never the entry, which the asker may drop
    // while the file is read.
    std::deque<TEntry> Entries;
    qint64 FrontNumber = 0; // of Entries.front()
    qint64 NextNumber = 0;  // of the next file to start
    qint64 HeldBytes = 0;   // the texts read and not yet taken
    // How many entries each name has: most names asked for are there, and a name that is not
    // must not cost a look through every entry.
    QHash<QString, int> NameCounts;
    std::vector<std::thread> Workers;

    bool CanStart() const
    {
        const qint64 ahead = NextNumber - FrontNumber;
        return ahead < qint64(Entries.size()) && ahead < Window && HeldBytes < WindowBytes;
    }

    // Files added that no worker has started.
    qint64 Waiting() const { return qint64(Entries.size()) - (NextNumber - FrontNumber); }

    // Whether to wake the idle workers: once, when there is room for half a window.
    bool ShouldWake()
    {
        if (IdleWorkers == 0 || WakeSent || !CanResume())
            return false;
        WakeSent = true;
        return true;
    }

    // Whether an idle worker should start again: a file to start, and room for half a window.
    bool CanResume() const
    {
        const qint64 ahead = NextNumber - FrontNumber;
        return ahead < qint64(Entries.size()) && ahead <= Window / 2 &&
               HeldBytes <= WindowBytes / 2;
    }

    TEntry* EntryOf(qint64 number)
    {
        const qint64 at = number - FrontNumber;
        return at >= 0 && at < qint64(Entries.size()) ? &Entries[std::size_t(at)] : nullptr;
    }

    void PopFront()
    {
        TEntry& e = Entries.front();
        if (e.State == TState::Read)
            HeldBytes -= TextBytes(e.Text);
        const auto it = NameCounts.find(e.File.FileName);
        if (--*it == 0)
            NameCounts.erase(it);
        Entries.pop_front();
        ++FrontNumber;
        if (NextNumber < FrontNumber)
            NextNumber = FrontNumber;
    }

    void Work()
    {
        std::unique_lock<std::mutex> lock(Lock);
        for (;;) {
            if (!Stopping && !CanStart()) {
                ++IdleWorkers;
                WorkToDo.wait(lock, [this] {
                    WakeSent = false; // a wake that finds nothing to do is spent too
                    return Stopping || CanResume();
                });
                --IdleWorkers;
            }
            if (Stopping)
                return;
            const qint64 number = NextNumber++;
            TEntry& entry = *EntryOf(number);
            entry.State = TState::Reading;
            const TFile file = entry.File;
            lock.unlock();
            QString text;
            bool read = false;
            try {
                read = TFileIO::TryReadAllText(file.FileName, file.Encoding, file.HasPreamble,
                                               MaxFileSize, text);
            } catch (...) {
                // Whatever went wrong goes wrong again for the asker, who reports it.
                read = false;
            }
            Acquire(lock);
            bool wake = false;
            if (TEntry* e = EntryOf(number)) {
                e->State = read ? TState::Read : TState::Failed;
                if (read) {
                    HeldBytes += TextBytes(text);
                    e->Text = std::move(text);
                }
                wake = AskerWaits && number == FrontNumber;
            }
            // The lock is held on to the next file's start: each taking of it may meet the
            // asker's and cost both a wait. Only the rare wake and a text dropped meanwhile let
            // it go first.
            if (wake || !text.isEmpty()) {
                lock.unlock();
                if (wake)
                    FileDone.notify_one(); // outside the lock, which the asker takes at once
                text = QString();
                lock.lock();
            }
        }
    }
};

TFileReadAhead::TFileReadAhead(int threads, int window, qint64 windowBytes, qint64 maxFileSize)
    : fShared(std::make_unique<TShared>())
{
    fShared->Threads = std::max(threads, 0);
    fShared->Window = std::max(window, 1);
    fShared->WindowBytes = windowBytes;
    fShared->MaxFileSize = maxFileSize;
}

TFileReadAhead::~TFileReadAhead()
{
    {
        const std::lock_guard<std::mutex> lock(fShared->Lock);
        fShared->Stopping = true;
    }
    fShared->WorkToDo.notify_all();
    for (std::thread& worker : fShared->Workers)
        worker.join();
}

void TFileReadAhead::Add(const std::vector<TFile>& files)
{
    TShared& s = *fShared;
    if (s.Threads == 0 || files.empty())
        return;
    bool wake = false;
    {
        const std::lock_guard<std::mutex> lock(s.Lock);
        for (const TFile& file : files) {
            s.Entries.push_back(TEntry{file, TState::Queued, QString()});
            ++s.NameCounts[file.FileName];
        }
        // A few files (a category of one snippet) are read sooner by the asker than by a
        // worker woken for them, and one that a worker takes first makes the asker wait for it
        // as well: they wake nobody.
        wake = s.Waiting() >= std::min(cFilesWorthAWake, s.Window) && s.ShouldWake();
    }
    if (wake)
        s.WorkToDo.notify_all();
    // Started here, not when made: a reader that never reads ahead costs no threads. Without
    // the threads it asks for it makes do with those it has: a file no worker reads is read by
    // the asker.
    try {
        while (int(s.Workers.size()) < s.Threads)
            s.Workers.emplace_back([&s] { s.Work(); });
    } catch (const std::system_error&) {
        s.Threads = int(s.Workers.size());
    }
}

std::optional<QString> TFileReadAhead::Take(const TFile& file)
{
    TShared& s = *fShared;
    std::unique_lock<std::mutex> lock(s.Lock, std::defer_lock);
    Acquire(lock);
    if (!s.NameCounts.contains(file.FileName))
        return std::nullopt;
    std::size_t at = 0;
    while (at < s.Entries.size() && !SameFile(s.Entries[at].File, file))
        ++at;
    if (at == s.Entries.size())
        return std::nullopt;
    // The files before it will not be asked for in turn: they are dropped, and make room.
    for (; at > 0; --at)
        s.PopFront();
    if (s.Entries.front().State == TState::Reading) {
        s.AskerWaits = true;
        s.FileDone.wait(lock, [&s] { return s.Entries.front().State != TState::Reading; });
        s.AskerWaits = false;
    }
    std::optional<QString> result;
    TEntry& entry = s.Entries.front();
    // One not started yet is read by the asker at once rather than waited for.
    if (entry.State == TState::Read) {
        s.HeldBytes -= TextBytes(entry.Text);
        result = std::move(entry.Text);
        entry.Text = QString();
        entry.State = TState::Failed; // nothing held any more
    }
    s.PopFront();
    const bool wake = s.ShouldWake();
    lock.unlock();
    if (wake)
        s.WorkToDo.notify_all();
    return result;
}

void TFileReadAhead::Clear()
{
    TShared& s = *fShared;
    std::deque<TEntry> dropped;
    {
        const std::lock_guard<std::mutex> lock(s.Lock);
        dropped.swap(s.Entries);
        s.FrontNumber += qint64(dropped.size());
        s.NextNumber = s.FrontNumber;
        s.HeldBytes = 0;
        s.NameCounts.clear();
    }
}

int TFileReadAhead::ReadCount() const
{
    TShared& s = *fShared;
    const std::lock_guard<std::mutex> lock(s.Lock);
    return int(std::count_if(s.Entries.begin(), s.Entries.end(),
                             [](const TEntry& e) { return e.State == TState::Read; }));
}
