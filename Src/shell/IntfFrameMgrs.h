#pragma once

#include "IntfCommon.h"

class QMenu;
class TEncodedData;

// What a pane or viewer offers to the Copy and Select All commands.
class IClipboardMgr : public virtual IInterface
{
public:
    virtual bool CanCopy() = 0;
    virtual void CopyToClipboard() = 0;
};

class ISelectionMgr : public virtual IInterface
{
public:
    virtual bool CanSelectAll() = 0;
    virtual void SelectAll() = 0;
};

// A viewer of a document that the preview dialog shows.
class IPreview : public virtual IInterface
{
public:
    virtual void Display(const TEncodedData& docContent) = 0;
    virtual void SetPopupMenu(QMenu* menu) = 0;
};
