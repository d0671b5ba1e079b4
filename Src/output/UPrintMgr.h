#pragma once

#include "UBaseObjects.h"
#include "UPrintDocuments.h"
#include "UView.h"

// Prints the snippet or category that a view shows.
class TPrintMgr : public TNoPublicConstructObject
{
public:
    // A snippet view, or a view of a category that holds a snippet (whatever the current
    // search shows).
    static bool CanPrint(const IViewPtr& viewItem);
    // Prints on a printer of the print engine's factory, the job named after the view. False
    // when no printer was chosen.
    static bool Print(const IViewPtr& viewItem);

protected:
    explicit TPrintMgr(const IViewPtr& viewItem);

private:
    bool DoPrint();
    IPrintDocumentPtr GetPrintDocument() const;

    IViewPtr fViewItem;
};
