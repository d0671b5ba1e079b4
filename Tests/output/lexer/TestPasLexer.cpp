#include "Hiliter.UPasLexer.h"

#include "CIGuard.h"
#include "FreePascalSources.h"

#include <QFile>
#include <QStringList>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace
{

using enum THilitePasToken;
using namespace Qt::StringLiterals;
using TTokens = std::vector<std::pair<THilitePasToken, QString>>;

using TScan = THilitePasLexer::TScan;
using TNulChar = THilitePasLexer::TNulChar;

TTokens Lex(const QString& source, TNulChar nul = TNulChar::EndsText, TScan scan = TScan::Blocks)
{
    TTokens result;
    THilitePasLexer lexer(source, nul, scan);
    while (lexer.NextToken() != tkEOF) {
        // The view is asked for first, before TokenStr has made its copy.
        const QString viewed = lexer.TokenView().toString();
        result.emplace_back(lexer.Token(), lexer.TokenStr());
        EXPECT_EQ(viewed, result.back().second);
    }
    EXPECT_TRUE(lexer.TokenStr().isEmpty());
    EXPECT_TRUE(lexer.TokenView().isEmpty());
    return result;
}

const char* KindName(THilitePasToken kind)
{
    static const char* const names[] = {
        "Keyword", "Comment", "CompilerDir", "Directive",  "Identifier", "String", "Char", "Number",
        "Float",   "Hex",     "Symbol",      "Whitespace", "EOL",        "EOF",    "Error"};
    return names[int(kind)];
}

std::string Show(const TTokens& tokens)
{
    std::string s;
    for (const auto& [kind, text] : tokens) {
        QString shown = text;
        shown.replace(QChar(u'\n'), QStringLiteral("\\n"));
        s += std::string(KindName(kind)) + "[" + shown.toStdString() + "] ";
    }
    return s;
}

struct TLexCase
{
    const char16_t* Source;
    TTokens Expected;
};

QString S(const char16_t* s)
{
    return QString::fromUtf16(s);
}

} // namespace

