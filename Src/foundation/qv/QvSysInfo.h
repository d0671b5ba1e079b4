#pragma once

#include "UBaseObjects.h"
#include "UExceptions.h"

#include <QDateTime>
#include <QString>

// Facts about the operating system and the computer.
//
// The program's start-up checks and reports ask their questions in terms of Windows platforms
// and products; the answers come from QSysInfo, /etc/os-release, /proc and /sys. Only the
// enumeration members that describe a Linux system are ever answered: the platform is the
// modern (NT) family and the product "a later system than the program knows", so that the
// start-up checks pass, while the names and descriptions say what the system really is.

enum class TQvOSPlatform
{
    ospWinNT,
    ospWin9x,
    ospWin32s
};

enum class TQvOSProduct
{
    osUnknownWinNT,
    osWinNT,
    osWin2K,
    osWinXP,
    osUnknownWin9x,
    osWin95,
    osWin98,
    osWinMe,
    osUnknownWin32s,
    osWinSvr2003,
    osUnknown,
    osWinVista,
    osWinSvr2003R2,
    osWinSvr2008,
    osWinLater,
    osWin7,
    osWinSvr2008R2,
    osWin8,
    osWinSvr2012,
    osWin8Point1,
    osWinSvr2012R2,
    osWin10,
    osWin10Svr
};

enum class TQvProcessorArchitecture
{
    paUnknown,
    paX64,
    paIA64,
    paX86
};

enum class TQvBootMode
{
    bmUnknown,
    bmNormal,
    bmSafeMode,
    bmSafeModeNetwork
};

class EQvSysInfo : public EAssignable
{
    PELORIN_EXCEPTION_CLASS(EQvSysInfo, EAssignable)
};

// The fields of an os-release file (see os-release(5)) that the program uses.
struct TQvOSRelease
{
    QString Name;       // NAME, e.g. "Debian GNU/Linux"
    QString Version;    // VERSION, e.g. "12 (bookworm)"
    QString VersionID;  // VERSION_ID, e.g. "12"
    QString PrettyName; // PRETTY_NAME, e.g. "Debian GNU/Linux 12 (bookworm)"
    QString Variant;    // VARIANT, e.g. "Workstation"
    QString ID;         // ID, e.g. "debian"

    // Parses the text of an os-release file: KEY=value lines, values optionally in single or
    // double quotes with backslash escapes; comments and malformed lines are skipped.
    static TQvOSRelease Parse(const QByteArray& text);
    // /etc/os-release, else /usr/lib/os-release; empty fields when neither can be read.
    static TQvOSRelease ReadSystem();
};

class TQvOSInfo : public TNoConstructObject
{
public:
    static TQvOSPlatform Platform();
    static TQvOSProduct Product();
    // The distribution's name, e.g. "Debian GNU/Linux"; the kernel's name when there is no
    // os-release file.
    static QString ProductName();
    // The kernel version ("6.1.0-18-amd64" gives 6, 1 and 0): the version the system reports.
    static int MajorVersion();
    static int MinorVersion();
    static int BuildNumber();
    // Linux has no service packs: empty texts and zeros.
    static QString ServicePack();
    static QString ServicePackEx();
    static int ServicePackMajor();
    static int ServicePackMinor();
    // The distribution's variant (VARIANT of os-release), else empty.
    static QString Edition();
    // One line, e.g. "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0-18-amd64, x86_64)".
    static QString Description();
    // A stable identifier of this installation that reveals nothing about it: a hash of
    // /etc/machine-id salted with the program's name. Empty when there is no machine id.
    static QString ProductID();
    static QString RegisteredOwner();        // no such record on Linux: empty
    static QString RegisteredOrganisation(); // no such record on Linux: empty
    static QDateTime InstallationDate();     // not recorded on Linux: an invalid date-time
    static bool IsWinNT() { return Platform() == TQvOSPlatform::ospWinNT; }
    static bool IsWin9x() { return Platform() == TQvOSPlatform::ospWin9x; }
    static bool IsWin32s() { return Platform() == TQvOSPlatform::ospWin32s; }
    static bool IsServer() { return false; }
    static bool IsWindowsServer() { return false; }
    static bool IsWow64();
    static bool IsMediaCenter() { return false; }
    static bool IsTabletPC() { return false; }
    static bool HasPenExtensions() { return false; }
    // True inside an SSH session.
    static bool IsRemoteSession();
    // The version is never spoofed on Linux.
    static bool CanSpoof() { return false; }
    // No Windows version is ever running, so always False (Major must be at least 5).
    static bool IsReallyWindowsVersionOrGreater(int major, int minor, int servicePackMajor);

    // Splits a kernel release text into its first three numbers; missing numbers are 0.
    static void ParseKernelVersion(const QString& release, int& major, int& minor, int& build);
};

class TQvComputerInfo : public TNoConstructObject
{
public:
    static QString ComputerName();
    // The name of the user the program runs as; empty when it cannot be found.
    static QString UserName();
    // The hardware address of the first network interface that has one, as upper-case hex pairs
    // separated by "-"; empty when there is none.
    static QString MACAddress();
    static TQvProcessorArchitecture Processor();
    static int ProcessorCount();
    // Vendor, family, model and stepping from /proc/cpuinfo, e.g.
    // "GenuineIntel Family 6 Model 158 Stepping 10"; empty where the file does not give them.
    static QString ProcessorIdentifier();
    // The "model name" of /proc/cpuinfo; empty where it does not give one.
    static QString ProcessorName();
    static bool Is64Bit();
    // True when some interface other than loopback is up.
    static bool IsNetworkPresent();
    static TQvBootMode BootMode() { return TQvBootMode::bmNormal; }
    static bool IsAdmin();
    static bool IsUACActive() { return false; }
    // From /sys/class/dmi/id; empty where the firmware does not tell.
    static QString BiosVendor();
    static QString SystemManufacturer();
    static QString SystemProductName();

    // The architecture that QSysInfo names ("x86_64", "i386", "ia64", ...).
    static TQvProcessorArchitecture ArchitectureFromName(const QString& name);
};

// Folders of the system. Windows' own folders (Windows, System, Program Files, Common Files and
// their 32-bit and redirected variants) have no counterpart on Linux and are empty.
class TQvSystemFolders : public TNoConstructObject
{
public:
    static QString Windows() { return QString(); }
    static QString System() { return QString(); }
    static QString SystemWow64() { return QString(); }
    // The temporary folder ($TMPDIR, else /tmp), without a trailing "/".
    static QString Temp();
    static QString ProgramFiles() { return QString(); }
    static QString ProgramFilesX86() { return QString(); }
    static QString ProgramFilesRedirect() { return QString(); }
    static QString CommonFiles() { return QString(); }
    static QString CommonFilesX86() { return QString(); }
    static QString CommonFilesRedirect() { return QString(); }
};
