/*
 * Turns typed values into CSS declarations, each a property name, a value and a closing semicolon.
 * Enumerated values become keywords by position in the tables below, pixel sizes go through
 * LengthList and colours through ColourValue. The overloads that take font styles or plain numbers
 * reduce their input to a typed value and hand it to a sibling, so the text is formed in one
 * place. The functions share no changeable state and can be called in any order.
 */
#include "UCSSUtils.h"

#include "UExceptions.h"
#include "UFormat.h"
#include "UStrUtils.h"

#include <QFont>
#include <QFontInfo>
#include <QStringList>

namespace
{

// The enumerator's number is the index, with no range check: cbsSolid is 3 and gives "solid". A
// table must therefore keep the order of its enumeration, and a new enumerator needs its keyword
// at the same position.
template <std::size_t N> QString Keyword(const char* const (&names)[N], auto member)
{
    return QString::fromLatin1(names[static_cast<std::size_t>(member)]);
}

const char* const cBorderSides[] = {"border", "border-top", "border-left", "border-bottom",
                                    "border-right"};
const char* const cBorderStyles[] = {"none",   "dotted", "dashed", "solid", "double",
                                     "groove", "ridge",  "inset",  "outset"};
const char* const cDisplayStyles[] = {"none", "block", "inline"};
// The first entry only holds the place of cfgDontCare, which FontFamilyProp never looks up, so
// that "serif" stays at 1.
const char* const cFontGenerics[] = {"", "serif", "sans-serif", "cursive", "fantasy", "monospace"};
const char* const cFontStyles[] = {"normal", "italic", "oblique"};
const char* const cFontWeights[] = {"normal", "bold", "bolder", "lighter", "100", "200", "300",
                                    "400",    "500",  "600",    "700",     "800", "900"};
const char* const cLengthUnits[] = {"auto", "px", "em", "%"};
const char* const cMarginSides[] = {"margin", "margin-top", "margin-left", "margin-bottom",
                                    "margin-right"};
// Indexed by TCSSMarginSide, which serves for padding too, so the sides must stand in the same
// order as in cBorderSides and cMarginSides.
const char* const cPaddingSides[] = {"padding", "padding-top", "padding-left", "padding-bottom",
                                     "padding-right"};
const char* const cOverflowValues[] = {"visible", "hidden", "scroll", "auto", "inherit"};
const char* const cOverflowDirections[] = {"overflow", "overflow-x", "overflow-y"};
const char* const cTextAligns[] = {"left", "right", "center", "justify"};
// The position here is the bit number of the flag, not its value: ctdLineThrough is 0x8, bit 3,
// and so entry 3.
const char* const cTextDecorations[] = {"none", "underline", "overline", "line-through", "blink"};
const char* const cVerticalAligns[] = {"baseline", "sub",    "super",  "top",
                                       "text-top", "middle", "bottom", "text-bottom"};

QString Decl(const char* fmt, const QVariantList& args)
{
    return Format(QString::fromLatin1(fmt), args);
}

// Shared by margin and padding. One value sets the four sides, two set top and bottom then right
// and left, four run clockwise from the top; an empty list or three values fail the assertion with
// the caller's message. The list {4, 0} under "margin" gives "margin: 4px 0;".
QString BoxProp(const char* property, const char* assertion, const QList<int>& px)
{
    Assert(px.size() == 1 || px.size() == 2 || px.size() == 4, assertion);
    return QString::fromLatin1(property) + QStringLiteral(": ") + TCSS::LengthList(px) +
           QStringLiteral(";");
}

} // namespace

QString TCSS::ColourValue(TColor colour)
{
    const TColor rgb = ColorToRGB(colour);
    // TColor keeps red in its lowest byte while CSS wants it first, so the bytes are taken out one
    // by one. Two digits are forced for each: clMaroon, 0x000080, becomes "#800000".
    return Format(QStringLiteral("#%0.2X%0.2X%0.2X"),
                  {int(GetRValue(rgb)), int(GetGValue(rgb)), int(GetBValue(rgb))});
}

QString TCSS::ColorProp(TColor colour)
{
    return Decl("color: %s;", {ColourValue(colour)});
}

QString TCSS::BackgroundColorProp(TColor colour)
{
    return Decl("background-color: %s;", {ColourValue(colour)});
}

QString TCSS::BorderSideName(TCSSBorderSide side)
{
    return Keyword(cBorderSides, side);
}

