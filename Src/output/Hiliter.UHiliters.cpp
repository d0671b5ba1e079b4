#include "Hiliter.UHiliters.h"

#include "Hiliter.UAttrs.h"
#include "Hiliter.UCSS.h"
#include "Hiliter.UPasParser.h"
#include "UCSSBuilder.h"
#include "UExceptions.h"
#include "UHTMLBuilder.h"
#include "URTFBuilder.h"

#include <QCoreApplication>
#include <bit>
#include <cstring>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// THiliteRenderer

THiliteRenderer::THiliteRenderer(const std::shared_ptr<IHiliteAttrs>& attrs)
    : fAttrs(THiliteAttrsFactory::CloneAttrs(attrs))
{
    for (const THiliteElement e : AllHiliteElements) {
        fElemAttrs[std::size_t(e)] = fAttrs->GetElement(e);
        fElemIsNul[std::size_t(e)] = fElemAttrs[std::size_t(e)]->IsNul();
    }
}

THiliteRenderer::~THiliteRenderer() = default;

// THTMLHiliteRenderer

namespace
{

const std::array<QByteArray, HiliteElementCount>& SpanOpeningTags()
{
    static const std::array<QByteArray, HiliteElementCount> tags = [] {
        std::array<QByteArray, HiliteElementCount> result;
        for (const THiliteElement e : AllHiliteElements) {
            THTMLBuilder builder;
            builder.OpenSpan(THiliterCSS::GetElemCSSClassName(e));
            result[std::size_t(e)] = builder.HTMLFragment().toUtf8();
        }
        return result;
    }();
    return tags;
}

const QByteArray& SpanClosingTag()
{
    static const QByteArray tag = [] {
        THTMLBuilder builder;
        builder.CloseSpan();
        return builder.HTMLFragment().toUtf8();
    }();
    return tag;
}

// The longest element text copied by the short way below, in blocks of eight characters.
constexpr qsizetype cShortText = 16;
// The longest written straight into the writer's room, not through the builder; far shorter
// than a step of SafeHTMLTextStep, so that a surrogate pair is never split.
constexpr qsizetype cMediumText = 512;

#if defined(__SSE2__)

// Sixteen characters from P, as bytes, when the first Count of them (at most 16) are ASCII that
// THTMLBuilder::AddText writes as they are; Out gets all sixteen, and only Count of them count.
// False, with nothing written, when any of the Count needs escaping or is not ASCII.
inline bool CopyShortPlainText(const char16_t* p, qsizetype count, char* out)
{
    // Packing saturates: a character outside ASCII becomes 0 or 255, never one kept as it is,
    // so the test is made on the bytes. A line break, which is kept, is left to the long way.
    const __m128i bytes =
        _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)));
    const __m128i printable = _mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x1F)); // and below 128
    const __m128i escaped = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('&'))),
                                         _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')),
                                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('>'))));
    const unsigned plain = unsigned(_mm_movemask_epi8(_mm_andnot_si128(escaped, printable)));
    // The plain characters from the first on, sixteen at most.
    if (std::countr_one(plain) < count)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
    return true;
}

#endif

} // namespace

THTMLHiliteRenderer::THTMLHiliteRenderer(THTMLBuilder* builder,
                                         const std::shared_ptr<IHiliteAttrs>& attrs)
    : THiliteRenderer(attrs), fBuilder(builder)
{
    Assert(builder != nullptr, "THTMLHiliteRenderer.Create: Builder is nil");
    const QByteArray& close = SpanClosingTag();
    for (const THiliteElement e : AllHiliteElements) {
        if (IsNulElem(e))
            continue;
        const QByteArray& open = SpanOpeningTags()[std::size_t(e)];
        TElemTags& tags = fTags[std::size_t(e)];
        Assert(open.size() <= TElemTags::cOpenRoom && close.size() <= TElemTags::cCloseRoom,
               "THTMLHiliteRenderer.Create: span tag too long");
        std::memcpy(tags.Open, open.constData(), std::size_t(open.size()));
        std::memcpy(tags.Close, close.constData(), std::size_t(close.size()));
        tags.OpenLength = std::uint8_t(open.size());
        tags.CloseLength = std::uint8_t(close.size());
    }
}

