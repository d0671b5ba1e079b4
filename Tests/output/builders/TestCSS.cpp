/*
 * Fixes the exact CSS text produced for single declarations, whole rules and a style sheet, and
 * the errors raised for impossible values. Declarations are finished strings with their semicolon;
 * selectors collect them and the builder joins the selectors in the order they were added. Two
 * tests depend on the running GUI application: one works out a font size from the primary screen's
 * resolution, the other replaces the application-wide palette for a while and puts it back.
 */
#include "UCSSBuilder.h"
#include "UCSSUtils.h"
#include "UColours.h"
#include "UDelphiRTL.h"
#include "UExceptions.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <gtest/gtest.h>

namespace
{

// Gives the expected text without using the code under test. Each part is padded to two digits, so
// a red of 1 becomes "01", and the letters are upper case as in TCSS output.
QString Hex(const QColor& c)
{
    return QStringLiteral("#%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace

TEST(CSS, DeclarationMakers)
{
    using enum TCSSBorderSide;
    using enum TCSSBorderStyle;
    using enum TCSSLengthType;
    using enum TCSSMarginSide;
    // The space in the family name forces quotes around it in the output; Tahoma and Arial are
    // written bare.
    const QFont spaced(QStringLiteral("Courier New"), 10);
    // Some rules the rows fix: a border with zero width, style none or colour clNone shrinks to
    // "0"; a zero length has no unit, so 0, 4, 0, 4 gives "0 4px 0 4px"; decorations come out in a
    // set order, "overline blink" even when blink is passed first. The makers that take font
    // styles look only at their own flags, so bold alone gives "font-style: normal".
    const std::pair<QString, const char*> cases[] = {
        {TCSS::ColorProp(clRed), "color: #FF0000;"},
        {TCSS::ColorProp(RGB(0x01, 0x0A, 0xFE)), "color: #010AFE;"},
        {TCSS::BackgroundColorProp(clNavy), "background-color: #000080;"},
        {TCSS::BorderProp(cssTop, 1, cbsSolid, clSilver), "border-top: #C0C0C0 solid 1px;"},
        {TCSS::BorderProp(cssAll, 2, cbsDotted, clBlack), "border: #000000 dotted 2px;"},
        {TCSS::BorderProp(cssLeft, 0, cbsSolid, clBlack), "border-left: 0;"},
        {TCSS::BorderProp(cssBottom, 1, cbsNone, clBlack), "border-bottom: 0;"},
        {TCSS::BorderProp(cssRight, 1, cbsSolid, clNone), "border-right: 0;"},
        {TCSS::HideBorderProp(cssAll), "border: 0;"},
        {TCSS::DisplayProp(TCSSDisplayStyle::cdsInline), "display: inline;"},
        {TCSS::DisplayProp(true), "display: block;"},
        {TCSS::DisplayProp(false), "display: none;"},
        {TCSS::FontFamilyProp(QStringLiteral("Tahoma")), "font-family: Tahoma;"},
        {TCSS::FontFamilyProp(QStringLiteral("Courier New"), TCSSFontGeneric::cfgMonoSpace),
         "font-family: \"Courier New\", monospace;"},
        {TCSS::FontFamilyProp(QStringLiteral("Arial"), TCSSFontGeneric::cfgSansSerif),
         "font-family: Arial, sans-serif;"},
        {TCSS::FontSizeProp(9), "font-size: 9pt;"},
        {TCSS::FontStyleProp(TCSSFontStyle::cfsOblique), "font-style: oblique;"},
        {TCSS::FontStyleProp(TFontStyle::fsItalic | TFontStyle::fsBold), "font-style: italic;"},
        {TCSS::FontStyleProp(TFontStyles(TFontStyle::fsBold)), "font-style: normal;"},
        {TCSS::FontWeightProp(TCSSFontWeight::cfw600), "font-weight: 600;"},
        {TCSS::FontWeightProp(TFontStyles(TFontStyle::fsBold)), "font-weight: bold;"},
        {TCSS::FontWeightProp(TFontStyles()), "font-weight: normal;"},
        {TCSS::TextDecorationProp(TCSSTextDecorations()), "text-decoration: none;"},
        {TCSS::TextDecorationProp(TCSSTextDecoration::ctdBlink | TCSSTextDecoration::ctdOverline),
         "text-decoration: overline blink;"},
        {TCSS::TextDecorationProp(TFontStyle::fsStrikeOut | TFontStyle::fsUnderline),
         "text-decoration: underline line-through;"},
        {TCSS::TextDecorationProp(TFontStyles()), "text-decoration: none;"},
        {TCSS::FontProps(spaced, clBlue),
         "font-family: \"Courier New\"; font-size: 10pt; font-weight: normal; "
         "font-style: normal; text-decoration: none; color: #0000FF;"},
        {TCSS::HeightProp(20), "height: 20px;"},
        {TCSS::MaxHeightProp(0), "max-height: 0;"},
        {TCSS::WidthProp(300), "width: 300px;"},
        {TCSS::WidthProp(cltPercent, 50), "width: 50%;"},
        {TCSS::WidthProp(cltEm, 2), "width: 2em;"},
        {TCSS::WidthProp(cltAuto, 0), "width: auto;"},
        {TCSS::MarginProp(0, 4, 0, 4), "margin: 0 4px 0 4px;"},
        {TCSS::MarginProp(6), "margin: 6px;"},
        {TCSS::MarginProp(QList<int>{2, 3}), "margin: 2px 3px;"},
        {TCSS::MarginProp(cmsBottom, 8), "margin-bottom: 8px;"},
        {TCSS::PaddingProp(1, 2, 3, 4), "padding: 1px 2px 3px 4px;"},
        {TCSS::PaddingProp(cmsLeft, 0), "padding-left: 0;"},
        {TCSS::OverflowProp(TCSSOverflowValue::covAuto, TCSSOverflowDirection::codX),
         "overflow-x: auto;"},
        {TCSS::OverflowProp(TCSSOverflowValue::covHidden), "overflow: hidden;"},
        {TCSS::TextAlignProp(TCSSTextAlign::ctaCenter), "text-align: center;"},
        {TCSS::VerticalAlignProp(TCSSVerticalAlign::cvaTextBottom), "vertical-align: text-bottom;"},
        {TCSS::LengthList({0, -3, 12}, cltEm), "0 -3em 12em"},
    };
    // Compared as std::string so that a failure prints readable text.
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual.toStdString(), expected);
}

TEST(CSS, InvalidValuesAreProgrammingErrors)
{
    // Three values and an empty list are refused, while the table above shows one, two and four
    // being accepted.
    EXPECT_THROW(TCSS::MarginProp(QList<int>{1, 2, 3}), EAssertionFailed);
    EXPECT_THROW(TCSS::PaddingProp(QList<int>{}), EAssertionFailed);
    // Auto is a keyword without a number, so it cannot be the unit of a list, though WidthProp
    // accepts it and ignores the number.
    EXPECT_THROW(TCSS::LengthList({1, 2}, TCSSLengthType::cltAuto), EAssertionFailed);
    // None contradicts any other decoration. By itself it is valid and gives the same text as an
    // empty set.
    EXPECT_THROW(
        TCSS::TextDecorationProp(TCSSTextDecoration::ctdNone | TCSSTextDecoration::ctdUnderline),
        EAssertionFailed);
    EXPECT_EQ(TCSS::TextDecorationProp(TCSSTextDecorations(TCSSTextDecoration::ctdNone)),
              QStringLiteral("text-decoration: none;"));
}

// A font given in pixels has no point size of its own: its size is written in the points it is
// shown at, never as a negative size.
TEST(CSS, FontInPixelsIsWrittenInPoints)
{
    QFont pixels(QStringLiteral("Courier New"));
    // Setting a pixel size makes QFont report a point size of -1, the value that must not reach
    // the CSS.
    pixels.setPixelSize(20);
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    // A point is 1/72 inch, so at 96 dots per inch 20 pixels give 20 * 72 / 96 = 15pt. Reading the
    // resolution from the screen lets the test hold on other displays.
    const QString expected = QStringLiteral("font-size: %1pt;").arg(Round(20 * 72.0 / dpi));
    EXPECT_TRUE(TCSS::FontProps(pixels, clBlack).contains(expected))
        << TCSS::FontProps(pixels, clBlack).toStdString();
}

// System colours follow the application's palette, so a dark theme changes them; with no GUI
// they take the standard Windows values.
TEST(CSS, SystemColoursComeFromThePalette)
{
    // The palette belongs to the whole application, so without the copy and the restore below
    // later tests would see these colours.
    const QPalette saved = QGuiApplication::palette();
    QPalette dark = saved;
    // The window text colour is taken from the Text role and the window background from Base, as
    // the checks below show, so these are the roles to change.
    dark.setColor(QPalette::Active, QPalette::Text, QColor(0xEE, 0xDD, 0x01));
    dark.setColor(QPalette::Active, QPalette::Base, QColor(0x10, 0x20, 0x30));
    dark.setColor(QPalette::Active, QPalette::Button, QColor(0x44, 0x45, 0x46));
    QGuiApplication::setPalette(dark);
    EXPECT_EQ(TCSS::ColorProp(clWindowText), QStringLiteral("color: #EEDD01;"));
    EXPECT_EQ(TCSS::BackgroundColorProp(clWindow), QStringLiteral("background-color: #102030;"));
    EXPECT_EQ(TCSS::ColourValue(clBtnFace), QStringLiteral("#444546"));
    // Highlight was not changed and depends on the platform, so the expected value is read from
    // the palette instead of being written out.
    EXPECT_EQ(TCSS::ColourValue(clHighlight), Hex(dark.color(QPalette::Highlight)));
    // Title bars have no palette role and keep the standard value.
    EXPECT_EQ(TCSS::ColourValue(clActiveCaption), QStringLiteral("#99B4D1"));
    QGuiApplication::setPalette(saved);

    // The mask keeps the low byte of the colour constant, which is the index this function takes.
    // These values are fixed and owe nothing to the palette.
    EXPECT_EQ(ClassicSystemColour(clWindowText & 0xFF), clBlack);
    EXPECT_EQ(ClassicSystemColour(clWindow & 0xFF), clWhite);
    EXPECT_EQ(ClassicSystemColour(clBtnFace & 0xFF), RGB(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(ClassicSystemColour(clInfoBk & 0xFF), RGB(0xFF, 0xFF, 0xE1));
    // An index that names no system colour falls back to black.
    EXPECT_EQ(ClassicSystemColour(99), clBlack);
}

TEST(CSS, SelectorsAndBuilder)
{
    // A selector must have a name; an empty one is a programming error.
    EXPECT_THROW(TCSSSelector{QString()}, EAssertionFailed);

    TCSSBuilder builder;
    // The test uses the returned pointers without ever deleting them, and only before Clear is
    // called.
    TCSSSelector* body = builder.AddSelector(QStringLiteral("body"));
    body->AddProperty(TCSS::ColorProp(clBlack));
    body->AddProperty(TCSS::MarginProp(0));
    builder.AddSelector(QStringLiteral(".empty"));
    TCSSSelector* a = builder.AddSelector(QStringLiteral(".a"));
    a->AddProperty(TCSS::FontSizeProp(8));

    // Names are matched without regard to case, so ".A" finds ".a", and adding ".A" next to it
    // counts as a duplicate.
    EXPECT_EQ(builder.GetSelector(QStringLiteral(".A")), a);
    EXPECT_EQ(builder.GetSelector(QStringLiteral("p")), nullptr);
    EXPECT_THROW(builder.AddSelector(QStringLiteral(".A")), EListError);
    EXPECT_TRUE(builder.GetSelector(QStringLiteral(".empty"))->IsEmpty());

    // Declarations keep the order in which they were added, one to a line, and the rule ends with
    // a line end of its own.
    EXPECT_EQ(body->AsString(), QStringLiteral("body {\r\ncolor: #000000;\r\nmargin: 0;\r\n}\r\n"));
    // The rule without declarations is left out.
    EXPECT_EQ(builder.AsString(),
              body->AsString() + QStringLiteral(".a {\r\nfont-size: 8pt;\r\n}\r\n"));

    // Clear must forget the names as well as the rules, otherwise adding "body" again would throw
    // as a duplicate.
    builder.Clear();
    EXPECT_TRUE(builder.AsString().isEmpty());
    EXPECT_EQ(builder.GetSelector(QStringLiteral("body")), nullptr);
    EXPECT_NO_THROW(builder.AddSelector(QStringLiteral("body")));
}
