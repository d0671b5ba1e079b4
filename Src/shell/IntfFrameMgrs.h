#pragma once

#include "Browser.UExternalIntf.h"
#include "IntfCommon.h"
#include "UView.h"

class IDropTarget;
class QMenu;
class TEncodedData;
class TSnippetList;

// What a pane or viewer offers to the Copy and Select All commands.
class IClipboardMgr : public virtual IInterface
{
public:
    virtual bool CanCopy() = 0;
    virtual void CopyToClipboard() = 0;
};

class ISelectionMgr : public virtual IInterface
{
public:
    virtual bool CanSelectAll() = 0;
    virtual void SelectAll() = 0;
};

// A viewer of a document that the preview dialog shows.
class IPreview : public virtual IInterface
{
public:
    virtual void Display(const TEncodedData& docContent) = 0;
    virtual void SetPopupMenu(QMenu* menu) = 0;
};

// The panes of the main window, as the display manager drives them.

// A pane of tabs.
class ITabbedDisplayMgr : public virtual IInterface
{
public:
    virtual void SelectTab(int tabIdx) = 0;
    virtual int SelectedTab() = 0;
    virtual void NextTab() = 0;
    virtual void PreviousTab() = 0;
};

class IPaneInfo : public virtual IInterface
{
public:
    // The pane has the input focus.
    virtual bool IsInteractive() = 0;
};

enum class TTreeNodeAction
{
    taExpandNode,
    taExpandAll,
    taCollapseNode,
    taCollapseAll
};

// The overview tree of the snippets of the current query.
class IOverviewDisplayMgr : public virtual IInterface
{
public:
    virtual void Initialise(int tabIdx) = 0;
    virtual void Display(const TSnippetList* snippetList, bool force) = 0;
    virtual void Clear() = 0;
    virtual void SelectItem(const IViewPtr& viewItem) = 0;
    virtual void UpdateTreeState(TTreeNodeAction state) = 0;
    virtual bool CanUpdateTreeState(TTreeNodeAction state) = 0;
    virtual void SaveTreeState() = 0;
    virtual void RestoreTreeState() = 0;
};

// The detail pane's tabs, one view each.
class IDetailPaneDisplayMgr : public virtual IInterface
{
public:
    virtual IViewPtr SelectedView() = 0;
    virtual void SelectTab(int tabIdx) = 0;
    virtual int FindTab(const IViewKeyPtr& viewKey) = 0;
    virtual void Display(const IViewPtr& view, int tabIdx) = 0;
    virtual void Reload() = 0;
    virtual void Clear() = 0;
    virtual int CreateTab(const IViewPtr& view) = 0;
    virtual bool IsEmptyTabSet() = 0;
    virtual void CloseTab(int tabIdx) = 0;
    virtual void CloseMultipleTabs(bool keepSelected) = 0;
};

// How the main window customises the detail pane's browser.
class IWBCustomiser : public virtual IInterface
{
public:
    virtual void SetExternalObj(const IWBExternal12Ptr& obj) = 0;
    virtual void SetDragDropHandler(const std::shared_ptr<IDropTarget>& obj) = 0;
};

// Shows one view.
class IViewItemDisplayMgr : public virtual IInterface
{
public:
    virtual void Display(const IViewPtr& view) = 0;
};
