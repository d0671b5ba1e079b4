/*
 * Computes MD5 digests of memory, text, streams and files by passing their bytes to a
 * QCryptographicHash. The Process overloads reduce their input to raw bytes or a stream, and both
 * routes end in AddBytes after CheckUpdatable has accepted the object's state. Digest finalises on
 * first use and keeps the result, after which more input raises EQvMD5 until Reset. A stream read
 * that fails after some bytes were hashed also blocks the object until Reset, Finalize included.
 * The static Calculate functions run the same Process calls on a temporary object.
 */
#include "QvMD5.h"

#include "UFormat.h"
#include "UPlatformErrors.h"

#include <QCryptographicHash>
#include <QFile>
#include <QIODevice>
#include <QtEndian>
#include <cstring>
#include <limits>

namespace
{
// The size of the chunks a stream is read in.
constexpr qint64 cReadChunkSize = 65536;
} // namespace

TQvMD5Digest::TQvMD5Digest(const QByteArray& bytes)
{
    // A longer array is accepted and only its leading sizeof(Bytes) bytes are copied. The check
    // keeps memcpy from reading past the end of a shorter one.
    if (bytes.size() < qsizetype(sizeof(Bytes)))
        throw EQvMD5(Format(
            QStringLiteral("Can't cast TBytes array of length %d to TQvMD5Digest: it is too short"),
            {bytes.size()}));
    std::memcpy(Bytes, bytes.constData(), sizeof(Bytes));
}

