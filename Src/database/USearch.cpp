#include "USearch.h"

#include "ActiveText.UMain.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "UExceptions.h"
#include "UStrUtils.h"

#include <algorithm>
#include <array>
#include <vector>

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
        for (TSnippet* snippet : *inList)
            if (fFilter->Match(snippet))
                foundList->AppendInOrder(snippet);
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
// ones are lowered by StrToLower in ways of its own, and the scanner leaves such text to it.
template <bool Fold> class TCaseCursor
{
public:
    TCaseCursor(const char16_t* pos, const char16_t* end) : fPos(pos), fEnd(end) {}

    bool AtEnd() const { return fPending == 0 && fPos == fEnd; }
    // True when no unit of a character's lower case is still to come.
    bool AtCharBoundary() const { return fPending == 0; }
    // Where the rest of the run starts; meaningful at a character boundary.
    const char16_t* Pos() const { return fPos; }

    char16_t Next()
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
            return (ch >= u'A' && ch <= u'Z') ? char16_t(ch + 32) : ch;
        return FoldOther(ch);
    }

private:
    char16_t FoldOther(char16_t ch)
    {
        if (ch == 0x0130) {
            fPending = 0x0307;
            return u'i';
        }
        if (QChar::isHighSurrogate(ch)) {
            const char32_t lower = QChar::toLower(QChar::surrogateToUcs4(ch, *fPos++));
            if (!QChar::requiresSurrogates(lower))
                return char16_t(lower);
            fPending = QChar::lowSurrogate(lower);
            return QChar::highSurrogate(lower);
        }
        return char16_t(QChar::toLower(char32_t(ch)));
    }

    const char16_t* fPos;
    const char16_t* fEnd;
    char16_t fPending = 0; // never 0 for a real second unit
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

// QStringView::contains on the token as the cursor reads it.
template <bool Fold> bool ContainsWord(const char16_t* begin, const char16_t* end, QStringView word)
{
    const char16_t* w = word.utf16();
    const char16_t* const wordEnd = w + word.size();
    const char16_t first = *w;
    const char16_t* pos = begin;
    while (pos != end) {
        char16_t ch = *pos;
        if (!Fold || ch < 0x80) {
            // One unit, lowered in place: most text goes this way.
            if (Fold && ch >= u'A' && ch <= u'Z')
                ch += 32;
            if (ch == first) {
                TCaseCursor<Fold> rest(pos + 1, end);
                if (StartsWith(rest, w + 1, wordEnd))
                    return true;
            }
            ++pos;
            continue;
        }
        // A character whose lower case may take two units: the word may start at either.
        TCaseCursor<Fold> start(pos, end);
        do {
            TCaseCursor<Fold> from = start;
            if (StartsWith(from, w, wordEnd))
                return true;
            start.Next();
        } while (!start.AtCharBoundary());
        pos = start.Pos();
    }
    return false;
}

// The whole-word rule: the token itself, or the token with one or more trailing punctuation
// characters taken off, is the word; so the word, then nothing but punctuation.
template <bool Fold> bool IsWholeWord(const char16_t* begin, const char16_t* end, QStringView word)
{
    const char16_t* w = word.utf16();
    TCaseCursor<Fold> cursor(begin, end);
    if (!StartsWith(cursor, w, w + word.size()) || !cursor.AtCharBoundary())
        return false;
    const char16_t* rest = cursor.Pos();
    while (rest != end && IsPunctuationUnit(*rest))
        ++rest;
    return rest == end;
}

} // namespace

QString TTextSearchFilter::LowerCasedAsMatched(QStringView text)
{
    const char16_t* begin = text.utf16();
    TCaseCursor<true> cursor(begin, begin + text.size());
    QString result;
    while (!cursor.AtEnd())
        result += QChar(cursor.Next());
    return result;
}

// Checks one token, quotes already taken off, against the words not found yet, with the rules
// of NormalisedText. True once the outcome is known to be a match.
template <bool Fold> bool TTextSearchFilter::CheckToken(const char16_t* begin, const char16_t* end)
{
    const bool wholeWord = fOptions.testFlag(TTextSearchOption::soWholeWord);
    const bool all = fLogic == TSearchLogic::slAnd;
    const qsizetype count = qsizetype(fWordViews.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (fFound[i])
            continue;
        const QStringView word = fWordViews[i];
        if (wholeWord ? IsWholeWord<Fold>(begin, end, word)
                      : ContainsWord<Fold>(begin, end, word)) {
            fFound[i] = true;
            --fRemaining;
            if (!all || fRemaining == 0)
                return true;
        }
    }
    return false;
}

// Splits the piece into tokens at white space and checks each. With Fold, a lone surrogate
// stops the scan before the token that holds it is checked.
template <bool Fold> TTextSearchFilter::TScanResult TTextSearchFilter::Scan(QStringView piece)
{
    const char16_t* pos = piece.utf16();
    const char16_t* const end = pos + piece.size();
    while (pos != end) {
        while (pos != end && IsSpaceUnit(*pos))
            ++pos;
        const char16_t* tokenBegin = pos;
        while (pos != end) {
            const char16_t ch = *pos;
            if (ch < 0x80) {
                if (ch == u' ' || (ch >= 0x09 && ch <= 0x0D))
                    break;
            } else if (Fold && QChar::isSurrogate(ch)) {
                if (!QChar::isHighSurrogate(ch) || pos + 1 == end || !QChar::isLowSurrogate(pos[1]))
                    return TScanResult::srLowerWhole;
                ++pos;
            } else if (StrIsWhiteSpaceChar(QChar(ch))) {
                break;
            }
            ++pos;
        }
        const char16_t* tokenEnd = pos;
        if (tokenBegin != tokenEnd && IsQuoteUnit(*tokenBegin))
            ++tokenBegin;
        if (tokenBegin != tokenEnd && IsQuoteUnit(tokenEnd[-1]))
            --tokenEnd;
        if (tokenBegin != tokenEnd && CheckToken<Fold>(tokenBegin, tokenEnd))
            return TScanResult::srMatch;
    }
    return TScanResult::srNoMatch;
}

bool TTextSearchFilter::ScanPiece(QStringView piece)
{
    if (fOptions.testFlag(TTextSearchOption::soMatchCase))
        return Scan<false>(piece) == TScanResult::srMatch;
    const TScanResult result = Scan<true>(piece);
    if (result != TScanResult::srLowerWhole)
        return result == TScanResult::srMatch;
    // Rare (broken UTF-16): the piece again, on its lowered copy. The tokens before the lone
    // surrogate lowered as they do in the copy, so the words they found stay found.
    return Scan<false>(StrToLower(piece.toString())) == TScanResult::srMatch;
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

    ReadPlainSentence(snippet->Description().get());
    if (ScanPiece(fPlain))
        return true;
    if (ScanPiece(snippet->SourceCode()))
        return true;
    ReadPlainSentence(snippet->Extra().get());
    return ScanPiece(fPlain);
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
    : fSelectedItems(std::make_shared<TSnippetIDList>())
{
    for (const TSnippetID& id : selectedItems)
        fSelectedItems->Add(id);
}

bool TBaseSelectionSearchFilter::Match(const TSnippet* snippet)
{
    return fSelectedItems->Contains(snippet->ID());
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
    return std::make_shared<TManualSelectionSearchFilter>(TSnippetIDListEx(selectedSnippets));
}

ISearchFilterPtr
TSearchFilterFactory::CreateStoredSelectionSearchFilter(const ISnippetIDList& selectedSnippets)
{
    return std::make_shared<TStoredSelectionSearchFilter>(selectedSnippets);
}