TEST(PasLexer, TokenCases)
{
    const QString lf(u'\n');
    const TLexCase cases[] = {
        // Empty text and line ends of every kind, LF then CR being two line ends.
        {u"", {}},
        {u"\n", {{tkEOL, lf}}},
        {u"a\r\nb\rc\nd",
         {{tkIdentifier, "a"},
          {tkEOL, lf},
          {tkIdentifier, "b"},
          {tkEOL, lf},
          {tkIdentifier, "c"},
          {tkEOL, lf},
          {tkIdentifier, "d"}}},
        {u"\n\r", {{tkEOL, lf}, {tkEOL, lf}}},
        // A lone CR ends a line wherever an LF would.
        {u"//x\ry", {{tkComment, "//x"}, {tkEOL, lf}, {tkIdentifier, "y"}}},
        {u"{a\rb}", {{tkComment, "{a"}, {tkEOL, lf}, {tkComment, "b}"}}},
        {u"'a\rb\r\r\nc'", {{tkString, "'a\nb\n\nc'"}}},
        {u"$F\r", {{tkHex, "$F"}, {tkEOL, lf}}},
        // White space: tab, vertical tab, form feed, no-break space, U+0085, U+2003.
        {u" \t\v\f\u00A0\u0085\u2003x",
         {{tkWhitespace, S(u" \t\v\f\u00A0\u0085\u2003")}, {tkIdentifier, "x"}}},
        // A space goes on into white space outside ASCII, at the end of the text too.
        {u"a \u3000b \u00A0",
         {{tkIdentifier, "a"},
          {tkWhitespace, S(u" \u3000")},
          {tkIdentifier, "b"},
          {tkWhitespace, S(u" \u00A0")}}},
        // Keywords and directives ignore case; anything else is an identifier.
        {u"BEGIN Begin read Foo_1 _x",
         {{tkKeyword, "BEGIN"},
          {tkWhitespace, " "},
          {tkKeyword, "Begin"},
          {tkWhitespace, " "},
          {tkDirective, "read"},
          {tkWhitespace, " "},
          {tkIdentifier, "Foo_1"},
          {tkWhitespace, " "},
          {tkIdentifier, "_x"}}},
        {u"Größe Жук",
         {{tkIdentifier, S(u"Größe")}, {tkWhitespace, " "}, {tkIdentifier, S(u"Жук")}}},
        {u"&begin", {{tkSymbol, "&"}, {tkKeyword, "begin"}}},
        // Compiler directives and comments.
        {u"{$IFDEF X}", {{tkCompilerDir, "{$IFDEF X}"}}},
        {u"(*$R+*)", {{tkCompilerDir, "(*$R+*)"}}},
        {u"//$x\n", {{tkComment, "//$x"}, {tkEOL, lf}}},
        {u"{ $x}", {{tkComment, "{ $x}"}}},
        {u"{ab\ncd}e", {{tkComment, "{ab"}, {tkEOL, lf}, {tkComment, "cd}"}, {tkIdentifier, "e"}}},
        {u"{$DEFINE\r\nX}", {{tkCompilerDir, "{$DEFINE"}, {tkEOL, lf}, {tkCompilerDir, "X}"}}},
        {u"(* a\n\n*b**)", {{tkComment, "(* a"}, {tkEOL, lf}, {tkEOL, lf}, {tkComment, "*b**)"}}},
        {u"(*)x*)", {{tkComment, "(*)x*)"}}},
        {u"{ (* }", {{tkComment, "{ (* }"}}},
        {u"{ a", {{tkComment, "{ a"}}},
        {u"{ a\n", {{tkComment, "{ a"}, {tkEOL, lf}}},
        {u"} *)", {{tkError, "}"}, {tkWhitespace, " "}, {tkError, "*)"}}},
        // Strings and character literals.
        {u"'it''s'x", {{tkString, "'it''s'"}, {tkIdentifier, "x"}}},
        {u"''''", {{tkString, "''''"}}},
        {u"'open\r\nline", {{tkString, "'open\nline"}}},
        {u"#13#$0A#$ff", {{tkChar, "#13"}, {tkChar, "#$0A"}, {tkChar, "#$ff"}}},
        {u"#a", {{tkError, "#"}, {tkIdentifier, "a"}}},
        // Numbers and their errors.
        {u"$FF;", {{tkHex, "$FF"}, {tkSymbol, ";"}}},
        {u"$1fg", {{tkError, "$1f"}, {tkIdentifier, "g"}}},
        {u"$AB", {{tkError, "$AB"}}},
        {u"1..9", {{tkNumber, "1"}, {tkSymbol, ".."}, {tkNumber, "9"}}},
        {u"a[1.)", {{tkIdentifier, "a"}, {tkSymbol, "["}, {tkNumber, "1"}, {tkSymbol, ".)"}}},
        {u"1. ", {{tkFloat, "1."}, {tkWhitespace, " "}}},
        {u"3.14e-2 2E5 7.5",
         {{tkFloat, "3.14e-2"},
          {tkWhitespace, " "},
          {tkFloat, "2E5"},
          {tkWhitespace, " "},
          {tkFloat, "7.5"}}},
        {u"1e ", {{tkError, "1e"}, {tkWhitespace, " "}}},
        {u"1e+x", {{tkError, "1e+"}, {tkIdentifier, "x"}}},
        {u"42", {{tkNumber, "42"}}},
        // Symbols: only the ten pairs join.
        {u"a:=b<>c<=d>=e(.f.)^@",
         {{tkIdentifier, "a"},
          {tkSymbol, ":="},
          {tkIdentifier, "b"},
          {tkSymbol, "<>"},
          {tkIdentifier, "c"},
          {tkSymbol, "<="},
          {tkIdentifier, "d"},
          {tkSymbol, ">="},
          {tkIdentifier, "e"},
          {tkSymbol, "(."},
          {tkIdentifier, "f"},
          {tkSymbol, ".)"},
          {tkSymbol, "^"},
          {tkSymbol, "@"}}},
        {u"+-*/=,;[]()",
         {{tkSymbol, "+"},
          {tkSymbol, "-"},
          {tkSymbol, "*"},
          {tkSymbol, "/"},
          {tkSymbol, "="},
          {tkSymbol, ","},
          {tkSymbol, ";"},
          {tkSymbol, "["},
          {tkSymbol, "]"},
          {tkSymbol, "("},
          {tkSymbol, ")"}}},
        {u"=>:;", {{tkSymbol, "="}, {tkSymbol, ">"}, {tkSymbol, ":"}, {tkSymbol, ";"}}},
        // Characters outside every class, one error token each.
        {u"!\"%?\\`|~\x01",
         {{tkError, "!"},
          {tkError, "\""},
          {tkError, "%"},
          {tkError, "?"},
          {tkError, "\\"},
          {tkError, "`"},
          {tkError, "|"},
          {tkError, "~"},
          {tkError, S(u"\x01")}}},
        // A character outside the Basic Multilingual Plane is one character: a symbol of no
        // class, a letter or a digit. The spaces after some give the identifier scanner a whole
        // block of characters to read.
        {u"a\U0001F600b", {{tkIdentifier, "a"}, {tkError, S(u"\U0001F600")}, {tkIdentifier, "b"}}},
        {u"\U00010400x y\U00010428",
         {{tkIdentifier, S(u"\U00010400x")},
          {tkWhitespace, " "},
          {tkIdentifier, S(u"y\U00010428")}}},
        {u"ab\U00010400c\U0001F600              ",
         {{tkIdentifier, S(u"ab\U00010400c")},
          {tkError, S(u"\U0001F600")},
          {tkWhitespace, S(u"              ")}}},
        {u"abcdefghijklmnopq\U00010400r ",
         {{tkIdentifier, S(u"abcdefghijklmnopq\U00010400r")}, {tkWhitespace, " "}}},
        {u"1\U0001D7CE #\U0001D7CF 2.\U0001D7D0",
         {{tkNumber, S(u"1\U0001D7CE")},
          {tkWhitespace, " "},
          {tkChar, S(u"#\U0001D7CF")},
          {tkWhitespace, " "},
          {tkFloat, S(u"2.\U0001D7D0")}}},
        {u"'\U0001F600'{\U0001F600}",
         {{tkString, S(u"'\U0001F600'")}, {tkComment, S(u"{\U0001F600}")}}},
        // Lone surrogates, a high one last, are errors of one unit each.
        {u"\xDC00\xD800"
         u"a\xD800",
         {{tkError, S(u"\xDC00")},
          {tkError, S(u"\xD800")},
          {tkIdentifier, "a"},
          {tkError, S(u"\xD800")}}},
    };
    for (const TLexCase& c : cases) {
        const QString source = S(c.Source);
        for (const TScan scan : {TScan::Blocks, TScan::Plain})
            EXPECT_EQ(Show(Lex(source, TNulChar::EndsText, scan)), Show(c.Expected))
                << "source: " << source.toStdString() << (scan == TScan::Plain ? " (plain)" : "");
    }
}

