#include "UHTMLUtils.h"

#include "UFormat.h"
#include "UIStringList.h"
#include "UStrUtils.h"

#include <array>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{

QString OpeningTag(const QString& tag, const std::shared_ptr<IHTMLAttributes>& attrs,
                   const QString& end)
{
    QString result = QStringLiteral("<") + StrToLower(tag);
    if (attrs && !attrs->IsEmpty())
        result += QStringLiteral(" ") + attrs->RenderSafe();
    return result + end;
}

// What each ASCII character is written as: nothing for a character kept as it is, else the
// text that stands for it.
struct TSafeASCII
{
    uint8_t Length = 0;
    char16_t Text[cMaxSafeHTMLCharLength] = {};
};

constexpr std::array<TSafeASCII, 128> MakeSafeASCIITable()
{
    std::array<TSafeASCII, 128> table{};
    const auto set = [&table](char16_t c, const char* text) {
        TSafeASCII& e = table[c];
        e.Length = 0;
        for (; text[e.Length]; ++e.Length)
            e.Text[e.Length] = char16_t(text[e.Length]);
    };
    // Other control characters cannot appear in XML, not even as references: each is written
    // as the visible symbol Unicode has for it.
    for (char16_t c = 0; c < 32; ++c)
        table[c] = {1, {char16_t(0x2400 + c)}};
    table[u'\n'] = {};
    table[u'\r'] = {};
    set(u'\t', "&#9;");
    set(u'"', "&quot;");
    set(u'&', "&amp;");
    set(u'<', "&lt;");
    set(u'>', "&gt;");
    return table;
}

constexpr std::array<TSafeASCII, 128> cSafeASCII = MakeSafeASCIITable();

constexpr std::array<bool, 128> cPlainASCII = [] {
    std::array<bool, 128> plain{};
    for (std::size_t c = 0; c < plain.size(); ++c)
        plain[c] = cSafeASCII[c].Length == 0;
    return plain;
}();

// One character of the Basic Multilingual Plane that is not a surrogate, in UTF-16 or UTF-8.
inline char16_t* PutChar(char16_t* out, char16_t u)
{
    *out++ = u;
    return out;
}

inline char* PutChar(char* out, char16_t u)
{
    if (u < 0x80)
        *out++ = char(u);
    else if (u < 0x800) {
        *out++ = char(0xC0 | (u >> 6));
        *out++ = char(0x80 | (u & 0x3F));
    } else {
        *out++ = char(0xE0 | (u >> 12));
        *out++ = char(0x80 | ((u >> 6) & 0x3F));
        *out++ = char(0x80 | (u & 0x3F));
    }
    return out;
}

inline char16_t* PutPair(char16_t* out, char16_t high, char16_t low)
{
    *out++ = high;
    *out++ = low;
    return out;
}

inline char* PutPair(char* out, char16_t high, char16_t low)
{
    const char32_t c = QChar::surrogateToUcs4(high, low);
    *out++ = char(0xF0 | (c >> 18));
    *out++ = char(0x80 | ((c >> 12) & 0x3F));
    *out++ = char(0x80 | ((c >> 6) & 0x3F));
    *out++ = char(0x80 | (c & 0x3F));
    return out;
}

#if defined(__SSE2__)

// Copies characters from P on, eight at a time, while all eight are ASCII that is kept as it
// is, and moves P and Out past those copied. Out may be written up to eight units further than
// it is moved.
template <class TUnit>
inline void CopyPlainASCII(const char16_t*& p, const char16_t* end, TUnit*& out)
{
    while (end - p >= 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i ascii = _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(0x1F)),
                                            _mm_cmplt_epi16(v, _mm_set1_epi16(0x80)));
        const __m128i escaped = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('"')),
                                                          _mm_cmpeq_epi16(v, _mm_set1_epi16('&'))),
                                             _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('<')),
                                                          _mm_cmpeq_epi16(v, _mm_set1_epi16('>'))));
        const __m128i lineBreak = _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('\n')),
                                               _mm_cmpeq_epi16(v, _mm_set1_epi16('\r')));
        const __m128i plain = _mm_or_si128(_mm_andnot_si128(escaped, ascii), lineBreak);
        const unsigned mask = unsigned(_mm_movemask_epi8(plain));
        if constexpr (sizeof(TUnit) == 1)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
        const int count = std::countr_one(mask) / 2;
        p += count;
        out += count;
        if (count < 8)
            return;
    }
}

