#include "UUserDBBackup.h"

#include "UAppInfo.h"
#include "UDOSDateTime.h"
#include "UIOUtils.h"
#include "ULogging.h"
#include "UUtils.h"

#include <QFile>
#include <map>

namespace
{
struct TSavedFile
{
    QByteArray Content;
    int32_t Stamp;
};
using TFolderSnapshot = std::map<QString, TSavedFile>;

QStringList FileNames(const QString& folder)
{
    QStringList names;
    ListFiles(folder, QStringLiteral("*.*"), &names, false, true);
    return names;
}

TFolderSnapshot TakeSnapshot(const QString& folder)
{
    TFolderSnapshot snapshot;
    for (const QString& name : FileNames(folder)) {
        const QString path = folder + QLatin1Char('/') + name;
        snapshot[name] = {TFileIO::ReadAllBytes(path), FileDOSDateStamp(path)};
    }
    return snapshot;
}

// Best effort: each file is tried even when another could not be put back.
void PutBack(const QString& folder, const TFolderSnapshot& snapshot)
{
    for (const QString& name : FileNames(folder)) {
        if (snapshot.find(name) == snapshot.end())
            QFile::remove(folder + QLatin1Char('/') + name);
    }
    for (const auto& [name, saved] : snapshot) {
        const QString path = folder + QLatin1Char('/') + name;
        try {
            if (QFile::exists(path) && TFileIO::ReadAllBytes(path) == saved.Content)
                continue;
            TFileIO::WriteAllBytes(path, saved.Content);
            QDateTime unused;
            if (DOSDateStampToDateTime(saved.Stamp, unused))
                TDOSDateTimeFactory::CreateFromDOSTimeStamp(saved.Stamp)->ApplyToFile(path);
        } catch (...) {
            // The restore's own error is what the user is told; this one is logged, as the
            // file may now differ from the one before the restore.
            qCCritical(lcDatabase).noquote()
                << "After a failed restore," << path
                << "could not be put back:" << ExceptionDescription(std::current_exception());
        }
    }
}
} // namespace

TUserDBBackup::TUserDBBackup(const QString& backupFile)
    : TFolderBackup(TAppInfo::UserDataDir(), backupFile, cFileID), fFolder(TAppInfo::UserDataDir())
{
}

void TUserDBBackup::Restore()
{
    // The user database is small, so the files it replaces are kept in memory until the restore
    // is through. A backup that fails its checks writes nothing; this covers a write that fails.
    const TFolderSnapshot before = TakeSnapshot(fFolder);
    try {
        TFolderBackup::Restore();
    } catch (...) {
        PutBack(fFolder, before);
        throw;
    }
}
