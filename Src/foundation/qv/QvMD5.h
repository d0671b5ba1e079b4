#pragma once

#include "UEncodings.h"
#include "UExceptions.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <string_view>

class QCryptographicHash;
class QIODevice;

// MD5 message digests (RFC 1321), computed incrementally or in one call. QtCore's
// QCryptographicHash does the arithmetic; this unit adds the program's checks, its error texts
// and the 16-byte digest record that backups store.

class EQvMD5 : public EAssignable
{
    PELORIN_EXCEPTION_CLASS(EQvMD5, EAssignable)
};

// A 16-byte digest. The same storage reads as 16 bytes (digest byte 0 first) or as four
// little-endian 32-bit words, A to D.
struct TQvMD5Digest
{
    quint8 Bytes[16] = {};

    TQvMD5Digest() = default;
    // The first 16 bytes of Bytes; a shorter array raises EQvMD5.
    TQvMD5Digest(const QByteArray& bytes);

    quint32 LongWords(int index) const;
    void SetLongWords(int index, quint32 value);
    quint32 A() const { return LongWords(0); }
    quint32 B() const { return LongWords(1); }
    quint32 C() const { return LongWords(2); }
    quint32 D() const { return LongWords(3); }

    // 32 lower-case hexadecimal digits, byte 0 first.
    QString ToString() const;
    QByteArray ToBytes() const;
    operator QString() const { return ToString(); }
    operator QByteArray() const { return ToBytes(); }

    friend bool operator==(const TQvMD5Digest& a, const TQvMD5Digest& b);
    friend bool operator!=(const TQvMD5Digest& a, const TQvMD5Digest& b) { return !(a == b); }
};

class TQvMD5
{
public:
    TQvMD5();
    ~TQvMD5();
    TQvMD5(TQvMD5&&) noexcept;
    TQvMD5& operator=(TQvMD5&&) noexcept;

    // Starts a new message.
    void Reset();

    // Each Process adds bytes to the message. On a finalised digest, and for the failures named,
    // they raise EQvMD5 before any byte is added.
    void Process(const void* buf, quint64 count);
    void Process(const QByteArray& bytes);
    void Process(const QByteArray& bytes, quint32 count);
    void Process(const QByteArray& bytes, quint32 startIdx, quint32 count);
    // An 8-bit string: its bytes.
    void Process(std::string_view s);
    void Process(const char* s);
    // The UTF-16 little-endian bytes of S, two per character.
    void ProcessWide(const QString& s);
    // S in Encoding, without byte-order mark.
    void Process(const QString& s, const TEncoding& encoding);
    // S in the ANSI code page.
    void Process(const QString& s);
    // From the stream's position to its end, or Count bytes from there. A stream too short for
    // Count raises EQvMD5 and leaves the message as it was. Bytes go to the digest as they are
    // read (the hash state cannot be copied to undo them), so a device that reports a read
    // error after some were added raises EQvMD5 and spoils the message: every later use raises
    // too, until Reset.
    void Process(QIODevice* stream);
    void Process(QIODevice* stream, qint64 count);
    // The whole file; EFOpenError when it cannot be opened.
    void ProcessFile(const QString& fileName);

    // Pads and completes the message; nothing when already done.
    void Finalize();
    bool Finalized() const { return fFinalized; }
    // The digest, finalising first when needed.
    TQvMD5Digest Digest();

    static TQvMD5Digest Calculate(const void* buf, quint64 count);
    static TQvMD5Digest Calculate(const QByteArray& bytes);
    static TQvMD5Digest Calculate(const QByteArray& bytes, quint32 count);
    static TQvMD5Digest Calculate(const QByteArray& bytes, quint32 startIdx, quint32 count);
    static TQvMD5Digest Calculate(std::string_view s);
    static TQvMD5Digest Calculate(const char* s);
    static TQvMD5Digest CalculateWide(const QString& s);
    static TQvMD5Digest Calculate(const QString& s, const TEncoding& encoding);
    static TQvMD5Digest Calculate(const QString& s);
    static TQvMD5Digest Calculate(QIODevice* stream);
    static TQvMD5Digest Calculate(QIODevice* stream, qint64 count);
    static TQvMD5Digest CalculateFile(const QString& fileName);

private:
    // Raises EQvMD5 when the message is finalised or was spoilt by a failed read.
    void CheckUpdatable() const;
    void AddBytes(const char* data, quint64 count);
    // Reads Count bytes (all that remain when Count is negative) in chunks and adds them.
    void ProcessStream(QIODevice* stream, qint64 count);

    std::unique_ptr<QCryptographicHash> fHash;
    TQvMD5Digest fDigest;
    bool fFinalized = false;
    QString fReadError; // set by a read error that spoilt the message
};
