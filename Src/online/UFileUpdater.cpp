#include "UFileUpdater.h"

#include "DBIO.UIniDataReader.h"
#include "UDOSDateTime.h"
#include "UDataBackupMgr.h"
#include "UDataStreamIO.h"
#include "UIOUtils.h"
#include "UUtils.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
QString FormatError(const QString& detail)
{
    return EAssignable::Fmt(
        QStringLiteral("The downloaded database is not in the expected format: %s"), {detail});
}

// The name as it can be shown: control characters (a NUL would cut the message short) as "?".
QString PrintableName(QString name)
{
    for (QChar& ch : name) {
        if (ch.unicode() < 32 || ch.unicode() == 127)
            ch = QLatin1Char('?');
    }
    return name;
}

bool IsUTF16(TEncodingType encType)
{
    return encType == TEncodingType::etUnicode || encType == TEncodingType::etUTF16LE ||
           encType == TEncodingType::etUTF16BE;
}
} // namespace

TFileUpdater::TFileUpdater(const QString& localDir, const TEncodedData& updateData)
    : fData(std::make_unique<QBuffer>()), fLocalDir(localDir)
{
    // The numbers of the stream are one byte per digit, which UTF-16 data cannot hold.
    if (IsUTF16(updateData.EncodingType()))
        throw EFileUpdater(
            QStringLiteral("The downloaded database is in UTF-16, which it can never be in"));
    fData->setData(updateData.Data());
    fData->open(QIODevice::ReadOnly);
    fReader = std::make_unique<TTextStreamReader>(
        fData.get(), TDataStreamOwnerships(),
        TEncodingHelper::GetEncoding(updateData.EncodingType()));
}

TFileUpdater::~TFileUpdater() = default;

TFileUpdater::TFileData TFileUpdater::ReadFile()
{
    TFileData file;
    const quint16 nameLength = quint16(fReader->ReadInt16());
    file.Name = fReader->Encoding()->GetString(fReader->ReadRawData(nameLength));
    if (!IsBareFileName(file.Name))
        throw EFileUpdater(FormatError(EAssignable::Fmt(
            QStringLiteral("\"%s\" is not the name of a file in the database folder"),
            {PrintableName(file.Name)})));
    const qint64 unixStamp = fReader->ReadInt64();
    file.DOSStamp = TDOSDateTimeFactory::CreateFromUnixTimeStamp(unixStamp)->DateStamp();
    QDateTime unused;
    if (!DOSDateStampToDateTime(file.DOSStamp, unused))
        throw EFileUpdater(FormatError(EAssignable::Fmt(
            QStringLiteral("the time stamp of \"%s\" is not a time a file can have"),
            {file.Name})));
    const quint32 contentLength = quint32(fReader->ReadInt32());
    if (contentLength > quint32(std::numeric_limits<qint32>::max()))
        throw EFileUpdater(FormatError(EAssignable::Fmt(
            QStringLiteral("the content of \"%s\" is longer than a download can be"),
            {file.Name})));
    // Kept as bytes until the file is written: decoded, a large database would take twice the
    // memory for as long as every file is held.
    file.Content = fReader->ReadRawData(qint32(contentLength));
    return file;
}

QList<TFileUpdater::TFileData> TFileUpdater::ReadDownload()
{
    QList<TFileData> files;
    try {
        const quint16 count = quint16(fReader->ReadInt16());
        for (quint16 i = 0; i < count; ++i)
            files.append(ReadFile());
    } catch (const EFileUpdater&) {
        throw;
    } catch (const EConvertError& e) {
        throw EFileUpdater(FormatError(e.Message()));
    } catch (const EReadError&) {
        throw EFileUpdater(FormatError(QStringLiteral("it ends too early")));
    }
    CheckComplete(files);
    return files;
}

