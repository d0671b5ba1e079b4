#pragma once

#include "UExceptions.h"

#include <QByteArray>
#include <QString>

class QIODevice;
class QTextEdit;
class TEncodedData;

// The control words the program writes, in table order.
enum class TRTFControl
{
    rcRTF,              // rtf
    rcAnsi,             // ansi
    rcAnsiCodePage,     // ansicpg
    rcDefFontNum,       // deff
    rcDefLanguage,      // deflang
    rcFontTable,        // fonttbl
    rcFontPitch,        // fprq
    rcFontCharset,      // fcharset
    rcFontFamilyNil,    // fnil
    rcFontFamilyRoman,  // froman
    rcFontFamilySwiss,  // fswiss
    rcFontFamilyModern, // fmodern
    rcFontFamilyScript, // fscript
    rcFontFamilyDecor,  // fdecor
    rcFontFamilyTech,   // ftech
    rcColorTable,       // colortbl
    rcRed,              // red
    rcGreen,            // green
    rcBlue,             // blue
    rcInfo,             // info
    rcTitle,            // title
    rcPard,             // pard
    rcPar,              // par
    rcPlain,            // plain
    rcFontNum,          // f
    rcForeColorNum,     // cf
    rcBold,             // b
    rcItalic,           // i
    rcUnderline,        // ul
    rcFontSize,         // fs
    rcSpaceBefore,      // sb
    rcSpaceAfter,       // sa
    rcUnicodeChar,      // u
    rcUnicodePair,      // upr
    rcUnicodeDest,      // ud
    rcIgnore            // *
};

// A backslash and the control word.
QByteArray RTFControl(TRTFControl ctrl);
// A backslash, the control word and its parameter as a signed 16-bit number (a value above
// 32767 is written as the value minus 65536).
QByteArray RTFControl(TRTFControl ctrl, int param);

// The code page text is encoded in: CodePage, or the program's ANSI code page for 0.
int RTFEffectiveCodePage(int codePage);

// Text as 7-bit RTF for a code page: bytes outside 32..126 as \'hh, the characters { \ } with a
// backslash before them, and a character the code page cannot represent as \u with its UTF-16
// code and " ?" as the fallback for readers without Unicode. A code page the program has no
// table for is treated as plain ASCII, so its non-ASCII characters all become \u escapes.
QByteArray RTFMakeSafeText(const QString& text, int codePage);

// A destination group for a text: "{\ctrl text}" when the code page represents the whole text,
// else a \upr group holding the code-page version and, in a \*\ud group, the Unicode version.
QByteArray RTFUnicodeSafeDestination(TRTFControl destCtrl, const QString& destText, int codePage);

// Raised for data that cannot be an RTF document.
class ERTF : public EAssignable
{
    PELORIN_EXCEPTION_CLASS(ERTF, EAssignable)
};

// A complete RTF document: always 7-bit ASCII bytes.
class TRTF
{
public:
    TRTF() = default;
    // The bytes as they are (an 8-bit ASCII string is the same thing here).
    explicit TRTF(const QByteArray& bytes);
    // Data in etASCII as it is; any other data is decoded and must hold only 7-bit ASCII
    // characters, else ERTF "Encoded data must contain only valid ASCII characters".
    explicit TRTF(const TEncodedData& data);

    QByteArray ToBytes() const { return fData; }
    QByteArray ToRTFCode() const { return fData; }
    // Writes the bytes at the stream's position; with Overwrite the stream is first cut to the
    // byte count and positioned at its start, so nothing of an older, longer content remains.
    void SaveToStream(QIODevice& stream, bool overwrite) const;

private:
    QByteArray fData;
};

// Shows an RTF document in a text editor, read by the program's own RTF reader.
void LoadRTFIntoRichEdit(QTextEdit& richEdit, const TRTF& rtf);
