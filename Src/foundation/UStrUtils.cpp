#include "UStrUtils.h"

#include "UExceptions.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const QString sSentenceTerminators = QStringLiteral(".!?");
const QString sFullStop = QStringLiteral(".");

namespace
{

// The collators of one thread for the default locale, one for each case rule. QCollator may not
// be shared between threads, so each thread keeps its own pair and rebuilds them when the default
// locale changes: a thread inside a TTextCompareScope keeps them without asking for the locale.
struct TCollators
{
    QLocale locale;
    QCollator sensitive;
    QCollator insensitive;
    // The C locale's collators compare code points one by one, folded when case is ignored.
    bool byCodePoint;
    explicit TCollators(const QLocale& loc)
        : locale(loc), sensitive(loc), insensitive(loc), byCodePoint(loc.language() == QLocale::C)
    {
        sensitive.setCaseSensitivity(Qt::CaseSensitive);
        insensitive.setCaseSensitivity(Qt::CaseInsensitive);
    }
};

struct TThreadCollators
{
    std::unique_ptr<TCollators> collators;
    int scopes = 0;
};

thread_local TThreadCollators tCollators;

// Making a default QLocale takes a lock, which costs about as much as comparing two short names.
TCollators& Collators()
{
    TThreadCollators& t = tCollators;
    if (t.scopes > 0 && t.collators)
        return *t.collators;
    const QLocale current;
    if (!t.collators || t.collators->locale != current)
        t.collators = std::make_unique<TCollators>(current);
    return *t.collators;
}

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// Index of the first character that is not white space (or a surrogate) from the left / one past
// the last such character from the right.
qsizetype LeftTrimIndex(const QString& str)
{
    qsizetype i = 0;
    while (i < str.size() && StrIsWhiteSpaceChar(str.at(i)))
        ++i;
    return i;
}

qsizetype RightTrimIndex(const QString& str, qsizetype from)
{
    qsizetype j = str.size();
    while (j > from && StrIsWhiteSpaceChar(str.at(j - 1)))
        --j;
    return j;
}

QString WrapOne(const QString& text, int maxLen, int margin)
{
    const QStringList words = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    const QString marginStr(std::max(margin, 0), QLatin1Char(' '));
    QString result;
    QString line;
    auto emit = [&]() {
        if (!result.isEmpty())
            result += QStringLiteral("\r\n");
        result += marginStr;
        result += line;
    };
    for (const QString& word : words) {
        if (line.isEmpty()) {
            line = word;
        } else if (line.size() + word.size() + 1 > maxLen) {
            emit();
            line = word;
        } else {
            line += QLatin1Char(' ');
            line += word;
        }
    }
    if (!line.isEmpty())
        emit();
    return result;
}

} // namespace

bool StrIsWhiteSpaceChar(QChar Ch)
{
    const char16_t c = Ch.unicode();
    if ((c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x0085 || c == 0x00A0)
        return true;
    if (c <= 0x00FF)
        return false;
    switch (Ch.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

bool StrIsEmpty(const QString& Str, bool IgnoreWhiteSpace)
{
    if (IgnoreWhiteSpace)
        return LeftTrimIndex(Str) == Str.size();
    return Str.isEmpty();
}

QString StrCapitaliseWords(const QString& Str)
{
    QString result = Str;
    bool atWordStart = true;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar ch = result.at(i);
        if (StrIsWhiteSpaceChar(ch)) {
            atWordStart = true;
            continue;
        }
        if (!atWordStart)
            continue;
        atWordStart = false;
        if (ch.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate()) {
            const char32_t cp = QChar::surrogateToUcs4(ch, result.at(i + 1));
            if (QChar::isLetter(cp)) {
                const char32_t up = QChar::toUpper(cp);
                if (QChar::requiresSurrogates(up)) {
                    result[i] = QChar(QChar::highSurrogate(up));
                    result[i + 1] = QChar(QChar::lowSurrogate(up));
                }
            }
            ++i;
        } else if (ch.isLetter()) {
            result[i] = ch.toUpper();
        }
    }
    return result;
}

// Equal texts collate equal: sorted lists look names up with these, and the last comparison of
// every lookup that finds its name compares a text with itself.
int StrCompareStr(const QString& Left, const QString& Right)
{
    if (Left == Right)
        return 0;
    return Sign(Collators().sensitive.compare(Left, Right));
}

int StrCompareText(const QString& Left, const QString& Right)
{
    // Equal texts are answered first, before the locale is asked for, which outside a compare
    // scope takes a lock: a hash's lookups mostly compare equal texts. Within a scope in the C
    // locale, the one pass over the characters below finds them as well.
    const TThreadCollators& t = tCollators;
    const bool scoped = t.scopes > 0 && t.collators;
    if ((!scoped || !t.collators->byCodePoint) && Left == Right)
        return 0;
    TCollators& collators = Collators();
    if (!collators.byCodePoint)
        return Sign(collators.insensitive.compare(Left, Right));
    // The C locale's collator folds the case of each code point and compares them in turn, which
    // for ASCII letters is their lower-case forms: the ASCII characters are compared here and
    // the collator is asked only from the first place where either text holds anything else.
    const qsizetype common = std::min(Left.size(), Right.size());
    const QChar* l = Left.constData();
    const QChar* r = Right.constData();
    qsizetype i = 0;
    // Names in a sorted list mostly share a long prefix: it is passed over four characters at a
    // time while they are the same ASCII characters in both.
    constexpr std::uint64_t cNotASCII = 0xFF80FF80FF80FF80u;
    for (; i + 4 <= common; i += 4) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, l + i, sizeof a);
        std::memcpy(&b, r + i, sizeof b);
        if (a != b || (a & cNotASCII) != 0)
            break;
    }
    for (; i < common; ++i) {
        char16_t a = l[i].unicode();
        char16_t b = r[i].unicode();
        if ((a | b) >= 0x80)
            return Sign(collators.insensitive.compare(QStringView(Left).sliced(i),
                                                      QStringView(Right).sliced(i)));
        if (a == b)
            continue;
        if (a >= u'A' && a <= u'Z')
            a += u'a' - u'A';
        if (b >= u'A' && b <= u'Z')
            b += u'a' - u'A';
        if (a != b)
            return a < b ? -1 : 1;
    }
    return Sign(int(Left.size() > common) - int(Right.size() > common));
}

