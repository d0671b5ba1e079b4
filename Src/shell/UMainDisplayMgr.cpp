/*
 * Keeps the overview pane and the tabbed detail pane in step, whether a command or a database
 * change causes the update. Display requests select the item in the overview and then pick, reuse
 * or create a detail tab. Database edits arrive as a sequence: evChangeBegin saves the tree state,
 * a "before" event notes the tab that shows the item, and the matching "after" event redraws the
 * overview and closes or refreshes that tab. The noted tab index and the pending flags carry the
 * state between these events, so they must come in that order.
 */
#include "UMainDisplayMgr.h"

#include "DB.UMain.h"
#include "UExceptions.h"
#include "UPreferences.h"
#include "UQuery.h"

TMainDisplayMgr::TMainDisplayMgr(const std::shared_ptr<IInterface>& overviewMgr,
                                 const std::shared_ptr<IInterface>& detailsMgr)
    : fOverviewMgr(overviewMgr), fDetailsMgr(detailsMgr)
{
    Assert(overviewMgr != nullptr, "TMainDisplayMgr.Create: OverviewMgr is nil");
    Assert(detailsMgr != nullptr, "TMainDisplayMgr.Create: DetailsMgr is nil");
    // Each manager arrives as a plain IInterface and is cast once to every role it plays. A
    // missing role gives a null pointer, which the Assert after the casts catches, so later
    // methods use the pointers unchecked.
    IInterface* overview = overviewMgr.get();
    fOverview = dynamic_cast<IOverviewDisplayMgr*>(overview);
    fOverviewTabs = dynamic_cast<ITabbedDisplayMgr*>(overview);
    fOverviewInfo = dynamic_cast<IPaneInfo*>(overview);
    Assert(fOverview && fOverviewTabs && fOverviewInfo,
           "TMainDisplayMgr.Create: OverviewMgr must support ITabbedDisplayMgr, IPaneInfo and "
           "IOverviewDisplayMgr");
    IInterface* details = detailsMgr.get();
    fDetails = dynamic_cast<IDetailPaneDisplayMgr*>(details);
    fDetailsTabs = dynamic_cast<ITabbedDisplayMgr*>(details);
    fDetailsInfo = dynamic_cast<IPaneInfo*>(details);
    fDetailsClipboard = dynamic_cast<IClipboardMgr*>(details);
    fDetailsSelection = dynamic_cast<ISelectionMgr*>(details);
    Assert(fDetails && fDetailsTabs && fDetailsInfo && fDetailsClipboard && fDetailsSelection,
           "TMainDisplayMgr.Create: DetailsMgr must support ITabbedDisplayMgr, IPaneInfo, "
           "IDetailPaneDisplayMgr, IClipboardMgr and ISelectionMgr");
    Database()->AddChangeEventHandler(
        TNotifyEventInfo::Bind<&TMainDisplayMgr::HandleDBChange>(this));
}

TMainDisplayMgr::~TMainDisplayMgr()
{
    // Must match the binding added in the constructor, or a later database event would reach a
    // destroyed object.
    Database()->RemoveChangeEventHandler(
        TNotifyEventInfo::Bind<&TMainDisplayMgr::HandleDBChange>(this));
}

void TMainDisplayMgr::Initialise(int overviewTab)
{
    Overview()->Initialise(overviewTab);
}

void TMainDisplayMgr::ReStart()
{
    // False closes the selected tab too; CloseDetailsTabs passes true to spare it.
    Details()->CloseMultipleTabs(false);
    RedisplayOverview();
}

void TMainDisplayMgr::DisplayViewItem(const IViewPtr& viewItem, bool newTab)
{
    DisplayViewItem(viewItem, newTab ? TDetailDisplayMode::ddmRequestNewTab
                                     : TDetailDisplayMode::ddmOverwrite);
}

