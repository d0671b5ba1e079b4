#include "QvWdwState.h"

#include "UFormat.h"
#include "ULogging.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <climits>

namespace
{
const QString cCRLF = QStringLiteral("\r\n");

// How far a point lies outside a rectangle, squared (0 inside).
qint64 DistanceSquared(const QRect& area, const QPoint& p)
{
    const qint64 dx = p.x() < area.left()    ? area.left() - p.x()
                      : p.x() > area.right() ? p.x() - area.right()
                                             : 0;
    const qint64 dy = p.y() < area.top()      ? area.top() - p.y()
                      : p.y() > area.bottom() ? p.y() - area.bottom()
                                              : 0;
    return dx * dx + dy * dy;
}

// The window's normal-state rectangle and its state as stored: 0 normal, 1 minimised, 2 maximised.
QRect NormalPlace(const QWidget& w, int32_t& state)
{
    const Qt::WindowStates ws = w.windowState();
    state = ws.testFlag(Qt::WindowMinimized) ? 1 : ws.testFlag(Qt::WindowMaximized) ? 2 : 0;
    return w.normalGeometry().isValid() ? w.normalGeometry() : w.geometry();
}
} // namespace

TQvCustomWdwState::TQvCustomWdwState(QObject* owner) : QObject(nullptr)
{
    auto* form = qobject_cast<QWidget*>(owner);
    if (!form || !form->isWindow())
        throw EQvCustomWdwState(
            QStringLiteral("TQvCustomWdwState.Create():") + cCRLF +
            QStringLiteral("Window state components must be placed on a form. To create a "
                           "component dynamically use the CreateStandAlone constructor."));
    for (QObject* child : form->children()) {
        if (auto* other = dynamic_cast<TQvCustomWdwState*>(child))
            throw EQvCustomWdwState(
                QStringLiteral("TQvCustomWdwState.Create():") + cCRLF +
                Format(QStringLiteral("Only one window state component is permitted on a  form: "
                                      "%s is already present on %s."),
                       {other->objectName(), form->objectName()}));
    }
    setParent(form);
    fWindow = form;
    fFormShown = form->isVisible();
    form->installEventFilter(this);
}

TQvCustomWdwState::~TQvCustomWdwState()
{
    if (fWindow)
        fWindow->removeEventFilter(this);
}

void TQvCustomWdwState::CheckStandAloneOwner(QWidget* owner)
{
    if (!owner)
        throw EQvCustomWdwState(QStringLiteral("TQvCustomWdwState.CreateStandAlone():") + cCRLF +
                                QStringLiteral("A non-nil parent form is required."));
}

bool TQvCustomWdwState::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fWindow) {
        if (event->type() == QEvent::Show && !fFormShown) {
            fFormShown = true;
            if (fAutoSaveRestore || fRestorePending)
                // Once the show has been handled, as the form's own showing comes first.
                QTimer::singleShot(0, this, [this] { Restore(); });
        } else if (event->type() == QEvent::Hide && !event->spontaneous() && fAutoSaveRestore)
            // On hiding, not on the close request: a dialog ended by a button or Esc is hidden
            // without its close request reaching event filters, and a form that refuses to
            // close keeps its place. The window system's own hiding (minimising) is no ending.
            SaveOnClose();
    }
    return QObject::eventFilter(watched, event);
}

void TQvCustomWdwState::SaveOnClose()
{
    // A place that cannot be stored must not keep the form from closing, nor stop the form's own
    // close handling, which comes after this filter; the form merely opens where it did before.
    try {
        Save();
    } catch (...) {
        qCWarning(lcWindows).noquote()
            << "The place of window" << fWindow->objectName()
            << "could not be saved:" << ExceptionDescription(std::current_exception());
    }
}

