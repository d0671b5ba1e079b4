#pragma once

#include <QString>

// The kinds of installation whose per-user files this version can take over, oldest first;
// piV4 is this program's own layout.
enum class TInstallId
{
    piNone,
    piOriginal,
    piV1_9,
    piV2,
    piV3,
    piV4
};

// Finds out, once, which installation left per-user files behind. Earlier versions kept their
// files in sibling folders of this program's per-user folder ("Corvane/Pelorin" beside
// "Corvane/Pelorin.4").
class TInstallInfo
{
public:
    TInstallInfo();

    TInstallId InstallID() const { return fInstallID; }

    // The detected installation's configuration file and user-database folder as full paths;
    // empty when it had none.
    QString PreviousUserConfigFileName() const;
    QString PreviousUserDatabaseDir() const;
    // PreviousUserDatabaseDir + "/database.xml"; empty when there is no such folder.
    QString PreviousUserDatabaseFileName() const;
    // Every installation before piV4 wrote its configuration in the ANSI code page.
    bool IsPreviousUserConfigFileANSI() const;

    static QString CurrentUserConfigFileName();
    static QString CurrentCommonConfigFileName();
    static QString CurrentUserDatabaseDir();

    // The full path of an installation's configuration file or user-database folder.
    static QString UserConfigFileNameOf(TInstallId id);
    static QString UserDatabaseDirOf(TInstallId id);

    // True for a missing file and for one holding nothing but white space after its byte-order
    // mark.
    static bool IsBlankFile(const QString& fileName);

private:
    static TInstallId Detect();

    TInstallId fInstallID;
};
