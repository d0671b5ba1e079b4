/*
 * Answers drag-enter, drag-move and drop events alike: the drop action becomes IgnoreAction and
 * the event is ignored, without its data being read.
 */
#include "UNulDropTarget.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

namespace
{
void Refuse(QDropEvent* event)
{
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
}
} // namespace

void TNulDropTarget::DragEnter(QDragEnterEvent* event)
{
    Refuse(event);
}

void TNulDropTarget::DragOver(QDragMoveEvent* event)
{
    Refuse(event);
}

void TNulDropTarget::Drop(QDropEvent* event)
{
    Refuse(event);
}
