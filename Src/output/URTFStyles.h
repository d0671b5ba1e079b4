#pragma once

#include "UColours.h"

#include <QFlags>
#include <QString>
#include <cstdint>

// Styles that RTF writers apply in one step: which of their parts apply is part of the style.

enum class TRTFGenericFont
{
    rgfDontCare,
    rgfRoman,
    rgfSwiss,
    rgfModern,
    rgfScript,
    rgfDecorative,
    rgfTechnical
};

struct TRTFFont
{
    QString fName;
    uint8_t fCharset = 0;
    TRTFGenericFont fGeneric = TRTFGenericFont::rgfDontCare;

    TRTFFont() = default;
    TRTFFont(const QString& name, TRTFGenericFont generic = TRTFGenericFont::rgfDontCare,
             uint8_t charset = 0)
        : fName(name), fCharset(charset), fGeneric(generic)
    {
    }
    static TRTFFont CreateNull() { return TRTFFont(); }
    bool IsNull() const { return fName.isEmpty(); }
    bool operator==(const TRTFFont&) const = default;
};

// Space before and after a paragraph, in points.
struct TRTFParaSpacing
{
    double Before = 0.0;
    double After = 0.0;

    TRTFParaSpacing() = default;
    TRTFParaSpacing(double before, double after) : Before(before), After(after) {}
    static TRTFParaSpacing CreateNull() { return TRTFParaSpacing(); }
    bool IsNull() const { return Before == 0.0 && After == 0.0; }
    bool operator==(const TRTFParaSpacing&) const = default;
};

enum class TRTFStyleCap : unsigned
{
    scParaSpacing = 0x1,
    scFont = 0x2,
    scFontSize = 0x4,
    scFontStyles = 0x8,
    scColour = 0x10
};
Q_DECLARE_FLAGS(TRTFStyleCaps, TRTFStyleCap)
Q_DECLARE_OPERATORS_FOR_FLAGS(TRTFStyleCaps)

struct TRTFStyle
{
    TRTFParaSpacing ParaSpacing;
    TRTFFont Font;
    double FontSize = 0.0; // points
    TFontStyles FontStyles;
    TColor Colour = clNone;
    TRTFStyleCaps Capabilities; // which of the fields above apply

    // A null style: no capabilities.
    TRTFStyle() = default;
    // Character formatting; paragraph spacing is null and never a capability.
    TRTFStyle(TRTFStyleCaps caps, const TRTFFont& font, double fontSize, TFontStyles fontStyles,
              TColor colour);
    // Paragraph spacing alone.
    explicit TRTFStyle(const TRTFParaSpacing& paraSpacing);

    static TRTFStyle CreateNull() { return TRTFStyle(); }
    bool IsNull() const { return !Capabilities; }
    bool HasCap(TRTFStyleCap cap) const { return Capabilities.testFlag(cap); }
    // Drops the colour, for output that must print in black and white.
    void MakeMonochrome() { Capabilities &= ~TRTFStyleCaps(TRTFStyleCap::scColour); }
};
