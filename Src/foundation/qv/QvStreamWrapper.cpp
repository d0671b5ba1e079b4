/*
 * Forwards reads, writes, seeks and size queries to a base device. A seek also moves QIODevice's
 * own position, so that pos() on the wrapper keeps step with the base.
 */
#include "QvStreamWrapper.h"

#include "UExceptions.h"

#include <QBuffer>
#include <QFileDevice>

TQvStreamWrapper::TQvStreamWrapper(QIODevice* baseStream, bool closeStream)
    : fBaseStream(baseStream), fCloseStream(closeStream)
{
    Assert(baseStream != nullptr, "TQvStreamWrapper.Create: Stream is nil");
    // The Text flag is dropped because the base device already translates line ends in its own
    // reads and writes; keeping it would translate them twice.
    QIODevice::open((baseStream->openMode() & ~QIODevice::Text) | QIODevice::Unbuffered);
    if (!baseStream->isSequential())
        QIODevice::seek(baseStream->pos());
}

TQvStreamWrapper::~TQvStreamWrapper()
{
    QIODevice::close();
    if (fCloseStream)
        delete fBaseStream;
}

bool TQvStreamWrapper::isSequential() const
{
    return fBaseStream->isSequential();
}

qint64 TQvStreamWrapper::size() const
{
    return fBaseStream->size();
}

bool TQvStreamWrapper::seek(qint64 pos)
{
    return fBaseStream->seek(pos) && QIODevice::seek(pos);
}

bool TQvStreamWrapper::atEnd() const
{
    return fBaseStream->atEnd();
}

bool TQvStreamWrapper::SeekFromEnd(qint64 offset)
{
    return seek(fBaseStream->size() + offset);
}

bool TQvStreamWrapper::SetSize(qint64 newSize)
{
    bool ok = false;
    if (auto* file = qobject_cast<QFileDevice*>(fBaseStream))
        ok = file->resize(newSize);
    else if (auto* buffer = qobject_cast<QBuffer*>(fBaseStream)) {
        buffer->buffer().resize(newSize);
        ok = true;
    }
    // A position beyond the new end is pulled back to it: at 100 with a new size of 40, both
    // devices move to 40.
    if (ok && pos() > newSize)
        seek(newSize);
    return ok;
}

qint64 TQvStreamWrapper::readData(char* data, qint64 maxSize)
{
    return fBaseStream->read(data, maxSize);
}

qint64 TQvStreamWrapper::writeData(const char* data, qint64 maxSize)
{
    return fBaseStream->write(data, maxSize);
}
