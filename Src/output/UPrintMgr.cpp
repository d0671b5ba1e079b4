/*
 * Chooses the document class that fits a view, has it generate RTF and passes the bytes to a print
 * engine, using a short-lived manager for each job. CanPrint and GetPrintDocument test for the
 * same two kinds of view, so a new printable kind must be added to both.
 */
#include "UPrintMgr.h"

#include "DB.UCategory.h"
#include "DB.USnippet.h"
#include "UExceptions.h"
#include "UPrintEngine.h"

TPrintMgr::TPrintMgr(const IViewPtr& viewItem) : fViewItem(viewItem) {}

bool TPrintMgr::CanPrint(const IViewPtr& viewItem)
{
    if (std::dynamic_pointer_cast<ISnippetView>(viewItem))
        return true;
    // A null view fails both casts and ends at false, as does a category without snippets.
    if (const auto catView = std::dynamic_pointer_cast<ICategoryView>(viewItem))
        return !catView->GetCategory()->Snippets()->IsEmpty();
    return false;
}

bool TPrintMgr::Print(const IViewPtr& viewItem)
{
    Assert(viewItem != nullptr, "TPrintMgr.Print: ViewItem is nil");
    Assert(CanPrint(viewItem), "TPrintMgr.Print: ViewItem can't be printed");
    TPrintMgr mgr(viewItem);
    return mgr.DoPrint();
}

IPrintDocumentPtr TPrintMgr::GetPrintDocument() const
{
    if (const auto snippetView = std::dynamic_pointer_cast<ISnippetView>(fViewItem))
        return std::make_shared<TSnippetPrintDocument>(snippetView->GetSnippet());
    if (const auto catView = std::dynamic_pointer_cast<ICategoryView>(fViewItem))
        return std::make_shared<TCategoryPrintDocument>(catView->GetCategory());
    Assert(false, "TPrintMgr.GetPrintDocument: Invalid view");
    return nullptr;
}

bool TPrintMgr::DoPrint()
{
    TPrintEngine engine;
    engine.SetTitle(fViewItem->GetDescription());
    return engine.Print(GetPrintDocument()->Generate().ToBytes());
}
