/*
 * Each mouse handler accepts its event, since an ignored one would travel on to the parent widget;
 * the empty paint handler and the translucent background leave the pixels underneath as they are.
 */
#include "UShowCaseCtrl.h"

#include <QMouseEvent>
#include <QWheelEvent>

TShowCaseCtrl::TShowCaseCtrl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ShowCaseCtrl"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void TShowCaseCtrl::paintEvent(QPaintEvent* /*event*/)
{
    // Nothing: what lies below is the picture.
}

void TShowCaseCtrl::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void TShowCaseCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void TShowCaseCtrl::wheelEvent(QWheelEvent* event)
{
    event->accept();
}