void THTMLHiliteRenderer::Initialise()
{
    fIsFirstLine = true;
    fBuilder->OpenPre(THiliterCSS::GetMainCSSClassName());
}

void THTMLHiliteRenderer::Finalise()
{
    fBuilder->ClosePre();
}

void THTMLHiliteRenderer::BeginLine()
{
    // Lines are separated, not ended, by a break: nothing comes before the first.
    if (fIsFirstLine)
        fIsFirstLine = false;
    else
        fBuilder->NewLine();
}

void THTMLHiliteRenderer::EndLine() {}

void THTMLHiliteRenderer::BeforeElem(THiliteElement elem)
{
    const TElemTags& tags = fTags[std::size_t(elem)];
    fBuilder->AddHTML(QUtf8StringView(tags.Open, tags.OpenLength));
}

void THTMLHiliteRenderer::WriteElemText(const QString& text)
{
    fBuilder->AddText(text);
}

void THTMLHiliteRenderer::AfterElem(THiliteElement elem)
{
    const TElemTags& tags = fTags[std::size_t(elem)];
    fBuilder->AddHTML(QUtf8StringView(tags.Close, tags.CloseLength));
}

// Source is a text that stays in memory while the writer runs and that the elements' texts may
// lie in: those are then read in blocks that can go past their ends, but not past Source's, which
// ends in a NUL of its own.
class THTMLHiliteRenderer::TDirectWriter
{
public:
    TDirectWriter(THTMLHiliteRenderer& renderer, QStringView source)
        : fRenderer(renderer), fBuilder(*renderer.fBuilder), fTags(renderer.fTags.data()),
          fFirstLine(renderer.fIsFirstLine)
    {
        // A source too short for a block has no text that can be read in one.
        if (source.size() >= cShortText) {
            fBlockFirst = At(source.utf16());
            fBlockSpan = At(source.utf16() + (source.size() - cShortText)) - fBlockFirst;
        }
        fSourceFirst = At(source.utf16());
        fSourceSpan = At(source.utf16() + source.size()) - fSourceFirst;
        fRunStart = fRunEnd = source.utf16();
        fOut = fBuilder.Room(cRoom);
        fLimit = fOut + (cRoom - cMostShortElem);
    }

    void LineBegin()
    {
        WriteRun();
        // Lines are separated, not ended, by a break: nothing comes before the first.
        if (fFirstLine) {
            fFirstLine = false;
            return;
        }
        if (fOut > fLimit) [[unlikely]]
            Refill();
        fOut[0] = '\r';
        fOut[1] = '\n';
        fOut += 2;
    }

