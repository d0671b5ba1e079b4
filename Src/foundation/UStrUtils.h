#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

// The program's string routines. Every unit goes through these rather than QString's own
// trimming, case and comparison functions, so that white space, line breaks and comparisons mean
// the same thing everywhere. None keeps state: all may be called from any thread.
//
// White space means U+0009..U+000D, U+0020, U+0085, U+00A0 and, above U+00FF, every space,
// line or paragraph separator. Positions are 1-based and 0 means "not found". Locale-aware
// comparisons follow the default locale (QLocale()); ordinal ones compare UTF-16 code units.
// Case mapping is Unicode's default mapping, the same in every locale (so "I" always lower-cases
// to "i", also under a Turkish locale): identifiers, keys and file names must not change with the
// user's language.

// Sentence terminators and the full stop added by StrMakeSentence.
extern const QString sSentenceTerminators; // ".!?"
extern const QString sFullStop;            // "."

// True for a white-space character as defined above.
bool StrIsWhiteSpaceChar(QChar Ch);

// True when Str is empty or, with IgnoreWhiteSpace, holds nothing but white space.
bool StrIsEmpty(const QString& Str, bool IgnoreWhiteSpace = false);

// Upper-cases every letter that starts Str or follows white space; nothing is lower-cased.
QString StrCapitaliseWords(const QString& Str);

// Locale-aware comparisons: <0, 0 or >0.
int StrCompareStr(const QString& Left, const QString& Right);
int StrCompareText(const QString& Left, const QString& Right);

// While one lives on a thread, the locale-aware comparisons on that thread follow the default
// locale as it was when the outermost one was made, without asking for it again on every call:
// a sort or grouping of thousands of names asks once. Nothing on the thread may change the
// default locale meanwhile. Only ever a local variable.
class TTextCompareScope
{
public:
    TTextCompareScope();
    ~TTextCompareScope();
    TTextCompareScope(const TTextCompareScope&) = delete;
    TTextCompareScope& operator=(const TTextCompareScope&) = delete;
};

// Every run of white space becomes a single space (runs at either end too).
QString StrCompressWhiteSpace(const QString& Str);

// Whether SubStr occurs in Str (ordinal); note the sub-string comes first.
bool StrContainsStr(const QString& SubStr, const QString& Str);
// As StrContainsStr, ignoring case.
bool StrContainsText(const QString& SubText, const QString& Text);

// Whether Text equals one of Values, ignoring case (locale-aware).
bool StrMatchText(const QString& Text, const QStringList& Values);

// Whether Str has any white-space character; False for an empty string.
bool StrContainsWhiteSpace(const QString& Str);

// Number of characters of Str that occur in Delims.
int StrCountDelims(const QString& Delims, const QString& Str);

// Clears List and fills it with the pieces of Str between occurrences of the whole string Delim.
// Each piece is trimmed first when Trim is set, and kept when non-empty or AllowEmpty is set. An
// empty Str gives no items. Returns List's count.
int StrExplode(const QString& Str, const QString& Delim, QStringList& List, bool AllowEmpty = true,
               bool Trim = false);

// The items of List joined with Delim; without AllowEmpty empty items are skipped entirely.
QString StrJoin(const QStringList& List, const QString& Delim, bool AllowEmpty = true);

// Position of the last character of Str that occurs in Delims; 0 when none.
int StrLastDelimiter(const QString& Delims, const QString& Str);

// Position of the last occurrence of SubStr in Str (overlapping hits count); 0 when absent.
int StrLastPos(const QString& SubStr, const QString& Str);

// Str with a full stop added unless it ends (before any trailing white space) in ".", "!" or
// "?". Trailing white space is kept after the stop; a string of only white space is unchanged.
QString StrMakeSentence(const QString& Str);

// First position of SubStr in Str (ordinal), searching from Offset when given; 0 when absent.
int StrPos(const QString& SubStr, const QString& Str);
int StrPos(const QString& SubStr, const QString& Str, int Offset);

// Str in Quote characters when it contains white space, else Str unchanged.
QString StrQuoteSpaced(const QString& Str, QChar Quote = QLatin1Char('"'));

// Every occurrence of FromStr replaced by ToStr, left to right, case-sensitive, without
// rescanning inserted text. An empty FromStr leaves Str unchanged.
QString StrReplace(const QString& Str, const QString& FromStr, const QString& ToStr);

// StrCompareStr = 0 / StrCompareText = 0.
bool StrSameStr(const QString& Left, const QString& Right);
bool StrSameText(const QString& Left, const QString& Right);

// Count characters from the 1-based Start, clipped to Str; empty for Start past the end or
// Count <= 0.
QString StrSlice(const QString& Str, int Start, int Count);
// The first / last Count characters (all of Str when Count exceeds its length).
QString StrSliceLeft(const QString& Str, int Count);
QString StrSliceRight(const QString& Str, int Count);

// Splits Str at the first occurrence of Delim. When Delim does not occur (or is empty) Left is
// Str, Right is empty and the result is False.
bool StrSplit(const QString& Str, const QString& Delim, QString& Left, QString& Right);

// Whether Str begins with SubStr (locale-aware); False when SubStr is empty.
bool StrStartsStr(const QString& SubStr, const QString& Str);
// As StrStartsStr, ignoring case.
bool StrStartsText(const QString& SubText, const QString& Text);

// Str with every white-space character removed.
QString StrStripWhiteSpace(const QString& Str);

QString StrToLower(const QString& Str);
QString StrToUpper(const QString& Str);

// White space removed from both ends / the start / the end. Trimming stops at a surrogate.
QString StrTrim(const QString& Str);
QString StrTrimLeft(const QString& Str);
QString StrTrimRight(const QString& Str);
// Every leading and trailing Ch removed. Trimming stops at a surrogate.
QString StrTrimChars(const QString& Str, QChar Ch);

// The position of the first character at or after From that is CR or below (the line breaks
// and most control characters), else the text's size. A vector search where the processor has
// one: a text of megabytes is passed at the speed of memory, not a character at a time.
qsizetype StrNextLowChar(QStringView text, qsizetype from);

// Every CR LF and lone CR becomes LF.
QString StrUnixLineBreaks(const QString& Str);
// Every kind of line break becomes CR LF.
QString StrWindowsLineBreaks(const QString& Str);

// Greedy word wrap at single spaces: lines of at most MaxLen characters (an over-long word stands
// alone, unbroken), each preceded by Margin spaces, joined with CR LF, no final line break.
QString StrWrap(const QString& Text, int MaxLen, int Margin);
// Each paragraph wrapped as above, right-trimmed and ended with CR LF; with SeparateParas an empty
// line follows every paragraph, the last one included.
QString StrWrap(const QStringList& Paras, int MaxLen, int Margin, bool SeparateParas);

// TrueStr when Condition holds, else FalseStr.
QString StrIf(bool Condition, const QString& TrueStr, const QString& FalseStr);

// Each character of Str found at position k of EscapableChars becomes a backslash and the
// character at position k of EscapeChars; EscapeChars must be at least as long.
QString StrBackslashEscape(const QString& Str, const QString& EscapableChars,
                           const QString& EscapeChars);
