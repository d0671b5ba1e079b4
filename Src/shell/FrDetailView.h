#pragma once

#include "FrBrowserBase.h"
#include "IntfFrameMgrs.h"
#include "UCommandBars.h"

#include <memory>

class ISearchFilter;
class TCSSBuilder;
class TWBCommandBarMgr;
class TWBController;
class TWBPopupMenuMgr;

// Turns a view into its detail page and loads it into a browser.
class TDetailPageLoader
{
public:
    // Asserts a controller; the loader does not own it.
    explicit TDetailPageLoader(TWBController* wbController);

    // Asserts a view. Errors of the page generator or the load reach the caller.
    void LoadPage(const IViewPtr& view);

private:
    TWBController* fWBController;
};

// The browser of the detail pane: shows the page of one view, marks the words of the latest
// text search in a snippet's page and offers the browser menus 0 to 6, which the main window
// fills through ICommandBarConfig.
class TDetailViewFrame : public TBrowserBaseFrame,
                         public IWBCustomiser,
                         public ISelectionMgr,
                         public IClipboardMgr,
                         public IViewItemDisplayMgr,
                         public IPaneInfo,
                         public ICommandBarConfig
{
    Q_OBJECT

public:
    explicit TDetailViewFrame(QWidget* owner);
    ~TDetailViewFrame() override;

    // IViewItemDisplayMgr
    void Display(const IViewPtr& view) override;

    // Asserts a text-search filter and marks its words in the description, source code and
    // extra sections of the page.
    void HighlightSearchResults(const ISearchFilter* filter);

    // IPaneInfo
    bool IsInteractive() override;

    // IClipboardMgr, ISelectionMgr
    bool CanCopy() override { return TBrowserBaseFrame::CanCopy(); }
    void CopyToClipboard() override { TBrowserBaseFrame::CopyToClipboard(); }
    bool CanSelectAll() override { return TBrowserBaseFrame::CanSelectAll(); }
    void SelectAll() override { TBrowserBaseFrame::SelectAll(); }

    // IWBCustomiser
    void SetExternalObj(const IWBExternal12Ptr& obj) override;
    void SetDragDropHandler(const std::shared_ptr<IDropTarget>& obj) override;

    // ICommandBarConfig: the browser menus, by kind.
    void AddAction(QAction* action, TCommandBarID id) override;
    void AddAction(QAction* action, const TCommandBarIDs& ids) override;
    void AddSpacer(TCommandBarID id) override;
    void AddSpacer(const TCommandBarIDs& ids) override;
    void SetImages(TImageList* images) override;

    // The browser menu of a kind (0 to 6).
    QMenu* PopupMenu(TCommandBarID kind) const;

    // The detail pages' own style rules, for a browser engine of the given major version: the
    // engines before 9 do not know overflow-x, so those rules are left out for them.
    static void BuildDetailCSS(TCSSBuilder& css, int engineMajorVersion);

protected:
    void BuildCSS(TCSSBuilder& css) override;

private:
    TWBPopupMenuMgr* fPopupMenuMgr;
    std::unique_ptr<TWBCommandBarMgr> fCommandBars;
    std::unique_ptr<TDetailPageLoader> fPageLoader;
};
