#pragma once

#include "FrTitled.h"
#include "IntfFrameMgrs.h"
#include "IntfNotifier.h"
#include "UCommandBars.h"
#include "USnippetIDs.h"
#include "USnippetsTVDraw.h"
#include "UView.h"
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <memory>
#include <vector>

class QMenu;
class QTabBar;
class QToolBar;
class TGrouping;
class TGroupItem;
class TSnippetList;

// A node of the overview tree: the view it stands for goes with it.
class TViewItemTreeNode : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    const IViewPtr& ViewItem() const { return fViewItem; }
    void SetViewItem(const IViewPtr& view) { fViewItem = view; }
    // True for a node made for a snippet, whose view is the factory's snippet view.
    bool IsSnippetNode() const { return fSnippetNode; }
    // The ID of the snippet a snippet node was made for: what its view's key holds, at hand
    // without a key being made for each node a search passes.
    const TSnippetID& SnippetID() const { return fSnippetID; }
    void SetSnippet(const TSnippetID& snippetID)
    {
        fSnippetID = snippetID;
        fSnippetNode = true;
    }

private:
    IViewPtr fViewItem;
    TSnippetID fSnippetID;
    bool fSnippetNode = false;
};

// The view of a node, or null when the node is not one of ours.
IViewPtr ViewOfNode(const QTreeWidgetItem* node);

// Fills a tree with the sections of one grouping of a snippet list, each section followed by its
// snippets. Sections without snippets are left out unless the preferences ask for them.
class TOverviewTreeBuilder
{
public:
    TOverviewTreeBuilder(QTreeWidget* tv, const TSnippetList* snippetList);
    virtual ~TOverviewTreeBuilder() = default;
    TOverviewTreeBuilder(const TOverviewTreeBuilder&) = delete;
    TOverviewTreeBuilder& operator=(const TOverviewTreeBuilder&) = delete;

    void Build();

    // The builder of an overview tab: 0 categorised, 1 alphabetical, 2 by snippet kind.
    static std::unique_ptr<TOverviewTreeBuilder> Create(int tabIdx, QTreeWidget* tv,
                                                        const TSnippetList* snippetList);

protected:
    virtual std::unique_ptr<TGrouping> CreateGrouping() const = 0;
    virtual IViewPtr CreateHeaderView(const TGroupItem* groupItem) const = 0;
    const TSnippetList* SnippetList() const { return fSnippetList; }

private:
    QTreeWidget* fTreeView;
    const TSnippetList* fSnippetList;
};

class TOverviewCategorisedTreeBuilder final : public TOverviewTreeBuilder
{
public:
    using TOverviewTreeBuilder::TOverviewTreeBuilder;

protected:
    std::unique_ptr<TGrouping> CreateGrouping() const override;
    IViewPtr CreateHeaderView(const TGroupItem* groupItem) const override;
};

class TOverviewAlphabeticTreeBuilder final : public TOverviewTreeBuilder
{
public:
    using TOverviewTreeBuilder::TOverviewTreeBuilder;

protected:
    std::unique_ptr<TGrouping> CreateGrouping() const override;
    IViewPtr CreateHeaderView(const TGroupItem* groupItem) const override;
};

class TOverviewSnipKindTreeBuilder final : public TOverviewTreeBuilder
{
public:
    using TOverviewTreeBuilder::TOverviewTreeBuilder;

protected:
    std::unique_ptr<TGrouping> CreateGrouping() const override;
    IViewPtr CreateHeaderView(const TGroupItem* groupItem) const override;
};

// Which sections of one overview tab are expanded. Until the tab's state is first saved it is
// restored from the start-state preference; after that as saved.
class TOverviewTreeState
{
public:
    enum class TRestorationState
    {
        rsFullExpand,
        rsFullCollapse,
        rsAsSaved
    };

    explicit TOverviewTreeState(QTreeWidget* tv);

    void SaveState();
    void RestoreState();
    // True while the state opens or closes the whole tree, rather than the sections it saved.
    bool SetsEverySection() const { return fRestoreState != TRestorationState::rsAsSaved; }

private:
    struct TSectionState
    {
        IViewKeyPtr ViewKey;
        bool Expanded;
    };

    QTreeWidget* fTV;
    std::vector<TSectionState> fSections;
    TRestorationState fRestoreState;
};

class TOverviewFrame;

