#pragma once

#include "Browser.UControl.h"

// A drop target that refuses everything: the cursor shows that nothing can be dropped and a drop
// does nothing.
class TNulDropTarget : public IDropTarget
{
public:
    void DragEnter(QDragEnterEvent* event) override;
    void DragOver(QDragMoveEvent* event) override;
    void DragLeave() override {}
    void Drop(QDropEvent* event) override;
};
