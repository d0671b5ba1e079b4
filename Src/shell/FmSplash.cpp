/*
 * Shows a single splash window, centres it where the main window is expected to appear, and keeps
 * it open until two conditions are met. ShowSplash creates the form, whose constructor starts the
 * clock and the timer. RequestClose and the timer handler each set one flag and then call
 * TryToClose, while closeEvent refuses any close until both flags are set. gSplash links the
 * static methods to the live window. For placement, the aligner reads stored bounds through
 * TOwnerWindowSettings, which first fits them to a screen.
 */
#include "FmSplash.h"

#include "UAppInfo.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace
{
QPointer<TSplashForm> gSplash;

constexpr int kMaximised = 2;

QScreen* ScreenNearest(const QRect& rect)
{
    QScreen* best = QGuiApplication::primaryScreen();
    // Starting at -1 lets a screen with no overlap (area 0) win, so a rectangle off every screen
    // gets the first one in the list. On a tie the earlier screen stays.
    qint64 bestArea = -1;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(rect);
        const qint64 area = common.isEmpty() ? 0 : qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

QRect PrimaryWorkArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}
} // namespace

TOwnerWindowSettings::TOwnerWindowSettings(QWidget* owner) : TMainWindowSettings(owner) {}

bool TOwnerWindowSettings::GetWdwState(QRect& bounds, int& state)
{
    int32_t left = 0, top = 0, width = 0, height = 0, stored = -1;
    ReadWdwState(left, top, width, height, stored);
    // On this early return bounds and state keep the caller's values. A stored value of -1 means
    // that no state was read, which is why the variable starts there.
    if (width < 1 || height < 1 || stored == -1)
        return false;
    state = stored;
    const QRect raw(left, top, width, height);
    const QScreen* screen = ScreenNearest(raw);
    bounds = screen ? FitInto(raw, screen->availableGeometry()) : raw;
    return true;
}

QRect TOwnerWindowSettings::FitInto(const QRect& bounds, const QRect& area)
{
    QRect r = bounds;
    const int right = r.left() + r.width();
    const int areaRight = area.left() + area.width();
    // A window at 1500, 800 wide, in an area from 0 to 1920 has its right edge at 2300, so it
    // moves by -380 to 1120. One 2000 wide at 0 goes to -80, and the left check brings it back to
    // 0.
    if (right > areaRight)
        r.translate(areaRight - right, 0);
    if (r.left() < area.left())
        r.translate(area.left() - r.left(), 0);
    const int bottom = r.top() + r.height();
    const int areaBottom = area.top() + area.height();
    if (bottom > areaBottom)
        r.translate(0, areaBottom - bottom);
    if (r.top() < area.top())
        r.translate(0, area.top() - r.top());
    return r;
}

QPoint TSplashAligner::CentreOn(const QSize& form, const QRect& rect)
{
    // Right and bottom as exclusive edges: left + width.
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();
    // With left 100, width 800 and a form 325 wide, x is (100 + 900 - 325) / 2 = 337.
    return {(rect.left() + right - form.width()) / 2, (rect.top() + bottom - form.height()) / 2};
}

void TSplashAligner::AlignForm(QWidget* form)
{
    TOwnerWindowSettings settings(form);
    QRect rect;
    int state = 0;
    if (!settings.GetWdwState(rect, state) || state == kMaximised)
        rect = PrimaryWorkArea();
    form->move(CentreOn(form->size(), rect));
}

TSplashForm* TSplashForm::ShowSplash(QWidget* owner)
{
    if (!gSplash) {
        gSplash = new TSplashForm(owner);
        gSplash->show();
    }
    return gSplash;
}

TSplashForm* TSplashForm::Instance()
{
    return gSplash;
}

TSplashForm::TSplashForm(QWidget* owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("SplashForm"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(cWidth, cHeight);
    tmMinDisplay = new QTimer(this);
    tmMinDisplay->setObjectName(QStringLiteral("tmMinDisplay"));
    tmMinDisplay->setSingleShot(true);
    // A coarse timer may fire up to 5% early, and the minimum is a promise.
    tmMinDisplay->setTimerType(Qt::PreciseTimer);
    tmMinDisplay->setInterval(cMinDisplayMs);
    connect(tmMinDisplay, &QTimer::timeout, this, &TSplashForm::tmMinDisplayTimer);
    // The minimum display time counts from the splash's creation, not from its first paint.
    fShownFor.start();
    tmMinDisplay->start();
}

IFormAlignerPtr TSplashForm::GetAligner()
{
    return std::make_shared<TSplashAligner>();
}

void TSplashForm::RequestClose()
{
    fCloseRequested = true;
    TryToClose();
}

void TSplashForm::tmMinDisplayTimer()
{
    const qint64 left = cMinDisplayMs - fShownFor.elapsed();
    // If only 1990 ms have passed, the timer runs again for the remaining 10 ms and fTimeOut stays
    // unset.
    if (left > 0) {
        tmMinDisplay->start(int(left));
        return;
    }
    tmMinDisplay->stop();
    fTimeOut = true;
    TryToClose();
}

void TSplashForm::TryToClose()
{
    if (fTryToCloseLock > 0) {
        fTryAgain = true;
        return;
    }
    ++fTryToCloseLock;
    do {
        // Cleared before the test, so a nested call made during close() can set it again and force
        // another pass; fClosed keeps that pass from closing twice.
        fTryAgain = false;
        if (fCloseRequested && fTimeOut && !fClosed)
            close();
    } while (fTryAgain);
    // WA_DeleteOnClose defers the deletion to the event loop, so the members are still valid here
    // after close().
    --fTryToCloseLock;
}

void TSplashForm::closeEvent(QCloseEvent* event)
{
    if (!(fCloseRequested && fTimeOut)) {
        // Only the two conditions close the splash; the window manager cannot.
        event->ignore();
        return;
    }
    fClosed = true;
    // Cleared before closing is emitted, so a handler gets null from Instance(), and ShowSplash
    // called there makes a new window.
    if (gSplash == this)
        gSplash = nullptr;
    Q_EMIT closing();
    TBaseForm::closeEvent(event);
}

void TSplashForm::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    const QRect r = rect();
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0.0, QColor(198, 220, 246));
    sky.setColorAt(1.0, QColor(250, 252, 255));
    p.fillRect(r, sky);
    p.setPen(QColor(32, 47, 181));
    // With a one-pixel pen drawRect reaches one pixel past the given width and height, so both
    // shrink by one to keep the border inside the form.
    p.drawRect(r.adjusted(0, 0, -1, -1));

    QFont title = font();
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(33, 24, r.width() - 66, 52), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Pelorin"));
    QFont sub = font();
    sub.setPixelSize(12);
    p.setFont(sub);
    p.setPen(QColor(60, 70, 110));
    const QRect subRect(34, 78, r.width() - 44, 20);
    p.drawText(subRect, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(tr("Code snippets database manager and viewer"),
                                          Qt::ElideRight, subRect.width()));

    // The release text: a white copy one pixel up and to the left shows as a highlight.
    p.setFont(font());
    p.setBrush(Qt::NoBrush);
    const QString release = TAppInfo::ProgramReleaseInfo();
    const int ascent = p.fontMetrics().ascent();
    p.setPen(Qt::white);
    // drawText at a point takes the baseline, so adding the ascent puts the top of the text line
    // at 117.
    p.drawText(33, 117 + ascent, release);
    p.setPen(QColor(32, 47, 181));
    p.drawText(34, 118 + ascent, release);
}
