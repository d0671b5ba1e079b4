/*
 * Answers questions about the system and the computer from small text files under /etc, /proc and
 * /sys, from QSysInfo and from a few POSIX calls. The os-release fields and the kernel version
 * numbers are parsed once into a shared state, which the operating-system queries then read; the
 * hardware queries read their files again on each call. A file that cannot be read counts as empty
 * text, so a missing source leads to a fallback or an empty answer instead of an exception.
 */
#include "QvSysInfo.h"

#include "UFormat.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>

#include <pwd.h>
#include <unistd.h>

namespace
{
QByteArray ReadSmallFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    // Files under /proc and /sys report size 0, so read until the end rather than by size.
    return f.readAll();
}

// Files under /sys usually end in a line feed; trimming it lets callers compare the text exactly,
// as IsNetworkPresent does with "up".
QString ReadSysText(const QString& path)
{
    return QString::fromUtf8(ReadSmallFile(path).trimmed());
}

// The value of the first "key : value" line of /proc/cpuinfo with the given key.
QString CpuInfoValue(const QByteArray& cpuinfo, const QByteArray& key)
{
    for (const QByteArray& line : cpuinfo.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0)
            continue;
        // The whole key must match, so "model" finds the line "model : 158" and not "model name :
        // ...". With several processors, the first one's line answers.
        if (line.left(colon).trimmed() == key)
            return QString::fromUtf8(line.mid(colon + 1).trimmed());
    }
    return QString();
}

// Removes one matching pair of quotes. Inside double quotes each backslash is dropped and the
// character after it kept, so "a\"b" gives a"b; single-quoted text keeps its backslashes, and a
// value without quotes is only trimmed.
QString UnquoteOSReleaseValue(const QByteArray& raw)
{
    QByteArray v = raw.trimmed();
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        const char quote = v.front();
        v = v.mid(1, v.size() - 2);
        if (quote == '"') {
            QByteArray out;
            for (qsizetype i = 0; i < v.size(); ++i) {
                // A backslash at the very end has nothing to escape and is kept.
                if (v[i] == '\\' && i + 1 < v.size())
                    ++i;
                out.append(v[i]);
            }
            v = out;
        }
    }
    return QString::fromUtf8(v);
}

// The network interfaces other than loopback, as their folders under /sys/class/net.
QStringList NetInterfaceDirs()
{
    const QDir net(QStringLiteral("/sys/class/net"));
    QStringList dirs;
    // The entries here are symbolic links to device folders. QDir::Dirs accepts links that lead to
    // folders, so a filter that leaves out links would find no interface.
    for (const QString& name : net.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (name != QLatin1String("lo"))
            dirs.append(net.filePath(name));
    return dirs;
}

struct TOSState
{
    TQvOSRelease Release;
    int Major = 0;
    int Minor = 0;
    int Build = 0;

    TOSState()
    {
        Release = TQvOSRelease::ReadSystem();
        TQvOSInfo::ParseKernelVersion(QSysInfo::kernelVersion(), Major, Minor, Build);
    }
};

// Read once, on first use, and never changed afterwards (C++ makes the initialisation
// thread-safe).
const TOSState& OSState()
{
    static const TOSState state;
    return state;
}
} // namespace

// Keys other than the six tested below are ignored, and a repeated key keeps its last value.
TQvOSRelease TQvOSRelease::Parse(const QByteArray& text)
{
    TQvOSRelease r;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Only the first "=" splits the line, so a value may contain more of them. A line without
        // one gives -1 and a line that starts with one gives 0; neither has a key.
        const int eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QString value = UnquoteOSReleaseValue(line.mid(eq + 1));
        if (key == "NAME")
            r.Name = value;
        else if (key == "VERSION")
            r.Version = value;
        else if (key == "VERSION_ID")
            r.VersionID = value;
        else if (key == "PRETTY_NAME")
            r.PrettyName = value;
        else if (key == "VARIANT")
            r.Variant = value;
        else if (key == "ID")
            r.ID = value;
    }
    return r;
}

TQvOSRelease TQvOSRelease::ReadSystem()
{
    QByteArray text = ReadSmallFile(QStringLiteral("/etc/os-release"));
    // An empty first file leads to the second one just as a missing file does.
    if (text.isEmpty())
        text = ReadSmallFile(QStringLiteral("/usr/lib/os-release"));
    return Parse(text);
}

TQvOSPlatform TQvOSInfo::Platform()
{
    return TQvOSPlatform::ospWinNT;
}

