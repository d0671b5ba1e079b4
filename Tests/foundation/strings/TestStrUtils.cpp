/*
 * Pins down what the string helpers answer when splitting, joining, wrapping, trimming, searching,
 * changing case and comparing, with empty and non-ASCII text among the inputs. Most tests walk a
 * table of inputs and expected results; the vector search and the collation tests instead work out
 * the expectation with a plain loop or a QCollator and compare the two. The default locale is
 * state shared by the whole process, so tests that depend on it hold a TLocaleGuard, which has to
 * exist before a collator is built or a comparison is made.
 */
#include "LocaleGuard.h"
#include "UExceptions.h"
#include "UStrUtils.h"

#include <QCollator>
#include <gtest/gtest.h>
#include <random>

namespace
{

// A QString rather than a plain literal, so that the tables can join it to literals with +.
const QString CRLF = QStringLiteral("\r\n");

// Reads the bytes as UTF-8, which lets the tables hold non-ASCII text in plain char literals.
QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(StrExplode, TableOfCases)
{
    struct TCase
    {
        const char* str;
        const char* delim;
        bool allowEmpty;
        bool trim;
        QStringList expected;
    };
    // Trimming comes before the test for emptiness. " a , ,b " splits into " a ", " " and "b ";
    // trimmed, the middle piece becomes empty and is dropped or kept as allowEmpty says, but
    // untrimmed it is a space and stays even when empty items are refused. An empty text has no
    // items at all, while a lone delimiter has two empty ones. Delimiters are matched from the
    // left, so "a:::b::" gives up its first two colons and the third begins the next item.
    const TCase cases[] = {
        {"a,,b,", ",", false, false, {"a", "b"}},
        {"a,,b,", ",", true, false, {"a", "", "b", ""}},
        {"", ",", true, false, {}},
        {"a", ",", true, false, {"a"}},
        {" a\t", ",", false, true, {"a"}}, // one item, trimmed: not the whole text
        {"ab", ",", false, true, {"ab"}},
        {" a , ,b ", ",", false, true, {"a", "b"}},
        {" a , ,b ", ",", true, true, {"a", "", "b"}},
        {" a , ,b ", ",", false, false, {" a ", " ", "b "}},
        {"a::b:c", "::", true, false, {"a", "b:c"}}, // the delimiter is a whole string
        {"a:::b::", "::", true, false, {"a", ":b", ""}},
        {"\u3000x\t,y", ",", true, true, {"x", "y"}},
        {"a,b", "", true, false, {"a,b"}}, // empty delimiter: one item
        {",", ",", true, false, {"", ""}},
        {",", ",", false, false, {}},
    };
    for (const TCase& c : cases) {
        // The old item must be gone afterwards: the output list is replaced, not added to.
        QStringList list{QStringLiteral("left over")};
        const int count = StrExplode(U(c.str), U(c.delim), list, c.allowEmpty, c.trim);
        EXPECT_EQ(list, c.expected) << c.str << " at '" << c.delim << "'";
        EXPECT_EQ(count, c.expected.size()) << c.str;
    }
}

TEST(StrJoin, TableOfCases)
{
    struct TCase
    {
        QStringList list;
        const char* delim;
        bool allowEmpty;
        const char* expected;
    };
    // A delimiter goes between items that are kept, so a skipped item takes its delimiter with it:
    // the leading "" leaves no ", " in front of "a". Two empty items that are kept give a single
    // ",", the reverse of what StrExplode makes of that text.
    const TCase cases[] = {
        {{"", "a", "", "b"}, ", ", false, "a, b"},
        {{"", "a", "", "b"}, ", ", true, ", a, , b"},
        {{}, ",", true, ""},
        {{"", ""}, ",", false, ""},
        {{"", ""}, ",", true, ","},
        {{"x"}, ",", false, "x"},
        {{"a", "b", "c"}, "", true, "abc"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(StrJoin(c.list, U(c.delim), c.allowEmpty), U(c.expected)) << c.expected;
}

TEST(StrSplit, TableOfCases)
{
    struct TCase
    {
        const char* str;
        const char* delim;
        bool found;
        const char* left;
        const char* right;
    };
    // The split is at the first delimiter, so later ones stay in the right part: "key=value=x"
    // gives "key" and "value=x". Without a match, or with an empty delimiter, the whole text goes
    // left and the right part is empty. The return value is what tells "key" from "key=", since
    // both have an empty right part.
    const TCase cases[] = {
        {"key=value=x", "=", true, "key", "value=x"},
        {"key", "=", false, "key", ""},
        {"=x", "=", true, "", "x"},
        {"x=", "=", true, "x", ""},
        {"a<>b", "<>", true, "a", "b"},
        {"a=b", "", false, "a=b", ""},
        {"", "=", false, "", ""},
    };
    for (const TCase& c : cases) {
        // The question marks must be overwritten in both outputs even when no delimiter is found.
        QString left = QStringLiteral("?");
        QString right = QStringLiteral("?");
        EXPECT_EQ(StrSplit(U(c.str), U(c.delim), left, right), c.found) << c.str;
        EXPECT_EQ(left, U(c.left)) << c.str;
        EXPECT_EQ(right, U(c.right)) << c.str;
    }
    // The source may be one of the outputs.
    QString text = QStringLiteral("a=b");
    QString rest;
    // The left part is written over the source here, so the right part must be taken from the
    // original text; reading it after the write would lose "b".
    StrSplit(text, QStringLiteral("="), text, rest);
    EXPECT_EQ(text, QStringLiteral("a"));
    EXPECT_EQ(rest, QStringLiteral("b"));
}

TEST(StrMakeSentence, TableOfCases)
{
    struct TCase
    {
        const char* str;
        const char* expected;
    };
    // The full stop goes after the last character that is not white space and before the trailing
    // white space, which is kept: "A\r\n" becomes "A.\r\n". Texts ending in a stop, an exclamation
    // mark or a question mark stay as they are, as do blank ones; a comma does not count as an
    // ending.
    const TCase cases[] = {
        {"Done!  ", "Done!  "}, {"Done  ", "Done.  "}, {"   ", "   "},   {"", ""},
        {"Done", "Done."},      {"Why?", "Why?"},      {"End.", "End."}, {"A\r\n", "A.\r\n"},
        {"3,", "3,."},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(StrMakeSentence(U(c.str)), U(c.expected)) << c.str;
}

TEST(StrWrap, TableOfCases)
{
    struct TCase
    {
        const char* text;
        int maxLen;
        int margin;
        QString expected;
    };
    // The margin is added on top of maxLen: "alpha beta" fills the limit of 10 and still gets its
    // 2 spaces, making 12 columns. A word longer than the limit is not cut but has a line to
    // itself, as the 15 letters of "extraordinarily" show. A line feed counts as one character, so
    // "one\ntwo" is exactly 7 long. Empty text gets no margin.
    const TCase cases[] = {
        {"alpha beta gamma", 10, 2, "  alpha beta" + CRLF + "  gamma"},
        {"extraordinarily long words", 10, 1, " extraordinarily" + CRLF + " long words"},
        {"a b c", 80, 0, "a b c"},
        {"a  b", 80, 0, "a  b"},   // inner runs of spaces survive
        {"  lead", 80, 0, "lead"}, // leading spaces are lost
        {"", 10, 3, ""},
        {"one\ntwo three", 7, 0, "one\ntwo" + CRLF + "three"}, // line breaks are ordinary text
    };
    for (const TCase& c : cases)
        EXPECT_EQ(StrWrap(U(c.text), c.maxLen, c.margin), c.expected) << c.text;
}

TEST(StrWrap, Paragraphs)
{
    const QStringList paras{QStringLiteral("alpha beta gamma"), QStringLiteral("delta  ")};
    // Paragraphs are wrapped one by one and end in a line break, the last one included; the final
    // argument adds a second break after each as a blank line. The trailing spaces of "delta  "
    // are dropped.
    EXPECT_EQ(StrWrap(paras, 10, 0, false), "alpha beta" + CRLF + "gamma" + CRLF + "delta" + CRLF);
    EXPECT_EQ(StrWrap(paras, 10, 0, true),
              "alpha beta" + CRLF + "gamma" + CRLF + CRLF + "delta" + CRLF + CRLF);
    // With no paragraphs there is nothing to end, so no break is written.
    EXPECT_EQ(StrWrap(QStringList(), 10, 0, true), QString());
}

TEST(StrWhiteSpace, CompressStripAndDetect)
{
    struct TCase
    {
        QString str;
        QString compressed;
        QString stripped;
    };
    // Six characters outside ASCII that have to be treated as one run when they stand together.
    const QString exotic = U("\u0085\u00A0\u2028\u2029\u3000\u2003"); // all white space
    // A run of any white space becomes one plain space, even when the run is a single character:
    // the lone tab in "a b\tc d" is changed although its length is right. Runs at the ends are
    // shortened too, not trimmed away.
    const TCase cases[] = {
        {"  a \t\r\n b  ", " a b ", "ab"},
        {"a" + exotic + "b", "a b", "ab"},
        {"\x0B\x0C"
         "x",
         " x", "x"},
        {U("a\u200Bb"), U("a\u200Bb"), U("a\u200Bb")}, // zero-width space is no separator
        {"", "", ""},
        {"abc", "abc", "abc"},
        // single spaces stay; the first run to change may follow a clean start
        {" a b c ", " a b c ", "abc"},
        {"a b  c", "a b c", "abc"},
        {"a b\tc d", "a b c d", "abcd"},
        {"a \t b", "a b", "ab"},
        {"ab\n", "ab ", "ab"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(StrCompressWhiteSpace(c.str), c.compressed) << qPrintable(c.str);
        EXPECT_EQ(StrStripWhiteSpace(c.str), c.stripped) << qPrintable(c.str);
        // Stripping changes a text exactly when it holds white space, so the stripped column also
        // supplies this answer.
        EXPECT_EQ(StrContainsWhiteSpace(c.str), c.str != c.stripped) << qPrintable(c.str);
    }
    // Backspace and U+001F are control characters below the space but not white space, so a test
    // for "up to U+0020" would be wrong.
    EXPECT_FALSE(StrIsWhiteSpaceChar(QChar(0x0008)));
    EXPECT_FALSE(StrIsWhiteSpaceChar(QChar(0x001F)));
    EXPECT_TRUE(StrIsEmpty(QString()));
    EXPECT_FALSE(StrIsEmpty(QStringLiteral(" ")));
    // The second argument makes white space count as nothing; without it a single space is
    // content.
    EXPECT_TRUE(StrIsEmpty(QStringLiteral(" \t\u00A0"), true));
    EXPECT_FALSE(StrIsEmpty(QStringLiteral(" x "), true));
}

TEST(StrLineBreaks, TableOfCases)
{
    struct TCase
    {
        const char* str;
        const char* unix;
        const char* windows;
    };
    // CR LF is one break, and a CR or LF on its own is one too. "\r\r\n\n" therefore reads as CR,
    // CR LF, LF: three breaks. Text that already has Windows breaks must come through unchanged,
    // with no CR added before an LF that has one.
    const TCase cases[] = {
        {"a\r\nb\rc\nd", "a\nb\nc\nd", "a\r\nb\r\nc\r\nd"},
        {"\r\r\n\n", "\n\n\n", "\r\n\r\n\r\n"},
        {"\n\r", "\n\n", "\r\n\r\n"}, // LF CR is two breaks
        {"none", "none", "none"},
        {"", "", ""},
        {"\n", "\n", "\r\n"},
        {"x\r", "x\n", "x\r\n"},
        {"a\r\nb\r\n", "a\nb\n", "a\r\nb\r\n"}, // already Windows breaks
        {"\xC3\xBC\r\n\n\xC3\x9F\r", "\xC3\xBC\n\n\xC3\x9F\n", "\xC3\xBC\r\n\r\n\xC3\x9F\r\n"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(StrUnixLineBreaks(U(c.str)), U(c.unix)) << c.unix;
        EXPECT_EQ(StrWindowsLineBreaks(U(c.str)), U(c.windows)) << c.unix;
    }
}

TEST(StrLineBreaks, VectorSearchAgreesWithACharacterByCharacterOne)
{
    // Texts of every length round the eight-character steps of the search, of characters on
    // both sides of CR (those from U+8000 up are negative when compared as signed) and of line
    // breaks of every kind, checked against the plain answers.
    const char16_t alphabet[] = {u'a', u'\r',     u'\n',     u'\x0C',          u'\x0E',  u'\0',
                                 u' ', u'\u8000', u'\uFFFF', char16_t(0xD83D), u'\u00FC'};
    // The plain answer to compare with. It takes a CR LF pair in one step by moving past the LF,
    // which would otherwise give a second break; "\r\r\n" thus makes two. The length test comes
    // before the look at the next character, so a CR at the very end is handled as a single one.
    auto plainWindows = [](const QString& s) {
        QString result;
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') {
                result += CRLF;
                ++i;
            } else if (s[i] == u'\r' || s[i] == u'\n') {
                result += CRLF;
            } else {
                result += s[i];
            }
        }
        return result;
    };
    // The seed is fixed, and the standard defines this generator's sequence, so a failing text
    // turns up again on the next run.
    std::mt19937 random(16);
    for (int length = 0; length <= 40; ++length) {
        for (int round = 0; round < 30; ++round) {
            QString s;
            for (int i = 0; i < length; ++i) {
                // Mostly letters, so that runs without a break cross the steps.
                const std::size_t pick = random() % 40;
                s += QChar(pick < std::size(alphabet) ? alphabet[pick] : u'x');
            }
            // The start may equal the length, where nothing is left to search and the answer is
            // the length itself.
            for (qsizetype from = 0; from <= s.size(); ++from) {
                qsizetype low = from;
                // The search stops at any code unit up to U+000D, so NUL and form feed count as
                // hits although they are no line breaks. unicode() is unsigned, which keeps U+8000
                // and above on the high side.
                while (low < s.size() && s[low].unicode() > u'\r')
                    ++low;
                // ASSERT ends the test at the first wrong position; one error in the search would
                // otherwise be reported for a great many texts and starts.
                ASSERT_EQ(StrNextLowChar(s, from), low) << s.toStdString() << " from " << from;
            }
            EXPECT_EQ(StrWindowsLineBreaks(s), plainWindows(s)) << s.toStdString();
        }
    }
}

TEST(StrTrim, WhiteSpaceCharsAndSurrogates)
{
    EXPECT_EQ(StrTrim(U("\u00A0\t a b \r\n\u3000")), QStringLiteral("a b"));
    EXPECT_EQ(StrTrimLeft(QStringLiteral("  a b  ")), QStringLiteral("a b  "));
    EXPECT_EQ(StrTrimRight(QStringLiteral("  a b  ")), QStringLiteral("  a b"));
    EXPECT_EQ(StrTrim(QStringLiteral(" \t\n ")), QString());

    // A lone half of a surrogate pair is never trimmed away, at either end.
    const QString high(QChar(0xD83D));
    const QString low(QChar(0xDE00));
    // Here the halves are next to characters that do get trimmed, so trimming has to stop at them
    // and not go on to the letter.
    EXPECT_EQ(StrTrim(" " + low + "x" + high + " "), low + "x" + high);
    EXPECT_EQ(StrTrimLeft(" " + low), low);
    EXPECT_EQ(StrTrimRight(high + " "), high);

    // Characters are taken from the ends only, so the inner hyphen stays. White space is not
    // trimmed along with the given character, as " a " shows.
    EXPECT_EQ(StrTrimChars(QStringLiteral("--a-b--"), QLatin1Char('-')), QStringLiteral("a-b"));
    EXPECT_EQ(StrTrimChars(QStringLiteral("----"), QLatin1Char('-')), QString());
    EXPECT_EQ(StrTrimChars(QStringLiteral(" a "), QLatin1Char('-')), QStringLiteral(" a "));
    // Even when the character to trim is itself half of a pair, the ends are left alone.
    EXPECT_EQ(StrTrimChars(high + "a" + high, QChar(0xD83D)), high + "a" + high);
}

TEST(StrPositions, FindSliceAndCount)
{
    // Positions count from 1, which leaves 0 free to mean "not found". The optional third argument
    // is also 1-based and includes its own position: in "abcb" a search for "b" from 2 finds 2,
    // from 3 finds 4, and from 5, past the end, finds nothing.
    EXPECT_EQ(StrPos(QStringLiteral("b"), QStringLiteral("abcb")), 2);
    EXPECT_EQ(StrPos(QStringLiteral("x"), QStringLiteral("abcb")), 0);
    EXPECT_EQ(StrPos(QString(), QStringLiteral("abc")), 0);
    EXPECT_EQ(StrPos(QStringLiteral("B"), QStringLiteral("abcb")), 0); // ordinal
    EXPECT_EQ(StrPos(QStringLiteral("b"), QStringLiteral("abcb"), 3), 4);
    EXPECT_EQ(StrPos(QStringLiteral("b"), QStringLiteral("abcb"), 2), 2);
    EXPECT_EQ(StrPos(QStringLiteral("b"), QStringLiteral("abcb"), 5), 0);

    // Matches may overlap: "aa" occurs in "aaa" at 1 and at 2, and the later one is the answer.
    EXPECT_EQ(StrLastPos(QStringLiteral("aa"), QStringLiteral("aaa")), 2);
    EXPECT_EQ(StrLastPos(QStringLiteral("ab"), QStringLiteral("abxab")), 4);
    EXPECT_EQ(StrLastPos(QStringLiteral("q"), QStringLiteral("abc")), 0);
    // The first argument is a set of characters, not a string to find. In "a/b\\c.d" the slash is
    // at 2 and the backslash at 4, so the last delimiter is at 4.
    EXPECT_EQ(StrLastDelimiter(QStringLiteral("/\\"), QStringLiteral("a/b\\c.d")), 4);
    EXPECT_EQ(StrLastDelimiter(QStringLiteral("/"), QStringLiteral("abc")), 0);
    EXPECT_EQ(StrCountDelims(QStringLiteral(",;"), QStringLiteral("a,b;c,,")), 4);

    // Start is 1-based and followed by a length, so 2 and 3 take characters 2 to 4. A length
    // running past the end is cut to what is there, and a start past the end gives an empty
    // string.
    EXPECT_EQ(StrSlice(QStringLiteral("abcdef"), 2, 3), QStringLiteral("bcd"));
    EXPECT_EQ(StrSlice(QStringLiteral("abcdef"), 5, 10), QStringLiteral("ef"));
    EXPECT_EQ(StrSlice(QStringLiteral("abcdef"), 7, 1), QString());
    EXPECT_EQ(StrSlice(QStringLiteral("abcdef"), 1, 0), QString());
    EXPECT_EQ(StrSliceLeft(QStringLiteral("abc"), 2), QStringLiteral("ab"));
    EXPECT_EQ(StrSliceLeft(QStringLiteral("abc"), 9), QStringLiteral("abc"));
    // A negative count is treated like 0 rather than as "the whole text".
    EXPECT_EQ(StrSliceLeft(QStringLiteral("abc"), -1), QString());
    EXPECT_EQ(StrSliceRight(QStringLiteral("abc"), 2), QStringLiteral("bc"));
    EXPECT_EQ(StrSliceRight(QStringLiteral("abc"), 9), QStringLiteral("abc"));
    EXPECT_EQ(StrSliceRight(QStringLiteral("abc"), 0), QString());
}

TEST(StrReplace, TableOfCases)
{
    struct TCase
    {
        const char* str;
        const char* from;
        const char* to;
        const char* expected;
    };
    // The search goes on after the matched text and never looks into what was inserted. "aaaa" has
    // matches at its first and third letters and becomes "aa"; scanning that again would shrink it
    // to "a", and with "b" to "bb" a scan of the result would never end.
    const TCase cases[] = {
        {"aaaa", "aa", "a", "aa"},     // no rescanning of the result
        {"abab", "b", "bb", "abbabb"}, // inserted text is not searched again
        {"aBab", "b", "x", "aBax"},    // case-sensitive
        {"abc", "", "x", "abc"},       // empty FromStr changes nothing
        {"abc", "abc", "", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(StrReplace(U(c.str), U(c.from), U(c.to)), U(c.expected)) << c.str;
}

TEST(StrCapitaliseWords, TableOfCases)
{
    struct TCase
    {
        const char* str;
        const char* expected;
    };
    // A word starts at the beginning of the text or after white space, so neither the hyphen in
    // "o-neil" nor a leading quote makes the next letter a capital. The Deseret letter takes two
    // UTF-16 units, which have to be converted together, as neither half has an upper case of its
    // own.
    const TCase cases[] = {
        {"o-neil and 3rd", "O-neil And 3rd"},
        {"hello\tworld\u00A0again", "Hello\tWorld\u00A0Again"},
        {"MIXED case", "MIXED Case"}, // nothing is lower-cased
        {"'quoted' word", "'quoted' Word"},
        {"\u00E9t\u00E9 \u00FCber", "\u00C9t\u00E9 \u00DCber"},
        {"\U00010428x", "\U00010400x"}, // a letter outside the BMP (Deseret)
        {"", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(StrCapitaliseWords(U(c.str)), U(c.expected)) << c.str;
}

// A text compared with an equal copy of itself answers what the collator answers, in every
// locale, with and without case.
TEST(StrCompare, EqualTextsCompareAsTheCollatorSays)
{
    const QStringList texts = {"",
                               "a",
                               "Name",
                               U("\u00c5ngstr\u00f6m"),
                               U("\U0001d49c x"),
                               U("a\u200bb"),
                               "a\tb",
                               U("\u0130stanbul")};
    for (const char* name : {"en_US", "tr_TR", "C"}) {
        TLocaleGuard locale(QString::fromLatin1(name));
        for (const QString& text : texts) {
            const QString copy(text.constData(), text.size()); // not shared: equal, not the same
            for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
                // Built inside the guard's scope, because a default-constructed collator takes the
                // default locale of that moment.
                QCollator collator;
                collator.setCaseSensitivity(cs);
                const int expected = collator.compare(text, copy);
                const int got = cs == Qt::CaseSensitive ? StrCompareStr(text, copy)
                                                        : StrCompareText(text, copy);
                // The collator promises only the sign of its result, so it is reduced to -1, 0 or
                // 1 first: 5 becomes (1) - (0) = 1 and -3 becomes (0) - (1) = -1. The helpers are
                // thus held to exactly these three values.
                EXPECT_EQ(got, (expected > 0) - (expected < 0))
                    << name << " " << text.toStdString();
            }
        }
    }
}

// Ignoring case, every pair orders as the collator orders it, in every locale: the texts mix
// case, punctuation and digits, and differ before, at and after characters outside ASCII.
TEST(StrCompare, TextOrdersAsTheCollator)
{
    // The 30 texts make 900 ordered pairs in each locale, taken both ways round and with
    // themselves. Some differ in case alone, such as "snippet äc" and "Snippet äc", and others
    // share a long start, so that the deciding character comes late or next to a non-ASCII one.
    const QStringList texts = {"",
                               "a",
                               "A",
                               "B",
                               "_",
                               "[x",
                               "Snippet 10",
                               "snippet 9",
                               "Snippet 100",
                               "SNIPPET",
                               U("snippet ä"),
                               U("Snippet Äb"),
                               U("snippet äc"),
                               "snippet b",
                               U("été"),
                               U("Ete"),
                               U("x𐐀"),
                               U("X𐐨"),
                               U("x𐐁"),
                               U("İstanbul"),
                               "istanbul",
                               "a	b",
                               "a b",
                               U("Snippet äc"),
                               "Long shared name X",
                               "long shared name y",
                               "Long shared nameZ",
                               U("abcdéfgh"),
                               U("ABCDÉfgi"),
                               U("abcdefgh")};
    for (const char* name : {"C", "en_US", "tr_TR"}) {
        TLocaleGuard locale(QString::fromLatin1(name));
        // One collator serves all pairs of a locale, and it must come after the guard to pick that
        // locale up.
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (const QString& left : texts)
            for (const QString& right : texts) {
                const int expected = collator.compare(left, right);
                EXPECT_EQ(StrCompareText(left, right), (expected > 0) - (expected < 0))
                    << name << " " << left.toStdString() << " / " << right.toStdString();
            }
    }
}

// A scope takes the default locale as it is when the scope starts, and comparisons after it
// follow the default locale again.
TEST(StrCompare, ScopeFollowsTheLocaleItStartsIn)
{
    const QString umlaut = U("ä");
    TLocaleGuard english(QStringLiteral("en_US"));
    // In English ä sorts with a, and so before b.
    EXPECT_LT(StrCompareText(umlaut, QStringLiteral("b")), 0);
    {
        TLocaleGuard c(QStringLiteral("C"));
        // Declared after the guard, so it starts in the C locale and, as locals are destroyed in
        // reverse order, ends before the guard puts English back.
        const TTextCompareScope scope;
        // By code point ä is 228 and b is 98, which turns the English order round.
        EXPECT_GT(StrCompareText(umlaut, QStringLiteral("b")), 0); // by code point
        EXPECT_GT(StrCompareStr(umlaut, QStringLiteral("b")), 0);
    }
    // Both the scope and the inner guard have ended; a collator kept from the scope would still
    // answer by code point here.
    EXPECT_LT(StrCompareText(umlaut, QStringLiteral("b")), 0);
    EXPECT_LT(StrCompareStr(umlaut, QStringLiteral("b")), 0);
}

TEST(StrCompare, LocaleAwareOrderingAndCase)
{
    TLocaleGuard locale(QStringLiteral("en_US"));
    // Locale-aware: letters order alphabetically regardless of case, unlike code units.
    EXPECT_LT(StrCompareStr(QStringLiteral("apple"), QStringLiteral("Banana")), 0);
    // By code units this would be the other way round, with 'a' at 97 and 'B' at 66.
    EXPECT_LT(StrCompareText(QStringLiteral("apple"), QStringLiteral("Banana")), 0);
    EXPECT_NE(StrCompareStr(QStringLiteral("Name"), QStringLiteral("NAME")), 0);
    EXPECT_EQ(StrCompareText(QStringLiteral("Name"), QStringLiteral("NAME")), 0);
    EXPECT_GT(StrCompareText(QStringLiteral("b"), QStringLiteral("A")), 0);
    EXPECT_TRUE(StrSameText(QStringLiteral("Name"), QStringLiteral("nAME")));
    EXPECT_FALSE(StrSameStr(QStringLiteral("Name"), QStringLiteral("nAME")));

    EXPECT_TRUE(StrStartsStr(QStringLiteral("Pel"), QStringLiteral("Pelorin")));
    EXPECT_FALSE(StrStartsStr(QStringLiteral("pel"), QStringLiteral("Pelorin")));
    EXPECT_TRUE(StrStartsText(QStringLiteral("pEL"), QStringLiteral("Pelorin")));
    // An empty prefix is refused, unlike in QString::startsWith, which accepts it.
    EXPECT_FALSE(StrStartsText(QString(), QStringLiteral("Pelorin")));
    EXPECT_FALSE(StrStartsStr(QString(), QStringLiteral("Pelorin")));
    EXPECT_FALSE(StrStartsStr(QStringLiteral("Pelorins"), QStringLiteral("Pelorin")));

    EXPECT_TRUE(StrContainsStr(QStringLiteral("lor"), QStringLiteral("Pelorin")));
    EXPECT_FALSE(StrContainsStr(QStringLiteral("LOR"), QStringLiteral("Pelorin")));
    EXPECT_TRUE(StrContainsText(QStringLiteral("LOR"), QStringLiteral("Pelorin")));
    // Like StrPos, which answers 0 for it, the empty string is found nowhere.
    EXPECT_FALSE(StrContainsStr(QString(), QStringLiteral("Pelorin")));
    EXPECT_FALSE(StrContainsText(QString(), QStringLiteral("Pelorin")));
    // The text must equal a whole item with case ignored; an empty list matches nothing.
    EXPECT_TRUE(
        StrMatchText(QStringLiteral("TWO"), {QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_FALSE(StrMatchText(QStringLiteral("three"), {QStringLiteral("one")}));
    EXPECT_FALSE(StrMatchText(QStringLiteral("x"), {}));
}

TEST(StrCase, UnchangedUnderTurkishLocale)
{
    TLocaleGuard locale(QStringLiteral("tr_TR"));
    // These two asserts are preconditions: if Turkish were not in force, or mapped "I" as English
    // does, the checks below would pass without proving anything.
    ASSERT_EQ(QLocale().language(), QLocale::Turkish);
    // The Turkish locale's own mapping would give dotless and dotted forms.
    ASSERT_NE(QLocale().toLower(QStringLiteral("I")), QStringLiteral("i"));
    EXPECT_EQ(StrToLower(QStringLiteral("I")), QStringLiteral("i"));
    EXPECT_EQ(StrToUpper(QStringLiteral("i")), QStringLiteral("I"));
    EXPECT_EQ(StrToLower(QStringLiteral("FILE.INI")), QStringLiteral("file.ini"));
    EXPECT_EQ(StrCapitaliseWords(QStringLiteral("in it")), QStringLiteral("In It"));
    // Searching without case has to ignore the Turkish mapping too, or the "I" of "INI" would not
    // match the dotted "i".
    EXPECT_TRUE(StrContainsText(QStringLiteral("INI"), QStringLiteral("file.ini")));
}

TEST(StrMisc, QuoteIfAndEscape)
{
    // Quotes are added only if the text holds white space, a tab included; the quote character is
    // a double quote unless another is given.
    EXPECT_EQ(StrQuoteSpaced(QStringLiteral("a b")), QStringLiteral("\"a b\""));
    EXPECT_EQ(StrQuoteSpaced(QStringLiteral("a\tb"), QLatin1Char('\'')), QStringLiteral("'a\tb'"));
    EXPECT_EQ(StrQuoteSpaced(QStringLiteral("ab")), QStringLiteral("ab"));
    EXPECT_EQ(StrIf(true, QStringLiteral("y"), QStringLiteral("n")), QStringLiteral("y"));
    EXPECT_EQ(StrIf(false, QStringLiteral("y"), QStringLiteral("n")), QStringLiteral("n"));

    // The script-string escaper's sets.
    const QString escapable = QStringLiteral("\"'\\\n\r\t\f\b");
    // The two strings are paired by position: the line feed is fourth in the first, so it is
    // written as a backslash and the fourth character here, "n". Changing one set means changing
    // the other at the same place.
    const QString escapes = QStringLiteral("\"'\\nrtfb");
    // The text is gone through once, so the backslash in "C:\\x" is doubled but those put in by
    // the escaper are not escaped again.
    EXPECT_EQ(
        StrBackslashEscape(QStringLiteral("say \"hi\"\n\tit's C:\\x\b\f"), escapable, escapes),
        QStringLiteral("say \\\"hi\\\"\\n\\tit\\'s C:\\\\x\\b\\f"));
    EXPECT_EQ(StrBackslashEscape(QString(), escapable, escapes), QString());
    // Sets of unequal length, here 2 and 1, are refused even though the "a" in the text does have
    // a partner.
    EXPECT_THROW(StrBackslashEscape(QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("x")),
                 EAssertionFailed);
}
