/*
 * Derives the program's folder and file paths from two system roots, passes on its version
 * strings, and keeps two stored settings: the user-database folder and the program key. Both
 * settings go through a section read from Settings(), and each change to an item is followed by
 * Save on that section. The default database folder is represented by the absence of its item, so
 * reading falls back to the computed path.
 */
#include "UAppInfo.h"

#include "QvMD5.h"
#include "UEncodings.h"
#include "USettings.h"
#include "UStrUtils.h"
#include "USystemID.h"
#include "USystemInfo.h"
#include "UVersionInfo.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace
{
const QString kKeyItem = QStringLiteral("Key");
const QString kUserDataDirItem = QStringLiteral("UserDataDir");

QString WithoutTrailingDelimiters(QString dir)
{
    // The size check keeps the root folder "/" from becoming empty; "/data//" is cut to "/data".
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}
} // namespace

QString TAppInfo::CommonAppDir()
{
    return TSystemFolders::CommonAppData() + QStringLiteral("/Corvane/Pelorin.4");
}

QString TAppInfo::UserAppDir()
{
    return TSystemFolders::PerUserAppData() + QStringLiteral("/Corvane/Pelorin.4");
}

QString TAppInfo::AppDataDir()
{
    return CommonAppDir() + QStringLiteral("/Database");
}

QString TAppInfo::DefaultUserDataDir()
{
    return UserAppDir() + QStringLiteral("/UserDatabase");
}

QString TAppInfo::UserDataDir()
{
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssDatabase);
    return section->GetString(kUserDataDirItem, DefaultUserDataDir());
}

void TAppInfo::ChangeUserDataDir(const QString& newDir)
{
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssDatabase);
    // Paths are case-sensitive here, so only the trailing delimiter is forgiven when deciding
    // whether NewDir is the default folder.
    if (WithoutTrailingDelimiters(newDir) == DefaultUserDataDir())
        section->DeleteItem(kUserDataDirItem);
    else
        section->SetString(kUserDataDirItem, newDir);
    // Runs after either branch, so removing the item is saved just like setting it.
    section->Save();
}

QString TAppInfo::AppExeFilePath()
{
    return QCoreApplication::applicationFilePath();
}

QString TAppInfo::AppExeDir()
{
    return QFileInfo(AppExeFilePath()).absolutePath();
}

QString TAppInfo::HelpFileName()
{
    return AppExeDir() + QStringLiteral("/Pelorin.chm");
}

QString TAppInfo::AppConfigFileName()
{
    return CommonAppDir() + QStringLiteral("/Common.config");
}

QString TAppInfo::UserConfigFileName()
{
    return UserAppDir() + QStringLiteral("/User.config");
}

QString TAppInfo::ReleaseInfoOf(const QString& productVersion, const QString& specialBuild)
{
    QString result = StrTrim(productVersion);
    const QString special = StrTrim(specialBuild);
    // A blank special build adds no hyphen: "4.2" with " beta " gives "4.2-beta", with "  " just
    // "4.2".
    if (!special.isEmpty())
        result += QLatin1Char('-') + special;
    return result;
}

QString TAppInfo::ProgramReleaseInfo()
{
    return ReleaseInfoOf(TVersionInfo::ProductVersionStr(), TVersionInfo::SpecialBuildStr());
}

QString TAppInfo::ProgramReleaseVersion()
{
    return TVersionInfo::ProductVersionNumberStr();
}

QString TAppInfo::ProgramFileVersion()
{
    return TVersionInfo::FileVersionNumberStr();
}

QString TAppInfo::KeyOf(const QString& systemID)
{
    // Changing the encoding or letter case here would alter newly computed keys, while keys
    // already stored would still be returned as they are.
    return TQvMD5::Calculate(systemID, *TEncoding::ASCII()).ToString().toUpper();
}

QString TAppInfo::GenerateKey()
{
    return KeyOf(SystemIDStr());
}

QString TAppInfo::ProgramKey()
{
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssApplication);
    QString key = section->GetString(kKeyItem, QString());
    // A stored key wins even if the system ID has changed since; a missing or empty item leads to
    // a new key.
    if (!key.isEmpty())
        return key;
    key = GenerateKey();
    section->SetString(kKeyItem, key);
    section->Save();
    return key;
}
