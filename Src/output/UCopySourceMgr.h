#pragma once

#include "UCopyViewMgr.h"

// The source highlighted in the user's style as a whole RTF document without title.
TEncodedData HiliteSourceAsRTFDocument(const QString& sourceCode);

// Copies source code: as plain text, and highlighted in the user's style as RTF. Self provides
// ClassName, CanHandleView and GetSourceCode.
template <class Self> class TCopySourceCodeBase : public TCopyViewMgrOf<Self>
{
public:
    static TEncodedData GeneratePlainText(const IViewPtr& view)
    {
        return TEncodedData(Self::GetSourceCode(view), TEncodingType::etUnicode);
    }
    static TEncodedData GenerateRichText(const IViewPtr& view)
    {
        return HiliteSourceAsRTFDocument(Self::GetSourceCode(view));
    }
};

// The snippet's source code as it is.
class TCopySourceMgr : public TCopySourceCodeBase<TCopySourceMgr>
{
public:
    static QString ClassName() { return QStringLiteral("TCopySourceMgr"); }
    // A snippet view.
    static bool CanHandleView(const IViewPtr& view);
    static QString GetSourceCode(const IViewPtr& view);
};

// The annotated source of a snippet or a category, commented as the preferences say.
class TCopySnippetMgr : public TCopySourceCodeBase<TCopySnippetMgr>
{
public:
    static QString ClassName() { return QStringLiteral("TCopySnippetMgr"); }
    static bool CanHandleView(const IViewPtr& view);
    static QString GetSourceCode(const IViewPtr& view);
};
