#pragma once

#include "IntfAligner.h"

// The aligner of forms that stay where the window system or their own code puts them.
class TNulAligner : public IFormAligner
{
public:
    void AlignForm(QWidget* form) override;
};
