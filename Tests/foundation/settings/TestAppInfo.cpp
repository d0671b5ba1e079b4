/*
 * Checks the program's folder names, version forms, program key, system ID and user details. The
 * fixture-based tests go through the settings files in a temporary folder: one call stores a
 * value, and a later call or the raw file text shows what was kept. The other two tests compare
 * text-building functions with fixed results, apart from one check that uses this machine's own
 * system ID.
 */
#include "SettingsTestEnv.h"
#include "UAppInfo.h"
#include "USettings.h"
#include "USystemID.h"
#include "USystemInfo.h"
#include "UUserDetails.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace
{
using S = TSettingsSectionId;

TEST_F(SettingsTest, FoldersAndFilesFollowTheXdgFolders)
{
    EXPECT_EQ(TAppInfo::UserAppDir(), UserDir());
    EXPECT_EQ(TAppInfo::CommonAppDir(), CommonDir());
    EXPECT_EQ(TAppInfo::UserConfigFileName(), UserFile());
    EXPECT_EQ(TAppInfo::AppConfigFileName(), CommonFile());
    EXPECT_EQ(TAppInfo::AppDataDir(), CommonDir() + QStringLiteral("/Database"));
    EXPECT_EQ(TAppInfo::DefaultUserDataDir(), UserDir() + QStringLiteral("/UserDatabase"));
    EXPECT_EQ(TAppInfo::UserDataDir(), TAppInfo::DefaultUserDataDir());
    EXPECT_FALSE(TAppInfo::AppExeDir().endsWith(QLatin1Char('/')));
    const QRegularExpression dotted(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"));
    EXPECT_TRUE(dotted.match(TAppInfo::ProgramReleaseVersion()).hasMatch());
    EXPECT_TRUE(dotted.match(TAppInfo::ProgramFileVersion()).hasMatch());
}

TEST_F(SettingsTest, TheDefaultUserDataFolderIsNeverStored)
{
    // Reads the section anew on each call, so it reports what the last change left in storage
    // rather than an earlier copy.
    auto stored = [] {
        return Settings()->ReadSection(S::ssDatabase)->ItemExists(QStringLiteral("UserDataDir"));
    };
    const QString other = fDir.filePath(QStringLiteral("elsewhere/"));
    TAppInfo::ChangeUserDataDir(other);
    EXPECT_EQ(TAppInfo::UserDataDir(), other) << "stored unchanged, delimiter included";
    // The default folder counts as the default even with a closing delimiter, so this call must
    // also remove the item that the previous change stored.
    TAppInfo::ChangeUserDataDir(TAppInfo::DefaultUserDataDir() + QStringLiteral("/"));
    EXPECT_FALSE(stored());
    EXPECT_EQ(TAppInfo::UserDataDir(), TAppInfo::DefaultUserDataDir());
    // Paths are case-sensitive here: another spelling is another folder and must be kept.
    const QString upper = TAppInfo::DefaultUserDataDir().toUpper();
    TAppInfo::ChangeUserDataDir(upper);
    EXPECT_EQ(TAppInfo::UserDataDir(), upper);
}

TEST_F(SettingsTest, ProgramKeyIsStoredOnceAndRevealsNoMachineId)
{
    // This first call computes the key and stores it; the next checks find it in the section and
    // in the common file.
    const QString key = TAppInfo::ProgramKey();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(key).hasMatch())
        << key.toStdString();
    EXPECT_EQ(key, TAppInfo::KeyOf(SystemIDStr()));
    EXPECT_EQ(Settings()->ReadSection(S::ssApplication)->GetString(QStringLiteral("Key")), key);
    EXPECT_TRUE(Text(CommonFile()).contains(QStringLiteral("[Application]\r\nKey=") + key));

    QFile idFile(QStringLiteral("/etc/machine-id"));
    if (idFile.open(QIODevice::ReadOnly)) {
        const QString raw = QString::fromLatin1(idFile.readAll().trimmed());
        // An empty text is contained in every string, so without this test an empty ID file would
        // make the checks below fail.
        if (!raw.isEmpty()) {
            EXPECT_FALSE(SystemIDStr().contains(raw, Qt::CaseInsensitive));
            EXPECT_FALSE(Text(CommonFile()).contains(raw, Qt::CaseInsensitive));
            EXPECT_NE(key.toLower(), raw);
        }
    }

    // A stored key is returned as it is, without recomputing.
    auto app = Settings()->ReadSection(S::ssApplication);
    // This key differs from the computed one, so getting it back shows that the stored item wins.
    app->SetString(QStringLiteral("Key"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    app->Save();
    EXPECT_EQ(TAppInfo::ProgramKey(), QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
    app->DeleteItem(QStringLiteral("Key"));
    app->Save();
    EXPECT_EQ(TAppInfo::ProgramKey(), key) << "stable: the same machine gives the same key";
}

TEST(AppInfo, KeyAndSystemIdForms)
{
    // This is the well-known MD5 digest of "abc", in upper-case hexadecimal.
    EXPECT_EQ(TAppInfo::KeyOf(QStringLiteral("abc")),
              QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    // The number becomes eight upper-case hexadecimal digits padded with zeros, so 0 gives
    // 00000000.
    EXPECT_EQ(SystemIDStrOf(QStringLiteral("PID"), 0x1A2B3C4D), QStringLiteral("PID1A2B3C4D"));
    EXPECT_EQ(SystemIDStrOf(QStringLiteral("PID"), 0), QStringLiteral("PID00000000"));
    EXPECT_EQ(SystemIDStr(), TOSInfo::ProductID() + QStringLiteral("00000000"));
    // Both parts are trimmed at their ends, and the hyphen appears only when there is a second
    // part; the space inside "beta 2" stays.
    EXPECT_EQ(TAppInfo::ReleaseInfoOf(QStringLiteral("  4.15.1 "), QString()),
              QStringLiteral("4.15.1"));
    EXPECT_EQ(TAppInfo::ReleaseInfoOf(QStringLiteral("4.15.1"), QStringLiteral(" beta 2 ")),
              QStringLiteral("4.15.1-beta 2"));
}

TEST(UserDetails, ToStringAndTrimming)
{
    const struct
    {
        const char* name;
        const char* email;
        const char* text;
    } cases[] = {
        {"Ann", "ann@example.org", "Ann <ann@example.org>"},
        {"", "ann@example.org", "<ann@example.org>"},
        {"Ann", "", "Ann"},
        {"  ", " ", ""},
    };
    for (const auto& c : cases) {
        const TUserDetails d(QLatin1String(c.name), QLatin1String(c.email));
        EXPECT_EQ(d.ToString(), QLatin1String(c.text)) << c.text;
        // Details are nul exactly when their text is empty, which includes the last case, where
        // both fields hold only spaces.
        EXPECT_EQ(d.IsNul(), *c.text == '\0');
    }
    TUserDetails d;
    d.SetName(QStringLiteral("  Bo \t"));
    EXPECT_EQ(d.Name(), QStringLiteral("Bo"));
}

TEST_F(SettingsTest, UserDetailsUpdateKeepsWhatItIsNotGiven)
{
    EXPECT_EQ(TUserDetailsPersist::Load().Name(), TComputerInfo::UserName())
        << "with no stored name, the account's name";
    TUserDetailsPersist::Save(TUserDetails(QStringLiteral("Ann"), QStringLiteral("a@x.org")));
    // The null name means "leave it", so Ann survives while the address is replaced.
    TUserDetailsPersist::Update(TUserDetails(QString(), QStringLiteral("new@x.org")));
    const TUserDetails d = TUserDetailsPersist::Load();
    EXPECT_EQ(d.Name(), QStringLiteral("Ann"));
    EXPECT_EQ(d.Email(), QStringLiteral("new@x.org"));
    // Save, unlike Update, writes empty fields too: the earlier address is overwritten and the
    // item stays as "Email=".
    TUserDetailsPersist::Save(TUserDetails(QStringLiteral("Ann"), QString()));
    EXPECT_TRUE(Text(UserFile()).contains(QStringLiteral("[UserInfo]\r\nName=Ann\r\nEmail=\r\n")));
}
} // namespace
