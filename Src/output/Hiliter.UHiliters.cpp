#include "Hiliter.UHiliters.h"

#include "Hiliter.UAttrs.h"
#include "Hiliter.UCSS.h"
#include "Hiliter.UPasParser.h"
#include "UCSSBuilder.h"
#include "UExceptions.h"
#include "UHTMLBuilder.h"
#include "URTFBuilder.h"

#include <QCoreApplication>
#include <typeinfo>

// THiliteRenderer

THiliteRenderer::THiliteRenderer(const std::shared_ptr<IHiliteAttrs>& attrs)
    : fAttrs(THiliteAttrsFactory::CloneAttrs(attrs))
{
    for (const THiliteElement e : AllHiliteElements) {
        fElemAttrs[std::size_t(e)] = fAttrs->GetElement(e);
        fElemIsNul[std::size_t(e)] = fElemAttrs[std::size_t(e)]->IsNul();
    }
}

THiliteRenderer::~THiliteRenderer() = default;

// THTMLHiliteRenderer

namespace
{

const std::array<QByteArray, HiliteElementCount>& SpanOpeningTags()
{
    static const std::array<QByteArray, HiliteElementCount> tags = [] {
        std::array<QByteArray, HiliteElementCount> result;
        for (const THiliteElement e : AllHiliteElements) {
            THTMLBuilder builder;
            builder.OpenSpan(THiliterCSS::GetElemCSSClassName(e));
            result[std::size_t(e)] = builder.HTMLFragment().toUtf8();
        }
        return result;
    }();
    return tags;
}

} // namespace

THTMLHiliteRenderer::THTMLHiliteRenderer(THTMLBuilder* builder,
                                         const std::shared_ptr<IHiliteAttrs>& attrs)
    : THiliteRenderer(attrs), fBuilder(builder), fSpanTags(&SpanOpeningTags())
{
    Assert(builder != nullptr, "THTMLHiliteRenderer.Create: Builder is nil");
}

void THTMLHiliteRenderer::Initialise()
{
    fIsFirstLine = true;
    fBuilder->OpenPre(THiliterCSS::GetMainCSSClassName());
}

void THTMLHiliteRenderer::Finalise()
{
    fBuilder->ClosePre();
}

void THTMLHiliteRenderer::BeginLine()
{
    // Lines are separated, not ended, by a break: nothing comes before the first.
    if (fIsFirstLine)
        fIsFirstLine = false;
    else
        fBuilder->NewLine();
}

void THTMLHiliteRenderer::EndLine() {}

void THTMLHiliteRenderer::BeforeElem(THiliteElement elem)
{
    if (!IsNulElem(elem))
        fBuilder->AddHTML(SpanTag(elem));
}

void THTMLHiliteRenderer::WriteElemText(const QString& text)
{
    fBuilder->AddText(text);
}

void THTMLHiliteRenderer::AfterElem(THiliteElement elem)
{
    if (!IsNulElem(elem))
        fBuilder->CloseSpan();
}

void THTMLHiliteRenderer::WriteElem(THiliteElement elem, QStringView text)
{
    if (IsNulElem(elem)) {
        fBuilder->AddText(text);
        return;
    }
    fBuilder->AddHTML(SpanTag(elem));
    fBuilder->AddText(text);
    fBuilder->CloseSpan();
}

// TRTFHiliteRenderer

TRTFHiliteRenderer::TRTFHiliteRenderer(TRTFBuilder* builder,
                                       const std::shared_ptr<IHiliteAttrs>& attrs)
    : THiliteRenderer(attrs), fBuilder(builder)
{
    Assert(builder != nullptr, "TRTFHiliteRenderer.Create: Builder is nil");
}

void TRTFHiliteRenderer::Initialise()
{
    fBuilder->FontTable().Add(Attrs().GetFontName(), TRTFGenericFont::rgfModern, 0);
    for (const THiliteElement e : AllHiliteElements)
        fBuilder->ColourTable().Add(ElemAttrs(e).GetForeColor());
    fBuilder->BeginGroup();
    fBuilder->ClearParaFormatting();
}

void TRTFHiliteRenderer::Finalise()
{
    fBuilder->EndGroup();
}

void TRTFHiliteRenderer::BeginLine()
{
    fBuilder->ResetCharStyle();
    fBuilder->SetFont(Attrs().GetFontName());
    fBuilder->SetFontSize(Attrs().GetFontSize());
}

void TRTFHiliteRenderer::EndLine()
{
    fBuilder->EndPara();
}

