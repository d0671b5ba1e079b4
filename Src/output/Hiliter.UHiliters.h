#pragma once

#include "Hiliter.UGlobals.h"
#include "UBaseObjects.h"
#include "UEncodings.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>
#include <array>
#include <cstdint>
#include <memory>

class THTMLBuilder;
class TRTFBuilder;

// What the highlighter drives: it is told where lines begin and end and is handed each element
// of the source with its text. Line ends are not elements; a last line without a line break gets
// no EndLine.
class IHiliteRenderer
{
public:
    virtual ~IHiliteRenderer() = default;
    virtual void Initialise() = 0;
    virtual void Finalise() = 0;
    virtual void BeginLine() = 0;
    virtual void EndLine() = 0;
    virtual void BeforeElem(THiliteElement elem) = 0;
    virtual void WriteElemText(const QString& text) = 0;
    virtual void AfterElem(THiliteElement elem) = 0;
};

// Base of the renderers: keeps its own copy of the style it is given, the nul style when none is.
class THiliteRenderer : public IHiliteRenderer
{
public:
    explicit THiliteRenderer(const std::shared_ptr<IHiliteAttrs>& attrs);
    ~THiliteRenderer() override;

protected:
    const IHiliteAttrs& Attrs() const { return *fAttrs; }
    // Looked up once: renderers ask for every element of the source.
    const IHiliteElemAttrs& ElemAttrs(THiliteElement elem) const
    {
        return *fElemAttrs[std::size_t(elem)];
    }
    bool IsNulElem(THiliteElement elem) const { return fElemIsNul[std::size_t(elem)]; }

private:
    std::shared_ptr<IHiliteAttrs> fAttrs;
    std::array<std::shared_ptr<IHiliteElemAttrs>, HiliteElementCount> fElemAttrs;
    std::array<bool, HiliteElementCount> fElemIsNul{};
};

// Writes highlighted source as one pre element into an XHTML builder, each element that is not
// nul in a span whose class names it.
class THTMLHiliteRenderer : public THiliteRenderer
{
public:
    // The builder stays the caller's.
    THTMLHiliteRenderer(THTMLBuilder* builder, const std::shared_ptr<IHiliteAttrs>& attrs);

    void Initialise() override;
    void Finalise() override;
    void BeginLine() override;
    void EndLine() override;
    void BeforeElem(THiliteElement elem) override;
    void WriteElemText(const QString& text) override;
    void AfterElem(THiliteElement elem) override;

    // What the highlighter writes through when it drives this renderer: BeginLine and
    // BeforeElem, WriteElemText and AfterElem in one, written straight into the builder's room
    // through a cursor of the writer's own, which the builder is told of only when the room runs
    // short and when the writer finishes. Made in the highlighter, its one user.
    class TDirectWriter;

    // What is written around the text of each kind of element: its span's opening and closing
    // tags in UTF-8, or nothing for an element without a span. Each is kept in a block of fixed
    // size, so that it is copied whole, without a call and without asking how long it is; the
    // blocks of all the elements are a power of two apart, so that finding one takes a shift.
    struct alignas(64) TElemTags
    {
        static constexpr int cOpenRoom = 32;
        static constexpr int cCloseRoom = 8;
        char Open[cOpenRoom] = {};
        char Close[cCloseRoom] = {};
        std::uint8_t OpenLength = 0;
        std::uint8_t CloseLength = 0;
    };

private:
    THTMLBuilder* fBuilder;
    bool fIsFirstLine = true;
    std::array<TElemTags, HiliteElementCount> fTags;
};

// Writes highlighted source into an RTF builder: one group, a paragraph a line, each element
// that is not nul in a group of its own.
class TRTFHiliteRenderer : public THiliteRenderer
{
public:
    // The builder stays the caller's.
    TRTFHiliteRenderer(TRTFBuilder* builder, const std::shared_ptr<IHiliteAttrs>& attrs);

    void Initialise() override;
    void Finalise() override;
    void BeginLine() override;
    void EndLine() override;
    void BeforeElem(THiliteElement elem) override;
    void WriteElemText(const QString& text) override;
    void AfterElem(THiliteElement elem) override;

    // BeforeElem, WriteElemText and AfterElem in one, for the highlighter.
    void WriteElem(THiliteElement elem, QStringView text);

    // What the highlighter writes through when it drives this renderer: what BeginLine,
    // EndLine and each element's opening and closing write is the same all through a run, so
    // it is written by them once and then copied, with the text of most elements, straight
    // into the builder's room. Made in the highlighter, its one user.
    class TDirectWriter;

private:
    TRTFBuilder* fBuilder;
    // The style read once: it is asked about for every line and every element.
    QString fFontName;
    int fFontSize = 0;
    std::array<TColor, HiliteElementCount> fElemColours{};
    std::array<TFontStyles, HiliteElementCount> fElemFontStyles{};
};

// Runs the Pascal parser over source and feeds what it finds to a renderer.
class TSyntaxHiliter : public TNoPublicConstructObject
{
public:
    static void Hilite(const QString& rawCode, const std::shared_ptr<IHiliteRenderer>& renderer);
    // For a renderer that lives on the caller's stack for the one run.
    static void Hilite(const QString& rawCode, IHiliteRenderer* renderer);

protected:
    explicit TSyntaxHiliter(IHiliteRenderer* renderer);

private:
    void DoHilite(const QString& rawCode);

    IHiliteRenderer* fRenderer; // the caller's
};

// A whole highlighted document of one format. Each kind is used through its Hilite, or picked
// at run time as a TDocumentHiliterClass.
class TDocumentHiliter : public TNoConstructObject
{
};

using TDocumentHiliterClass = TEncodedData (*)(const QString& rawCode,
                                               const std::shared_ptr<IHiliteAttrs>& attrs,
                                               const QString& title);

// The source unchanged, as UTF-16; style and title are ignored.
class TNulDocumentHiliter : public TDocumentHiliter
{
public:
    static TEncodedData Hilite(const QString& rawCode, const std::shared_ptr<IHiliteAttrs>& attrs,
                               const QString& title);
};

// A complete XHTML document with the matching style sheet, as UTF-8. An empty title gives the
// program's database title; no style gives the nul style.
class TXHTMLDocumentHiliter : public TDocumentHiliter
{
public:
    static TEncodedData Hilite(const QString& rawCode, const std::shared_ptr<IHiliteAttrs>& attrs,
                               const QString& title);
};

// A complete RTF document, as ASCII.
class TRTFDocumentHiliter : public TDocumentHiliter
{
public:
    static TEncodedData Hilite(const QString& rawCode, const std::shared_ptr<IHiliteAttrs>& attrs,
                               const QString& title);
};
