#pragma once

#include <QStyledItemDelegate>

// Draws the nodes of a tree of snippets and categories: unselected nodes in the heading colour of
// their database (user-defined or main, from the preferences) or in red when they are in error,
// section heads in bold, and a selected node of a tree without the focus on the button colour in
// the text colour, so that the selection stays visible but quiet. Descendants say what each node
// is; the base knows no section heads and no errors.
class TSnippetsTVDraw : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TSnippetsTVDraw(QObject* parent = nullptr);

    virtual bool IsUserDefinedNode(const QModelIndex& index) const = 0;
    virtual bool IsSectionHeadNode(const QModelIndex& index) const;
    virtual bool IsErrorNode(const QModelIndex& index) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