// The sixteen characters from P: Mask has a bit for each, from the lowest, set when the
// character is ASCII that is kept as it is. The test is made on the characters packed into
// bytes: packing saturates, so a character outside ASCII becomes 0 or a byte of 128 or more,
// never one kept as it is.
struct TPlainBlock
{
    __m128i Low, High, Bytes;
    unsigned Mask;

    explicit TPlainBlock(const char16_t* p)
        : Low(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
          High(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8))),
          Bytes(_mm_packus_epi16(Low, High))
    {
        // Signed: 32 to 127, which leaves out the bytes of characters outside ASCII.
        const __m128i printable = _mm_cmpgt_epi8(Bytes, _mm_set1_epi8(0x1F));
        // '"' and '&' differ in one bit only, and so do '<' and '>': with that bit set, each
        // pair is one byte, which no other character becomes.
        static_assert(('"' | 4) == '&' && ('<' | 2) == '>');
        const __m128i escaped =
            _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(Bytes, _mm_set1_epi8(4)), _mm_set1_epi8('&')),
                         _mm_cmpeq_epi8(_mm_or_si128(Bytes, _mm_set1_epi8(2)), _mm_set1_epi8('>')));
        const __m128i lineBreak = _mm_or_si128(_mm_cmpeq_epi8(Bytes, _mm_set1_epi8('\n')),
                                               _mm_cmpeq_epi8(Bytes, _mm_set1_epi8('\r')));
        const __m128i plain = _mm_or_si128(_mm_andnot_si128(escaped, printable), lineBreak);
        Mask = unsigned(_mm_movemask_epi8(plain));
    }

    // Writes all sixteen characters at Out.
    void Store(char* out) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Bytes); }
    void Store(char16_t* out) const
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), High);
    }
};

// As CopyPlainASCII, sixteen characters at a time; P must have sixteen left. Out may be written
// up to sixteen units further than it is moved.
template <class TUnit>
inline void CopyPlainASCIIBlocks(const char16_t*& p, const char16_t* end, TUnit*& out)
{
    do {
        const TPlainBlock block(p);
        block.Store(out);
        const int count = std::countr_one(block.Mask);
        p += count;
        out += count;
        if (count < 16)
            return;
    } while (end - p >= 16);
    if (p == end)
        return;
    // Fewer than sixteen are left: the last sixteen are read again. Those before P were in the
    // block just written, plain and one unit each, the last units before Out; when the rest are
    // plain too, the block is written over them (the same units again) and on to the end.
    const TPlainBlock last(end - 16);
    if (last.Mask == 0xFFFF) {
        last.Store(out - (p - (end - 16)));
        out += end - p;
        p = end;
    }
}

#endif

template <class TUnit> TUnit* WriteSafe(TUnit* out, QStringView text)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p < end) {
#if defined(__SSE2__)
        // Long runs (comments, strings, names) go sixteen characters at a time; what is left of
        // them at the end, when not written with the last block, eight at a time.
        if (end - p >= 16)
            CopyPlainASCIIBlocks(p, end, out);
        if (end - p < 16)
            CopyPlainASCII(p, end, out);
        if (p == end)
            break;
#endif
        const char16_t u = *p++;
        if (u < 128) {
            if (cPlainASCII[u]) {
                *out++ = TUnit(u);
                continue;
            }
            const TSafeASCII& e = cSafeASCII[u];
            for (uint8_t i = 0; i < e.Length; ++i)
                out = PutChar(out, e.Text[i]);
        } else if (u < 0xD800 || (u >= 0xE000 && u < 0xFFFE))
            out = PutChar(out, u);
        else if (QChar::isHighSurrogate(u) && p < end && QChar::isLowSurrogate(*p))
            out = PutPair(out, u, *p++);
        else // an unpaired surrogate or a non-character
            out = PutChar(out, QChar::ReplacementCharacter);
    }
    return out;
}

} // namespace

constinit const std::array<bool, 128> cPlainHTMLASCII = cPlainASCII;

char16_t* WriteSafeHTMLText(char16_t* out, QStringView text)
{
    return WriteSafe(out, text);
}

char* WriteSafeHTMLTextUTF8(char* out, QStringView text)
{
    return WriteSafe(out, text);
}

