/*
 * Copies the files lying directly in one folder into another, making the target folder just once
 * the source is known to be a different, existing folder.
 */
#include "FirstRun.UDatabase.h"

#include "UIOUtils.h"

#include <QDir>
#include <QFileInfo>

TUserDatabaseUpdater::TUserDatabaseUpdater(const QString& databaseDir)
    : fDatabaseDir(QDir::cleanPath(databaseDir))
{
}

void TUserDatabaseUpdater::CopyDatabase(const QString& srcDir)
{
    if (srcDir.isEmpty())
        return;
    const QFileInfo src(srcDir);
    if (!src.isDir())
        return;
    const QFileInfo dest(fDatabaseDir);
    // An existing target is compared by canonical path, which sees through symbolic links; a
    // missing one has none, so cleaned absolute paths serve.
    if (dest.isDir() ? src.canonicalFilePath() == dest.canonicalFilePath()
                     : QDir::cleanPath(src.absoluteFilePath()) == dest.absoluteFilePath())
        return;
    if (!QDir().mkpath(fDatabaseDir))
        throw EFileIOError(
            EAssignable::Fmt(QStringLiteral("Cannot create folder \"%s\""), {fDatabaseDir}));
    const QDir from(src.absoluteFilePath());
    for (const QFileInfo& file : from.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        TFileIO::CopyFile(file.absoluteFilePath(),
                          fDatabaseDir + QLatin1Char('/') + file.fileName());
}
