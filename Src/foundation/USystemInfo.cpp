#include "USystemInfo.h"

#include <QDir>

#if __has_include(<QtWebEngineCore/qtwebenginecoreversion.h>)
#include <QtWebEngineCore/qtwebenginecoreversion.h>
#endif

bool TOSInfo::CheckReportedOS(uint32_t minVer)
{
    const int minMajor = int(minVer & 0xFFFF);
    const int minMinor = int(minVer >> 16);
    return MajorVersion() > minMajor || (MajorVersion() == minMajor && MinorVersion() >= minMinor);
}

namespace
{
// An XDG base folder: the variable when it holds an absolute path (the XDG rule: relative values
// are ignored), else the given folder under the home folder.
QString XDGFolder(const char* variable, const QString& underHome)
{
    QString dir = qEnvironmentVariable(variable);
    if (dir.isEmpty() || !QDir::isAbsolutePath(dir))
        dir = QDir::homePath() + QLatin1Char('/') + underHome;
    dir = QDir::cleanPath(dir);
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}
} // namespace

QString TSystemFolders::CommonAppData()
{
    return XDGFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString TSystemFolders::PerUserAppData()
{
    return XDGFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

int TIEInfo::ChromiumMajorOf(uint32_t qtWebEngineVersion)
{
    // QtWebEngine ships a fixed Chromium per minor release; patch releases only take security
    // fixes and keep the major version.
    struct TRow
    {
        uint32_t QtVersion;
        int Chromium;
    };
    static constexpr TRow Table[] = {
        {0x060200, 90},  {0x060300, 94},  {0x060400, 102}, {0x060500, 108},
        {0x060600, 112}, {0x060700, 118}, {0x060800, 122}, {0x060900, 130},
    };
    int result = 0;
    for (const TRow& row : Table)
        if (qtWebEngineVersion >= row.QtVersion)
            result = row.Chromium;
    return result;
}

uint32_t TIEInfo::QtWebEngineVersion()
{
#ifdef QTWEBENGINECORE_VERSION
    return QTWEBENGINECORE_VERSION;
#else
    return 0;
#endif
}

int TIEInfo::MajorVersion()
{
    // A compile-time fact: worked out on first use and kept.
    static const int major = ChromiumMajorOf(QtWebEngineVersion());
    return major;
}
