#pragma once

#include <QString>

// Copies an earlier installation's user database into this program's user-database folder.
class TUserDatabaseUpdater
{
public:
    // DatabaseDir: the folder to copy into, with or without a trailing "/".
    explicit TUserDatabaseUpdater(const QString& databaseDir);

    const QString& DatabaseDir() const { return fDatabaseDir; }

    // Copies every file of SrcDir (not its sub-folders) into the folder, replacing files of the
    // same name. Nothing when SrcDir is empty, missing or the folder itself.
    void CopyDatabase(const QString& srcDir);

private:
    QString fDatabaseDir;
};
