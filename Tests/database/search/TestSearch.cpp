#include "../dbobject/DBTestHelpers.h"

#include "UExceptions.h"
#include "USnippetExtraHelper.h"
#include "UStrUtils.h"

using namespace dbtest;

namespace
{

using O = TTextSearchOption;
using X = TXRefSearchOption;

// A loose snippet for filters that need no database.
std::unique_ptr<TSnippet> Loose(const QString& desc, const QString& source, const QString& extra)
{
    TSnippetData props;
    props.Desc = Text(desc);
    props.SourceCode = source;
    props.Extra = Text(extra);
    return std::make_unique<TSnippetEx>("Loose", props, true);
}

bool TextMatch(const QString& words, TSearchLogic logic, TTextSearchOptions options,
               const TSnippet* snippet)
{
    return TSearchFilterFactory::CreateTextSearchFilter(words, logic, options)->Match(snippet);
}

TEST(TextSearch, TableOfCases)
{
    struct Case
    {
        const char* desc;
        const char* source;
        const char* extra;
        const char* words;
        TSearchLogic logic;
        TTextSearchOptions options;
        bool expected;
    };
    const TTextSearchOptions none;
    const TTextSearchOptions whole = O::soWholeWord;
    const TTextSearchOptions cased = O::soMatchCase;
    const TTextSearchOptions both = O::soWholeWord | O::soMatchCase;
    const auto And = TSearchLogic::slAnd;
    const auto Or = TSearchLogic::slOr;
    const Case cases[] = {
        // Case.
        {"", "WRITELN(x);", "", "WriteLn", And, none, true},
        {"", "WRITELN(x);", "", "WriteLn", And, cased, false},
        {"", "WriteLn(x);", "", "WriteLn", And, cased, true},
        // Whole words and the punctuation they may carry.
        {"Returns the word", "", "", "word", And, whole, true}, // full stop added
        {"", "s := \"word\"", "", "word", And, whole, true},
        {"", "s := 'word'", "", "word", And, whole, true},
        {"", "x := word;", "", "word", And, whole, true},
        {"", "f(word)", "", "word", And, whole, false}, // opening bracket stays attached
        {"", "f(word)", "", "word", And, none, true},
        {"", "wordy := 1;", "", "word", And, whole, false},
        {"", "wordy := 1;", "", "word", And, none, true},
        {"", "x := word);,", "", "word", And, whole, true},
        {"", "\"word\";", "", "word", And, whole, true},
        {"", "x := word!?", "", "word", And, whole, true},
        {"", "x := word~^|", "", "word", And, whole, true},
        // Not punctuation: they may belong to a name, a number or a directive.
        {"", "x := word#", "", "word", And, whole, false},
        {"", "x := word$", "", "word", And, whole, false},
        {"", "x := word@", "", "word", And, whole, false},
        {"", "x := word_", "", "word", And, whole, false},
        {"", "x := word`", "", "word", And, whole, false},
        {"", "x := word$", "", "word$", And, whole, true},
        {"", "Word.", "", "word", And, both, false},
        {"", "Word.", "", "Word", And, both, true},
        // Without whole words a word is found across token boundaries.
        {"", "a:=b;", "", "=b", And, none, true},
        {"", "a:=b;", "", "=b", And, whole, false},
        {"", "x\tword\r\ny", "", "word", And, whole, true},
        // Where the text is searched: description, source and extra notes, not the name.
        {"first", "second", "third", "first third", And, whole, true},
        {"first", "second", "", "first third", And, whole, false},
        {"first", "second", "", "first third", Or, whole, true},
        {"", "", "", "loose", Or, none, false},
        // Description and extra end as sentences, so they do not run together.
        {"alpha", "", "beta", "alpha.", And, whole, true},
        {"alpha", "", "beta", "alpha beta", And, none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " / " + c.words);
        auto snippet = Loose(c.desc, c.source, c.extra);
        EXPECT_EQ(TextMatch(c.words, c.logic, c.options, snippet.get()), c.expected);
    }
}

// The search text is used as typed, so a leading or trailing space makes an empty word, and an
// empty word must not match anything: not as a substring, not as the spaces between tokens.
TEST(TextSearch, EmptyWordNeverMatches)
{
    auto empty = Loose("", "", "");
    auto full = Loose("some words", "begin end;", "more");
    const TTextSearchOptions optionSets[] = {
        {}, O::soWholeWord, O::soMatchCase, O::soWholeWord | O::soMatchCase};
    for (const TTextSearchOptions options : optionSets) {
        for (const TSnippet* snippet : {empty.get(), full.get()}) {
            EXPECT_FALSE(TextMatch(" ", TSearchLogic::slOr, options, snippet));
            EXPECT_FALSE(TextMatch(" ", TSearchLogic::slAnd, options, snippet));
            EXPECT_FALSE(TextMatch(" end", TSearchLogic::slAnd, options, snippet));
        }
        EXPECT_TRUE(TextMatch(" end ", TSearchLogic::slOr, options, full.get()));
        EXPECT_FALSE(TextMatch(" end ", TSearchLogic::slOr, options, empty.get()));
    }
    auto filter = std::dynamic_pointer_cast<ITextSearchFilter>(
        TSearchFilterFactory::CreateTextSearchFilter(" a \t b ", TSearchLogic::slOr, {}));
    EXPECT_EQ(filter->GetWords(), QStringList({"", "a", "b", ""}));
    EXPECT_THROW(TSearchFilterFactory::CreateTextSearchFilter("", TSearchLogic::slOr, {}),
                 EAssertionFailed);
}

// The matcher lowers the text a character at a time as it compares. That is only the same as
// lowering the whole text first when every character lowers on its own, and when lowering keeps
// the characters that split tokens and that quotes and punctuation rules look at.
TEST(TextSearch, LowersEveryCharacterAsStrToLower)
{
    // Every character that is not a surrogate, each followed by another, with capitals before.
    QString all = QStringLiteral("A");
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        all += QString::fromUcs4(&cp, 1);
        all += QLatin1Char('x');
    }
    EXPECT_TRUE(TTextSearchFilter::LowerCasedAsMatched(all) == StrToLower(all));

