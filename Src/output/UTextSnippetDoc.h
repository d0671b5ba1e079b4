/*
 * Declares the document class that overrides the rendering hooks of TSnippetDoc so that they all
 * append to one writer, which lives from InitialiseDoc to FinaliseDoc.
 */
#pragma once

#include "USnippetDoc.h"

#include <memory>

// A snippet document in plain text, 80 characters wide, for the clipboard and saving.
class TTextSnippetDoc : public TSnippetDoc
{
public:
    TTextSnippetDoc();
    ~TTextSnippetDoc() override;

protected:
    QString ClassName() const override;
    void InitialiseDoc() override;
    void RenderHeading(const QString& heading, bool userDefined) override;
    void RenderDescription(const IActiveTextPtr& desc) override;
    void RenderSourceCode(const QString& sourceCode) override;
    void RenderTitledText(const QString& title, const QString& text) override;
    void RenderTitledList(const QString& title, const std::shared_ptr<IStringList>& list) override;
    void RenderCompilerInfo(const QString& heading, const TCompileDocInfoArray& info) override;
    void RenderExtra(const IActiveTextPtr& extraText) override;
    void RenderDBInfo(const QString& text) override;
    TEncodedData FinaliseDoc() override;

private:
    // Defined only in the source file; the destructor is defined there too, because unique_ptr
    // needs the complete type to delete it.
    class TStringWriter;

    // RenderDescription and RenderExtra both end here, so they get the same wrapping.
    void RenderActiveText(const IActiveTextPtr& activeText);

    std::unique_ptr<TStringWriter> fWriter; // made per document
};