TQvOSProduct TQvOSInfo::Product()
{
    return TQvOSProduct::osWinLater;
}

QString TQvOSInfo::ProductName()
{
    const TQvOSRelease& r = OSState().Release;
    if (!r.Name.isEmpty())
        return r.Name;
    const QString kernel = QSysInfo::kernelType();
    if (kernel.isEmpty())
        return QStringLiteral("Linux");
    // QSysInfo gives the kernel type in lower case: "linux" becomes "Linux".
    return kernel.at(0).toUpper() + kernel.mid(1);
}

int TQvOSInfo::MajorVersion()
{
    return OSState().Major;
}

int TQvOSInfo::MinorVersion()
{
    return OSState().Minor;
}

int TQvOSInfo::BuildNumber()
{
    return OSState().Build;
}

QString TQvOSInfo::ServicePack()
{
    return QString();
}

QString TQvOSInfo::ServicePackEx()
{
    return QString();
}

int TQvOSInfo::ServicePackMajor()
{
    return 0;
}

int TQvOSInfo::ServicePackMinor()
{
    return 0;
}

QString TQvOSInfo::Edition()
{
    return OSState().Release.Variant;
}

QString TQvOSInfo::Description()
{
    const TQvOSRelease& r = OSState().Release;
    QString result = r.PrettyName;
    if (result.isEmpty()) {
        result = ProductName();
        if (!r.Version.isEmpty())
            result += QLatin1Char(' ') + r.Version;
    }
    const QString edition = Edition();
    // A name that already contains the variant is left alone, so that "Workstation" is not told
    // twice.
    if (!edition.isEmpty() && !result.contains(edition))
        result += QLatin1Char(' ') + edition;
    QString kernel = QSysInfo::kernelType();
    if (!kernel.isEmpty())
        kernel = kernel.at(0).toUpper() + kernel.mid(1);
    result += Format(QStringLiteral(" (%s %s, %s)"),
                     {kernel, QSysInfo::kernelVersion(), QSysInfo::currentCpuArchitecture()});
    return result;
}

QString TQvOSInfo::ProductID()
{
    QByteArray id = ReadSmallFile(QStringLiteral("/etc/machine-id")).trimmed();
    if (id.isEmpty())
        id = ReadSmallFile(QStringLiteral("/var/lib/dbus/machine-id")).trimmed();
    if (id.isEmpty())
        return QString();
    // The machine id must not leave the machine as it is (see machine-id(5)): only a salted hash
    // of it is used, which is stable for this program and useless for linking to other ones.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The salt, the order of these two calls and the length kept below all shape the identifier;
    // changing one of them gives every installation a new one.
    hash.addData(QByteArrayLiteral("Pelorin"));
    hash.addData(id);
    // Keeps the first 20 of the 64 hexadecimal digits, which is 80 bits of the hash.
    return QString::fromLatin1(hash.result().toHex().left(20).toUpper());
}

QString TQvOSInfo::RegisteredOwner()
{
    return QString();
}

QString TQvOSInfo::RegisteredOrganisation()
{
    return QString();
}

QDateTime TQvOSInfo::InstallationDate()
{
    return QDateTime();
}

bool TQvOSInfo::IsWow64()
{
    // A 32-bit build running on a 64-bit kernel.
    return QSysInfo::WordSize == 32 &&
           QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"));
}

bool TQvOSInfo::IsRemoteSession()
{
    return qEnvironmentVariableIsSet("SSH_CONNECTION") || qEnvironmentVariableIsSet("SSH_TTY");
}

bool TQvOSInfo::IsReallyWindowsVersionOrGreater(int major, int minor, int servicePackMajor)
{
    Assert(major >= 5, "IsReallyWindowsVersionOrGreater: Major < 5");
    return false;
}

void TQvOSInfo::ParseKernelVersion(const QString& release, int& major, int& minor, int& build)
{
    // Zeroed first, because a text that does not start with a digit returns early and leaves them
    // so.
    major = minor = build = 0;
    // The second and third groups are optional: "6.8" gives 6, 8 and 0, as a group that did not
    // match is captured as empty text, which toInt turns into 0.
    static const QRegularExpression re(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = re.match(release);
    if (!m.hasMatch())
        return;
    major = m.captured(1).toInt();
    minor = m.captured(2).toInt();
    build = m.captured(3).toInt();
}

QString TQvComputerInfo::ComputerName()
{
    return QSysInfo::machineHostName();
}

QString TQvComputerInfo::UserName()
{
    // The account the process runs as, from the password database; $USER can be set to anything.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf answers -1 when the system names no limit, which cannot serve as a buffer size.
    if (size <= 0)
        size = 16384;
    // The strings of the password entry are stored in this buffer, so it must live until pw_name
    // has been converted.
    QByteArray buf(size, '\0');
    passwd pw{};
    passwd* result = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, with a null result; both must be
    // tested before pw_name is read.
    if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &result) == 0 && result)
        return QString::fromLocal8Bit(result->pw_name).left(256);
    return qEnvironmentVariable("USER").left(256);
}