    Q_ALWAYS_INLINE void Element(THiliteElement elem, QStringView text)
    {
        // Most elements are a few characters of plain ASCII, with or without a span: those are
        // written here, with no call and no test of the element's kind; the tags are copied
        // whole and what counts of them is their length, nought for an element without a span.
        const TElemTags& tags = fTags[std::size_t(elem)];
        const qsizetype length = text.size();
        if (tags.OpenLength == 0) {
            // Without a span, an element's text is written as it stands, and the texts of such
            // elements in a row are the stretch of the source they follow one another in: it is
            // written in one go when something else comes, which saves the work of each element
            // on most of them (names, white space and symbols in the program's own styles).
            const char16_t* const first = text.utf16();
            if (first == fRunEnd) {
                fRunEnd = first + length;
                return;
            }
            if (At(first) - fSourceFirst <= fSourceSpan) {
                WriteRun();
                fRunStart = first;
                fRunEnd = first + length;
                return;
            }
        }
        WriteRun();
        if (length > cShortText) {
            if (length > cMediumText) {
                fBuilder.Commit(fOut);
                fRenderer.THTMLHiliteRenderer::BeforeElem(elem);
                fBuilder.AddText(text);
                fRenderer.THTMLHiliteRenderer::AfterElem(elem);
                fOut = fBuilder.Room(cRoom);
                fLimit = fOut + (cRoom - cMostShortElem);
                return;
            }
            // A line of a comment or a string, most of the longer elements: written here too.
            if (fLimit - fOut < cMostMediumElem - cMostShortElem)
                Refill();
            char* out = fOut;
            std::memcpy(out, tags.Open, TElemTags::cOpenRoom);
            out = WriteSafeHTMLTextUTF8(out + tags.OpenLength, text);
            std::memcpy(out, tags.Close, TElemTags::cCloseRoom);
            fOut = out + tags.CloseLength;
            return;
        }
        if (fOut > fLimit) [[unlikely]]
            Refill();
        char* out = fOut;
        std::memcpy(out, tags.Open, TElemTags::cOpenRoom);
        out += tags.OpenLength;
        bool copied = false;
        if (length == 1 && text.utf16()[0] < 128 && cPlainHTMLASCII[text.utf16()[0]]) {
            // A space or a symbol, a good part of all elements.
            *out++ = char(text.utf16()[0]);
            copied = true;
        }
#if defined(__SSE2__)
        else if (At(text.utf16()) - fBlockFirst <= fBlockSpan) {
            copied = CopyShortPlainText(text.utf16(), length, out);
            if (copied)
                out += length;
        }
#endif
        if (!copied)
            out = WriteSafeHTMLTextUTF8(out, text);
        std::memcpy(out, tags.Close, TElemTags::cCloseRoom);
        fOut = out + tags.CloseLength;
    }

    // Hands what was written to the builder.
    void Finish()
    {
        WriteRun();
        fBuilder.Commit(fOut);
        fRenderer.fIsFirstLine = fFirstLine;
    }

private:
    // The room asked of the builder at a time, and the most a short element or a line break
    // takes of it: its tags' blocks whole and each character escaped at its longest.
    static constexpr qsizetype cRoom = 4096;
    static constexpr qsizetype cMostShortElem =
        TElemTags::cOpenRoom + cShortText * cMaxSafeHTMLCharLength + TElemTags::cCloseRoom;
    static constexpr qsizetype cMostMediumElem =
        TElemTags::cOpenRoom + cMediumText * cMaxSafeHTMLCharLength + TElemTags::cCloseRoom;
    static_assert(cMostMediumElem <= cRoom);

    static std::uintptr_t At(const char16_t* p)
    {
        return reinterpret_cast<std::uintptr_t>(p);
    }

    Q_ALWAYS_INLINE void Refill()
    {
        fBuilder.Commit(fOut);
        fOut = fBuilder.Room(cRoom);
        fLimit = fOut + (cRoom - cMostShortElem);
    }

    // Writes the texts of the elements without a span not yet written, and starts the next run
    // where they end.
    Q_ALWAYS_INLINE void WriteRun()
    {
        const qsizetype length = fRunEnd - fRunStart;
        if (length == 0)
            return;
        const QStringView run(fRunStart, length);
        fRunStart = fRunEnd;
        if (length <= cShortText) {
            if (fOut > fLimit) [[unlikely]]
                Refill();
#if defined(__SSE2__)
            if (At(run.utf16()) - fBlockFirst <= fBlockSpan &&
                CopyShortPlainText(run.utf16(), length, fOut)) {
                fOut += length;
                return;
            }
#endif
            fOut = WriteSafeHTMLTextUTF8(fOut, run);
        } else
            WriteLongRun(run);
    }

    Q_NEVER_INLINE void WriteLongRun(QStringView run)
    {
        if (run.size() <= cMediumText) {
            if (fLimit - fOut < cMostMediumElem - cMostShortElem)
                Refill();
            fOut = WriteSafeHTMLTextUTF8(fOut, run);
        } else {
            fBuilder.Commit(fOut);
            fBuilder.AddText(run);
            fOut = fBuilder.Room(cRoom);
            fLimit = fOut + (cRoom - cMostShortElem);
        }
    }

