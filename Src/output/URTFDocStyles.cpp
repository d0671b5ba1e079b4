/*
 * Supplies the fonts and styles that RTF documents share and runs the active-text renderer with
 * them. Each style lists in its capabilities which of its parts count. A document adds its own
 * block styles and these inline ones to a map, then passes the map to RenderActiveText with its
 * builder.
 */
#include "URTFDocStyles.h"

#include "URTFBuilder.h"

namespace
{

// Caps must name each attribute the caller means to set. The size of 0.0 is only a filler, as no
// style made here has a size capability.
TRTFStyle CharStyle(TRTFStyleCaps caps, TFontStyles fontStyles, TColor colour = clNone,
                    const TRTFFont& font = TRTFFont::CreateNull())
{
    return TRTFStyle(caps, font, 0.0, fontStyles, colour);
}

} // namespace

QString TRTFDocStyles::MainFontName()
{
    return QStringLiteral("Tahoma");
}

QString TRTFDocStyles::MonoFontName()
{
    return QStringLiteral("Courier New");
}

TRTFStyle TRTFDocStyles::BlockStyle(const TRTFParaSpacing& spacing, TFontStyles fontStyles)
{
    // Without font styles the result carries spacing alone and no font-style capability. Otherwise
    // the spacing and its capability are added together to a font-style style.
    if (!fontStyles)
        return TRTFStyle(spacing);
    TRTFStyle style = CharStyle(TRTFStyleCap::scFontStyles, fontStyles);
    style.ParaSpacing = spacing;
    style.Capabilities |= TRTFStyleCap::scParaSpacing;
    return style;
}

void TRTFDocStyles::AddInlineStyles(TActiveTextRTFStyleMap& map)
{
    using enum TActiveTextActionElemKind;
    using enum TRTFStyleCap;
    map.Add(ekStrong, CharStyle(scFontStyles, TFontStyle::fsBold));
    map.Add(ekEm, CharStyle(scFontStyles, TFontStyle::fsItalic));
    map.Add(ekVar, CharStyle(scFontStyles | scColour, TFontStyle::fsItalic, VarColour));
    map.Add(ekWarning, CharStyle(scFontStyles | scColour, TFontStyle::fsBold, WarningColour));
    map.Add(ekMono,
            CharStyle(scFont, {}, clNone, TRTFFont(MonoFontName(), TRTFGenericFont::rgfModern)));
}

TRTFStyle TRTFDocStyles::LinkStyle()
{
    return CharStyle(TRTFStyleCap::scColour, {}, LinkColour);
}

void TRTFDocStyles::RenderActiveText(const IActiveTextPtr& text,
                                     const TActiveTextRTFStyleMap& styles,
                                     const TRTFStyle& urlStyle, TRTFBuilder& builder)
{
    // A new renderer for each call keeps the map and link style of one document from reaching
    // another.
    TActiveTextRTF renderer;
    renderer.SetElemStyleMap(styles);
    renderer.SetDisplayURLs(true);
    renderer.SetURLStyle(urlStyle);
    renderer.Render(text, builder);
}
