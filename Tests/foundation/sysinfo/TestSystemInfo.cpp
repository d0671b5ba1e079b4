/*
 * Checks what the program reports about the machine, desktop and locale it runs on. Text parsers
 * and lookup tables are fed fixed input with known answers. The facts of the live system are then
 * compared with the same facts read directly from uname, /etc/os-release or the installed web
 * engine library, partly through the parsers tested before. Some tests change environment
 * variables, and one starts this program again, because the locale has to be in place before the
 * process begins. The tests do not depend on each other's results.
 */
#include "ULocales.h"
#include "UMeasurement.h"
#include "USystemInfo.h"

#include "CIGuard.h"
#include "EnvGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/utsname.h>

TEST(OSInfo, OSReleaseParsingHandlesQuotesEscapesAndComments)
{
    // The lines mix the forms a value can take: bare, in single quotes, in double quotes, and with
    // escaped quotes inside. The line without an equals sign comes before VARIANT, so the last
    // check also shows that such a line is skipped and does not end the parsing.
    const QByteArray text = "# a comment\n"
                            "NAME=\"Fedora Linux\"\n"
                            "VERSION='39 (Workstation Edition)'\n"
                            "ID=fedora\n"
                            "VERSION_ID=39\n"
                            "PRETTY_NAME=\"Fedora \\\"Linux\\\" 39\"\n"
                            "not a key value line\n"
                            "VARIANT=\"Workstation Edition\"\n";
    const TQvOSRelease r = TQvOSRelease::Parse(text);
    EXPECT_EQ(r.Name, "Fedora Linux");
    EXPECT_EQ(r.Version, "39 (Workstation Edition)");
    EXPECT_EQ(r.ID, "fedora");
    EXPECT_EQ(r.VersionID, "39");
    EXPECT_EQ(r.PrettyName, "Fedora \"Linux\" 39");
    EXPECT_EQ(r.Variant, "Workstation Edition");
    EXPECT_TRUE(TQvOSRelease::Parse(QByteArray()).Name.isEmpty());
}

TEST(OSInfo, KernelVersionParsing)
{
    struct TCase
    {
        const char* Release;
        int Major, Minor, Build;
    };
    const TCase cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0},
        {"5.15.133.1-microsoft-standard-WSL2", 5, 15, 133},
        {"4.19", 4, 19, 0},
        {"6", 6, 0, 0},
        {"", 0, 0, 0},
        {"unknown", 0, 0, 0},
    };
    for (const TCase& c : cases) {
        // Starting at -1 shows an output the parser left unset, which a start value of 0 would
        // hide in the cases that expect 0.
        int major = -1, minor = -1, build = -1;
        TQvOSInfo::ParseKernelVersion(QString::fromLatin1(c.Release), major, minor, build);
        EXPECT_EQ(major, c.Major) << c.Release;
        EXPECT_EQ(minor, c.Minor) << c.Release;
        EXPECT_EQ(build, c.Build) << c.Release;
    }
}

TEST(OSInfo, FactsOfThisSystemComeFromTheKernelAndOSRelease)
{
    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    int major = 0, minor = 0, build = 0;
    TQvOSInfo::ParseKernelVersion(QString::fromLatin1(u.release), major, minor, build);
    EXPECT_EQ(TOSInfo::MajorVersion(), major);
    EXPECT_EQ(TOSInfo::MinorVersion(), minor);
    EXPECT_EQ(TOSInfo::BuildNumber(), build);

    QFile f(QStringLiteral("/etc/os-release"));
    // A system without this file skips only the comparison with it. The checks below the block
    // hold either way, so the product name must not be empty even then.
    if (f.open(QIODevice::ReadOnly)) {
        const TQvOSRelease r = TQvOSRelease::Parse(f.readAll());
        EXPECT_EQ(TOSInfo::ProductName(), r.Name);
        EXPECT_TRUE(TOSInfo::Description().startsWith(r.PrettyName))
            << TOSInfo::Description().toStdString();
    }
    EXPECT_FALSE(TOSInfo::ProductName().isEmpty());
    // The description carries the full kernel release as well as the pretty name, and must stay on
    // one line.
    EXPECT_TRUE(TOSInfo::Description().contains(QString::fromLatin1(u.release)));
    EXPECT_FALSE(TOSInfo::Description().contains(QLatin1Char('\n')));
    EXPECT_TRUE(TOSInfo::ServicePack().isEmpty());
    EXPECT_FALSE(TOSInfo::IsServer());
}

