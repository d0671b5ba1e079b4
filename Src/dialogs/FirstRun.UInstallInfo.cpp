/*
 * Works out which installation left per-user files on this machine and where that installation
 * kept them. Detection runs in the constructor and probes the disk from the newest layout to the
 * oldest; its result, fInstallID, is the object's one piece of state. The functions for the
 * previous installation pass that id to two static maps from id to path. An id without such a file
 * or folder maps to an empty string, which the existence tests here count as missing.
 */
#include "FirstRun.UInstallInfo.h"

#include "UAppInfo.h"
#include "UEncodings.h"
#include "UIOUtils.h"

#include <QDir>
#include <QFileInfo>

namespace
{
// The folder that holds this program's per-user folder and those of earlier versions.
QString VendorDir()
{
    return QFileInfo(TAppInfo::UserAppDir()).path();
}

QString InVendorDir(const QString& relName)
{
    return relName.isEmpty() ? QString() : VendorDir() + QLatin1Char('/') + relName;
}

bool FileExists(const QString& fileName)
{
    const QFileInfo info(fileName);
    return !fileName.isEmpty() && info.exists() && !info.isDir();
}

bool DirExists(const QString& dirName)
{
    return !dirName.isEmpty() && QFileInfo(dirName).isDir();
}
} // namespace

TInstallInfo::TInstallInfo() : fInstallID(Detect()) {}

QString TInstallInfo::UserConfigFileNameOf(TInstallId id)
{
    switch (id) {
    case TInstallId::piNone:
        return QString();
    case TInstallId::piOriginal:
        return InVendorDir(QStringLiteral("Pelorin/Pelorin.ini"));
    case TInstallId::piV1_9:
    // Both installations use the same file name, so the file cannot tell them apart; Detect looks
    // for the piV2 database folder instead.
    case TInstallId::piV2:
        return InVendorDir(QStringLiteral("Pelorin/User.ini"));
    case TInstallId::piV3:
        return InVendorDir(QStringLiteral("Pelorin/User.3.ini"));
    case TInstallId::piV4:
        return TAppInfo::UserConfigFileName();
    }
    return QString();
}

QString TInstallInfo::UserDatabaseDirOf(TInstallId id)
{
    switch (id) {
    case TInstallId::piNone:
    case TInstallId::piOriginal:
    case TInstallId::piV1_9:
        return QString();
    case TInstallId::piV2:
        return InVendorDir(QStringLiteral("Pelorin/UserData"));
    case TInstallId::piV3:
        return InVendorDir(QStringLiteral("Pelorin/UserData.3"));
    case TInstallId::piV4:
        return TAppInfo::DefaultUserDataDir();
    }
    return QString();
}

// A file that is not UTF-16 with a byte-order mark is decoded by the mark it has, else as UTF-8:
// a configuration file written by hand then still counts as the current one when it holds
// anything, so it is upgraded rather than mistaken for a missing one.
bool TInstallInfo::IsBlankFile(const QString& fileName)
{
    if (!FileExists(fileName))
        return true;
    const QByteArray bytes = TFileIO::ReadAllBytes(fileName);
    TEncodingPtr encoding;
    const qsizetype markLength = TEncoding::GetBufferEncoding(bytes, encoding, TEncoding::UTF8());
    // The mark is cut off before decoding because U+FEFF is not white space to QChar: left in, it
    // would make a file holding nothing else count as filled.
    const QString text = encoding->GetString(bytes.mid(markLength));
    for (const QChar c : text)
        if (!c.isSpace())
            return false;
    return true;
}

TInstallId TInstallInfo::Detect()
{
    // An existing but blank current file does not end the search, so an older installation can
    // still be found behind it.
    if (!IsBlankFile(UserConfigFileNameOf(TInstallId::piV4)))
        return TInstallId::piV4;
    if (FileExists(UserConfigFileNameOf(TInstallId::piV3)))
        return TInstallId::piV3;
    // This has to come before the piV1_9 test: that one looks for the file piV2 also uses and
    // would claim a piV2 installation.
    if (DirExists(UserDatabaseDirOf(TInstallId::piV2)))
        return TInstallId::piV2;
    if (FileExists(UserConfigFileNameOf(TInstallId::piV1_9)))
        return TInstallId::piV1_9;
    if (FileExists(UserConfigFileNameOf(TInstallId::piOriginal)))
        return TInstallId::piOriginal;
    return TInstallId::piNone;
}

QString TInstallInfo::PreviousUserConfigFileName() const
{
    return UserConfigFileNameOf(fInstallID);
}

QString TInstallInfo::PreviousUserDatabaseDir() const
{
    return UserDatabaseDirOf(fInstallID);
}

QString TInstallInfo::PreviousUserDatabaseFileName() const
{
    const QString dir = PreviousUserDatabaseDir();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/database.xml");
}

bool TInstallInfo::IsPreviousUserConfigFileANSI() const
{
    // Relies on TInstallId being declared oldest first. The result is also true for piNone, which
    // has no configuration file to convert.
    return fInstallID < TInstallId::piV4;
}

QString TInstallInfo::CurrentUserConfigFileName()
{
    return TAppInfo::UserConfigFileName();
}

QString TInstallInfo::CurrentCommonConfigFileName()
{
    return TAppInfo::AppConfigFileName();
}

QString TInstallInfo::CurrentUserDatabaseDir()
{
    return UserDatabaseDirOf(TInstallId::piV4);
}
