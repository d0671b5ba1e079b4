#pragma once

#include "UPlatformErrors.h" // EInOutError

#include "UExceptions.h"

#include <QtGlobal>

class QIODevice;

// An anonymous pipe through which a child process's output is captured. The write end is handed to
// the child (the console runner duplicates it onto the child's standard output and error); the
// read end is drained into a stream while the child runs. Both ends are close-on-exec, so no other
// child started meanwhile inherits them and keeps the pipe open.
class TPipe
{
public:
    // Size is a hint for the pipe's buffer size; 0 keeps the system's default.
    explicit TPipe(quint32 size = 0);
    ~TPipe();
    TPipe(const TPipe&) = delete;
    TPipe& operator=(const TPipe&) = delete;

    // -1 once the end is closed.
    int ReadHandle() const { return fReadHandle; }
    int WriteHandle() const { return fWriteHandle; }

    // The number of bytes waiting to be read, without removing them.
    quint32 AvailableDataSize() const;
    // Reads at most BufSize of the waiting bytes without blocking. False when nothing waits.
    bool ReadData(void* buf, quint32 bufSize, quint32& bytesRead);
    // Answers the number of bytes written.
    quint32 WriteData(const void* buf, quint32 bufSize);
    // Moves the waiting bytes (at most Count of them unless Count is 0) to Stm.
    void CopyToStream(QIODevice* stm, quint32 count = 0);
    // Writes Count bytes of Stm into the pipe; all from its position to its end when Count is 0.
    void CopyFromStream(QIODevice* stm, quint32 count = 0);
    // Closes the write end so that a reader sees the end of the data. Later calls do nothing.
    void CloseWriteHandle();

private:
    int fReadHandle = -1;
    int fWriteHandle = -1;
};
