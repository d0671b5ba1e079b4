#pragma once

#include "UBaseObjects.h"

#include <cstdint>

class QWidget;
class TNotificationWindow;

// The one notification window of the program and the thread that feeds it from the notification
// queue. The main window starts it when it is first shown and stops it when it goes.
class TNotificationDisplayMgr : public TNoConstructObject
{
public:
    // How long a notification stays on screen.
    static constexpr int cDisplayTime = 20000;

    // Makes the window as a child of WindowParent and starts the display thread; a display
    // already running is stopped first. Call Stop before WindowParent is destroyed.
    static void Start(QWidget* windowParent);
    // Ends the thread and frees the window. Never waits for a notification's display time: the
    // thread notices the request within its lock poll, and a slide under way simply ends.
    static void Stop();

    // The window while the display runs, else null.
    static TNotificationWindow* Window();
};
