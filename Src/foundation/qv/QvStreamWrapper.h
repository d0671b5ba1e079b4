#pragma once

#include <QIODevice>

// A device that passes everything to another device, so that readers and writers can add their
// own behaviour on top of any stream. The wrapper is unbuffered: every read, write and seek goes
// straight to the base device, whose position therefore always matches the wrapper's.
class TQvStreamWrapper : public QIODevice
{
public:
    // CloseStream: the wrapper deletes BaseStream when it is destroyed. BaseStream must be open;
    // the wrapper opens itself in the same mode.
    TQvStreamWrapper(QIODevice* baseStream, bool closeStream);
    ~TQvStreamWrapper() override;

    QIODevice* BaseStream() const { return fBaseStream; }

    bool isSequential() const override;
    qint64 size() const override;
    bool seek(qint64 pos) override;
    bool atEnd() const override;
    // Moves to Offset bytes from the end of the base device (Offset is usually 0 or negative).
    bool SeekFromEnd(qint64 offset);
    // Changes the size of a base device that can change size (a file or a buffer).
    bool SetSize(qint64 newSize);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QIODevice* fBaseStream;
    bool fCloseStream;
};
