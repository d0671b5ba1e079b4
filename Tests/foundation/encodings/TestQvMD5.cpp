/*
 * Checks an MD5 class against published digests, Qt's own MD5 and the md5sum program. TQvMD5
 * collects a message through Process calls from bytes, strings or streams, and Digest() closes it
 * and returns a TQvMD5Digest; the static Calculate functions do the same in one step. After
 * Digest() or a spoiling read error the object takes no more input until Reset(). The failure
 * tests put a failing call between "ab" and "c": the digest of "abc" then proves that the call
 * added nothing.
 */
#include "ExceptionText.h"
#include "QvMD5.h"
#include "UPlatformErrors.h"

#include "CIGuard.h"
#include "FreePascalSources.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace
{
// RFC 1321, appendix A.5.
const struct
{
    const char* message;
    // Lower-case hex, the form in which ToString() returns a digest.
    const char* digest;
} cRFC1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
     "0",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// A pipe-like stream: it cannot tell its length up front. With FailAtEnd, a read past its data
// is a device error instead of the end.
class TSequentialDevice : public QIODevice
{
public:
    explicit TSequentialDevice(const QByteArray& data, bool failAtEnd = false)
        : fData(data), fFailAtEnd(failAtEnd)
    {
        // Opened here so that a test can use it at once. Unbuffered stops QIODevice from reading
        // ahead into a buffer of its own.
        open(ReadOnly | Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // The data is handed out first and the error comes with the next read: with 10 bytes, a
        // read of 64 gives 10 and the one after it -1.
        if (fFailAtEnd && fPos == fData.size()) {
            setErrorString("device unplugged");
            return -1;
        }
        const qint64 n = qMin<qint64>(maxSize, fData.size() - fPos);
        std::memcpy(data, fData.constData() + fPos, n);
        fPos += n;
        return n;
    }
    // QIODevice declares this pure virtual, so it must be defined even for a device that is only
    // read.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray fData;
    bool fFailAtEnd;
    qint64 fPos = 0;
};

// Bytes that look random but are the same on each run. The i / 13 term keeps the pattern from
// repeating every 256 bytes; at i = 13 the sum is 102948, which gives 0x24. The product stays
// within an int up to a size of about 271,000.
QByteArray Sample(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7919 + i / 13) & 0xFF);
    return bytes;
}
} // namespace

TEST(QvMD5, RFC1321TestSuite)
{
    for (const auto& v : cRFC1321Suite) {
        EXPECT_EQ(TQvMD5::Calculate(v.message).ToString(), v.digest) << v.message;
        EXPECT_EQ(QString(TQvMD5::Calculate(QByteArray(v.message))), v.digest) << v.message;
        // This overload encodes the string first. The suite is plain ASCII, so the bytes are the
        // same.
        EXPECT_EQ(QString(TQvMD5::Calculate(QString::fromLatin1(v.message))), v.digest);
        QBuffer buf;
        buf.setData(v.message);
        buf.open(QIODevice::ReadOnly);
        EXPECT_EQ(TQvMD5::Calculate(&buf).ToString(), v.digest) << v.message;
    }
}

TEST(QvMD5, PiecesGiveTheSameDigestAsOneCall)
{
    // Sizes around the 64-byte block and the 56-byte padding boundary.
    for (int size : {55, 56, 57, 63, 64, 65, 119, 120, 128, 1000, 70000}) {
        const QByteArray data = Sample(size);
        const TQvMD5Digest whole = TQvMD5::Calculate(data);
        EXPECT_EQ(whole.ToBytes(),
                  QByteArray(QCryptographicHash::hash(data, QCryptographicHash::Md5)))
            << size;
        // Pieces of 64 end on block boundaries; the others leave part of a block waiting for the
        // next call.
        for (int piece : {1, 3, 63, 64, 65, 500}) {
            TQvMD5 md5;
            // The last piece is cut to what is left: size 55 in steps of 3 ends at 54 with a
            // single byte.
            for (int at = 0; at < size; at += piece)
                md5.Process(data, quint32(at), quint32(qMin(piece, size - at)));
            EXPECT_EQ(md5.Digest(), whole) << size << "/" << piece;
        }
    }
}

