#include "UUserDBMove.h"

#include "UAppInfo.h"
#include "UDOSDateTime.h"
#include "UIOUtils.h"
#include "UPlatformErrors.h"
#include "UUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <sys/stat.h>

namespace
{
QString WithoutTrailingDelimiters(QString dir)
{
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

// Which folder a path reaches, links followed. Comparing these, rather than texts, sees through
// links, "..", doubled delimiters and file systems that ignore case.
struct TFolderIdentity
{
    dev_t Device;
    ino_t Inode;
    bool operator==(const TFolderIdentity&) const = default;
};

std::optional<TFolderIdentity> IdentityOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return TFolderIdentity{st.st_dev, st.st_ino};
}

// Path and every folder above it, nearest first; Path has no "." or ".." steps.
QStringList PathAndAncestors(const QString& path)
{
    QStringList result;
    QString p = path;
    while (!p.isEmpty()) {
        result << p;
        if (p == QLatin1String("/"))
            break;
        const int slash = p.lastIndexOf(QLatin1Char('/'));
        p = slash <= 0 ? QStringLiteral("/") : p.left(slash);
    }
    return result;
}

bool IsEmptyFolder(const QString& dir)
{
    return QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

[[noreturn]] void RaiseInOut(const QString& message)
{
    throw EInOutError(message);
}
} // namespace

uint8_t TUserDBMove::ProgressPercent(int index, int count)
{
    if (count <= 0 || index <= 0)
        return 0;
    // Integer arithmetic, so a half is seen exactly and goes to the even neighbour.
    const qint64 num = 100 * qint64(qMin(index, count));
    qint64 quotient = num / count;
    const qint64 twiceRest = 2 * (num % count);
    if (twiceRest > count || (twiceRest == count && (quotient % 2) != 0))
        ++quotient;
    return uint8_t(quotient);
}

void TUserDBMove::MoveTo(const QString& directory)
{
    fSourceDir = WithoutTrailingDelimiters(TAppInfo::UserDataDir());
    // The clean form is what gets stored, and without "." and ".." steps a folder's ancestors are
    // simply its leading steps, which the sub-folder check relies on.
    fDestDir = directory.isEmpty() ? directory : QDir::cleanPath(directory);
    fDBFiles.clear();
    ValidateFolders();
    CopyFiles();
    DeleteOldFiles();
}

void TUserDBMove::ValidateFolders() const
{
    if (fDestDir.contains(QChar(0)))
        RaiseInOut(QStringLiteral("Invalid characters in path"));
    if (!QDir::isAbsolutePath(fDestDir))
        RaiseInOut(QStringLiteral("A full path to the new database directory must be provided."));
    QStringList files;
    if (!ListFiles(fSourceDir, QStringLiteral("*.*"), &files, false, true) || files.isEmpty())
        RaiseInOut(QStringLiteral("No user database found"));
    // The current folder is never empty by now, so it is recognised before the emptiness check
    // could hide it behind a less helpful message; likewise a sub-folder that has files.
    const std::optional<TFolderIdentity> source = IdentityOf(fSourceDir);
    if (source && IdentityOf(fDestDir) == source)
        RaiseInOut(
            QStringLiteral("The new database directory is the same as the current directory."));
    const QStringList ancestors = PathAndAncestors(fDestDir).mid(1);
    for (const QString& ancestor : ancestors) {
        if (source && IdentityOf(ancestor) == source)
            RaiseInOut(QStringLiteral(
                "Can't move database into a sub-directory of the existing database directory"));
    }
    if (QFileInfo::exists(fDestDir) && !(QFileInfo(fDestDir).isDir() && IsEmptyFolder(fDestDir)))
        RaiseInOut(QStringLiteral("The new database directory must be empty"));
}

void TUserDBMove::CopyFiles()
{
    ListFiles(fSourceDir, QStringLiteral("*.*"), &fDBFiles, false, true);
    ReportCopy(0);

    // The highest folder that making the destination creates, so that a failed move takes away
    // exactly the folders it made.
    QString firstCreated;
    for (const QString& p : PathAndAncestors(fDestDir)) {
        if (QFileInfo::exists(p))
            break;
        firstCreated = p;
    }
    int copied = 0;
    try {
        EnsureFolders(fDestDir);
        if (!IsDirectory(fDestDir))
            RaiseInOut(EAssignable::Fmt(
                QStringLiteral("The new database directory \"%s\" could not be created"),
                {fDestDir}));
        for (int i = 0; i < fDBFiles.size(); ++i) {
            const QString srcFile = fSourceDir + QLatin1Char('/') + fDBFiles[i];
            const QString destFile = fDestDir + QLatin1Char('/') + fDBFiles[i];
            const QByteArray content = TFileIO::ReadAllBytes(srcFile);
            TFileIO::WriteAllBytes(destFile, content);
            ++copied;
            const int32_t stamp = FileDOSDateStamp(srcFile);
            QDateTime unused;
            // A file time that a stamp cannot hold leaves the copy with the time of the move.
            if (DOSDateStampToDateTime(stamp, unused))
                TDOSDateTimeFactory::CreateFromDOSTimeStamp(stamp)->ApplyToFile(destFile);
            // The old files go only after every copy has been read back whole.
            if (TFileIO::ReadAllBytes(destFile) != content)
                RaiseInOut(EAssignable::Fmt(
                    QStringLiteral("The copy of \"%s\" in the new database directory differs from "
                                   "the original"),
                    {fDBFiles[i]}));
            ReportCopy(i);
        }
        TAppInfo::ChangeUserDataDir(fDestDir);
        if (WithoutTrailingDelimiters(TAppInfo::UserDataDir()) != fDestDir)
            RaiseInOut(EAssignable::Fmt(
                QStringLiteral("The new database directory \"%s\" could not be recorded"),
                {fDestDir}));
    } catch (...) {
        // The setting still names the old folder (the recorded value is checked last), so the
        // copies are of no use and would only block another try at the same folder.
        if (WithoutTrailingDelimiters(TAppInfo::UserDataDir()) == fSourceDir)
            RemoveCopies(copied, firstCreated);
        throw;
    }
}

void TUserDBMove::RemoveCopies(int copied, const QString& firstCreatedFolder) const
{
    for (int i = 0; i < copied; ++i)
        QFile::remove(fDestDir + QLatin1Char('/') + fDBFiles[i]);
    if (firstCreatedFolder.isEmpty())
        return;
    // rmdir takes only empty folders, so nothing the move did not put there can go.
    for (const QString& p : PathAndAncestors(fDestDir)) {
        QDir().rmdir(p);
        if (p == firstCreatedFolder)
            break;
    }
}

void TUserDBMove::DeleteOldFiles()
{
    ReportDelete(0);
    for (int i = 0; i < fDBFiles.size(); ++i) {
        const QString srcFile = fSourceDir + QLatin1Char('/') + fDBFiles[i];
        // A link is removed itself, never what it points to.
        QFile file(srcFile);
        if (!file.remove() && QFileInfo(srcFile).exists())
            RaiseInOut(EAssignable::Fmt(
                QStringLiteral(
                    "The database now is in \"%s\", but \"%s\" could not be deleted from "
                    "the old directory: %s"),
                {fDestDir, srcFile, file.errorString()}));
        ReportDelete(i);
    }
    // Anything left behind (a sub-folder the move does not carry) keeps the old folder.
    QDir().rmdir(fSourceDir);
}

void TUserDBMove::ReportCopy(int index)
{
    if (fOnCopyFile)
        fOnCopyFile(this, ProgressPercent(index, fDBFiles.size()));
}

void TUserDBMove::ReportDelete(int index)
{
    if (fOnDeleteFile)
        fOnDeleteFile(this, ProgressPercent(index, fDBFiles.size()));
}