    THTMLHiliteRenderer& fRenderer;
    THTMLBuilder& fBuilder;
    const TElemTags* fTags;
    bool fFirstLine;
    // Where texts read in blocks may start, as the distance from the first place: none unless
    // the source is long enough (no text lies at the greatest address, which is all there is
    // then).
    std::uintptr_t fBlockFirst = ~std::uintptr_t(0);
    std::uintptr_t fBlockSpan = 0;
    // Where the source lies, as the distance from its first character: an element's text in
    // it may join a run.
    std::uintptr_t fSourceFirst = 0;
    std::uintptr_t fSourceSpan = 0;
    // The texts of the elements without a span that are not written yet, a stretch of the
    // source; empty when there are none.
    const char16_t* fRunStart = nullptr;
    const char16_t* fRunEnd = nullptr;
    // Where the next byte goes, and the last place a short element may start from.
    char* fOut;
    char* fLimit;
};

// TRTFHiliteRenderer

TRTFHiliteRenderer::TRTFHiliteRenderer(TRTFBuilder* builder,
                                       const std::shared_ptr<IHiliteAttrs>& attrs)
    : THiliteRenderer(attrs), fBuilder(builder)
{
    Assert(builder != nullptr, "TRTFHiliteRenderer.Create: Builder is nil");
    fFontName = Attrs().GetFontName();
    fFontSize = Attrs().GetFontSize();
    for (const THiliteElement e : AllHiliteElements) {
        fElemColours[std::size_t(e)] = ElemAttrs(e).GetForeColor();
        fElemFontStyles[std::size_t(e)] = ElemAttrs(e).GetFontStyle();
    }
}

void TRTFHiliteRenderer::Initialise()
{
    fBuilder->FontTable().Add(fFontName, TRTFGenericFont::rgfModern, 0);
    for (const TColor colour : fElemColours)
        fBuilder->ColourTable().Add(colour);
    fBuilder->BeginGroup();
    fBuilder->ClearParaFormatting();
}

void TRTFHiliteRenderer::Finalise()
{
    fBuilder->EndGroup();
}

void TRTFHiliteRenderer::BeginLine()
{
    fBuilder->ResetCharStyle();
    fBuilder->SetFont(fFontName);
    fBuilder->SetFontSize(fFontSize);
}

void TRTFHiliteRenderer::EndLine()
{
    fBuilder->EndPara();
}

void TRTFHiliteRenderer::BeforeElem(THiliteElement elem)
{
    if (IsNulElem(elem))
        return;
    fBuilder->BeginGroup();
    const TColor colour = fElemColours[std::size_t(elem)];
    if (colour != clNone)
        fBuilder->SetColour(colour);
    const TFontStyles styles = fElemFontStyles[std::size_t(elem)];
    if (styles)
        fBuilder->SetFontStyle(styles);
}

void TRTFHiliteRenderer::WriteElemText(const QString& text)
{
    fBuilder->AddText(text);
}

void TRTFHiliteRenderer::AfterElem(THiliteElement elem)
{
    if (!IsNulElem(elem))
        fBuilder->EndGroup();
}

void TRTFHiliteRenderer::WriteElem(THiliteElement elem, QStringView text)
{
    TRTFHiliteRenderer::BeforeElem(elem);
    fBuilder->AddText(text);
    TRTFHiliteRenderer::AfterElem(elem);
}

namespace
{

#if defined(__SSE2__)

// Sixteen characters from P, as bytes, when the first Count of them (at most 16) are printable
// ASCII that TRTFBuilder::AddText writes as they are (all but { } and \) in an 8-bit code page;
// Out gets all sixteen, and only Count of them count. False, with nothing written, when any of
// the Count is not.
inline bool CopyShortPlainRTFText(const char16_t* p, qsizetype count, char* out)
{
    // Packing saturates: a character outside ASCII becomes 0 or 255, never one kept as it is.
    const __m128i bytes =
        _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8)));
    const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(0x1F)),
                                            _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x7F)));
    const __m128i escaped = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('{')),
                                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('}'))),
                                         _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
    const unsigned plain = unsigned(_mm_movemask_epi8(_mm_andnot_si128(escaped, printable)));
    // The plain characters from the first on, sixteen at most.
    if (std::countr_one(plain) < count)
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
    return true;
}

