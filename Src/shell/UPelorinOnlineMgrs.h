#pragma once

// The main window's managers of the online background work: the notification window and the
// update checkers behind the interfaces the main window holds them by.
#include "FmMain.h"

#include <functional>
#include <memory>

class TUpdateCheckerMgr;

// The notification window over the main window (TNotificationDisplayMgr).
class TNotificationDisplayMgrImpl final : public INotificationDisplayMgr
{
public:
    void Start(QWidget* mainForm) override;
    void Stop() override;
};

// The two update checkers (TUpdateCheckerMgr), announcing what they find through the
// notification window. Made with the main window, started once the database is loaded.
class TUpdateCheckerMgrImpl final : public IUpdateCheckerMgr
{
public:
    // ShowUpdateDialog is the task of the "database update available" notification (the main
    // window runs its Update From Web command); without one it opens the update dialog.
    explicit TUpdateCheckerMgrImpl(std::function<void()> showUpdateDialog = nullptr);
    ~TUpdateCheckerMgrImpl() override;

    void StartThreads() override;
    // Asks both checkers to end and waits for them: one in its start delay ends within 200 ms,
    // one inside a web request when the request returns.
    void StopThreads() override;

private:
    std::unique_ptr<TUpdateCheckerMgr> fMgr;
};