void TFileUpdater::CheckComplete(const QList<TFileData>& files) const
{
    // The service may end its answer with a line break, which reaches us as CR LF. Anything
    // else the count does not cover means the count cannot be trusted to describe the download.
    const QByteArray rest = fData->readAll();
    if (!rest.isEmpty() && rest != fReader->Encoding()->GetBytes(QStringLiteral("\r\n")))
        throw EFileUpdater(FormatError(EAssignable::Fmt(
            QStringLiteral("it holds %d %s beyond the files it declares"),
            {rest.size(), rest.size() == 1 ? QStringLiteral("byte") : QStringLiteral("bytes")})));
    // Installing a download replaces the whole main database, so one the database cannot be read
    // from would leave the user with none.
    if (files.isEmpty())
        throw EFileUpdater(FormatError(QStringLiteral("it holds no files")));
    // A later file of the same name would silently take the place of the earlier one.
    QSet<QString> names;
    for (const TFileData& file : files) {
        if (names.contains(file.Name))
            throw EFileUpdater(FormatError(EAssignable::Fmt(QStringLiteral("it holds \"%s\" twice"),
                                                            {PrintableName(file.Name)})));
        names.insert(file.Name);
    }
    const QString master = TIniDataReader::MasterFileName();
    const bool hasMaster = std::any_of(files.cbegin(), files.cend(),
                                       [&](const TFileData& file) { return file.Name == master; });
    if (!hasMaster)
        throw EFileUpdater(FormatError(EAssignable::Fmt(
            QStringLiteral("it holds no \"%s\", without which there is no database"), {master})));
}

namespace
{
[[noreturn]] void FailWrite(const QString& path, int error)
{
    throw EFileUpdater(EAssignable::Fmt(QStringLiteral("Cannot write file \"%s\": %s"),
                                        {path, QString::fromLocal8Bit(std::strerror(error))}));
}
} // namespace

void TFileUpdater::WriteDownloadedFile(const QString& path, const TFileData& file) const
{
    // UTF-8 with a byte-order mark, dated as the service dates it. Each file is written without
    // a sync of its own (a sync a file made the update of a large database take many seconds):
    // the backup stands for the whole folder until SyncFolder has put every file on the disk.
    QDateTime modified;
    if (!DOSDateStampToDateTime(file.DOSStamp, modified))
        throw EConvertError(EAssignable::Fmt(QStringLiteral("Invalid DOS date stamp $%.8x"),
                                             {uint32_t(file.DOSStamp)}));
    const QByteArray bytes =
        QByteArrayLiteral("\xEF\xBB\xBF") + fReader->Encoding()->GetString(file.Content).toUtf8();
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        FailWrite(path, errno);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            FailWrite(path, error);
        }
        written += n;
    }
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(modified.toSecsSinceEpoch()), 0}};
    if (::futimens(fd, times) != 0) {
        const int error = errno;
        ::close(fd);
        FailWrite(path, error);
    }
    if (::close(fd) != 0)
        FailWrite(path, errno);
}

void TFileUpdater::SyncFolder(const QString& dir)
{
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw EFileUpdater(EAssignable::Fmt(QStringLiteral("Cannot save the files of \"%s\": %s"),
                                            {dir, QString::fromLocal8Bit(std::strerror(error))}));
    }
    ::close(fd);
}

void TFileUpdater::WriteFiles(const QList<TFileData>& files)
{
    const auto total = uint32_t(files.size());
    TDataBackupMgr::Backup();
    try {
        EnsureFolders(fLocalDir);
        DeleteFiles(fLocalDir, QStringLiteral("*.*"));
        uint32_t done = 0;
        for (const TFileData& file : files) {
            WriteDownloadedFile(fLocalDir + QLatin1Char('/') + file.Name, file);
            ++done;
            if (fOnProgress)
                fOnProgress(this, done, total);
        }
        SyncFolder(fLocalDir);
    } catch (...) {
        // A restore that fails raises its own error and keeps the backup for another try.
        TDataBackupMgr::RestoreBackup();
        TDataBackupMgr::DeleteBackup();
        throw;
    }
    TDataBackupMgr::DeleteBackup();
}

void TFileUpdater::Execute()
{
    // Everything is read and checked before the first file is touched.
    WriteFiles(ReadDownload());
}
