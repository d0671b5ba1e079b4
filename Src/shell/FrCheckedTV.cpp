/*
 * Shows a tree of three-state check boxes and keeps parents and children in step. The tree view
 * only turns clicks, the space key and mouse movement into signals; the frame answers them and
 * decides the states. A toggle goes down to the descendants, then up from the leaves to the
 * top-level node, then into the derived class's data through RecordChanges, and ends with the
 * changed signal. RestoreState runs the other way: leaves are set from that data and parents are
 * worked out from them.
 */
#include "FrCheckedTV.h"

#include "UExceptions.h"
#include "UKeysHelper.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

TCheckedTreeView::TCheckedTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tvChecked"));
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Without tracking, move events arrive only while a button is held down, and the hot item
    // would not follow the mouse.
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    header()->setStretchLastSection(true);
}

// Fills in a style option much as for painting the item and asks the style where the check box
// goes, so the hit area follows the style, the indentation and the scrolling. No item gives an
// empty rectangle, which contains no point.
QRect TCheckedTreeView::CheckBoxRect(QTreeWidgetItem* item) const
{
    if (!item)
        return {};
    const QModelIndex index = indexFromItem(item);
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.rect = visualRect(index);
    opt.index = index;
    opt.text = item->text(0);
    opt.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opt.checkState = item->checkState(0);
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
}

void TCheckedTreeView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !HasShiftKeys(event->modifiers())) {
        if (QTreeWidgetItem* item = currentItem())
            Q_EMIT ToggleRequested(item);
        // Accepted even without a current item, so a plain space does not reach the base class.
        event->accept();
        return;
    }
    // Characters typed in the tree do nothing: the nodes are not searched by their text.
    if (!event->text().isEmpty() && event->text().at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // This also takes +, - and *, which QTreeView would use to expand or collapse nodes.
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// QAbstractItemView looks items up by typed text through this call; the empty body turns that off
// whichever way the call comes.
void TCheckedTreeView::keyboardSearch(const QString& /*search*/) {}

void TCheckedTreeView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(pos);
    if (item && event->button() == Qt::LeftButton && !HasShiftKeys(event->modifiers()) &&
        CheckBoxRect(item).contains(pos)) {
        // The base class does not see a click on a box, so the item must be made current here. A
        // click beside the box goes to the base class and toggles nothing.
        setCurrentItem(item);
        Q_EMIT ToggleRequested(item);
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void TCheckedTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second click of a quick double click on a check box toggles it again, as two slower
    // clicks would.
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(pos);
    if (item && event->button() == Qt::LeftButton && !HasShiftKeys(event->modifiers()) &&
        CheckBoxRect(item).contains(pos)) {
        Q_EMIT ToggleRequested(item);
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void TCheckedTreeView::mouseMoveEvent(QMouseEvent* event)
{
    SetHotItem(itemAt(event->position().toPoint()));
    QTreeWidget::mouseMoveEvent(event);
}

void TCheckedTreeView::leaveEvent(QEvent* event)
{
    // No move event comes once the mouse is outside, so the hot item has to be dropped here.
    SetHotItem(nullptr);
    QTreeWidget::leaveEvent(event);
}

void TCheckedTreeView::SetHotItem(QTreeWidgetItem* item)
{
    if (item == fHotItem)
        return;
    fHotItem = item;
    Q_EMIT HotItemChanged(item);
}

TCheckedTVFrame::TCheckedTVFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmCheckedTV"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tvChecked = new TCheckedTreeView(this);
    layout->addWidget(tvChecked);
    setFocusProxy(tvChecked);
    // Must come after the tree is made, because it writes its settings into the tree.
    SetCanCollapse(false);

    connect(tvChecked, &TCheckedTreeView::ToggleRequested, this,
            [this](QTreeWidgetItem* item) { ToggleNode(item); });
    connect(tvChecked, &TCheckedTreeView::HotItemChanged, this,
            [this](QTreeWidgetItem* item) { fHotNode = item; });
    connect(tvChecked, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        // Undoes a collapse that the view's settings do not prevent, such as one made by a call
        // from code.
        if (!fCanCollapse)
            item->setExpanded(true);
    });
}

void TCheckedTVFrame::SetCanCollapse(bool value)
{
    fCanCollapse = value;
    tvChecked->setRootIsDecorated(value);
    tvChecked->setItemsExpandable(value);
    tvChecked->setExpandsOnDoubleClick(value);
}

void TCheckedTVFrame::CollapseTree()
{
    if (!fCanCollapse)
        return;
    tvChecked->setUpdatesEnabled(false);
    tvChecked->collapseAll();
    tvChecked->setUpdatesEnabled(true);
    // The current node may now be hidden inside a collapsed parent: its top-level node shows it.
    QTreeWidgetItem* current = tvChecked->currentItem();
    while (current && current->parent())
        current = current->parent();
    if (current)
        tvChecked->scrollToItem(current);
}

void TCheckedTVFrame::ExpandTree()
{
    if (!fCanCollapse)
        return;
    tvChecked->setUpdatesEnabled(false);
    tvChecked->expandAll();
    tvChecked->setUpdatesEnabled(true);
    if (QTreeWidgetItem* current = tvChecked->currentItem())
        tvChecked->scrollToItem(current);
}

Qt::CheckState TCheckedTVFrame::CheckState(const QTreeWidgetItem* node)
{
    return node->checkState(0);
}

void TCheckedTVFrame::SetCheckState(QTreeWidgetItem* node, Qt::CheckState state)
{
    node->setCheckState(0, state);
}

QTreeWidgetItem* TCheckedTVFrame::AddNode(QTreeWidgetItem* parent, const QString& text)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvChecked);
    node->setText(0, text);
    // The view must not toggle check boxes by itself: the frame's rules decide every state.
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    SetCheckState(node, Qt::Unchecked);
    return node;
}

