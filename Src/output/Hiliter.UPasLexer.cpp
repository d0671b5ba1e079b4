#include "Hiliter.UPasLexer.h"

#include "UExceptions.h"

#include <QChar>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#define PELORIN_LEXER_SSE2 1
#endif

// The lexer reads the source's characters directly, with the NUL that always follows a QString's
// characters as the mark that stops every scanner, and keeps each token as a stretch of the
// source: the highlighter lexes whole files and must not pay for a string per token or a call per
// character. Only where a scanner stops at a NUL does it ask whether the text has ended there.

namespace
{

using enum THilitePasToken;

constexpr char16_t NUL = u'\0';
constexpr char16_t LF = u'\n';
constexpr char16_t CR = u'\r';

// ---- Character classes ---------------------------------------------------------------------

// What a character below 128 can start, and which token loops it can go on.
enum TCharFlag : std::uint8_t
{
    cfWhiteSpace = 1,
    cfIdentStart = 2,
    cfIdentChar = 4,
    cfSymbol = 8,
    cfDigit = 16,
    cfHex = 32,
    cfLineEnd = 64, // LF or CR
};

constexpr bool IsSymbolCharAscii(char16_t c)
{
    for (const char16_t s : u"#$&'()*+,-./:;<=>@[]^{}")
        if (s != NUL && s == c)
            return true;
    return false;
}

constexpr std::array<std::uint8_t, 128> MakeCharFlags()
{
    std::array<std::uint8_t, 128> flags{};
    for (char16_t c = 0; c < 128; ++c) {
        std::uint8_t f = 0;
        // The Unicode white space below 128, less the line ends and NUL.
        if (c == u' ' || c == u'\t' || c == u'\v' || c == u'\f')
            f |= cfWhiteSpace;
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        const bool digit = c >= u'0' && c <= u'9';
        if (letter || c == u'_')
            f |= cfIdentStart | cfIdentChar;
        if (digit)
            f |= cfIdentChar | cfDigit;
        if (digit || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'))
            f |= cfHex;
        if (IsSymbolCharAscii(c))
            f |= cfSymbol;
        if (c == LF || c == CR)
            f |= cfLineEnd;
        flags[c] = f;
    }
    return flags;
}

constexpr std::array<std::uint8_t, 128> CharFlags = MakeCharFlags();

// What a token starting with a character below 128 is, for the first choice of ReadToken.
enum class TStart : std::uint8_t
{
    Other,
    WhiteSpace,
    Ident,
    Symbol,
    Digit,
    LineEnd,
    End
};

constexpr std::array<TStart, 128> MakeStarts()
{
    std::array<TStart, 128> starts{};
    for (char16_t c = 0; c < 128; ++c) {
        const std::uint8_t f = CharFlags[c];
        starts[c] = c == NUL                  ? TStart::End
                    : (f & cfWhiteSpace) != 0 ? TStart::WhiteSpace
                    : (f & cfIdentStart) != 0 ? TStart::Ident
                    : (f & cfSymbol) != 0     ? TStart::Symbol
                    : (f & cfDigit) != 0      ? TStart::Digit
                    : (f & cfLineEnd) != 0    ? TStart::LineEnd
                                              : TStart::Other;
    }
    return starts;
}

constexpr std::array<TStart, 128> Starts = MakeStarts();

// Each character below 128 that can go on an identifier, in lower case; 0 for the others.
constexpr std::array<std::uint8_t, 128> MakeFoldedIdentChars()
{
    std::array<std::uint8_t, 128> folded{};
    for (char16_t c = 1; c < 128; ++c)
        if ((CharFlags[c] & cfIdentChar) != 0)
            folded[c] = std::uint8_t(c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c);
    return folded;
}

constexpr std::array<std::uint8_t, 128> FoldedIdentChars = MakeFoldedIdentChars();

inline bool HasFlag(char16_t c, std::uint8_t flag)
{
    return c < 128 && (CharFlags[c] & flag) != 0;
}

// The character that starts at P: a surrogate pair is one character, a lone surrogate stands for
// itself. P[1] may always be read, since the text is followed by a NUL.
inline char32_t CharAt(const char16_t* p)
{
    return QChar::isHighSurrogate(p[0]) && QChar::isLowSurrogate(p[1])
               ? QChar::surrogateToUcs4(p[0], p[1])
               : char32_t(p[0]);
}

// The UTF-16 units character C takes.
inline qsizetype Units(char32_t c)
{
    return c > 0xFFFF ? 2 : 1;
}

// White space is whatever Unicode calls white space except NUL, LF and CR.
inline bool IsWhiteSpace(char32_t c)
{
    return c < 128 ? (CharFlags[c] & cfWhiteSpace) != 0 : QChar::isSpace(c);
}

inline bool IsIdentStart(char32_t c)
{
    return c < 128 ? (CharFlags[c] & cfIdentStart) != 0 : QChar::isLetter(c);
}

inline bool IsIdentChar(char32_t c)
{
    return c < 128 ? (CharFlags[c] & cfIdentChar) != 0 : QChar::isLetter(c) || QChar::isDigit(c);
}

// Any Unicode decimal digit.
inline bool IsDigit(char32_t c)
{
    return c < 128 ? (CharFlags[c] & cfDigit) != 0 : QChar::isDigit(c);
}

// Whether the character that starts at P is a digit; an ASCII one is known without decoding.
inline bool IsDigitAt(const char16_t* p)
{
    return p[0] < 128 ? (CharFlags[p[0]] & cfDigit) != 0 : IsDigit(CharAt(p));
}

inline bool IsSymbolChar(char16_t c)
{
    return HasFlag(c, cfSymbol);
}

inline bool IsHexDigit(char16_t c)
{
    return HasFlag(c, cfHex);
}

// The symbols of two characters: (* (. *) .) .. // := >= <= <>. Every second character has a
// bit of its own, and every first character the bits of the second characters it pairs with, so
// that a pair is told by one test, without a chain of comparisons.
constexpr std::uint8_t SecondCharBit(char16_t c)
{
    switch (c) {
    case u'*':
        return 1;
    case u'.':
        return 2;
    case u')':
        return 4;
    case u'/':
        return 8;
    case u'=':
        return 16;
    case u'>':
        return 32;
    default:
        return 0;
    }
}

constexpr std::array<std::uint8_t, 128> MakePairBits(bool first)
{
    std::array<std::uint8_t, 128> bits{};
    for (char16_t c = 0; c < 128; ++c) {
        if (!first)
            bits[c] = SecondCharBit(c);
        else if (c == u'(')
            bits[c] = SecondCharBit(u'*') | SecondCharBit(u'.');
        else if (c == u'*')
            bits[c] = SecondCharBit(u')');
        else if (c == u'.')
            bits[c] = SecondCharBit(u')') | SecondCharBit(u'.');
        else if (c == u'/')
            bits[c] = SecondCharBit(u'/');
        else if (c == u':' || c == u'>')
            bits[c] = SecondCharBit(u'=');
        else if (c == u'<')
            bits[c] = SecondCharBit(u'=') | SecondCharBit(u'>');
    }
    return bits;
}

constexpr std::array<std::uint8_t, 128> FirstPairBits = MakePairBits(true);
constexpr std::array<std::uint8_t, 128> SecondPairBits = MakePairBits(false);

// A is a symbol character, below 128.
inline bool IsTwoCharSymbol(char16_t a, char16_t b)
{
    return b < 128 && (FirstPairBits[a] & SecondPairBits[b]) != 0;
}

// ---- The entity table ----------------------------------------------------------------------

// The words that are reserved only where the language gives them a meaning and may be names
// elsewhere: the source generator takes any of them as the name of a method.
constexpr const char* Directives[] = {
    "absolute", "abstract",   "assembler", "automated", "cdecl",        "contains", "default",
    "delayed",  "deprecated", "dispid",    "dynamic",   "experimental", "export",   "external",
    "far",      "final",      "forward",   "helper",    "implements",   "index",    "local",
    "message",  "name",       "near",      "nodefault", "operator",     "overload", "override",
    "package",  "pascal",     "platform",  "private",   "protected",    "public",   "published",
    "read",     "readonly",   "reference", "register",  "reintroduce",  "requires", "resident",
    "safecall", "sealed",     "static",    "stdcall",   "stored",       "strict",   "unsafe",
    "varargs",  "virtual",    "winapi",    "write",     "writeonly"};

// The keywords, directives and symbols, in lower case, in a hash table that the compiler fills,
// so it is there before any code can look something up. Every entry is ASCII, so a text is looked
// up by folding its ASCII capitals into two words, with no string made.
class TEntityTable
{
public:
    static constexpr int MaxLength = 14; // "implementation", "initialization", "resourcestring"

    constexpr TEntityTable()
    {
        const char* const keywords[] = {"and",         "array",      "as",
                                        "asm",         "at",         "begin",
                                        "case",        "class",      "const",
                                        "constructor", "destructor", "dispinterface",
                                        "div",         "do",         "downto",
                                        "else",        "end",        "except",
                                        "exports",     "file",       "finalization",
                                        "finally",     "for",        "function",
                                        "goto",        "if",         "implementation",
                                        "in",          "inherited",  "initialization",
                                        "inline",      "interface",  "is",
                                        "label",       "library",    "mod",
                                        "nil",         "not",        "object",
                                        "of",          "on",         "or",
                                        "out",         "packed",     "procedure",
                                        "program",     "property",   "raise",
                                        "record",      "repeat",     "resourcestring",
                                        "set",         "shl",        "shr",
                                        "string",      "then",       "threadvar",
                                        "to",          "try",        "type",
                                        "unit",        "until",      "uses",
                                        "var",         "while",      "with",
                                        "xor"};
        struct TSymbolEntry
        {
            const char* Symbol;
            THilitePasToken Token;
        };
        const TSymbolEntry symbols[] = {
            {"$", tkHex},      {"#", tkChar},     {"'", tkString},  {"{", tkComment},
            {"(*", tkComment}, {"//", tkComment}, {"}", tkError},   {"*)", tkError},
            {"&", tkSymbol},   {"(", tkSymbol},   {")", tkSymbol},  {"*", tkSymbol},
            {"+", tkSymbol},   {",", tkSymbol},   {"-", tkSymbol},  {".", tkSymbol},
            {"/", tkSymbol},   {":", tkSymbol},   {";", tkSymbol},  {"<", tkSymbol},
            {"=", tkSymbol},   {">", tkSymbol},   {"@", tkSymbol},  {"[", tkSymbol},
            {"]", tkSymbol},   {"^", tkSymbol},   {"(.", tkSymbol}, {".)", tkSymbol},
            {"..", tkSymbol},  {":=", tkSymbol},  {"<=", tkSymbol}, {">=", tkSymbol},
            {"<>", tkSymbol}};
        for (const char* k : keywords)
            Add(k, tkKeyword);
        for (const char* d : Directives)
            Add(d, tkDirective);
        for (const TSymbolEntry& s : symbols)
            Add(s.Symbol, s.Token);
        ChooseMultiplier();
    }

    // A text of up to MaxLength characters folded to lower case and packed into two words, one
    // byte a character and zeros after its end, so that two texts compare in two steps.
    struct TKey
    {
        std::uint64_t Lo = 0;
        std::uint64_t Hi = 0;
        qsizetype Length = 0;
    };

    // The kind of the entry Key spells, or Missing. The hash is perfect over the entries, so one
    // slot is all there is to look at, and the answer is chosen without a jump.
    THilitePasToken Find(const TKey& key, THilitePasToken missing = tkError) const
    {
        const int entry = FindEntry(key);
        return entry != 0 ? fEntries[entry].Token : missing;
    }

    // The number of the entry Key spells, from 1; 0 when it spells none.
    int FindEntry(const TKey& key) const
    {
        const int i = fIndex[Slot(key, fMultiplier)];
        const TEntry& entry = fEntries[i];
        const bool hit = (entry.Lo == key.Lo) & (entry.Hi == key.Hi) &
                         (entry.Length == std::uint64_t(key.Length));
        return hit ? i : 0;
    }
    // The kind of an entry FindEntry answered; tkError for 0.
    THilitePasToken TokenOf(int entry) const { return fEntries[entry].Token; }

    // Folds the ASCII capitals of Text into Key; false if Text is empty or too long or has a
    // character outside ASCII, when no entry can match it as it stands.
    template <typename TChar>
    static constexpr bool Fold(const TChar* text, qsizetype length, TKey& key)
    {
        if (length <= 0 || length > MaxLength)
            return false;
        // Two loops, so that each word is built in a register.
        std::uint64_t lo = 0;
        std::uint64_t hi = 0;
        const qsizetype loLength = length < 8 ? length : 8;
        for (qsizetype i = 0; i < loLength; ++i) {
            const std::uint64_t c = FoldChar(text[i]);
            if (c >= 128)
                return false;
            lo |= c << (8 * i);
        }
        for (qsizetype i = 8; i < length; ++i) {
            const std::uint64_t c = FoldChar(text[i]);
            if (c >= 128)
                return false;
            hi |= c << (8 * (i - 8));
        }
        key.Lo = lo;
        key.Hi = hi;
        key.Length = length;
        return true;
    }

private:
    static constexpr int SlotBits = 12;

    // An ASCII capital in lower case; any other character as it is.
    template <typename TChar> static constexpr std::uint64_t FoldChar(TChar ch)
    {
        const auto c = std::uint64_t(static_cast<std::make_unsigned_t<TChar>>(ch));
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    }

    static constexpr std::uint32_t SlotCount = 1u << SlotBits;
    static constexpr int EntryCount = 67 + 54 + 33;

    struct TEntry
    {
        std::uint64_t Lo = 0;
        std::uint64_t Hi = 0;
        std::uint64_t Length = 0; // 0 for the empty entry, which no key matches
        THilitePasToken Token = tkError;
    };

    // Entry 0 is the empty one; every slot that no entry hashes to points at it.
    TEntry fEntries[EntryCount + 1];
    int fCount = 0;
    std::uint8_t fIndex[SlotCount] = {};
    std::uint64_t fMultiplier = 0;

    // Only the first eight characters and the length are hashed: that is one multiplication
    // for a word to wait for, and it tells every entry apart ("implementation" and "implements"
    // by their lengths). A text that is no entry is told by the comparison of the whole key.
    static constexpr std::uint32_t Slot(const TKey& key, std::uint64_t multiplier)
    {
        const std::uint64_t h = (key.Lo + std::uint64_t(key.Length)) * multiplier;
        return std::uint32_t(h >> (64 - SlotBits));
    }

    constexpr void Add(const char* text, THilitePasToken token)
    {
        qsizetype length = 0;
        while (text[length] != 0)
            ++length;
        TKey key;
        if (!Fold(text, length, key) || fCount == EntryCount)
            throw "bad entry"; // fails the build, the table being made while compiling
        TEntry& entry = fEntries[++fCount];
        entry.Lo = key.Lo;
        entry.Hi = key.Hi;
        entry.Length = std::uint64_t(length);
        entry.Token = token;
    }

    // Tries odd multipliers until one sends every entry to a slot of its own, in the order of a
    // pseudo-random sequence: neighbouring multipliers spread the entries nearly alike.
    constexpr void ChooseMultiplier()
    {
        if (fCount != EntryCount)
            throw "entries missing";
        for (std::uint64_t m = 0xFF51AFD7ED558CCDull;;
             m = (m * 6364136223846793005ull + 1442695040888963407ull) | 1) {
            bool taken[SlotCount] = {};
            bool clash = false;
            for (int i = 1; i <= fCount && !clash; ++i) {
                const TEntry& e = fEntries[i];
                const std::uint32_t slot = Slot({e.Lo, e.Hi, qsizetype(e.Length)}, m);
                clash = taken[slot];
                taken[slot] = true;
            }
            if (!clash) {
                fMultiplier = m;
                for (int i = 1; i <= fCount; ++i) {
                    const TEntry& e = fEntries[i];
                    fIndex[Slot({e.Lo, e.Hi, qsizetype(e.Length)}, m)] = std::uint8_t(i);
                }
                return;
            }
        }
    }
};

constexpr TEntityTable EntityTable;

// Looks up a stretch of text ignoring case: the number of its entry, 0 for none.
int LookupEntry(const char16_t* text, qsizetype length)
{
    TEntityTable::TKey key;
    if (TEntityTable::Fold(text, length, key))
        return EntityTable.FindEntry(key);
    // Outside ASCII: a character whose lower case is an ASCII letter (KELVIN SIGN is 'k') can
    // still spell an entry once folded as Qt folds it.
    const QString lower = QStringView(text, length).toString().toLower();
    if (TEntityTable::Fold(reinterpret_cast<const char16_t*>(lower.utf16()), lower.size(), key))
        return EntityTable.FindEntry(key);
    return 0;
}

THilitePasToken LookupText(const char16_t* text, qsizetype length)
{
    return EntityTable.TokenOf(LookupEntry(text, length));
}

// The kind of an identifier that spells Entry: a keyword or directive, each with its word; any
// other is an identifier.
inline THilitePasToken WordToken(int entry, int& word)
{
    const THilitePasToken kind = EntityTable.TokenOf(entry);
    if (kind == tkKeyword || kind == tkDirective) {
        word = entry;
        return kind;
    }
    return tkIdentifier;
}

#if PELORIN_LEXER_SSE2

// ---- Eight or sixteen characters at a time ------------------------------------------------------

// Most tokens are short runs of one class, whose lengths vary: finding a run's end in a block
// of characters takes the guessing out of where it ends, which a character loop mispredicts.

using TBlock = __m128i; // eight characters

inline TBlock LoadBlock(const char16_t* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// All ones in each lane where Lo <= c <= Lo + Span, unsigned.
inline TBlock InRange(TBlock c, char16_t lo, char16_t span)
{
    const TBlock offset = _mm_sub_epi16(c, _mm_set1_epi16(short(lo)));
    return _mm_cmpeq_epi16(_mm_subs_epu16(offset, _mm_set1_epi16(short(span))),
                           _mm_setzero_si128());
}

inline TBlock Equal(TBlock c, char16_t value)
{
    return _mm_cmpeq_epi16(c, _mm_set1_epi16(short(value)));
}

// The ASCII white space: space, tab, vertical tab and form feed.
inline TBlock AsciiWhiteSpace(TBlock c)
{
    return _mm_or_si128(_mm_or_si128(Equal(c, u' '), Equal(c, u'\t')), InRange(c, u'\v', 1));
}

// Two bits a lane, for one block.
inline unsigned LanePairBits(TBlock lanes)
{
    return unsigned(_mm_movemask_epi8(lanes));
}

// How many of the sixteen characters from P are ASCII white space, from the first on.
inline int AsciiWhiteSpaceLength(const char16_t* p)
{
    // Packing saturates: a character outside ASCII becomes 0 or a byte of 128 or more.
    const TBlock bytes = _mm_packus_epi16(LoadBlock(p), LoadBlock(p + 8));
    const TBlock spaces = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
    // Vertical tab and form feed, moved down to the least byte for a signed comparison.
    const TBlock feeds = _mm_cmplt_epi8(_mm_sub_epi8(bytes, _mm_set1_epi8(char(0x80 + '\v'))),
                                        _mm_set1_epi8(char(0x80 + 2)));
    static_assert('\v' + 1 == '\f');
    return std::countr_zero(~unsigned(_mm_movemask_epi8(_mm_or_si128(spaces, feeds))));
}

// Sixteen bytes read from 16 - N on are N bytes of all ones, then noughts.
alignas(16) constexpr std::uint8_t cPrefixMasks[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The sixteen characters from P as bytes, which of them are ASCII letters, and how long the word
// is that they start: the ASCII letters, digits and '_' from the first on, 16 when it may go on
// past them. Most words are read in one such block, classed a byte a character.
struct TWordBlock
{
    TBlock Bytes;
    TBlock Letters;
    int Length;

    explicit TWordBlock(const char16_t* p)
        // Packing saturates: a character outside ASCII becomes 0 or a byte of 128 or more, which
        // no word's character is.
        : Bytes(_mm_packus_epi16(LoadBlock(p), LoadBlock(p + 8))),
          // A range is told by a signed comparison once it is moved down to the least byte.
          Letters(_mm_cmplt_epi8(
              _mm_sub_epi8(_mm_or_si128(Bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8(char(0xE1))),
              _mm_set1_epi8(char(0x80 + 26))))
    {
        static_assert(0xE1 == 0x80 + 'a');
        const TBlock digits = _mm_cmplt_epi8(_mm_sub_epi8(Bytes, _mm_set1_epi8(char(0x80 + '0'))),
                                             _mm_set1_epi8(char(0x80 + 10)));
        const TBlock chars =
            _mm_or_si128(_mm_or_si128(Letters, digits), _mm_cmpeq_epi8(Bytes, _mm_set1_epi8('_')));
        Length = std::countr_zero(~unsigned(_mm_movemask_epi8(chars)));
    }

    // The word folded into the entity table's key; its length at most TEntityTable::MaxLength.
    TEntityTable::TKey Key() const
    {
        const TBlock folded = _mm_or_si128(Bytes, _mm_and_si128(Letters, _mm_set1_epi8(0x20)));
        const TBlock packed = _mm_and_si128(
            folded, _mm_loadu_si128(reinterpret_cast<const __m128i*>(cPrefixMasks + 16 - Length)));
        TEntityTable::TKey key;
        key.Lo = std::uint64_t(_mm_cvtsi128_si64(packed));
        key.Hi = std::uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(packed, packed)));
        key.Length = Length;
        return key;
    }
};

#endif

} // namespace

// ---- The lexer ---------------------------------------------------------------------------------

THilitePasLexer::THilitePasLexer(const QString& source, TNulChar nul, TScan scan)
    : fSource(source), fNulEndsText(nul == TNulChar::EndsText)
{
    // utf16() copies a string made over raw data, so the end mark is there in every case.
    fText = reinterpret_cast<const char16_t*>(fSource.utf16());
    fLength = fSource.size();
    fBlockEnd = scan == TScan::Blocks ? fLength : 0;
}

THilitePasLexer::~THilitePasLexer() = default;

THilitePasToken THilitePasLexer::LookupEntity(const QString& text)
{
    return LookupText(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
}

int THilitePasLexer::WordOf(QStringView text)
{
    const int entry = LookupEntry(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
    const THilitePasToken kind = EntityTable.TokenOf(entry);
    return kind == tkKeyword || kind == tkDirective ? entry : 0;
}

QStringList THilitePasLexer::DirectiveWords()
{
    QStringList words;
    words.reserve(std::size(Directives));
    for (const char* d : Directives)
        words << QString::fromLatin1(d);
    return words;
}

void THilitePasLexer::MakeTokenStr() const
{
    const qsizetype length = fPos - fStart;
    const char16_t* from = fText + fStart;
    switch (fTextForm) {
    case TTextForm::Slice: {
        // Into the string's own buffer, which keeps its room from token to token unless a
        // caller still shares it.
        fTokenStr.resize(length);
        char16_t* to = reinterpret_cast<char16_t*>(fTokenStr.data());
        if (length <= 16) {
            for (qsizetype i = 0; i < length; ++i)
                to[i] = from[i];
        } else
            std::memcpy(to, from, std::size_t(length) * sizeof(char16_t));
        break;
    }
    case TTextForm::LineEnd: {
        const QChar lf(LF);
        fTokenStr.setUnicode(&lf, 1);
        break;
    }
    case TTextForm::Normalised: {
        fTokenStr.resize(length);
        char16_t* to = reinterpret_cast<char16_t*>(fTokenStr.data());
        qsizetype n = 0;
        for (qsizetype i = 0; i < length; ++i) {
            const char16_t c = from[i];
            if (c == CR) {
                to[n++] = LF;
                if (i + 1 < length && from[i + 1] == LF)
                    ++i;
            } else
                to[n++] = c;
        }
        fTokenStr.resize(n);
        break;
    }
    }
    fTokenStrReady = true;
}

QStringView THilitePasLexer::OtherTokenView() const
{
    if (fTextForm == TTextForm::LineEnd)
        return QStringView(u"\n");
    return QStringView(TokenStr());
}

void THilitePasLexer::TakeChar()
{
    // A CR LF pair is one character, read as LF; so is a lone CR.
    if (fText[fPos] == CR) {
        fTextForm = TTextForm::Normalised;
        if (fText[fPos + 1] == LF)
            ++fPos;
    }
    ++fPos;
}

THilitePasToken THilitePasLexer::ReadToken()
{
    fStart = fPos;
    fTextForm = TTextForm::Slice;
    fTokenStrReady = false;
    fWord = 0;
    const char16_t c = Ch();
    if (fCommentState.InComment) {
        if (c == LF || c == CR)
            fToken = ParseEOL();
        else if (c == NUL && EndsAt(fPos)) {
            // The text ended inside a comment whose last piece was already returned.
            fCommentState = TCommentState();
            fToken = tkEOF;
        } else
            fToken = ParseCommentInterior();
    } else if (c < 128) {
        switch (Starts[c]) {
        case TStart::WhiteSpace:
            fToken = ParseWhiteSpace();
            break;
        case TStart::Ident:
            fToken = ParseIdent();
            break;
        case TStart::Symbol:
            fToken = ParseSymbol();
            break;
        case TStart::Digit:
            fToken = ParseNumber();
            break;
        case TStart::LineEnd:
            fToken = ParseEOL();
            break;
        case TStart::End:
            if (EndsAt(fPos))
                fToken = tkEOF;
            else {
                // A NUL inside the text, a control character like the others.
                ++fPos;
                fToken = tkError;
            }
            break;
        case TStart::Other:
            ++fPos;
            fToken = tkError;
            break;
        }
    } else if (const char32_t u = CharAt(fText + fPos); IsWhiteSpace(u))
        fToken = ParseWhiteSpace();
    else if (IsIdentStart(u))
        fToken = ParseIdent();
    else if (IsDigit(u))
        fToken = ParseNumber();
    else {
        fPos += Units(u);
        fToken = tkError;
    }
    return fToken;
}

THilitePasToken THilitePasLexer::ReadWord()
{
    fStart = fPos;
    fTextForm = TTextForm::Slice;
    fTokenStrReady = false;
    fWord = 0;
#if PELORIN_LEXER_SSE2
    // Most words are ASCII, shorter than a block and followed by ASCII: read here, with the
    // little that takes, and the others by the scanner of every word.
    if (const qsizetype pos = fPos; pos + 16 <= fBlockEnd) {
        const TWordBlock block(fText + pos);
        if (block.Length < 16 && fText[pos + block.Length] < 128) {
            fPos = pos + block.Length;
            fToken = block.Length > TEntityTable::MaxLength
                         ? tkIdentifier
                         : WordToken(EntityTable.FindEntry(block.Key()), fWord);
            return fToken;
        }
    }
#endif
    return ReadOtherWord();
}

THilitePasToken THilitePasLexer::ReadOtherWord()
{
    fToken = ParseIdent();
    return fToken;
}

THilitePasToken THilitePasLexer::ReadSpaces()
{
#if PELORIN_LEXER_SSE2
    // Sixteen characters at a time up to ASCII that ends it; white space that goes on outside
    // ASCII, or near the end of the text, is read the long way.
    for (qsizetype pos = fPos; pos + 16 <= fBlockEnd; pos += 16) {
        const int length = AsciiWhiteSpaceLength(fText + pos);
        if (length == 16)
            continue;
        if (fText[pos + length] >= 128)
            break;
        fStart = fPos;
        fTextForm = TTextForm::Slice;
        fTokenStrReady = false;
        fWord = 0;
        fPos = pos + length;
        fToken = tkWhitespace;
        return fToken;
    }
#endif
    return ReadToken();
}

THilitePasToken THilitePasLexer::ParseEOL()
{
    TakeChar();
    fTextForm = TTextForm::LineEnd;
    return tkEOL;
}

// White space, words and symbols are most of the tokens: their scanners are made in line in
// their callers (ReadToken, and ReadOtherWord for words), where a call apiece is a good part of
// a short token's time.
Q_ALWAYS_INLINE THilitePasToken THilitePasLexer::ParseWhiteSpace()
{
    Assert(IsWhiteSpace(Ch()), ".ParseWhiteSpace: current char not whitespace");
    qsizetype pos = fPos + 1;
    // Most white space is one space between two words: ended at once, without a block read.
    if (const char16_t next = fText[pos]; next < 128 && (CharFlags[next] & cfWhiteSpace) == 0) {
        fPos = pos;
        return tkWhitespace;
    }
#if PELORIN_LEXER_SSE2
    while (pos + 8 <= fBlockEnd) {
        const unsigned bits = LanePairBits(AsciiWhiteSpace(LoadBlock(fText + pos)));
        if (bits != 0xFFFF) {
            pos += std::countr_zero(~bits) / 2;
            break;
        }
        pos += 8;
    }
#endif
    // The rest near the end of the text, and white space outside ASCII.
    while (IsWhiteSpace(fText[pos]))
        ++pos;
    fPos = pos;
    return tkWhitespace;
}

Q_ALWAYS_INLINE THilitePasToken THilitePasLexer::ParseIdent()
{
    Assert(IsIdentStart(Ch()) || IsIdentStart(CharAt(fText + fPos)),
           ".ParseIdent: current char not valid ident char");
    // An identifier is nearly always ASCII: its first characters are folded into the key of the
    // entity table as they are read, so that it is read only once.
    const char16_t* const text = fText;
    qsizetype pos = fPos;
#if PELORIN_LEXER_SSE2
    if (pos + 16 <= fBlockEnd) {
        const TWordBlock block(text + pos);
        const int length = block.Length;
        const char16_t after = text[pos + length];
        if (length < 16 && (after < 128 || !IsIdentChar(CharAt(text + pos + length)))) {
            fPos = pos + length;
            if (length > TEntityTable::MaxLength)
                return tkIdentifier;
            return WordToken(EntityTable.FindEntry(block.Key()), fWord);
        }
        if (length == 16) {
            // Longer than any entry: only its end is wanted, unless it goes on outside ASCII.
            qsizetype end = pos + 16;
            while (text[end] < 128 && FoldedIdentChars[text[end]] != 0)
                ++end;
            if (text[end] < 128 || !IsIdentChar(CharAt(text + end))) {
                fPos = end;
                return tkIdentifier;
            }
        }
        // One outside ASCII: read it again below.
    }
#endif
    TEntityTable::TKey key;
    std::uint64_t word = 0;
    int shift = 0;
    for (;;) {
        const char16_t c = text[pos];
        if (c >= 128) {
            char32_t u = CharAt(text + pos);
            if (!IsIdentChar(u))
                break;
            // Outside ASCII: read the rest plainly and look it up the slow way.
            do {
                pos += Units(u);
                u = CharAt(text + pos);
            } while (IsIdentChar(u));
            fPos = pos;
            return WordToken(LookupEntry(text + fStart, pos - fStart), fWord);
        }
        const std::uint64_t folded = FoldedIdentChars[c];
        if (folded == 0)
            break;
        word |= folded << shift;
        shift += 8;
        ++pos;
        if (shift == 64) {
            if (pos - fStart == 8)
                key.Lo = word;
            word = 0;
            shift = 0;
        }
    }
    fPos = pos;
    const qsizetype length = pos - fStart;
    if (length > TEntityTable::MaxLength)
        return tkIdentifier;
    if (length <= 8) {
        if (length < 8)
            key.Lo = word;
    } else
        key.Hi = word;
    key.Length = length;
    return WordToken(EntityTable.FindEntry(key), fWord);
}

Q_ALWAYS_INLINE THilitePasToken THilitePasLexer::ParseSymbol()
{
    const char16_t first = Ch();
    Assert(IsSymbolChar(first), ".ParseSymbol: current char not valid symbol char");
    ++fPos;
    const bool pair = IsTwoCharSymbol(first, Ch());
    if (pair)
        ++fPos;
    switch (first) {
    case u'{':
        return ParseCommentStart(first);
    case u'(':
        return pair && fText[fStart + 1] == u'*' ? ParseCommentStart(first) : tkSymbol;
    case u'/':
        return pair ? ParseCommentStart(first) : tkSymbol;
    case u'\'':
        return ParseString();
    case u'#':
        return ParseChar();
    case u'$':
        return ParseHex();
    case u'}':
        return tkError; // a closer without its opener
    case u'*':
        return pair ? tkError : tkSymbol;
    default:
        return tkSymbol;
    }
}

void THilitePasLexer::ParseWholeNumber()
{
    Assert(IsDigitAt(fText + fPos), ".ParseWholeNumber: current char not a digit");
    // ASCII digits are taken without decoding a character.
    for (;;) {
        const char16_t c = Ch();
        if (c < 128) {
            if ((CharFlags[c] & cfDigit) == 0)
                return;
            ++fPos;
        } else if (const char32_t u = CharAt(fText + fPos); IsDigit(u))
            fPos += Units(u);
        else
            return;
    }
}

THilitePasToken THilitePasLexer::ParseNumber()
{
    ParseWholeNumber();
    THilitePasToken kind = tkNumber;
    if (Ch() == u'.') {
        const char16_t after = fText[fPos + 1];
        if (after == u'.' || after == u')') {
            // A range (1..9) or the end of a (. .) index: the point belongs to the symbol.
            return tkNumber;
        }
        ++fPos;
        if (IsDigitAt(fText + fPos))
            ParseWholeNumber();
        kind = tkFloat;
    }
    const char16_t e = Ch();
    if (e == u'E' || e == u'e') {
        ++fPos;
        if (Ch() == u'+' || Ch() == u'-')
            ++fPos;
        if (!IsDigitAt(fText + fPos))
            return tkError;
        ParseWholeNumber();
        return tkFloat;
    }
    return kind;
}

THilitePasToken THilitePasLexer::ParseHex()
{
    while (IsHexDigit(Ch()))
        ++fPos;
    const char16_t c = Ch();
    return IsWhiteSpace(c) || IsSymbolChar(c) || c == LF || c == CR ? tkHex : tkError;
}

THilitePasToken THilitePasLexer::ParseString()
{
    for (;;) {
        const char16_t c = Ch();
        if (c == NUL && EndsAt(fPos))
            break;
        if (c == u'\'') {
            ++fPos;
            if (Ch() != u'\'')
                break; // the closing quote
            ++fPos;
        } else if (c == CR) {
            TakeChar();
        } else
            ++fPos;
    }
    return tkString;
}

THilitePasToken THilitePasLexer::ParseChar()
{
    const char16_t c = Ch();
    if (c == u'$') {
        ++fPos;
        ParseHex();
        return tkChar;
    }
    if (IsDigitAt(fText + fPos)) {
        ParseWholeNumber();
        return tkChar;
    }
    return tkError;
}

char16_t THilitePasLexer::MatchingCommentCloser(char16_t opener)
{
    switch (opener) {
    case u'{':
        return u'}';
    case u'(':
        return u'*'; // of "*)"
    case u'/':
        return LF;
    default:
        Assert(false, "MatchingCommentCloser: invalid comment opener");
        return NUL;
    }
}

THilitePasToken THilitePasLexer::ParseCommentStart(char16_t opener)
{
    fCommentState.InComment = true;
    fCommentState.CommentCloser = MatchingCommentCloser(opener);
    const bool canBeDirective = opener != u'/';
    fCommentState.CommentType = canBeDirective && Ch() == u'$' ? tkCompilerDir : tkComment;
    return ParseCommentInterior();
}

THilitePasToken THilitePasLexer::ParseCommentInterior()
{
    Assert(fCommentState.InComment, ".ParseCommentInterior: called when not in comment");
    const char16_t closer = fCommentState.CommentCloser;
    const char16_t* const text = fText;
    qsizetype pos = fPos;
    for (;;) {
        // Everything that matters is the closer or a character no greater than CR (NUL, LF, CR
        // and a few others that are simply taken).
#if PELORIN_LEXER_SSE2
        while (pos + 8 <= fBlockEnd) {
            const TBlock block = LoadBlock(text + pos);
            const unsigned bits =
                LanePairBits(_mm_or_si128(Equal(block, closer), InRange(block, NUL, CR)));
            if (bits != 0) {
                pos += std::countr_zero(bits) / 2;
                break;
            }
            pos += 8;
        }
#endif
        char16_t c = text[pos];
        while (c > CR && c != closer)
            c = text[++pos];
        if (c == NUL && EndsAt(pos))
            break;
        if (c == LF || c == CR) {
            if (closer == LF)
                fCommentState.InComment = false; // the line end is the next token
            break;                               // else the comment goes on after it
        }
        if (c == closer) {
            ++pos;
            if (closer == u'}') {
                fCommentState.InComment = false;
                break;
            }
            if (text[pos] == u')') {
                ++pos;
                fCommentState.InComment = false;
                break;
            }
        } else
            ++pos;
    }
    fPos = pos;
    const THilitePasToken kind = fCommentState.CommentType;
    if (AtEnd())
        fCommentState = TCommentState();
    return kind;
}
