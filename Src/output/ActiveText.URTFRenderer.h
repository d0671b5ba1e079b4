#pragma once

#include "ActiveText.UMain.h"
#include "URTFStyles.h"

#include <QList>
#include <map>
#include <memory>

class TRTFBuilder;

// The RTF style of each kind of active-text element.
class TActiveTextRTFStyleMap
{
public:
    // Raises an assertion when Kind already has a style.
    void Add(TActiveTextActionElemKind kind, const TRTFStyle& style);
    void Assign(const TActiveTextRTFStyleMap& src);
    // The styles present, in element-kind order.
    QList<TRTFStyle> GetEnumerator() const;
    // The style of Kind; a null style when it has none.
    TRTFStyle Style(TActiveTextActionElemKind kind) const;
    // Drops the colour from every style, for black-and-white output.
    void MakeMonochrome();

private:
    std::map<TActiveTextActionElemKind, TRTFStyle> fMap;
};

// Writes active text into an RTF builder. Text and inline elements count only inside a block
// (a paragraph or heading): whatever stands outside every block is dropped.
class TActiveTextRTF
{
public:
    TActiveTextRTF();
    ~TActiveTextRTF();
    TActiveTextRTF(const TActiveTextRTF&) = delete;
    TActiveTextRTF& operator=(const TActiveTextRTF&) = delete;

    const TActiveTextRTFStyleMap& ElemStyleMap() const { return *fElemStyleMap; }
    // Copies Map.
    void SetElemStyleMap(const TActiveTextRTFStyleMap& map);
    // Whether a link's URL is written after its text.
    bool DisplayURLs() const { return fDisplayURLs; }
    void SetDisplayURLs(bool value) { fDisplayURLs = value; }
    const TRTFStyle& URLStyle() const { return fURLStyle; }
    void SetURLStyle(const TRTFStyle& style) { fURLStyle = style; }

    void Render(const IActiveTextPtr& activeText, TRTFBuilder& rtfBuilder);

private:
    void RenderURL(const IActiveTextActionElem& elem, TRTFBuilder& rtfBuilder) const;

    std::unique_ptr<TActiveTextRTFStyleMap> fElemStyleMap;
    bool fDisplayURLs = false;
    TRTFStyle fURLStyle;
    bool fInBlock = false;
};
