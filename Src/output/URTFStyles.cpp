/*
 * Builds styles so that their capability flags match the values given, with character formatting
 * and paragraph spacing set by separate constructors.
 */
#include "URTFStyles.h"

TRTFStyle::TRTFStyle(TRTFStyleCaps caps, const TRTFFont& font, double fontSize,
                     TFontStyles fontStyles, TColor colour)
    : Font(font), FontSize(fontSize), FontStyles(fontStyles), Colour(colour),
      Capabilities(caps & ~TRTFStyleCaps(TRTFStyleCap::scParaSpacing))
{
}

TRTFStyle::TRTFStyle(const TRTFParaSpacing& paraSpacing)
    : ParaSpacing(paraSpacing), Capabilities(TRTFStyleCap::scParaSpacing)
{
}
