/*
 * Fills the tree with user-defined snippets only, leaving out the categories that have none.
 */
#include "FrSelectUserSnippets.h"

#include "DB.UCategory.h"
#include "DB.USnippet.h"

TSelectUserSnippetsFrame::TSelectUserSnippetsFrame(QWidget* parent)
    : TSelectSnippetsBaseFrame(parent)
{
    setObjectName(QStringLiteral("frmSelectUserSnippets"));
    Populate();
}

bool TSelectUserSnippetsFrame::CanAddCatNode(const TCategory* cat) const
{
    // Has to agree with CanAddSnippetNode, or a category could appear without children.
    return cat->Snippets()->Count(true) > 0;
}

bool TSelectUserSnippetsFrame::CanAddSnippetNode(const TSnippet* snippet) const
{
    return snippet->UserDefined();
}