    const QString special = QStringLiteral("!\"%&'()*+,-./:;<=>?[\\]^{|}~");
    auto kept = [&](QChar ch) { return StrIsWhiteSpaceChar(ch) || special.contains(ch); };
    for (char32_t cp = 0; cp <= 0xFFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const QChar ch(cp);
        const QString lower = TTextSearchFilter::LowerCasedAsMatched(QString(ch));
        if (kept(ch))
            EXPECT_EQ(lower, QString(ch)) << std::hex << unsigned(cp);
        else
            for (QChar unit : lower)
                EXPECT_FALSE(kept(unit)) << std::hex << unsigned(cp);
    }
}

// The search rule written plainly: each piece of text lowered as a whole, split at white space,
// quotes taken off each token's ends, then each word looked for in the tokens.
bool ReferenceMatch(const TSnippet* snippet, const QString& search, TSearchLogic logic,
                    TTextSearchOptions options)
{
    const bool matchCase = options.testFlag(O::soMatchCase);
    const QString punctuation = QStringLiteral("!\"%&'()*+,-./:;<=>?[\\]^{|}~");
    QStringList words;
    for (const QString& word : StrCompressWhiteSpace(search).split(QLatin1Char(' '))) {
        if (word.isEmpty() && logic == TSearchLogic::slAnd)
            return false;
        if (!word.isEmpty())
            words.append(matchCase ? word : word.toLower());
    }
    if (words.isEmpty())
        return false;
    QStringList tokens;
    const QString pieces[] = {StrMakeSentence(snippet->Description()->ToString()),
                              snippet->SourceCode(), StrMakeSentence(snippet->Extra()->ToString())};
    for (const QString& piece : pieces) {
        QString token;
        const QString text = (matchCase ? piece : piece.toLower()) + QLatin1Char(' ');
        for (QChar ch : text) {
            if (!StrIsWhiteSpaceChar(ch)) {
                token += ch;
                continue;
            }
            if (!token.isEmpty() && (token.front() == '"' || token.front() == '\''))
                token.remove(0, 1);
            if (!token.isEmpty() && (token.back() == '"' || token.back() == '\''))
                token.chop(1);
            if (!token.isEmpty())
                tokens.append(token);
            token.clear();
        }
    }
    auto found = [&](const QString& word) {
        for (QString token : tokens) {
            if (!options.testFlag(O::soWholeWord)) {
                if (token.contains(word))
                    return true;
                continue;
            }
            if (token == word)
                return true;
            while (!token.isEmpty() && punctuation.contains(token.back())) {
                token.chop(1);
                if (!token.isEmpty() && token == word)
                    return true;
            }
        }
        return false;
    };
    if (logic == TSearchLogic::slAnd)
        return std::all_of(words.cbegin(), words.cend(), found);
    return std::any_of(words.cbegin(), words.cend(), found);
}

