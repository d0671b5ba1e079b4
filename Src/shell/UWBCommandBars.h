#pragma once

#include "UCommandBars.h"
// THTMLElem's inline accessors need the whole browser class.
#include "Browser.UControl.h"
#include "UHTMLDOMHelper.h"

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <functional>
#include <map>
#include <memory>

class TGIFImageList;
class TLinkAction;

// The pop-up menus of the hosted browser: one per kind of context menu the page asks for (the
// numbers below), each filled with the main window's actions like any command bar. The element
// under the mouse reaches the menu's link action, and the default menus also offer the page's
// own commands ("menu-item" links) for as long as the menu shows.

// Command-bar numbers of the browser's menus: the kinds of context menu a page asks for.
namespace WBMenuKind
{
constexpr TCommandBarID Default = 0;
constexpr TCommandBarID Image = 1;
constexpr TCommandBarID Control = 2;
constexpr TCommandBarID Table = 3;
constexpr TCommandBarID TextSelect = 4;
constexpr TCommandBarID Anchor = 5;
constexpr TCommandBarID Unknown = 6;
} // namespace WBMenuKind

// The one image list of the process that every browser menu shows its pictures from: the
// program's action pictures first, then each page picture once, as menus come to need them.
// Freed with the application object.
TGIFImageList& WBSharedImageList();

// The command bars of a pane with browser menus. Their pictures go into the shared list, so that
// page pictures can be added after the action pictures.
class TWBCommandBarMgr : public TCommandBarMgr
{
public:
    // Empties the shared list, copies Images into it and gives it to every bar.
    void SetImages(TImageList* images) override;
};

// A browser pop-up menu. Before it shows, whoever fills it may refuse (a menu with nothing to
// offer does not show at all).
class TWBPopupMenu : public QMenu
{
    Q_OBJECT

public:
    using TQueryPopupEvent = std::function<void(QObject* sender, bool& cancel)>;

    explicit TWBPopupMenu(QWidget* parent = nullptr);

    // The element under the mouse when the menu was asked for.
    const THTMLElem& HTMLElem() const { return fHTMLElem; }
    void SetHTMLElem(const THTMLElem& elem) { fHTMLElem = elem; }

    void SetOnQueryPopup(TQueryPopupEvent handler) { fOnQueryPopup = std::move(handler); }

    // Asks the query-popup handler, then shows the menu at the screen point unless it refused;
    // false when refused. Returns at once: the menu stays open until the user closes it.
    bool Popup(const QPoint& pt);

private:
    THTMLElem fHTMLElem;
    TQueryPopupEvent fOnQueryPopup;
};

// The browser menus of a pane, by kind. The manager owns them.
class TWBPopupMenuMgr : public QObject
{
    Q_OBJECT

public:
    explicit TWBPopupMenuMgr(QObject* owner = nullptr);
    ~TWBPopupMenuMgr() override;

    // A new menu for a kind that has none yet; a second menu of one kind fails the assertion.
    TWBPopupMenu* AddMenu(TCommandBarID id);
    // The menu of a kind, null when there is none.
    TWBPopupMenu* Menu(TCommandBarID id) const;
    // Shows the menu of the kind, if there is one, for Elem at the screen point.
    void Popup(TCommandBarID id, const QPoint& pt, const THTMLElem& elem);

private:
    std::map<TCommandBarID, std::unique_ptr<TWBPopupMenu>> fMenus;
};

// Fills a browser menu. When the menu is a TWBPopupMenu, it is brought up to date before it is
// asked to show and refused when it would show nothing but separators. The menu's element goes
// to every link action among its items.
class TWBPopupMenuWrapper : public TPopupMenuWrapper
{
    Q_OBJECT

public:
    explicit TWBPopupMenuWrapper(QMenu* menu);

    // The element the menu was opened on; nil when the menu is not a browser menu.
    THTMLElem HTMLElem() const;

protected:
    void PopupHook() override;
    void AboutToShow() override;

private:
    bool HasVisibleCommand() const;

    // Set when the items were brought up to date for a showing that is about to begin.
    bool fUpdatedForShow = false;
};

// A menu item that lives for one showing of a menu, with the action it owns.
class TWBTempMenuItem : public QAction
{
    Q_OBJECT

public:
    explicit TWBTempMenuItem(QObject* menu);

    // Takes Action over: it goes with the item.
    void TakeAction(QAction* action);
    // The item's picture in the menu's image list, -1 for none.
    int ImageIndex() const { return fImageIndex; }
    void SetImageIndex(int index) { fImageIndex = index; }

private:
    int fImageIndex = -1;
};

// Fills a browser menu of the default, control, table or text-selection kind. Each showing also
// offers the page's own commands: its visible "menu-item" command links, then its help links,
// each group after a separator, captioned by the link's text and pictured by its option picture.
class TWBDefaultPopupMenuWrapper : public TWBPopupMenuWrapper
{
    Q_OBJECT

public:
    using TWBPopupMenuWrapper::TWBPopupMenuWrapper;

protected:
    void PopupHook() override;

private:
    void RemoveTempItems();
    void AddPageCommands();
    void AddTempItems(const THTMLElemList& anchors);
    // The index of the anchor's option picture in the menu's image list; -1 for none.
    int OptionImageIndex(const THTMLElem& anchor) const;
};