#endif

} // namespace

// Source is a text that stays in memory while the writer runs and that the elements' texts may
// lie in: those are then read in blocks that can go past their ends, but not past Source's, which
// ends in a NUL of its own.
class TRTFHiliteRenderer::TDirectWriter
{
public:
    TDirectWriter(TRTFHiliteRenderer& renderer, QStringView source)
        : fRenderer(renderer), fBuilder(*renderer.fBuilder),
          fCopiesText(fBuilder.WritesPlainASCIIAsItIs())
    {
        if (source.size() >= cShortText) {
            fBlockFirst = At(source.utf16());
            fBlockSpan = At(source.utf16() + (source.size() - cShortText)) - fBlockFirst;
        }
        Take();
    }

    void LineBegin()
    {
        if (!fLineBegin.Known) [[unlikely]] {
            Write(fLineBegin, [this] { fRenderer.TRTFHiliteRenderer::BeginLine(); });
            return;
        }
        Copy(fLineBegin);
    }

    void LineEnd()
    {
        if (!fLineEnd.Known) [[unlikely]] {
            Write(fLineEnd, [this] { fRenderer.TRTFHiliteRenderer::EndLine(); });
            return;
        }
        Copy(fLineEnd);
    }

    Q_ALWAYS_INLINE void Element(THiliteElement elem, QStringView text)
    {
        const TPiece& open = fOpen[std::size_t(elem)];
        const TPiece& close = fClose[std::size_t(elem)];
        const qsizetype length = text.size();
        bool copied = false;
#if defined(__SSE2__)
        if (open.Known && length <= cShortText) {
            if (fOut > fLimit) [[unlikely]]
                Refill();
            // An element without a group of its own is kept apart from a control word before it
            // only by the space that its text is written after.
            char* out = fOut;
            std::memcpy(out, open.Bytes, TPiece::cRoom);
            out += open.Length;
            if (open.Nul) {
                *out = ' ';
                out += fInControls;
            }
            if (const std::uintptr_t at = At(text.utf16());
                fCopiesText && at - fBlockFirst <= fBlockSpan &&
                CopyShortPlainRTFText(text.utf16(), length, out)) {
                out += length;
                std::memcpy(out, close.Bytes, TPiece::cRoom);
                fOut = out + close.Length;
                fInControls = false;
                copied = true;
            }
        }
#endif
        if (!copied) [[unlikely]]
            WriteElem(elem, text);
    }

    // Hands what was written to the builder.
    void Finish()
    {
        fBuilder.Commit(fOut, fInControls);
    }

private:
    // What one of the renderer's steps writes: its bytes and whether they end in a control word.
    struct TPiece
    {
        static constexpr qsizetype cRoom = 32;
        char Bytes[cRoom] = {};
        std::uint8_t Length = 0;
        bool EndsInControls = false;
        bool Nul = false; // an element's opening, when the element has no group of its own
        bool Known = false;
    };

    // The room asked of the builder at a time, and the most a short element or a line's step
    // takes of it.
    static constexpr qsizetype cRoom = 4096;
    static constexpr qsizetype cMostShortElem = 2 * TPiece::cRoom + 1 + cShortText;

    static std::uintptr_t At(const char16_t* p)
    {
        return reinterpret_cast<std::uintptr_t>(p);
    }

    void Take()
    {
        fInControls = fBuilder.EndsInControls();
        fOut = fBuilder.Room(cRoom);
        fLimit = fOut + (cRoom - cMostShortElem);
    }

    Q_ALWAYS_INLINE void Refill()
    {
        fBuilder.Commit(fOut, fInControls);
        Take();
    }

    void Copy(const TPiece& piece)
    {
        if (fOut > fLimit) [[unlikely]]
            Refill();
        std::memcpy(fOut, piece.Bytes, TPiece::cRoom);
        fOut += piece.Length;
        fInControls = piece.EndsInControls;
    }