TEST(PasLexer, CharacterZeroEndsTheText)
{
    const std::pair<const char*, THilitePasToken> cases[] = {
        {"a", tkIdentifier},
        {"{a", tkComment},
        {"'a", tkString},
        {"1.", tkFloat},
        {"$1", tkError},
        // Long enough to be read in blocks of characters.
        {"abcdefghijklmnopqrstuvwxyz", tkIdentifier},
        {"{ a comment read in blocks", tkComment}};
    for (const auto& [before, kind] : cases) {
        QString source = QString::fromLatin1(before) + QChar(0) + QStringLiteral("b}'");
        THilitePasLexer lexer(source);
        EXPECT_EQ(lexer.NextToken(), kind) << before;
        EXPECT_EQ(lexer.TokenStr(), QString::fromLatin1(before));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(lexer.NextToken(), tkEOF) << before;
            EXPECT_EQ(lexer.Token(), tkEOF);
            EXPECT_TRUE(lexer.TokenStr().isEmpty());
        }
    }
}

// The highlighter's lexer takes a NUL as a control character: it goes on to the end of the text.
TEST(PasLexer, CharacterZeroAsAControlCharacter)
{
    using namespace std::literals;
    const QString nul(QChar(0));
    const std::pair<std::u16string_view, TTokens> cases[] = {
        {u"\0"sv, {{tkError, nul}}},
        {u"\0\0a\0"sv, {{tkError, nul}, {tkError, nul}, {tkIdentifier, "a"}, {tkError, nul}}},
        {u"$1\0'a\0b'"sv, {{tkError, "$1"}, {tkError, nul}, {tkString, "'a" + nul + "b'"}}},
        {u"{a\0b}c"sv, {{tkComment, "{a" + nul + "b}"}, {tkIdentifier, "c"}}},
        {u"(*\0\n\0*)"sv, {{tkComment, "(*" + nul}, {tkEOL, "\n"}, {tkComment, nul + "*)"}}},
        {u"//\0\nx"sv, {{tkComment, "//" + nul}, {tkEOL, "\n"}, {tkIdentifier, "x"}}},
        {u"{\0"sv, {{tkComment, "{" + nul}}},
        // Long enough to be read in blocks of characters.
        {u"{ a comment read \0 in blocks }"sv,
         {{tkComment, "{ a comment read " + nul + " in blocks }"}}},
        {u"abcdefghijklmnopqrstu\0v       "sv,
         {{tkIdentifier, "abcdefghijklmnopqrstu"},
          {tkError, nul},
          {tkIdentifier, "v"},
          {tkWhitespace, "       "}}},
    };
    for (const auto& [chars, expected] : cases) {
        const QString source = QString::fromUtf16(chars.data(), qsizetype(chars.size()));
        for (const TScan scan : {TScan::Blocks, TScan::Plain})
            EXPECT_EQ(Show(Lex(source, TNulChar::IsControlChar, scan)), Show(expected))
                << "source: " << QString(source).replace(nul, "\\0").toStdString()
                << (scan == TScan::Plain ? " (plain)" : "");
    }
}

