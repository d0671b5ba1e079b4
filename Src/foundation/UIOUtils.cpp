#include "UIOUtils.h"

#include <QFile>
#include <QSaveFile>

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

QByteArray TFileIO::ReadAllBytes(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        Fail("Cannot open file \"%s\": %s", fileName, f.errorString());
    QByteArray bytes = f.readAll();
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
    const QByteArray bytes = TFileIO::ReadAllBytes(fileName);
    qsizetype start = 0;
    const QByteArray preamble = encoding->GetPreamble();
    if (hasPreamble && !preamble.isEmpty()) {
        if (!bytes.startsWith(preamble))
            throw EIOUtils(EAssignable::Fmt(
                QStringLiteral("Preamble of file %s does not match expected encoding"),
                {fileName}));
        start = preamble.size();
    }
    return encoding->GetString(bytes.mid(start));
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
    QString text = ReadText(fileName, encoding, hasPreamble, "ReadAllLines");
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty())
        return {};
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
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