void AppendSafeHTMLText(QString& out, QStringView text)
{
    // Room for the worst case is made at the end of Out (which grows as appending does) and
    // what was not written is cut off again, which keeps the room.
    qsizetype length = out.size();
    for (QStringView rest = text; !rest.isEmpty();) {
        const qsizetype step = SafeHTMLTextStep(rest);
        out.resize(length + step * cMaxSafeHTMLCharLength);
        char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
        length = WriteSafeHTMLText(begin + length, rest.first(step)) - begin;
        rest = rest.sliced(step);
    }
    out.resize(length);
}

QString MakeSafeHTMLText(const QString& text)
{
    QString result;
    result.reserve(text.size() + text.size() / 8);
    AppendSafeHTMLText(result, text);
    return result;
}

THTMLAttributes::THTMLAttributes() = default;

THTMLAttributes::THTMLAttributes(const QString& name, const QString& value)
{
    Add(name, value);
}

THTMLAttributes::THTMLAttributes(const QList<THTMLAttrPair>& attrs)
{
    for (const THTMLAttrPair& attr : attrs)
        Add(attr.first, attr.second);
}

std::shared_ptr<IHTMLAttributes> THTMLAttributes::Make()
{
    return std::make_shared<THTMLAttributes>();
}

std::shared_ptr<IHTMLAttributes> THTMLAttributes::Make(const QString& name, const QString& value)
{
    return std::make_shared<THTMLAttributes>(name, value);
}

std::shared_ptr<IHTMLAttributes> THTMLAttributes::Make(const QList<THTMLAttrPair>& attrs)
{
    return std::make_shared<THTMLAttributes>(attrs);
}

bool THTMLAttributes::IsEmpty() const
{
    return fAttrs.isEmpty();
}

qsizetype THTMLAttributes::IndexOf(const QString& name) const
{
    for (qsizetype i = 0; i < fAttrs.size(); ++i)
        if (StrSameText(fAttrs.at(i).first, name))
            return i;
    return -1;
}

void THTMLAttributes::Add(const QString& name, const QString& value)
{
    const qsizetype idx = IndexOf(name);
    if (value.isEmpty()) {
        if (idx >= 0)
            fAttrs.removeAt(idx);
    } else if (idx >= 0)
        fAttrs[idx].second = value;
    else
        fAttrs.append({name, value});
}

void THTMLAttributes::Add(const QString& name, const std::shared_ptr<IStringList>& values)
{
    if (values && values->Count() > 0)
        Add(name, values->GetText(QStringLiteral(" "), false));
}

void THTMLAttributes::Append(const std::shared_ptr<IHTMLAttributes>& attrs)
{
    const auto* other = dynamic_cast<const THTMLAttributes*>(attrs.get());
    if (!other)
        return;
    const QList<THTMLAttrPair> items = other->fAttrs; // a copy: Attrs may be this very list
    for (const THTMLAttrPair& attr : items)
        Add(attr.first, attr.second);
}

QString THTMLAttributes::DoRender(bool safe) const
{
    QString result;
    for (const THTMLAttrPair& attr : fAttrs)
        result += Format(QStringLiteral(" %0:s=\"%1:s\""),
                         {safe ? MakeSafeHTMLText(attr.first) : attr.first,
                          safe ? MakeSafeHTMLText(attr.second) : attr.second});
    return result.mid(1);
}

QString THTMLAttributes::Render() const
{
    return DoRender(false);
}

QString THTMLAttributes::RenderSafe() const
{
    return DoRender(true);
}

QString MakeTag(const QString& tag, const std::shared_ptr<IHTMLAttributes>& attrs)
{
    return OpeningTag(tag, attrs, QStringLiteral(">"));
}

QString MakeSingleTag(const QString& tag, const std::shared_ptr<IHTMLAttributes>& attrs)
{
    return OpeningTag(tag, attrs, QStringLiteral(" />"));
}

QString MakeClosingTag(const QString& tag)
{
    return QStringLiteral("</") + StrToLower(tag) + QStringLiteral(">");
}

QString MakeCompoundTag(const QString& tag, const std::shared_ptr<IHTMLAttributes>& attrs,
                        const QString& innerHTML)
{
    return MakeTag(tag, attrs) + innerHTML + MakeClosingTag(tag);
}

QString MakeCompoundTag(const QString& tag, const QString& innerHTML)
{
    return MakeCompoundTag(tag, nullptr, innerHTML);
}
