/*
 * Turns a snippet view into the plain-text and RTF documents that the inherited Execute puts on
 * the clipboard. Execute asserts CanHandleView before it calls the two generators, and both reach
 * the snippet through the same cast.
 */
#include "UCopyInfoMgr.h"

#include "DB.USnippet.h"
#include "Hiliter.UAttrs.h"
#include "URTFSnippetDoc.h"
#include "UTextSnippetDoc.h"

namespace
{

// Needs a view that CanHandleView accepts: for another kind the cast gives null and there is no
// snippet to fetch.
TSnippet* SnippetOf(const IViewPtr& view)
{
    return std::dynamic_pointer_cast<ISnippetView>(view)->GetSnippet();
}

} // namespace

bool TCopyInfoMgr::CanHandleView(const IViewPtr& view)
{
    return std::dynamic_pointer_cast<ISnippetView>(view) != nullptr;
}

TEncodedData TCopyInfoMgr::GeneratePlainText(const IViewPtr& view)
{
    TTextSnippetDoc doc;
    const TEncodedData result = doc.Generate(SnippetOf(view));
    Assert(result.EncodingType() == TEncodingType::etUnicode,
           ClassName() + QStringLiteral(".GeneratePlainText: Unicode encoded data expected"));
    return result;
}

TEncodedData TCopyInfoMgr::GenerateRichText(const IViewPtr& view)
{
    Assert(CanHandleView(view),
           ClassName() + QStringLiteral(".GenerateRichText: View is not a snippet view"));
    const TSnippet* snippet = SnippetOf(view);
    const std::shared_ptr<IHiliteAttrs> attrs = snippet->HiliteSource()
                                                    ? THiliteAttrsFactory::CreateUserAttrs()
                                                    : THiliteAttrsFactory::CreateNulAttrs();
    TRTFSnippetDoc doc(attrs, true);
    const TEncodedData result = doc.Generate(snippet);
    // CopyToClipboard wraps this data in TRTF, which takes only ASCII, so a wrong encoding is
    // caught here, nearer its cause.
    Assert(result.EncodingType() == TEncodingType::etASCII,
           ClassName() + QStringLiteral(".GenerateRichText: ASCII encoded data expected"));
    return result;
}
