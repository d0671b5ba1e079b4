#include "QvMD5.h"

#include "UFormat.h"
#include "UPlatformErrors.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>
#include <cstring>

namespace
{
constexpr quint32 cInitialState[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

// Per-step shift amounts and sine-derived constants of RFC 1321, section 3.4.
constexpr int cShifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                             5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                             4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                             6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr quint32 cSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

quint32 RotateLeft(quint32 x, int n)
{
    return (x << n) | (x >> (32 - n));
}
} // namespace

TQvMD5Digest::TQvMD5Digest(const QByteArray& bytes)
{
    if (bytes.size() < qsizetype(sizeof(Bytes)))
        throw EQvMD5(Format(
            QStringLiteral("Can't cast TBytes array of length %d to TQvMD5Digest: it is too short"),
            {bytes.size()}));
    std::memcpy(Bytes, bytes.constData(), sizeof(Bytes));
}

quint32 TQvMD5Digest::LongWords(int index) const
{
    Assert(index >= 0 && index < 4, "TQvMD5Digest.LongWords: Index out of range");
    return qFromLittleEndian<quint32>(Bytes + 4 * index);
}

void TQvMD5Digest::SetLongWords(int index, quint32 value)
{
    Assert(index >= 0 && index < 4, "TQvMD5Digest.SetLongWords: Index out of range");
    qToLittleEndian(value, Bytes + 4 * index);
}

QString TQvMD5Digest::ToString() const
{
    return QString::fromLatin1(ToBytes().toHex());
}

QByteArray TQvMD5Digest::ToBytes() const
{
    return QByteArray(reinterpret_cast<const char*>(Bytes), sizeof(Bytes));
}

bool operator==(const TQvMD5Digest& a, const TQvMD5Digest& b)
{
    return std::memcmp(a.Bytes, b.Bytes, sizeof(a.Bytes)) == 0;
}

TQvMD5::TQvMD5()
{
    Reset();
    fReadBufferSize = 65536;
}

void TQvMD5::Reset()
{
    for (int i = 0; i < 4; ++i)
        fState.SetLongWords(i, cInitialState[i]);
    fDigest = TQvMD5Digest();
    fBuffer = TMDBuffer();
    fByteCount = 0;
    fFinalized = false;
}

void TQvMD5::CheckNotFinalized() const
{
    if (fFinalized)
        throw EQvMD5("Can't update a finalised digest");
}

void TQvMD5::AddBytes(const quint8* data, quint64 count)
{
    fByteCount += count;
    while (count > 0) {
        const quint64 room = sizeof(fBuffer.Data) - fBuffer.Cursor;
        if (fBuffer.Cursor == 0 && count >= sizeof(fBuffer.Data)) {
            // Whole blocks go straight from the caller's memory.
            Transform(data);
            data += sizeof(fBuffer.Data);
            count -= sizeof(fBuffer.Data);
            continue;
        }
        const quint64 take = qMin(room, count);
        std::memcpy(fBuffer.Data + fBuffer.Cursor, data, take);
        fBuffer.Cursor += quint8(take);
        data += take;
        count -= take;
        if (fBuffer.Cursor == sizeof(fBuffer.Data)) {
            Transform(fBuffer.Data);
            fBuffer.Cursor = 0;
        }
    }
}

void TQvMD5::Transform(const quint8* block)
{
    quint32 x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = qFromLittleEndian<quint32>(block + 4 * i);
    quint32 a = fState.A(), b = fState.B(), c = fState.C(), d = fState.D();
    for (int i = 0; i < 64; ++i) {
        quint32 f;
        int g;
        switch (i / 16) {
        case 0:
            f = (b & c) | (~b & d);
            g = i;
            break;
        case 1:
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
            break;
        }
        const quint32 next = b + RotateLeft(a + f + cSines[i] + x[g], cShifts[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    fState.SetLongWords(0, fState.A() + a);
    fState.SetLongWords(1, fState.B() + b);
    fState.SetLongWords(2, fState.C() + c);
    fState.SetLongWords(3, fState.D() + d);
}

void TQvMD5::Process(const void* buf, quint64 count)
{
    CheckNotFinalized();
    AddBytes(static_cast<const quint8*>(buf), count);
}

void TQvMD5::Process(const QByteArray& bytes)
{
    Process(bytes.constData(), quint64(bytes.size()));
}

void TQvMD5::Process(const QByteArray& bytes, quint32 count)
{
    CheckNotFinalized();
    if (count > bytes.size())
        throw EQvMD5(Format(QStringLiteral("Can't read %0:d bytes from array of length %1:d"),
                            {count, bytes.size()}));
    Process(static_cast<const void*>(bytes.constData()), quint64(count));
}

void TQvMD5::Process(const QByteArray& bytes, quint32 startIdx, quint32 count)
{
    CheckNotFinalized();
    if (startIdx >= bytes.size() || count == 0)
        return;
    if (quint64(startIdx) + count > quint64(bytes.size()))
        throw EQvMD5(Format(QStringLiteral("Can't read %0:d bytes from array of length %1:d "
                                           "starting at index %2:d"),
                            {count, bytes.size(), startIdx}));
    Process(static_cast<const void*>(bytes.constData() + startIdx), quint64(count));
}

void TQvMD5::Process(std::string_view s)
{
    Process(s.data(), s.size());
}

void TQvMD5::Process(const char* s)
{
    Process(std::string_view(s ? s : ""));
}

void TQvMD5::ProcessWide(const QString& s)
{
    Process(s, *TEncoding::Unicode());
}

void TQvMD5::Process(const QString& s, const TEncoding& encoding)
{
    CheckNotFinalized();
    Process(encoding.GetBytes(s));
}

void TQvMD5::Process(const QString& s)
{
    Process(s, *TEncoding::Default());
}

void TQvMD5::Process(QIODevice* stream)
{
    ProcessStream(stream, -1);
}

void TQvMD5::Process(QIODevice* stream, qint64 count)
{
    Assert(count >= 0, "TQvMD5.Process: Count must not be negative");
    ProcessStream(stream, count);
}

void TQvMD5::ProcessStream(QIODevice* stream, qint64 count)
{
    CheckNotFinalized();
    if (!stream)
        throw EQvMD5("Can't read from stream: stream is nil");
    if (!stream->isSequential()) {
        const qint64 remaining = qMax<qint64>(stream->size() - stream->pos(), 0);
        if (count > remaining)
            throw EQvMD5(Format(
                QStringLiteral("Can't read %0:d bytes from stream. Only %1:d bytes remaining"),
                {count, remaining}));
    }
    // A sequential stream tells its length only at its end, so keep the message to undo a short
    // or failed read.
    const TQvMD5 saved = *this;
    QByteArray chunk(fReadBufferSize, Qt::Uninitialized);
    qint64 done = 0;
    while (count < 0 || done < count) {
        const qint64 want = count < 0 ? chunk.size() : qMin<qint64>(chunk.size(), count - done);
        const qint64 got = stream->read(chunk.data(), want);
        if (got < 0) {
            const QString error = stream->errorString();
            *this = saved;
            throw EQvMD5(Format(QStringLiteral("Can't read from stream: %s"), {error}));
        }
        if (got == 0)
            break;
        AddBytes(reinterpret_cast<const quint8*>(chunk.constData()), quint64(got));
        done += got;
    }
    if (count >= 0 && done < count) {
        *this = saved;
        throw EQvMD5(
            Format(QStringLiteral("Can't read %0:d bytes from stream. Only %1:d bytes remaining"),
                   {count, done}));
    }
}

void TQvMD5::ProcessFile(const QString& fileName)
{
    CheckNotFinalized();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            Format(QStringLiteral("Cannot open file \"%s\". %s"), {fileName, file.errorString()}));
    Process(&file);
}

void TQvMD5::Finalize()
{
    if (fFinalized)
        return;
    const quint64 bitCount = fByteCount * 8;
    quint8 padding[72] = {0x80};
    // One 0x80 byte, then zeros until 8 bytes short of a block boundary.
    const int padLength = fBuffer.Cursor < 56 ? 56 - fBuffer.Cursor : 120 - fBuffer.Cursor;
    AddBytes(padding, padLength);
    quint8 length[8];
    qToLittleEndian(bitCount, length);
    AddBytes(length, sizeof(length));
    fDigest = fState;
    fFinalized = true;
}

TQvMD5Digest TQvMD5::Digest()
{
    Finalize();
    return fDigest;
}

namespace
{
// A new digest object fed by Feed, finalised.
template <class F> TQvMD5Digest DigestOf(F feed)
{
    TQvMD5 md5;
    feed(md5);
    return md5.Digest();
}
} // namespace

TQvMD5Digest TQvMD5::Calculate(const void* buf, quint64 count)
{
    return DigestOf([&](TQvMD5& md5) { md5.Process(buf, count); });
}

TQvMD5Digest TQvMD5::Calculate(const QByteArray& bytes)
{
    return DigestOf([&](TQvMD5& md5) { md5.Process(bytes); });
}

TQvMD5Digest TQvMD5::Calculate(const QByteArray& bytes, quint32 count)
{
    return DigestOf([&](TQvMD5& md5) { md5.Process(bytes, count); });
}

TQvMD5Digest TQvMD5::Calculate(const QByteArray& bytes, quint32 startIdx, quint32 count)
{
    return DigestOf([&](TQvMD5& md5) { md5.Process(bytes, startIdx, count); });
}

TQvMD5Digest TQvMD5::Calculate(std::string_view s)
{
    return DigestOf([&](TQvMD5& md5) { md5.Process(s); });
}

TQvMD5Digest TQvMD5::Calculate(const char* s)
{
    return DigestOf([&](TQvMD5& md5) { md5.Process(s); });
}

TQvMD5Digest TQvMD5::CalculateWide(const QString& s)
{
    return DigestOf([&](TQvMD5& md5) { md5.ProcessWide(s); });
}

TQvMD5Digest TQvMD5::Calculate(const QString& s, const TEncoding& encoding)
{
    return DigestOf([&](TQvMD5& md5) { md5.Process(s, encoding); });
}

TQvMD5Digest TQvMD5::Calculate(const QString& s)
{
    return DigestOf([&](TQvMD5& md5) { md5.Process(s); });
}

TQvMD5Digest TQvMD5::Calculate(QIODevice* stream)
{
    return DigestOf([&](TQvMD5& md5) { md5.Process(stream); });
}

TQvMD5Digest TQvMD5::Calculate(QIODevice* stream, qint64 count)
{
    return DigestOf([&](TQvMD5& md5) { md5.Process(stream, count); });
}

TQvMD5Digest TQvMD5::CalculateFile(const QString& fileName)
{
    return DigestOf([&](TQvMD5& md5) { md5.ProcessFile(fileName); });
}
