/*
 * Converts stored colour values to plain RGB and to and from QColor, and reads a font's styles
 * into flags. ColorToRGB is the centre: it settles the special values, passes plain colours
 * through, and resolves system colours by palette role or, failing that, from the fixed table.
 * ToQColor relies on it, so it accepts the same range of values.
 */
#include "UColours.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <array>

namespace
{

// Standard Windows colours of the display elements, by element index (0x00BBGGRR).
constexpr std::array<TColor, 31> cClassicColours = {
    RGB(0xC8, 0xC8, 0xC8), // scroll bar
    RGB(0x00, 0x00, 0x00), // desktop
    RGB(0x99, 0xB4, 0xD1), // active caption
    RGB(0xBF, 0xCD, 0xDB), // inactive caption
    RGB(0xF0, 0xF0, 0xF0), // menu
    RGB(0xFF, 0xFF, 0xFF), // window
    RGB(0x64, 0x64, 0x64), // window frame
    RGB(0x00, 0x00, 0x00), // menu text
    RGB(0x00, 0x00, 0x00), // window text
    RGB(0x00, 0x00, 0x00), // caption text
    RGB(0xB4, 0xB4, 0xB4), // active border
    RGB(0xF4, 0xF7, 0xFC), // inactive border
    RGB(0xAB, 0xAB, 0xAB), // application work space
    RGB(0x33, 0x99, 0xFF), // highlight
    RGB(0xFF, 0xFF, 0xFF), // highlight text
    RGB(0xF0, 0xF0, 0xF0), // button face
    RGB(0xA0, 0xA0, 0xA0), // button shadow
    RGB(0x6D, 0x6D, 0x6D), // grey text
    RGB(0x00, 0x00, 0x00), // button text
    RGB(0x43, 0x4E, 0x54), // inactive caption text
    RGB(0xFF, 0xFF, 0xFF), // button highlight
    RGB(0x69, 0x69, 0x69), // 3D dark shadow
    RGB(0xE3, 0xE3, 0xE3), // 3D light
    RGB(0x00, 0x00, 0x00), // tool tip text
    RGB(0xFF, 0xFF, 0xE1), // tool tip background
    RGB(0x00, 0x00, 0x00), // (unused)
    RGB(0x00, 0x66, 0xCC), // hot-tracked item
    RGB(0xB9, 0xD1, 0xEA), // active caption gradient
    RGB(0xD7, 0xE4, 0xF2), // inactive caption gradient
    RGB(0x33, 0x99, 0xFF), // menu highlight
    RGB(0xF0, 0xF0, 0xF0), // menu bar
};

} // namespace

// Index 15 gives the button face, 0xF0F0F0. The table is read by position, so even the unused
// entry 25 must stay to keep later elements in place.
TColor ClassicSystemColour(int index)
{
    return index >= 0 && index < int(cClassicColours.size()) ? cClassicColours[index] : clBlack;
}

bool SystemColourRole(int index, QPalette::ColorGroup& group, QPalette::ColorRole& role)
{
    // Written even when the answer is false, whereas role is then left untouched; callers may read
    // role only after true.
    group = QPalette::Active;
    switch (index) {
    case 0:
        role = QPalette::Button;
        return true;
    case 4:
        role = QPalette::Window;
        return true;
    case 5:
        role = QPalette::Base;
        return true;
    case 6:
        role = QPalette::Shadow;
        return true;
    case 7:
        role = QPalette::WindowText;
        return true;
    case 8:
        role = QPalette::Text;
        return true;
    case 12:
        role = QPalette::Dark;
        return true;
    case 13:
        role = QPalette::Highlight;
        return true;
    case 14:
        role = QPalette::HighlightedText;
        return true;
    case 15:
        role = QPalette::Button;
        return true;
    case 16:
        role = QPalette::Mid;
        return true;
    case 17:
        // Grey text is the one element taken from the disabled group, since the palette has no
        // separate role for it.
        group = QPalette::Disabled;
        role = QPalette::Text;
        return true;
    case 18:
        role = QPalette::ButtonText;
        return true;
    case 20:
        role = QPalette::Light;
        return true;
    case 21:
        role = QPalette::Shadow;
        return true;
    case 22:
        role = QPalette::Midlight;
        return true;
    case 23:
        role = QPalette::ToolTipText;
        return true;
    case 24:
        role = QPalette::ToolTipBase;
        return true;
    case 26:
        role = QPalette::Link;
        return true;
    case 29:
        role = QPalette::Highlight;
        return true;
    case 30:
        role = QPalette::Window;
        return true;
    default:
        return false;
    }
}

TColor ColorToRGB(TColor colour)
{
    // Both special values must be caught before the mask below, which would swap their meaning:
    // clNone would become 0xFFFFFF, white, and clDefault 0, black.
    if (colour == clNone)
        return clBlack;
    if (colour == clDefault)
        return clWhite;
    if (!IsSystemColour(colour))
        return colour & 0xFFFFFF;
    // The low byte is the element index: clBtnFace, 0xFF00000F, gives 15 and so the palette's
    // Button role.
    const int index = colour & 0xFF;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    // The cast fails when there is no application object or only a console one, which has no
    // palette. It stands first so that the palette is read only when a GUI application exists and
    // role has been set.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
        SystemColourRole(index, group, role))
        return FromQColor(QGuiApplication::palette().color(group, role));
    return ClassicSystemColour(index);
}

QColor ToQColor(TColor colour)
{
    const TColor rgb = ColorToRGB(colour);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor& colour)
{
    // Converting first lets colours held in another model, such as HSV, be read as red, green and
    // blue. Alpha is dropped, and as the top byte is 0 the result is never a system colour or a
    // special value.
    const QColor c = colour.toRgb();
    return RGB(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
}

TFontStyles FontStylesOf(const QFont& font)
{
    TFontStyles styles;
    // Qt counts weights above medium as bold, and below an oblique font as italic, so the finer
    // distinctions are lost in the flags.
    if (font.bold())
        styles |= TFontStyle::fsBold;
    if (font.italic())
        styles |= TFontStyle::fsItalic;
    if (font.underline())
        styles |= TFontStyle::fsUnderline;
    if (font.strikeOut())
        styles |= TFontStyle::fsStrikeOut;
    return styles;
}