void TQvCustomWdwState::DoReadWdwState(int32_t& left, int32_t& top, int32_t& width, int32_t& height,
                                       int32_t& state)
{
    const int32_t old[5] = {left, top, width, height, state};
    ReadWdwState(left, top, width, height, state);
    if (!fOnReadWdwState)
        return;
    fOnReadWdwState(this, left, top, width, height, state);
    int32_t* vars[5] = {&left, &top, &width, &height, &state};
    for (int i = 0; i < 5; ++i)
        if (*vars[i] == cKeepValue)
            *vars[i] = old[i];
}

QRect TQvCustomWdwState::WorkAreaNearest(const QRect& r)
{
    QScreen* best = nullptr;
    qint64 bestOverlap = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect overlap = screen->geometry().intersected(r);
        const qint64 size = qint64(overlap.width()) * overlap.height();
        if (!overlap.isEmpty() && size > bestOverlap) {
            best = screen;
            bestOverlap = size;
        }
    }
    if (!best) {
        qint64 bestDistance = LLONG_MAX;
        for (QScreen* screen : QGuiApplication::screens()) {
            const qint64 d = DistanceSquared(screen->geometry(), r.center());
            if (d < bestDistance) {
                best = screen;
                bestDistance = d;
            }
        }
    }
    if (!best)
        best = QGuiApplication::primaryScreen();
    return best ? best->availableGeometry() : QRect();
}

void TQvCustomWdwState::Restore()
{
    if (!fWindow)
        return;
    if (!fFormShown) {
        fRestorePending = true;
        return;
    }
    fRestorePending = false;
    int32_t state = 0;
    const QRect current = NormalPlace(*fWindow, state);
    const Qt::WindowStates ws = fWindow->windowState();
    int32_t left = current.left();
    int32_t top = current.top();
    int32_t width = current.width();
    int32_t height = current.height();
    DoReadWdwState(left, top, width, height, state);
    if (fOptions.testFlag(TQvWdwStateOption::woIgnoreSize)) {
        width = current.width();
        height = current.height();
    }
    if (fOptions.testFlag(TQvWdwStateOption::woIgnoreState))
        state = 0;
    if (fOptions.testFlag(TQvWdwStateOption::woFitWorkArea)) {
        // Geometry here is in desktop coordinates, so the work area is used where it lies.
        // The window's frame is kept inside too, as a window manager would keep it.
        const QRect frame = fWindow->frameGeometry();
        const QRect client = fWindow->geometry();
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
        const QRect area = WorkAreaNearest(QRect(left, top, width, height)) - margins;
        if (!area.isEmpty()) {
            width = std::min(width, area.width());
            height = std::min(height, area.height());
            const int32_t areaRight = area.left() + area.width();
            const int32_t areaBottom = area.top() + area.height();
            if (left + width > areaRight)
                left = areaRight - width;
            if (left < area.left())
                left = area.left();
            if (top + height > areaBottom)
                top = areaBottom - height;
            if (top < area.top())
                top = area.top();
        }
    }
    // The normal position is set with the window in its normal state; the stored state follows.
    if (ws & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        fWindow->setWindowState(
            ws & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    fWindow->setGeometry(left, top, width, height);
    if (!fWindow->isVisible())
        fWindow->show();
    if (fOnAfterWindowSized)
        fOnAfterWindowSized(this);
    QTimer::singleShot(0, this, [this, state] { ApplyState(state); });
}

void TQvCustomWdwState::ApplyState(int32_t state)
{
    if (!fWindow)
        return;
    switch (state) {
    case 0:
        fWindow->showNormal();
        break;
    case 1:
        if (fMinimizeDelay > 0) {
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < fMinimizeDelay)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        fWindow->showMinimized();
        break;
    case 2:
        fWindow->showMaximized();
        break;
    default:
        break;
    }
    fFormRestored = true;
    if (fOnAfterWindowRestored)
        fOnAfterWindowRestored(this);
}

void TQvCustomWdwState::Save()
{
    if (!fWindow)
        return;
    int32_t state = 0;
    const QRect normal = NormalPlace(*fWindow, state);
    SaveWdwState(normal.left(), normal.top(), normal.width(), normal.height(), state);
}
