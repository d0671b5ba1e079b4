/*
 * Builds a snippet's RTF document by feeding one TRTFBuilder, which InitialiseDoc creates and
 * FinaliseDoc turns into bytes and frees, so the Render methods may run only between those two.
 * They write in the order they are called, and the builder keeps the formatting set by one section
 * until a later one changes it. That is why sections clear or replace the paragraph and character
 * formatting they inherit. The styles for active text are worked out once, in the constructor, and
 * serve every document the object makes.
 */
#include "URTFSnippetDoc.h"

#include "Hiliter.UAttrs.h"
#include "Hiliter.UHiliters.h"
#include "UExceptions.h"
#include "UPreferences.h"
#include "URTFBuilder.h"
#include "URTFDocStyles.h"

namespace
{

using S = TRTFDocStyles;

constexpr double cDBInfoFontSize = 9.0;
// Points below the compiler heading, used in place of S::ParaSpacing so that the heading stays
// close to its rows.
constexpr double cCompilerHeadingSpaceAfter = 4.0;

} // namespace

TRTFSnippetDoc::TRTFSnippetDoc(const std::shared_ptr<IHiliteAttrs>& hiliteAttrs, bool useColour)
    : fHiliteAttrs(hiliteAttrs ? hiliteAttrs : THiliteAttrsFactory::CreateNulAttrs()),
      fUseColour(useColour), fDescStyles(std::make_unique<TActiveTextRTFStyleMap>()),
      fExtraStyles(std::make_unique<TActiveTextRTFStyleMap>())
{
    InitStyles();
}

// Defined here because the header only declares TRTFBuilder, and deleting it through the
// unique_ptr needs the complete type.
TRTFSnippetDoc::~TRTFSnippetDoc() = default;

QString TRTFSnippetDoc::ClassName() const
{
    return QStringLiteral("TRTFSnippetDoc");
}

void TRTFSnippetDoc::InitStyles()
{
    using enum TActiveTextActionElemKind;
    // A description's blocks are spaced below, so the source that follows stands apart; the
    // notes come after titled sections that end flush, so their blocks are spaced above.
    fDescStyles->Add(ekPara, S::BlockStyle(TRTFParaSpacing(0.0, S::ParaSpacing)));
    fDescStyles->Add(ekHeading,
                     S::BlockStyle(TRTFParaSpacing(0.0, S::ParaSpacing), TFontStyle::fsBold));
    S::AddInlineStyles(*fDescStyles);
    fExtraStyles->Add(ekPara, S::BlockStyle(TRTFParaSpacing(S::ParaSpacing, 0.0)));
    fExtraStyles->Add(ekHeading,
                      S::BlockStyle(TRTFParaSpacing(S::ParaSpacing, 0.0), TFontStyle::fsBold));
    S::AddInlineStyles(*fExtraStyles);
    fURLStyle = S::LinkStyle();
    // Only the colour capability is dropped, so bold headings and the other inline styling remain.
    // The link style is held outside both maps and has to be changed separately.
    if (!fUseColour) {
        fDescStyles->MakeMonochrome();
        fExtraStyles->MakeMonochrome();
        fURLStyle.MakeMonochrome();
    }
}

void TRTFSnippetDoc::InitialiseDoc()
{
    fBuilder = std::make_unique<TRTFBuilder>(0);
    fBuilder->FontTable().Add(S::MainFontName(), TRTFGenericFont::rgfSwiss, 0);
    fBuilder->FontTable().Add(fHiliteAttrs->GetFontName(), TRTFGenericFont::rgfModern, 0);
    fBuilder->ColourTable().Add(S::WarningColour);
    fBuilder->ColourTable().Add(S::VarColour);
    fBuilder->ColourTable().Add(S::LinkColour);
    // Both heading colours are entered because whether the snippet is user defined is not known
    // until RenderHeading is called.
    fBuilder->ColourTable().Add(Preferences()->GetDBHeadingColour(false));
    fBuilder->ColourTable().Add(Preferences()->GetDBHeadingColour(true));
}

void TRTFSnippetDoc::RenderHeading(const QString& heading, bool userDefined)
{
    fBuilder->SetFontStyle(TFontStyle::fsBold);
    fBuilder->SetFontSize(S::HeadingFontSize);
    // Without colour no colour is set at all, which leaves the heading in the builder's current
    // text colour.
    if (fUseColour)
        fBuilder->SetColour(Preferences()->GetDBHeadingColour(userDefined));
    fBuilder->SetParaSpacing(TRTFParaSpacing(0.0, S::ParaSpacing));
    fBuilder->AddText(heading);
    fBuilder->EndPara();
}

