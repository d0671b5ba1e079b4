#pragma once

#include <QWidget>

// A pane that lies over another control, paints nothing and takes the mouse, so that the control
// below shows through but cannot be clicked into.
class TShowCaseCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit TShowCaseCtrl(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};
