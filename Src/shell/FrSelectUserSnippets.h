#pragma once

#include "FrSelectSnippetsBase.h"

// Offers only the user-defined snippets, under the categories that hold at least one of them.
class TSelectUserSnippetsFrame final : public TSelectSnippetsBaseFrame
{
    Q_OBJECT

public:
    explicit TSelectUserSnippetsFrame(QWidget* parent = nullptr);

protected:
    bool CanAddCatNode(const TCategory* cat) const override;
    bool CanAddSnippetNode(const TSnippet* snippet) const override;
};
