/*
 * Decodes an HTML document to text and shows it in a browser framed by a sunken panel.
 */
#include "FrHTMLPreview.h"

#include "Browser.UControl.h"
#include "Browser.UController.h"
#include "Browser.UIOMgr.h"
#include "UCSSBuilder.h"
#include "UCSSUtils.h"
#include "UEncodings.h"

#include <QFrame>
#include <QLayout>

THTMLPreviewFrame::THTMLPreviewFrame(QWidget* owner) : TBrowserBaseFrame(owner)
{
    setObjectName(QStringLiteral("frmHTMLPreview"));
    // A sunken edge with a pixel of space inside sets the document off from the dialog.
    pnlBrowser->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlBrowser->setLineWidth(1);
    pnlBrowser->layout()->setContentsMargins(1, 1, 1, 1);
}

// The base frame's method does not by itself implement the interface's method of the same name, so
// this override joins the two; the next three do likewise.
bool THTMLPreviewFrame::CanCopy()
{
    return TBrowserBaseFrame::CanCopy();
}

void THTMLPreviewFrame::CopyToClipboard()
{
    TBrowserBaseFrame::CopyToClipboard();
}

bool THTMLPreviewFrame::CanSelectAll()
{
    return TBrowserBaseFrame::CanSelectAll();
}

void THTMLPreviewFrame::SelectAll()
{
    TBrowserBaseFrame::SelectAll();
}

void THTMLPreviewFrame::Display(const TEncodedData& docContent)
{
    WBController()->IOMgr()->LoadFromString(docContent.ToString());
}

// Inside, the leading :: picks the global function; the plain name would find this method again.
void THTMLPreviewFrame::SetPopupMenu(QMenu* menu)
{
    ::SetPopupMenu(wbBrowser, menu);
}

void THTMLPreviewFrame::BuildCSS(TCSSBuilder& css)
{
    TBrowserBaseFrame::BuildCSS(css);
    css.AddSelector(QStringLiteral("body"))->AddProperty(TCSS::MarginProp(8));
}
