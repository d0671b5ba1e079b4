#pragma once

#include "UFolderBackup.h"

#include <QString>

// The backup of the whole user data folder in one file, and its restore.
class TUserDBBackup : public TFolderBackup
{
public:
    // The file ID that marks a backup as one of the user database.
    static constexpr quint16 cFileID = 0xDBAC;

    // A backup of TAppInfo's current user data folder to or from BackupFile.
    explicit TUserDBBackup(const QString& backupFile);

    // Restores the user data folder from the backup, as TFolderBackup::Restore does, and puts the
    // folder's files back as they were when the restore fails part way, so that the database
    // that was there can still be read.
    void Restore() override;

private:
    QString fFolder;
};
