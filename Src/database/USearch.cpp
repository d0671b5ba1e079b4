#include "USearch.h"

#include "ActiveText.UMain.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "UContainers.h"
#include "UExceptions.h"
#include "UStrUtils.h"

#include <algorithm>
#include <array>
#include <bit>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{

// Trailing characters that a whole word may carry in the text: sentence and bracket punctuation,
// but not the characters that can belong to Pascal identifiers, numbers or directives.
const QString sPunctuation = QStringLiteral("!\"%&'()*+,-./:;<=>?[\\]^{|}~");
// What StrMakeSentence takes as a sentence's end.
const QString sSentenceEnds = QStringLiteral(".!?");

bool IsQuote(QChar ch)
{
    return ch == QLatin1Char('"') || ch == QLatin1Char('\'');
}

QString PlainSentence(const IActiveTextPtr& text)
{
    return text ? StrMakeSentence(text->ToString()) : QString();
}

// A pass over a large snippet list waits on memory at every snippet: they lie apart, in no
// order a cache can guess. Called at each index, this fetches the snippet some places ahead, and
// the text of its name of one nearer, whose snippet has come in by then. What it fetches is what
// the pass reads: a whole snippet spans several lines, and a large database's snippets no longer
// fit the caches, so a pass that reads no more than names and flags fetches just the start of
// each snippet, where those lie, and further ahead, as it waits on little else.
enum class TPrefetch
{
    Whole,    // every line of the snippet, and its name
    Identity, // the name and flag, not the name's text (a selection compares where it lies)
    NameCount // the name and flag, and the count of the name's text, which a copy of it writes
};