QString TQvComputerInfo::MACAddress()
{
    // The folders are sorted by name, so the choice does not depend on the order in which the
    // system lists them.
    for (const QString& dir : NetInterfaceDirs()) {
        const QString addr = ReadSysText(dir + QStringLiteral("/address"));
        // An all-zero address identifies no hardware, so the next interface is tried.
        if (addr.isEmpty() || addr == QLatin1String("00:00:00:00:00:00"))
            continue;
        return addr.toUpper().replace(QLatin1Char(':'), QLatin1Char('-'));
    }
    return QString();
}

TQvProcessorArchitecture TQvComputerInfo::ArchitectureFromName(const QString& name)
{
    if (name == QLatin1String("x86_64"))
        return TQvProcessorArchitecture::paX64;
    if (name == QLatin1String("ia64"))
        return TQvProcessorArchitecture::paIA64;
    if (name == QLatin1String("i386") || name == QLatin1String("i686"))
        return TQvProcessorArchitecture::paX86;
    return TQvProcessorArchitecture::paUnknown;
}

TQvProcessorArchitecture TQvComputerInfo::Processor()
{
    return ArchitectureFromName(QSysInfo::currentCpuArchitecture());
}

int TQvComputerInfo::ProcessorCount()
{
    return QThread::idealThreadCount();
}

QString TQvComputerInfo::ProcessorIdentifier()
{
    const QByteArray info = ReadSmallFile(QStringLiteral("/proc/cpuinfo"));
    const QString vendor = CpuInfoValue(info, "vendor_id");
    const QString family = CpuInfoValue(info, "cpu family");
    const QString model = CpuInfoValue(info, "model");
    const QString stepping = CpuInfoValue(info, "stepping");
    // Without either field the answer is empty, not a row of labels with nothing between them. One
    // of the two is enough for the full text.
    if (vendor.isEmpty() && family.isEmpty())
        return QString();
    return Format(QStringLiteral("%s Family %s Model %s Stepping %s"),
                  {vendor, family, model, stepping});
}

QString TQvComputerInfo::ProcessorName()
{
    return CpuInfoValue(ReadSmallFile(QStringLiteral("/proc/cpuinfo")), "model name");
}

// A 64-bit processor that ArchitectureFromName does not know still counts: "arm64" maps to
// paUnknown but contains "64".
bool TQvComputerInfo::Is64Bit()
{
    const TQvProcessorArchitecture p = Processor();
    return p == TQvProcessorArchitecture::paX64 || p == TQvProcessorArchitecture::paIA64 ||
           QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"));
}

bool TQvComputerInfo::IsNetworkPresent()
{
    for (const QString& dir : NetInterfaceDirs()) {
        // Only the exact state "up" counts; an interface whose driver reports "unknown" does not.
        if (ReadSysText(dir + QStringLiteral("/operstate")) == QLatin1String("up"))
            return true;
    }
    return false;
}

bool TQvComputerInfo::IsAdmin()
{
    // The effective user id decides, as in UserName, so a program started through sudo counts as
    // run by the administrator.
    return geteuid() == 0;
}

QString TQvComputerInfo::BiosVendor()
{
    return ReadSysText(QStringLiteral("/sys/class/dmi/id/bios_vendor"));
}

QString TQvComputerInfo::SystemManufacturer()
{
    return ReadSysText(QStringLiteral("/sys/class/dmi/id/sys_vendor"));
}

QString TQvComputerInfo::SystemProductName()
{
    return ReadSysText(QStringLiteral("/sys/class/dmi/id/product_name"));
}

QString TQvSystemFolders::Temp()
{
    QString t = QDir::tempPath();
    // The length test keeps the root folder: "/tmp//" becomes "/tmp", while "/" stays as it is.
    while (t.size() > 1 && t.endsWith(QLatin1Char('/')))
        t.chop(1);
    return t;
}