quint32 TQvMD5Digest::LongWords(int index) const
{
    Assert(index >= 0 && index < 4, "TQvMD5Digest.LongWords: Index out of range");
    // The byte order is fixed, so the value is the same on every host: index 1 reads bytes 4 to 7,
    // and 01 00 00 00 there gives 1.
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

TQvMD5::TQvMD5() : fHash(std::make_unique<QCryptographicHash>(QCryptographicHash::Md5)) {}

TQvMD5::~TQvMD5() = default;
// A move takes the hash object away and leaves the source's fHash null, so the source may then
// only be destroyed or assigned to.
TQvMD5::TQvMD5(TQvMD5&&) noexcept = default;
TQvMD5& TQvMD5::operator=(TQvMD5&&) noexcept = default;

void TQvMD5::Reset()
{
    fHash->reset();
    fDigest = TQvMD5Digest();
    fFinalized = false;
    fReadError.clear();
}

void TQvMD5::CheckUpdatable() const
{
    if (fFinalized)
        throw EQvMD5("Can't update a finalised digest");
    if (!fReadError.isEmpty())
        throw EQvMD5(
            Format(QStringLiteral("Can't use a digest spoilt by a failed read: %s"), {fReadError}));
}

// Does not check the state itself; callers run CheckUpdatable first. With Count 0 Data is never
// touched, so it may be null.
void TQvMD5::AddBytes(const char* data, quint64 count)
{
    // QCryptographicHash takes a qsizetype at a time.
    constexpr quint64 cMaxPiece = quint64(std::numeric_limits<qsizetype>::max());
    while (count > 0) {
        const quint64 piece = qMin(count, cMaxPiece);
        fHash->addData(QByteArrayView(data, qsizetype(piece)));
        data += piece;
        count -= piece;
    }
}

void TQvMD5::Process(const void* buf, quint64 count)
{
    CheckUpdatable();
    AddBytes(static_cast<const char*>(buf), count);
}

void TQvMD5::Process(const QByteArray& bytes)
{
    Process(bytes.constData(), quint64(bytes.size()));
}

void TQvMD5::Process(const QByteArray& bytes, quint32 count)
{
    CheckUpdatable();
    if (count > bytes.size())
        throw EQvMD5(Format(QStringLiteral("Can't read %0:d bytes from array of length %1:d"),
                            {count, bytes.size()}));
    Process(static_cast<const void*>(bytes.constData()), quint64(count));
}

void TQvMD5::Process(const QByteArray& bytes, quint32 startIdx, quint32 count)
{
    CheckUpdatable();
    // A start at or past the end adds nothing and is no error, whatever Count is. With 10 bytes,
    // start 10 and count 5 returns quietly, while start 8 and count 5 raises because 13 exceeds
    // 10.
    if (startIdx >= bytes.size() || count == 0)
        return;
    // The sum is made in 64 bits because in 32 it could wrap: start 2 with count 4294967295 would
    // become 1 and pass the test.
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
    // Hashes up to the first NUL, whereas the string_view overload includes embedded NULs. A null
    // pointer counts as empty text, since a string_view must not be built from one.
    Process(std::string_view(s ? s : ""));
}

void TQvMD5::ProcessWide(const QString& s)
{
    Process(s, *TEncoding::Unicode());
}

void TQvMD5::Process(const QString& s, const TEncoding& encoding)
{
    // The digest is of the encoded bytes, so the same text can give different digests under
    // different encodings.
    CheckUpdatable();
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
    // ProcessStream takes a negative count to mean "read to the end", so one must not get through
    // from here.
    Assert(count >= 0, "TQvMD5.Process: Count must not be negative");
    ProcessStream(stream, count);
}

void TQvMD5::ProcessStream(QIODevice* stream, qint64 count)
{
    CheckUpdatable();
    if (!stream)
        throw EQvMD5("Can't read from stream: stream is nil");
    const auto shortStream = [count](qint64 remaining) {
        return EQvMD5(
            Format(QStringLiteral("Can't read %0:d bytes from stream. Only %1:d bytes remaining"),
                   {count, remaining}));
    };
    if (!stream->isSequential()) {
        // Reading starts at the current position, not at the beginning: size 100 at position 40
        // leaves 60, so a count of 80 raises before anything is read. A count of -1 always passes.
        const qint64 remaining = qMax<qint64>(stream->size() - stream->pos(), 0);
        if (count > remaining)
            throw shortStream(remaining);
    }
    // A sequential stream tells its length only at its end: the Count bytes asked of it are
    // held back until they have all come, so a short stream adds nothing. Elsewhere the
    // outcome is known before reading, and the bytes go to the digest chunk by chunk.
    const bool holdBack = stream->isSequential() && count >= 0;
    QByteArray held;
    QByteArray chunk(cReadChunkSize, Qt::Uninitialized);
    qint64 done = 0;
    const auto fail = [&](const EQvMD5& error) {
        // Bytes already hashed cannot be taken back, so the object is marked as spoilt. If nothing
        // reached the hash, it stays usable after the exception.
        if (done > 0 && !holdBack)
            fReadError = error.Message();
        throw error;
    };
    while (count < 0 || done < count) {
        // A count of 100000 asks for 65536 bytes and then 34464. A read may return less than
        // asked, as Done advances only by what came.
        const qint64 want = count < 0 ? chunk.size() : qMin<qint64>(chunk.size(), count - done);
        const qint64 got = stream->read(chunk.data(), want);
        if (got < 0)
            fail(EQvMD5(
                Format(QStringLiteral("Can't read from stream: %s"), {stream->errorString()})));
        if (got == 0)
            break;
        if (holdBack)
            held.append(chunk.constData(), got);
        else
            AddBytes(chunk.constData(), quint64(got));
        done += got;
    }
    // Still needed for a random-access stream, which may deliver less than its size promised.
    if (count >= 0 && done < count)
        fail(shortStream(done));
    AddBytes(held.constData(), quint64(held.size()));
}

void TQvMD5::ProcessFile(const QString& fileName)
{
    CheckUpdatable();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            Format(QStringLiteral("Cannot open file \"%s\". %s"), {fileName, file.errorString()}));
    Process(&file);
}

void TQvMD5::Finalize()
{
    // Must come before CheckUpdatable, which raises on a finalised object; this is what lets
    // Digest be called repeatedly.
    if (fFinalized)
        return;
    CheckUpdatable();
    fDigest = TQvMD5Digest(fHash->result());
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
    // The object is new for each call, so an exception from Feed leaves no state behind and simply
    // reaches the caller.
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