void PrefetchAhead(const TSnippetList& list, int i, TPrefetch what)
{
    const int ahead = what == TPrefetch::Whole ? 8 : 32;
    const int count = list.Count();
    if (i + ahead < count) {
        const char* next = reinterpret_cast<const char*>(list.Items(i + ahead));
        if (what == TPrefetch::Whole) {
            // Every line the snippet spans, wherever in a line it starts.
            for (std::size_t offset = 0; offset < sizeof(TSnippet); offset += 64)
                UContainers::Prefetch(next + offset);
            UContainers::Prefetch(next + sizeof(TSnippet) - 1);
        } else {
            // The table pointer, the name and the flags that follow it.
            constexpr std::size_t identity = sizeof(void*) + sizeof(QString) + 8;
            UContainers::Prefetch(next);
            UContainers::Prefetch(next + identity - 1);
        }
    }
    if (what != TPrefetch::Identity && i + ahead / 2 < count) {
        const QString& name = list.Items(i + ahead / 2)->Name();
        // The text and the header before it, which holds the count.
        UContainers::Prefetch<true>(reinterpret_cast<const char*>(name.constData()) - 16);
        UContainers::Prefetch(name.constData());
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TSearch

TSearch::TSearch(ISearchFilterPtr filter) : fFilter(std::move(filter))
{
    Assert(fFilter != nullptr, "TSearch.Create: Filter is nil");
}

bool TSearch::Execute(const TSnippetList* inList, TSnippetList* foundList) const
{
    Assert(inList != nullptr, "TSearch.Execute: InList is nil");
    Assert(foundList != nullptr, "TSearch.Execute: FoundList is nil");
    Assert(inList != foundList, "TSearch.Execute: InList = FoundList");
    foundList->Clear();
    fFilter->Initialise();
    try {
        // InList is sorted as FoundList is, so matches taken in order go straight to the end.
        const int count = inList->Count();
        const TPrefetch what =
            fFilter->MatchesByIdentity() ? TPrefetch::Identity : TPrefetch::Whole;
        for (int i = 0; i < count; ++i) {
            PrefetchAhead(*inList, i, what);
            if (what == TPrefetch::Identity) {
                if (i + 16 < count)
                    fFilter->Expect(inList->Items(i + 16), false);
                if (i + 8 < count)
                    fFilter->Expect(inList->Items(i + 8), true);
            }
            TSnippet* snippet = inList->Items(i);
            if (fFilter->Match(snippet))
                foundList->AppendInOrder(snippet);
        }
    } catch (...) {
        fFilter->Finalise();
        throw;
    }
    fFilter->Finalise();
    return !foundList->IsEmpty();
}

// ---------------------------------------------------------------------------------------------
// Text filter

TTextSearchFilter::TTextSearchFilter(const QString& words, TSearchLogic logic,
                                     TTextSearchOptions options)
    : fLogic(logic), fOptions(options)
{
    Assert(!words.isEmpty(), "TTextSearchFilter.Create: Words is empty string");
    // Kept as typed: a leading or trailing space yields an empty word, which never matches.
    fWords = StrCompressWhiteSpace(words).split(QLatin1Char(' '));
    const bool matchCase = fOptions.testFlag(TTextSearchOption::soMatchCase);
    for (const QString& word : fWords) {
        if (word.isEmpty())
            fHasEmptyWord = true;
        else
            fMatchWords.append(matchCase ? word : StrToLower(word));
    }
    for (const QString& word : std::as_const(fMatchWords))
        fWordViews.push_back(word);
    fFound.resize(fMatchWords.size());
    fScanPos.resize(fMatchWords.size());
    // Made non-null at once: appending to a null string shares the appended one, and the next
    // change would then cost an allocation; a buffer of its own is kept from snippet to snippet.
    fPlain.reserve(256);
}

QString TTextSearchFilter::NormalisedText(const TSnippet* snippet, TTextSearchOptions options)
{
    const QString space = QStringLiteral(" ");
    QString text = space + PlainSentence(snippet->Description()) + space + snippet->SourceCode() +
                   space + PlainSentence(snippet->Extra()) + space;
    for (QChar& ch : text)
        if (StrIsWhiteSpaceChar(ch))
            ch = QLatin1Char(' ');

    QStringList tokens;
    QStringList extras;
    for (QString token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!token.isEmpty() && IsQuote(token.front()))
            token.remove(0, 1);
        if (!token.isEmpty() && IsQuote(token.back()))
            token.chop(1);
        if (token.isEmpty())
            continue;
        tokens.append(token);
        QString shortened = token;
        while (!shortened.isEmpty() && sPunctuation.contains(shortened.back())) {
            shortened.chop(1);
            if (!shortened.isEmpty())
                extras.append(shortened);
        }
    }
    QString result = space + tokens.join(space) + space + extras.join(space) + space;
    if (!options.testFlag(TTextSearchOption::soMatchCase))
        result = StrToLower(result);
    return result;
}

namespace
{

bool IsPunctuationUnit(char16_t ch)
{
    // A bit table of sPunctuation: the whole-word test asks it for every trailing character.
    static const auto table = [] {
        std::array<bool, 128> t{};
        for (QChar c : sPunctuation)
            t[c.unicode()] = true;
        return t;
    }();
    return ch < 128 && table[ch];
}

bool IsQuoteUnit(char16_t ch)
{
    return ch == u'"' || ch == u'\'';
}

// StrIsWhiteSpaceChar with the ASCII answers inline.
bool IsSpaceUnit(char16_t ch)
{
    if (ch < 0x80)
        return ch == u' ' || (ch >= 0x09 && ch <= 0x0D);
    return StrIsWhiteSpaceChar(QChar(ch));
}

// Reads a run of text one UTF-16 unit at a time as StrToLower would give it, without building
// the lowered text. QString::toLower lowers character by character; each character becomes its
// QChar lower case, except the capital I with dot above, which becomes "i" and a combining dot
// above (Unicode's one unconditional special lower case). Surrogates must come in pairs: lone
// ones are lowered by StrToLower in ways of its own, so the cursor reports them (Broken) and
// the caller leaves such text to StrToLower. Without Fold the units come as they are.
template <bool Fold> class TCaseCursor
{
public:
    TCaseCursor(const char16_t* pos, const char16_t* end) : fPos(pos), fEnd(end) {}

    bool AtEnd() const { return fPending == 0 && fPos == fEnd; }
    // True when no unit of a character's lower case is still to come.
    bool AtCharBoundary() const { return fPending == 0; }
    // Where the rest of the run starts; meaningful at a character boundary.
    const char16_t* Pos() const { return fPos; }
    bool Broken() const { return fBroken; }

    // The next unit, or -1 at a lone surrogate.
    int Next()
    {
        if (fPending != 0) {
            const char16_t ch = fPending;
            fPending = 0;
            return ch;
        }
        const char16_t ch = *fPos++;
        if constexpr (!Fold)
            return ch;
        if (ch < 0x80)
            return (ch >= u'A' && ch <= u'Z') ? ch + 32 : ch;
        return FoldOther(ch);
    }

private:
    int FoldOther(char16_t ch)
    {
        if (ch == 0x0130) {
            fPending = 0x0307;
            return u'i';
        }
        if (QChar::isSurrogate(ch)) {
            if (!QChar::isHighSurrogate(ch) || fPos == fEnd || !QChar::isLowSurrogate(*fPos)) {
                fBroken = true;
                return -1;
            }
            const char32_t lower = QChar::toLower(QChar::surrogateToUcs4(ch, *fPos++));
            if (!QChar::requiresSurrogates(lower))
                return int(lower);
            fPending = QChar::lowSurrogate(lower);
            return QChar::highSurrogate(lower);
        }
        return int(QChar::toLower(char32_t(ch)));
    }

    const char16_t* fPos;
    const char16_t* fEnd;
    char16_t fPending = 0; // never 0 for a real second unit
    bool fBroken = false;
};

// True when the units from Cursor begin with the units [Word, WordEnd); Cursor then stands
// after them.
template <bool Fold>
bool StartsWith(TCaseCursor<Fold>& cursor, const char16_t* word, const char16_t* wordEnd)
{
    for (; word != wordEnd; ++word)
        if (cursor.AtEnd() || cursor.Next() != *word)
            return false;
    return true;
}

enum class TFind
{
    fNotFound,
    fFound,
    // A lone surrogate came first: only the piece lowered as a whole gives the answer.
    fBroken
};

bool IsLoneSurrogateAt(const char16_t* pos, const char16_t* begin, const char16_t* end)
{
    if (QChar::isHighSurrogate(*pos))
        return pos + 1 == end || !QChar::isLowSurrogate(pos[1]);
    if (QChar::isLowSurrogate(*pos))
        return pos == begin || !QChar::isHighSurrogate(pos[-1]);
    return false;
}

// Looks for a word in a piece of text as if the piece were split at white space into tokens,
// a quote taken off each token's ends, and the word looked for in each token: inside it, or
// (WholeWord) as the token itself or the token less trailing punctuation. A word holds no white
// space and lowering makes none, so a match lies within one token, and only its ends need the
// rules; the piece is read once, in place, and may be read a stretch at a time (FindFrom).
template <bool Fold> class TWordFinder
{
public:
    TWordFinder(QStringView piece, QStringView word, bool wholeWord)
        : fBegin(piece.utf16()), fEnd(fBegin + piece.size()), fWord(word.utf16()),
          fWordEnd(fWord + word.size()), fWholeWord(wholeWord)
    {
    }

    TFind Find() const
    {
        const char16_t* pos = fBegin;
        return FindFrom(pos, fEnd);
    }

    // Looks for a match that starts in a character that starts before Limit, from the unit at
    // Pos on (the start of a character, where an earlier call stopped); the match itself may run
    // on past Limit. When none is found, Pos stands where the next stretch starts, at or after
    // Limit.
    TFind FindFrom(const char16_t*& pos, const char16_t* limit) const
    {
        const char16_t first = *fWord;
        while ((pos = SkipToCandidate(pos, limit)) != limit) {
            const char16_t ch = *pos;
            if (!Fold || ch < 0x80) {
                // One unit, lowered in place: most text goes this way.
                const char16_t lower = (Fold && ch >= u'A' && ch <= u'Z') ? ch + 32 : ch;
                if (lower == first && (!fWholeWord || AtStrippedStart(pos))) {
                    TCaseCursor<Fold> rest(pos + 1, fEnd);
                    if (StartsWith(rest, fWord + 1, fWordEnd)) {
                        if (const TFind found = Accept(pos, true, rest); found != TFind::fNotFound)
                            return found;
                    } else if (rest.Broken()) {
                        return TFind::fBroken;
                    }
                }
                if (++pos == limit)
                    break;
                continue;
            }
            if (QChar::isSurrogate(ch) && IsLoneSurrogateAt(pos, fBegin, fEnd))
                return TFind::fBroken;
            // A character whose lower case may take two units: the word may start at either.
            TCaseCursor<Fold> start(pos, fEnd);
            bool atChar = true;
            const bool mayStart = !fWholeWord || AtStrippedStart(pos);
            do {
                if (atChar ? mayStart : !fWholeWord) {
                    TCaseCursor<Fold> from = start;
                    if (StartsWith(from, fWord, fWordEnd)) {
                        if (const TFind found = Accept(pos, atChar, from);
                            found != TFind::fNotFound)
                            return found;
                    } else if (from.Broken()) {
                        return TFind::fBroken;
                    }
                }
                start.Next();
                atChar = false;
            } while (!start.AtCharBoundary());
            // A surrogate pair at the limit is read whole: the next stretch starts after it.
            if ((pos = start.Pos()) >= limit)
                break;
        }
        return TFind::fNotFound;
    }

private:
    // The first unit from Pos on, before Limit, where the word may start: one outside ASCII, or
    // one that lowers to the word's first unit, followed (for a longer word) by one outside ASCII
    // or one that lowers to its second; Limit when there is none. Eight units at a time where
    // SSE2 is there: most of a search's time goes here.
    const char16_t* SkipToCandidate(const char16_t* pos, const char16_t* limit) const
    {
        const char16_t* const end = fEnd;
        const char16_t first = fWord[0];
        // The capital that lowers to a unit, if any; the unit itself otherwise.
        auto capitalOf = [](char16_t ch) {
            return (Fold && ch >= u'a' && ch <= u'z') ? char16_t(ch - 32) : ch;
        };
        const char16_t firstCapital = capitalOf(first);
#ifdef __SSE2__
        if (fWordEnd - fWord >= 2) {
            const __m128i first1 = _mm_set1_epi16(short(first));
            const __m128i first2 = _mm_set1_epi16(short(firstCapital));
            const __m128i second1 = _mm_set1_epi16(short(fWord[1]));
            const __m128i second2 = _mm_set1_epi16(short(capitalOf(fWord[1])));
            for (; limit - pos >= 8 && end - pos >= 9; pos += 8) {
                const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pos));
                const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pos + 1));
                __m128i hits = _mm_and_si128(
                    _mm_or_si128(_mm_cmpeq_epi16(units, first1), _mm_cmpeq_epi16(units, first2)),
                    _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(next, second1),
                                              _mm_cmpeq_epi16(next, second2)),
                                 NonAscii(next)));
                hits = _mm_or_si128(hits, NonAscii(units));
                if (const int mask = _mm_movemask_epi8(hits))
                    return pos + std::countr_zero(unsigned(mask)) / 2;
            }
        } else {
            const __m128i first1 = _mm_set1_epi16(short(first));
            const __m128i first2 = _mm_set1_epi16(short(firstCapital));
            for (; limit - pos >= 8; pos += 8) {
                const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pos));
                const __m128i hits = _mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi16(units, first1), _mm_cmpeq_epi16(units, first2)),
                    NonAscii(units));
                if (const int mask = _mm_movemask_epi8(hits))
                    return pos + std::countr_zero(unsigned(mask)) / 2;
            }
        }
