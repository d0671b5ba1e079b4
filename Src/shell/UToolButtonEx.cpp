/*
 * Builds buttons and separators for a tool bar while the program runs. A button takes its caption,
 * icon and state from its action, and follows the bar's style and icon size through signals. A
 * separator keeps a fixed length along the bar and adapts when the bar is turned. Both are owned
 * by the bar and appended to it.
 */
#include "UToolButtonEx.h"

#include "UExceptions.h"

#include <QAction>
#include <QPainter>
#include <QStyleOption>
#include <QToolBar>

namespace
{
// A gap with the style's separator line in it, of a fixed size, where the style's own separator
// would take whatever size the style likes.
class TToolBarSeparator final : public QWidget
{
public:
    explicit TToolBarSeparator(QToolBar* toolBar) : QWidget(toolBar), fToolBar(toolBar)
    {
        setObjectName(QStringLiteral("tbSeparator"));
        UpdateSize(toolBar->orientation());
        // The separator is the connection's context object, so the lambda is dropped when the
        // separator is destroyed.
        QObject::connect(toolBar, &QToolBar::orientationChanged, this,
                         [this](Qt::Orientation o) { UpdateSize(o); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QStyleOption opt;
        opt.initFrom(this);
        // Tells the style which way the bar runs, so that the line is drawn across it.
        if (fToolBar->orientation() == Qt::Horizontal)
            opt.state |= QStyle::State_Horizontal;
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &opt, &p, this);
    }

private:
    void UpdateSize(Qt::Orientation o)
    {
        if (o == Qt::Horizontal) {
            setFixedWidth(TToolButtonEx::SeparatorSize);
            // Frees the height that an earlier vertical orientation may have fixed. Otherwise a
            // bar turned from vertical to horizontal would keep a separator of 8 by 8 pixels.
            setMinimumHeight(0);
            setMaximumHeight(QWIDGETSIZE_MAX);
        } else {
            setFixedHeight(TToolButtonEx::SeparatorSize);
            setMinimumWidth(0);
            setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }

    QToolBar* fToolBar;
};
} // namespace

TToolButtonEx::TToolButtonEx(QWidget* parent) : QToolButton(parent) {}

TToolButtonEx* TToolButtonEx::NewHostedButton(QToolBar* toolBar, QAction* action)
{
    Assert(toolBar != nullptr, QStringLiteral("TToolButtonEx.NewHostedButton: ToolBar is nil"));
    Assert(action != nullptr, QStringLiteral("TToolButtonEx.NewHostedButton: Action is nil"));
    auto* button = new TToolButtonEx(toolBar);
    // An action named actPrint gives tbPrint; a name without the prefix is kept whole, so Print
    // gives tbPrint too.
    QString name = action->objectName();
    if (name.startsWith(QLatin1String("act")))
        name = name.mid(3);
    button->setObjectName(QStringLiteral("tb") + name);
    button->setDefaultAction(action);
    // The current values are copied first because the signals connected below report only later
    // changes.
    button->setToolButtonStyle(toolBar->toolButtonStyle());
    button->setIconSize(toolBar->iconSize());
    button->setAutoRaise(true);
    connect(toolBar, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
    connect(toolBar, &QToolBar::iconSizeChanged, button, &QToolButton::setIconSize);
    toolBar->addWidget(button);
    return button;
}

QWidget* TToolButtonEx::NewHostedSeparator(QToolBar* toolBar)
{
    Assert(toolBar != nullptr, QStringLiteral("TToolButtonEx.NewHostedSeparator: ToolBar is nil"));
    auto* sep = new TToolBarSeparator(toolBar);
    toolBar->addWidget(sep);
    return sep;
}