TTextCompareScope::TTextCompareScope()
{
    Collators();
    ++tCollators.scopes;
}

TTextCompareScope::~TTextCompareScope()
{
    --tCollators.scopes;
}

QString StrCompressWhiteSpace(const QString& Str)
{
    // Most texts (every description read as the database loads) hold only single spaces between
    // words: they come back shared, without a character-by-character copy.
    qsizetype changed = 0;
    for (bool prevSpace = false; changed < Str.size(); ++changed) {
        const QChar ch = Str.at(changed);
        const bool space = StrIsWhiteSpaceChar(ch);
        if (space && (prevSpace || ch != QLatin1Char(' ')))
            break;
        prevSpace = space;
    }
    if (changed == Str.size())
        return Str;
    QString result;
    result.reserve(Str.size());
    result.append(QStringView(Str).left(changed));
    bool inRun = changed > 0 && StrIsWhiteSpaceChar(Str.at(changed - 1));
    for (const QChar ch : QStringView(Str).mid(changed)) {
        if (StrIsWhiteSpaceChar(ch)) {
            if (!inRun)
                result += QLatin1Char(' ');
            inRun = true;
        } else {
            result += ch;
            inRun = false;
        }
    }
    return result;
}

bool StrContainsStr(const QString& SubStr, const QString& Str)
{
    // The empty string occurs nowhere, as StrPos finds it nowhere (0).
    return !SubStr.isEmpty() && Str.contains(SubStr, Qt::CaseSensitive);
}

bool StrContainsText(const QString& SubText, const QString& Text)
{
    return StrContainsStr(StrToLower(SubText), StrToLower(Text));
}

bool StrMatchText(const QString& Text, const QStringList& Values)
{
    return std::any_of(Values.cbegin(), Values.cend(),
                       [&Text](const QString& value) { return StrSameText(Text, value); });
}

bool StrContainsWhiteSpace(const QString& Str)
{
    return std::any_of(Str.cbegin(), Str.cend(), StrIsWhiteSpaceChar);
}

int StrCountDelims(const QString& Delims, const QString& Str)
{
    return static_cast<int>(std::count_if(Str.cbegin(), Str.cend(),
                                          [&Delims](QChar ch) { return Delims.contains(ch); }));
}

int StrExplode(const QString& Str, const QString& Delim, QStringList& List, bool AllowEmpty,
               bool Trim)
{
    List.clear();
    if (Str.isEmpty())
        return 0;
    // Each item is cut straight from Str: splitting off the rest each time would copy the rest
    // for every item, which grows with the square of the list (a snippet may name thousands).
    const QStringView text(Str);
    // Room for every item at once: reference lists are split for every snippet loaded.
    if (!Delim.isEmpty())
        List.reserve(Str.count(Delim) + 1);
    qsizetype from = 0;
    bool more = true;
    while (more) {
        const qsizetype pos = Delim.isEmpty() ? -1 : Str.indexOf(Delim, from, Qt::CaseSensitive);
        more = pos >= 0;
        QStringView item = more ? text.mid(from, pos - from) : text.mid(from);
        if (more)
            from = pos + Delim.size();
        if (Trim) {
            qsizetype left = 0;
            qsizetype right = item.size();
            while (left < right && StrIsWhiteSpaceChar(item[left]))
                ++left;
            while (right > left && StrIsWhiteSpaceChar(item[right - 1]))
                --right;
            item = item.mid(left, right - left);
        }
        // An item that is the whole text (a list of one) shares it.
        if (item.size() == Str.size())
            List.append(Str);
        else if (!item.isEmpty() || AllowEmpty)
            List.append(item.toString());
    }
    return static_cast<int>(List.size());
}

