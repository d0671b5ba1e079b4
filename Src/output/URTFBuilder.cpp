/*
 * Builds an RTF document in two parts: a body written in order as groups, controls and text
 * arrive, and a header made from the font, colour and property tables when Render is called. The
 * body names fonts and colours by their table index, so they must be in the tables before SetFont,
 * SetColour or ApplyStyle uses them. Writers ask Room for space, fill it and Commit the end they
 * reached, while fInControls records whether the next text must be parted from a control word.
 */
#include "URTFBuilder.h"

#include "UDelphiRTL.h"
#include "UEncodings.h"
#include "UExceptions.h"
#include "ULocales.h"
#include "UStrUtils.h"

#include <algorithm>
#include <cstring>

namespace
{

using enum TRTFControl;

TRTFControl GenericFontControl(TRTFGenericFont generic)
{
    switch (generic) {
    case TRTFGenericFont::rgfRoman:
        return rcFontFamilyRoman;
    case TRTFGenericFont::rgfSwiss:
        return rcFontFamilySwiss;
    case TRTFGenericFont::rgfModern:
        return rcFontFamilyModern;
    case TRTFGenericFont::rgfScript:
        return rcFontFamilyScript;
    case TRTFGenericFont::rgfDecorative:
        return rcFontFamilyDecor;
    case TRTFGenericFont::rgfTechnical:
        return rcFontFamilyTech;
    // Leaves the switch for the nil family, which also serves any value not listed.
    case TRTFGenericFont::rgfDontCare:
        break;
    }
    return rcFontFamilyNil;
}

int RoundedParam(double value)
{
    return int(Round(value));
}

} // namespace

// ---- TRTFFontTable ------------------------------------------------------------------------

TRTFFontTable::TRTFFontTable() = default;
TRTFFontTable::~TRTFFontTable() = default;

int TRTFFontTable::IndexOf(const QString& fontName) const
{
    for (qsizetype i = 0; i < fFonts.size(); ++i)
        if (StrSameText(fFonts.at(i).fName, fontName))
            return int(i);
    return -1;
}

int TRTFFontTable::Add(const QString& fontName, TRTFGenericFont generic, uint8_t charset)
{
    return Add(TRTFFont(fontName, generic, charset));
}

int TRTFFontTable::Add(const TRTFFont& font)
{
    // The first font of a name wins: a later one with another family or charset is dropped and
    // gets the existing index.
    const int idx = IndexOf(font.fName);
    if (idx >= 0)
        return idx;
    fFonts.append(font);
    return int(fFonts.size() - 1);
}

void TRTFFontTable::AddFromStyle(const TRTFStyle& style)
{
    if (style.HasCap(TRTFStyleCap::scFont) && !style.Font.IsNull())
        Add(style.Font);
}

int TRTFFontTable::FontRef(const QString& fontName) const
{
    const int idx = IndexOf(fontName);
    // A missing font is a programming error, since a wrong index would silently select another
    // font.
    if (idx < 0)
        throw EBug(QStringLiteral("TRTFFontTable.FontRef: Font not found"));
    return idx;
}

QByteArray TRTFFontTable::AsString() const
{
    QByteArray result = "{" + RTFControl(rcFontTable);
    for (qsizetype i = 0; i < fFonts.size(); ++i) {
        const TRTFFont& font = fFonts.at(i);
        // The number written is the position in the list, the same one FontRef returns, so entries
        // must never be reordered or removed once the body refers to them.
        result += "{" + RTFControl(rcFontNum, int(i)) + RTFControl(rcFontPitch, 1) +
                  RTFControl(GenericFontControl(font.fGeneric)) +
                  RTFControl(rcFontCharset, font.fCharset) + " " + StringToASCIIString(font.fName) +
                  ";}";
    }
    return result + "}";
}

// ---- TRTFColourTable ----------------------------------------------------------------------

TRTFColourTable::TRTFColourTable()
{
    // Index 0 is kept for clNone, so the first real colour added gets index 1.
    fColours.append(clNone);
}

TRTFColourTable::~TRTFColourTable() = default;

void TRTFColourTable::Add(TColor colour)
{
    if (!fColours.contains(colour))
        fColours.append(colour);
}

void TRTFColourTable::AddFromStyle(const TRTFStyle& style)
{
    if (style.HasCap(TRTFStyleCap::scColour))
        Add(style.Colour);
}

