#pragma once

#include "Notifications.URecorderThread.h"
#include "UThreadGroup.h"
#include "Web.UInfo.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class IPreferences;

// A background thread that, after its start delay, checks once whether something newer is on
// the web - when the last check is at least the configured number of days old - and announces
// what it found through a notification. A failure never troubles the user: it is logged to
// "pelorin.updates" and records no check date, so the check runs again at the next start of the
// program.
class TUpdateCheckerThread : public TNotificationRecorderThread
{
public:
    using TNotificationRecorderThread::TNotificationRecorderThread;

    // What a missing check date reads as: date-time 0, 30 December 1899, in UTC.
    static QDateTime NeverChecked();
    // True when Frequency is not 0 and at least Frequency whole days lie between the two times.
    static bool IsCheckDue(uint16_t frequency, const QDateTime& lastCheck, const QDateTime& now);
    // The check date (UTC) recorded under Key of section "UpdateChecks"; NeverChecked when none.
    static QDateTime LastCheckDate(const QString& key);

    // The preferences whose check interval the thread reads; the program's own when none is
    // given. Set before the thread starts.
    void SetPreferences(std::shared_ptr<IPreferences> prefs) { fPrefs = std::move(prefs); }
    // Another address for the web service (a test server). Set before the thread starts.
    void SetServiceInfo(std::optional<TWebServiceInfo> info) { fServiceInfo = std::move(info); }

protected:
    bool GetNotification(TNotificationData& n) override;
    // The interval in days; 0 means never.
    virtual uint16_t CheckFrequency() const = 0;
    // The key of section "UpdateChecks" that records the last check.
    virtual QString LastCheckDateKey() const = 0;
    // The check itself: true, with N filled in, when there is something new. Raises on failure.
    virtual bool DoCheck(TNotificationData& n) = 0;

    const IPreferences& Prefs() const;
    const std::optional<TWebServiceInfo>& ServiceInfo() const { return fServiceInfo; }

private:
    void RecordCheckDate() const;

    std::shared_ptr<IPreferences> fPrefs;
    std::optional<TWebServiceInfo> fServiceInfo;
};

// Looks for a newer program release; its notification's task opens the download page.
class TProgramUpdateCheckerThread : public TUpdateCheckerThread
{
public:
    static constexpr uint32_t cStartDelay = 10000;
    explicit TProgramUpdateCheckerThread(uint32_t startDelay = cStartDelay);

protected:
    uint16_t CheckFrequency() const override;
    QString LastCheckDateKey() const override;
    bool DoCheck(TNotificationData& n) override;
};

// Looks for newer data for the main database; its notification's task shows the database-update
// dialog.
class TDatabaseUpdateCheckerThread : public TUpdateCheckerThread
{
public:
    static constexpr uint32_t cStartDelay = 20000;
    explicit TDatabaseUpdateCheckerThread(uint32_t startDelay = cStartDelay);

    // The dialog lives in the user interface, which installs the procedure that shows it (on the
    // user-interface thread, once, before the checkers start). Without one the notification
    // has no task button.
    static void SetShowUpdateDialog(std::function<void()> proc);

protected:
    uint16_t CheckFrequency() const override;
    QString LastCheckDateKey() const override;
    bool DoCheck(TNotificationData& n) override;
};

// Owns the two update-checker threads. Create it with the main window, StartThreads once the
// database is loaded, StopThreads when the main window goes; destroying it waits for both.
class TUpdateCheckerMgr
{
public:
    // Both threads, created but not started, at the lowest priority.
    TUpdateCheckerMgr();
    // Waits for every thread to end: a thread in its start delay ends within a poll interval,
    // one in a web request when the request returns.
    ~TUpdateCheckerMgr();
    TUpdateCheckerMgr(const TUpdateCheckerMgr&) = delete;
    TUpdateCheckerMgr& operator=(const TUpdateCheckerMgr&) = delete;

    void StartThreads();
    // Asks every thread to end; does not wait.
    void StopThreads();

    TThreadGroup& Threads() { return fThreads; }

private:
    TThreadGroup fThreads;
};
