#include "USearch.h"

#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "UExceptions.h"
#include "UStrUtils.h"

#include <vector>

namespace
{

// Trailing characters that a whole word may carry in the text: sentence and bracket punctuation,
// but not the characters that can belong to Pascal identifiers, numbers or directives.
const QString sPunctuation = QStringLiteral("!\"%&'()*+,-./:;<=>?[\\]^{|}~");

bool IsQuote(QChar ch)
{
    return ch == QLatin1Char('"') || ch == QLatin1Char('\'');
}

// StrToLower with a short cut for the common case of ASCII text, which needs no table lookups
// and, when it holds no capitals, no copy.
QString LowerCased(const QString& str)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(str.constData());
    const qsizetype n = str.size();
    bool hasUpper = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] >= 0x80)
            return StrToLower(str);
        hasUpper |= p[i] >= u'A' && p[i] <= u'Z';
    }
    if (!hasUpper)
        return str;
    QString lower(n, Qt::Uninitialized);
    char16_t* q = reinterpret_cast<char16_t*>(lower.data());
    for (qsizetype i = 0; i < n; ++i)
        q[i] = (p[i] >= u'A' && p[i] <= u'Z') ? char16_t(p[i] + 32) : p[i];
    return lower;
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

// Matches the words against the snippet's text token by token, with the same rules as
// NormalisedText but without building that text: a search runs over every snippet each time the
// query is refreshed, so it must not allocate per token.
bool TTextSearchFilter::Match(const TSnippet* snippet)
{
    const bool matchCase = fOptions.testFlag(TTextSearchOption::soMatchCase);
    const bool wholeWord = fOptions.testFlag(TTextSearchOption::soWholeWord);
    const bool all = fLogic == TSearchLogic::slAnd;

    // An empty word would be found everywhere (or in the run of spaces between the token groups
    // of the normalised text): it never matches.
    QStringList words;
    words.reserve(fWords.size());
    for (const QString& word : fWords) {
        if (word.isEmpty()) {
            if (all)
                return false;
            continue;
        }
        words.append(matchCase ? word : StrToLower(word));
    }
    if (words.isEmpty())
        return false;
    std::vector<bool> found(words.size(), false);
    qsizetype remaining = words.size();

    // True once the outcome is known to be a match.
    auto checkToken = [&](QStringView token) {
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (found[i])
                continue;
            const QString& word = words[i];
            bool hit;
            if (wholeWord) {
                // The token itself, or the token with one or more trailing punctuation
                // characters taken off.
                QStringView shortened = token;
                hit = shortened == word;
                while (!hit && !shortened.isEmpty() && sPunctuation.contains(shortened.back())) {
                    shortened.chop(1);
                    hit = !shortened.isEmpty() && shortened == word;
                }
            } else {
                hit = token.contains(word);
            }
            if (hit) {
                found[i] = true;
                --remaining;
                if (!all || remaining == 0)
                    return true;
            }
        }
        return false;
    };

    auto scan = [&](const QString& piece) {
        const QString text = matchCase ? piece : LowerCased(piece);
        const QChar* data = text.constData();
        const qsizetype n = text.size();
        qsizetype pos = 0;
        while (pos < n) {
            while (pos < n && StrIsWhiteSpaceChar(data[pos]))
                ++pos;
            qsizetype end = pos;
            while (end < n && !StrIsWhiteSpaceChar(data[end]))
                ++end;
            QStringView token(data + pos, end - pos);
            pos = end;
            if (!token.isEmpty() && IsQuote(token.front()))
                token = token.mid(1);
            if (!token.isEmpty() && IsQuote(token.back()))
                token.chop(1);
            if (!token.isEmpty() && checkToken(token))
                return true;
        }
        return false;
    };

    return scan(PlainSentence(snippet->Description())) || scan(snippet->SourceCode()) ||
           scan(PlainSentence(snippet->Extra()));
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
