#pragma once

#include "ActiveText.URTFRenderer.h"
#include "URTFStyles.h"
#include "USnippetDoc.h"

#include <memory>

class IHiliteAttrs;
class TRTFBuilder;

// A snippet document in RTF, for the clipboard, printing and previews.
class TRTFSnippetDoc : public TSnippetDoc
{
public:
    // The source is highlighted in HiliteAttrs (no style gives the nul style). Without colour
    // headings, links, variables and warnings are written in the text colour.
    explicit TRTFSnippetDoc(const std::shared_ptr<IHiliteAttrs>& hiliteAttrs,
                            bool useColour = true);
    ~TRTFSnippetDoc() override;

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
    void InitStyles();

    std::shared_ptr<IHiliteAttrs> fHiliteAttrs;
    std::unique_ptr<TRTFBuilder> fBuilder; // made per document
    bool fUseColour;
    std::unique_ptr<TActiveTextRTFStyleMap> fDescStyles;
    std::unique_ptr<TActiveTextRTFStyleMap> fExtraStyles;
    TRTFStyle fURLStyle;
};
