#pragma once

#include "FrCheckedTV.h"

#include <QHash>
#include <memory>

class TCategory;
class TSnippet;
class TSnippetList;
class TSnippetsTVDraw;

// A checked tree of the database's categories, each with its snippets, that keeps the list of
// the checked snippets. Descendants choose which categories and snippets are offered.
class TSelectSnippetsBaseFrame : public TCheckedTVFrame
{
    Q_OBJECT

public:
    explicit TSelectSnippetsBaseFrame(QWidget* parent = nullptr);
    ~TSelectSnippetsBaseFrame() override;

    // The checked snippets, category by category; the list does not own them.
    const TSnippetList* SelectedSnippets() const { return fSelectedSnippets.get(); }
    // Checks the nodes of the given snippets and no others (none for null).
    void SetSelectedSnippets(const TSnippetList* snippets);

    // The snippet of a snippet node; a programming error for any other node.
    TSnippet* SnippetFromNode(const QTreeWidgetItem* node) const;
    bool IsSnippetNode(const QTreeWidgetItem* node) const { return fSnippets.contains(node); }
    bool IsCategoryNode(const QTreeWidgetItem* node) const { return fCategories.contains(node); }
    // The category of a category node, else null.
    TCategory* CategoryFromNode(const QTreeWidgetItem* node) const
    {
        return fCategories.value(node);
    }

protected:
    virtual bool CanAddCatNode(const TCategory* cat) const = 0;
    virtual bool CanAddSnippetNode(const TSnippet* snippet) const = 0;

    void AddNodes() override;
    void SetLeafNodeState(QTreeWidgetItem* node) override;
    void RecordChanges() override;

private:
    class TTVDraw;

    std::unique_ptr<TSnippetList> fSelectedSnippets;
    QHash<const QTreeWidgetItem*, TCategory*> fCategories;
    QHash<const QTreeWidgetItem*, TSnippet*> fSnippets;
    TSnippetsTVDraw* fTVDraw;
};
