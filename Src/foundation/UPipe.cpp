/*
 * Owns the two descriptors of a POSIX pipe and moves bytes through them with plain system calls.
 * Reading rests on asking how much is waiting: CopyToStream takes that number once and pulls it
 * out in chunks through ReadData, which asks again before each read. Writing has no such check, so
 * WriteData waits while the pipe is full. A closed end is marked by -1, which AvailableDataSize
 * and WriteData test before using it.
 */
#include "UPipe.h"

#include <QIODevice>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{

// Chunks this size keep the copy buffer on the stack.
constexpr quint32 cChunkSize = 4096;

void CloseHandle(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    // Resetting to -1 makes a second close harmless; otherwise the destructor could close an
    // unrelated file that had been given the same number.
    fd = -1;
}

} // namespace

TPipe::TPipe(quint32 size)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        const int err = errno;
        throw EInOutError(QStringLiteral("Can't create pipe: ") +
                          QString::fromLocal8Bit(std::strerror(err)));
    }
    fReadHandle = fds[0];
    fWriteHandle = fds[1];
    // The size is only a hint: a refusal leaves the default buffer, which still works.
    if (size > 0)
        ::fcntl(fWriteHandle, F_SETPIPE_SZ, static_cast<int>(size));
}

TPipe::~TPipe()
{
    CloseHandle(fReadHandle);
    CloseHandle(fWriteHandle);
}

quint32 TPipe::AvailableDataSize() const
{
    if (fReadHandle < 0)
        throw EInOutError("Can't read pipe: handle closed");
    int waiting = 0;
    if (::ioctl(fReadHandle, FIONREAD, &waiting) != 0 || waiting < 0)
        throw EInOutError("Can't read pipe: peek attempt failed");
    return static_cast<quint32>(waiting);
}

bool TPipe::ReadData(void* buf, quint32 bufSize, quint32& bytesRead)
{
    bytesRead = 0;
    const quint32 waiting = AvailableDataSize();
    // An open but empty pipe and one whose writers have all gone look the same here: both report
    // zero bytes.
    if (waiting == 0)
        return false;
    // Never ask for more than is waiting, so the read cannot block.
    const quint32 toRead = qMin(waiting, bufSize);
    ssize_t got;
    do
        got = ::read(fReadHandle, buf, toRead);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return false;
    bytesRead = static_cast<quint32>(got);
    return bytesRead > 0;
}

quint32 TPipe::WriteData(const void* buf, quint32 bufSize)
{
    if (fWriteHandle < 0)
        throw EInOutError("Can't write to stream: handle closed");
    const char* p = static_cast<const char*>(buf);
    quint32 written = 0;
    while (written < bufSize) {
        // A write may take only part of the data, so the next one starts at the first byte not yet
        // taken.
        const ssize_t put = ::write(fWriteHandle, p + written, bufSize - written);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        written += static_cast<quint32>(put);
    }
    return written;
}

void TPipe::CopyToStream(QIODevice* stm, quint32 count)
{
    // The amount is fixed here, so bytes arriving during the copy stay for the next call. With
    // 10000 waiting and Count 0 the chunks are 4096, 4096 and 1808.
    quint32 remaining = AvailableDataSize();
    if (count != 0 && count <= remaining)
        remaining = count;
    char chunk[cChunkSize];
    while (remaining > 0) {
        const quint32 asked = qMin(remaining, cChunkSize);
        quint32 got = 0;
        ReadData(chunk, asked, got);
        if (got < asked)
            throw EInOutError("Error reading pipe");
        stm->write(chunk, got);
        remaining -= got;
    }
}

void TPipe::CopyFromStream(QIODevice* stm, quint32 count)
{
    quint32 remaining = count;
    // A position beyond the end gives zero, not a negative number that would turn into a huge
    // unsigned count.
    if (count == 0)
        remaining = static_cast<quint32>(qMax<qint64>(0, stm->size() - stm->pos()));
    char chunk[cChunkSize];
    while (remaining > 0) {
        const qint64 got = stm->read(chunk, qMin(remaining, cChunkSize));
        if (got <= 0)
            break;
        WriteData(chunk, static_cast<quint32>(got));
        remaining -= static_cast<quint32>(got);
    }
}

void TPipe::CloseWriteHandle()
{
    CloseHandle(fWriteHandle);
}