QString StrJoin(const QStringList& List, const QString& Delim, bool AllowEmpty)
{
    QString result;
    bool first = true;
    for (const QString& item : List) {
        if (item.isEmpty() && !AllowEmpty)
            continue;
        if (!first)
            result += Delim;
        result += item;
        first = false;
    }
    return result;
}

int StrLastDelimiter(const QString& Delims, const QString& Str)
{
    for (qsizetype i = Str.size() - 1; i >= 0; --i) {
        if (Delims.contains(Str.at(i)))
            return static_cast<int>(i + 1);
    }
    return 0;
}

int StrLastPos(const QString& SubStr, const QString& Str)
{
    if (SubStr.isEmpty())
        return 0;
    return static_cast<int>(Str.lastIndexOf(SubStr, -1, Qt::CaseSensitive) + 1);
}

QString StrMakeSentence(const QString& Str)
{
    const QString body = StrTrimRight(Str);
    const QString trailing = Str.mid(body.size());
    if (body.isEmpty())
        return trailing;
    if (sSentenceTerminators.contains(body.back()))
        return Str;
    return body + sFullStop + trailing;
}

int StrPos(const QString& SubStr, const QString& Str)
{
    return StrPos(SubStr, Str, 1);
}

int StrPos(const QString& SubStr, const QString& Str, int Offset)
{
    if (SubStr.isEmpty())
        return 0;
    const qsizetype from = std::max(Offset, 1) - 1;
    if (from >= Str.size())
        return 0;
    return static_cast<int>(Str.indexOf(SubStr, from, Qt::CaseSensitive) + 1);
}

QString StrQuoteSpaced(const QString& Str, QChar Quote)
{
    if (StrContainsWhiteSpace(Str))
        return Quote + Str + Quote;
    return Str;
}

QString StrReplace(const QString& Str, const QString& FromStr, const QString& ToStr)
{
    if (FromStr.isEmpty())
        return Str;
    QString result = Str;
    return result.replace(FromStr, ToStr, Qt::CaseSensitive);
}

bool StrSameStr(const QString& Left, const QString& Right)
{
    return StrCompareStr(Left, Right) == 0;
}

bool StrSameText(const QString& Left, const QString& Right)
{
    return StrCompareText(Left, Right) == 0;
}

QString StrSlice(const QString& Str, int Start, int Count)
{
    const qsizetype from = std::max(Start, 1) - 1;
    if (Count <= 0 || from >= Str.size())
        return QString();
    return Str.mid(from, Count);
}

QString StrSliceLeft(const QString& Str, int Count)
{
    if (Count <= 0)
        return QString();
    return Str.left(Count);
}

QString StrSliceRight(const QString& Str, int Count)
{
    if (Count <= 0)
        return QString();
    return Str.right(Count);
}

bool StrSplit(const QString& Str, const QString& Delim, QString& Left, QString& Right)
{
    const qsizetype pos = Delim.isEmpty() ? -1 : Str.indexOf(Delim, 0, Qt::CaseSensitive);
    if (pos < 0) {
        Left = Str;
        Right.clear();
        return false;
    }
    // Copy before assigning: Str may be Left or Right itself.
    const QString left = Str.left(pos);
    const QString right = Str.mid(pos + Delim.size());
    Left = left;
    Right = right;
    return true;
}

bool StrStartsStr(const QString& SubStr, const QString& Str)
{
    if (SubStr.isEmpty())
        return false;
    return StrSameStr(SubStr, Str.left(SubStr.size()));
}

bool StrStartsText(const QString& SubText, const QString& Text)
{
    if (SubText.isEmpty())
        return false;
    return StrSameText(SubText, Text.left(SubText.size()));
}

QString StrStripWhiteSpace(const QString& Str)
{
    QString result;
    result.reserve(Str.size());
    for (const QChar ch : Str) {
        if (!StrIsWhiteSpaceChar(ch))
            result += ch;
    }
    return result;
}

QString StrToLower(const QString& Str)
{
    // QString's mapping is the locale-independent Unicode one (QLocale's would be Turkish-aware).
    return Str.toLower();
}

QString StrToUpper(const QString& Str)
{
    return Str.toUpper();
}

