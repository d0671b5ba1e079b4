#pragma once

#include "Hiliter.UGlobals.h"
#include "UBaseObjects.h"
#include "UEncodings.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>
#include <array>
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

    // BeforeElem, WriteElemText and AfterElem in one: what the highlighter calls for each
    // element when it drives this renderer.
    void WriteElem(THiliteElement elem, QStringView text);

private:
    THTMLBuilder* fBuilder;
    bool fIsFirstLine = true;
    // The opening tag of each element's span in UTF-8, made once for the whole program.
    const std::array<QByteArray, HiliteElementCount>* fSpanTags;
    QUtf8StringView SpanTag(THiliteElement elem) const
    {
        const QByteArray& tag = (*fSpanTags)[std::size_t(elem)];
        return {tag.constData(), tag.size()};
    }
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

private:
    TRTFBuilder* fBuilder;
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