    // Has the builder write through Step, and keeps what it wrote in Piece when it fits.
    template <typename TStep> void Write(TPiece& piece, TStep step)
    {
        fBuilder.Commit(fOut, fInControls);
        const qsizetype before = fBuilder.Length();
        step();
        const qsizetype length = fBuilder.Length() - before;
        if (length <= TPiece::cRoom) {
            std::memcpy(piece.Bytes, fBuilder.Room(0) - length, std::size_t(length));
            piece.Length = std::uint8_t(length);
            piece.EndsInControls = fBuilder.EndsInControls();
            piece.Known = true;
        }
        Take();
    }

    // The long way, which learns the element's opening and closing as it goes. The opening of
    // an element with a group ends in the space that keeps its text apart from a control word
    // before it.
    void WriteElem(THiliteElement elem, QStringView text)
    {
        TPiece& open = fOpen[std::size_t(elem)];
        TPiece& close = fClose[std::size_t(elem)];
        const bool nul = fRenderer.IsNulElem(elem);
        if (open.Known || nul) {
            fBuilder.Commit(fOut, fInControls);
            fRenderer.TRTFHiliteRenderer::BeforeElem(elem);
            fBuilder.AddText(text);
            fRenderer.TRTFHiliteRenderer::AfterElem(elem);
            Take();
            if (nul) {
                open.Nul = true;
                open.Known = true;
                close.Known = true;
            }
            return;
        }
        Write(open, [this, elem] { fRenderer.TRTFHiliteRenderer::BeforeElem(elem); });
        if (open.Known && open.EndsInControls) {
            if (open.Length < TPiece::cRoom)
                open.Bytes[open.Length++] = ' ';
            else
                open.Known = false;
        }
        fBuilder.Commit(fOut, fInControls);
        fBuilder.AddText(text);
        Take();
        Write(close, [this, elem] { fRenderer.TRTFHiliteRenderer::AfterElem(elem); });
        open.Known = open.Known && close.Known && !close.EndsInControls;
    }

    TRTFHiliteRenderer& fRenderer;
    TRTFBuilder& fBuilder;
    // Whether the text of an element may be copied as it stands when it is printable ASCII.
    const bool fCopiesText;
    // Where texts read in blocks may start, as the distance from the first place: none unless
    // the source is long enough (no text lies at the greatest address, which is all there is
    // then).
    std::uintptr_t fBlockFirst = ~std::uintptr_t(0);
    std::uintptr_t fBlockSpan = 0;
    std::array<TPiece, HiliteElementCount> fOpen;
    std::array<TPiece, HiliteElementCount> fClose;
    TPiece fLineBegin;
    TPiece fLineEnd;
    // Where the next byte goes, the last place a short element may start from, and whether what
    // is written so far ends in a control word.
    char* fOut = nullptr;
    char* fLimit = nullptr;
    bool fInControls = false;
};

// TSyntaxHiliter

TSyntaxHiliter::TSyntaxHiliter(IHiliteRenderer* renderer) : fRenderer(renderer) {}

void TSyntaxHiliter::Hilite(const QString& rawCode,
                            const std::shared_ptr<IHiliteRenderer>& renderer)
{
    Hilite(rawCode, renderer.get());
}

void TSyntaxHiliter::Hilite(const QString& rawCode, IHiliteRenderer* renderer)
{
    Assert(renderer != nullptr, "TSyntaxHiliter.Create: Renderer is nil");
    TSyntaxHiliter hiliter(renderer);
    hiliter.DoHilite(rawCode);
}

namespace
{

// A parser that hands what it finds straight to the renderer. The XHTML and RTF renderers, the
// ones used for the most and the largest sources, are called in line, without going through
// their interface; a renderer derived from one of them may do things its own way and goes
// through it.
class TRenderingParser final : public THilitePasParser
{
public:
    explicit TRenderingParser(IHiliteRenderer* renderer) : fRenderer(renderer) {}

