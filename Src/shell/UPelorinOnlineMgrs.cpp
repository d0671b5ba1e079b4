#include "UPelorinOnlineMgrs.h"

#include "FmDBUpdateDlg.h"
#include "Notifications.UDisplayMgr.h"
#include "UUpdateCheckers.h"

void TNotificationDisplayMgrImpl::Start(QWidget* mainForm)
{
    TNotificationDisplayMgr::Start(mainForm);
}

void TNotificationDisplayMgrImpl::Stop()
{
    TNotificationDisplayMgr::Stop();
}

TUpdateCheckerMgrImpl::TUpdateCheckerMgrImpl(std::function<void()> showUpdateDialog)
{
    if (!showUpdateDialog)
        // The database in memory is not reloaded from here: the dialog's answer is not used.
        showUpdateDialog = [] { TDBUpdateDlg::Execute(nullptr); };
    TDatabaseUpdateCheckerThread::SetShowUpdateDialog(std::move(showUpdateDialog));
    fMgr = std::make_unique<TUpdateCheckerMgr>();
}

TUpdateCheckerMgrImpl::~TUpdateCheckerMgrImpl()
{
    StopThreads();
}

void TUpdateCheckerMgrImpl::StartThreads()
{
    if (fMgr)
        fMgr->StartThreads();
}

void TUpdateCheckerMgrImpl::StopThreads()
{
    if (!fMgr)
        return;
    fMgr->StopThreads();
    // Freeing the group waits for each thread.
    fMgr.reset();
}