void TCheckedTVFrame::Populate()
{
    // The new nodes stay unchecked until something sets them; RestoreState is a separate step that
    // needs the nodes to be there.
    tvChecked->clear();
    AddNodes();
    tvChecked->expandAll();
    if (tvChecked->topLevelItemCount() > 0)
        tvChecked->scrollToItem(tvChecked->topLevelItem(0));
}

// Sets everything below the node but not the node itself, which is left to the caller.
void TCheckedTVFrame::SetSubtreeState(QTreeWidgetItem* node, Qt::CheckState state)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        SetCheckState(child, state);
        SetSubtreeState(child, state);
    }
}

// Works from the bottom up, so each child's state is settled before it is counted. A mixed child
// adds to neither count and so makes its parent mixed: with children checked, checked and mixed,
// checked is 2 of 3 and the result is mixed. A leaf returns early with its own state; otherwise 0
// unchecked of 0 children would clear it.
Qt::CheckState TCheckedTVFrame::UpdateFromChildren(QTreeWidgetItem* node)
{
    if (node->childCount() == 0)
        return CheckState(node);
    int checked = 0;
    int unchecked = 0;
    for (int i = 0; i < node->childCount(); ++i) {
        switch (UpdateFromChildren(node->child(i))) {
        case Qt::Checked:
            ++checked;
            break;
        case Qt::Unchecked:
            ++unchecked;
            break;
        case Qt::PartiallyChecked:
            break;
        }
    }
    Qt::CheckState state = Qt::PartiallyChecked;
    if (unchecked == node->childCount())
        state = Qt::Unchecked;
    else if (checked == node->childCount())
        state = Qt::Checked;
    SetCheckState(node, state);
    return state;
}

void TCheckedTVFrame::ToggleNode(QTreeWidgetItem* node)
{
    Assert(node != nullptr, QStringLiteral("TCheckedTVFrame.ToggleNode: Node is nil"));
    // A mixed node counts as set: toggling it clears it and its whole subtree.
    const Qt::CheckState state = CheckState(node) == Qt::Unchecked ? Qt::Checked : Qt::Unchecked;
    SetCheckState(node, state);
    SetSubtreeState(node, state);
    if (node->parent()) {
        QTreeWidgetItem* top = node;
        while (top->parent())
            top = top->parent();
        // Starting at the top-level node brings every ancestor up to date in one pass. A top-level
        // node needs none, as its subtree has just taken its state.
        UpdateFromChildren(top);
    }
    tvChecked->viewport()->update();
    // The data is written before the signal, so that listeners find it up to date.
    RecordChanges();
    Q_EMIT changed();
}

void TCheckedTVFrame::RestoreLeaves(QTreeWidgetItem* node)
{
    if (node->childCount() == 0) {
        SetLeafNodeState(node);
        return;
    }
    for (int i = 0; i < node->childCount(); ++i)
        RestoreLeaves(node->child(i));
}

// Parents are computed only after the leaves are set, since SetLeafNodeState is not called for
// them. RecordChanges is not called, because the states have just come from the data.
void TCheckedTVFrame::RestoreState()
{
    for (int i = 0; i < tvChecked->topLevelItemCount(); ++i)
        RestoreLeaves(tvChecked->topLevelItem(i));
    for (int i = 0; i < tvChecked->topLevelItemCount(); ++i)
        UpdateFromChildren(tvChecked->topLevelItem(i));
    tvChecked->viewport()->update();
    Q_EMIT changed();
}

void TCheckedTVFrame::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    tvChecked->setFocus();
}
