/*
 * Decides whether the program may start and leads it through the steps before the main window. Run
 * calls CheckCanStart, which has RefusalOf turn a set of facts into a text; an empty text means
 * the system is suitable. A refusal is reported and ends the start, otherwise the first-run
 * configuration is done and then the splash appears.
 */
#include "UStartUp.h"

#include "FirstRun.UMain.h"
#include "FmSplash.h"
#include "FmV4ConfigDlg.h"
#include "USystemInfo.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

namespace
{
constexpr uint32_t kMinWindows = TOSInfo::PackVersion(5, 0);
constexpr int kMinBrowser = 6;
// The Windows version that this system stands in for: new enough for every check.
constexpr uint32_t kStandInWindows = TOSInfo::PackVersion(10, 0);

// The major version is in the low 16 bits and the minor in the high 16, so packed values cannot be
// compared as plain numbers: 5.1 is 0x00010005, which is greater than 6.0 as 0x00000006. The minor
// counts only when the majors are equal.
bool VersionAtLeast(uint32_t packed, uint32_t minimum)
{
    const uint32_t major = packed & 0xFFFF, minor = packed >> 16;
    const uint32_t minMajor = minimum & 0xFFFF, minMinor = minimum >> 16;
    return major > minMajor || (major == minMajor && minor >= minMinor);
}
} // namespace

TStartUpFacts TStartUpFacts::System()
{
    TStartUpFacts facts;
    facts.NTFamily = TOSInfo::IsWinNT();
    facts.ReportedWindowsVersion = kStandInWindows;
    facts.BrowserMajorVersion = TIEInfo::MajorVersion();
    return facts;
}

// Windows is checked before the browser, so a system that fails both is told only about Windows.
QString TStartUp::RefusalOf(const TStartUpFacts& facts)
{
    if (!facts.NTFamily || !VersionAtLeast(facts.ReportedWindowsVersion, kMinWindows))
        return QCoreApplication::translate("TStartUp", "Windows 2000 or later is required");
    if (facts.BrowserMajorVersion < kMinBrowser)
        return QCoreApplication::translate("TStartUp",
                                           "Internet Explorer v%1 or later is required.")
            .arg(kMinBrowser);
    return QString();
}

bool TStartUp::CheckCanStart(const TStartUpFacts& facts, const TErrorReporter& report)
{
    const QString refusal = RefusalOf(facts);
    if (!refusal.isEmpty()) {
        if (report)
            report(refusal);
        else
            ShowStartupError(refusal);
        return false;
    }
    // Reached only when nothing was refused, so an unsuitable system never gets as far as the
    // configuration step.
    TFirstRunMgr::Execute([](TFirstRun& firstRun) { TV4ConfigDlg::Execute(nullptr, firstRun); });
    return true;
}

QString TStartUp::StartupErrorText(const QString& reason)
{
    return QCoreApplication::translate("TStartUp", "PELORIN CANNOT START!") +
           QStringLiteral("\n\n") + reason;
}

void TStartUp::ShowStartupError(const QString& reason)
{
    QApplication::beep();
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::translate("TStartUp", "Pelorin"),
                    StartupErrorText(reason), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("StartupErrorBox"));
    box.exec();
}

bool TStartUp::Run()
{
    if (!CheckCanStart())
        return false;
    // Modal dialogs opened from now on sit over the active window: Qt does this by itself.
    TSplashForm::ShowSplash();
    // Lets the splash paint now; otherwise its paint event would wait until the caller next
    // handles events.
    QCoreApplication::processEvents();
    return true;
}
