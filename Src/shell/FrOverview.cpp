/*
 * Shows a list of snippets as a tree of sections, grouped in one of three ways by tab, and reports
 * the user's choice of node or tab to a notifier. Redisplay clears the tree, has the current tab's
 * builder fill it, restores the open sections and selects the node of fSelectedItem again. Mouse
 * and key events pass from the tree widget to the frame, which moves the selection and then
 * requests the page. Two flags keep this in order: fCanChange says when the tree may change its
 * selection, and fSettingTab marks tab changes made in code.
 */
#include "FrOverview.h"

#include "DB.USnippet.h"
#include "UExceptions.h"
#include "UGroups.h"
#include "UPreferences.h"
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <optional>

// Gives null for a null node too, since dynamic_cast passes null through; callers need not test
// the node first.
IViewPtr ViewOfNode(const QTreeWidgetItem* node)
{
    if (const auto* viewNode = dynamic_cast<const TViewItemTreeNode*>(node))
        return viewNode->ViewItem();
    return nullptr;
}

// TOverviewTreeBuilder

TOverviewTreeBuilder::TOverviewTreeBuilder(QTreeWidget* tv, const TSnippetList* snippetList)
    : fTreeView(tv), fSnippetList(snippetList)
{
}

// Descendants supply CreateGrouping and CreateHeaderView as a matching pair: the second casts each
// group to the item type that the first one's grouping holds. Change one and the other has to
// follow.
void TOverviewTreeBuilder::Build()
{
    const std::unique_ptr<TGrouping> grouping = CreateGrouping();
    const bool showEmpty = Preferences()->GetShowEmptySections();
    // The nodes are made apart from the tree and handed to it in one call per section and one
    // for the sections: a node made inside the tree costs the model a signal of its own.
    QList<QTreeWidgetItem*> sections;
    for (const TGroupItem* group : *grouping) {
        // With the preference set, an empty group still gets its head, a section without children.
        if (group->IsEmpty() && !showEmpty)
            continue;
        auto* section = new TViewItemTreeNode();
        section->SetViewItem(CreateHeaderView(group));
        section->setText(0, section->ViewItem()->GetDescription());
        QList<QTreeWidgetItem*> nodes;
        nodes.reserve(group->SnippetList().Count());
        for (const TSnippet* snippet : group->SnippetList()) {
            auto* node = new TViewItemTreeNode();
            node->SetViewItem(TViewFactory::CreateSnippetView(snippet));
            // The ID is kept on the node so that FindNodeForView can compare it without a database
            // lookup.
            node->SetSnippet(snippet->ID());
            // What the snippet's view describes, without it looking the snippet up again.
            node->setText(0, snippet->DisplayName());
            nodes.append(node);
        }
        // The section now owns its nodes and deletes them with itself; addTopLevelItems later does
        // the same for the sections.
        section->addChildren(nodes);
        sections.append(section);
    }
    fTreeView->addTopLevelItems(sections);
}

// The index is the position of a tab in tcDisplayStyle, so the cases must keep the order in which
// the frame adds its tabs: categorised, alphabetical, snippet kind.
std::unique_ptr<TOverviewTreeBuilder> TOverviewTreeBuilder::Create(int tabIdx, QTreeWidget* tv,
                                                                   const TSnippetList* snippetList)
{
    switch (tabIdx) {
    case 0:
        return std::make_unique<TOverviewCategorisedTreeBuilder>(tv, snippetList);
    case 1:
        return std::make_unique<TOverviewAlphabeticTreeBuilder>(tv, snippetList);
    case 2:
        return std::make_unique<TOverviewSnipKindTreeBuilder>(tv, snippetList);
    default:
        Assert(false, "TOverviewTreeBuilder.Create: TabIdx out range");
        return nullptr;
    }
}

std::unique_ptr<TGrouping> TOverviewCategorisedTreeBuilder::CreateGrouping() const
{
    return std::make_unique<TCategoryGrouping>(SnippetList());
}

IViewPtr TOverviewCategorisedTreeBuilder::CreateHeaderView(const TGroupItem* groupItem) const
{
    return TViewFactory::CreateCategoryView(
        static_cast<const TCategoryGroupItem*>(groupItem)->Category());
}

std::unique_ptr<TGrouping> TOverviewAlphabeticTreeBuilder::CreateGrouping() const
{
    return std::make_unique<TAlphaGrouping>(SnippetList());
}

IViewPtr TOverviewAlphabeticTreeBuilder::CreateHeaderView(const TGroupItem* groupItem) const
{
    return TViewFactory::CreateInitialLetterView(
        static_cast<const TAlphaGroupItem*>(groupItem)->Letter());
}

