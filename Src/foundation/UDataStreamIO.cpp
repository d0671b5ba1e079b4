/*
 * Moves integers, byte blocks and counted strings between a wrapped device and memory. Reading
 * funnels into ReadRaw, which delivers the full count or throws, so the decoders above it never
 * see a short buffer. The base reader builds the counted forms from virtual number and block
 * reads, and the binary and hex-text readers supply those. Writing goes through WriteRaw after the
 * size has been checked. Nothing in the stream marks field types, so reads must follow the order
 * and widths of the writes.
 */
#include "UDataStreamIO.h"

#include "UDelphiRTL.h"

#include <QtEndian>
#include <algorithm>
#include <limits>

namespace
{
// Bytes read in one go by ReadRaw; a count beyond this grows the buffer only as data arrives.
constexpr qint64 cReadSlice = 1 << 20;

[[noreturn]] void RaiseReadError()
{
    throw EReadError("Stream read error");
}

// Bytes must hold at least sizeof(T) bytes, as no length is checked here; callers pass ReadRaw of
// exactly that size.
template <class T> T FromLittleEndian(const QByteArray& bytes)
{
    return qFromLittleEndian<T>(bytes.constData());
}

// T is deduced from the argument, so the parameter type of the calling method fixes the field
// width: a qint16 gives 2 bytes, a qint64 gives 8.
template <class T> QByteArray ToLittleEndian(T value)
{
    QByteArray bytes(sizeof(T), Qt::Uninitialized);
    qToLittleEndian<T>(value, bytes.data());
    return bytes;
}
} // namespace

TDataStreamIO::TDataStreamIO(QIODevice* stream, bool ownsStream)
    : TDataStreamIO(stream,
                    ownsStream ? TDataStreamOwnerships(TDataStreamOwnership::dsOwnsStream)
                               : TDataStreamOwnerships(),
                    nullptr)
{
}

TDataStreamIO::TDataStreamIO(QIODevice* stream, TDataStreamOwnerships ownerships,
                             TEncodingPtr encoding)
    : TQvStreamWrapper(stream, ownerships.testFlag(TDataStreamOwnership::dsOwnsStream)),
      fEncoding(std::move(encoding)),
      fOwnsEncoding(ownerships.testFlag(TDataStreamOwnership::dsOwnsEncoding))
{
    // The fallback counts as owned whatever flags were passed, so the destructor hands it to
    // FreeEncoding.
    if (!fEncoding) {
        fEncoding = TEncoding::UTF8();
        fOwnsEncoding = true;
    }
}

TDataStreamIO::~TDataStreamIO()
{
    // An encoding we do not own stays with whoever shares it; the pointer itself keeps it alive.
    if (fOwnsEncoding)
        TEncodingHelper::FreeEncoding(fEncoding);
}

QByteArray TDataStreamIO::ReadRaw(qint64 count)
{
    QByteArray result;
    if (count <= 0)
        return result;
    result.reserve(std::min(count, cReadSlice));
    while (result.size() < count) {
        // For a count of 2,500,000 the slices are 1,048,576, 1,048,576 and 402,848 bytes, provided
        // the device fills each request.
        const qint64 want = std::min(count - result.size(), cReadSlice);
        const qsizetype old = result.size();
        result.resize(old + want);
        const qint64 got = read(result.data() + old, want);
        // Zero counts as failure just like -1; otherwise the loop would spin forever at the
        // stream's end.
        if (got <= 0)
            RaiseReadError();
        // A device may deliver less than asked. Cutting off the unfilled tail makes the next pass
        // continue right behind the received bytes.
        result.resize(old + got);
    }
    return result;
}

void TDataStreamIO::WriteRaw(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    if (write(bytes) != bytes.size())
        throw EWriteError("Stream write error");
}

// ---- TDataStreamReader -------------------------------------------------------------------------

QByteArray TDataStreamReader::ReadRawData(qint32 count)
{
    return ReadRaw(count);
}

QByteArray TDataStreamReader::ReadSizedBytes16()
{
    // The count is signed: a stored 0x8000 or above reads as negative and gives an empty result,
    // with only the count consumed.
    return ReadBytes(ReadInt16());
}

QByteArray TDataStreamReader::ReadSizedBytes32()
{
    return ReadBytes(ReadInt32());
}

QByteArray TDataStreamReader::ReadSizedRawData16()
{
    return ReadRawData(ReadInt16());
}

QByteArray TDataStreamReader::ReadSizedRawData32()
{
    return ReadRawData(ReadInt32());
}

QString TDataStreamReader::ReadSizedString16()
{
    const qint16 count = ReadInt16();
    if (count <= 0)
        return QString();
    // The count measures encoded bytes, not characters: "é" in UTF-8 has a count of 2.
    return Encoding()->GetString(ReadRaw(count));
}

QString TDataStreamReader::ReadSizedString32()
{
    const qint32 count = ReadInt32();
    if (count <= 0)
        return QString();
    return Encoding()->GetString(ReadRaw(count));
}

// ---- TBinaryStreamReader -----------------------------------------------------------------------

