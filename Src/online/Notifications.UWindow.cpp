/*
 * Shows one notification at a time in a panel that a timer moves in and out of view. SlideIn lays
 * the notification out, resets the display lock and starts the slide timer; each tick runs Step,
 * which moves the panel and, at the end of the way in, opens it and starts the hide timer. That
 * timer or the close button calls SlideOut, after which Step takes the panel down, hides it and
 * has the lock set again. fState guards the cycle: SlideIn works only from closed, SlideOut only
 * from open, and Step takes its direction from it.
 */
#include "Notifications.UWindow.h"

#include "UExceptionHandler.h"
#include "UHelpMgr.h"

#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace
{
const QColor cGradientTop(0xFF, 0xFF, 0xFF);
const QColor cGradientBottom(0x96, 0xBC, 0xED);
const QColor cBorder(0x88, 0x88, 0xCC);

QToolButton* NewTitleButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                            const QString& hint)
{
    auto* btn = new QToolButton(parent);
    btn->setObjectName(QString::fromLatin1(name));
    btn->setAutoRaise(true);
    btn->setIcon(parent->style()->standardIcon(icon));
    btn->setIconSize(QSize(12, 12));
    btn->setFixedSize(16, 20);
    btn->setToolTip(hint);
    btn->setFocusPolicy(Qt::NoFocus);
    return btn;
}
} // namespace

TNotificationWindow::TNotificationWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NotificationWindow"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    resize(cWidth, 150);
    hide();

    fTitleLbl = new QLabel(QStringLiteral("Notification"), this);
    fTitleLbl->setObjectName(QStringLiteral("lblTitle"));
    fTitleLbl->setTextFormat(Qt::PlainText);
    // One point larger than the paragraphs, in bold.
    QFont titleFont = fTitleLbl->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + 1);
    fTitleLbl->setFont(titleFont);

    fTaskBtn = new QPushButton(this);
    fTaskBtn->setObjectName(QStringLiteral("btnTask"));
    fTaskBtn->hide();
    // Enabled only while the panel is open: Step switches it on after the slide-in and SlideOut
    // switches it off, so a moving panel cannot start a task.
    fTaskBtn->setEnabled(false);
    connect(fTaskBtn, &QPushButton::clicked, this, &TNotificationWindow::TaskClicked);

    fCloseBtn = NewTitleButton(this, "btnClose", QStyle::SP_TitleBarCloseButton,
                               QStringLiteral("Hide this window"));
    connect(fCloseBtn, &QToolButton::clicked, this, &TNotificationWindow::SlideOut);
    fHelpBtn = NewTitleButton(this, "btnHelp", QStyle::SP_TitleBarContextHelpButton,
                              QStringLiteral("Help"));
    fHelpBtn->hide();
    connect(fHelpBtn, &QToolButton::clicked, this, &TNotificationWindow::HelpClicked);

    fHideTimer = new QTimer(this);
    fHideTimer->setObjectName(QStringLiteral("tmrHide"));
    fHideTimer->setSingleShot(true);
    connect(fHideTimer, &QTimer::timeout, this, &TNotificationWindow::SlideOut);

    fSlideTimer = new QTimer(this);
    fSlideTimer->setInterval(cStepMs);
    fSlideTimer->setTimerType(Qt::PreciseTimer);
    connect(fSlideTimer, &QTimer::timeout, this, &TNotificationWindow::Step);

    // A child gets no event of its own when its parent is resized, so the panel watches the
    // parent's events.
    if (parent)
        parent->installEventFilter(this);
}

TNotificationWindow::~TNotificationWindow()
{
    fDisplayLock.SetEvent();
}

int TNotificationWindow::ParentBottom() const
{
    return parentWidget() ? parentWidget()->height() : height();
}

void TNotificationWindow::PlaceHorizontally()
{
    if (parentWidget())
        move(parentWidget()->width() - width() - cRightMargin, y());
}

bool TNotificationWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Anchored to the parent's right and bottom edges.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        PlaceHorizontally();
        // Only an open panel needs its height corrected here: during a slide Step reads the
        // parent's height again at each tick, and a closed panel is placed by the next SlideIn.
        if (fState == TState::nwsOpen)
            move(x(), ParentBottom() - height());
    }
    return QWidget::eventFilter(watched, event);
}