// Of every two symbol characters (and a symbol followed by a character outside ASCII whose low
// byte is a symbol), exactly the ten pairs make one token.
TEST(PasLexer, OnlyTheTenPairsOfSymbolsJoin)
{
    const QStringList pairs = {u"(*"_s, u"(."_s, u"*)"_s, u".)"_s, u".."_s,
                               u"//"_s, u":="_s, u">="_s, u"<="_s, u"<>"_s};
    const QString firsts = u"&()*+,-./:;<=>@[]^"_s;
    QString seconds = firsts + u"{}'#$"_s;
    for (const char16_t c : {0x12A, 0x12E, 0x13D, 0x13E, 0x229})
        seconds += QChar(c);
    for (const QChar a : firsts)
        for (const QChar b : seconds) {
            const QString source = QString(a) + b;
            THilitePasLexer lexer(source);
            lexer.NextToken();
            EXPECT_EQ(lexer.TokenStr().size(), pairs.contains(source) ? 2 : 1)
                << source.toStdString();
        }
}

// The word a keyword or directive token is known by is the one WordOf gives for its text in any
// case, whether the identifier is read in a block or not; every other token has none.
TEST(PasLexer, TokenWordsIgnoreCase)
{
    const QString kelvinPackage = QStringLiteral("pac") + QChar(0x212A) + QStringLiteral("age");
    const QString source = QStringLiteral("begin BEGIN Begin end virtual VIRTUAL package ") +
                           kelvinPackage +
                           QStringLiteral(" beginx begi resourcestring RESOURCESTRING "
                                          "resourcestrings x 1 'begin' {begin} ; ") +
                           QChar(0xE9) + QStringLiteral("nd");
    EXPECT_NE(THilitePasLexer::WordOf(u"begin"), 0);
    EXPECT_NE(THilitePasLexer::WordOf(u"begin"), THilitePasLexer::WordOf(u"end"));
    EXPECT_NE(THilitePasLexer::WordOf(u"virtual"), 0);
    for (const char16_t* notAWord : {u"", u"beginx", u";", u"'", u"x", u"\u00E9nd"})
        EXPECT_EQ(THilitePasLexer::WordOf(QStringView(notAWord)), 0);
    for (const TScan scan : {TScan::Blocks, TScan::Plain}) {
        THilitePasLexer lexer(source, TNulChar::EndsText, scan);
        while (lexer.NextToken() != tkEOF) {
            const QString text = lexer.TokenStr();
            const bool isWord = lexer.Token() == tkKeyword || lexer.Token() == tkDirective;
            EXPECT_EQ(lexer.TokenWord(), isWord ? THilitePasLexer::WordOf(text) : 0)
                << text.toStdString();
            if (isWord) {
                EXPECT_EQ(lexer.TokenWord(), THilitePasLexer::WordOf(text.toLower()))
                    << text.toStdString();
            }
        }
    }
    EXPECT_EQ(THilitePasLexer::WordOf(kelvinPackage), THilitePasLexer::WordOf(u"package"));
}

