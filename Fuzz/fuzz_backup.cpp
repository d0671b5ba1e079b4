// Backup files of every version: what restores must back up again as a file that loads as the
// same files with the same contents (and the same times, where the stamp holds a time).

#include "FuzzCommon.h"

#include "UDOSDateTime.h"
#include "UFolderBackup.h"

#include <QBuffer>
#include <QMap>

namespace
{
// Name -> stamp and content; a name that comes twice is restored twice, the last one stays.
QMap<QString, QPair<qint32, QByteArray>> FilesOf(const TBackupFileLoader& loader)
{
    QMap<QString, QPair<qint32, QByteArray>> files;
    for (const auto& f : loader) {
        QDateTime unused;
        const qint32 stamp = DOSDateStampToDateTime(f.TimeStamp, unused) ? f.TimeStamp : -1;
        files.insert(f.Name, {stamp, f.Content});
    }
    return files;
}

QString Dump(const QMap<QString, QPair<qint32, QByteArray>>& files)
{
    QString out;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        out += fuzz::Escaped(it.key()) + QStringLiteral(" ") + QString::number(it.value().first) +
               QStringLiteral(" ") + QString::fromLatin1(it.value().second.toHex().left(64)) +
               QStringLiteral("\n");
    return out;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, fuzz::TAppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::Bytes(data, size);
    QBuffer stream;
    stream.setData(bytes);
    stream.open(QIODevice::ReadOnly);
    std::unique_ptr<TBackupFileLoader> loader;
    if (!fuzz::Guard([&] {
            loader = TBackupFileLoaderFactory::Create(&stream);
            loader->Load();
        }))
        return 0;
    const quint16 fileID = quint16(loader->FileID());

    const QString work = fuzz::FreshDir(QStringLiteral("backup"));
    const QString folder = QDir(work).filePath(QStringLiteral("folder"));
    const QString bak1 = QDir(work).filePath(QStringLiteral("in.bak"));
    const QString bak2 = QDir(work).filePath(QStringLiteral("out.bak"));
    fuzz::WriteFileBytes(bak1, bytes);
    // A backup that loads may still be refused by the restore (a name that is not a bare file
    // name), with the loader's error.
    if (!fuzz::Guard([&] { TFolderBackup(folder, bak1, fileID).Restore(); }))
        return 0;
    fuzz::Guard([&] {
        try {
            TFolderBackup(folder, bak2, fileID).Backup();
        } catch (const EPelorin& e) {
            fuzz::Fail("a restored folder cannot be backed up", e.Message());
        }
    });

    QBuffer again;
    again.setData(fuzz::ReadFileBytes(bak2));
    again.open(QIODevice::ReadOnly);
    std::unique_ptr<TBackupFileLoader> loader2;
    try {
        loader2 = TBackupFileLoaderFactory::Create(&again);
        loader2->Load();
    } catch (const EPelorin& e) {
        fuzz::Fail("a backup that was written does not load", e.Message());
    }
    fuzz::Check(quint16(loader2->FileID()) == fileID, "the written backup has another file ID");
    auto files = FilesOf(*loader);
    const auto files2 = FilesOf(*loader2);
    // A stamp that holds no time leaves the restored file with the time of the restore, which
    // the new backup then records.
    for (auto it = files.begin(); it != files.end(); ++it)
        if (it.value().first == -1 && files2.contains(it.key()))
            it.value().first = files2.value(it.key()).first;
    const QString before = Dump(files);
    const QString after = Dump(files2);
    fuzz::Check(before == after, "a backup restored and backed up again holds other files",
                QStringLiteral("before:\n") + before + QStringLiteral("after:\n") + after);
    return 0;
}
