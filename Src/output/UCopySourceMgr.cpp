/*
 * Supplies the text for two copy managers, one taking it straight from the snippet, the other
 * generating it with comments. The shared base calls GetSourceCode separately for the plain text
 * and the RTF, so both calls must give the same text.
 */
#include "UCopySourceMgr.h"

#include "DB.USnippet.h"
#include "Hiliter.UAttrs.h"
#include "Hiliter.UHiliters.h"
#include "UPreferences.h"
#include "USnippetSourceGen.h"

TEncodedData HiliteSourceAsRTFDocument(const QString& sourceCode)
{
    return TRTFDocumentHiliter::Hilite(sourceCode, THiliteAttrsFactory::CreateUserAttrs(),
                                       QString());
}

bool TCopySourceMgr::CanHandleView(const IViewPtr& view)
{
    return std::dynamic_pointer_cast<ISnippetView>(view) != nullptr;
}

QString TCopySourceMgr::GetSourceCode(const IViewPtr& view)
{
    return std::dynamic_pointer_cast<ISnippetView>(view)->GetSnippet()->SourceCode();
}

bool TCopySnippetMgr::CanHandleView(const IViewPtr& view)
{
    return TSnippetSourceGen::CanGenerate(view);
}

QString TCopySnippetMgr::GetSourceCode(const IViewPtr& view)
{
    // Read at each call, so a changed comment style applies to the next copy.
    const std::shared_ptr<IPreferences> prefs = Preferences();
    return TSnippetSourceGen::Generate(view, prefs->GetSourceCommentStyle(),
                                       prefs->GetTruncateSourceComments());
}