// A lexer over a string that borrows its characters (and so has no NUL after them) reads only
// those characters.
TEST(PasLexer, RawDataSourceEndsAtItsLength)
{
    static const QChar chars[] = {u'a', u'b', u' ', u'c'};
    THilitePasLexer lexer(QString::fromRawData(chars, 2));
    EXPECT_EQ(lexer.NextToken(), tkIdentifier);
    EXPECT_EQ(lexer.TokenStr(), QStringLiteral("ab"));
    EXPECT_EQ(lexer.NextToken(), tkEOF);
}

// Every Pascal file of the Free Pascal sources lexes without failing, and the token texts joined
// give back the file with its line breaks made LF.
TEST(PasLexer, FreePascalSourcesRoundTrip)
{
    const QStringList files = FreePascalSourceFiles();
    PELORIN_REQUIRE_TOOL(files.size() >= cFreePascalSourceFilesAtLeast,
                         "the Free Pascal sources are not installed");

    const QStringList failures =
        CheckFreePascalSources(files, [](qsizetype, const QString& path, const QString& source,
                                         const TFreePascalFailFn& fail) {
            QString expected = source;
            expected.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            expected.replace(QChar(u'\r'), QChar(u'\n'));
            QString joined;
            joined.reserve(expected.size());
            QString joinedViews;
            joinedViews.reserve(expected.size());
            bool contiguous = true;
            THilitePasLexer lexer(source);
            qsizetype end = 0;
            while (lexer.NextToken() != tkEOF) {
                joinedViews += lexer.TokenView();
                joined += lexer.TokenStr();
                contiguous = contiguous && lexer.TokenStart() == end;
                end = lexer.TokenEnd();
            }
            contiguous = contiguous && lexer.TokenStart() == end && end == source.size();
            if (joined != expected || joinedViews != expected || !contiguous)
                fail(path + QStringLiteral(": joined tokens differ"));
        });
    EXPECT_TRUE(failures.isEmpty())
        << failures.size() << " files failed, first: " << failures.value(0).toStdString();
}

namespace
{

struct TLexedToken
{
    THilitePasToken Kind;
    QString Text;
    qsizetype Start;
    qsizetype End;

    bool operator==(const TLexedToken&) const = default;
};

std::vector<TLexedToken> LexWithPositions(const QString& source, TScan scan)
{
    std::vector<TLexedToken> tokens;
    THilitePasLexer lexer(source, TNulChar::EndsText, scan);
    do {
        lexer.NextToken();
        tokens.push_back({lexer.Token(), lexer.TokenStr(), lexer.TokenStart(), lexer.TokenEnd()});
    } while (lexer.Token() != tkEOF);
    return tokens;
}

QString Describe(const std::vector<TLexedToken>& tokens, std::size_t i)
{
    if (i >= tokens.size())
        return QStringLiteral("no token");
    const TLexedToken& t = tokens[i];
    QString text = t.Text.left(40);
    text.replace(QChar(u'\n'), QStringLiteral("\\n"));
    return QString::fromLatin1(KindName(t.Kind)) + QStringLiteral("[") + text +
           QStringLiteral("] at ") + QString::number(t.Start) + QStringLiteral("..") +
           QString::number(t.End);
}

} // namespace