void TMainDisplayMgr::DisplayViewItem(const IViewPtr& viewItem, TDetailDisplayMode mode)
{
    Assert(viewItem != nullptr, "TMainDisplayMgr.DisplayViewItem: ViewItem is nil");
    Overview()->SelectItem(viewItem);
    // With no tab open there is nothing to overwrite, so each mode creates a tab. ddmForceNewTab
    // does so even when another tab already shows the same item.
    if (Details()->IsEmptyTabSet() || mode == TDetailDisplayMode::ddmForceNewTab) {
        DisplayInNewDetailTab(viewItem);
        return;
    }
    Assert(mode == TDetailDisplayMode::ddmOverwrite || mode == TDetailDisplayMode::ddmRequestNewTab,
           "TMainDisplayMgr.DisplayViewItem: Mode in [ddmOverwrite, ddmRequestNewTab] expected");
    // An item that is already open is only brought to the front, in both remaining modes; with
    // ddmOverwrite the tab selected until now then keeps its content.
    const int tabIdx = Details()->FindTab(viewItem->GetKey());
    if (tabIdx >= 0) {
        fDetailsTabs->SelectTab(tabIdx);
    } else if (mode == TDetailDisplayMode::ddmRequestNewTab) {
        DisplayInNewDetailTab(viewItem);
    } else {
        Assert(mode == TDetailDisplayMode::ddmOverwrite,
               "TMainDisplayMgr.DisplayViewItem: Mode = ddmOverwrite expected");
        Details()->Display(viewItem, fDetailsTabs->SelectedTab());
    }
}

void TMainDisplayMgr::DisplayInNewDetailTab(const IViewPtr& viewItem)
{
    // CreateTab returns the index of the new tab, which still has to be selected.
    const int tabIdx = Details()->CreateTab(viewItem);
    fDetailsTabs->SelectTab(tabIdx);
}

void TMainDisplayMgr::RedisplayOverview()
{
    // Takes the query's selection as it is at this moment, so the query must be up to date before
    // the call.
    Overview()->Display(Query()->GetSelection(), true);
}

void TMainDisplayMgr::RedisplayDetailPane()
{
    if (Details()->IsEmptyTabSet())
        Details()->Clear();
    else
        Details()->Display(CurrentView(), fDetailsTabs->SelectedTab());
}

void TMainDisplayMgr::Refresh()
{
    // CurrentView stands in a nul view when no view is selected, so the overview is not handed a
    // null pointer.
    Overview()->SelectItem(CurrentView());
    RedisplayDetailPane();
}

void TMainDisplayMgr::CompleteRefresh()
{
    RedisplayOverview();
    RedisplayDetailPane();
    Details()->Reload();
}

void TMainDisplayMgr::UpdateDisplayedQuery()
{
    Overview()->Display(Query()->GetSelection(), false);
    RedisplayDetailPane();
}

void TMainDisplayMgr::SelectNextActiveTab()
{
    // The overview is asked first, so it wins if both panes are interactive; if neither is,
    // nothing happens.
    if (fOverviewInfo->IsInteractive())
        fOverviewTabs->NextTab();
    else if (fDetailsInfo->IsInteractive())
        fDetailsTabs->NextTab();
}

void TMainDisplayMgr::SelectPreviousActiveTab()
{
    if (fOverviewInfo->IsInteractive())
        fOverviewTabs->PreviousTab();
    else if (fDetailsInfo->IsInteractive())
        fDetailsTabs->PreviousTab();
}

void TMainDisplayMgr::CloseDetailsTabs(TDetailPageTabCloseOptions option)
{
    switch (option) {
    case TDetailPageTabCloseOptions::dtcSelected:
        Details()->CloseTab(fDetailsTabs->SelectedTab());
        break;
    case TDetailPageTabCloseOptions::dtcAllExceptSelected:
        Details()->CloseMultipleTabs(true);
        break;
    case TDetailPageTabCloseOptions::dtcAll:
        Details()->CloseMultipleTabs(false);
        break;
    }
    // Closing may have changed which tab is selected, so the overview and the pane are both
    // brought to the view that is current now.
    Overview()->SelectItem(CurrentView());
    RedisplayDetailPane();
}

