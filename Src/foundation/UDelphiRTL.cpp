#include "UDelphiRTL.h"

#include "UFormat.h"
#include "UStrUtils.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace
{

// Parses S under the platform's integer rules into a value of Bits bits (32 or 64), answering
// the two's complement result in Value.
bool ParseInteger(const QString& s, int bits, qint64& value)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
        negative = s.at(i) == QLatin1Char('-');
        ++i;
    }
    bool hex = false;
    if (i < s.size() && s.at(i) == QLatin1Char('$')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s.at(i) == QLatin1Char('0') &&
               (s.at(i + 1) == QLatin1Char('x') || s.at(i + 1) == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }
    if (i >= s.size())
        return false;

    // Magnitude limit: decimal must fit the signed range (one more for a negative value), hex
    // may fill the unsigned width.
    const quint64 unsignedMax = bits == 64 ? std::numeric_limits<quint64>::max()
                                           : quint64(std::numeric_limits<quint32>::max());
    const quint64 signedMax = unsignedMax >> 1;
    const quint64 limit = hex ? unsignedMax : signedMax + (negative ? 1 : 0);
    const quint64 base = hex ? 16 : 10;

    quint64 magnitude = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        quint64 digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        if (magnitude > (limit - digit) / base)
            return false;
        magnitude = magnitude * base + digit;
    }
    if (negative)
        magnitude = ~magnitude + 1; // two's complement, wraps as the platform's does
    if (bits == 32)
        value = static_cast<qint32>(static_cast<quint32>(magnitude));
    else
        value = static_cast<qint64>(magnitude);
    return true;
}

[[noreturn]] void RaiseNotInteger(const QString& s)
{
    throw EConvertError(Format(QStringLiteral("'%s' is not a valid integer value"), {s}));
}

} // namespace

bool TryStrToInt(const QString& S, int& Value)
{
    qint64 v;
    if (!ParseInteger(S, 32, v))
        return false;
    Value = static_cast<int>(v);
    return true;
}

bool TryStrToInt64(const QString& S, qint64& Value)
{
    return ParseInteger(S, 64, Value);
}

int StrToInt(const QString& S)
{
    int v;
    if (!TryStrToInt(S, v))
        RaiseNotInteger(S);
    return v;
}

qint64 StrToInt64(const QString& S)
{
    qint64 v;
    if (!TryStrToInt64(S, v))
        RaiseNotInteger(S);
    return v;
}

int StrToIntDef(const QString& S, int Default)
{
    int v;
    return TryStrToInt(S, v) ? v : Default;
}

qint64 StrToInt64Def(const QString& S, qint64 Default)
{
    qint64 v;
    return TryStrToInt64(S, v) ? v : Default;
}

qint64 Round(double X)
{
    // 2^63 is exactly representable; anything at or beyond it (or NaN) has no 64-bit value.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(X) || X >= limit || X < -limit)
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    // Halves to even, whatever rounding mode the process is in.
    const double lower = std::floor(X);
    const double diff = X - lower;
    double result;
    if (diff > 0.5)
        result = lower + 1.0;
    else if (diff < 0.5)
        result = lower;
    else
        result = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    if (result >= limit)
        throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
    return static_cast<qint64>(result);
}

namespace
{
// Qt reads a two-digit year back as one of the 1900s: write all four digits.
QString ShortDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// Qt's long time formats end in the time-zone name, which the texts never carried and which
// cannot be read back reliably: everything else of the format, quoted literals included.
QString LongTimeFormat(const QLocale& locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            result += c;
    }
    return StrTrim(result);
}

QString DateTimeFormat(const QLocale& locale)
{
    return ShortDateFormat(locale) + QLatin1Char(' ') + LongTimeFormat(locale);
}

// Qt's reader runs past the shorter of a locale's AM and PM texts when more of the text follows
// them (reading memory beyond it, or misreading the time): such texts never go to the reader.
bool AmPmReadable(const QLocale& locale, const QString& format)
{
    if (locale.amText().size() == locale.pmText().size())
        return true;
    const qsizetype pos = format.indexOf(QLatin1String("ap"), 0, Qt::CaseInsensitive);
    return pos < 0 || pos + 2 == format.size();
}

// Texts and digits of Locale, formats of FormatLocale.
QDateTime ReadDateTime(const QLocale& locale, const QLocale& formatLocale, const QString& text)
{
    const QString format = DateTimeFormat(formatLocale);
    QDateTime result;
    if (AmPmReadable(locale, format))
        result = locale.toDateTime(text, format);
    if (!result.isValid()) {
        const QDate date = locale.toDate(text, ShortDateFormat(formatLocale));
        if (date.isValid())
            result = date.startOfDay();
    }
    return result;
}

QString WriteDateTime(const QLocale& locale, const QLocale& formatLocale, const QDateTime& local)
{
    if (local.time() == QTime(0, 0))
        return locale.toString(local.date(), ShortDateFormat(formatLocale));
    return locale.toString(local, DateTimeFormat(formatLocale));
}
} // namespace

QString DateTimeToStr(const QDateTime& dateTime)
{
    const QLocale locale;
    const QDateTime local = dateTime.toLocalTime();
    const QString text = WriteDateTime(locale, locale, local);
    const QTime time = local.time();
    const QDateTime toTheSecond(local.date(), QTime(time.hour(), time.minute(), time.second()));
    if (ReadDateTime(locale, locale, text) == toTheSecond)
        return text;
    // Qt cannot read some locales' texts back (AM/PM texts holding blanks or of some scripts,
    // digits outside the Basic Multilingual Plane): the user's format with the C locale's digits
    // and AM/PM texts, which TryStrToDateTime also reads.
    return WriteDateTime(QLocale::c(), locale, local);
}

bool TryStrToDateTime(const QString& S, QDateTime& Value)
{
    const QLocale locale;
    const QString text = StrTrim(S);
    QDateTime result = ReadDateTime(locale, locale, text);
    if (!result.isValid())
        result = ReadDateTime(QLocale::c(), locale, text);
    if (!result.isValid())
        return false;
    Value = result;
    return true;
}