TEST(OSInfo, StartUpChecksPassAndReportedVersionIsCompared)
{
    // The program's start-up asks for the modern platform family and a reported version of at
    // least 5.0.
    EXPECT_TRUE(TOSInfo::IsWinNT());
    EXPECT_FALSE(TOSInfo::IsWin9x());
    EXPECT_TRUE(TOSInfo::CheckReportedOS(TOSInfo::PackVersion(5, 0)));
    // The limits are built from the running kernel, so the checks hold on any machine. On 6.1,
    // asking for 6.1 passes, while 6.2 and 7.0 fail. Asking for 5.65535 passes, because the major
    // number decides before the minor one is looked at.
    const uint16_t major = uint16_t(TOSInfo::MajorVersion());
    const uint16_t minor = uint16_t(TOSInfo::MinorVersion());
    EXPECT_TRUE(TOSInfo::CheckReportedOS(TOSInfo::PackVersion(major, minor)));
    EXPECT_FALSE(TOSInfo::CheckReportedOS(TOSInfo::PackVersion(major, minor + 1)));
    EXPECT_FALSE(TOSInfo::CheckReportedOS(TOSInfo::PackVersion(major + 1, 0)));
    EXPECT_TRUE(TOSInfo::CheckReportedOS(TOSInfo::PackVersion(major - 1, 65535)));
}

TEST(OSInfo, ProductIDIsAStableSaltedHashNotTheMachineID)
{
    QFile f(QStringLiteral("/etc/machine-id"));
    PELORIN_REQUIRE_TOOL(f.open(QIODevice::ReadOnly), "no machine id here");
    const QString raw = QString::fromLatin1(f.readAll()).remove(QLatin1Char('\n'));
    const QString id = TOSInfo::ProductID();
    EXPECT_EQ(id.size(), 20);
    EXPECT_EQ(id, TOSInfo::ProductID());
    // Looks both ways: the product id must not be a piece of the machine id, nor may it hold the
    // first eight characters of it. Case is ignored, since the same hex digits could be written in
    // either case.
    EXPECT_FALSE(raw.contains(id, Qt::CaseInsensitive));
    EXPECT_FALSE(id.contains(raw.left(8), Qt::CaseInsensitive));
}

TEST(ComputerInfo, ArchitectureNames)
{
    EXPECT_EQ(TComputerInfo::ArchitectureFromName("x86_64"), TQvProcessorArchitecture::paX64);
    EXPECT_EQ(TComputerInfo::ArchitectureFromName("i386"), TQvProcessorArchitecture::paX86);
    EXPECT_EQ(TComputerInfo::ArchitectureFromName("ia64"), TQvProcessorArchitecture::paIA64);
    // A name without a value of its own gives paUnknown and no error.
    EXPECT_EQ(TComputerInfo::ArchitectureFromName("arm64"), TQvProcessorArchitecture::paUnknown);
    EXPECT_GE(TComputerInfo::ProcessorCount(), 1);
    EXPECT_FALSE(TComputerInfo::UserName().isEmpty());
    const QString mac = TComputerInfo::MACAddress();
    // An empty address is accepted, as a machine may have no network adapter. Otherwise it must be
    // two or more pairs of upper-case hex digits joined by hyphens, such as 0A-1B-2C.
    if (!mac.isEmpty()) {
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^([0-9A-F]{2}-)+[0-9A-F]{2}$"))
                        .match(mac)
                        .hasMatch())
            << mac.toStdString();
    }
}

