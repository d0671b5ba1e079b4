#pragma once

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <type_traits>

class QWidget;

// A control that can show a pop-up menu of its own making (the browser frames build theirs from
// what is under the mouse), so that Alt+F10 and the form reach it like any other pop-up menu.
class IPopupMenu
{
public:
    virtual ~IPopupMenu() = default;
    // Whether a pop-up menu can be shown now.
    virtual bool HasPopup() = 0;
    // Shows it at the given screen point.
    virtual void Popup(const QPoint& pt) = 0;
};

// A control's own pop-up menu: shown on a right click or the context-menu key, and by Alt+F10 in
// a form. The control does not own the menu; a destroyed menu leaves the control without one.
void SetPopupMenu(QWidget* control, QMenu* menu);
QMenu* PopupMenu(const QWidget* control);

// Makes Item show and run Action: it copies the action's caption, image, hints, shortcut and
// state now and whenever they change, and triggers the action when it is chosen.
void LinkMenuItem(QAction* item, QAction* action);

// Pop-up menu items. Each is owned by the menu but not yet added to it: the caller adds it where
// it belongs.
template <class TItem = QAction> TItem* CreateMenuItem(QMenu* menu)
{
    static_assert(std::is_base_of_v<QAction, TItem>, "a menu item is an action");
    return new TItem(menu);
}

template <class TItem = QAction> TItem* CreateMenuItem(QMenu* menu, QAction* action)
{
    TItem* item = CreateMenuItem<TItem>(menu);
    LinkMenuItem(item, action);
    return item;
}

// A separator carries no caption: some styles draw a separator's text as a section label.
template <class TItem = QAction> TItem* CreateSpacer(QMenu* menu)
{
    TItem* item = CreateMenuItem<TItem>(menu);
    item->setSeparator(true);
    return item;
}
