/*
 * Builds a two-level tree of categories and snippets and keeps a list of the checked snippets.
 * AddNodes creates the nodes and records in two hashes which category or snippet each one stands
 * for; later questions about a node, the drawing delegate's included, are answered from those
 * hashes. State flows both ways: SetLeafNodeState turns the list into check marks, and
 * RecordChanges rebuilds the list from the check marks.
 */
#include "FrSelectSnippetsBase.h"

#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "UExceptions.h"
#include "UGroups.h"
#include "USnippetsTVDraw.h"

// Category nodes head their sections; a node is user-defined when its snippet or category is.
class TSelectSnippetsBaseFrame::TTVDraw final : public TSnippetsTVDraw
{
public:
    explicit TTVDraw(TSelectSnippetsBaseFrame* frame) : TSnippetsTVDraw(frame), fFrame(frame) {}

    bool IsUserDefinedNode(const QModelIndex& index) const override
    {
        // An index without an item gives null, which is in neither hash, so such a node counts as
        // not user-defined.
        const QTreeWidgetItem* node = fFrame->Tree()->itemFromIndex(index);
        if (fFrame->IsSnippetNode(node))
            return fFrame->SnippetFromNode(node)->UserDefined();
        if (const TCategory* cat = fFrame->CategoryFromNode(node))
            return cat->UserDefined();
        return false;
    }

    bool IsSectionHeadNode(const QModelIndex& index) const override
    {
        return fFrame->IsCategoryNode(fFrame->Tree()->itemFromIndex(index));
    }

private:
    TSelectSnippetsBaseFrame* fFrame;
};

TSelectSnippetsBaseFrame::TSelectSnippetsBaseFrame(QWidget* parent)
    : TCheckedTVFrame(parent), fSelectedSnippets(std::make_unique<TSnippetList>()),
      fTVDraw(new TTVDraw(this))
{
    Tree()->setItemDelegate(fTVDraw);
}

TSelectSnippetsBaseFrame::~TSelectSnippetsBaseFrame() = default;

void TSelectSnippetsBaseFrame::SetSelectedSnippets(const TSnippetList* snippets)
{
    // SetLeafNodeState reads this list, so it has to hold the new snippets before the state is
    // restored.
    fSelectedSnippets->Assign(snippets);
    RestoreState();
}

TSnippet* TSelectSnippetsBaseFrame::SnippetFromNode(const QTreeWidgetItem* node) const
{
    // A node that is not in the hash, such as a category node, yields null here and fails the
    // assertion.
    TSnippet* snippet = fSnippets.value(node);
    Assert(snippet != nullptr,
           QStringLiteral("TSelectSnippetsBaseFrame.SnippetFromNode: Node is not a snippet node"));
    return snippet;
}

void TSelectSnippetsBaseFrame::AddNodes()
{
    // The keys are node addresses. Entries of an earlier fill must go, since a new node could get
    // the address of a deleted one.
    fCategories.clear();
    fSnippets.clear();
    // The grouping lives only for this call, so the hashes keep the category and snippet pointers
    // and never a group.
    const TCategoryGrouping grouping(Database()->GetSnippets());
    for (const TGroupItem* group : grouping) {
        const auto* catGroup = static_cast<const TCategoryGroupItem*>(group);
        // The two CanAdd rules have to agree: a category accepted here whose snippets are all
        // refused below would stay as a node without children.
        if (group->IsEmpty() || !CanAddCatNode(catGroup->Category()))
            continue;
        QTreeWidgetItem* catNode = AddNode(nullptr, group->Title());
        fCategories.insert(catNode, catGroup->Category());
        for (TSnippet* snippet : group->SnippetList()) {
            if (!CanAddSnippetNode(snippet))
                continue;
            QTreeWidgetItem* snippetNode = AddNode(catNode, snippet->DisplayName());
            fSnippets.insert(snippetNode, snippet);
        }
    }
}

void TSelectSnippetsBaseFrame::SetLeafNodeState(QTreeWidgetItem* node)
{
    Assert(IsSnippetNode(node),
           QStringLiteral("TSelectSnippetsBaseFrame.SetLeafNodeState: Node is not a snippet node"));
    SetCheckState(node,
                  fSelectedSnippets->Contains(SnippetFromNode(node)) ? Qt::Checked : Qt::Unchecked);
}

void TSelectSnippetsBaseFrame::RecordChanges()
{
    // Starting from empty leaves just the checked leaves, in tree order. With two of three
    // snippets checked the list holds those two; the category's own check state is not read. A
    // listed snippet that has no node in the tree is dropped.
    fSelectedSnippets->Clear();
    for (int i = 0; i < Tree()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* catNode = Tree()->topLevelItem(i);
        Assert(!IsSnippetNode(catNode),
               QStringLiteral("TSelectSnippetsBaseFrame.RecordChanges: CatNode is a snippet node"));
        for (int j = 0; j < catNode->childCount(); ++j) {
            const QTreeWidgetItem* snippetNode = catNode->child(j);
            Assert(
                IsSnippetNode(snippetNode),
                QStringLiteral(
                    "TSelectSnippetsBaseFrame.RecordChanges: SnippetNode is not a snippet node"));
            if (CheckState(snippetNode) == Qt::Checked)
                fSelectedSnippets->Add(SnippetFromNode(snippetNode));
        }
    }
}
