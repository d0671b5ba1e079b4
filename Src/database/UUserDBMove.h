#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// Moves the user database's files from the current user data folder into a new, empty folder and
// makes that the user data folder. Runs on the user-interface thread; the progress events let the
// caller show progress and keep the window alive.
//
// Nothing is lost: every file is copied and read back before the setting changes, and the old
// files are deleted only once the setting names the new folder. A failure before that removes what
// was copied and leaves the old folder and the setting as they were.
class TUserDBMove
{
public:
    // Percent runs from 0 towards 100 within each phase (copying, then deleting).
    using TProgress = std::function<void(TUserDBMove* sender, uint8_t percent)>;

    TUserDBMove() = default;
    TUserDBMove(const TUserDBMove&) = delete;
    TUserDBMove& operator=(const TUserDBMove&) = delete;

    // Moves the files of the user data folder (not its sub-folders) into Directory, which must be
    // an absolute path naming a folder that is empty or does not exist, and neither the current
    // folder nor one below it. EInOutError for a destination that is refused or cannot be made;
    // the file errors of copying and deleting pass unchanged.
    void MoveTo(const QString& directory);

    const TProgress& OnCopyFile() const { return fOnCopyFile; }
    void SetOnCopyFile(TProgress handler) { fOnCopyFile = std::move(handler); }
    const TProgress& OnDeleteFile() const { return fOnDeleteFile; }
    void SetOnDeleteFile(TProgress handler) { fOnDeleteFile = std::move(handler); }

    // The percentage reported for zero-based Index of Count files: 100 * min(Index, Count) /
    // Count, halves rounded to even; 0 when Count is 0.
    static uint8_t ProgressPercent(int index, int count);

private:
    void ValidateFolders() const;
    void CopyFiles();
    void RemoveCopies(int copied, const QString& firstCreatedFolder) const;
    void DeleteOldFiles();
    void ReportCopy(int index);
    void ReportDelete(int index);

    TProgress fOnCopyFile;
    TProgress fOnDeleteFile;
    QStringList fDBFiles;
    QString fSourceDir;
    QString fDestDir;
};