TEST(QvMD5, StringsAndStreams)
{
    const QString text = QString::fromUtf8("Grüße €");
    // CalculateWide hashes the UTF-16 little-endian bytes of the string, without a mark.
    EXPECT_EQ(TQvMD5::CalculateWide(text), TQvMD5::Calculate(TEncoding::Unicode()->GetBytes(text)));
    // With no encoding given, the string is hashed as Windows-1252 bytes. The literal is split
    // because the e would otherwise be read as another hex digit of \xDF.
    EXPECT_EQ(TQvMD5::Calculate(text), TQvMD5::Calculate(QByteArray("Gr\xFC\xDF"
                                                                    "e \x80")));
    EXPECT_EQ(TQvMD5::Calculate(text, *TEncoding::UTF8()), TQvMD5::Calculate(text.toUtf8()));
    EXPECT_EQ(TQvMD5::Calculate(std::string("abc")).ToString(), "900150983cd24fb0d6963f7d28e17f72");

    const QByteArray data = Sample(200000);
    QBuffer buf;
    buf.setData(data);
    buf.open(QIODevice::ReadOnly);
    // A stream is hashed from its current position, not from its start.
    buf.seek(1000);
    EXPECT_EQ(TQvMD5::Calculate(&buf), TQvMD5::Calculate(data.mid(1000)));
    buf.seek(1000);
    EXPECT_EQ(TQvMD5::Calculate(&buf, 150000), TQvMD5::Calculate(data.mid(1000, 150000)));
    // With a count, the stream stops right behind the bytes used: 1000 + 150000.
    EXPECT_EQ(buf.pos(), 151000);

    TSequentialDevice pipe(data);
    EXPECT_EQ(TQvMD5::Calculate(&pipe), TQvMD5::Calculate(data));
    EXPECT_EQ(TQvMD5::Calculate(data, 10), TQvMD5::Calculate(data.left(10)));
    // With three arguments the second is the start and the third the count.
    EXPECT_EQ(TQvMD5::Calculate(data, 5, 0), TQvMD5::Calculate(QByteArray()));
    // A start at the very end gives the digest of no bytes, even though 7 are asked for.
    EXPECT_EQ(TQvMD5::Calculate(data, quint32(data.size()), 7), TQvMD5::Calculate(QByteArray()));
}

TEST(QvMD5, FileDigestMatchesMd5sum)
{
    // A large file of real text, read in many blocks.
    const QString fileName = FreePascalSourcesDir() + "/packages/winunits-jedi/src/jwawinerror.pas";
    PELORIN_REQUIRE_TOOL(QFile::exists(fileName), "the Free Pascal sources are not installed");
    ASSERT_GT(QFile(fileName).size(), 500 * 1024);
    QProcess md5sum;
    md5sum.start("md5sum", {fileName});
    ASSERT_TRUE(md5sum.waitForFinished(30000));
    ASSERT_EQ(md5sum.exitCode(), 0);
    // md5sum prints the digest, spaces and then the file name, so the part before the first space
    // is the digest.
    const QString expected = QString::fromLatin1(md5sum.readAllStandardOutput()).section(' ', 0, 0);
    // Stops here if the output was not a digest of 32 hex digits, before it is taken for a wrong
    // result of CalculateFile.
    ASSERT_EQ(expected.size(), 32);
    EXPECT_EQ(TQvMD5::CalculateFile(fileName).ToString(), expected);

    // A file that cannot be opened raises the file error, not EQvMD5.
    EXPECT_THROW(TQvMD5::CalculateFile("/nonexistent/file.pas"), EFOpenError);
}

TEST(QvMD5, DigestRecord)
{
    const TQvMD5Digest d = TQvMD5::Calculate("abc");
    EXPECT_EQ(d.Bytes[0], 0x90);
    EXPECT_EQ(d.A(), 0x98500190u); // the first four bytes read little-endian
    // The index starts at 0, so 3 is the last of the four words.
    EXPECT_EQ(d.LongWords(3), d.D());
    const QByteArray bytes = d;
    EXPECT_EQ(bytes.toHex(), "900150983cd24fb0d6963f7d28e17f72");
    // Longer input is accepted and cut to its first 16 bytes; shorter input, as below, raises an
    // error.
    EXPECT_EQ(TQvMD5Digest(bytes + "extra"), d);
    EXPECT_NE(TQvMD5Digest(QByteArray(16, '\0')), d);
    EXPECT_EQ(ExceptionText<EQvMD5>([] { TQvMD5Digest(QByteArray(15, 'x')); }),
              "Can't cast TBytes array of length 15 to TQvMD5Digest: it is too short");
}

