#pragma once

#include <QTreeWidget>
#include <QWidget>

class QTreeWidgetItem;

// The tree inside a checked-tree frame: it hands clicks on check boxes, the space key and the
// mouse position to the frame and refuses what the frame does not allow (typing to search,
// collapsing).
class TCheckedTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TCheckedTreeView(QWidget* parent);

    // The area of the item's check box on the viewport; empty for no item.
    QRect CheckBoxRect(QTreeWidgetItem* item) const;

Q_SIGNALS:
    void ToggleRequested(QTreeWidgetItem* item);
    void HotItemChanged(QTreeWidgetItem* item);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void SetHotItem(QTreeWidgetItem* item);
    QTreeWidgetItem* fHotItem = nullptr;
};

// A frame holding a tree whose nodes carry three-state check boxes. Toggling a node gives all its
// descendants its new state, and every parent shows unchecked, checked or mixed (Qt's partially
// checked) according to its children. Descendants fill the tree and keep the checked state in
// their own data: AddNodes fills, SetLeafNodeState sets a leaf from that data, RecordChanges reads
// the tree back into it. A descendant that can be built calls Populate at the end of its
// constructor, when its own overrides are in place.
class TCheckedTVFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TCheckedTVFrame(QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return tvChecked; }

    // When False (the default) the tree has no expand buttons and nothing can be collapsed.
    bool CanCollapse() const { return fCanCollapse; }
    void SetCanCollapse(bool value);
    // Collapse or expand every node, keeping the current node in view; nothing unless
    // CanCollapse.
    void CollapseTree();
    void ExpandTree();

    // Toggles a node as a click on its check box does and records the new states.
    void ToggleNode(QTreeWidgetItem* node);
    static Qt::CheckState CheckState(const QTreeWidgetItem* node);
    // The node under the mouse, or null.
    QTreeWidgetItem* HotNode() const { return fHotNode; }

Q_SIGNALS:
    // After every toggle and after the states were restored from the descendant's data.
    void changed();

protected:
    // Fills the tree, expands every node and shows the first.
    void Populate();
    // A new unchecked node, the last child of Parent (a top-level node for null).
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& text);
    static void SetCheckState(QTreeWidgetItem* node, Qt::CheckState state);
    // SetLeafNodeState for every leaf, depth first, then every parent from its children, then
    // changed.
    void RestoreState();

    virtual void AddNodes() = 0;
    virtual void SetLeafNodeState(QTreeWidgetItem* node) = 0;
    virtual void RecordChanges() = 0;

    void focusInEvent(QFocusEvent* event) override;

private:
    static void SetSubtreeState(QTreeWidgetItem* node, Qt::CheckState state);
    // Recomputes Node and, first, every descendant that has children; answers Node's state.
    static Qt::CheckState UpdateFromChildren(QTreeWidgetItem* node);
    void RestoreLeaves(QTreeWidgetItem* node);

    TCheckedTreeView* tvChecked;
    bool fCanCollapse = false;
    QTreeWidgetItem* fHotNode = nullptr;
};
