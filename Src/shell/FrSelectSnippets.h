#pragma once

#include "FrSelectSnippetsBase.h"

// Offers every snippet of the database, under every category that holds at least one.
class TSelectSnippetsFrame final : public TSelectSnippetsBaseFrame
{
    Q_OBJECT

public:
    explicit TSelectSnippetsFrame(QWidget* parent = nullptr);

protected:
    bool CanAddCatNode(const TCategory* cat) const override;
    bool CanAddSnippetNode(const TSnippet* snippet) const override;
};