TEST(SystemFolders, ApplicationDataFollowsXDGWithHomeDefaults)
{
    TEnvGuard config("XDG_CONFIG_HOME");
    TEnvGuard data("XDG_DATA_HOME");
    // Both values are valid but untidy: the slash at the end and the double slash in the middle
    // must be gone from the results.
    qputenv("XDG_CONFIG_HOME", "/srv/cfg/");
    qputenv("XDG_DATA_HOME", "/srv/data//share");
    EXPECT_EQ(TSystemFolders::PerUserAppData(), "/srv/cfg");
    EXPECT_EQ(TSystemFolders::CommonAppData(), "/srv/data/share");
    // Relative values are not valid XDG folders and fall back to the defaults.
    qputenv("XDG_CONFIG_HOME", "relative/cfg");
    // One variable is relative and the other missing, so both ways to reach a default are covered
    // in one pass.
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(TSystemFolders::PerUserAppData(), QDir::homePath() + "/.config");
    EXPECT_EQ(TSystemFolders::CommonAppData(), QDir::homePath() + "/.local/share");
    EXPECT_FALSE(TSystemFolders::Temp().endsWith('/'));
    EXPECT_TRUE(QDir(TSystemFolders::Temp()).exists());
    EXPECT_TRUE(TSystemFolders::ProgramFiles().isEmpty());
}

TEST(BrowserInfo, ChromiumVersionOfQtWebEngineReleases)
{
    // The argument is a Qt version packed one byte per part, so 0x060402 is 6.4.2. It gives the
    // same answer as 6.4.0, and 6.1 gives 0.
    EXPECT_EQ(TIEInfo::ChromiumMajorOf(0x060100), 0);
    EXPECT_EQ(TIEInfo::ChromiumMajorOf(0x060400), 102);
    EXPECT_EQ(TIEInfo::ChromiumMajorOf(0x060402), 102);
    EXPECT_EQ(TIEInfo::ChromiumMajorOf(0x060500), 108);
    EXPECT_EQ(TIEInfo::ChromiumMajorOf(0x060803), 122);
}

TEST(BrowserInfo, MajorVersionIsTheChromiumOfTheInstalledQtWebEngine)
{
    // The installed engine names its Chromium in its user agent ("Chrome/102.0...").
    const QString lib =
        QLibraryInfo::path(QLibraryInfo::LibrariesPath) + "/libQt6WebEngineCore.so.6";
    QFile f(lib);
    PELORIN_REQUIRE_TOOL(f.open(QIODevice::ReadOnly), "QtWebEngine is not installed");
    // The library is mapped rather than read into memory because it is large. The view below does
    // not own the bytes, so f must outlive it.
    const uchar* data = f.map(0, f.size());
    ASSERT_NE(data, nullptr);
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), f.size());
    const qsizetype at = bytes.indexOf(QByteArrayView("Chrome/"));
    ASSERT_GE(at, 0);
    // Skips the 7 characters of "Chrome/" and takes the next 4, enough for a major number of up to
    // three digits and its dot: "102." is split into "102".
    const QByteArray digits = bytes.sliced(at + 7, 4).toByteArray().split('.').first();
    EXPECT_EQ(TIEInfo::MajorVersion(), digits.toInt());
    EXPECT_TRUE(TIEInfo::IsSupportedBrowser());
    EXPECT_TRUE(TIEInfo::SupportsCSSMaxHeight());
    EXPECT_TRUE(TIEInfo::SupportsCSSOverflowX());
    EXPECT_TRUE(TIEInfo::RequiresCSSOverflowXFix());
}

TEST(Measurement, EveryLocaleMeasurementSystemGivesAUnit)
{
    EXPECT_EQ(MeasurementUnitsOf(QLocale::MetricSystem), TMeasurementUnits::muMillimeters);
    EXPECT_EQ(MeasurementUnitsOf(QLocale::ImperialUSSystem), TMeasurementUnits::muInches);
    EXPECT_EQ(MeasurementUnitsOf(QLocale::ImperialUKSystem), TMeasurementUnits::muMillimeters);
    struct TCase
    {
        const char* Locale;
        TMeasurementUnits Units;
    };
    const TCase cases[] = {
        {"en_US", TMeasurementUnits::muInches},      {"en_GB", TMeasurementUnits::muMillimeters},
        {"de_DE", TMeasurementUnits::muMillimeters}, {"fr_CA", TMeasurementUnits::muMillimeters},
        {"C", TMeasurementUnits::muMillimeters},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DefaultMeasurementUnits(QLocale(QString::fromLatin1(c.Locale))), c.Units)
            << c.Locale;
    // The British locale reports its own imperial system, which must not be an error.
    EXPECT_EQ(QLocale(QStringLiteral("en_GB")).measurementSystem(), QLocale::ImperialUKSystem);
    // The answer depends on the machine's locale, so only the absence of an exception can be
    // checked here.
    EXPECT_NO_THROW(DefaultMeasurementUnits());
}

