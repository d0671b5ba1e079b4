#pragma once

#include "FrTitled.h"
#include "IntfFrameMgrs.h"
#include "IntfNotifier.h"
#include "UCommandBars.h"

#include <QList>
#include <QPoint>

class QMenu;
class QMimeData;
class QTabBar;
class TDetailViewFrame;
class TPopupMenuWrapper;

// The detail pane: one tab per view, captioned by the view's description, over one browser that
// shows the page of the selected tab. Switching tabs makes the page again; the tabs keep their
// views only. The user's choice of tab goes to the main window through the notifier, which then
// selects the tab here. Command bar 7 is the tab menu; 0 to 6 are the browser's menus.
class TDetailFrame : public TTitledFrame,
                     public IClipboardMgr,
                     public ISelectionMgr,
                     public ICommandBarConfig,
                     public ISetNotifier,
                     public IWBCustomiser,
                     public IDetailPaneDisplayMgr,
                     public IPaneInfo,
                     public ITabbedDisplayMgr
{
    Q_OBJECT

public:
    static constexpr TCommandBarID cTabSetMenu = 7;

    explicit TDetailFrame(QWidget* parent = nullptr);
    ~TDetailFrame() override;

    // IDetailPaneDisplayMgr
    IViewPtr SelectedView() override;
    void SelectTab(int tabIdx) override;
    int FindTab(const IViewKeyPtr& viewKey) override;
    void Display(const IViewPtr& view, int tabIdx) override;
    void Reload() override;
    void Clear() override;
    int CreateTab(const IViewPtr& view) override;
    bool IsEmptyTabSet() override;
    void CloseTab(int tabIdx) override;
    void CloseMultipleTabs(bool keepSelected) override;

    // ITabbedDisplayMgr
    int SelectedTab() override;
    void NextTab() override;
    void PreviousTab() override;

    // IPaneInfo
    bool IsInteractive() override;

    // IClipboardMgr, ISelectionMgr
    bool CanCopy() override;
    void CopyToClipboard() override;
    bool CanSelectAll() override;
    void SelectAll() override;

    // ICommandBarConfig
    void AddAction(QAction* action, TCommandBarID id) override;
    void AddAction(QAction* action, const TCommandBarIDs& ids) override;
    void AddSpacer(TCommandBarID id) override;
    void AddSpacer(const TCommandBarIDs& ids) override;
    void SetImages(TImageList* images) override;

    // IWBCustomiser
    void SetExternalObj(const IWBExternal12Ptr& obj) override;
    void SetDragDropHandler(const std::shared_ptr<IDropTarget>& obj) override;

    // ISetNotifier
    void SetNotifier(const INotifierPtr& notifier) override;

    // Starts the browser's engine before the first page is asked for (see
    // TBrowserBaseFrame::StartEngine).
    void StartBrowser();

    // What a dragged tab carries: which tab bar it came from.
    static QString TabDragMimeType();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int TabCount() const;
    // Sets the tab control's index without taking it for the user's choice.
    void SetTabIndex(int tabIdx);
    void RemoveTab(int tabIdx);
    void ShowView(const IViewPtr& view);

    void tcViewsChange(int tabIdx);
    void tcViewsMouseDown(Qt::MouseButton button, const QPoint& pos, const QPoint& globalPos);
    void tcViewsMouseMove(Qt::MouseButtons buttons, const QPoint& pos);
    bool tcViewsDragOver(const QMimeData* data) const;
    void tcViewsDragDrop(const QPoint& pos);

    QTabBar* tcViews;
    TDetailViewFrame* frmDetailView;
    QMenu* mnuTabs;

    INotifierPtr fNotifier;
    QList<IViewPtr> fViews;
    TPopupMenuWrapper* fTabSetCmdBar;
    // Set while the tab control's index is set from here, not by the user.
    bool fSettingIndex = false;
    // The view a tab was just made with, while its page is the one shown and the program has
    // not yet gone back to its event loop: selecting that tab then finds its page already there.
    IViewPtr fNewTabView;
    // Where a left-button press on a tab was; a drag starts once the mouse has moved far enough.
    QPoint fDragStart;
    bool fDragPending = false;
};