#endif
        for (; pos != limit; ++pos) {
            const char16_t ch = *pos;
            if (ch == first || ch == firstCapital || (Fold && ch >= 0x80))
                break;
        }
        return pos;
    }

#ifdef __SSE2__
    // All ones in the lanes outside ASCII when lowering, which may turn them into anything;
    // none when the units are compared as they are.
    static __m128i NonAscii(__m128i units)
    {
        if constexpr (!Fold)
            return _mm_setzero_si128();
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(short(0xFF80))),
                                              _mm_setzero_si128());
        return _mm_xor_si128(ascii, _mm_set1_epi16(-1));
    }
#endif

    bool AtTokenStart(const char16_t* pos) const
    {
        return pos == fBegin || IsSpaceUnit(pos[-1]);
    }

    // Where a token starts once its leading quote is taken off.
    bool AtStrippedStart(const char16_t* pos) const
    {
        if (AtTokenStart(pos))
            return !IsQuoteUnit(*pos);
        return IsQuoteUnit(pos[-1]) && AtTokenStart(pos - 1);
    }

    // Whether the match that starts in the character at Start (at its first unit when AtChar)
    // and ends where After stands keeps the token rules.
    TFind Accept(const char16_t* start, bool atChar, const TCaseCursor<Fold>& after) const
    {
        if (!after.AtCharBoundary()) // ends inside a character: not at the token's end
            return fWholeWord ? TFind::fNotFound : StartRule(start, atChar);
        const char16_t* end = after.Pos();
        // Whole words may be followed by punctuation up to the token's end.
        const char16_t* tokenEnd = end;
        if (fWholeWord)
            while (tokenEnd != fEnd && IsPunctuationUnit(*tokenEnd))
                ++tokenEnd;
        bool atTokenEnd = tokenEnd == fEnd;
        if (!atTokenEnd) {
            if (Fold && IsLoneSurrogateAt(tokenEnd, fBegin, fEnd))
                return TFind::fBroken;
            atTokenEnd = IsSpaceUnit(*tokenEnd);
        }
        if (fWholeWord && !atTokenEnd)
            return TFind::fNotFound;
        // The token's trailing quote is not part of it.
        if (atTokenEnd && end == tokenEnd && IsQuoteUnit(end[-1]))
            return TFind::fNotFound;
        return fWholeWord ? TFind::fFound : StartRule(start, atChar);
    }

    // Inside a token a match may start anywhere but on its leading quote (whole words were
    // started only where the token starts once that quote is off).
    TFind StartRule(const char16_t* start, bool atChar) const
    {
        if (fWholeWord || !atChar || !AtTokenStart(start) || !IsQuoteUnit(*start))
            return TFind::fFound;
        return TFind::fNotFound;
    }

    const char16_t* fBegin;
    const char16_t* fEnd;
    const char16_t* fWord;
    const char16_t* fWordEnd;
    bool fWholeWord;
};

} // namespace

