#pragma once

#include "UView.h"

#include <QAction>
#include <QList>
#include <QMenu>

class THistory;
class TViewItemAction;

// One entry of a history menu: the view it goes back or forward to.
class THistoryMenuItem : public QAction
{
public:
    // Captions by kind of view; EBug for a kind the history never records.
    THistoryMenuItem(const IViewPtr& viewItem, QObject* owner);

    IViewPtr ViewItem() const { return fViewItem; }

private:
    void SetViewItem(const IViewPtr& value);

    IViewPtr fViewItem;
};

// The drop-down menu of the back or forward button: the nearest entries of the history, the
// nearest first and in bold. It is built afresh each time it opens, so it always shows the
// history as it is. Choosing an entry displays its view through the action (in a new tab when
// Ctrl is held) and makes that entry the history's current one.
class THistoryMenu : public QMenu
{
public:
    static constexpr int MaxItems = 10;

    THistoryMenu(QWidget* owner, TViewItemAction* action, THistory* history);

    // What the menu would show now (also what opening it does).
    void Rebuild();

protected:
    virtual void GetHistoryList(QList<IViewPtr>& list) const = 0;
    THistory* History() const { return fHistory; }

private:
    void MenuItemClick(THistoryMenuItem* item);

    THistory* fHistory;       // not owned
    TViewItemAction* fAction; // not owned
};

class TBackHistoryMenu : public THistoryMenu
{
public:
    using THistoryMenu::THistoryMenu;

protected:
    void GetHistoryList(QList<IViewPtr>& list) const override;
};

class TForwardHistoryMenu : public THistoryMenu
{
public:
    using THistoryMenu::THistoryMenu;

protected:
    void GetHistoryList(QList<IViewPtr>& list) const override;
};
