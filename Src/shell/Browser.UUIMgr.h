#pragma once

#include "Browser.UControl.h"
#include "UHTMLDOMHelper.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>

class QKeyEvent;

enum class TWBScrollbarStyle
{
    sbsNormal,
    sbsFlat,
    sbsHide
};

// Decides how a browser control looks and behaves: its host style sheet, text selection, scroll
// bars, context menus, the keys the host takes, the external object and the drop target; and
// offers copy, select-all and selection commands.
class TWBUIMgr : public QObject
{
    Q_OBJECT

public:
    using TTranslateEvent = std::function<void(QObject* sender, QKeyEvent* event, bool& handled)>;
    using TMenuPopupEvent = std::function<void(QObject* sender, const QPoint& screenPt, int kind,
                                               const THTMLElem& elem, bool& handled)>;
    using TUpdateCSSEvent = std::function<void(QObject* sender, QString& css)>;
    using TNotifyEvent = std::function<void(QObject* sender)>;

    // The kinds of context menu the page asks for.
    enum TMenuKind
    {
        mkDefault = 0,
        mkImage = 1,
        mkControl = 2,
        mkTable = 3,
        mkTextSelect = 4,
        mkAnchor = 5,
        mkUnknown = 6
    };

    TWBUIMgr(TWebBrowser* wb, QObject* controller);
    ~TWBUIMgr() override;

    bool Show3dBorder() const { return fShow3dBorder; }
    void SetShow3dBorder(bool value) { fShow3dBorder = value; }
    bool AllowTextSelection() const { return fAllowTextSelection; }
    void SetAllowTextSelection(bool value);
    const QString& CSS() const { return fCSS; }
    void SetCSS(const QString& css) { fCSS = css; }
    IWBExternal12Ptr ExternScript() const { return fExternScript; }
    void SetExternScript(const IWBExternal12Ptr& obj);
    IDropTargetPtr DropTarget() const { return fDropTarget; }
    void SetDropTarget(const IDropTargetPtr& target);
    TWBScrollbarStyle ScrollbarStyle() const { return fScrollbarStyle; }
    void SetScrollbarStyle(TWBScrollbarStyle value) { fScrollbarStyle = value; }
    // Kept for the preference; the engine follows the desktop's theme by itself.
    bool UseThemes() const { return fUseThemes; }
    void SetUseThemes(bool value) { fUseThemes = value; }

    void SetOnTranslateAccel(TTranslateEvent handler) { fOnTranslateAccel = std::move(handler); }
    void SetOnMenuPopup(TMenuPopupEvent handler) { fOnMenuPopup = std::move(handler); }
    void SetOnUpdateCSS(TUpdateCSSEvent handler) { fOnUpdateCSS = std::move(handler); }
    void SetOnBrowserActivate(TNotifyEvent handler) { fOnBrowserActivate = std::move(handler); }
    void SetOnBrowserDeactivate(TNotifyEvent handler) { fOnBrowserDeactivate = std::move(handler); }

    // Puts the host's options in place for the next page: run before every page loads.
    void UpdateHostInfo();

    // Shows the pop-up menu for a page's request: the owner's handler decides first, else the
    // control's own pop-up menu shows; the engine's never does.
    void ShowContextMenu(int kind, const QPoint& screenPt, const THTMLElem& elem);
    // The default menu for the body, as asked for from the keyboard.
    void ShowPopupMenu(const QPoint& screenPt);
    bool SupportsPopupMenu() const;

    bool CanCopy() const;
    void CopyToClipboard();
    bool CanSelectAll() const;
    void SelectAll();
    void ClearSelection();
    // The scroll height of the page's body, 0 when there is none.
    int DocHeight() const;
    QString SelectedText() const;

private:
    QPointer<TWebBrowser> fWebBrowser;
    QObject* fController;
    bool fShow3dBorder = true;
    bool fAllowTextSelection = true;
    QString fCSS;
    IWBExternal12Ptr fExternScript;
    IDropTargetPtr fDropTarget;
    TWBScrollbarStyle fScrollbarStyle = TWBScrollbarStyle::sbsNormal;
    bool fUseThemes = true;
    TTranslateEvent fOnTranslateAccel;
    TMenuPopupEvent fOnMenuPopup;
    TUpdateCSSEvent fOnUpdateCSS;
    TNotifyEvent fOnBrowserDeactivate;
    TNotifyEvent fOnBrowserActivate;
};