QString TTextSearchFilter::LowerCasedAsMatched(QStringView text)
{
    const char16_t* begin = text.utf16();
    TCaseCursor<true> cursor(begin, begin + text.size());
    QString result;
    while (!cursor.AtEnd()) {
        const int unit = cursor.Next();
        result += QChar(unit < 0 ? 0xFFFD : unit);
    }
    return result;
}

namespace
{
// How much of a piece every word is looked for in before the scan moves on: a few cache lines,
// so that the piece is read from memory once whatever the number of words, and a search for
// any of the words stops at the first stretch where one of them is found.
constexpr qsizetype cStretchUnits = 128;
} // namespace

// Looks in one piece for the words not found yet. True once the outcome is known to be a match.
bool TTextSearchFilter::SearchPiece(QStringView piece)
{
    const bool matchCase = fOptions.testFlag(TTextSearchOption::soMatchCase);
    const bool wholeWord = fOptions.testFlag(TTextSearchOption::soWholeWord);
    const bool all = fLogic == TSearchLogic::slAnd;
    const char16_t* const begin = piece.utf16();
    const char16_t* const end = begin + piece.size();
    const qsizetype count = qsizetype(fWordViews.size());
    // Where each word's scan goes on; End once the word is found or known to be absent.
    for (qsizetype i = 0; i < count; ++i)
        fScanPos[i] = fFound[i] ? end : begin;
    QString lowered; // only for a piece with a lone surrogate
    const char16_t* limit = begin;
    while (limit != end) {
        limit = end - limit > cStretchUnits ? limit + cStretchUnits : end;
        for (qsizetype i = 0; i < count; ++i) {
            const char16_t*& pos = fScanPos[i];
            if (pos >= limit)
                continue;
            const QStringView word = fWordViews[i];
            TFind found = matchCase
                              ? TWordFinder<false>(piece, word, wholeWord).FindFrom(pos, limit)
                              : TWordFinder<true>(piece, word, wholeWord).FindFrom(pos, limit);
            if (found == TFind::fBroken) {
                // Rare (broken UTF-16): the word again, in the lowered copy of the whole piece.
                if (lowered.isNull())
                    lowered = StrToLower(piece.toString());
                found = TWordFinder<false>(lowered, word, wholeWord).Find();
                pos = end;
            }
            if (found == TFind::fFound) {
                pos = end;
                fFound[i] = true;
                --fRemaining;
                if (!all || fRemaining == 0)
                    return true;
            }
        }
    }
    return false;
}

