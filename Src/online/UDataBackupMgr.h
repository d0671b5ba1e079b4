#pragma once

#include "UBaseObjects.h"

#include <QString>

// The backup of the main database that a database update makes first: "main-db.bak" in the
// per-user application folder, holding every file of the main-database folder.
class TDataBackupMgr : public TNoConstructObject
{
public:
    // The file ID that marks a backup as one of the main database.
    static constexpr quint16 cFileID = 0xCBAC;

    static QString BackupFileName();

    // Replaces any earlier backup by one of the main-database folder's files, creating the
    // folders when missing.
    static void Backup();
    // Puts the main-database folder back as it was backed up: the backup is read and checked
    // whole first, so a damaged backup changes nothing and raises its error (the backup file
    // stays); then every file of the folder goes and the backed-up files are written. With no
    // backup file the folder is only emptied.
    static void RestoreBackup();
    // Deletes the backup file when there is one.
    static void DeleteBackup();
};