    void Run(const QString& source)
    {
        if (typeid(*fRenderer) == typeid(THTMLHiliteRenderer)) {
            // The elements' texts lie in the source (in the lexer's copy of it, which is the
            // same memory unless the source was made over raw data: those texts are then not
            // read in blocks).
            THTMLHiliteRenderer::TDirectWriter writer(*static_cast<THTMLHiliteRenderer*>(fRenderer),
                                                      source);
            THTMLEvents events{writer};
            ParseTo(source, events);
            writer.Finish();
        } else if (typeid(*fRenderer) == typeid(TRTFHiliteRenderer)) {
            TRTFHiliteRenderer::TDirectWriter writer(*static_cast<TRTFHiliteRenderer*>(fRenderer),
                                                     source);
            TRTFEvents events{writer};
            ParseTo(source, events);
            writer.Finish();
        } else
            Parse(source);
    }

protected:
    void DoElement(THiliteElement elem, QStringView) override
    {
        fRenderer->BeforeElem(elem);
        fRenderer->WriteElemText(ElemStr());
        fRenderer->AfterElem(elem);
    }
    void DoLineBegin() override { fRenderer->BeginLine(); }
    void DoLineEnd() override { fRenderer->EndLine(); }

private:
    struct THTMLEvents
    {
        THTMLHiliteRenderer::TDirectWriter& Writer;
        Q_ALWAYS_INLINE void Element(THiliteElement elem, QStringView elemText)
        {
            Writer.Element(elem, elemText);
        }
        Q_ALWAYS_INLINE void LineBegin() { Writer.LineBegin(); }
        void LineEnd() {}
    };
    struct TRTFEvents
    {
        TRTFHiliteRenderer::TDirectWriter& Writer;
        Q_ALWAYS_INLINE void Element(THiliteElement elem, QStringView elemText)
        {
            Writer.Element(elem, elemText);
        }
        Q_ALWAYS_INLINE void LineBegin() { Writer.LineBegin(); }
        Q_ALWAYS_INLINE void LineEnd() { Writer.LineEnd(); }
    };

    IHiliteRenderer* fRenderer; // the caller's
};

} // namespace

void TSyntaxHiliter::DoHilite(const QString& rawCode)
{
    TRenderingParser parser(fRenderer);
    fRenderer->Initialise();
    parser.Run(rawCode);
    fRenderer->Finalise();
}

// Document highlighters

TEncodedData TNulDocumentHiliter::Hilite(const QString& rawCode,
                                         const std::shared_ptr<IHiliteAttrs>&, const QString&)
{
    return TEncodedData(rawCode, TEncodingType::etUnicode);
}

TEncodedData TXHTMLDocumentHiliter::Hilite(const QString& rawCode,
                                           const std::shared_ptr<IHiliteAttrs>& attrs,
                                           const QString& title)
{
    THTMLBuilder builder;
    builder.SetTitle(title.isEmpty() ? QCoreApplication::translate("TXHTMLDocumentHiliter",
                                                                   "Corvane Pelorin Database")
                                     : title);
    const std::shared_ptr<IHiliteAttrs> style =
        attrs ? attrs : THiliteAttrsFactory::CreateNulAttrs();
    TCSSBuilder cssBuilder;
    THiliterCSS(style).BuildCSS(cssBuilder);
    builder.SetCSS(cssBuilder.AsString());
    // Room for the whole body at once, rather than growing it step by step through copies of
    // what is there: highlighted source takes about twice the bytes of its characters.
    builder.Room(2 * rawCode.size());
    THTMLHiliteRenderer renderer(&builder, style);
    TSyntaxHiliter::Hilite(rawCode, &renderer);
    return TEncodedData(builder.TakeHTMLDocumentUTF8(), TEncodingType::etUTF8);
}

TEncodedData TRTFDocumentHiliter::Hilite(const QString& rawCode,
                                         const std::shared_ptr<IHiliteAttrs>& attrs,
                                         const QString& title)
{
    TRTFBuilder builder(0);
    builder.DocProperties().SetTitle(title);
    TRTFHiliteRenderer renderer(&builder, attrs);
    TSyntaxHiliter::Hilite(rawCode, &renderer);
    return TEncodedData(builder.Render().ToBytes(), TEncodingType::etASCII);
}
