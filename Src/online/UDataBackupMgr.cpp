#include "UDataBackupMgr.h"

#include "UAppInfo.h"
#include "UDOSDateTime.h"
#include "UFolderBackup.h"
#include "UIOUtils.h"
#include "UUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

QString TDataBackupMgr::BackupFileName()
{
    return TAppInfo::UserAppDir() + QStringLiteral("/main-db.bak");
}

void TDataBackupMgr::Backup()
{
    EnsureFolders(TAppInfo::UserAppDir());
    // A stale backup is of no use; if it cannot be deleted the new one replaces it anyway.
    QFile::remove(BackupFileName());
    EnsureFolders(TAppInfo::AppDataDir());
    TFolderBackup(TAppInfo::AppDataDir(), BackupFileName(), cFileID).Backup();
}

void TDataBackupMgr::RestoreBackup()
{
    const QString folder = TAppInfo::AppDataDir();
    EnsureFolders(folder);
    if (!QFile::exists(BackupFileName())) {
        DeleteFiles(folder, QStringLiteral("*.*"));
        return;
    }
    // The backup is restored into a folder of its own beside the main database first: that
    // reads and checks all of it, so a damaged backup fails before any file of the main database
    // is deleted. Then the files are moved in, which on one file system moves no data.
    QTemporaryDir staging(QFileInfo(folder).absolutePath() + QStringLiteral("/.main-db-XXXXXX"));
    if (!staging.isValid())
        throw EFileIOError(
            EAssignable::Fmt(QStringLiteral("Cannot create a folder beside \"%s\": %s"),
                             {folder, staging.errorString()}));
    TFolderBackup(staging.path(), BackupFileName(), cFileID).Restore();
    DeleteFiles(folder, QStringLiteral("*.*"));
    QStringList names;
    ListFiles(staging.path(), QStringLiteral("*.*"), &names, false, true);
    for (const QString& name : names) {
        const QString dest = folder + QLatin1Char('/') + name;
        const QString src = staging.filePath(name);
        if (QFile::rename(src, dest))
            continue;
        TFileIO::CopyFile(src, dest);
        const int32_t stamp = FileDOSDateStamp(src);
        if (stamp != -1)
            TDOSDateTimeFactory::CreateFromDOSTimeStamp(stamp)->ApplyToFile(dest);
    }
}

void TDataBackupMgr::DeleteBackup()
{
    if (QFile::exists(BackupFileName()))
        QFile::remove(BackupFileName());
}
