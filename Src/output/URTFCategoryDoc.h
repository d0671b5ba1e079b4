#pragma once

#include "ActiveText.URTFRenderer.h"
#include "UEncodings.h"
#include "URTFStyles.h"

#include <memory>

class TCategory;
class TRTFBuilder;
class TSnippet;

// A category's snippets with their descriptions, in RTF, for printing and previews.
class TRTFCategoryDoc
{
public:
    // Without colour headings and links are written in the text colour.
    explicit TRTFCategoryDoc(bool useColour);
    ~TRTFCategoryDoc();
    TRTFCategoryDoc(const TRTFCategoryDoc&) = delete;
    TRTFCategoryDoc& operator=(const TRTFCategoryDoc&) = delete;

    TEncodedData Generate(const TCategory* category);

private:
    void InitStyles();
    // A bold heading in the main font, coloured for its database when colour is used.
    void OutputHeading(const QString& text, const TRTFParaSpacing& spacing, double fontSize,
                       bool userDefined);
    void OutputSnippetText(const TSnippet* snippet);

    std::unique_ptr<TRTFBuilder> fBuilder;
    bool fUseColour;
    std::unique_ptr<TActiveTextRTFStyleMap> fDescStyles;
    TRTFStyle fURLStyle;
};