std::string Units(const QString& text)
{
    std::string result;
    for (QChar ch : text)
        result += QString::asprintf("%04X ", unsigned(ch.unicode())).toStdString();
    return result;
}

TEST(TextSearch, MatcherAgreesWithThePlainRule)
{
    const QChar hi(0xD801), lo(0xDC00);
    const QString deseretCapital = QString(hi) + lo; // lowers to D801 DC28
    struct TextCase
    {
        QString desc; // REML
        QString source;
        QString extra; // plain text, so lone surrogates get through
    };
    const TextCase texts[] = {
        {"<p>Returns the <mono>lar</mono>gest value</p>", "Größe := ÄRGER; // ẞ", ""},
        {"", "İstanbul ISTANBUL ıi 'İ' \"Kelvin\" K", "ΟΔΟΣ σας."},
        {"<p>Word one</p><p>two</p>", "x := 'quoted'); f(word)!? a$ b# ''", "Ends here!"},
        {"", "tab\tsep\r\nline " + deseretCapital + "x " + QStringLiteral("\U00010428"), "note"},
        // A lone low surrogate after a capital becomes U+FFFD when the text is lowered; one
        // before any capital stays.
        {"<p>alpha</p>", "Beta " + QString(lo) + " gamma", QString(lo) + " Delta " + lo},
        {"<p>alpha</p>", "beta " + QString(hi) + " GAMMA" + hi, QString(hi)},
        {"", "", ""},
    };
    const QString searches[] = {
        "largest",
        "lar gest",
        "value.",
        "größe ärger",
        "GRÖSSE",
        "ß",
        "i",
        "i\u0307",
        "\u0307",
        "İstanbul",
        "istanbul",
        "ı",
        "k kelvin",
        "k",
        "σας ς",
        "οδος",
        "one. two.",
        "word",
        "quoted",
        "quoted'",
        "'quoted",
        "a$ b",
        "'",
        "here",
        "\U00010428",
        "\U00010400",
        "alpha gamma",
        "alpha beta gamma delta",
        QString(QChar(0xFFFD)),
        QString(lo),
        QString(hi),
        "x\U00010428",
        "tab sep line",
        " line",
        "word word",
    };
    const TTextSearchOptions optionSets[] = {
        {}, O::soWholeWord, O::soMatchCase, O::soWholeWord | O::soMatchCase};
    // A long piece is read a stretch of 128 units at a time, each word looked for in a stretch
    // before the next is read: spaces before the source and the extra text put that end at every
    // place in them, inside surrogate pairs and two-unit lower cases, between one word's match
    // and another's.
    std::vector<qsizetype> paddings = {0};
    for (qsizetype padding = 88; padding <= 132; ++padding)
        paddings.push_back(padding);
    for (const qsizetype padding : paddings)
        for (const TextCase& t : texts) {
            TSnippetData props;
            props.Desc = TSnippetExtraHelper::BuildActiveText(t.desc);
            props.SourceCode = QString(padding, QLatin1Char(' ')) + t.source;
            props.Extra = Text(QString(padding, QLatin1Char(' ')) + t.extra);
            const TSnippetEx snippet("Loose", props, true);
            for (const QString& search : searches)
                for (const TTextSearchOptions options : optionSets)
                    for (const TSearchLogic logic : {TSearchLogic::slAnd, TSearchLogic::slOr})
                        ASSERT_EQ(TextMatch(search, logic, options, &snippet),
                                  ReferenceMatch(&snippet, search, logic, options))
                            << Units(t.source) << "/ " << search.toStdString() << " / padding "
                            << padding << " / options " << options.toInt() << " / logic "
                            << int(logic);
        }
}