std::unique_ptr<TGrouping> TOverviewSnipKindTreeBuilder::CreateGrouping() const
{
    return std::make_unique<TSnipKindGrouping>(SnippetList());
}

IViewPtr TOverviewSnipKindTreeBuilder::CreateHeaderView(const TGroupItem* groupItem) const
{
    return TViewFactory::CreateSnippetKindView(
        static_cast<const TSnipKindGroupItem*>(groupItem)->SnipKindInfo());
}

// TOverviewTreeState

TOverviewTreeState::TOverviewTreeState(QTreeWidget* tv)
    : fTV(tv),
      fRestoreState(Preferences()->GetOverviewStartState() == TOverviewStartState::ossCollapsed
                        ? TRestorationState::rsFullCollapse
                        : TRestorationState::rsFullExpand)
{
}

// Records view keys instead of node pointers, because Redisplay deletes the nodes before the state
// is used again.
void TOverviewTreeState::SaveState()
{
    fSections.clear();
    for (int i = 0; i < fTV->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* section = fTV->topLevelItem(i);
        const IViewPtr view = ViewOfNode(section);
        if (view)
            fSections.push_back({view->GetKey(), section->isExpanded()});
    }
    // From the first save on, the start state from the preferences no longer counts for this tab.
    fRestoreState = TRestorationState::rsAsSaved;
}

void TOverviewTreeState::RestoreState()
{
    switch (fRestoreState) {
    case TRestorationState::rsFullExpand:
        fTV->expandAll();
        break;
    case TRestorationState::rsFullCollapse:
        fTV->collapseAll();
        break;
    case TRestorationState::rsAsSaved:
        // Sections are matched by key, so their order may have changed. If A was saved closed and
        // the tree now holds A and C, A is closed and C, unknown to the state, stays as Redisplay
        // left it: open.
        for (int i = 0; i < fTV->topLevelItemCount(); ++i) {
            QTreeWidgetItem* section = fTV->topLevelItem(i);
            const IViewPtr view = ViewOfNode(section);
            if (!view)
                continue;
            const IViewKeyPtr key = view->GetKey();
            for (const TSectionState& saved : fSections) {
                if (saved.ViewKey && saved.ViewKey->IsEqual(key)) {
                    section->setExpanded(saved.Expanded);
                    break;
                }
            }
        }
        break;
    }
}

// TOverviewFrame::TTVDraw

// Sections are views of groups; a node is user-defined when its view shows something of the
// user database.
class TOverviewFrame::TTVDraw final : public TSnippetsTVDraw
{
public:
    explicit TTVDraw(TOverviewFrame* frame) : TSnippetsTVDraw(frame), fFrame(frame) {}

    bool IsUserDefinedNode(const QModelIndex& index) const override
    {
        // The index being drawn is mapped back to its tree item; an item without a view counts as
        // not user-defined.
        const IViewPtr view = ViewOfNode(fFrame->Tree()->itemFromIndex(index));
        return view && view->IsUserDefined();
    }

    bool IsSectionHeadNode(const QModelIndex& index) const override
    {
        const IViewPtr view = ViewOfNode(fFrame->Tree()->itemFromIndex(index));
        return view && view->IsGrouping();
    }

private:
    TOverviewFrame* fFrame;
};

// TOverviewTreeView

namespace
{

// The program's style, except that a selected row's expand button is not highlighted: the
// drawer shows the selection of an unfocused tree quietly, and a bright strip beside it would not
// be.
class TTreeStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ItemView_ShowDecorationSelected)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

TOverviewTreeView::TOverviewTreeView(TOverviewFrame* frame, QWidget* parent)
    : QTreeWidget(parent), fFrame(frame)
{
    // A style of its own, so that the application's is neither shared nor freed with the tree.
    if (QStyle* base = QStyleFactory::create(QApplication::style()->name())) {
        // The proxy style takes ownership of the base style. QWidget::setStyle does not take
        // ownership, so the tree is made the proxy's parent and frees it. If the factory knows no
        // style of that name, the tree keeps the application's.
        auto* treeStyle = new TTreeStyle(base);
        treeStyle->setParent(this);
        setStyle(treeStyle);
    }
}

void TOverviewTreeView::keyboardSearch(const QString& search)
{
    // Typing a node's first letters would move the selection without a request being sent.
    Q_UNUSED(search);
}