bool TMainDisplayMgr::CanCloseDetailsTab()
{
    return !Details()->IsEmptyTabSet();
}

void TMainDisplayMgr::CreateNewDetailsTab()
{
    DisplayInNewDetailTab(TViewFactory::CreateNewTabView());
}

void TMainDisplayMgr::ShowWelcomePage()
{
    // ddmRequestNewTab goes back to a welcome page that is already open instead of adding a second
    // one, provided its key is found among the tabs.
    DisplayViewItem(TViewFactory::CreateStartPageView(), TDetailDisplayMode::ddmRequestNewTab);
}

void TMainDisplayMgr::ShowDBUpdatedPage()
{
    // ddmForceNewTab skips the search for an open tab, so each call adds a page.
    DisplayViewItem(TViewFactory::CreateDBUpdateInfoView(), TDetailDisplayMode::ddmForceNewTab);
}

bool TMainDisplayMgr::CanUpdateOverviewTreeState(TTreeNodeAction state)
{
    return Overview()->CanUpdateTreeState(state);
}

void TMainDisplayMgr::UpdateOverviewTreeState(TTreeNodeAction state)
{
    Overview()->UpdateTreeState(state);
}

bool TMainDisplayMgr::CanCopy()
{
    return fDetailsClipboard->CanCopy();
}

void TMainDisplayMgr::CopyToClipboard()
{
    fDetailsClipboard->CopyToClipboard();
}

bool TMainDisplayMgr::CanSelectAll()
{
    return fDetailsSelection->CanSelectAll();
}

void TMainDisplayMgr::SelectAll()
{
    fDetailsSelection->SelectAll();
}

void TMainDisplayMgr::SelectOverviewTab(int tabIdx)
{
    fOverviewTabs->SelectTab(tabIdx);
}

int TMainDisplayMgr::SelectedOverviewTab()
{
    return fOverviewTabs->SelectedTab();
}

void TMainDisplayMgr::SelectDetailTab(int tabIdx)
{
    fDetailsTabs->SelectTab(tabIdx);
    // The tab is selected first, so SelectedView already answers for the new tab.
    Overview()->SelectItem(Details()->SelectedView());
}

int TMainDisplayMgr::SelectedDetailTab()
{
    return fDetailsTabs->SelectedTab();
}

IViewPtr TMainDisplayMgr::CurrentView()
{
    IViewPtr view = Details()->SelectedView();
    return view ? view : TViewFactory::CreateNulView();
}

void TMainDisplayMgr::PrepareForDBReload()
{
    // The tree state has to be saved while the tree is still filled, before the Clear that
    // follows.
    Overview()->SaveTreeState();
    Overview()->Clear();
    Details()->CloseMultipleTabs(false);
    RedisplayDetailPane();
}

void TMainDisplayMgr::HandleDBChange(void*, const TEventInfo& evtInfo)
{
    auto evt = std::dynamic_pointer_cast<IDatabaseChangeEventInfo>(evtInfo);
    if (!evt)
        return;
    using K = TDatabaseChangeEventKind;
    switch (evt->GetKind()) {
    case K::evChangeBegin:
        // AddView asserts on this flag, so an added item is accepted only after a change has been
        // announced.
        fPendingChange = true;
        Overview()->SaveTreeState();
        break;
    case K::evSnippetAdded:
    case K::evCategoryAdded:
        AddView(TViewFactory::CreateDBItemView(evt->GetInfo()));
        break;
    case K::evBeforeSnippetDelete:
    case K::evBeforeSnippetChange:
    case K::evBeforeCategoryDelete:
    case K::evBeforeCategoryChange:
        // Runs while the item still exists in its old form, so its key can still be matched to an
        // open tab.
        PrepareForViewChange(TViewFactory::CreateDBItemView(evt->GetInfo()));
        break;
    case K::evSnippetDeleted:
    case K::evCategoryDeleted:
        // Uses the tab index noted by the "before" event, so no view of the deleted item has to be
        // built.
        DeleteView(fChangingDetailPageIdx);
        break;
    case K::evSnippetChanged:
    case K::evCategoryChanged:
        UpdateView(fChangingDetailPageIdx, TViewFactory::CreateDBItemView(evt->GetInfo()));
        break;
    default:
        break;
    }
}