// The overview's tree view: hands its mouse, key and focus events to the frame, and changes its
// selection only when the frame allows it.
class TOverviewTreeView final : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TOverviewTreeView(TOverviewFrame* frame, QWidget* parent);

    // Does nothing: typing a node's first letters must not move the selection unseen.
    void keyboardSearch(const QString& search) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    friend class TOverviewFrame;
    void BaseKeyPress(QKeyEvent* event) { QTreeWidget::keyPressEvent(event); }

    TOverviewFrame* fFrame;
};

// The overview pane: the snippets of the current query in a tree, grouped by category, by
// initial letter or by kind on three tabs. The user's clicks and keyboard moves become requests
// to show a view, sent through the notifier; the tree keeps the sections the user expanded on
// each tab for as long as the program runs.
//
// Command bar 1 is the tool bar in the title, command bar 2 the tree's pop-up menu.
class TOverviewFrame final : public TTitledFrame,
                             public ICommandBarConfig,
                             public ISetNotifier,
                             public IPaneInfo,
                             public IOverviewDisplayMgr,
                             public ITabbedDisplayMgr
{
    Q_OBJECT
public:
    static constexpr TCommandBarID cOverviewToolBar = 1;
    static constexpr TCommandBarID cOverviewPopupMenu = 2;
    static constexpr int cTabCount = 3;

    explicit TOverviewFrame(QWidget* parent = nullptr);
    ~TOverviewFrame() override;

    // ICommandBarConfig
    void AddAction(QAction* action, TCommandBarID id) override;
    void AddAction(QAction* action, const TCommandBarIDs& ids) override;
    void AddSpacer(TCommandBarID id) override;
    void AddSpacer(const TCommandBarIDs& ids) override;
    void SetImages(TImageList* images) override;

    // ISetNotifier
    void SetNotifier(const INotifierPtr& notifier) override;

    // IPaneInfo
    bool IsInteractive() override;

    // IOverviewDisplayMgr
    void Initialise(int tabIdx) override;
    void Display(const TSnippetList* snippetList, bool force) override;
    void Clear() override;
    void SelectItem(const IViewPtr& viewItem) override;
    void UpdateTreeState(TTreeNodeAction state) override;
    bool CanUpdateTreeState(TTreeNodeAction state) override;
    void SaveTreeState() override;
    void RestoreTreeState() override;

    // ITabbedDisplayMgr
    void SelectTab(int tabIdx) override;
    int SelectedTab() override;
    void NextTab() override;
    void PreviousTab() override;

    QTreeWidget* Tree() const;
    QTabBar* TabBar() const { return tcDisplayStyle; }
    QMenu* PopupMenu() const { return mnuOverview; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TTVDraw;
    friend class TOverviewTreeView;

    void Redisplay();
    void SelectNodeForView(const IViewPtr& view);
    void SelectNode(QTreeWidgetItem* node, bool makeVisible);
    QTreeWidgetItem* FindNodeForView(const IViewPtr& view) const;
    static QTreeWidgetItem* SectionHead(QTreeWidgetItem* node);
    QTreeWidgetItem* SelectedNode() const;
    QTreeWidgetItem* LastVisibleNode() const;
    QTreeWidgetItem* PrevSectionHead() const;
    QTreeWidgetItem* NextSectionHead() const;
    void ExpandAll(bool expand);
    void ShowNodeView(QTreeWidgetItem* node, bool newTab);
    void RequestViewItem(const IViewPtr& view, bool newTab);
    void SetTabIndex(int tabIdx);

    // The tree's events.
    void tvSnippetsMouseDown(QMouseEvent* event);
    bool tvSnippetsKeyDown(QKeyEvent* event);
    void tvSnippetsKeyUp(QKeyEvent* event);
    void tvSnippetsEnter(Qt::FocusReason reason);
    void tcDisplayStyleChange(int tabIdx);
    void tcDisplayStyleMouseDown(QMouseEvent* event);

    QToolBar* tbarOverview;
    QTabBar* tcDisplayStyle;
    TOverviewTreeView* tvSnippets;
    QMenu* mnuOverview;

    TTVDraw* fTVDraw;
    INotifierPtr fNotifier;
    bool fCanChange = false;
    IViewPtr fSelectedItem;
    IViewPtr fPrevSelectedItem;
    std::unique_ptr<TSnippetList> fSnippetList;
    std::vector<std::unique_ptr<TOverviewTreeState>> fTreeStates;
    TCommandBarMgr fCommandBars;
    // The tab whose tree is shown: the one a user's change of tab leaves.
    int fShownTab = 0;
    bool fSettingTab = false;
};
