#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <bitset>
#include <functional>
#include <initializer_list>

class QAction;
class QMenu;
class QToolBar;
class TImageList;

// The panes do not build their own menus and tool bars: the main window fills them with its
// actions through ICommandBarConfig. A command bar is a pop-up menu or a tool bar known by a
// small number within its pane.
using TCommandBarID = quint8;

// A set of command-bar numbers (0 to 255).
class TCommandBarIDs
{
public:
    TCommandBarIDs() = default;
    TCommandBarIDs(std::initializer_list<TCommandBarID> ids);

    bool Contains(TCommandBarID id) const { return fIDs.test(id); }
    void Include(TCommandBarID id) { fIDs.set(id); }

private:
    std::bitset<256> fIDs;
};

class ICommandBarConfig
{
public:
    virtual ~ICommandBarConfig() = default;
    virtual void AddAction(QAction* action, TCommandBarID id) = 0;
    virtual void AddAction(QAction* action, const TCommandBarIDs& ids) = 0;
    virtual void AddSpacer(TCommandBarID id) = 0;
    virtual void AddSpacer(const TCommandBarIDs& ids) = 0;
    // The pictures of the bars; the caller keeps them alive as long as the bars.
    virtual void SetImages(TImageList* images) = 0;
};

// An action that brings its own caption and state up to date when a command bar is about to
// show it.
class IUpdatableAction
{
public:
    virtual ~IUpdatableAction() = default;
    virtual void Update() = 0;
};

// Fills one menu or tool bar. The wrapper belongs to its menu or tool bar and goes with it.
class TCommandBarWrapper : public QObject
{
    Q_OBJECT

public:
    virtual void AddAction(QAction* action) = 0;
    virtual void AddSpacer() = 0;
    virtual void SetImages(TImageList* images) = 0;

protected:
    explicit TCommandBarWrapper(QObject* commandBar);
};

// Fills a pop-up menu and keeps it short: each time the menu is about to show, every item's
// action is brought up to date and the item shows exactly when its action is enabled, so that a
// command that cannot run now is left out rather than greyed.
//
// Bringing the actions up to date takes two steps, in this order: the hook set with
// SetUpdateActionsHook (a form passes what updates its actions, e.g. its control-state manager's
// Update), then Update of every item's action that is an IUpdatableAction. Actions that keep
// their state current themselves need neither.
class TPopupMenuWrapper : public TCommandBarWrapper
{
    Q_OBJECT

public:
    explicit TPopupMenuWrapper(QMenu* menu);

    void AddAction(QAction* action) override;
    void AddSpacer() override;
    void SetImages(TImageList* images) override;

    QMenu* Menu() const { return fMenu; }
    TImageList* Images() const { return fImages; }
    void SetUpdateActionsHook(std::function<void()> hook) { fUpdateActions = std::move(hook); }

    // Runs PopupHook, brings the actions up to date and shows only the items whose action is
    // enabled. Runs by itself when the menu is about to show.
    void UpdateItems();

    // The action an item of a wrapped menu runs; null for a separator or a foreign item.
    static QAction* ItemAction(const QAction* item);

protected:
    // Called first whenever the menu's items are brought up to date; does nothing here.
    virtual void PopupHook() {}
    // Records that Item runs Action, so that UpdateItems looks after it.
    static void BindItem(QAction* item, QAction* action);
    // UpdateItems when the menu is about to show; descendants that update before showing skip it.
    virtual void AboutToShow();

private:
    QMenu* fMenu;
    TImageList* fImages = nullptr;
    std::function<void()> fUpdateActions;
};

// Fills a tool bar with buttons of our own, one per action, and fixed-size separators.
class TToolBarWrapper : public TCommandBarWrapper
{
    Q_OBJECT

public:
    explicit TToolBarWrapper(QToolBar* toolBar);

    void AddAction(QAction* action) override;
    void AddSpacer() override;
    // The buttons take the pictures' size.
    void SetImages(TImageList* images) override;

    QToolBar* ToolBar() const { return fToolBar; }

private:
    QToolBar* fToolBar;
};

// The command bars of one pane, by number. The pane owns the manager and hands out its
// ICommandBarConfig; the wrappers belong to their menus and tool bars.
class TCommandBarMgr : public ICommandBarConfig
{
public:
    TCommandBarMgr() = default;
    TCommandBarMgr(const TCommandBarMgr&) = delete;
    TCommandBarMgr& operator=(const TCommandBarMgr&) = delete;

    // Registers CommandBar under ID and gives it the current pictures.
    void AddCommandBar(TCommandBarID id, TCommandBarWrapper* commandBar);

    // ICommandBarConfig. Adding to a number that was never registered is a programming fault
    // and fails its assertion.
    void AddAction(QAction* action, TCommandBarID id) override;
    void AddAction(QAction* action, const TCommandBarIDs& ids) override;
    void AddSpacer(TCommandBarID id) override;
    void AddSpacer(const TCommandBarIDs& ids) override;
    void SetImages(TImageList* images) override;

protected:
    TImageList* Images() const { return fImageList; }

private:
    TCommandBarWrapper* Find(TCommandBarID id) const;

    QHash<TCommandBarID, QPointer<TCommandBarWrapper>> fCommandBars;
    TImageList* fImageList = nullptr;
};