void TRTFSnippetDoc::RenderDescription(const IActiveTextPtr& desc)
{
    // Drops the bold, size and colour that RenderHeading leaves set, which would otherwise run on
    // into the description.
    fBuilder->ResetCharStyle();
    fBuilder->SetFontSize(S::ParaFontSize);
    S::RenderActiveText(desc, *fDescStyles, fURLStyle, *fBuilder);
}

void TRTFSnippetDoc::RenderSourceCode(const QString& sourceCode)
{
    // The description's blocks leave their spacing set, and the source lines must not inherit it.
    fBuilder->ClearParaFormatting();
    TRTFHiliteRenderer renderer(fBuilder.get(), fHiliteAttrs);
    TSyntaxHiliter::Hilite(sourceCode, &renderer);
    fBuilder->EndPara();
}

void TRTFSnippetDoc::RenderTitledText(const QString& title, const QString& text)
{
    fBuilder->ClearParaFormatting();
    fBuilder->ResetCharStyle();
    fBuilder->SetFont(S::MainFontName());
    fBuilder->SetFontSize(S::ParaFontSize);
    fBuilder->SetParaSpacing(TRTFParaSpacing(S::ParaSpacing, 0.0));
    // The group confines bold to the title: when it ends, the text after it returns to the plain
    // style set above. The separating space is written outside the group and so is not bold.
    fBuilder->BeginGroup();
    fBuilder->SetFontStyle(TFontStyle::fsBold);
    fBuilder->AddText(title);
    fBuilder->EndGroup();
    fBuilder->AddText(QStringLiteral(" ") + text);
    fBuilder->EndPara();
}

void TRTFSnippetDoc::RenderTitledList(const QString& title,
                                      const std::shared_ptr<IStringList>& list)
{
    RenderTitledText(title, TitledListText(list));
}

void TRTFSnippetDoc::RenderCompilerInfo(const QString& heading, const TCompileDocInfoArray& info)
{
    fBuilder->SetFontStyle(TFontStyle::fsBold);
    fBuilder->SetParaSpacing(TRTFParaSpacing(S::ParaSpacing, cCompilerHeadingSpaceAfter));
    fBuilder->AddText(heading);
    // Bold ends with the heading text, but the paragraph spacing is cleared only after EndPara, so
    // that it still applies to the heading and not to the rows below.
    fBuilder->ResetCharStyle();
    fBuilder->EndPara();
    fBuilder->ClearParaFormatting();
    fBuilder->SetFontSize(S::ParaFontSize);
    for (const TCompileDocInfo& entry : info) {
        fBuilder->AddText(entry.Compiler);
        fBuilder->AddText(QStringLiteral("\t"));
        // Each row is the compiler, a tab and the result. The group keeps italic to the result, so
        // the next compiler name is upright again.
        fBuilder->BeginGroup();
        fBuilder->SetFontStyle(TFontStyle::fsItalic);
        fBuilder->AddText(entry.Result);
        fBuilder->EndGroup();
        fBuilder->EndPara();
    }
}

void TRTFSnippetDoc::RenderExtra(const IActiveTextPtr& extraText)
{
    // An empty text is a caller's error here, so the caller has to leave the section out when
    // there are no notes.
    Assert(extraText && !extraText->IsEmpty(),
           ClassName() + QStringLiteral(".RenderExtra: ExtraText is empty"));
    S::RenderActiveText(extraText, *fExtraStyles, fURLStyle, *fBuilder);
}

void TRTFSnippetDoc::RenderDBInfo(const QString& text)
{
    fBuilder->SetParaSpacing(TRTFParaSpacing(S::ParaSpacing, 0.0));
    fBuilder->SetFontSize(cDBInfoFontSize);
    fBuilder->SetFontStyle(TFontStyle::fsItalic);
    fBuilder->AddText(text);
    fBuilder->EndPara();
    // Leaves the builder with neither the spacing nor the small italic style, so nothing written
    // later picks them up.
    fBuilder->ClearParaFormatting();
    fBuilder->ResetCharStyle();
}

TEncodedData TRTFSnippetDoc::FinaliseDoc()
{
    // The bytes are taken before the builder is freed. After this, InitialiseDoc must run again
    // before any other Render call.
    const TEncodedData result(fBuilder->Render().ToBytes(), TEncodingType::etASCII);
    fBuilder.reset();
    return result;
}