void TRTFHiliteRenderer::BeforeElem(THiliteElement elem)
{
    if (IsNulElem(elem))
        return;
    const IHiliteElemAttrs& attrs = ElemAttrs(elem);
    fBuilder->BeginGroup();
    if (attrs.GetForeColor() != clNone)
        fBuilder->SetColour(attrs.GetForeColor());
    if (attrs.GetFontStyle())
        fBuilder->SetFontStyle(attrs.GetFontStyle());
}

void TRTFHiliteRenderer::WriteElemText(const QString& text)
{
    fBuilder->AddText(text);
}

void TRTFHiliteRenderer::AfterElem(THiliteElement elem)
{
    if (!IsNulElem(elem))
        fBuilder->EndGroup();
}

// TSyntaxHiliter

TSyntaxHiliter::TSyntaxHiliter(IHiliteRenderer* renderer) : fRenderer(renderer) {}

void TSyntaxHiliter::Hilite(const QString& rawCode,
                            const std::shared_ptr<IHiliteRenderer>& renderer)
{
    Hilite(rawCode, renderer.get());
}

void TSyntaxHiliter::Hilite(const QString& rawCode, IHiliteRenderer* renderer)
{
    Assert(renderer != nullptr, "TSyntaxHiliter.Create: Renderer is nil");
    TSyntaxHiliter hiliter(renderer);
    hiliter.DoHilite(rawCode);
}

namespace
{

// A parser that hands what it finds straight to the renderer. The XHTML renderer, the one used
// for the most and the largest sources, is called without going through its interface; a
// renderer derived from it may do things its own way and goes through the interface.
class TRenderingParser final : public THilitePasParser
{
public:
    explicit TRenderingParser(IHiliteRenderer* renderer)
        : fRenderer(renderer), fHTML(typeid(*renderer) == typeid(THTMLHiliteRenderer)
                                         ? static_cast<THTMLHiliteRenderer*>(renderer)
                                         : nullptr)
    {
    }

protected:
    void DoElement(THiliteElement elem, QStringView elemText) override
    {
        if (fHTML) {
            fHTML->WriteElem(elem, elemText);
            return;
        }
        fRenderer->BeforeElem(elem);
        fRenderer->WriteElemText(ElemStr());
        fRenderer->AfterElem(elem);
    }
    void DoLineBegin() override
    {
        if (fHTML)
            fHTML->THTMLHiliteRenderer::BeginLine();
        else
            fRenderer->BeginLine();
    }
    void DoLineEnd() override
    {
        if (fHTML)
            fHTML->THTMLHiliteRenderer::EndLine();
        else
            fRenderer->EndLine();
    }

private:
    IHiliteRenderer* fRenderer;
    THTMLHiliteRenderer* fHTML;
};

} // namespace

void TSyntaxHiliter::DoHilite(const QString& rawCode)
{
    TRenderingParser parser(fRenderer);
    fRenderer->Initialise();
    parser.Parse(rawCode);
    fRenderer->Finalise();
}

// Document highlighters

TEncodedData TNulDocumentHiliter::Hilite(const QString& rawCode,
                                         const std::shared_ptr<IHiliteAttrs>&, const QString&)
{
    return TEncodedData(rawCode, TEncodingType::etUnicode);
}

TEncodedData TXHTMLDocumentHiliter::Hilite(const QString& rawCode,
                                           const std::shared_ptr<IHiliteAttrs>& attrs,
                                           const QString& title)
{
    THTMLBuilder builder;
    builder.SetTitle(title.isEmpty() ? QCoreApplication::translate("TXHTMLDocumentHiliter",
                                                                   "Corvane Pelorin Database")
                                     : title);
    const std::shared_ptr<IHiliteAttrs> style =
        attrs ? attrs : THiliteAttrsFactory::CreateNulAttrs();
    TCSSBuilder cssBuilder;
    THiliterCSS(style).BuildCSS(cssBuilder);
    builder.SetCSS(cssBuilder.AsString());
    THTMLHiliteRenderer renderer(&builder, style);
    TSyntaxHiliter::Hilite(rawCode, &renderer);
    return TEncodedData(builder.TakeHTMLDocumentUTF8(), TEncodingType::etUTF8);
}

TEncodedData TRTFDocumentHiliter::Hilite(const QString& rawCode,
                                         const std::shared_ptr<IHiliteAttrs>& attrs,
                                         const QString& title)
{
    TRTFBuilder builder(0);
    builder.DocProperties().SetTitle(title);
    TSyntaxHiliter::Hilite(rawCode, std::make_shared<TRTFHiliteRenderer>(&builder, attrs));
    return TEncodedData(builder.Render().ToBytes(), TEncodingType::etASCII);
}
