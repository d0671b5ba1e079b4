#pragma once

// The control first: the I/O manager's header, which the base frame includes, uses it inline.
#include "Browser.UControl.h"
#include "FrBrowserBase.h"
#include "IntfFrameMgrs.h"

// The frame in which the preview dialog shows an HTML document: the text can be selected and
// copied, and the dialog gives it its pop-up menu.
class THTMLPreviewFrame : public TBrowserBaseFrame,
                          public IClipboardMgr,
                          public ISelectionMgr,
                          public IPreview
{
    Q_OBJECT

public:
    explicit THTMLPreviewFrame(QWidget* owner);

    // IClipboardMgr
    bool CanCopy() override;
    void CopyToClipboard() override;
    // ISelectionMgr
    bool CanSelectAll() override;
    void SelectAll() override;
    // IPreview: shows the document, its bytes decoded in their own encoding.
    void Display(const TEncodedData& docContent) override;
    // The menu shows on a right click or the context-menu key; the frame does not own it.
    void SetPopupMenu(QMenu* menu) override;

protected:
    void BuildCSS(TCSSBuilder& css) override;
};