// Every text of up to four characters from a small set that meets each rule (capitals, quotes,
// punctuation, white space, a two-unit lower case, surrogates paired and alone) against every
// word of one or two characters from another.
TEST(TextSearch, MatcherAgreesOnEveryShortText)
{
    const char16_t textUnits[] = {u'a', u'A', u'\'', u'.', u' ', 0x0130, 0xD801, 0xDC00};
    const char16_t wordUnits[] = {u'a', u'\'', u'.', u'i', 0x0307, 0xDC00, 0xDC28};
    QStringList words;
    for (char16_t first : wordUnits) {
        words.append(QString(QChar(first)));
        for (char16_t second : wordUnits)
            words.append(QString(QChar(first)) + QChar(second));
    }
    QStringList texts = {QString()};
    for (qsizetype from = 0, length = 0; length < 4; ++length) {
        const qsizetype to = texts.size();
        for (qsizetype i = from; i < to; ++i)
            for (char16_t unit : textUnits)
                texts.append(texts[i] + QChar(unit));
        from = to;
    }
    const TTextSearchOptions optionSets[] = {
        {}, O::soWholeWord, O::soMatchCase, O::soWholeWord | O::soMatchCase};
    // The shorter ones again after seven letters, so that they straddle the end of a block of
    // eight units, which the matcher may read at once, and after 126, across the end of the
    // first stretch of 128 units that a long text is read in.
    for (qsizetype i = 0, n = texts.size(); i < n; ++i)
        if (texts[i].size() < 4) {
            texts.append(QStringLiteral("bbbbbbb") + texts[i]);
            texts.append(QString(126, QLatin1Char('b')) + texts[i]);
        }
    for (const QString& text : texts) {
        auto snippet = Loose("", text, "");
        for (const QString& word : words)
            for (const TTextSearchOptions options : optionSets)
                ASSERT_EQ(TextMatch(word, TSearchLogic::slOr, options, snippet.get()),
                          ReferenceMatch(snippet.get(), word, TSearchLogic::slOr, options))
                    << "text " << Units(text) << "/ word " << Units(word) << "/ options "
                    << options.toInt();
    }
}

// What the plain rule gives on the letters that lower unusually, stated outright so the
// comparison above cannot pass on a rule that is wrong in both.
TEST(TextSearch, NonAsciiLetters)
{
    struct Case
    {
        QString source;
        QString words;
        TTextSearchOptions options;
        bool expected;
    };
    const TTextSearchOptions none;
    const TTextSearchOptions whole = O::soWholeWord;
    const Case cases[] = {
        {"ÄRGER", "ärger", whole, true},
        {"ärger", "ÄRGER", whole, true},
        {"ärger", "ÄRGER", O::soMatchCase, false},
        {"STRAẞE", "straße", whole, true},  // capital sharp s lowers to ß
        {"STRASSE", "straße", none, false}, // no folding of ß to ss
        {"İ", "i", none, true},             // İ lowers to i and a combining dot
        {"İ", "i", whole, false},
        {"İ", "i\u0307", whole, true},
        {"I", "ı", none, false}, // the dotless ı is a letter of its own
        {"ı", "I", none, false},
        {"\u212A", "k", whole, true},  // the Kelvin sign lowers to k
        {"ΟΔΟΣ", "οδοσ", whole, true}, // no final-sigma rule
        {"ΟΔΟΣ", "οδος", whole, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.source + " / " + c.words).toStdString());
        auto snippet = Loose("", c.source, "");
        EXPECT_EQ(TextMatch(c.words, TSearchLogic::slAnd, c.options, snippet.get()), c.expected);
    }
}

TEST(CompilerSearch, EveryOptionAndLogic)
{
    TSnippetData props;
    props.CompilerResults[TCompilerID::ciD7] = TCompileResult::crWarning;
    props.CompilerResults[TCompilerID::ciD2007] = TCompileResult::crSuccess;
    props.CompilerResults[TCompilerID::ciFPC] = TCompileResult::crError;
    // every other compiler: crQuery
    TSnippetEx snippet("S", props, true);

    using C = TCompilerSearchOption;
    const auto And = TSearchLogic::slAnd;
    const auto Or = TSearchLogic::slOr;
    struct Case
    {
        TCompilerSearchCompilers compilers;
        TSearchLogic logic;
        C option;
        bool expected;
    };
    const TCompilerSearchCompilers d7 = {TCompilerID::ciD7};
    const TCompilerSearchCompilers d7d2007 = {TCompilerID::ciD7, TCompilerID::ciD2007};
    const TCompilerSearchCompilers fpcd2 = {TCompilerID::ciFPC, TCompilerID::ciD2};
    const Case cases[] = {
        {d7, Or, C::soCompileOK, true},
        {d7, Or, C::soCompileNoWarn, false},
        {d7, Or, C::soCompileWarn, true},
        {d7, Or, C::soCompileFail, false},
        {d7, Or, C::soUntested, false},
        {d7d2007, And, C::soCompileOK, true},
        {d7d2007, And, C::soCompileNoWarn, false},
        {d7d2007, Or, C::soCompileNoWarn, true},
        {fpcd2, And, C::soCompileFail, false},
        {fpcd2, Or, C::soCompileFail, true},
        {fpcd2, Or, C::soUntested, true},
        {fpcd2, And, C::soUntested, false},
        {{TCompilerID::ciD2}, And, C::soUntested, true},
        {{}, Or, C::soCompileOK, false},
        {{}, And, C::soCompileFail, true},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i++);
        auto filter =
            TSearchFilterFactory::CreateCompilerSearchFilter(c.compilers, c.logic, c.option);
        EXPECT_EQ(filter->Match(&snippet), c.expected);
    }
}

