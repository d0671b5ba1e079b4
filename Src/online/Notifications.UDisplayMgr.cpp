#include "Notifications.UDisplayMgr.h"

#include "Notifications.UData.h"
#include "Notifications.UDisplayThread.h"
#include "Notifications.UQueue.h"
#include "Notifications.UWindow.h"
#include "UExceptions.h"

#include <QPointer>
#include <memory>

namespace
{
// The window belongs to its parent as well: a parent destroyed first takes it along, which the
// guard notices. The thread waits on the window's lock, so Stop must come before the parent
// goes (the main window stops the display as it is destroyed).
QPointer<TNotificationWindow> gWindow;
std::unique_ptr<TNotificationDisplayThread> gThread;
} // namespace

void TNotificationDisplayMgr::Start(QWidget* windowParent)
{
    Assert(windowParent != nullptr, ".Start: WindowParent is nil");
    if (gWindow || gThread)
        Stop();
    gWindow = new TNotificationWindow(windowParent);
    gWindow->SetDisplayTime(cDisplayTime);
    TNotificationWindow* window = gWindow;
    gThread = std::make_unique<TNotificationDisplayThread>(
        window->DisplayLock(), [](const TNotificationData& n) {
            // The thread waited for the display lock; a window gone meanwhile shows nothing.
            if (!gWindow)
                return;
            Assert(gWindow->State() == TNotificationWindow::TState::nwsClosed,
                   ".Create:AnonCallback: Window not closed");
            gWindow->SlideIn(n);
        });
    gThread->start(QThread::LowestPriority);
}

void TNotificationDisplayMgr::Stop()
{
    TNotificationQueue().ReleaseLocks();
    // The thread first: it may wait on the window's lock, which the window sets as it goes.
    gThread.reset();
    delete gWindow.data();
    gWindow = nullptr;
}

TNotificationWindow* TNotificationDisplayMgr::Window()
{
    return gWindow;
}