// Reads the text's plain string, made a sentence (StrMakeSentence), into fPlain.
void TTextSearchFilter::ReadPlainSentence(const IActiveText* text)
{
    fPlain.resize(0);
    if (!text)
        return;
    text->AppendString(fPlain);
    qsizetype bodyEnd = fPlain.size();
    while (bodyEnd > 0 && StrIsWhiteSpaceChar(fPlain.at(bodyEnd - 1)))
        --bodyEnd;
    if (bodyEnd > 0 && !sSentenceEnds.contains(fPlain.at(bodyEnd - 1)))
        fPlain.insert(bodyEnd, QLatin1Char('.'));
}

// Matches the words against the snippet's text token by token, with the same rules as
// NormalisedText but without building that text or a lowered copy of it: a search runs over
// every snippet each time the query is refreshed, so it allocates nothing per snippet.
bool TTextSearchFilter::Match(const TSnippet* snippet)
{
    // An empty word would be found everywhere (or in the run of spaces between the token groups
    // of the normalised text): it never matches.
    if (fMatchWords.isEmpty() || (fHasEmptyWord && fLogic == TSearchLogic::slAnd))
        return false;
    std::fill(fFound.begin(), fFound.end(), char(false));
    fRemaining = qsizetype(fWordViews.size());

    // The answer does not depend on the order the pieces are read in. The source goes first: it
    // is one block of memory, while a description or extra notes is a chain of small objects
    // that a run over every snippet mostly finds outside the cache.
    if (SearchPiece(snippet->SourceCode()))
        return true;
    ReadPlainSentence(snippet->Description().get());
    if (SearchPiece(fPlain))
        return true;
    ReadPlainSentence(snippet->Extra().get());
    return SearchPiece(fPlain);
}

