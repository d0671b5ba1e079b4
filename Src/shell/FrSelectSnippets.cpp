/*
 * Fills the tree with every category that has snippets, and with all of their snippets.
 */
#include "FrSelectSnippets.h"

#include "DB.UCategory.h"
#include "DB.USnippet.h"

TSelectSnippetsFrame::TSelectSnippetsFrame(QWidget* parent) : TSelectSnippetsBaseFrame(parent)
{
    setObjectName(QStringLiteral("frmSelectSnippets"));
    // Needs this constructor: while the base one runs, the overrides below are not yet in effect.
    Populate();
}

bool TSelectSnippetsFrame::CanAddCatNode(const TCategory* cat) const
{
    return !cat->Snippets()->IsEmpty();
}

bool TSelectSnippetsFrame::CanAddSnippetNode(const TSnippet* /*snippet*/) const
{
    return true;
}