TEST(QvMD5, FailuresLeaveTheMessageUntouched)
{
    const QByteArray data = Sample(100);
    QBuffer buf;
    buf.setData(data);
    buf.open(QIODevice::ReadOnly);
    // This leaves 10 of the 100 bytes, so the request for 11 below is one too many.
    buf.seek(90);
    TSequentialDevice shortPipe(data.left(30));
    const struct
    {
        // The casts of nullptr below select the overload that takes a stream.
        std::function<void(TQvMD5&)> call;
        const char* message;
    } cases[] = {
        {[&](TQvMD5& m) { m.Process(data, 101); }, "Can't read 101 bytes from array of length 100"},
        {[&](TQvMD5& m) { m.Process(data, 95, 6); },
         "Can't read 6 bytes from array of length 100 starting at index 95"},
        {[&](TQvMD5& m) { m.Process(static_cast<QIODevice*>(nullptr)); },
         "Can't read from stream: stream is nil"},
        {[&](TQvMD5& m) { m.Process(static_cast<QIODevice*>(nullptr), 1); },
         "Can't read from stream: stream is nil"},
        {[&](TQvMD5& m) { m.Process(&buf, 11); },
         "Can't read 11 bytes from stream. Only 10 bytes remaining"},
        {[&](TQvMD5& m) { m.Process(&shortPipe, 40); },
         "Can't read 40 bytes from stream. Only 30 bytes remaining"},
    };
    for (const auto& c : cases) {
        // A new object for each case, so that no failure can affect the next.
        TQvMD5 md5;
        md5.Process("ab");
        EXPECT_EQ(ExceptionText<EQvMD5>([&] { c.call(md5); }), c.message);
        md5.Process("c");
        EXPECT_EQ(md5.Digest().ToString(), "900150983cd24fb0d6963f7d28e17f72") << c.message;
    }
    // The stream's length is known, so the request is refused before reading and the position does
    // not move.
    EXPECT_EQ(buf.pos(), 90);
}

TEST(QvMD5, ReadErrorSpoilsOnlyAMessageItAddedTo)
{
    // Asked for a count, a pipe's bytes wait until all have come: its error adds nothing.
    TSequentialDevice counted(Sample(10), true);
    TQvMD5 md5;
    md5.Process("ab");
    EXPECT_EQ(ExceptionText<EQvMD5>([&] { md5.Process(&counted, 20); }),
              "Can't read from stream: device unplugged");
    md5.Process("c");
    EXPECT_EQ(md5.Digest().ToString(), "900150983cd24fb0d6963f7d28e17f72");

    // Read to its end, the bytes before the error are in the digest: no digest may come out.
    TSequentialDevice toEnd(Sample(10), true);
    // Needed because Digest() above closed the message.
    md5.Reset();
    EXPECT_EQ(ExceptionText<EQvMD5>([&] { md5.Process(&toEnd); }),
              "Can't read from stream: device unplugged");
    const char* spoilt = "Can't use a digest spoilt by a failed read: "
                         "Can't read from stream: device unplugged";
    // Both adding to the message and asking for its digest are refused, and the text repeats the
    // read error that caused it.
    EXPECT_EQ(ExceptionText<EQvMD5>([&] { md5.Process("c"); }), spoilt);
    EXPECT_EQ(ExceptionText<EQvMD5>([&] { md5.Digest(); }), spoilt);
    // The refused Digest() call did not close the message.
    EXPECT_FALSE(md5.Finalized());
    // Reset() also clears the spoilt state, and the object works as new.
    md5.Reset();
    md5.Process("abc");
    EXPECT_EQ(md5.Digest().ToString(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(QvMD5, FinalisedDigestRefusesUpdatesUntilReset)
{
    TQvMD5 md5;
    md5.Process("abc");
    const TQvMD5Digest first = md5.Digest();
    EXPECT_TRUE(md5.Finalized());
    // A second call returns the same digest and does not pad the message again.
    EXPECT_EQ(md5.Digest(), first);
    EXPECT_EQ(ExceptionText<EQvMD5>([&] { md5.Process(QByteArray("x")); }),
              "Can't update a finalised digest");
    EXPECT_EQ(ExceptionText<EQvMD5>([&] { md5.ProcessWide("x"); }),
              "Can't update a finalised digest");
    // The closed state is checked before the argument, so the message is not the one about a nil
    // stream.
    EXPECT_EQ(ExceptionText<EQvMD5>([&] { md5.Process(static_cast<QIODevice*>(nullptr)); }),
              "Can't update a finalised digest");
    // The refused updates have left the finished digest as it was.
    EXPECT_EQ(md5.Digest(), first);
    md5.Reset();
    EXPECT_FALSE(md5.Finalized());
    md5.Process("a");
    EXPECT_EQ(md5.Digest().ToString(), "0cc175b9c0f1b6a831c399e269772661");
}