QString TTextSearchFilter::GlyphResName() const
{
    return QStringLiteral("TEXTSEARCH");
}

// ---------------------------------------------------------------------------------------------
// Compiler filter

TCompilerSearchFilter::TCompilerSearchFilter(const TCompilerSearchCompilers& compilers,
                                             TSearchLogic logic, TCompilerSearchOption option)
    : fCompilers(compilers), fLogic(logic), fOption(option)
{
}

bool TCompilerSearchFilter::Match(const TSnippet* snippet)
{
    auto inOption = [this](TCompileResult result) {
        switch (fOption) {
        case TCompilerSearchOption::soCompileOK:
            return result == TCompileResult::crSuccess || result == TCompileResult::crWarning;
        case TCompilerSearchOption::soCompileNoWarn:
            return result == TCompileResult::crSuccess;
        case TCompilerSearchOption::soCompileWarn:
            return result == TCompileResult::crWarning;
        case TCompilerSearchOption::soCompileFail:
            return result == TCompileResult::crError;
        case TCompilerSearchOption::soUntested:
            return result == TCompileResult::crQuery;
        }
        return false;
    };
    const TCompileResults& results = snippet->Compatibility();
    // Walk the compilers in ordinal order, so the outcome never depends on the set's order.
    for (TCompilerID id : AllCompilerIDs) {
        if (!fCompilers.contains(id))
            continue;
        const bool hit = inOption(results[id]);
        if (fLogic == TSearchLogic::slOr && hit)
            return true;
        if (fLogic == TSearchLogic::slAnd && !hit)
            return false;
    }
    return fLogic == TSearchLogic::slAnd;
}

