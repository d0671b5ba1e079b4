#include "UMenus.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

namespace
{
// The menu lives in a dynamic property of the control, guarded, so that a control never shows a
// menu that has gone.
constexpr const char* kPopupMenu = "popupMenu";
constexpr const char* kPopupWired = "_pelorin_popupWired";

void CopyAction(QAction* item, const QAction* action)
{
    item->setText(action->text());
    item->setIcon(action->icon());
    item->setToolTip(action->toolTip());
    item->setStatusTip(action->statusTip());
    item->setShortcuts(action->shortcuts());
    item->setCheckable(action->isCheckable());
    item->setChecked(action->isChecked());
    item->setEnabled(action->isEnabled());
    item->setVisible(action->isVisible());
}
} // namespace

void SetPopupMenu(QWidget* control, QMenu* menu)
{
    control->setProperty(kPopupMenu, QVariant::fromValue(QPointer<QMenu>(menu)));
    if (control->property(kPopupWired).toBool())
        return;
    control->setProperty(kPopupWired, true);
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(control, &QWidget::customContextMenuRequested, control,
                     [control](const QPoint& pos) {
                         if (QMenu* m = PopupMenu(control))
                             m->popup(control->mapToGlobal(pos));
                     });
}

QMenu* PopupMenu(const QWidget* control)
{
    return control->property(kPopupMenu).value<QPointer<QMenu>>().data();
}

void LinkMenuItem(QAction* item, QAction* action)
{
    CopyAction(item, action);
    QObject::connect(action, &QAction::changed, item, [item, action] { CopyAction(item, action); });
    // The action's own state decides: the item only passes the choice on.
    QObject::connect(item, &QAction::triggered, action, [item, action] {
        item->setChecked(action->isChecked());
        action->trigger();
    });
}
