#include "../../foundation/settings/SettingsTestEnv.h"

#include "FirstRun.UMain.h"
#include "UAppInfo.h"
#include "UIOUtils.h"
#include "UUnicodeIniFile.h"

#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <sys/resource.h>
#include <vector>

namespace
{
QString Fixture(const char* name)
{
    return QStringLiteral(PELORIN_FIXTURES_DIR "/firstrun/") + QLatin1String(name);
}

struct TItem
{
    const char* Section;
    const char* Key;
    const char* Value; // nullptr: the key must be absent
};

class FirstRunTest : public SettingsTest
{
protected:
    // Where earlier versions kept their per-user files.
    QString OldDir() const { return fDir.filePath(QStringLiteral("config/Corvane/Pelorin")); }

    void Place(const QString& src, const QString& dest)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(dest).path()));
        QFile::remove(dest);
        ASSERT_TRUE(QFile::copy(src, dest));
        QFile(dest).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    static void ExpectItems(const QString& fileName, const std::vector<TItem>& items)
    {
        const TUnicodeIniFile ini(fileName);
        const QString absent = QStringLiteral("<absent>");
        for (const TItem& it : items) {
            const QString got =
                ini.ReadString(QLatin1String(it.Section), QLatin1String(it.Key), absent);
            EXPECT_EQ(got, it.Value ? QString::fromUtf8(it.Value) : absent)
                << it.Section << "/" << it.Key;
        }
    }

    static void ExpectPrivateUtf16(const QString& fileName)
    {
        EXPECT_TRUE(Bytes(fileName).startsWith("\xFF\xFE")) << fileName.toStdString();
        // Owner bits only: the "user" bits mirror them for the file's owner.
        const auto group = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                           QFileDevice::ExeGroup | QFileDevice::ReadOther |
                           QFileDevice::WriteOther | QFileDevice::ExeOther;
        const auto mode = QFileInfo(fileName).permissions();
        EXPECT_EQ(mode & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            << fileName.toStdString();
        EXPECT_FALSE(mode & group) << fileName.toStdString();
    }

    void ExpectStamped()
    {
        const QByteArray ver = TAppInfo::ProgramReleaseVersion().toUtf8();
        ExpectItems(UserFile(),
                    {{"IniFile", "Version", "15"}, {"IniFile", "ProgramVersion", ver.constData()}});
        ExpectItems(CommonFile(),
                    {{"IniFile", "Version", "6"}, {"Application", "Version", ver.constData()}});
        ExpectPrivateUtf16(UserFile());
        ExpectPrivateUtf16(CommonFile());
    }
};

const std::vector<TItem> kDefaultCodeGen = {
    {"Prefs:CodeGen", "EmitWarnDirs", "0"},
    {"Prefs:CodeGen", "WarningCount", "8"},
    {"Prefs:CodeGen", "Warning0.Symbol", "UNSAFE_TYPE"},
    {"Prefs:CodeGen", "Warning0.MinCompiler", "15.00"},
    {"Prefs:CodeGen", "Warning3.Symbol", "SYMBOL_PLATFORM"},
    {"Prefs:CodeGen", "Warning3.MinCompiler", "14.00"},
    {"Prefs:CodeGen", "Warning7.Symbol", "EXPLICIT_STRING_CAST"},
    {"Prefs:CodeGen", "Warning7.MinCompiler", "20.00"},
};
} // namespace

TEST_F(FirstRunTest, FirstRunWithoutEarlierFilesCreatesAStampedUpgradedFileAndAsksNoWizard)
{
    int asked = 0;
    EXPECT_EQ(TFirstRunMgr::Execute([&asked](TFirstRun&) { ++asked; }),
              TFirstRunOutcome::froCreated);
    EXPECT_EQ(asked, 0);
    ExpectStamped();
    ExpectItems(UserFile(), kDefaultCodeGen);
    ExpectItems(UserFile(), {{"FindXRefs", "IncludeSnippet", "1"},
                             {"Prefs:CodeGen", "Warning6.Symbol", "IMPLICIT_STRING_CAST"}});

    // Started again by the same version: nothing is touched.
    const QByteArray user = Bytes(UserFile());
    const QByteArray common = Bytes(CommonFile());
    EXPECT_EQ(TFirstRunMgr::Execute([&asked](TFirstRun&) { ++asked; }), TFirstRunOutcome::froNone);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(Bytes(UserFile()), user);
    EXPECT_EQ(Bytes(CommonFile()), common);
}

