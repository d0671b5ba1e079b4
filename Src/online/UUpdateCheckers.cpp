#include "UUpdateCheckers.h"

#include "Notifications.UData.h"
#include "UAppInfo.h"
#include "UDBUpdateMgr.h"
#include "UFormat.h"
#include "ULogging.h"
#include "UPreferences.h"
#include "UProgramUpdateChecker.h"
#include "USettings.h"

#include <QDesktopServices>
#include <QUrl>
#include <cstdlib>
#include <mutex>

namespace
{
const QString cCallerName = QStringLiteral("Auto");

// Both checkers keep their dates in one section and a section is saved whole, so each
// read-change-save is made under this lock: otherwise one thread could save back the other's old
// date over the new one it has just written.
std::mutex& UpdateChecksLock()
{
    static std::mutex lock;
    return lock;
}

struct TShowDialogHook
{
    std::mutex Lock;
    std::function<void()> Proc;
};

TShowDialogHook& ShowDialogHook()
{
    static TShowDialogHook hook;
    return hook;
}

// The check reported an error of its own instead of raising it.
class ECheckFailed : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(ECheckFailed, EPelorin)
};
} // namespace

// TUpdateCheckerThread

QDateTime TUpdateCheckerThread::NeverChecked()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
}

bool TUpdateCheckerThread::IsCheckDue(uint16_t frequency, const QDateTime& lastCheck,
                                      const QDateTime& now)
{
    if (frequency == 0)
        return false;
    const qint64 days = std::llabs(lastCheck.secsTo(now)) / 86400;
    return days >= frequency;
}

QDateTime TUpdateCheckerThread::LastCheckDate(const QString& key)
{
    const std::lock_guard guard(UpdateChecksLock());
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssUpdateChecks);
    try {
        return section->GetDateTime(key, NeverChecked());
    } catch (const ESettings& e) {
        // A damaged date must not stop the checks for good: the check runs and records a new one.
        qCWarning(lcUpdates).noquote() << e.Message();
        return NeverChecked();
    }
}

void TUpdateCheckerThread::RecordCheckDate() const
{
    const std::lock_guard guard(UpdateChecksLock());
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssUpdateChecks);
    section->SetDateTime(LastCheckDateKey(), QDateTime::currentDateTimeUtc());
    section->Save();
}

const IPreferences& TUpdateCheckerThread::Prefs() const
{
    return fPrefs ? *fPrefs : *Preferences();
}

bool TUpdateCheckerThread::GetNotification(TNotificationData& n)
{
    try {
        const QDateTime last = LastCheckDate(LastCheckDateKey());
        if (!IsCheckDue(CheckFrequency(), last, QDateTime::currentDateTimeUtc()))
            return false;
        const bool found = DoCheck(n);
        RecordCheckDate();
        return found;
    } catch (...) {
        // A background check never troubles the user: the log says why it failed, and with no
        // date recorded it runs again next time.
        qCWarning(lcUpdates).noquote()
            << "The update check" << LastCheckDateKey()
            << "failed and runs again next time:" << ExceptionDescription(std::current_exception());
        return false;
    }
}

// TProgramUpdateCheckerThread

TProgramUpdateCheckerThread::TProgramUpdateCheckerThread(uint32_t startDelay)
    : TUpdateCheckerThread(startDelay)
{
}

uint16_t TProgramUpdateCheckerThread::CheckFrequency() const
{
    return Prefs().GetAutoCheckProgramFrequency();
}

QString TProgramUpdateCheckerThread::LastCheckDateKey() const
{
    return QStringLiteral("LastProgramCheck");
}

bool TProgramUpdateCheckerThread::DoCheck(TNotificationData& n)
{
    TProgramUpdateChecker checker(cCallerName, ServiceInfo());
    if (!checker.Execute())
        return false;
    const QUrl url(checker.DownloadURL());
    n = TNotificationData(
        QStringLiteral("Program Update Available"),
        {Format(QStringLiteral("Pelorin version %s is available for download."),
                {checker.LatestVersion().ToString()})},
        QStringLiteral("ProgramUpdateNotification"), [url] { QDesktopServices::openUrl(url); },
        QStringLiteral("Download Now"));
    return true;
}

// TDatabaseUpdateCheckerThread

TDatabaseUpdateCheckerThread::TDatabaseUpdateCheckerThread(uint32_t startDelay)
    : TUpdateCheckerThread(startDelay)
{
}

void TDatabaseUpdateCheckerThread::SetShowUpdateDialog(std::function<void()> proc)
{
    TShowDialogHook& hook = ShowDialogHook();
    const std::lock_guard guard(hook.Lock);
    hook.Proc = std::move(proc);
}

uint16_t TDatabaseUpdateCheckerThread::CheckFrequency() const
{
    return Prefs().GetAutoCheckDatabaseFrequency();
}

QString TDatabaseUpdateCheckerThread::LastCheckDateKey() const
{
    return QStringLiteral("LastDatabaseCheck");
}

bool TDatabaseUpdateCheckerThread::DoCheck(TNotificationData& n)
{
    const auto mgr =
        ServiceInfo()
            ? std::make_unique<TDBUpdateMgr>(TAppInfo::AppDataDir(), cCallerName, *ServiceInfo())
            : std::make_unique<TDBUpdateMgr>(TAppInfo::AppDataDir(), cCallerName);
    switch (mgr->CheckForUpdates()) {
    case TDBUpdateMgr::TUpdateQueryResult::uqUpToDate:
        return false;
    case TDBUpdateMgr::TUpdateQueryResult::uqError:
        // The manager turns its errors into this answer; it is still a failed check, which must
        // not be recorded as done.
        throw ECheckFailed(mgr->LongError());
    case TDBUpdateMgr::TUpdateQueryResult::uqUpdateAvailable:
        break;
    }
    std::function<void()> showDialog;
    {
        TShowDialogHook& hook = ShowDialogHook();
        const std::lock_guard guard(hook.Lock);
        showDialog = hook.Proc;
    }
    n = TNotificationData(
        QStringLiteral("Database Update Available"),
        {QStringLiteral("The online Code Snippets Database has been updated."),
         QStringLiteral("You can update your local copy of the database to reflect the changes.")},
        QStringLiteral("DatabaseUpdateNotification"), showDialog, QStringLiteral("Update Now"));
    return true;
}

// TUpdateCheckerMgr

TUpdateCheckerMgr::TUpdateCheckerMgr()
{
    fThreads.Add({new TProgramUpdateCheckerThread(), new TDatabaseUpdateCheckerThread()});
    fThreads.SetPriorities(QThread::LowestPriority);
}

TUpdateCheckerMgr::~TUpdateCheckerMgr() = default;

void TUpdateCheckerMgr::StartThreads()
{
    fThreads.Start();
}

void TUpdateCheckerMgr::StopThreads()
{
    fThreads.Terminate();
}
