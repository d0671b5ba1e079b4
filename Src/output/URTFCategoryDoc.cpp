/*
 * Writes a category as RTF: a heading for the category, then a heading and the description of each
 * of its snippets. The constructor fills the font and colour tables and the style map; Generate
 * then writes the body and renders it. One builder serves the whole life of the object and its
 * body grows with each Generate call, so use a new object for each document.
 */
#include "URTFCategoryDoc.h"

#include "DB.UCategory.h"
#include "DB.USnippet.h"
#include "UExceptions.h"
#include "UPreferences.h"
#include "URTFBuilder.h"
#include "URTFDocStyles.h"

namespace
{

using S = TRTFDocStyles;

constexpr double cSubHeadingSpacing = 14.0;

} // namespace

TRTFCategoryDoc::TRTFCategoryDoc(bool useColour)
    : fBuilder(std::make_unique<TRTFBuilder>(0)), fUseColour(useColour),
      fDescStyles(std::make_unique<TActiveTextRTFStyleMap>())
{
    // The tables are filled before any text is written, since referring to a font or colour that
    // is not in its table raises EBug.
    fBuilder->FontTable().Add(S::MainFontName(), TRTFGenericFont::rgfSwiss, 0);
    fBuilder->FontTable().Add(S::MonoFontName(), TRTFGenericFont::rgfModern, 0);
    // Both heading colours are needed: Generate picks one for each heading by that item's own
    // UserDefined, so one document can use the two.
    fBuilder->ColourTable().Add(Preferences()->GetDBHeadingColour(false));
    fBuilder->ColourTable().Add(Preferences()->GetDBHeadingColour(true));
    fBuilder->ColourTable().Add(S::LinkColour);
    InitStyles();
}

TRTFCategoryDoc::~TRTFCategoryDoc() = default;

void TRTFCategoryDoc::InitStyles()
{
    using enum TActiveTextActionElemKind;
    fDescStyles->Add(ekPara, S::BlockStyle(TRTFParaSpacing(S::ParaSpacing, 0.0)));
    fDescStyles->Add(ekHeading,
                     S::BlockStyle(TRTFParaSpacing(S::ParaSpacing, 0.0), TFontStyle::fsUnderline));
    S::AddInlineStyles(*fDescStyles);
    fURLStyle = S::LinkStyle();
    // Done last, once the map and the link style hold all their entries.
    if (!fUseColour) {
        fDescStyles->MakeMonochrome();
        fURLStyle.MakeMonochrome();
    }
}

void TRTFCategoryDoc::OutputHeading(const QString& text, const TRTFParaSpacing& spacing,
                                    double fontSize, bool userDefined)
{
    // The group confines the bold, size and colour to this heading. EndPara comes before EndGroup
    // so that the paragraph ends while the heading's formatting still applies.
    fBuilder->BeginGroup();
    fBuilder->SetParaSpacing(spacing);
    fBuilder->SetFont(S::MainFontName());
    fBuilder->SetFontSize(fontSize);
    fBuilder->SetFontStyle(TFontStyle::fsBold);
    if (fUseColour)
        fBuilder->SetColour(Preferences()->GetDBHeadingColour(userDefined));
    fBuilder->AddText(text);
    fBuilder->EndPara();
    fBuilder->EndGroup();
}

void TRTFCategoryDoc::OutputSnippetText(const TSnippet* snippet)
{
    fBuilder->BeginGroup();
    fBuilder->SetParaSpacing(TRTFParaSpacing(S::ParaSpacing, 0.0));
    fBuilder->SetFont(S::MainFontName());
    fBuilder->SetFontSize(S::ParaFontSize);
    fBuilder->SetFontStyle({});
    S::RenderActiveText(snippet->Description(), *fDescStyles, fURLStyle, *fBuilder);
    fBuilder->EndGroup();
}

TEncodedData TRTFCategoryDoc::Generate(const TCategory* category)
{
    Assert(category != nullptr, QStringLiteral("TRTFCategoryDoc.Generate: Category is nil"));
    OutputHeading(category->Description(), TRTFParaSpacing(0.0, 0.0), S::HeadingFontSize,
                  category->UserDefined());
    for (const TSnippet* snippet : *category->Snippets()) {
        OutputHeading(snippet->DisplayName(), TRTFParaSpacing(0.0, cSubHeadingSpacing),
                      S::ParaFontSize, snippet->UserDefined());
        OutputSnippetText(snippet);
    }
    return TEncodedData(fBuilder->Render().ToBytes(), TEncodingType::etASCII);
}
