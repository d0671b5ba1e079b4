#pragma once

#include "UBaseObjects.h"
#include "UColours.h"

#include <QFlags>
#include <QList>
#include <QString>

class QFont;

// CSS declarations made from typed values, so that style sheets built in code cannot be
// misspelt. Each value list maps, in order, to the CSS keywords noted beside it.

// "border", "border-top", "border-left", "border-bottom", "border-right"
enum class TCSSBorderSide
{
    cssAll,
    cssTop,
    cssLeft,
    cssBottom,
    cssRight
};
// "none", "dotted", "dashed", "solid", "double", "groove", "ridge", "inset", "outset"
enum class TCSSBorderStyle
{
    cbsNone,
    cbsDotted,
    cbsDashed,
    cbsSolid,
    cbsDouble,
    cbsGroove,
    cbsRidge,
    cbsInset,
    cbsOutset
};
// "none", "block", "inline"
enum class TCSSDisplayStyle
{
    cdsNone,
    cdsBlock,
    cdsInline
};
// no generic name, "serif", "sans-serif", "cursive", "fantasy", "monospace"
enum class TCSSFontGeneric
{
    cfgDontCare,
    cfgSerif,
    cfgSansSerif,
    cfgCursive,
    cfgFantasy,
    cfgMonoSpace
};
// "normal", "italic", "oblique"
enum class TCSSFontStyle
{
    cfsNormal,
    cfsItalic,
    cfsOblique
};
// "normal", "bold", "bolder", "lighter", "100" ... "900"
enum class TCSSFontWeight
{
    cfwNormal,
    cfwBold,
    cfwBolder,
    cfwLighter,
    cfw100,
    cfw200,
    cfw300,
    cfw400,
    cfw500,
    cfw600,
    cfw700,
    cfw800,
    cfw900
};
// "auto", "px", "em", "%"
enum class TCSSLengthType
{
    cltAuto,
    cltPixels,
    cltEm,
    cltPercent
};
// "margin", "margin-top", "margin-left", "margin-bottom", "margin-right"
enum class TCSSMarginSide
{
    cmsAll,
    cmsTop,
    cmsLeft,
    cmsBottom,
    cmsRight
};
// "visible", "hidden", "scroll", "auto", "inherit"
enum class TCSSOverflowValue
{
    covVisible,
    covHidden,
    covScroll,
    covAuto,
    covInherit
};
// "overflow", "overflow-x", "overflow-y"
enum class TCSSOverflowDirection
{
    codBoth,
    codX,
    codY
};
// "left", "right", "center", "justify"
enum class TCSSTextAlign
{
    ctaLeft,
    ctaRight,
    ctaCenter,
    ctaJustify
};
// "none", "underline", "overline", "line-through", "blink" (a set)
enum class TCSSTextDecoration : unsigned
{
    ctdNone = 0x1,
    ctdUnderline = 0x2,
    ctdOverline = 0x4,
    ctdLineThrough = 0x8,
    ctdBlink = 0x10
};
Q_DECLARE_FLAGS(TCSSTextDecorations, TCSSTextDecoration)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCSSTextDecorations)
// "baseline", "sub", "super", "top", "text-top", "middle", "bottom", "text-bottom"
enum class TCSSVerticalAlign
{
    cvaBaseline,
    cvaSub,
    cvaSuper,
    cvaTop,
    cvaTextTop,
    cvaMiddle,
    cvaBottom,
    cvaTextBottom
};

class TCSS : public TNoConstructObject
{
public:
    // "#RRGGBB" of a colour; system colours are first turned into their current RGB value.
    static QString ColourValue(TColor colour);

    static QString ColorProp(TColor colour);
    static QString BackgroundColorProp(TColor colour);
    // Side, colour, style and width; a border of width 0, style none or colour clNone is hidden.
    static QString BorderProp(TCSSBorderSide side, int widthPx, TCSSBorderStyle style,
                              TColor colour);
    static QString HideBorderProp(TCSSBorderSide side);
    static QString DisplayProp(TCSSDisplayStyle style);
    static QString DisplayProp(bool show);
    // The font name is quoted when it holds white space.
    static QString FontFamilyProp(const QString& fontName,
                                  TCSSFontGeneric generic = TCSSFontGeneric::cfgDontCare);
    static QString FontSizeProp(int points);
    static QString FontStyleProp(TCSSFontStyle style);
    static QString FontStyleProp(TFontStyles styles);
    static QString FontWeightProp(TCSSFontWeight weight);
    static QString FontWeightProp(TFontStyles styles);
    static QString TextDecorationProp(TCSSTextDecorations decorations);
    static QString TextDecorationProp(TFontStyles styles);
    // Family, size, weight, style, decoration and colour of a font, joined by spaces.
    static QString FontProps(const QFont& font, TColor colour);
    static QString HeightProp(int px);
    static QString MaxHeightProp(int px);
    static QString WidthProp(int px);
    static QString WidthProp(TCSSLengthType lengthType, int value);
    static QString MarginProp(int px);
    static QString MarginProp(int top, int right, int bottom, int left);
    // One, two or four values.
    static QString MarginProp(const QList<int>& px);
    static QString MarginProp(TCSSMarginSide side, int px);
    static QString PaddingProp(int px);
    static QString PaddingProp(int top, int right, int bottom, int left);
    static QString PaddingProp(const QList<int>& px);
    static QString PaddingProp(TCSSMarginSide side, int px);
    static QString OverflowProp(TCSSOverflowValue value,
                                TCSSOverflowDirection direction = TCSSOverflowDirection::codBoth);
    static QString TextAlignProp(TCSSTextAlign align);
    static QString VerticalAlignProp(TCSSVerticalAlign align);

    // Lengths separated by single spaces, each an integer and its unit, 0 with no unit; with
    // cltAuto the list holds one value and the result is "auto".
    static QString LengthList(const QList<int>& list,
                              TCSSLengthType lengthType = TCSSLengthType::cltPixels);

    static QString BorderSideName(TCSSBorderSide side);
    static QString MarginSideName(TCSSMarginSide side);
};
