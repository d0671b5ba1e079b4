#pragma once

#include "UBaseObjects.h"

#include <QString>

// Names the program's folders and files, gives its version strings and its per-installation
// program key, and keeps the user's choice of user-database folder. Folders carry no trailing "/".
class TAppInfo : public TNoConstructObject
{
public:
    // Shared data: $XDG_DATA_HOME (else ~/.local/share) + "/Corvane/Pelorin.4".
    static QString CommonAppDir();
    // Per-user configuration: $XDG_CONFIG_HOME (else ~/.config) + "/Corvane/Pelorin.4".
    static QString UserAppDir();
    // The main database: CommonAppDir + "/Database".
    static QString AppDataDir();
    // Item "UserDataDir" of section "Database", else DefaultUserDataDir.
    static QString UserDataDir();
    // UserAppDir + "/UserDatabase".
    static QString DefaultUserDataDir();
    // Stores NewDir as the user-database folder; the default folder is never stored.
    static void ChangeUserDataDir(const QString& newDir);
    static QString AppExeFilePath();
    static QString AppExeDir();
    static QString HelpFileName();
    // CommonAppDir + "/Common.config".
    static QString AppConfigFileName();
    // UserAppDir + "/User.config".
    static QString UserConfigFileName();
    // The product version text, with "-" and the special-build text when there is one.
    static QString ProgramReleaseInfo();
    // "%d.%d.%d.%d" of the product version and of the file version.
    static QString ProgramReleaseVersion();
    static QString ProgramFileVersion();
    // The identity of this installation sent to the web services: 32 upper-case hex digits,
    // computed once and then read back from section "Application" of the common file.
    static QString ProgramKey();

    // ProgramReleaseInfo from the two version texts.
    static QString ReleaseInfoOf(const QString& productVersion, const QString& specialBuild);
    // The key computed for a machine identifier: the upper-case MD5 hex of its ASCII bytes.
    static QString KeyOf(const QString& systemID);

private:
    static QString GenerateKey();
};
