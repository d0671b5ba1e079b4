/*
 * Makes RTF for printing from a snippet or a category. Print options are read when Generate runs,
 * not when the object is made, so a change in between takes effect; the snippet or category must
 * still exist then.
 */
#include "UPrintDocuments.h"

#include "DB.USnippet.h"
#include "Hiliter.UAttrs.h"
#include "UPrintInfo.h"
#include "URTFCategoryDoc.h"
#include "URTFSnippetDoc.h"

TSnippetPrintDocument::TSnippetPrintDocument(const TSnippet* snippet) : fSnippet(snippet) {}

TRTF TSnippetPrintDocument::Generate() const
{
    const TPrintOptions options = PrintInfo()->GetPrintOptions();
    const bool useColour = options.testFlag(TPrintOption::poUseColor);
    std::shared_ptr<IHiliteAttrs> attrs;
    // The snippet's own setting is tested first and overrides poSyntaxPrint. With syntax printing
    // off, CreatePrintAttrs gets no source style.
    if (!fSnippet->HiliteSource())
        attrs = THiliteAttrsFactory::CreateNulAttrs();
    else if (options.testFlag(TPrintOption::poSyntaxPrint))
        attrs = THiliteAttrsFactory::CreatePrintAttrs(THiliteAttrsFactory::CreateUserAttrs(),
                                                      useColour);
    else
        attrs = THiliteAttrsFactory::CreatePrintAttrs(nullptr, useColour);
    TRTFSnippetDoc doc(attrs, useColour);
    return TRTF(doc.Generate(fSnippet));
}

TCategoryPrintDocument::TCategoryPrintDocument(const TCategory* category) : fCategory(category) {}

TRTF TCategoryPrintDocument::Generate() const
{
    TRTFCategoryDoc doc(PrintInfo()->GetPrintOptions().testFlag(TPrintOption::poUseColor));
    return TRTF(doc.Generate(fCategory));
}