// Handles the press without the base class, so that selecting a node is left to the frame. The
// expand button lies left of the item's rectangle: where that starts at 12 pixels, a click at 5 is
// on the button and one at 20 is on the node.
void TOverviewTreeView::mousePressEvent(QMouseEvent* event)
{
    QTreeWidgetItem* node = itemAt(event->position().toPoint());
    // A click on a section's expand button opens or closes it without selecting anything.
    if (node && event->button() == Qt::LeftButton && node->childCount() > 0 &&
        event->position().x() < visualItemRect(node).left()) {
        node->setExpanded(!node->isExpanded());
        return;
    }
    fFrame->tvSnippetsMouseDown(event);
}

void TOverviewTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click on a section opens or closes it; a second click on the button area is just
    // another click.
    QTreeWidgetItem* node = itemAt(event->position().toPoint());
    // Qt sends a double-click event in place of the second press. The first press has already
    // selected the node, so nothing is selected here; button-area clicks, other mouse buttons and
    // Shift or Alt fall through to the ordinary press.
    if (node && event->button() == Qt::LeftButton &&
        event->position().x() >= visualItemRect(node).left() &&
        !(event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))) {
        // A snippet node has no children, so its double click does nothing more.
        if (node->childCount() > 0)
            node->setExpanded(!node->isExpanded());
        return;
    }
    mousePressEvent(event);
}

// The base class never saw the press, so the release is kept from it too.
void TOverviewTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void TOverviewTreeView::mouseMoveEvent(QMouseEvent* event)
{
    // Hot tracking only: dragging over the nodes must not select them.
    if (event->buttons() == Qt::NoButton)
        QTreeWidget::mouseMoveEvent(event);
}

// The frame gets the key first; the tree handles just what the frame turns down.
void TOverviewTreeView::keyPressEvent(QKeyEvent* event)
{
    if (!fFrame->tvSnippetsKeyDown(event))
        QTreeWidget::keyPressEvent(event);
}

void TOverviewTreeView::keyReleaseEvent(QKeyEvent* event)
{
    QTreeWidget::keyReleaseEvent(event);
    // A key held down sends repeated releases. Skipping them means that the page is requested
    // once, when the key is let go.
    if (!event->isAutoRepeat())
        fFrame->tvSnippetsKeyUp(event);
}

void TOverviewTreeView::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    fFrame->tvSnippetsEnter(event->reason());
}

// Qt asks here what a change of the current item should do to the selection. NoUpdate refuses the
// selection but not the move of the current item, so the two can differ; SelectedNode allows for
// that.
QItemSelectionModel::SelectionFlags TOverviewTreeView::selectionCommand(const QModelIndex& index,
                                                                        const QEvent* event) const
{
    if (!fFrame->fCanChange)
        return QItemSelectionModel::NoUpdate;
    return QTreeWidget::selectionCommand(index, event);
}

// TOverviewFrame

