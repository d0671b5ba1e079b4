#pragma once

#include <QToolButton>

class QAction;
class QToolBar;

// Tool buttons made while the program runs, for command bars built from actions.
class TToolButtonEx : public QToolButton
{
    Q_OBJECT

public:
    // A new button owned by and placed at the end of ToolBar, bound to Action; it is named after
    // the action ("tb" + the action's name without its "act").
    static TToolButtonEx* NewHostedButton(QToolBar* toolBar, QAction* action);
    // A new separator at the end of ToolBar, SeparatorSize pixels long in the bar's direction.
    static QWidget* NewHostedSeparator(QToolBar* toolBar);

    static constexpr int SeparatorSize = 8;

protected:
    explicit TToolButtonEx(QWidget* parent);
};