// Each older format goes through exactly the steps its version needs.
TEST_F(FirstRunTest, UpgradesEachOlderFormatStepByStep)
{
    struct TCase
    {
        const char* Fixture;
        std::vector<TItem> Items;
    };
    const std::vector<TCase> cases = {
        {"User.v5.config",
         {{"Prefs:CodeGen", "EmitWarnDirs", "0"},
          {"Prefs:CodeGen", "Warning5.Symbol", "SYMBOL_LIBRARY"},
          {"MainWindow", "Left", nullptr},
          {"WindowState:MainForm", "Left", "1"},
          {"WindowState:MainForm", "DetailTab", nullptr},
          {"WindowState:MainForm", "OverviewTab", "0"},
          {"FindXRefs", "IncludeSnippet", "1"}}},
        {"User.v8.config",
         {{"Prefs:CodeGen", "EmitWarnDirs", "1"},
          {"Prefs:CodeGen", "SwitchOffWarnings", nullptr},
          {"Prefs:CodeGen", "WarningCount", nullptr},
          {"WindowState:MainForm", "Left", "3"},
          {"WindowState:MainForm", "Top", "0"},
          {"FindXRefs", "IncludeSnippet", "1"}}},
        {"User.v10.config",
         {{"MainWindow", "Left", nullptr},
          {"WindowState:MainForm", "Left", "5"},
          {"WindowState:MainForm", "Top", "6"},
          {"WindowState:MainForm", "Width", "700"},
          {"WindowState:MainForm", "Height", "500"},
          {"WindowState:MainForm", "State", "1"},
          {"WindowState:MainForm", "SplitterPos", "200"},
          {"WindowState:MainForm", "OverviewTab", "2"},
          {"Cmp:DXE2", "Switches", "-$O+"},
          {"Cmp:DXE2", "Namespaces", "c a b"},
          {"Cmp:D101B", "Switches", "-$W+"},
          {"Cmp:D101B", "Namespaces", "System.Win"},
          {"Prefs:CodeGen", "EmitWarnDirs", nullptr},
          {"FindXRefs", "IncludeRoutine", nullptr},
          {"FindXRefs", "IncludeSnippet", "0"}}},
        {"User.v11.config",
         {{"MainWindow", "Left", "7"},
          {"WindowState:MainForm", "Left", nullptr},
          {"Cmp:DXE3", "Switches", ""},
          {"Cmp:DXE3", "Namespaces", "q"},
          {"FindXRefs", "IncludeSnippet", "1"}}},
        {"User.v14.config",
         {{"Cmp:DXE2", "Switches", "-NSa"},
          {"Cmp:DXE2", "Namespaces", nullptr},
          {"FindXRefs", "Other", "4"},
          {"FindXRefs", "IncludeSnippet", "1"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Fixture);
        Place(Fixture(c.Fixture), UserFile());
        QFile::remove(CommonFile());
        int asked = 0;
        EXPECT_EQ(TFirstRunMgr::Execute([&asked](TFirstRun&) { ++asked; }),
                  TFirstRunOutcome::froUpgraded);
        EXPECT_EQ(asked, 0);
        ExpectItems(UserFile(), c.Items);
        ExpectStamped();
    }
    // Comments survive the rewrite.
    Place(Fixture("User.v8.config"), UserFile());
    TFirstRunMgr::Execute();
    EXPECT_TRUE(Text(UserFile()).startsWith(QStringLiteral("; kept comment\r\n")));
}

TEST_F(FirstRunTest, DetectsTheMostRecentEarlierInstallation)
{
    struct TCase
    {
        std::vector<const char*> Paths; // relative to the vendor folder; a trailing "/" is a folder
        TInstallId Expected;
    };
    const std::vector<TCase> cases = {
        {{}, TInstallId::piNone},
        {{"Pelorin/Pelorin.ini"}, TInstallId::piOriginal},
        {{"Pelorin/Pelorin.ini", "Pelorin/User.ini"}, TInstallId::piV1_9},
        {{"Pelorin/User.ini", "Pelorin/UserData/"}, TInstallId::piV2},
        {{"Pelorin/UserData/", "Pelorin/User.3.ini"}, TInstallId::piV3},
        {{"Pelorin/User.3.ini", "Pelorin.4/User.config"}, TInstallId::piV4},
    };
    const QString vendor = fDir.filePath(QStringLiteral("config/Corvane/"));
    for (const TCase& c : cases) {
        QDir(vendor).removeRecursively();
        for (const char* p : c.Paths) {
            const QString path = vendor + QLatin1String(p);
            if (path.endsWith(QLatin1Char('/'))) {
                ASSERT_TRUE(QDir().mkpath(path));
            } else {
                ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
                WriteText(path, QStringLiteral("[A]\r\nB=1\r\n"));
            }
        }
        EXPECT_EQ(TInstallInfo().InstallID(), c.Expected) << c.Paths.size();
    }
    // A current file holding only white space does not count as the current installation.
    WriteText(UserFile(), QStringLiteral(" \r\n\t\r\n"));
    EXPECT_EQ(TInstallInfo().InstallID(), TInstallId::piV3);
}

// The wizard is offered on a first run only, and only when there is something to bring forward.
TEST_F(FirstRunTest, AsksTheWizardHookExactlyWhenEarlierFilesCanBeBroughtForward)
{
    struct TCase
    {
        const char* Name;
        bool OldConfig;
        bool OldDbFolder;
        bool OldDbFile;
        bool CurrentFile;
        int Asked;
    };
    const TCase cases[] = {
        {"nothing earlier", false, false, false, false, 0},
        {"database folder without database.xml", false, true, false, false, 0},
        {"old configuration file", true, false, false, false, 1},
        {"old user database", false, true, true, false, 1},
        {"not a first run", true, true, true, true, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(fDir.filePath(QStringLiteral("config"))).removeRecursively();
        QDir(fDir.filePath(QStringLiteral("data"))).removeRecursively();
        if (c.OldConfig)
            Place(Fixture("User.3.ini"), OldDir() + QStringLiteral("/User.3.ini"));
        if (c.OldDbFolder) {
            ASSERT_TRUE(QDir().mkpath(OldDir() + QStringLiteral("/UserData")));
        }
        if (c.OldDbFile)
            WriteText(OldDir() + QStringLiteral("/UserData/database.xml"), QStringLiteral("x"));
        if (c.CurrentFile)
            Place(Fixture("User.v14.config"), UserFile());
        int asked = 0;
        TFirstRunMgr::Execute([&asked](TFirstRun&) { ++asked; });
        EXPECT_EQ(asked, c.Asked);
        // A hook that brings nothing forward leaves a fresh, fully upgraded file.
        ExpectStamped();
        if (!c.CurrentFile)
            ExpectItems(UserFile(),
                        {{"ProxyServer", "Host", nullptr}, {"FindXRefs", "IncludeSnippet", "1"}});
    }
}

// What the wizard does when the user keeps everything.
TEST_F(FirstRunTest, BringsEarlierFilesForwardAndReportsWhatWasLost)
{
    struct TCase
    {
        const char* Fixture;
        const char* OldName;
        const char* OldDb; // nullptr: none
        TFirstRunCfgChangeSet Changes;
        std::vector<TItem> Items;
    };
    const std::vector<TCase> cases = {
        {"Pelorin.ini",
         "Pelorin.ini",
         nullptr,
         TFirstRunCfgChanges::frcHiliter | TFirstRunCfgChanges::frcSourceFormat,
         {{"Application", "Foo", nullptr},
          {"SourceOutput", "Style", nullptr},
          {"HiliteOutput", "X", nullptr},
          {"HiliteOutput:Elem0", "Colour", nullptr},
          {"HiliteOutput:Elem11", "Colour", nullptr},
          {"Prefs:Hiliter", "Attr", nullptr},
          {"UserInfo", "Name", "Zoë Café"},
          {"WindowState:MainForm", "Left", "10"},
          {"WindowState:MainForm", "Top", "20"},
          {"WindowState:MainForm", "OverviewTab", "0"},
          {"MainWindow", "DetailTab", nullptr}}},
        {"User.3.ini",
         "User.3.ini",
         "UserData.3",
         TFirstRunCfgChanges::frcProxyPwd,
         {{"ProxyServer", "Host", "proxy.example"},
          {"ProxyServer", "Password", ""},
          {"Prefs:Hiliter", "Attr", "1"},
          {"Cmp:DXE2", "Switches", "-$D+"},
          {"Cmp:DXE2", "Namespaces", "x"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Fixture);
        QDir(fDir.filePath(QStringLiteral("config"))).removeRecursively();
        const QString old = OldDir() + QLatin1Char('/') + QLatin1String(c.OldName);
        Place(Fixture(c.Fixture), old);
        const QByteArray oldBytes = Bytes(old);
        if (c.OldDb) {
            const QString db = OldDir() + QLatin1Char('/') + QLatin1String(c.OldDb);
            ASSERT_TRUE(QDir().mkpath(db + QStringLiteral("/sub")));
            WriteText(db + QStringLiteral("/database.xml"), QStringLiteral("<db/>"));
            WriteText(db + QStringLiteral("/1.dat"), QStringLiteral("one"));
            WriteText(db + QStringLiteral("/sub/2.dat"), QStringLiteral("two"));
        }
        TFirstRunCfgChangeSet changes;
        TFirstRunMgr::Execute([&changes](TFirstRun& fr) {
            fr.BringForwardUserCfgFile();
            fr.UpdateUserCfgFile(changes);
            if (fr.HaveOldUserDB())
                fr.BringForwardUserDB();
        });
        EXPECT_EQ(changes, c.Changes);
        ExpectItems(UserFile(), c.Items);
        ExpectStamped();
        EXPECT_EQ(Bytes(old), oldBytes); // the earlier version keeps its own file
        const QString newDb = TAppInfo::DefaultUserDataDir();
        EXPECT_EQ(QFileInfo::exists(newDb + QStringLiteral("/database.xml")), c.OldDb != nullptr);
        EXPECT_EQ(QFileInfo::exists(newDb + QStringLiteral("/1.dat")), c.OldDb != nullptr);
        EXPECT_FALSE(QFileInfo::exists(newDb + QStringLiteral("/sub")));
    }
}

// A file from a newer program is neither downgraded nor restamped.
TEST_F(FirstRunTest, KeepsFilesWrittenByANewerProgram)
{
    Place(Fixture("User.newer.config"), UserFile());
    const QByteArray user = Bytes(UserFile());
    EXPECT_EQ(TFirstRunMgr::Execute(), TFirstRunOutcome::froKeptNewer);
    EXPECT_EQ(Bytes(UserFile()), user);
    EXPECT_FALSE(QFileInfo::exists(CommonFile()));

    // An older user file is upgraded, but a newer common file keeps its stamps.
    Place(Fixture("User.v14.config"), UserFile());
    ASSERT_TRUE(QDir().mkpath(CommonDir()));
    WriteText(CommonFile(),
              QStringLiteral("[IniFile]\r\nVersion=7\r\n[Application]\r\nVersion=5.0.0.0\r\n"));
    const QByteArray common = Bytes(CommonFile());
    EXPECT_EQ(TFirstRunMgr::Execute(), TFirstRunOutcome::froUpgraded);
    ExpectItems(UserFile(), {{"IniFile", "Version", "15"}});
    EXPECT_EQ(Bytes(CommonFile()), common);
}

// Running out of room while the upgraded file is written leaves the old file whole and readable.
TEST_F(FirstRunTest, AFailedWriteLeavesTheOldFileAsItWas)
{
    Place(Fixture("User.v10.config"), UserFile());
    const QByteArray before = Bytes(UserFile());

    struct rlimit old
    {
    };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = rlim_t(before.size() / 2);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(TFirstRunMgr::Execute(), EFileIOError) << small.rlim_cur;
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(Bytes(UserFile()), before);
    EXPECT_EQ(QDir(UserDir()).entryList(QDir::Files), QStringList{QStringLiteral("User.config")});
    // Once there is room the upgrade succeeds from the untouched file.
    EXPECT_EQ(TFirstRunMgr::Execute(), TFirstRunOutcome::froUpgraded);
    ExpectItems(UserFile(), {{"Cmp:DXE2", "Namespaces", "c a b"}});
}

TEST_F(FirstRunTest, CopyingAFileOntoItselfOrFromNothingChangesNothing)
{
    Place(Fixture("User.v10.config"), UserFile());
    const QByteArray before = Bytes(UserFile());
    TUserConfigFileUpdater cfg(UserFile());
    cfg.CopyFile(UserFile(), true);
    cfg.CopyFile(UserDir() + QStringLiteral("/./User.config"), true);
    cfg.CopyFile(QString(), true);
    EXPECT_EQ(Bytes(UserFile()), before);
}