// Sets the panel's height from its content, so it has to run before the slide, whose distance
// depends on that height.
void TNotificationWindow::LayoutNotification()
{
    const TNotificationData& n = fNotificationData;
    qDeleteAll(fContentLblList);
    fContentLblList.clear();
    fTaskBtn->setText(n.TaskPrompt());
    fTaskBtn->setVisible(n.HasTask());
    fHelpBtn->setVisible(n.HasHelp());

    // The title row: as high as the tallest of title and buttons, the buttons at the right.
    const int titleHeight = QFontMetrics(fTitleLbl->font()).height();
    int rowHeight = std::max(titleHeight, fCloseBtn->height());
    if (n.HasHelp())
        rowHeight = std::max(rowHeight, fHelpBtn->height());
    // With help, in a panel 300 wide, the help button sits at 300 - 8 - 16 = 276, the close button
    // at 260, and the title gets 260 - 4 - 40 = 216 pixels. Without help the close button sits at
    // 276 and the title gets 232. The 40 pixels at the left leave room for the glyph.
    const int rightBtnLeft = width() - 8 - fHelpBtn->width();
    if (n.HasHelp()) {
        fHelpBtn->move(rightBtnLeft, (rowHeight - fHelpBtn->height()) / 2 + 8);
        fCloseBtn->move(rightBtnLeft - fCloseBtn->width(), fHelpBtn->y());
    } else {
        fCloseBtn->move(width() - 8 - fCloseBtn->width(),
                        (rowHeight - fCloseBtn->height()) / 2 + 8);
    }
    const int titleWidth = fCloseBtn->x() - 4 - 40;
    fTitleLbl->setText(
        QFontMetrics(fTitleLbl->font()).elidedText(n.Title(), Qt::ElideRight, titleWidth));
    fTitleLbl->setToolTip(n.Title());
    fTitleLbl->setGeometry(40, (rowHeight - titleHeight) / 2 + 8, titleWidth, titleHeight);

    int top = rowHeight + 16;
    int index = 0;
    for (const QString& paragraph : n.Content()) {
        auto* lbl = new QLabel(paragraph, this);
        lbl->setObjectName(QStringLiteral("lblContent%1").arg(index++));
        lbl->setTextFormat(Qt::PlainText);
        lbl->setWordWrap(true);
        const int w = width() - 48;
        lbl->setGeometry(40, top, w, lbl->heightForWidth(w));
        lbl->show();
        fContentLblList.append(lbl);
        top = lbl->y() + lbl->height() + 4;
    }
    if (n.HasTask()) {
        const int textWidth = fTaskBtn->fontMetrics().horizontalAdvance(n.TaskPrompt());
        fTaskBtn->setGeometry(40, top, textWidth + 28, fTaskBtn->sizeHint().height());
        resize(width(), fTaskBtn->y() + fTaskBtn->height() + 8);
    } else {
        // Top already includes the 4-pixel gap after the last paragraph, so 4 more give the same
        // 8-pixel bottom margin as below a task button.
        resize(width(), top + 4);
    }
    PlaceHorizontally();
}

void TNotificationWindow::SlideIn(const TNotificationData& n)
{
    if (fState != TState::nwsClosed)
        return;
    fNotificationData = n;
    LayoutNotification();
    // Reset before the panel appears, so that the display thread holds the next notification back;
    // SlideIn would drop it in any state but closed.
    fDisplayLock.ResetEvent();
    SetState(TState::nwsOpening);
    move(x(), ParentBottom() + 1);
    show();
    raise();
    fSlidePos = 0.0;
    fSlideClock.start();
    fSlideTimer->start();
}

void TNotificationWindow::SlideOut()
{
    if (fState != TState::nwsOpen)
        return;
    // When the user closes the panel early the timer is still running; it could later close a
    // notification shown with display time 0, which starts no timer of its own.
    fHideTimer->stop();
    fTaskBtn->setEnabled(false);
    SetState(TState::nwsClosing);
    fSlidePos = 0.0;
    fSlideClock.start();
    fSlideTimer->start();
}

void TNotificationWindow::Step()
{
    const int bottom = ParentBottom();
    // 2 % a step, and never slower than one step each StepMs: a busy event loop that fires the
    // timer late does not drag the slide out.
    fSlidePos = std::max(fSlidePos + 0.02, 0.02 * double(fSlideClock.elapsed()) / cStepMs);
    if (fSlidePos < 0.98) {
        // The way is height + 1 pixels, from one pixel below the parent's bottom edge to fully in
        // view. At height 150 and position 0.1 the offset is 15.1, rounded to 15: the top is then
        // at bottom - 14 when opening and at bottom - 135 when closing.
        const int offset = int(std::lround(fSlidePos * (height() + 1)));
        move(x(), fState == TState::nwsOpening ? bottom + 1 - offset : bottom - height() + offset);
        return;
    }
    // From 98 % on the panel jumps to its exact end position, so neither rounding nor a late tick
    // leaves it a pixel off.
    fSlideTimer->stop();
    if (fState == TState::nwsOpening) {
        move(x(), bottom - height());
        SetState(TState::nwsOpen);
        fTaskBtn->setEnabled(true);
        if (fDisplayTime != 0)
            fHideTimer->start(fDisplayTime);
    } else {
        move(x(), bottom + 1);
        hide();
        // The state must be closed before the lock is set: a notification handed over earlier
        // would be ignored by SlideIn.
        SetState(TState::nwsClosed);
        // The next notification may come once this has been handled, after the slide-out.
        QMetaObject::invokeMethod(
            this, [this] { fDisplayLock.SetEvent(); }, Qt::QueuedConnection);
    }
}

void TNotificationWindow::SetState(TState state)
{
    fState = state;
    Q_EMIT StateChanged(state);
}

void TNotificationWindow::TaskClicked()
{
    if (fNotificationData.HasTask())
        fNotificationData.TaskCallback()();
}

void TNotificationWindow::HelpClicked()
{
    if (fNotificationData.HasHelp())
        HelpMgr()->ShowHelp(fNotificationData.HelpKeyword());
}

void TNotificationWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, cGradientTop);
    gradient.setColorAt(1, cGradientBottom);
    painter.fillRect(rect(), gradient);
    painter.setPen(cBorder);
    // With a one-pixel pen drawRect reaches one pixel beyond the given width and height, so the
    // rectangle is shrunk to keep the right and bottom lines inside the panel.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QIcon bulb = QIcon::fromTheme(QStringLiteral("dialog-information"),
                                        style()->standardIcon(QStyle::SP_MessageBoxInformation));
    bulb.paint(&painter, fGlyphBounds);
}
