#include "UIOUtils.h"

#include "UStrUtils.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
[[noreturn]] void Fail(const char* what, const QString& fileName, const QString& reason)
{
    throw EFileIOError(EAssignable::Fmt(QString::fromLatin1(what), {fileName, reason}));
}

void WriteFile(const QString& fileName, const QByteArray& bytes, bool ownerOnly)
{
    QSaveFile f(fileName);
    auto fail = [&f, &fileName]() {
        const QString reason = f.errorString();
        f.cancelWriting();
        Fail("Cannot write file \"%s\": %s", fileName, reason);
    };
    if (!f.open(QIODevice::WriteOnly))
        fail();
    if (ownerOnly && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail();
    if (f.write(bytes) != bytes.size())
        fail();
    // The content reaches the disk only here: commit would rename a short file into place even
    // when this last write fails (a full disk), so the failure must be caught first.
    if (!f.flush())
        fail();
    if (!f.commit())
        Fail("Cannot write file \"%s\": %s", fileName, f.errorString());
}
} // namespace

namespace
{
// The whole of the plain file open as Fd, in one size query and as few reads as it takes; false
// (and nothing read) when it is not a plain file, holds more than MaxSize bytes or a read fails.
bool ReadOpenRegularFile(int fd, QByteArray& bytes, qint64 maxSize)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxSize)
        return false;
    // A file that reports no size (those of /proc) is read to its end; any other is read as far
    // as the size it had when it was opened.
    QByteArray result(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (st.st_size == 0 || done < result.size()) {
        if (done == result.size())
            result.resize(done + 4096);
        const ssize_t got = ::read(fd, result.data() + done, std::size_t(result.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        done += got;
        if (done > maxSize)
            return false;
    }
    result.resize(done);
    bytes = std::move(result);
    return true;
}

// The whole of a plain file in one open, one size query and as few reads as it takes; false
// (and nothing read) for anything else, whose reading and errors are left to QFile. Loading the
// database reads thousands of small files, and QFile's own checks cost more than the reading.
bool ReadRegularFile(const QString& fileName, QByteArray& bytes)
{
    if (fileName.startsWith(QLatin1Char(':')))
        return false; // a resource
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ReadOpenRegularFile(fd, bytes, std::numeric_limits<qint64>::max());
    ::close(fd);
    return ok;
}
} // namespace

QByteArray TFileIO::ReadAllBytes(const QString& fileName)
{
    QByteArray bytes;
    if (ReadRegularFile(fileName, bytes))
        return bytes;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        Fail("Cannot open file \"%s\": %s", fileName, f.errorString());
    bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        Fail("Cannot read file \"%s\": %s", fileName, f.errorString());
    return bytes;
}

void TFileIO::WriteAllBytes(const QString& fileName, const QByteArray& bytes)
{
    WriteFile(fileName, bytes, false);
}

void TFileIO::WritePrivateFile(const QString& fileName, const QByteArray& bytes)
{
    WriteFile(fileName, bytes, true);
}

void TFileIO::CopyFile(const QString& srcFileName, const QString& destFileName)
{
    WriteAllBytes(destFileName, ReadAllBytes(srcFileName));
}

namespace
{
// The bytes read and decoded at a time: small enough that a piece and its text stay in the
// cache between the reading and the decoding.
constexpr qsizetype cPieceSize = 32 * 1024;

// A file read a piece at a time into a buffer of the caller's: a file of megabytes read whole
// is written out to memory by the reading and fetched back by the decoding, where a piece is
// still in the cache. A plain file is read as ReadRegularFile reads it; anything else, and a
// plain file whose reading fails part way, is read whole by TFileIO::ReadAllBytes, with its
// errors, and handed on from where the pieces had got to.
class TFilePieces
{
public:
    explicit TFilePieces(const QString& fileName) : fFileName(fileName)
    {
        if (!fileName.startsWith(QLatin1Char(':'))) { // not a resource
            fFd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
            struct stat st;
            if (fFd >= 0 && ::fstat(fFd, &st) == 0 && S_ISREG(st.st_mode)) {
                // A file that reports no size (those of /proc) is read to its end; any other
                // as far as the size it had when it was opened.
                fSize = st.st_size;
                return;
            }
        }
        ReadWhole();
    }
    ~TFilePieces() { Close(); }
    TFilePieces(const TFilePieces&) = delete;
    TFilePieces& operator=(const TFilePieces&) = delete;

    // The file's size as it was when opened; 0 when not known.
    qint64 SizeHint() const { return fWhole ? qint64(fWhole->size()) : fSize; }

    // Appends the next piece of the file to Buffer; false, with nothing appended, at its end.
    bool ReadMore(QByteArray& buffer)
    {
        if (fWhole) {
            const qsizetype take = std::min<qsizetype>(cPieceSize, fWhole->size() - fDone);
            if (take <= 0)
                return false;
            buffer.append(fWhole->constData() + fDone, take);
            fDone += take;
            return true;
        }
        qsizetype want = cPieceSize;
        if (fSize > 0)
            want = std::min<qsizetype>(want, fSize - fDone);
        if (want <= 0)
            return false;
        const qsizetype old = buffer.size();
        buffer.resize(old + want);
        ssize_t got;
        do
            got = ::read(fFd, buffer.data() + old, std::size_t(want));
        while (got < 0 && errno == EINTR);
        buffer.resize(old + std::max<qsizetype>(got, 0));
        if (got < 0) {
            ReadWhole();
            return ReadMore(buffer);
        }
        if (got == 0) {
            fSize = fDone; // a file cut short since it was opened ends here
            return false;
        }
        fDone += got;
        return true;
    }

private:
    void Close()
    {
        if (fFd >= 0)
            ::close(fFd);
        fFd = -1;
    }
    void ReadWhole()
    {
        Close();
        fWhole = TFileIO::ReadAllBytes(fFileName);
    }

    QString fFileName;
    int fFd = -1;
    qint64 fSize = 0;
    qint64 fDone = 0; // bytes handed on
    std::optional<QByteArray> fWhole;
};

// Reads a file's text a piece at a time: the pieces are taken from the front of one buffer.
class TTextPieces
{
public:
    TTextPieces(const QString& fileName, const TEncoding& encoding, bool hasPreamble)
        : fFile(fileName)
    {
        const QByteArray preamble = encoding.GetPreamble();
        if (!hasPreamble || preamble.isEmpty())
            return;
        Fill(preamble.size());
        if (!fBuffer.startsWith(preamble))
            throw EIOUtils(EAssignable::Fmt(
                QStringLiteral("Preamble of file %s does not match expected encoding"),
                {fileName}));
        fPos = preamble.size();
    }

    qint64 SizeHint() const { return fFile.SizeHint(); }
    // Whether the pieces taken so far hold the whole file.
    bool AtEnd() const { return !fMore && fPos == fBuffer.size(); }

    // The next piece: the bytes up to and including the last one that Cut accepts as a piece's
    // end (the end of the file ends the last piece whatever it is). Cut gets the bytes and the
    // place from which to look back, and returns where the piece ends, or From when no byte
    // there will do. False once the file is used up.
    template <class TCut> bool Next(const TCut& cut, QByteArrayView& piece)
    {
        // What the piece before left behind goes to the front.
        const qsizetype rest = fBuffer.size() - fPos;
        if (fPos > 0) {
            std::memmove(fBuffer.data(), fBuffer.constData() + fPos, std::size_t(rest));
            fBuffer.resize(rest);
            fPos = 0;
        }
        // Half a piece left over (after a byte-order mark, the first piece less the mark) is
        // enough: reading on would make a piece of nearly two.
        Fill(cPieceSize / 2);
        qsizetype from = 0;
        qsizetype end = fBuffer.size();
        while (fMore) {
            end = cut(fBuffer.constData(), from, fBuffer.size());
            if (end > from)
                break;
            // No end in the bytes read so far: on to more, looking back only over the new.
            from = std::max<qsizetype>(fBuffer.size() - 1, 0);
            fMore = fFile.ReadMore(fBuffer);
            end = fBuffer.size();
        }
        if (end == 0)
            return false;
        piece = QByteArrayView(fBuffer.constData(), end);
        fPos = end;
        return true;
    }

private:
    void Fill(qsizetype atLeast)
    {
        while (fMore && fBuffer.size() - fPos < atLeast)
            fMore = fFile.ReadMore(fBuffer);
    }

    TFilePieces fFile;
    QByteArray fBuffer;
    qsizetype fPos = 0;
    bool fMore = true;
};

// Whether a piece of the text decodes as it does within the whole text when it ends after a
// byte below 0x80: true for UTF-8 (a broken sequence is ended by such a byte, after which
// decoding starts afresh) and for the 8-bit encodings. Other encodings are decoded whole.
bool DecodesInPieces(const TEncoding& encoding)
{
    return encoding.IsSingleByte() || encoding.CodePage() == TEncoding::UTF8()->CodePage();
}

QString Decode(const TEncoding& encoding, QByteArrayView bytes)
{
    return encoding.GetString(QByteArray::fromRawData(bytes.data(), bytes.size()));
}

// The file's bytes and where its text starts: past the byte-order mark that HasPreamble asks
// for, which must be there.
qsizetype ReadBytes(const QString& fileName, const TEncodingPtr& encoding, bool hasPreamble,
                    QByteArray& bytes)
{
    bytes = TFileIO::ReadAllBytes(fileName);
    const QByteArray preamble = encoding->GetPreamble();
    if (!hasPreamble || preamble.isEmpty())
        return 0;
    if (!bytes.startsWith(preamble))
        throw EIOUtils(EAssignable::Fmt(
            QStringLiteral("Preamble of file %s does not match expected encoding"), {fileName}));
    return preamble.size();
}

void AssertEncoding(const TEncodingPtr& encoding, const char* operation)
{
    Assert(bool(encoding), QStringLiteral("TFileIO.") + QLatin1String(operation) +
                               QStringLiteral(": Encoding is nil"));
}

// Passes each line of Text to Line: CR LF, CR and LF each end a line, and a break at the very
// end opens no line.
void SplitLines(QStringView text, const std::function<void(QStringView)>& line)
{
    const qsizetype n = text.size();
    const QChar* const s = text.data();
    qsizetype lineStart = 0;
    for (qsizetype i = StrNextLowChar(text, 0); i < n; i = StrNextLowChar(text, i + 1)) {
        if (s[i] != QLatin1Char('\r') && s[i] != QLatin1Char('\n'))
            continue;
        line(QStringView(s + lineStart, i - lineStart));
        if (s[i] == QLatin1Char('\r') && i + 1 < n && s[i + 1] == QLatin1Char('\n'))
            ++i;
        lineStart = i + 1;
    }
    if (lineStart < n)
        line(QStringView(s + lineStart, n - lineStart));
}

bool IsLineBreakByte(char b)
{
    return b == '\r' || b == '\n';
}

void ReadLinesOf(const QString& fileName, const TEncodingPtr& encoding, bool hasPreamble,
                 const char* operation, const std::function<void(QStringView)>& line)
{
    AssertEncoding(encoding, operation);
    if (!DecodesInPieces(*encoding)) {
        QByteArray bytes;
        const qsizetype start = ReadBytes(fileName, encoding, hasPreamble, bytes);
        SplitLines(Decode(*encoding, QByteArrayView(bytes).sliced(start)), line);
        return;
    }
    // Each piece ends with a line: after its last LF, or its last CR that has a byte after it
    // (the LF of a CR LF may be the first byte of the next piece).
    TTextPieces pieces(fileName, *encoding, hasPreamble);
    auto lineEnd = [](const char* b, qsizetype from, qsizetype size) {
        qsizetype cut = size;
        if (cut > from && b[cut - 1] == '\r')
            --cut;
        while (cut > from && !IsLineBreakByte(b[cut - 1]))
            --cut;
        return cut;
    };
    QByteArrayView piece;
    while (pieces.Next(lineEnd, piece))
        SplitLines(Decode(*encoding, piece), line);
}
} // namespace

QString TFileIO::ReadAllText(const QString& fileName, const TEncodingPtr& encoding,
                             bool hasPreamble)
{
    AssertEncoding(encoding, "ReadAllText");
    if (!DecodesInPieces(*encoding)) {
        QByteArray bytes;
        const qsizetype start = ReadBytes(fileName, encoding, hasPreamble, bytes);
        return Decode(*encoding, QByteArrayView(bytes).sliced(start));
    }
    // Decoded straight into the text, which is made once at its largest size: a byte never
    // decodes to more than one UTF-16 unit.
    TTextPieces pieces(fileName, *encoding, hasPreamble);
    QString text;
    QByteArrayView piece;
    auto asciiEnd = [](const char* b, qsizetype from, qsizetype size) {
        qsizetype cut = size;
        while (cut > from && quint8(b[cut - 1]) >= 0x80)
            --cut;
        return cut;
    };
    bool first = true;
    while (pieces.Next(asciiEnd, piece)) {
        const QString decoded = Decode(*encoding, piece);
        if (first && pieces.AtEnd()) // the whole file in one piece
            return decoded;
        if (first)
            text.reserve(qsizetype(pieces.SizeHint()));
        first = false;
        text.append(decoded.constData(), decoded.size());
    }
    return text;
}

bool TFileIO::TryReadAllText(const QString& fileName, const TEncodingPtr& encoding,
                             bool hasPreamble, qint64 maxSize, QString& text)
{
    AssertEncoding(encoding, "TryReadAllText");
    if (fileName.startsWith(QLatin1Char(':')))
        return false; // a resource
    // Without blocking: a FIFO would otherwise wait here for a writer. The flag does nothing to
    // a plain file, and anything else is refused once it is open.
    const int fd = ::open(QFile::encodeName(fileName).constData(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    QByteArray bytes;
    const bool ok = ReadOpenRegularFile(fd, bytes, maxSize);
    ::close(fd);
    if (!ok)
        return false;
    qsizetype start = 0;
    const QByteArray preamble = encoding->GetPreamble();
    if (hasPreamble && !preamble.isEmpty()) {
        if (!bytes.startsWith(preamble))
            return false;
        start = preamble.size();
    }
    // Decoded whole: ReadAllText's pieces end only after an ASCII byte, so decoding them one by
    // one gives the same text.
    text = Decode(*encoding, QByteArrayView(bytes).sliced(start));
    return true;
}

QStringList TFileIO::ReadAllLines(const QString& fileName, const TEncodingPtr& encoding,
                                  bool hasPreamble)
{
    QStringList lines;
    ReadLinesOf(fileName, encoding, hasPreamble, "ReadAllLines",
                [&lines](QStringView line) { lines.append(line.toString()); });
    return lines;
}

void TFileIO::ReadLines(const QString& fileName, const TEncodingPtr& encoding, bool hasPreamble,
                        const std::function<void(QStringView)>& line)
{
    ReadLinesOf(fileName, encoding, hasPreamble, "ReadLines", line);
}

void TFileIO::WriteAllText(const QString& fileName, const QString& content,
                           const TEncodingPtr& encoding, bool usePreamble)
{
    Assert(bool(encoding), "TFileIO.WriteAllText: Encoding is nil");
    QByteArray bytes;
    if (usePreamble)
        bytes = encoding->GetPreamble();
    bytes += encoding->GetBytes(content);
    WriteAllBytes(fileName, bytes);
}

void TFileIO::WriteAllLines(const QString& fileName, const QStringList& lines,
                            const TEncodingPtr& encoding, bool usePreamble)
{
    QString content;
    for (const QString& line : lines)
        content += line + QLatin1String("\r\n");
    WriteAllText(fileName, content, encoding, usePreamble);
}
