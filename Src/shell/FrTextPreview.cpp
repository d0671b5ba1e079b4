/*
 * Shows a document as plain text in an edit control that is made here and handed to the base class
 * to be set up.
 */
#include "FrTextPreview.h"

#include "UEncodings.h"
#include "UMenus.h"

#include <QPlainTextEdit>

TTextPreviewFrame::TTextPreviewFrame(QWidget* owner) : TMemoPreviewFrame(owner)
{
    setObjectName(QStringLiteral("frmTextPreview"));
    edDisplay = new QPlainTextEdit(pnlView);
    edDisplay->setObjectName(QStringLiteral("edDisplay"));
    SetupViewCtrl(edDisplay);
}

void TTextPreviewFrame::SetPopupMenu(QMenu* menu)
{
    ::SetPopupMenu(edDisplay, menu);
}

QAbstractScrollArea* TTextPreviewFrame::GetViewCtrl() const
{
    return edDisplay;
}

void TTextPreviewFrame::LoadContent(const TEncodedData& docContent)
{
    // Markup in the document shows literally, and any earlier text is replaced.
    edDisplay->setPlainText(docContent.ToString());
}
