/*
 * Supplies the base preview frame with a text edit and fills it by reading the document's data as
 * RTF.
 */
#include "FrRTFPreview.h"

#include "UEncodings.h"
#include "UMenus.h"
#include "URTFUtils.h"

#include <QTextEdit>

TRTFPreviewFrame::TRTFPreviewFrame(QWidget* owner) : TMemoPreviewFrame(owner)
{
    setObjectName(QStringLiteral("frmRTFPreview"));
    // Parented to pnlView, which deletes it, so reView needs no cleanup here.
    reView = new QTextEdit(pnlView);
    reView->setObjectName(QStringLiteral("reView"));
    SetupViewCtrl(reView);
}

// Without the leading :: the call would find this one-argument member and not compile.
void TRTFPreviewFrame::SetPopupMenu(QMenu* menu)
{
    ::SetPopupMenu(reView, menu);
}

QAbstractScrollArea* TRTFPreviewFrame::GetViewCtrl() const
{
    return reView;
}

void TRTFPreviewFrame::LoadContent(const TEncodedData& docContent)
{
    // The TRTF is built before the call, so if its constructor throws, the edit keeps its earlier
    // content.
    LoadRTFIntoRichEdit(*reView, TRTF(docContent));
}