namespace
{

// Used on both press and release: the press lets the tree move its selection for these keys, and
// the release requests the page of the node reached. Both must therefore work from the same set.
bool IsNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// Qt tells the main Return key from the Enter key of the keypad; both count.
bool IsEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The modifiers that count for the tree's keys: the keypad flag says where a key is, not what
// the user holds.
Qt::KeyboardModifiers HeldModifiers(const QInputEvent* event)
{
    // An Up key on the keypad reports just the keypad flag, which is masked out here, so it passes
    // for a key without modifiers.
    return event->modifiers() &
           (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

} // namespace

// Both remembered items start as nul views rather than null pointers, so RequestViewItem has
// objects to compare from the first click.
TOverviewFrame::TOverviewFrame(QWidget* parent)
    : TTitledFrame(parent), fSelectedItem(TViewFactory::CreateNulView()),
      fPrevSelectedItem(TViewFactory::CreateNulView()),
      fSnippetList(std::make_unique<TSnippetList>())
{
    setObjectName(QStringLiteral("frmOverview"));
    SetTitle(tr("Overview"));

    tbarOverview = new QToolBar(this);
    tbarOverview->setObjectName(QStringLiteral("tbarOverview"));
    tbarOverview->setToolButtonStyle(Qt::ToolButtonIconOnly);
    TitleLayout()->addWidget(tbarOverview, 0, Qt::AlignRight | Qt::AlignVCenter);

    tcDisplayStyle = new QTabBar(this);
    tcDisplayStyle->setObjectName(QStringLiteral("tcDisplayStyle"));
    // Rows of tabs rather than scroll arrows when the pane is narrow.
    tcDisplayStyle->setExpanding(false);
    tcDisplayStyle->setUsesScrollButtons(false);
    tcDisplayStyle->setElideMode(Qt::ElideNone);
    tcDisplayStyle->addTab(tr("Categorised"));
    tcDisplayStyle->addTab(tr("Alphabetical"));
    tcDisplayStyle->addTab(tr("Snippet Kind"));
    // Adding the first tab already makes it current. Neither that nor this call is reported,
    // because the signal is connected further down.
    tcDisplayStyle->setCurrentIndex(0);
    tcDisplayStyle->installEventFilter(this);
    connect(tcDisplayStyle, &QTabBar::currentChanged, this,
            [this](int idx) { tcDisplayStyleChange(idx); });
    ClientLayout()->addWidget(tcDisplayStyle);

    tvSnippets = new TOverviewTreeView(this, this);
    tvSnippets->setObjectName(QStringLiteral("tvSnippets"));
    tvSnippets->setFrameShape(QFrame::NoFrame);
    tvSnippets->setHeaderHidden(true);
    tvSnippets->setColumnCount(1);
    tvSnippets->setIndentation(12);
    tvSnippets->setRootIsDecorated(true);
    // Without tracking, Qt sends no moves while the buttons are up, and mouseMoveEvent would have
    // nothing to pass on.
    tvSnippets->setMouseTracking(true);
    tvSnippets->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvSnippets->setSelectionMode(QAbstractItemView::SingleSelection);
    // The pop-up menu is opened from tvSnippetsMouseDown instead, after the node under the pointer
    // has been selected.
    tvSnippets->setContextMenuPolicy(Qt::NoContextMenu);
    tvSnippets->setExpandsOnDoubleClick(false);
    // Lets Qt measure one row for all of them; it holds as long as the delegate draws rows of
    // equal height.
    tvSnippets->setUniformRowHeights(true);
    tvSnippets->setFocusPolicy(Qt::StrongFocus);
    ClientLayout()->addWidget(tvSnippets, 1);

    mnuOverview = new QMenu(this);
    mnuOverview->setObjectName(QStringLiteral("mnuOverview"));

    fCommandBars.AddCommandBar(cOverviewToolBar, new TToolBarWrapper(tbarOverview));
    fCommandBars.AddCommandBar(cOverviewPopupMenu, new TPopupMenuWrapper(mnuOverview));

    fTVDraw = new TTVDraw(this);
    tvSnippets->setItemDelegate(fTVDraw);

    // One state for each tab, in tab order, so that fTreeStates is indexed by tab. All of them
    // work on the same tree, which shows one tab at a time.
    for (int i = 0; i < cTabCount; ++i)
        fTreeStates.push_back(std::make_unique<TOverviewTreeState>(tvSnippets));
}

TOverviewFrame::~TOverviewFrame()
{
    // The tab bar outlives this destructor's body: its signals and events must not reach a
    // frame whose members are gone.
    tcDisplayStyle->removeEventFilter(this);
    disconnect(tcDisplayStyle, nullptr, this, nullptr);
}

QTreeWidget* TOverviewFrame::Tree() const
{
    return tvSnippets;
}

void TOverviewFrame::AddAction(QAction* action, TCommandBarID id)
{
    fCommandBars.AddAction(action, id);
}

void TOverviewFrame::AddAction(QAction* action, const TCommandBarIDs& ids)
{
    fCommandBars.AddAction(action, ids);
}

void TOverviewFrame::AddSpacer(TCommandBarID id)
{
    fCommandBars.AddSpacer(id);
}

void TOverviewFrame::AddSpacer(const TCommandBarIDs& ids)
{
    fCommandBars.AddSpacer(ids);
}

void TOverviewFrame::SetImages(TImageList* images)
{
    fCommandBars.SetImages(images);
}

void TOverviewFrame::SetNotifier(const INotifierPtr& notifier)
{
    fNotifier = notifier;
}

bool TOverviewFrame::IsInteractive()
{
    // Null when no widget of the application has the keyboard focus.
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

// Unlike SelectTab, saves no tree state first, so the start state from the preferences is still
// there for the first display.
void TOverviewFrame::Initialise(int tabIdx)
{
    Assert(tabIdx >= 0 && tabIdx < cTabCount, "TOverviewFrame.Initialise: TabIdx out range");
    SetTabIndex(tabIdx);
    Redisplay();
}

// Keeps its own list and rebuilds the tree just when the snippets differ. With force it also
// rebuilds for an equal list, as is needed when the snippets' names or groups have changed. A null
// list empties the tree.
void TOverviewFrame::Display(const TSnippetList* snippetList, bool force)
{
    if (force || !fSnippetList->IsEqual(snippetList)) {
        // Both lists keep their snippets in ID order: each one's place is the end, found without
        // the comparisons of a sorted insert (thousands per display of a large database).
        fSnippetList->Clear();
        if (snippetList)
            for (TSnippet* snippet : *snippetList)
                fSnippetList->AppendInOrder(snippet);
        Redisplay();
    }
}

void TOverviewFrame::Clear()
{
    // Replaces the remembered item as well, so that a later Display does not select what was shown
    // before.
    SelectItem(nullptr);
    Display(nullptr, false);
}

// For selections that come from outside the tree. Setting both remembered items means that no
// request goes to the notifier, and that a later click on the same node counts as no change.
void TOverviewFrame::SelectItem(const IViewPtr& viewItem)
{
    SelectNodeForView(viewItem);
    fSelectedItem = TViewFactory::Clone(viewItem);
    fPrevSelectedItem = TViewFactory::Clone(viewItem);
}

void TOverviewFrame::SaveTreeState()
{
    fTreeStates[SelectedTab()]->SaveState();
}

void TOverviewFrame::RestoreTreeState()
{
    fTreeStates[SelectedTab()]->RestoreState();
}

void TOverviewFrame::SelectTab(int tabIdx)
{
    Assert(tabIdx >= 0 && tabIdx < cTabCount, "TOverviewFrame.SelectTab: TabIdx out range");
    if (tabIdx != SelectedTab()) {
        // Has to come before the tab changes, since SaveTreeState picks the state by the current
        // tab.
        SaveTreeState();
        SetTabIndex(tabIdx);
    }
    Redisplay();
}

int TOverviewFrame::SelectedTab()
{
    return tcDisplayStyle->currentIndex();
}

void TOverviewFrame::NextTab()
{
    // Wraps round: with three tabs, tab 2 is followed by (2 + 1) % 3 = 0.
    SelectTab((SelectedTab() + 1) % cTabCount);
}

void TOverviewFrame::PreviousTab()
{
    // Adding the count keeps the dividend from going negative: from tab 0, (0 + 3 - 1) % 3 = 2,
    // whereas -1 % 3 is -1 in C++.
    SelectTab((SelectedTab() + cTabCount - 1) % cTabCount);
}

void TOverviewFrame::SetTabIndex(int tabIdx)
{
    // Setting the tab in code is not the user's change: nothing is saved or requested for it.
    fSettingTab = true;
    // The tab bar emits its signal during this call, so the handler runs while the flag is set and
    // returns at once.
    tcDisplayStyle->setCurrentIndex(tabIdx);
    fSettingTab = false;
    fShownTab = tabIdx;
}

void TOverviewFrame::Redisplay()
{
    tvSnippets->setUpdatesEnabled(false);
    // Keeps clearing and refilling the tree from selecting a node as a side effect.
    fCanChange = false;
    tvSnippets->clear();
    if (!fSnippetList->IsEmpty()) {
        TOverviewTreeBuilder::Create(SelectedTab(), tvSnippets, fSnippetList.get())->Build();
        // Sections the saved state does not know stay open; a whole-tree state sets every
        // section itself, so opening them all first would only lay the tree out twice.
        TOverviewTreeState* state = fTreeStates[SelectedTab()].get();
        if (!state->SetsEverySection())
            tvSnippets->expandAll();
        state->RestoreState();
    }
    fShownTab = SelectedTab();
    tvSnippets->setUpdatesEnabled(true);
    // The item may be absent from the new list. The tree then shows no selection, but
    // fSelectedItem is kept and is selected again once a later list holds it.
    if (!fSnippetList->IsEmpty())
        SelectNodeForView(fSelectedItem);
}

QTreeWidgetItem* TOverviewFrame::FindNodeForView(const IViewPtr& view) const
{
    if (!view)
        return nullptr;
    // A snippet node's view equals only a snippet view of the same snippet, and asking it looks
    // both snippets up in the database, for every node. So the view's snippet is looked up once,
    // when the first snippet node is reached, and each snippet node compares the ID it was made
    // with, as its view's key would; a view of anything else passes the snippet nodes by.
    auto snippetView = std::dynamic_pointer_cast<ISnippetView>(view);
    std::optional<TSnippetID> snippetID;
    // The iterator also visits nodes inside closed sections, so a hidden snippet is found as well.
    for (QTreeWidgetItemIterator it(tvSnippets); *it; ++it) {
        const auto* node = dynamic_cast<const TViewItemTreeNode*>(*it);
        if (!node || !node->ViewItem())
            continue;
        if (node->IsSnippetNode()) {
            if (!snippetView)
                continue;
            if (!snippetID) {
                const TSnippet* snippet = snippetView->GetSnippet();
                if (!snippet) {
                    // The view's snippet cannot be found, so no snippet node can match; dropping
                    // the view makes the loop pass the rest by without asking again.
                    snippetView.reset();
                    continue;
                }
                snippetID = snippet->ID();
            }
            if (node->SnippetID() == *snippetID)
                return *it;
        } else if (node->ViewItem()->IsEqual(view)) {
            return *it;
        }
    }
    return nullptr;
}

// Without a matching node, or with a null view, the tree ends up with nothing selected and
// scrolled to its top.
void TOverviewFrame::SelectNodeForView(const IViewPtr& view)
{
    if (QTreeWidgetItem* node = FindNodeForView(view)) {
        SelectNode(node, true);
        return;
    }
    fCanChange = false;
    // Qt keeps the current item and the selection apart, so both have to be cleared.
    tvSnippets->setCurrentItem(nullptr);
    tvSnippets->clearSelection();
    if (tvSnippets->topLevelItemCount() > 0)
        tvSnippets->scrollToItem(tvSnippets->topLevelItem(0), QAbstractItemView::PositionAtTop);
}

// Moves the highlight without requesting a page; callers that want the page follow it with
// ShowNodeView. Selection is open just for the length of this call, as selectionCommand refuses it
// while fCanChange is false.
void TOverviewFrame::SelectNode(QTreeWidgetItem* node, bool makeVisible)
{
    fCanChange = true;
    tvSnippets->setCurrentItem(node);
    if (!node)
        tvSnippets->clearSelection();
    fCanChange = false;
    // Scrolling to a node also opens the closed section it lies in, so a tree restored as
    // collapsed still shows its selected snippet.
    if (makeVisible && node)
        tvSnippets->scrollToItem(node);
}

QTreeWidgetItem* TOverviewFrame::SelectedNode() const
{
    QTreeWidgetItem* node = tvSnippets->currentItem();
    // The current item alone is not enough, since it can have moved while selecting was refused.
    return node && node->isSelected() ? node : nullptr;
}

// Climbs to the top-level node. A section's head gives itself, and null gives null.
QTreeWidgetItem* TOverviewFrame::SectionHead(QTreeWidgetItem* node)
{
    while (node && node->parent())
        node = node->parent();
    return node;
}

// Steps down row by row; itemBelow passes over the nodes of closed sections. If the last section
// is closed, its head is the result, and an empty tree gives null.
QTreeWidgetItem* TOverviewFrame::LastVisibleNode() const
{
    QTreeWidgetItem* node = nullptr;
    for (QTreeWidgetItem* next = tvSnippets->topLevelItem(0); next;
         next = tvSnippets->itemBelow(next))
        node = next;
    return node;
}

// From a snippet this goes to the head of its own section, and from a head to the one before. The
// first head stays where it is, and with nothing selected the first section is taken, or null in
// an empty tree.
QTreeWidgetItem* TOverviewFrame::PrevSectionHead() const
{
    QTreeWidgetItem* selected = SelectedNode();
    if (!selected)
        return tvSnippets->topLevelItem(0);
    QTreeWidgetItem* section = SectionHead(selected);
    if (section != selected)
        return section;
    const int idx = tvSnippets->indexOfTopLevelItem(section);
    return idx > 0 ? tvSnippets->topLevelItem(idx - 1) : section;
}

QTreeWidgetItem* TOverviewFrame::NextSectionHead() const
{
    QTreeWidgetItem* selected = SelectedNode();
    if (!selected)
        return tvSnippets->topLevelItem(0);
    QTreeWidgetItem* section = SectionHead(selected);
    const int idx = tvSnippets->indexOfTopLevelItem(section);
    // In the last of three sections idx is 2, and 2 + 1 is not below 3, so the result is that
    // section's own head, also when one of its snippets is selected.
    return idx + 1 < tvSnippets->topLevelItemCount() ? tvSnippets->topLevelItem(idx + 1) : section;
}

void TOverviewFrame::ExpandAll(bool expand)
{
    if (expand)
        tvSnippets->expandAll();
    else
        tvSnippets->collapseAll();
}

void TOverviewFrame::ShowNodeView(QTreeWidgetItem* node, bool newTab)
{
    if (node)
        RequestViewItem(ViewOfNode(node), newTab);
}

void TOverviewFrame::RequestViewItem(const IViewPtr& view, bool newTab)
{
    fSelectedItem = TViewFactory::Clone(view);
    // A click on the node already shown requests nothing, even when it asks for a new tab.
    if (!fSelectedItem->IsEqual(fPrevSelectedItem)) {
        // Recorded before the notifier is called, so that a request made during that call is
        // compared with the new item.
        fPrevSelectedItem = TViewFactory::Clone(view);
        if (fNotifier)
            fNotifier->ShowViewItem(fSelectedItem, newTab);
    }
}

void TOverviewFrame::UpdateTreeState(TTreeNodeAction state)
{
    // The section follows from the remembered item, not from the tree's current node. It is null
    // when that item has no node in the tree.
    QTreeWidgetItem* section = SectionHead(FindNodeForView(fSelectedItem));
    tvSnippets->setUpdatesEnabled(false);
    switch (state) {
    case TTreeNodeAction::taExpandNode:
        if (section)
            section->setExpanded(true);
        SelectNodeForView(fSelectedItem);
        break;
    case TTreeNodeAction::taExpandAll:
        ExpandAll(true);
        SelectNodeForView(fSelectedItem);
        break;
    case TTreeNodeAction::taCollapseNode:
        // The head is selected before its section closes, so that the selection does not vanish
        // with a hidden snippet; the head's page is then requested to match. A null section just
        // clears the selection.
        SelectNode(section, false);
        if (section) {
            section->setExpanded(false);
            ShowNodeView(section, false);
        }
        break;
    case TTreeNodeAction::taCollapseAll:
        SelectNode(section, false);
        // All sections close even when there is no selected one; ShowNodeView then ignores the
        // null node.
        ExpandAll(false);
        ShowNodeView(section, false);
        break;
    }
    tvSnippets->setUpdatesEnabled(true);
}

bool TOverviewFrame::CanUpdateTreeState(TTreeNodeAction state)
{
    switch (state) {
    case TTreeNodeAction::taExpandNode:
    case TTreeNodeAction::taCollapseNode: {
        // A selected snippet stands for its section. For a given section one of the two actions is
        // allowed and the other is not, depending on whether it is open.
        const QTreeWidgetItem* section = SectionHead(SelectedNode());
        if (!section)
            return false;
        return state == TTreeNodeAction::taExpandNode ? !section->isExpanded()
                                                      : section->isExpanded();
    }
    case TTreeNodeAction::taExpandAll:
    case TTreeNodeAction::taCollapseAll:
        return true;
    }
    return false;
}

void TOverviewFrame::tvSnippetsMouseDown(QMouseEvent* event)
{
    const Qt::KeyboardModifiers mods = HeldModifiers(event);
    if (mods & (Qt::ShiftModifier | Qt::AltModifier))
        return;
    // A point on a node's row, its text or the room to its right.
    QTreeWidgetItem* node = tvSnippets->itemAt(event->position().toPoint());
    if (!node)
        return;
    switch (event->button()) {
    case Qt::LeftButton:
    case Qt::MiddleButton:
    case Qt::RightButton:
        // No scrolling: the node is under the pointer already.
        SelectNode(node, false);
        // Ctrl has to be the sole modifier for a new tab; with Ctrl and Meta together the page
        // opens in the usual way.
        ShowNodeView(node, mods == Qt::ControlModifier);
        if (event->button() == Qt::RightButton)
            mnuOverview->popup(event->globalPosition().toPoint());
        break;
    default:
        break;
    }
}

// Returns true when the tree must not handle the key itself. A press at most moves the selection
// or scrolls; the page is requested on release, so holding an arrow key runs through the nodes
// without loading the page of each.
bool TOverviewFrame::tvSnippetsKeyDown(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = HeldModifiers(event);
    if (mods & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) {
        const bool ctrlOnly = mods == Qt::ControlModifier;
        const bool shiftOnly = mods == Qt::ShiftModifier;
        QScrollBar* vert = tvSnippets->verticalScrollBar();
        QScrollBar* horz = tvSnippets->horizontalScrollBar();
        if (ctrlOnly && key == Qt::Key_End) {
            if (QTreeWidgetItem* last = LastVisibleNode())
                SelectNode(last, true);
        } else if (ctrlOnly && key == Qt::Key_Home) {
            if (QTreeWidgetItem* first = tvSnippets->topLevelItem(0))
                SelectNode(first, true);
        } else if (ctrlOnly && key == Qt::Key_Up) {
            // Ctrl with an arrow key scrolls and leaves the selection alone, so its release
            // requests no page.
            vert->triggerAction(QAbstractSlider::SliderSingleStepSub);
        } else if (ctrlOnly && key == Qt::Key_Down) {
            vert->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        } else if (ctrlOnly && key == Qt::Key_Left) {
            horz->triggerAction(QAbstractSlider::SliderSingleStepSub);
        } else if (ctrlOnly && key == Qt::Key_Right) {
            horz->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        } else if (shiftOnly && key == Qt::Key_Up) {
            if (QTreeWidgetItem* head = PrevSectionHead())
                SelectNode(head, true);
        } else if (shiftOnly && key == Qt::Key_Down) {
            if (QTreeWidgetItem* head = NextSectionHead())
                SelectNode(head, true);
        }
        // Alt+F4 closes the window; every other key with a modifier stops here.
        if (key == Qt::Key_F4 && mods == Qt::AltModifier) {
            // Ignoring the event passes it on towards the window, while returning true keeps it
            // from the tree.
            event->ignore();
            return true;
        }
        event->accept();
        return true;
    }
    if (IsEnterKey(key)) {
        // Enter acts on release; the tree must not take it as an activation.
        event->accept();
        return true;
    }
    if (IsNavigationKey(key)) {
        fCanChange = true;
        // The frame calls BaseKeyPress because keyPressEvent would lead straight back here.
        // fCanChange is set around the call so that the tree may select the node it moves to.
        tvSnippets->BaseKeyPress(event);
        fCanChange = false;
        return true;
    }
    return false;
}

void TOverviewFrame::tvSnippetsKeyUp(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = HeldModifiers(event);
    // These three cases mirror the presses that can move the selection. A key added to
    // tvSnippetsKeyDown for moving needs its counterpart here, or its page is not requested.
    const bool moved =
        (mods == Qt::NoModifier && IsNavigationKey(key)) ||
        (mods == Qt::ControlModifier && (key == Qt::Key_End || key == Qt::Key_Home)) ||
        (mods == Qt::ShiftModifier && (key == Qt::Key_Up || key == Qt::Key_Down));
    if (moved) {
        ShowNodeView(SelectedNode(), false);
    } else if (mods == Qt::NoModifier && IsEnterKey(key)) {
        const QTreeWidgetItem* node = SelectedNode();
        const IViewPtr view = ViewOfNode(node);
        // Enter opens or closes a section and does nothing on a snippet. With no node selected the
        // view is null, so node is not touched.
        if (view && view->IsGrouping())
            UpdateTreeState(node->isExpanded() ? TTreeNodeAction::taCollapseNode
                                               : TTreeNodeAction::taExpandNode);
    }
    fCanChange = false;
}

void TOverviewFrame::tvSnippetsEnter(Qt::FocusReason reason)
{
    // A click that brings the focus selects its own node; choosing the first one as well would
    // show a page the user never asked for.
    if (reason == Qt::MouseFocusReason)
        return;
    // A selection that already exists is kept when the focus returns.
    if (tvSnippets->topLevelItemCount() > 0 && !SelectedNode()) {
        QTreeWidgetItem* first = tvSnippets->topLevelItem(0);
        SelectNode(first, true);
        ShowNodeView(first, false);
    }
}

// Runs after the tab bar has changed, so SelectedTab already gives the new tab and fShownTab has
// to say whose sections the tree still shows. The tree is not rebuilt here. Going from tab 0 to 1
// saves state 0 and reports 1; a SelectTab(1) that follows finds tab 1 current and so does not
// store tab 0's sections under it.
void TOverviewFrame::tcDisplayStyleChange(int tabIdx)
{
    if (fSettingTab)
        return;
    // The tree still shows the tab the user left: keep its sections for the way back.
    if (fShownTab >= 0 && fShownTab < cTabCount)
        fTreeStates[fShownTab]->SaveState();
    fShownTab = tabIdx;
    if (fNotifier)
        fNotifier->ChangeOverviewStyle(tabIdx);
}

void TOverviewFrame::tcDisplayStyleMouseDown(QMouseEvent* event)
{
    const int tabIdx = tcDisplayStyle->tabAt(event->position().toPoint());
    // tabAt gives -1 for a point beside the tabs.
    if (tabIdx < 0)
        return;
    tcDisplayStyle->setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::RightButton)
        return;
    // Setting the tab that is already current emits no signal, so the notifier is told directly.
    // For another tab, setCurrentIndex emits the signal and tcDisplayStyleChange does the rest.
    if (tabIdx == SelectedTab()) {
        if (fNotifier)
            fNotifier->ChangeOverviewStyle(tabIdx);
    } else {
        tcDisplayStyle->setCurrentIndex(tabIdx);
    }
}

bool TOverviewFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tcDisplayStyle && event->type() == QEvent::MouseButtonPress)
        tcDisplayStyleMouseDown(static_cast<QMouseEvent*>(event));
    // The press is not swallowed: it goes on to the tab bar, whose own handling changes the tab on
    // a left click.
    return TTitledFrame::eventFilter(watched, event);
}
