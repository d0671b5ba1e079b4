#pragma once

#include "Notifications.UData.h"
#include "UManualResetEvent.h"

#include <QElapsedTimer>
#include <QList>
#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

// A small panel that slides up from the bottom of its parent (the main window) with one
// notification, stays for DisplayTime and slides down again. Its right edge keeps 6 pixels inside
// the parent's. The display lock is set exactly while no notification is on screen: the display
// thread waits for it before it hands over the next one.
//
// The slides are driven by a timer, never by a loop that pumps the event queue: the display
// thread waits for SlideIn to return, and a slide that pumped events could run a Stop that waits
// for that thread.
class TNotificationWindow : public QWidget
{
    Q_OBJECT

public:
    enum class TState
    {
        nwsOpen,
        nwsClosed,
        nwsOpening,
        nwsClosing
    };

    static constexpr int cWidth = 300;
    static constexpr int cRightMargin = 6;
    // A slide moves in steps of 2 % of the window's height, one every StepMs milliseconds.
    static constexpr int cStepMs = 2;

    explicit TNotificationWindow(QWidget* parent);
    // Sets the display lock, so that a display thread still waiting for it goes on.
    ~TNotificationWindow() override;

    // Lays N out and slides in; ignored unless the window is closed.
    void SlideIn(const TNotificationData& n);
    // Slides out; ignored unless the window is open.
    void SlideOut();

    TState State() const { return fState; }
    TManualResetEvent* DisplayLock() { return &fDisplayLock; }
    // Milliseconds a notification stays; 0: until the user closes it.
    int DisplayTime() const { return fDisplayTime; }
    void SetDisplayTime(int ms) { fDisplayTime = ms; }

Q_SIGNALS:
    // The window reached State.
    void StateChanged(TNotificationWindow::TState state);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutNotification();
    // The left edge that keeps the right edge 6 pixels inside the parent's.
    void PlaceHorizontally();
    int ParentBottom() const;
    void Step();
    void SetState(TState state);
    void TaskClicked();
    void HelpClicked();

    TManualResetEvent fDisplayLock{true};
    TState fState = TState::nwsClosed;
    TNotificationData fNotificationData;
    QToolButton* fCloseBtn;
    QToolButton* fHelpBtn;
    QPushButton* fTaskBtn;
    QLabel* fTitleLbl;
    QList<QLabel*> fContentLblList;
    QTimer* fHideTimer;
    QTimer* fSlideTimer;
    double fSlidePos = 0.0;
    QElapsedTimer fSlideClock;
    int fDisplayTime = 10000;
    QRect fGlyphBounds{8, 8, 16, 16};
};
