/*
 * Runs the snippet through three steps: the source of its test unit is generated, highlighted into
 * a document, and handed with a title to the preview dialog.
 */
#include "UTestUnitDlgMgr.h"

#include "DB.USnippet.h"
#include "FmPreviewDlg.h"
#include "Hiliter.UAttrs.h"
#include "Hiliter.UHiliters.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UTestUnit.h"

QString TTestUnitDlgMgr::DlgTitle(const TSnippet* snippet)
{
    return Format(QStringLiteral("Test Unit for %s"), {snippet->DisplayName()});
}

TEncodedData TTestUnitDlgMgr::Document(const TSnippet* snippet)
{
    // An empty title gives the highlighter's own document title.
    return TXHTMLDocumentHiliter::Hilite(TTestUnit(snippet).GenerateUnitSource(),
                                         THiliteAttrsFactory::CreateUserAttrs(), QString());
}

void TTestUnitDlgMgr::DisplayTestUnit(QWidget* owner, const TSnippet* snippet)
{
    // Tested before the two helpers run, because DlgTitle dereferences the snippet without a test
    // of its own.
    Assert(snippet != nullptr, "TTestUnitDlgMgr.DisplayTestUnit: Snippet is nil");
    TPreviewDlg::Execute(owner, Document(snippet), DlgTitle(snippet), TPreviewDocType::dtHTML);
}