TEST(Measurement, TheUsersLocaleDecidesTheUnits)
{
    // The system locale is read once per process, so each locale is tried in a child run of this
    // very test that only checks the answer.
    if (qEnvironmentVariableIsSet("PELORIN_EXPECT_UNITS")) {
        // This branch runs in the child. A mismatch fails the child's test, which the parent sees
        // as a non-zero exit code.
        EXPECT_EQ(UnitName(DefaultMeasurementUnits()),
                  qEnvironmentVariable("PELORIN_EXPECT_UNITS"));
        // Without this return the child would go on to start children of its own without end.
        return;
    }
    const std::pair<const char*, const char*> cases[] = {
        {"en_GB.UTF-8", "Millimeters"}, {"en_US.UTF-8", "Inches"}, {"de_DE.UTF-8", "Millimeters"}};
    for (const auto& [locale, units] : cases) {
        QProcess child;
        // The child starts from the parent's full environment, so that it still finds its
        // libraries and display settings, and only the variables below differ.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LC_ALL outranks LC_MEASUREMENT, which outranks LANG. Setting all three leaves no
        // inherited value that could decide the units.
        env.insert("LC_ALL", locale);
        env.insert("LC_MEASUREMENT", locale);
        env.insert("LANG", locale);
        env.insert("PELORIN_EXPECT_UNITS", units);
        child.setProcessEnvironment(env);
        // The filter must repeat this test's name exactly. With gtest's default settings a filter
        // that matches nothing runs no test and still exits with 0, so after a renaming the parent
        // would check nothing.
        child.start(QCoreApplication::applicationFilePath(),
                    {"--gtest_filter=Measurement.TheUsersLocaleDecidesTheUnits"});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitCode(), 0) << locale << "\n"
                                       << child.readAllStandardOutput().toStdString();
    }
}

TEST(Measurement, ConversionsAndNames)
{
    EXPECT_DOUBLE_EQ(InchesToMM(1.0), 25.4);
    EXPECT_DOUBLE_EQ(MMToInches(50.8), 2.0);
    EXPECT_DOUBLE_EQ(MMToInches(InchesToMM(0.3)), 0.3);
    EXPECT_EQ(UnitName(TMeasurementUnits::muInches), "Inches");
    EXPECT_EQ(UnitName(TMeasurementUnits::muMillimeters), "Millimeters");

    QImage img(10, 10, QImage::Format_RGB32);
    // The two axes get different resolutions so that a mix-up shows: 1.5 inches across is 1.5 *
    // 100 = 150, but would be 450 with the vertical value.
    img.setDotsPerMeterX(3937);  // 100 dpi
    img.setDotsPerMeterY(11811); // 300 dpi
    EXPECT_EQ(InchesToDeviceUnits(&img, TMeasurementAxis::maHorizontal, 1.5), 150);
    EXPECT_EQ(InchesToDeviceUnits(&img, TMeasurementAxis::maVertical, 0.5), 150);
    // Halves round to even, as everywhere in the program.
    EXPECT_EQ(InchesToDeviceUnits(&img, TMeasurementAxis::maHorizontal, 0.025), 2);
}

TEST(Locales, LanguageIdentifiers)
{
    EXPECT_EQ(SystemANSICodePage(), 1252);
    // The low ten bits name the language and the bits above them the regional variant: 0x0409 and
    // 0x0809 are both English (0x09), 0x0407 and 0x0C07 both German (0x07). A locale the function
    // has no identifier for gives 0, as the last check shows.
    EXPECT_EQ(LanguageIDOf(QLocale(QStringLiteral("en_US"))), 0x0409);
    EXPECT_EQ(LanguageIDOf(QLocale(QStringLiteral("en_GB"))), 0x0809);
    EXPECT_EQ(LanguageIDOf(QLocale(QStringLiteral("de_DE"))), 0x0407);
    EXPECT_EQ(LanguageIDOf(QLocale(QStringLiteral("de_AT"))), 0x0C07);
    EXPECT_EQ(LanguageIDOf(QLocale(QStringLiteral("pt_BR"))), 0x0416);
    EXPECT_EQ(LanguageIDOf(QLocale(QStringLiteral("sw_KE"))), 0);
}