int TRTFColourTable::ColourRef(TColor colour) const
{
    const qsizetype idx = fColours.indexOf(colour);
    if (idx < 0)
        throw EBug(QStringLiteral("TRTFColourTable.ColourRef: Unknown colour"));
    return int(idx);
}

QByteArray TRTFColourTable::AsString() const
{
    QByteArray result = "{" + RTFControl(rcColorTable) + " ";
    for (const TColor colour : fColours) {
        // clNone writes only its semicolon, an empty entry that RTF readers take as their
        // automatic colour. With pure red added, the entries are an empty one and then red 255,
        // green 0, blue 0.
        if (colour != clNone) {
            // System colours are turned into plain RGB here, while Add and ColourRef compare the
            // unconverted values.
            const TColor rgb = ColorToRGB(colour);
            result += RTFControl(rcRed, GetRValue(rgb)) + RTFControl(rcGreen, GetGValue(rgb)) +
                      RTFControl(rcBlue, GetBValue(rgb));
        }
        result += ";";
    }
    return result + "}";
}

// ---- TRTFDocProperties --------------------------------------------------------------------

TRTFDocProperties::TRTFDocProperties(int codePage) : fCodePage(codePage) {}
TRTFDocProperties::~TRTFDocProperties() = default;

QByteArray TRTFDocProperties::AsString() const
{
    // Without a title the whole info group is left out.
    if (fTitle.isEmpty())
        return {};
    return "{" + RTFControl(rcInfo) + RTFUnicodeSafeDestination(rcTitle, fTitle, fCodePage) + "}";
}

// ---- TRTFBuilder --------------------------------------------------------------------------

TRTFBuilder::TRTFBuilder(int codePage)
    : fCodePage(RTFEffectiveCodePage(codePage)),
      fTextWriter(&TRTFSafeTextWriter::ForCodePage(fCodePage)),
      fColourTable(std::make_unique<TRTFColourTable>()),
      fFontTable(std::make_unique<TRTFFontTable>()),
      fDocProperties(std::make_unique<TRTFDocProperties>(fCodePage))
{
}

TRTFBuilder::~TRTFBuilder() = default;

void TRTFBuilder::AddControls(const QByteArray& ctrls)
{
    // Nothing written needs no separating space before the text that follows.
    if (ctrls.isEmpty())
        return;
    // AddText puts its own space after controls, so one already at the end would make the second
    // space show as text.
    Assert(!StrIsWhiteSpaceChar(QChar(ctrls.back())),
           "TRTFBuilder.AddControls: Ctrl ends in whitespace");
    char* const out = Room(ctrls.size());
    std::memcpy(out, ctrls.constData(), std::size_t(ctrls.size()));
    Commit(out + ctrls.size());
    fInControls = true;
}

// A control word and its number never end in white space.
void TRTFBuilder::AddControl(TRTFControl ctrl)
{
    Commit(RTFWriteControl(Room(cMaxRTFControlLength), ctrl));
    fInControls = true;
}

void TRTFBuilder::AddControl(TRTFControl ctrl, int param)
{
    Commit(RTFWriteControl(Room(cMaxRTFControlLength), ctrl, param));
    fInControls = true;
}

void TRTFBuilder::AddRaw(char c)
{
    char* const out = Room(1);
    *out = c;
    Commit(out + 1);
    fInControls = false;
}

// Makes room for at least count more bytes after fLength. With 250 bytes used of 256 and 20
// wanted, the choice is among 270, 512 and 256, so the buffer becomes 512. Resizing can move the
// buffer, so earlier pointers into it must not be used afterwards.
void TRTFBuilder::Grow(qsizetype count)
{
    // Doubling keeps the cost of growing proportional to the body's size.
    fBody.resize(std::max({fLength + count, 2 * fBody.size(), qsizetype(256)}));
}

const QByteArray& TRTFBuilder::Body() const
{
    // Cuts off the spare room beyond fLength, which would otherwise end up in the document. The
    // reference returned is to the live buffer, so later writes change it.
    fBody.resize(fLength);
    return fBody;
}

void TRTFBuilder::BeginGroup()
{
    AddRaw('{');
}

void TRTFBuilder::EndGroup()
{
    AddRaw('}');
}

void TRTFBuilder::EndPara()
{
    // The two extra bytes are for the line break, which RTF readers ignore as text but which ends
    // the control word, so no space is needed before the next text.
    char* out = RTFWriteControl(Room(cMaxRTFControlLength + 2), rcPar);
    *out++ = '\r';
    *out++ = '\n';
    Commit(out);
    fInControls = false;
}

