#pragma once

#include "UPlatformErrors.h" // EReadError, EWriteError

#include "QvStreamWrapper.h"
#include "UEncodings.h"
#include "UExceptions.h"

#include <QByteArray>
#include <QFlags>
#include <QString>

// Readers and writers of numbers, byte blocks and length-prefixed strings on a stream, in one of
// two number forms: binary little-endian, or hexadecimal digits as text (the form of the older
// backup files and of the database download). See the wire forms beside each reader below.

enum class TDataStreamOwnership
{
    dsOwnsStream = 0x1,
    dsOwnsEncoding = 0x2
};
Q_DECLARE_FLAGS(TDataStreamOwnerships, TDataStreamOwnership)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDataStreamOwnerships)

// A stream wrapper that knows the encoding of the strings it carries. The base stream must be
// open; the wrapper reads and writes at the base stream's position.
class TDataStreamIO : public TQvStreamWrapper
{
public:
    // Strings in UTF-8.
    TDataStreamIO(QIODevice* stream, bool ownsStream);
    // Strings in Encoding, or UTF-8 when Encoding is null.
    TDataStreamIO(QIODevice* stream, TDataStreamOwnerships ownerships, TEncodingPtr encoding);
    ~TDataStreamIO() override;

    const TEncodingPtr& Encoding() const { return fEncoding; }

protected:
    // Exactly Count raw bytes (none for a count of 0 or less); EReadError when the stream ends
    // first. Large counts are read in slices, so a damaged count fails at the stream's end
    // instead of reserving memory for data that is not there.
    QByteArray ReadRaw(qint64 count);
    // All of Bytes, or EWriteError.
    void WriteRaw(const QByteArray& bytes);

private:
    TEncodingPtr fEncoding;
    bool fOwnsEncoding;
};

class TDataStreamReader : public TDataStreamIO
{
public:
    using TDataStreamIO::TDataStreamIO;

    virtual quint8 ReadByte() = 0;
    virtual qint16 ReadInt16() = 0;
    virtual qint32 ReadInt32() = 0;
    virtual qint64 ReadInt64() = 0;
    // Count bytes in the reader's number form; none for a count of 0 or less.
    virtual QByteArray ReadBytes(qint32 count) = 0;

    // Count bytes as they are in the stream, whatever the number form.
    QByteArray ReadRawData(qint32 count);
    // An Int16 or Int32 count in the number form, then that many bytes in the number form.
    QByteArray ReadSizedBytes16();
    QByteArray ReadSizedBytes32();
    // A count in the number form, then that many raw bytes.
    QByteArray ReadSizedRawData16();
    QByteArray ReadSizedRawData32();
    // A byte count in the number form, then that many raw bytes decoded with the stream's
    // encoding; a count of 0 or less is the empty string.
    QString ReadSizedString16();
    QString ReadSizedString32();
};

// Numbers as little-endian binary; Bytes(n) as n bytes.
class TBinaryStreamReader : public TDataStreamReader
{
public:
    using TDataStreamReader::TDataStreamReader;

    quint8 ReadByte() override;
    qint16 ReadInt16() override;
    qint32 ReadInt32() override;
    qint64 ReadInt64() override;
    QByteArray ReadBytes(qint32 count) override;
};

// Numbers as hexadecimal digits in either case: 2 for a byte, 4 for an Int16, 8 for an Int32 and
// 16 for an Int64 (the high 32 bits first); Bytes(n) as 2 digits per byte. Each digit is one
// character of the stream's encoding. Text that is not hexadecimal raises EConvertError.
class TTextStreamReader : public TDataStreamReader
{
public:
    TTextStreamReader(QIODevice* stream, bool ownsStream);
    // Encoding must be null or a byte-oriented code page (an 8-bit one or UTF-8): the digits are
    // read one byte each.
    TTextStreamReader(QIODevice* stream, TDataStreamOwnerships ownerships, TEncodingPtr encoding);

    quint8 ReadByte() override;
    qint16 ReadInt16() override;
    qint32 ReadInt32() override;
    qint64 ReadInt64() override;
    QByteArray ReadBytes(qint32 count) override;

private:
    // Digits hex digits as an unsigned number.
    quint32 ReadHex(int digits);
};

// Numbers as little-endian binary. There is no writer of the hex-text form: the program only
// reads it.
class TBinaryStreamWriter : public TDataStreamIO
{
public:
    using TDataStreamIO::TDataStreamIO;

    void WriteByte(quint8 value);
    void WriteInt16(qint16 value);
    void WriteInt32(qint32 value);
    void WriteInt64(qint64 value);
    void WriteBytes(const QByteArray& bytes);
    // The byte count as Int16 or Int32, then the bytes. EWriteError, with nothing written, when
    // the count does not fit the field (more than 32767 bytes for the 16-bit form).
    void WriteSizedBytes16(const QByteArray& bytes);
    void WriteSizedBytes32(const QByteArray& bytes);
    // The string in the stream's encoding without byte-order mark, as WriteSizedBytes16 or 32.
    void WriteSizedString16(const QString& str);
    void WriteSizedString32(const QString& str);
};
