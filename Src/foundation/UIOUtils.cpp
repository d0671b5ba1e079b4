#include "UIOUtils.h"

#include <QFile>
#include <QSaveFile>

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
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        // A file that reports no size (those of /proc) is read to its end; any other is read as
        // far as the size it had when it was opened.
        QByteArray result(qsizetype(st.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        while (st.st_size == 0 || done < result.size()) {
            if (done == result.size())
                result.resize(done + 4096);
            const ssize_t got = ::read(fd, result.data() + done, std::size_t(result.size() - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            done += got;
        }
        if (ok) {
            result.resize(done);
            bytes = std::move(result);
        }
    }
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
QString ReadText(const QString& fileName, const TEncodingPtr& encoding, bool hasPreamble,
                 const char* operation)
{
    Assert(bool(encoding), QStringLiteral("TFileIO.") + QLatin1String(operation) +
                               QStringLiteral(": Encoding is nil"));
    QByteArray bytes = TFileIO::ReadAllBytes(fileName);
    qsizetype start = 0;
    const QByteArray preamble = encoding->GetPreamble();
    if (hasPreamble && !preamble.isEmpty()) {
        if (!bytes.startsWith(preamble))
            throw EIOUtils(EAssignable::Fmt(
                QStringLiteral("Preamble of file %s does not match expected encoding"),
                {fileName}));
        start = preamble.size();
    }
    // Dropped in place: the bytes are this function's own, so no second copy is made.
    bytes.remove(0, start);
    return encoding->GetString(bytes);
}
} // namespace

QString TFileIO::ReadAllText(const QString& fileName, const TEncodingPtr& encoding,
                             bool hasPreamble)
{
    return ReadText(fileName, encoding, hasPreamble, "ReadAllText");
}

QStringList TFileIO::ReadAllLines(const QString& fileName, const TEncodingPtr& encoding,
                                  bool hasPreamble)
{
    // One pass: CR LF, CR and LF each end a line, and a break at the very end opens no line.
    const QString text = ReadText(fileName, encoding, hasPreamble, "ReadAllLines");
    QStringList lines;
    const qsizetype n = text.size();
    const QChar* const s = text.constData();
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] != QLatin1Char('\r') && s[i] != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(lineStart, i - lineStart));
        if (s[i] == QLatin1Char('\r') && i + 1 < n && s[i + 1] == QLatin1Char('\n'))
            ++i;
        lineStart = i + 1;
    }
    if (lineStart < n)
        lines.append(text.mid(lineStart));
    return lines;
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
