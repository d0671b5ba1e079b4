#pragma once

#include "QvSysInfo.h"

// The program's view of the system: the library's classes with what the program adds.

class TOSInfo : public TQvOSInfo
{
public:
    // True when the version the system reports is at least MinVer, which holds the major version
    // in its low 16 bits and the minor version in its high 16 bits.
    static bool CheckReportedOS(uint32_t minVer);
    // MinVer for CheckReportedOS.
    static constexpr uint32_t PackVersion(uint16_t major, uint16_t minor)
    {
        return uint32_t(major) | (uint32_t(minor) << 16);
    }
};

class TComputerInfo : public TQvComputerInfo
{
};

class TSystemFolders : public TQvSystemFolders
{
public:
    // Where shared application data lives: $XDG_DATA_HOME, else ~/.local/share. No trailing "/".
    static QString CommonAppData();
    // Where per-user configuration lives: $XDG_CONFIG_HOME, else ~/.config. No trailing "/".
    static QString PerUserAppData();
};

// The browser engine that shows the program's pages is QtWebEngine, i.e. Chromium. Its major
// version is the Chromium major version that the installed QtWebEngine is built on.
class TIEInfo : public TNoConstructObject
{
public:
    static int MajorVersion();
    static bool IsSupportedBrowser() { return MajorVersion() > 5; }
    static bool SupportsCSSMaxHeight() { return MajorVersion() > 6; }
    static bool SupportsCSSOverflowX() { return MajorVersion() > 8; }
    static bool RequiresCSSOverflowXFix() { return SupportsCSSOverflowX(); }

    // The Chromium major version that a QtWebEngine release (0xMMNNPP, as QTWEBENGINECORE_VERSION)
    // is built on; 0 for a release older than any the program knows. Releases newer than the
    // table answer the newest known Chromium version, which can only be lower than the truth.
    static int ChromiumMajorOf(uint32_t qtWebEngineVersion);
    // The QtWebEngine release the program is built against; 0 when its headers are not installed.
    static uint32_t QtWebEngineVersion();
};
