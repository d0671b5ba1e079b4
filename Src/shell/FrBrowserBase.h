#pragma once

#include "Browser.UIOMgr.h"
#include "UMenus.h"

#include <QPoint>
#include <QWidget>
#include <functional>

class QFrame;
class QKeyEvent;
class TCSSBuilder;
class TWBController;
class TWebBrowser;

// The base of every frame that shows HTML. It owns the browser control and its controller,
// gives every page the program's style sheet, routes links to the URL protocol handlers, reports
// script errors, lets a Shift-clicked link open outside the control, passes the window's shortcut
// keys out of the page and offers copy, select-all and the pop-up menu.
class TBrowserBaseFrame : public QWidget, public IPopupMenu
{
    Q_OBJECT

public:
    using TBuildCSSEvent = std::function<void(QObject* sender, TCSSBuilder& css)>;

    explicit TBrowserBaseFrame(QWidget* owner);
    ~TBrowserBaseFrame() override;

    bool CanCopy();
    void CopyToClipboard();
    bool CanSelectAll();
    void SelectAll();

    // IPopupMenu
    bool HasPopup() override;
    void Popup(const QPoint& pt) override;

    // The browser control has the keyboard focus of its window.
    bool IsBrowserActive() const;

    void SetOnBuildCSS(TBuildCSSEvent handler) { fOnBuildCSS = std::move(handler); }
    void SetOnHTMLEvent(TWBIOMgr::THTMLEvent handler) { fOnHTMLEvent = std::move(handler); }

    TWBController* WBController() const { return fWBController; }
    TWebBrowser* Browser() const { return wbBrowser; }

    // Starts the engine's page process on the blank page while the frame has shown nothing, so
    // that it comes up while the program does other work rather than when the first page is
    // asked for. The first page waits for the blank one (WaitForEngine).
    void StartEngine();
    // Waits until the blank page StartEngine asked for has loaded; at once when there is none.
    void WaitForEngine();

    // Whether a key goes out of the page to the window: its shortcuts and keys.
    static bool IsPassedOut(int key, Qt::KeyboardModifiers modifiers);

protected:
    // Adds the frame's style rules to every page's style sheet.
    virtual void BuildCSS(TCSSBuilder& css);
    virtual void BrowserActivated();
    virtual void HTMLEventHandler(QObject* sender, THTMLEventInfo& info);
    virtual void HTMLWindowErrorHandler(QObject* sender, const QString& desc, const QString& url,
                                        int line, bool& handled);

    void focusInEvent(QFocusEvent* event) override;

    QFrame* pnlBrowser;
    TWebBrowser* wbBrowser;

private:
    void UpdateCSS(QString& css);
    void NavigateHandler(const QString& url, bool& cancel);
    void TranslateAccel(QKeyEvent* event, bool& handled);
    void FrameEnter();

    TWBController* fWBController;
    TBuildCSSEvent fOnBuildCSS;
    TWBIOMgr::THTMLEvent fOnHTMLEvent;
    // StartEngine's blank page is on its way and nothing has waited for it yet.
    bool fStartingEngine = false;
};
