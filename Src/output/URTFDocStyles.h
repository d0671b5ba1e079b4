#pragma once

#include "ActiveText.URTFRenderer.h"
#include "UBaseObjects.h"
#include "UColours.h"
#include "URTFStyles.h"

#include <QString>

class TRTFBuilder;

// What the snippet and category documents share in RTF: their fonts, sizes and the look of the
// active-text elements in descriptions and notes.
class TRTFDocStyles : public TNoConstructObject
{
public:
    static QString MainFontName(); // "Tahoma"
    static QString MonoFontName(); // "Courier New"
    static constexpr double HeadingFontSize = 16.0;
    static constexpr double ParaFontSize = 10.0;
    static constexpr double ParaSpacing = 12.0;
    static constexpr TColor WarningColour = clRed;
    static constexpr TColor VarColour = clPurple;
    static constexpr TColor LinkColour = clBlue;

    // Paragraph spacing with the given font styles, for a block element.
    static TRTFStyle BlockStyle(const TRTFParaSpacing& spacing, TFontStyles fontStyles = {});
    // Adds the styles of strong, emphasis, variable, warning and monospace elements.
    static void AddInlineStyles(TActiveTextRTFStyleMap& map);
    // The colour of link text.
    static TRTFStyle LinkStyle();
    // Writes active text in the styles given, each link followed by its address.
    static void RenderActiveText(const IActiveTextPtr& text, const TActiveTextRTFStyleMap& styles,
                                 const TRTFStyle& urlStyle, TRTFBuilder& builder);
};