QString StrTrim(const QString& Str)
{
    const qsizetype from = LeftTrimIndex(Str);
    return Str.mid(from, RightTrimIndex(Str, from) - from);
}

QString StrTrimLeft(const QString& Str)
{
    return Str.mid(LeftTrimIndex(Str));
}

QString StrTrimRight(const QString& Str)
{
    return Str.left(RightTrimIndex(Str, 0));
}

QString StrTrimChars(const QString& Str, QChar Ch)
{
    if (Ch.isSurrogate())
        return Str;
    qsizetype from = 0;
    while (from < Str.size() && Str.at(from) == Ch)
        ++from;
    qsizetype to = Str.size();
    while (to > from && Str.at(to - 1) == Ch)
        --to;
    return Str.mid(from, to - from);
}

// Both conversions are one pass over the text (replacing in place moves the tail for every
// break), and a text that already has the wanted breaks is answered as it is, shared, not copied.
QString StrUnixLineBreaks(const QString& Str)
{
    if (!Str.contains(QLatin1Char('\r')))
        return Str;
    const qsizetype n = Str.size();
    const QChar* const s = Str.constData();
    QString result;
    result.reserve(n);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] != QLatin1Char('\r'))
            continue;
        result.append(s + runStart, i - runStart);
        result.append(QLatin1Char('\n'));
        if (i + 1 < n && s[i + 1] == QLatin1Char('\n'))
            ++i;
        runStart = i + 1;
    }
    result.append(s + runStart, n - runStart);
    return result;
}

qsizetype StrNextLowChar(QStringView text, qsizetype from)
{
    const char16_t* const s = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = from;
#if defined(__SSE2__)
    // Eight characters at a time: those at CR or below subtract CR to zero.
    const __m128i cr = _mm_set1_epi16(0x0D);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const int low = _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(chars, cr), zero));
        if (low != 0)
            return i + (__builtin_ctz(unsigned(low)) >> 1);
    }
#endif
    for (; i < n; ++i) {
        if (s[i] <= u'\r')
            return i;
    }
    return n;
}

QString StrWindowsLineBreaks(const QString& Str)
{
    const qsizetype n = Str.size();
    const QChar* const s = Str.constData();
    auto isBreak = [&](qsizetype i) {
        return s[i] == QLatin1Char('\r') || s[i] == QLatin1Char('\n');
    };
    auto isCRLF = [&](qsizetype i) {
        return s[i] == QLatin1Char('\r') && i + 1 < n && s[i + 1] == QLatin1Char('\n');
    };
    // Most texts already have CR LF throughout and are answered as they are, shared: a source
    // file may run to megabytes. Each lone CR or LF grows by one character: counted first, the
    // result is allocated once at its exact size.
    qsizetype lone = 0;
    qsizetype firstLone = n;
    for (qsizetype i = StrNextLowChar(Str, 0); i < n; i = StrNextLowChar(Str, i + 1)) {
        if (isCRLF(i)) {
            ++i;
        } else if (isBreak(i)) {
            firstLone = std::min(firstLone, i);
            ++lone;
        }
    }
    if (lone == 0)
        return Str;
    QString result;
    result.reserve(n + lone);
    result.append(s, firstLone);
    qsizetype runStart = firstLone;
    for (qsizetype i = firstLone; i < n; i = StrNextLowChar(Str, i + 1)) {
        if (isCRLF(i)) {
            ++i;
        } else if (isBreak(i)) {
            result.append(s + runStart, i - runStart);
            result.append(QLatin1String("\r\n"));
            runStart = i + 1;
        }
    }
    result.append(s + runStart, n - runStart);
    return result;
}

QString StrWrap(const QString& Text, int MaxLen, int Margin)
{
    return WrapOne(Text, MaxLen, Margin);
}

QString StrWrap(const QStringList& Paras, int MaxLen, int Margin, bool SeparateParas)
{
    QString result;
    for (const QString& para : Paras) {
        result += StrTrimRight(WrapOne(para, MaxLen, Margin));
        result += QStringLiteral("\r\n");
        if (SeparateParas)
            result += QStringLiteral("\r\n");
    }
    return result;
}

QString StrIf(bool Condition, const QString& TrueStr, const QString& FalseStr)
{
    return Condition ? TrueStr : FalseStr;
}

QString StrBackslashEscape(const QString& Str, const QString& EscapableChars,
                           const QString& EscapeChars)
{
    Assert(EscapeChars.size() >= EscapableChars.size(),
           "StrBackslashEscape: EscapeChars is shorter than EscapableChars");
    QString result;
    result.reserve(Str.size());
    for (const QChar ch : Str) {
        const qsizetype k = EscapableChars.indexOf(ch);
        if (k >= 0) {
            result += QLatin1Char('\\');
            result += EscapeChars.at(k);
        } else {
            result += ch;
        }
    }
    return result;
}
