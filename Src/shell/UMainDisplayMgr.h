#pragma once

#include "IntfFrameMgrs.h"
#include "UMultiCastEvents.h"
#include "UView.h"

// Which detail tabs the close command closes.
enum class TDetailPageTabCloseOptions
{
    dtcSelected,
    dtcAllExceptSelected,
    dtcAll
};

// The one object through which the main window shows things. It owns no controls: it drives the
// overview and the detail pane through their interfaces, decides which detail tab shows a view,
// keeps the overview's selection in step with the selected tab and keeps both panes consistent
// with the database while it is edited.
class TMainDisplayMgr
{
public:
    // The overview must support ITabbedDisplayMgr, IPaneInfo and IOverviewDisplayMgr; the detail
    // pane ITabbedDisplayMgr, IPaneInfo, IDetailPaneDisplayMgr, IClipboardMgr and ISelectionMgr.
    TMainDisplayMgr(const std::shared_ptr<IInterface>& overviewMgr,
                    const std::shared_ptr<IInterface>& detailsMgr);
    ~TMainDisplayMgr();
    TMainDisplayMgr(const TMainDisplayMgr&) = delete;
    TMainDisplayMgr& operator=(const TMainDisplayMgr&) = delete;

    void Initialise(int overviewTab);
    // Closes every detail tab and rebuilds the overview.
    void ReStart();
    // Selects a tab that already shows the view; else shows it in a new tab (NewTab) or in the
    // selected tab. With no tab open a tab is always opened.
    void DisplayViewItem(const IViewPtr& viewItem, bool newTab);
    void Refresh();
    // After the preferences changed: everything is drawn again.
    void CompleteRefresh();
    // After a search.
    void UpdateDisplayedQuery();
    // Tab cycling in whichever pane has the focus; nothing when neither has.
    void SelectNextActiveTab();
    void SelectPreviousActiveTab();
    void CloseDetailsTabs(TDetailPageTabCloseOptions option);
    bool CanCloseDetailsTab();
    void CreateNewDetailsTab();
    void ShowWelcomePage();
    // Always in a new tab, even when a tab shows that page already.
    void ShowDBUpdatedPage();
    bool CanUpdateOverviewTreeState(TTreeNodeAction state);
    void UpdateOverviewTreeState(TTreeNodeAction state);
    bool CanCopy();
    void CopyToClipboard();
    bool CanSelectAll();
    void SelectAll();
    void SelectOverviewTab(int tabIdx);
    int SelectedOverviewTab();
    void SelectDetailTab(int tabIdx);
    int SelectedDetailTab();
    // The selected detail tab's view; a null view when no tab is open.
    IViewPtr CurrentView();
    void PrepareForDBReload();

private:
    enum class TDetailDisplayMode
    {
        ddmOverwrite,
        ddmRequestNewTab,
        ddmForceNewTab
    };

    void DisplayViewItem(const IViewPtr& viewItem, TDetailDisplayMode mode);
    void DisplayInNewDetailTab(const IViewPtr& viewItem);
    void RedisplayOverview();
    void RedisplayDetailPane();
    void HandleDBChange(void* sender, const TEventInfo& evtInfo);
    void AddView(const IViewPtr& view);
    void PrepareForViewChange(const IViewPtr& view);
    void DeleteView(int tabIdx);
    void UpdateView(int tabIdx, const IViewPtr& view);

    IOverviewDisplayMgr* Overview() const { return fOverview; }
    IDetailPaneDisplayMgr* Details() const { return fDetails; }

    std::shared_ptr<IInterface> fOverviewMgr;
    std::shared_ptr<IInterface> fDetailsMgr;
    // The interfaces of the two panes, looked up once.
    IOverviewDisplayMgr* fOverview = nullptr;
    ITabbedDisplayMgr* fOverviewTabs = nullptr;
    IPaneInfo* fOverviewInfo = nullptr;
    IDetailPaneDisplayMgr* fDetails = nullptr;
    ITabbedDisplayMgr* fDetailsTabs = nullptr;
    IPaneInfo* fDetailsInfo = nullptr;
    IClipboardMgr* fDetailsClipboard = nullptr;
    ISelectionMgr* fDetailsSelection = nullptr;
    // The detail tab showing the item about to change or go, -1 when none.
    int fChangingDetailPageIdx = -1;
    // A change or deletion was announced and its report is due.
    bool fPendingViewChange = false;
    // An edit began (the overview's tree state was saved).
    bool fPendingChange = false;
};
