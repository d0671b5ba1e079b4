#pragma once

#include <memory>

class QWidget;

// Places a form on screen as it is shown: over its owner, in the work area, or not at all.
class IFormAligner
{
public:
    virtual ~IFormAligner() = default;
    virtual void AlignForm(QWidget* form) = 0;
};

using IFormAlignerPtr = std::shared_ptr<IFormAligner>;