TEST(Search, ExecuteGlyphsAndNullSearch)
{
    TSnippetList in;
    TSnippetList found;
    auto search = TSearchFactory::CreateSearch(
        TSearchFilterFactory::CreateTextSearchFilter("x", TSearchLogic::slOr, {}));
    found.Add(Loose("", "", "").release()); // stale content is cleared
    TSnippet* stale = found.Items(0);
    EXPECT_FALSE(search->Execute(&in, &found));
    EXPECT_TRUE(found.IsEmpty());
    delete stale;
    EXPECT_THROW(search->Execute(&in, &in), EAssertionFailed);
    EXPECT_THROW(search->Execute(nullptr, &found), EAssertionFailed);
    EXPECT_THROW(TSearchFactory::CreateSearch(nullptr), EAssertionFailed);

    auto null = TSearchFactory::CreateNullSearch();
    EXPECT_TRUE(null->GetFilter()->IsNull());
    EXPECT_FALSE(search->GetFilter()->IsNull());
    auto glyph = [](const ISearchFilterPtr& f) {
        return std::dynamic_pointer_cast<ISearchUIInfo>(f)->GlyphResourceName();
    };
    TSnippetIDList ids;
    EXPECT_EQ(glyph(null->GetFilter()), "NULSEARCH");
    EXPECT_EQ(glyph(search->GetFilter()), "TEXTSEARCH");
    EXPECT_EQ(glyph(TSearchFilterFactory::CreateCompilerSearchFilter(
                  {}, TSearchLogic::slOr, TCompilerSearchOption::soUntested)),
              "COMPILERSEARCH");
    EXPECT_EQ(glyph(TSearchFilterFactory::CreateManualSelectionSearchFilter(in)),
              "SELECTIONSEARCH");
    EXPECT_EQ(glyph(TSearchFilterFactory::CreateStoredSelectionSearchFilter(ids)),
              "STOREDSELECTIONSEARCH");
}

// A database for reference searches: A requires B, B requires C, C requires A (a cycle); D is
// seen-also by A and sees E; F requires A and sees A.
class RefSearch : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        for (const char* name : {"E", "D", "C", "B", "A", "F"})
            AddUser(name, EditData("user"));
        Link("A", {"B"}, {"D"});
        Link("B", {"C"}, {});
        Link("C", {"A"}, {});
        Link("D", {}, {"E"});
        Link("F", {"A"}, {"A"});
    }
    static void Link(const QString& name, const QList<QString>& depends,
                     const QList<QString>& xrefs)
    {
        TSnippet* snippet = Find(name);
        TSnippetEditData data = Edit()->GetEditableSnippetInfo(snippet);
        data.Refs.Depends->Clear();
        for (const QString& d : depends)
            data.Refs.Depends->Add(U(d));
        for (const QString& x : xrefs)
            data.Refs.XRef->Add(U(x));
        Edit()->UpdateSnippet(snippet, data);
    }
    static QStringList Matches(const QString& base, TXRefSearchOptions options)
    {
        TSnippetList found;
        TSearchFactory::CreateSearch(
            TSearchFilterFactory::CreateXRefSearchFilter(Find(base), options))
            ->Execute(Database()->GetSnippets(), &found);
        return Names(&found);
    }
};

