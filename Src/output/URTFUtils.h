#pragma once

#include "UExceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QIODevice;
class QTextEdit;
class TEncodedData;
class TEncoding;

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
// The same written at Out, which has room for cMaxRTFControlLength bytes, for writers that add
// many of them; the end of what was written.
constexpr qsizetype cMaxRTFControlLength = 24;
char* RTFWriteControl(char* out, TRTFControl ctrl);
char* RTFWriteControl(char* out, TRTFControl ctrl, int param);

// The code page text is encoded in: CodePage, or the program's ANSI code page for 0.
int RTFEffectiveCodePage(int codePage);

// Text as 7-bit RTF for a code page: bytes outside 32..126 as \'hh, the characters { \ } with a
// backslash before them, and a character the code page cannot represent as \u with its UTF-16
// code and " ?" as the fallback for readers without Unicode. A code page the program has no
// table for is treated as plain ASCII, so its non-ASCII characters all become \u escapes.
QByteArray RTFMakeSafeText(const QString& text, int codePage);

// Makes text safe as RTFMakeSafeText does, for one code page, with what that needs worked out
// once: a document escapes every piece of its text with the same writer.
class TRTFSafeTextWriter
{
public:
    // The writer of a code page (0: the program's ANSI code page), made on first use and shared
    // for the rest of the program's life; safe to use from several threads.
    static const TRTFSafeTextWriter& ForCodePage(int codePage);

    // Appends Text made safe to Out.
    void Append(QByteArray& out, QStringView text) const;
    // The most bytes one UTF-16 unit of text becomes (a \\u control and its " ?").
    static constexpr qsizetype cMaxUnitLength = 10;
    // Whether Write may be used: it is for the 8-bit code pages, whose table is built once.
    bool WritesInPlace() const { return fByteTable; }
    // Text made safe at Out, which has room for cMaxUnitLength bytes a unit of Text; the end of
    // what was written.
    char* Write(char* out, QStringView text) const;
    // The encoding of the code page (ASCII for one the program has no table for).
    const TEncoding& Encoding() const { return *fEncoding; }

    TRTFSafeTextWriter(const TRTFSafeTextWriter&) = delete;
    TRTFSafeTextWriter& operator=(const TRTFSafeTextWriter&) = delete;
    ~TRTFSafeTextWriter();

private:
    explicit TRTFSafeTextWriter(int codePage);
    // A character outside ASCII: its bytes in the code page, or \u when it has none.
    void AppendOther(QByteArray& out, char16_t ch) const;

    std::shared_ptr<const TEncoding> fEncoding;
    // ASCII is written as it stands (or escaped) without asking the encoding.
    bool fAsciiAsItIs;
    // For an 8-bit code page: the byte of each character from 128 to 255, and of each greater
    // one the code page has, in character order; -1 for a character it does not have.
    bool fByteTable;
    std::array<int16_t, 128> fLatinBytes{};
    std::vector<std::pair<char16_t, uint8_t>> fOtherBytes;
};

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