quint8 TBinaryStreamReader::ReadByte()
{
    return quint8(ReadRaw(1).at(0));
}

qint16 TBinaryStreamReader::ReadInt16()
{
    return FromLittleEndian<qint16>(ReadRaw(2));
}

qint32 TBinaryStreamReader::ReadInt32()
{
    return FromLittleEndian<qint32>(ReadRaw(4));
}

qint64 TBinaryStreamReader::ReadInt64()
{
    return FromLittleEndian<qint64>(ReadRaw(8));
}

QByteArray TBinaryStreamReader::ReadBytes(qint32 count)
{
    return ReadRaw(count);
}

// ---- TTextStreamReader -------------------------------------------------------------------------

TTextStreamReader::TTextStreamReader(QIODevice* stream, bool ownsStream)
    : TDataStreamReader(stream, ownsStream)
{
}

// The encoding is copied to the base, not moved, because the assertion below still examines the
// parameter; a moved-from pointer would be null and pass unchecked.
TTextStreamReader::TTextStreamReader(QIODevice* stream, TDataStreamOwnerships ownerships,
                                     TEncodingPtr encoding)
    : TDataStreamReader(stream, ownerships, encoding)
{
    // UTF-16 would need two bytes per digit; every other encoding we have is byte-oriented.
    Assert(!encoding || encoding->IsSingleByte() || encoding->CodePage() == 65001,
           "TTextStreamReader.Create: Encoding must be TMBCSEncoding descendant");
}

quint32 TTextStreamReader::ReadHex(int digits)
{
    // The leading $ makes StrToInt parse hexadecimal: the digits 0A1F become $0A1F, which is 2591.
    const QString text = QLatin1Char('$') + Encoding()->GetString(ReadRaw(digits));
    // Eight digits may use the full unsigned width; the conversion answers them as a signed
    // 32-bit value with the same bits.
    return quint32(StrToInt(text));
}

quint8 TTextStreamReader::ReadByte()
{
    return quint8(ReadHex(2));
}

qint16 TTextStreamReader::ReadInt16()
{
    // Four digits carry the bit pattern of a signed value: FFFE is 65534 unsigned and becomes -2.
    return qint16(quint16(ReadHex(4)));
}

qint32 TTextStreamReader::ReadInt32()
{
    return qint32(ReadHex(8));
}

qint64 TTextStreamReader::ReadInt64()
{
    // Two statements fix the reading order, which operands of a single expression would not
    // guarantee. Both halves are unsigned, so a low half with its top bit set does not spill into
    // the high one: 00000001 then 80000000 gives 6442450944.
    const quint64 high = ReadHex(8);
    const quint64 low = ReadHex(8);
    return qint64((high << 32) | low);
}

QByteArray TTextStreamReader::ReadBytes(qint32 count)
{
    QByteArray result;
    if (count <= 0)
        return result;
    // Grown per byte rather than reserved up front: a damaged count must not reserve memory.
    for (qint32 i = 0; i < count; ++i)
        result.append(char(ReadByte()));
    return result;
}

// ---- TBinaryStreamWriter -----------------------------------------------------------------------

namespace
{
// Must run before the size is narrowed: 32768 cast to qint16 would be stored as -32768, which the
// readers take as empty, leaving the data to be misread as the next field.
void CheckSizeFits(qsizetype size, qint64 max, int bits)
{
    if (size > max)
        throw EWriteError(EAssignable::Fmt(
            QStringLiteral("%d bytes do not fit a %d-bit size field"), {qint64(size), bits}));
}
} // namespace

void TBinaryStreamWriter::WriteByte(quint8 value)
{
    WriteRaw(QByteArray(1, char(value)));
}

void TBinaryStreamWriter::WriteInt16(qint16 value)
{
    WriteRaw(ToLittleEndian(value));
}

void TBinaryStreamWriter::WriteInt32(qint32 value)
{
    WriteRaw(ToLittleEndian(value));
}

void TBinaryStreamWriter::WriteInt64(qint64 value)
{
    WriteRaw(ToLittleEndian(value));
}

void TBinaryStreamWriter::WriteBytes(const QByteArray& bytes)
{
    WriteRaw(bytes);
}

void TBinaryStreamWriter::WriteSizedBytes16(const QByteArray& bytes)
{
    CheckSizeFits(bytes.size(), std::numeric_limits<qint16>::max(), 16);
    WriteInt16(qint16(bytes.size()));
    WriteRaw(bytes);
}

void TBinaryStreamWriter::WriteSizedBytes32(const QByteArray& bytes)
{
    CheckSizeFits(bytes.size(), std::numeric_limits<qint32>::max(), 32);
    WriteInt32(qint32(bytes.size()));
    WriteRaw(bytes);
}

void TBinaryStreamWriter::WriteSizedString16(const QString& str)
{
    // Encoding comes first because the limit applies to bytes: 20,000 times "é" is 40,000 bytes in
    // UTF-8 and is refused.
    WriteSizedBytes16(Encoding()->GetBytes(str));
}

void TBinaryStreamWriter::WriteSizedString32(const QString& str)
{
    WriteSizedBytes32(Encoding()->GetBytes(str));
}