// The block scan is only a faster way to the same tokens: over every file of the Free Pascal
// sources, kinds, texts and positions are those of the scan that reads one character at a time.
TEST(PasLexer, BlockAndPlainScansAgreeOnTheFreePascalSources)
{
    const QStringList files = FreePascalSourceFiles();
    PELORIN_REQUIRE_TOOL(files.size() >= cFreePascalSourceFilesAtLeast,
                         "the Free Pascal sources are not installed");

    const QStringList failures =
        CheckFreePascalSources(files, [](qsizetype, const QString& path, const QString& source,
                                         const TFreePascalFailFn& fail) {
            const auto blocks = LexWithPositions(source, TScan::Blocks);
            const auto plain = LexWithPositions(source, TScan::Plain);
            if (blocks == plain)
                return;
            std::size_t at = 0;
            while (at < blocks.size() && at < plain.size() && blocks[at] == plain[at])
                ++at;
            fail(path + QStringLiteral(": token ") + QString::number(at) +
                 QStringLiteral(": blocks gave ") + Describe(blocks, at) +
                 QStringLiteral(", plain gave ") + Describe(plain, at));
        });
    EXPECT_TRUE(failures.isEmpty())
        << failures.size() << " files differ, first: " << failures.value(0).toStdString();
}

// Most words and runs of white space are read sixteen characters at a time, classed as bytes:
// over words of every length up to past a block, in both cases and spelling keywords, and white
// space of each kind, followed by each kind of character (ASCII, letters, digits, spaces and
// others outside ASCII, whose bytes pack to every value, surrogates paired and lone, the end of
// the text) and ending at every distance from the end of the text, the tokens and their words are
// those the plain scan gives.
TEST(PasLexer, WordsAndWhiteSpaceReadInBlocksMatchThePlainScan)
{
    const QString spellings[] = {u"ImplementationXYZ_0123"_s, u"rESOURCESTRING9_abcdef"_s,
                                 u"_beginEnd__zZaA09xyzzy"_s, u"                      "_s,
                                 u" \t\v\f  \t\t\f\v     \t      "_s};
    // The ASCII neighbours of the letters, digits and white space, and characters outside ASCII.
    const QString afters[] = {
        QString(),        u" "_s,       u";"_s,       u"'"_s,      u"/"_s,      u":"_s,
        u"@"_s,           u"["_s,       u"`"_s,       u"{"_s,      u"\x7F"_s,   u"\u00E9"_s,
        u"\u00D7"_s,      u"\u00FF"_s,  u"\u0100"_s,  u"\u0663"_s, u"\u3000"_s, u"\uFF21"_s,
        S(u"\U00010400"), S(u"\xD800"), S(u"\xDC00"), u"\u212A"_s, u"\u00A0"_s, u"\u0085"_s,
        u"\u2003"_s,      u"\r\n"_s,    u"\n"_s,      u"\x08"_s,   u"\x1F"_s,   u"!"_s};
    const auto lex = [](const QString& source, TScan scan) {
        std::vector<std::pair<TLexedToken, int>> tokens;
        THilitePasLexer lexer(source, TNulChar::EndsText, scan);
        while (lexer.NextToken() != tkEOF)
            tokens.push_back(
                {{lexer.Token(), lexer.TokenStr(), lexer.TokenStart(), lexer.TokenEnd()},
                 lexer.TokenWord()});
        return tokens;
    };
    for (const QString& spelling : spellings)
        for (qsizetype length = 1; length <= 20; ++length)
            for (const QString& after : afters)
                for (qsizetype pad = 0; pad <= 17; ++pad) {
                    const QString source =
                        u"x "_s + spelling.left(length) + after + QString(pad, u'.');
                    EXPECT_EQ(lex(source, TScan::Blocks), lex(source, TScan::Plain))
                        << source.toStdString();
                }
}