void TRTFBuilder::ClearParaFormatting()
{
    AddControl(rcPard);
}

void TRTFBuilder::ResetCharStyle()
{
    AddControl(rcPlain);
}

void TRTFBuilder::SetColour(TColor colour)
{
    AddControl(rcForeColorNum, fColourTable->ColourRef(colour));
}

void TRTFBuilder::SetFont(const QString& fontName)
{
    // The first font of a name stays the first: fonts are only ever appended.
    if (fLastFontIdx < 0 || fontName != fLastFontName) {
        fLastFontIdx = fFontTable->FontRef(fontName);
        fLastFontName = fontName;
    }
    // The default font needs no control because the header names it and the plain control restores
    // it. The default must therefore be settled before fonts are set, as the omission is not
    // revisited in Render.
    if (fLastFontIdx != fDefaultFontIdx)
        AddControl(rcFontNum, fLastFontIdx);
}

void TRTFBuilder::SetFontSize(double points)
{
    // RTF counts font sizes in half points, so 10.5 points is written as 21.
    AddControl(rcFontSize, RoundedParam(points * 2));
}

void TRTFBuilder::SetFontStyle(TFontStyles styles)
{
    // Styles are only switched on here; an empty set writes nothing and leaves earlier styles in
    // force until ResetCharStyle or the end of the group.
    if (styles.testFlag(TFontStyle::fsBold))
        AddControl(rcBold);
    if (styles.testFlag(TFontStyle::fsItalic))
        AddControl(rcItalic);
    if (styles.testFlag(TFontStyle::fsUnderline))
        AddControl(rcUnderline);
}

void TRTFBuilder::SetParaSpacing(const TRTFParaSpacing& spacing)
{
    // Spacing is in twentieths of a point: 6 points becomes 120.
    AddControls(RTFControl(rcSpaceBefore, RoundedParam(spacing.Before * 20)) +
                RTFControl(rcSpaceAfter, RoundedParam(spacing.After * 20)));
}

void TRTFBuilder::ApplyStyle(const TRTFStyle& style)
{
    if (style.HasCap(TRTFStyleCap::scParaSpacing))
        SetParaSpacing(style.ParaSpacing);
    if (style.HasCap(TRTFStyleCap::scFont))
        SetFont(style.Font.fName);
    if (style.HasCap(TRTFStyleCap::scFontSize))
        SetFontSize(style.FontSize);
    if (style.HasCap(TRTFStyleCap::scFontStyles))
        SetFontStyle(style.FontStyles);
    if (style.HasCap(TRTFStyleCap::scColour))
        SetColour(style.Colour);
}

void TRTFBuilder::AddText(QStringView text)
{
    // Without the space, the text "lue" after a bold control would read as the control word for
    // blue. Readers swallow this one space.
    if (fInControls) {
        AddRaw(' ');
        fInControls = false;
    }
    if (!fTextWriter->WritesInPlace()) {
        // Append adds at the end of the array, so the spare room must be trimmed first and fLength
        // taken from the new size afterwards.
        Body();
        fTextWriter->Append(fBody, text);
        fLength = fBody.size();
        return;
    }
    // In steps, so that the room asked for stays small however long the text.
    constexpr qsizetype cStep = 1024;
    while (!text.isEmpty()) {
        // A text of 2500 units goes out as 1024, 1024 and 452, each with room for the longest form
        // of every unit.
        const QStringView step = text.first(std::min<qsizetype>(text.size(), cStep));
        Commit(fTextWriter->Write(Room(step.size() * TRTFSafeTextWriter::cMaxUnitLength), step));
        text = text.sliced(step.size());
    }
}

TRTF TRTFBuilder::Render() const
{
    // Building the header last lets it include fonts and colours added while the body was being
    // written.
    const QByteArray header =
        RTFControl(rcRTF, 1) + RTFControl(rcAnsi) + RTFControl(rcAnsiCodePage, fCodePage) +
        RTFControl(rcDefFontNum, fDefaultFontIdx) +
        RTFControl(rcDefLanguage, UserDefaultLanguageID()) + fFontTable->AsString() +
        fColourTable->AsString() + fDocProperties->AsString() + "\r\n";
    return TRTF("{" + header + Body() + "}");
}
