#pragma once

#include "FmBase.h"
#include "UWindowSettings.h"

#include <QElapsedTimer>
#include <QRect>

class QTimer;

// Reads where the main window will appear from its stored state, for a form that must be placed
// before the main window exists.
class TOwnerWindowSettings : public TMainWindowSettings
{
public:
    explicit TOwnerWindowSettings(QWidget* owner);
    // The stored bounds, moved wholly into the work area of the screen nearest to them, and the
    // stored state (0 normal, 1 minimised, 2 maximised). False when no usable state is stored.
    bool GetWdwState(QRect& bounds, int& state);
    // Bounds moved into Area: first off the right edge, then the left, then the bottom, then
    // the top, so that a window larger than the area keeps its top left corner in view.
    static QRect FitInto(const QRect& bounds, const QRect& area);
};

// The borderless picture shown while the main window builds itself and loads the database. It
// stays at least the minimum display time and closes at the later of that and the main window's
// request.
class TSplashForm : public TBaseForm
{
    Q_OBJECT

public:
    static constexpr int cMinDisplayMs = 2000;
    static constexpr int cWidth = 325;
    static constexpr int cHeight = 155;

    // Makes and shows the one splash window, which frees itself when it closes. An earlier
    // splash still on screen is kept and answered.
    static TSplashForm* ShowSplash(QWidget* owner = nullptr);
    // The splash on screen; null once it has closed.
    static TSplashForm* Instance();

    // The main window is ready (or failed to get ready): close as soon as the minimum display
    // time allows.
    void RequestClose();
    bool CloseRequested() const { return fCloseRequested; }
    bool TimedOut() const { return fTimeOut; }

Q_SIGNALS:
    // The splash is closing; it is freed on return to the event loop.
    void closing();

protected:
    explicit TSplashForm(QWidget* owner);
    IFormAlignerPtr GetAligner() override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void tmMinDisplayTimer();
    // Closes when both conditions hold. A call made while an earlier one is still running (from
    // a handler that the close runs) does not wait for it: it asks the running call to look
    // again, so neither the request nor the time-out is lost.
    void TryToClose();

    QTimer* tmMinDisplay;
    QElapsedTimer fShownFor;
    bool fCloseRequested = false;
    bool fTimeOut = false;
    bool fClosed = false;
    int fTryToCloseLock = 0;
    bool fTryAgain = false;
};

// Places the splash in the middle of where the main window will be, or of the work area when
// the main window has no stored place or opens maximised.
class TSplashAligner : public IFormAligner
{
public:
    void AlignForm(QWidget* form) override;
    // Form's top left corner when it is centred on Rect.
    static QPoint CentreOn(const QSize& form, const QRect& rect);
};