TEST_F(RefSearch, TableOfOptions)
{
    struct Case
    {
        const char* base;
        TXRefSearchOptions options;
        QStringList expected;
    };
    const Case cases[] = {
        {"A", X::soRequired, {"B"}},
        {"A", X::soRequired | X::soRequiredRecurse, {"A", "B", "C"}}, // the cycle reaches A
        {"B", X::soRequired | X::soRequiredRecurse, {"A", "B", "C"}},
        {"A", X::soRequiredRecurse, {}}, // recursion alone adds nothing
        {"A", X::soRequiredReverse, {"C", "F"}},
        {"A", X::soSeeAlso, {"D"}},
        {"A", X::soSeeAlso | X::soSeeAlsoRecurse, {"D", "E"}},
        {"A", X::soSeeAlsoReverse, {"F"}},
        {"A", X::soIncludeSnippet, {"A"}},
        {"D", X::soSeeAlso | X::soIncludeSnippet, {"D", "E"}},
        // Recursing through requirements reaches the see-also references of what is required.
        {"C",
         X::soRequired | X::soRequiredRecurse | X::soSeeAlso | X::soSeeAlsoRecurse,
         {"A", "B", "C", "D", "E"}},
        {"C", X::soRequired | X::soRequiredRecurse | X::soSeeAlso, {"A", "B", "C"}},
        {"E", X::soRequired | X::soSeeAlso | X::soRequiredReverse | X::soSeeAlsoReverse, {"D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " " + std::to_string(c.options.toInt()));
        EXPECT_EQ(Matches(c.base, c.options), c.expected);
    }
}

TEST_F(RefSearch, MatchWithoutInitialiseAndSelections)
{
    auto filter = TSearchFilterFactory::CreateXRefSearchFilter(Find("A"), X::soRequired);
    EXPECT_TRUE(filter->Match(Find("B")));
    EXPECT_FALSE(filter->Match(Find("C")));
    EXPECT_THROW(TSearchFilterFactory::CreateXRefSearchFilter(nullptr, X::soRequired),
                 EAssertionFailed);

    // Selection filters hold their own copy of the IDs.
    TSnippetList chosen;
    chosen.Add(Find("B"));
    chosen.Add(Find("MainA", false));
    auto manual = TSearchFilterFactory::CreateManualSelectionSearchFilter(chosen);
    chosen.Clear();
    TSnippetIDList ids;
    ids.Add(U("e"));
    auto stored = TSearchFilterFactory::CreateStoredSelectionSearchFilter(ids);
    ids.Clear();
    TSnippetList found;
    TSearchFactory::CreateSearch(manual)->Execute(Database()->GetSnippets(), &found);
    EXPECT_EQ(Names(&found), QStringList({"B", "MainA"}));
    TSearchFactory::CreateSearch(stored)->Execute(Database()->GetSnippets(), &found);
    EXPECT_EQ(Names(&found), QStringList({"E"}));
}

// The query over a small database: A, B (source "needle") and C.
class QueryTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        AddUser("A", EditData("user", "needle haystack"));
        AddUser("B", EditData("user", "needle"));
        AddUser("C", EditData("user", "straw"));
    }
    static ISearchPtr TextSearch(const QString& words)
    {
        return TSearchFactory::CreateSearch(TSearchFilterFactory::CreateTextSearchFilter(
            words, TSearchLogic::slOr, O::soWholeWord));
    }
    static QStringList Selection() { return Names(Query()->GetSelection()); }
    const QStringList all = {"A", "B", "C", "MainA", "Shared"};
};

