#pragma once

#include "UColours.h"
#include "URTFStyles.h"
#include "URTFUtils.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <memory>

// The fonts a document uses, matched by name ignoring case; a font's index is its number in
// the document.
class TRTFFontTable
{
public:
    TRTFFontTable();
    ~TRTFFontTable();

    // The index of the font of that name, appending it first when it is new.
    int Add(const QString& fontName, TRTFGenericFont generic, uint8_t charset);
    int Add(const TRTFFont& font);
    void AddFromStyle(const TRTFStyle& style);
    // Raises EBug when the font is not in the table.
    int FontRef(const QString& fontName) const;
    QByteArray AsString() const;

private:
    int IndexOf(const QString& fontName) const;

    QList<TRTFFont> fFonts;
};

// The colours a document uses. Entry 0 is always clNone: the reader's automatic colour.
class TRTFColourTable
{
public:
    TRTFColourTable();
    ~TRTFColourTable();

    void Add(TColor colour);
    void AddFromStyle(const TRTFStyle& style);
    // Raises EBug when the colour is not in the table.
    int ColourRef(TColor colour) const;
    QByteArray AsString() const;

private:
    QList<TColor> fColours;
};

class TRTFDocProperties
{
public:
    explicit TRTFDocProperties(int codePage);
    ~TRTFDocProperties();

    const QString& Title() const { return fTitle; }
    void SetTitle(const QString& title) { fTitle = title; }
    // The info group; empty when there is no title.
    QByteArray AsString() const;

private:
    QString fTitle;
    int fCodePage;
};

// Builds an RTF document: add the fonts and colours to the tables first, then write the body.
class TRTFBuilder
{
public:
    // Text is encoded in CodePage; 0 means the program's ANSI code page.
    explicit TRTFBuilder(int codePage = 0);
    ~TRTFBuilder();
    TRTFBuilder(const TRTFBuilder&) = delete;
    TRTFBuilder& operator=(const TRTFBuilder&) = delete;

    TRTFColourTable& ColourTable() { return *fColourTable; }
    TRTFFontTable& FontTable() { return *fFontTable; }
    TRTFDocProperties& DocProperties() { return *fDocProperties; }
    int DefaultFontIdx() const { return fDefaultFontIdx; }
    void SetDefaultFontIdx(int idx) { fDefaultFontIdx = idx; }
    int CodePage() const { return fCodePage; }

    void BeginGroup();
    void EndGroup();
    void EndPara();
    void ClearParaFormatting();
    void ResetCharStyle();
    void SetColour(TColor colour);
    // Writes nothing for the default font.
    void SetFont(const QString& fontName);
    void SetFontSize(double points);
    void SetFontStyle(TFontStyles styles);
    void SetParaSpacing(const TRTFParaSpacing& spacing);
    void ApplyStyle(const TRTFStyle& style);
    void AddText(QStringView text);

    const QByteArray& Body() const;
    TRTF Render() const;

    // For a writer of many small pieces that knows RTF. Room for Count more bytes at the end of
    // the body, to be filled from the pointer returned and then counted with Commit(end of what
    // was written, whether it ends in a control word, which text must be kept apart from).
    char* Room(qsizetype count)
    {
        if (fBody.size() - fLength < count)
            Grow(count);
        return fBody.data() + fLength;
    }
    void Commit(const char* end, bool endsInControls)
    {
        Commit(end);
        fInControls = endsInControls;
    }
    qsizetype Length() const { return fLength; }
    bool EndsInControls() const { return fInControls; }
    // Whether AddText writes printable ASCII other than { } and \ as it stands, as it does for
    // every 8-bit code page.
    bool WritesPlainASCIIAsItIs() const { return fTextWriter->WritesInPlace(); }

private:
    void AddControls(const QByteArray& ctrls);
    // One control word, with its parameter, written straight into the body.
    void AddControl(TRTFControl ctrl);
    void AddControl(TRTFControl ctrl, int param);
    void AddRaw(char c);
    void Grow(qsizetype count);
    void Commit(const char* end) { fLength = end - fBody.constData(); }

    // The body's first fLength bytes; the rest is room for what comes next, cut off when the
    // body is asked for.
    mutable QByteArray fBody;
    qsizetype fLength = 0;
    int fCodePage;
    const TRTFSafeTextWriter* fTextWriter; // shared, lives as long as the program
    // The font SetFont was last given and its index: a document sets the same font for every
    // line, and the table's match ignoring case is slow.
    QString fLastFontName;
    int fLastFontIdx = -1;
    bool fInControls = false;
    std::unique_ptr<TRTFColourTable> fColourTable;
    std::unique_ptr<TRTFFontTable> fFontTable;
    int fDefaultFontIdx = 0;
    std::unique_ptr<TRTFDocProperties> fDocProperties;
};