QString TCompilerSearchFilter::GlyphResName() const
{
    return QStringLiteral("COMPILERSEARCH");
}

// ---------------------------------------------------------------------------------------------
// Selection filters

TBaseSelectionSearchFilter::TBaseSelectionSearchFilter(const ISnippetIDList& selectedItems)
{
    // A copy of our own list shares the IDs until one of the two changes: no pass over
    // thousands of IDs before the search starts.
    if (const auto* list = dynamic_cast<const TSnippetIDList*>(&selectedItems)) {
        fSelectedItems = std::make_shared<TSnippetIDList>(*list);
        return;
    }
    fSelectedItems = std::make_shared<TSnippetIDList>();
    for (const TSnippetID& id : selectedItems)
        fSelectedItems->Add(id);
}

void TBaseSelectionSearchFilter::Initialise()
{
    fLocale = QLocale();
}

bool TBaseSelectionSearchFilter::Match(const TSnippet* snippet)
{
    // By name, flag and hash: making the snippet's ID would copy its name once per snippet.
    return fSelectedItems->Contains(snippet->Name(), snippet->UserDefined(),
                                    snippet->FoldedNameHash(), fLocale);
}

void TBaseSelectionSearchFilter::Expect(const TSnippet* snippet, bool near)
{
    fSelectedItems->Expect(snippet->Name(), snippet->UserDefined(), snippet->FoldedNameHash(),
                           near);
}

QString TManualSelectionSearchFilter::GlyphResName() const
{
    return QStringLiteral("SELECTIONSEARCH");
}

QString TStoredSelectionSearchFilter::GlyphResName() const
{
    return QStringLiteral("STOREDSELECTIONSEARCH");
}

// ---------------------------------------------------------------------------------------------
// Cross-reference filter

TXRefSearchFilter::TXRefSearchFilter(TSnippet* baseSnippet, TXRefSearchOptions options)
    : fBaseSnippet(baseSnippet), fOptions(options), fXRefs(std::make_unique<TSnippetList>())
{
    Assert(baseSnippet != nullptr, "TXRefSearchFilter.Create: BaseSnippet is nil");
    fBaseID = baseSnippet->ID();
}

TXRefSearchFilter::~TXRefSearchFilter() = default;

void TXRefSearchFilter::Initialise()
{
    Assert(fXRefs != nullptr, "TXRefSearchFilter.Initialise: fXRefs is nil");
    fXRefs->Clear();
    // The query runs this search again after every edit, when the base snippet may have been
    // replaced by a new object or deleted: only the object the database holds now is safe to
    // use, and with none there is nothing to match.
    fBaseSnippet = Database()->GetSnippets()->Find(fBaseID);
    fBuilt = true;
    if (!fBaseSnippet)
        return;
    if (fOptions.testFlag(TXRefSearchOption::soRequired))
        AddRequired(fBaseSnippet);
    if (fOptions.testFlag(TXRefSearchOption::soRequiredReverse))
        AddReverse(
            std::dynamic_pointer_cast<IDatabaseEdit>(Database())->GetDependents(fBaseSnippet));
    if (fOptions.testFlag(TXRefSearchOption::soSeeAlso))
        AddSeeAlso(fBaseSnippet);
    if (fOptions.testFlag(TXRefSearchOption::soSeeAlsoReverse))
        AddReverse(
            std::dynamic_pointer_cast<IDatabaseEdit>(Database())->GetReferrers(fBaseSnippet));
    if (fOptions.testFlag(TXRefSearchOption::soIncludeSnippet) && !fXRefs->Contains(fBaseSnippet))
        fXRefs->Add(fBaseSnippet);
}