QString TCSS::MarginSideName(TCSSMarginSide side)
{
    return Keyword(cMarginSides, side);
}

QString TCSS::BorderProp(TCSSBorderSide side, int widthPx, TCSSBorderStyle style, TColor colour)
{
    // The three conditions must hold together, and a negative width hides the border as 0 does.
    // The left side with width 1, cbsSolid and clRed gives "border-left: #FF0000 solid 1px;".
    // Testing clNone here matters because ColourValue would turn it into black.
    if (widthPx > 0 && style != TCSSBorderStyle::cbsNone && colour != clNone)
        return Decl("%s: %s %s %s;", {BorderSideName(side), ColourValue(colour),
                                      Keyword(cBorderStyles, style), LengthList({widthPx})});
    return HideBorderProp(side);
}

QString TCSS::HideBorderProp(TCSSBorderSide side)
{
    return Decl("%s: %s;", {BorderSideName(side), QStringLiteral("0")});
}

QString TCSS::DisplayProp(TCSSDisplayStyle style)
{
    return Decl("display: %s;", {Keyword(cDisplayStyles, style)});
}

QString TCSS::DisplayProp(bool show)
{
    // Showing means "block", so an element that should be inline needs the overload taking a
    // TCSSDisplayStyle.
    return DisplayProp(show ? TCSSDisplayStyle::cdsBlock : TCSSDisplayStyle::cdsNone);
}

QString TCSS::FontFamilyProp(const QString& fontName, TCSSFontGeneric generic)
{
    QString value = StrContainsWhiteSpace(fontName)
                        ? QStringLiteral("\"") + fontName + QStringLiteral("\"")
                        : fontName;
    // The generic name stays outside the quotes, as CSS would read a quoted one as the name of a
    // real font: "Courier New" with cfgMonoSpace gives "Courier New", monospace.
    if (generic != TCSSFontGeneric::cfgDontCare)
        value += QStringLiteral(", ") + Keyword(cFontGenerics, generic);
    return Decl("font-family: %s;", {value});
}

QString TCSS::FontSizeProp(int points)
{
    return Decl("font-size: %dpt;", {points});
}

QString TCSS::FontStyleProp(TCSSFontStyle style)
{
    return Decl("font-style: %s;", {Keyword(cFontStyles, style)});
}

QString TCSS::FontStyleProp(TFontStyles styles)
{
    // Only italic is looked at; the other flags have declarations of their own, and oblique cannot
    // come from this overload.
    return FontStyleProp(styles.testFlag(TFontStyle::fsItalic) ? TCSSFontStyle::cfsItalic
                                                               : TCSSFontStyle::cfsNormal);
}

QString TCSS::FontWeightProp(TCSSFontWeight weight)
{
    return Decl("font-weight: %s;", {Keyword(cFontWeights, weight)});
}

QString TCSS::FontWeightProp(TFontStyles styles)
{
    return FontWeightProp(styles.testFlag(TFontStyle::fsBold) ? TCSSFontWeight::cfwBold
                                                              : TCSSFontWeight::cfwNormal);
}

QString TCSS::TextDecorationProp(TCSSTextDecorations decorations)
{
    // ctdNone is a flag of its own, not the empty set, so it could be combined with others; "none"
    // beside another keyword is not valid CSS.
    Assert(!decorations.testFlag(TCSSTextDecoration::ctdNone) ||
               decorations == TCSSTextDecoration::ctdNone,
           "TCSS.TextDecorationProp: Invalid combination of values");
    QStringList names;
    // Walks the bits from lowest to highest, so keywords come out in table order whatever order
    // the flags were set in. Underline with line-through is 0xA, bits 1 and 3, and gives
    // "underline line-through".
    for (std::size_t i = 0; i < std::size(cTextDecorations); ++i)
        if (decorations.testFlag(TCSSTextDecoration(1u << i)))
            names << QString::fromLatin1(cTextDecorations[i]);
    // The empty set names nothing, yet the declaration needs a value; a font with neither
    // underline nor strikeout arrives here this way.
    if (names.isEmpty())
        names << QStringLiteral("none");
    return Decl("text-decoration: %s;", {names.join(QLatin1Char(' '))});
}