void TMainDisplayMgr::AddView(const IViewPtr& view)
{
    Assert(fPendingChange, "TMainDisplayMgr.AddView: no change pending");
    Assert(std::dynamic_pointer_cast<ISnippetView>(view) ||
               std::dynamic_pointer_cast<ICategoryView>(view),
           "TMainDisplayMgr.AddView: View not a database item");
    // The overview is rebuilt before the selection, since the new item cannot be selected in a
    // tree drawn without it.
    RedisplayOverview();
    Overview()->SelectItem(view);
    // If no tab is open, ddmOverwrite also ends up creating one.
    DisplayViewItem(view, Preferences()->GetShowNewSnippetsInNewTabs()
                              ? TDetailDisplayMode::ddmForceNewTab
                              : TDetailDisplayMode::ddmOverwrite);
}

void TMainDisplayMgr::PrepareForViewChange(const IViewPtr& view)
{
    // A negative index means that no tab shows the item; DeleteView and UpdateView then leave out
    // their step for that tab.
    fChangingDetailPageIdx = Details()->FindTab(view->GetKey());
    // Only the selected tab is blanked. If the item is in tab 1 while tab 3 is selected, both
    // panes stay as they are until the change is done.
    if (fChangingDetailPageIdx >= 0 && fChangingDetailPageIdx == fDetailsTabs->SelectedTab()) {
        // Nothing may show the item while it changes.
        Overview()->Clear();
        Details()->Display(TViewFactory::CreateNulView(), fChangingDetailPageIdx);
    }
    fPendingViewChange = true;
}

void TMainDisplayMgr::DeleteView(int tabIdx)
{
    // Resets the flag on every way out, exceptions included, so a failed update does not leave a
    // change pending. It acts at the end of the scope, so the Assert still sees the flag as it was
    // set.
    struct TClearPending
    {
        bool& Flag;
        ~TClearPending() { Flag = false; }
    } clearPending{fPendingViewChange};
    Assert(fPendingViewChange, "TMainDisplayMgr.DeleteView: no view change pending");
    RedisplayOverview();
    // Nothing may close, create or move tabs between the "before" event and this call, or the
    // noted index would point to another tab.
    if (tabIdx >= 0)
        Details()->CloseTab(tabIdx);
    // PrepareForViewChange may have blanked the pane, and closing a tab may have selected another,
    // so the current view is drawn again.
    RedisplayDetailPane();
    Overview()->SelectItem(CurrentView());
}

void TMainDisplayMgr::UpdateView(int tabIdx, const IViewPtr& view)
{
    // Same guard as in DeleteView: the pending flag is cleared however the method ends.
    struct TClearPending
    {
        bool& Flag;
        ~TClearPending() { Flag = false; }
    } clearPending{fPendingViewChange};
    Assert(fPendingViewChange, "TMainDisplayMgr.UpdateView: no view change pending");
    RedisplayOverview();
    if (tabIdx >= 0)
        Details()->Display(view, tabIdx);
    // When the changed item is in the selected tab, the Display above has already redrawn it. With
    // the item in tab 1 and tab 3 selected, tab 1 gets the new view and tab 3 is then redrawn.
    if (tabIdx != fDetailsTabs->SelectedTab())
        RedisplayDetailPane();
    // Comes last, because rebuilding the overview and displaying the new view both affect what
    // should be selected; the choice follows the selected tab, not the changed item.
    Overview()->SelectItem(CurrentView());
}
