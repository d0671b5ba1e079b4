/*
 * Chooses the document highlighter for a file type and the style to pass it, then calls it through
 * a function pointer, which is why the highlighters share one signature.
 */
#include "Hiliter.UFileHiliter.h"

#include "Hiliter.UAttrs.h"
#include "Hiliter.UHiliters.h"

TFileHiliter::TFileHiliter(bool wantHiliting, TSourceFileType fileType)
    : fWantHiliting(wantHiliting), fFileType(fileType)
{
}

bool TFileHiliter::IsHilitingSupported(TSourceFileType fileType)
{
    return fileType == TSourceFileType::sfHTML || fileType == TSourceFileType::sfRTF;
}

TEncodedData TFileHiliter::Hilite(const QString& sourceCode, const QString& docTitle) const
{
    TDocumentHiliterClass hiliter = &TNulDocumentHiliter::Hilite;
    if (fFileType == TSourceFileType::sfHTML)
        hiliter = &TXHTMLDocumentHiliter::Hilite;
    else if (fFileType == TSourceFileType::sfRTF)
        hiliter = &TRTFDocumentHiliter::Hilite;
    // Null is a valid style here: the XHTML and RTF highlighters treat it as a nul style, and the
    // plain one ignores it.
    const std::shared_ptr<IHiliteAttrs> attrs = fWantHiliting && IsHilitingSupported(fFileType)
                                                    ? THiliteAttrsFactory::CreateUserAttrs()
                                                    : nullptr;
    return hiliter(sourceCode, attrs, docTitle);
}