QString TCSS::TextDecorationProp(TFontStyles styles)
{
    TCSSTextDecorations decorations;
    if (styles.testFlag(TFontStyle::fsUnderline))
        decorations |= TCSSTextDecoration::ctdUnderline;
    if (styles.testFlag(TFontStyle::fsStrikeOut))
        decorations |= TCSSTextDecoration::ctdLineThrough;
    return TextDecorationProp(decorations);
}

QString TCSS::FontProps(const QFont& font, TColor colour)
{
    const TFontStyles styles = FontStylesOf(font);
    // A font set in pixels has no point size of its own (Qt answers -1): take the points it is
    // shown at.
    const int points = font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize();
    const QStringList props = {FontFamilyProp(font.family()), FontSizeProp(points),
                               FontWeightProp(styles),        FontStyleProp(styles),
                               TextDecorationProp(styles),    ColorProp(colour)};
    // Each part already ends in a semicolon, so a space is enough to make one run of declarations
    // fit for a rule or a style attribute.
    return props.join(QLatin1Char(' '));
}

QString TCSS::HeightProp(int px)
{
    return Decl("height: %s;", {LengthList({px})});
}

QString TCSS::MaxHeightProp(int px)
{
    return Decl("max-height: %s;", {LengthList({px})});
}

QString TCSS::WidthProp(int px)
{
    return WidthProp(TCSSLengthType::cltPixels, px);
}

QString TCSS::WidthProp(TCSSLengthType lengthType, int value)
{
    // Passing exactly one value satisfies LengthList's assertion for cltAuto, where the number is
    // ignored and the result is "width: auto;".
    return Decl("width: %s;", {LengthList({value}, lengthType)});
}

QString TCSS::MarginProp(int px)
{
    // The list type must be spelt out: a bare {px} would match the int overload better, and the
    // method would call itself without end. PaddingProp does the same.
    return MarginProp(QList<int>{px});
}

QString TCSS::MarginProp(int top, int right, int bottom, int left)
{
    // The order is that of CSS, clockwise from the top, and differs from TCSSMarginSide, where
    // left comes before bottom.
    return MarginProp(QList<int>{top, right, bottom, left});
}

QString TCSS::MarginProp(const QList<int>& px)
{
    return BoxProp("margin", "TCSS.MarginProp: Invalid margin parameters", px);
}

QString TCSS::MarginProp(TCSSMarginSide side, int px)
{
    return Decl("%s: %s;", {MarginSideName(side), LengthList({px})});
}

QString TCSS::PaddingProp(int px)
{
    return PaddingProp(QList<int>{px});
}

QString TCSS::PaddingProp(int top, int right, int bottom, int left)
{
    return PaddingProp(QList<int>{top, right, bottom, left});
}

QString TCSS::PaddingProp(const QList<int>& px)
{
    return BoxProp("padding", "TCSS.PaddingProp: Invalid padding parameters", px);
}

QString TCSS::PaddingProp(TCSSMarginSide side, int px)
{
    return Decl("%s: %s;", {Keyword(cPaddingSides, side), LengthList({px})});
}

QString TCSS::OverflowProp(TCSSOverflowValue value, TCSSOverflowDirection direction)
{
    // The numbers before the colons pick arguments by index: 0 is the property name and 1 its
    // value.
    return Decl("%0:s: %1:s;",
                {Keyword(cOverflowDirections, direction), Keyword(cOverflowValues, value)});
}

QString TCSS::TextAlignProp(TCSSTextAlign align)
{
    return Decl("text-align: %s;", {Keyword(cTextAligns, align)});
}

QString TCSS::VerticalAlignProp(TCSSVerticalAlign align)
{
    return Decl("vertical-align: %s;", {Keyword(cVerticalAligns, align)});
}

QString TCSS::LengthList(const QList<int>& list, TCSSLengthType lengthType)
{
    // Handled first because "auto" is a whole value and not a unit; below, it would be appended to
    // the number.
    if (lengthType == TCSSLengthType::cltAuto) {
        Assert(list.size() == 1,
               "TCSS.LengthList: List size may only be 1 when length type is cltAuto");
        return QStringLiteral("auto");
    }
    QStringList parts;
    // The unit is chosen once for the whole list, and zero drops it whichever it is: {0, 8} in
    // pixels gives "0 8px".
    for (int value : list)
        parts << (value == 0 ? QStringLiteral("0")
                             : QString::number(value) + Keyword(cLengthUnits, lengthType));
    return parts.join(QLatin1Char(' '));
}
