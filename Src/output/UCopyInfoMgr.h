#pragma once

#include "UCopyViewMgr.h"

// Copies the whole information document of a snippet.
class TCopyInfoMgr : public TCopyViewMgrOf<TCopyInfoMgr>
{
public:
    static QString ClassName() { return QStringLiteral("TCopyInfoMgr"); }
    // A snippet view.
    static bool CanHandleView(const IViewPtr& view);
    // The plain-text document, UTF-16.
    static TEncodedData GeneratePlainText(const IViewPtr& view);
    // The RTF document in colour; the source is highlighted in the user's style when the snippet
    // asks for highlighting.
    static TEncodedData GenerateRichText(const IViewPtr& view);
};