TEST_F(QueryTest, ApplyRefineAndReset)
{
    EXPECT_EQ(Selection(), all);
    EXPECT_TRUE(Query()->GetLatestSearch()->GetFilter()->IsNull());

    EXPECT_TRUE(Query()->ApplySearch(TextSearch("needle"), false));
    EXPECT_EQ(Selection(), QStringList({"A", "B"}));
    ISearchPtr refine = TextSearch("haystack");
    EXPECT_TRUE(Query()->ApplySearch(refine, true));
    EXPECT_EQ(Selection(), QStringList({"A"}));
    EXPECT_EQ(Query()->GetLatestSearch(), refine);

    // A search that finds nothing changes nothing.
    EXPECT_FALSE(Query()->ApplySearch(TextSearch("nothing"), true));
    EXPECT_FALSE(Query()->ApplySearch(TextSearch("nothing"), false));
    EXPECT_EQ(Selection(), QStringList({"A"}));
    EXPECT_EQ(Query()->GetLatestSearch(), refine);

    // Not refining starts again from all snippets.
    EXPECT_TRUE(Query()->ApplySearch(TextSearch("straw"), false));
    EXPECT_EQ(Selection(), QStringList({"C"}));

    TSnippetList inCat;
    Query()->GetCatSelection(Cat("user"), &inCat);
    EXPECT_EQ(Names(&inCat), QStringList({"C"}));
    Query()->GetCatSelection(Cat("main"), &inCat);
    EXPECT_TRUE(inCat.IsEmpty());

    Query()->Reset();
    EXPECT_FALSE(Query()->IsSearchActive());
    EXPECT_EQ(Selection(), all);
    EXPECT_FALSE(Query()->Refresh());
    EXPECT_THROW(Query()->ApplySearch(TSearchFactory::CreateNullSearch(), false), EAssertionFailed);
    EXPECT_THROW(Query()->ApplySearch(nullptr, false), EAssertionFailed);
}

// Every edit brings the selection up to date through the active searches, in order.
TEST_F(QueryTest, StaysRightThroughEdits)
{
    Query()->ApplySearch(TextSearch("needle"), false);
    Query()->ApplySearch(TextSearch("haystack straw"), true);
    EXPECT_EQ(Selection(), QStringList({"A"}));

    AddUser("D", EditData("user", "needle straw"));
    EXPECT_EQ(Selection(), QStringList({"A", "D"}));

    TSnippetEditData data = Edit()->GetEditableSnippetInfo(Find("A"));
    data.Props.SourceCode = "haystack";
    Edit()->UpdateSnippet(Find("A"), data);
    EXPECT_EQ(Selection(), QStringList({"D"}));

    data.Props.SourceCode = "needle haystack";
    Edit()->UpdateSnippet(Find("A"), data, "AA");
    EXPECT_EQ(Selection(), QStringList({"AA", "D"}));

    Edit()->DeleteSnippet(Find("D"));
    EXPECT_EQ(Selection(), QStringList({"AA"}));

    // The refining search, finding nothing now, leaves what the first one found.
    Edit()->DeleteSnippet(Find("AA"));
    EXPECT_EQ(Selection(), QStringList({"B"}));

    // With the last match of the only search gone, it finds nothing and leaves all snippets
    // selected, still active.
    Query()->ApplySearch(TextSearch("straw"), false);
    EXPECT_EQ(Selection(), QStringList({"C"}));
    Edit()->DeleteSnippet(Find("C"));
    EXPECT_EQ(Selection(), QStringList({"B", "MainA", "Shared"}));
    EXPECT_TRUE(Query()->IsSearchActive());

    // With no search active an edit selects all snippets, the new one too.
    Query()->Reset();
    AddUser("E", EditData("user"));
    EXPECT_EQ(Selection(), QStringList({"B", "E", "MainA", "Shared"}));
}

// A reference search stays active while its base snippet is replaced or deleted: running it
// again must use the object the database holds now, never the freed one.
TEST_F(QueryTest, ReferenceSearchOutlivesItsBaseSnippet)
{
    TSnippetEditData data = Edit()->GetEditableSnippetInfo(Find("A"));
    data.Refs.Depends->Add(U("B"));
    Edit()->UpdateSnippet(Find("A"), data);
    ASSERT_TRUE(Query()->ApplySearch(
        TSearchFactory::CreateSearch(TSearchFilterFactory::CreateXRefSearchFilter(
            Find("A"), X::soRequired | X::soIncludeSnippet)),
        false));
    EXPECT_EQ(Selection(), QStringList({"A", "B"}));

    data.Props.SourceCode = "changed";
    TSnippet* a2 = Edit()->UpdateSnippet(Find("A"), data);
    EXPECT_EQ(Selection(), QStringList({"A", "B"}));
    auto filter =
        std::dynamic_pointer_cast<IXRefSearchFilter>(Query()->GetLatestSearch()->GetFilter());
    EXPECT_EQ(filter->GetBaseSnippet(), a2);

    Edit()->DeleteSnippet(a2);
    EXPECT_EQ(Selection(), QStringList({"B", "C", "MainA", "Shared"}));
    EXPECT_EQ(filter->GetBaseSnippet(), nullptr);
}

} // namespace