void TXRefSearchFilter::Finalise()
{
    fXRefs->Clear();
    fBuilt = false;
}

bool TXRefSearchFilter::Match(const TSnippet* snippet)
{
    if (!fBuilt)
        Initialise();
    return fXRefs->Contains(snippet);
}

void TXRefSearchFilter::AddRequired(const TSnippet* snippet)
{
    if (!fOptions.testFlag(TXRefSearchOption::soRequired))
        return;
    for (TSnippet* required : *snippet->Depends())
        AddWithRecursion(required);
}

void TXRefSearchFilter::AddSeeAlso(const TSnippet* snippet)
{
    if (!fOptions.testFlag(TXRefSearchOption::soSeeAlso))
        return;
    for (TSnippet* seeAlso : *snippet->XRef())
        AddWithRecursion(seeAlso);
}

void TXRefSearchFilter::AddWithRecursion(TSnippet* snippet)
{
    // A snippet already in the set has been visited: this is what ends cycles.
    if (fXRefs->Contains(snippet))
        return;
    fXRefs->Add(snippet);
    if (fOptions.testFlag(TXRefSearchOption::soRequiredRecurse))
        AddRequired(snippet);
    if (fOptions.testFlag(TXRefSearchOption::soSeeAlsoRecurse))
        AddSeeAlso(snippet);
}

void TXRefSearchFilter::AddReverse(const ISnippetIDListPtr& ids)
{
    const TSnippetList* all = Database()->GetSnippets();
    for (const TSnippetID& id : *ids)
        if (TSnippet* snippet = all->Find(id); snippet && !fXRefs->Contains(snippet))
            fXRefs->Add(snippet);
}

QString TXRefSearchFilter::GlyphResName() const
{
    return QStringLiteral("XREFSEARCH");
}

// ---------------------------------------------------------------------------------------------
// Null filter and factories

QString TNullSearchFilter::GlyphResName() const
{
    return QStringLiteral("NULSEARCH");
}

ISearchPtr TSearchFactory::CreateSearch(const ISearchFilterPtr& filter)
{
    return std::make_shared<TSearch>(filter);
}

ISearchPtr TSearchFactory::CreateNullSearch()
{
    return CreateSearch(std::make_shared<TNullSearchFilter>());
}

ISearchFilterPtr TSearchFilterFactory::CreateTextSearchFilter(const QString& words,
                                                              TSearchLogic logic,
                                                              TTextSearchOptions options)
{
    return std::make_shared<TTextSearchFilter>(words, logic, options);
}

ISearchFilterPtr
TSearchFilterFactory::CreateCompilerSearchFilter(const TCompilerSearchCompilers& compilers,
                                                 TSearchLogic logic, TCompilerSearchOption option)
{
    return std::make_shared<TCompilerSearchFilter>(compilers, logic, option);
}

ISearchFilterPtr TSearchFilterFactory::CreateXRefSearchFilter(TSnippet* baseSnippet,
                                                              TXRefSearchOptions options)
{
    return std::make_shared<TXRefSearchFilter>(baseSnippet, options);
}

ISearchFilterPtr
TSearchFilterFactory::CreateManualSelectionSearchFilter(const TSnippetList& selectedSnippets)
{
    // The IDs straight into one list, which the filter's copy shares.
    QList<TSnippetID> ids;
    const int count = selectedSnippets.Count();
    ids.reserve(count);
    for (int i = 0; i < count; ++i) {
        PrefetchAhead(selectedSnippets, i, TPrefetch::NameCount);
        const TSnippet* snippet = selectedSnippets.Items(i);
        ids.emplace_back(snippet->Name(), snippet->UserDefined(), snippet->FoldedNameHash());
    }
    return std::make_shared<TManualSelectionSearchFilter>(TSnippetIDList(std::move(ids)));
}

ISearchFilterPtr
TSearchFilterFactory::CreateStoredSelectionSearchFilter(const ISnippetIDList& selectedSnippets)
{
    return std::make_shared<TStoredSelectionSearchFilter>(selectedSnippets);
}
