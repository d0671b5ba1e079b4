#include "UFormat.h"

#include "UExceptions.h"

#include <QLocale>
#include <cmath>
#include <cstdio>
#include <string>

// Numbers are formatted with "." as the decimal point and "," as the thousands separator in every
// locale: formatted numbers end up in files, scripts and logs as often as on screen, and a text
// that changes with the user's locale would not read back.

namespace
{
[[noreturn]] void FormatError(const QString& fmt)
{
    throw EBug(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(fmt));
}

bool IsIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Delphi passes every integer narrower than Int64 as a 32-bit Integer, so a negative one reads as
// its 32-bit two's complement in %u and %x (-1 is 4294967295, FFFFFFFF).
qulonglong UnsignedOf(const QVariant& a)
{
    switch (a.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
        return quint32(a.toInt());
    default:
        return a.toULongLong();
    }
}

bool IsFloat(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

QString Digits(qulonglong value, int base, int minDigits)
{
    QString s = QString::number(value, base).toUpper();
    if (minDigits > s.length())
        s.prepend(QString(minDigits - s.length(), QLatin1Char('0')));
    return s;
}

QString GroupThousands(const QString& intPart)
{
    QString out;
    const int n = intPart.length();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += intPart[i];
    }
    return out;
}

// Delphi rounds the decimal digits of a value half away from zero (2.5 with no decimals is 3,
// 0.125 with two is 0.13), where printf takes a value lying exactly halfway to the even digit. So
// a value exactly halfway at the last digit kept is first moved one step away from zero. Conv is
// 'f' (Decimals after the point) or 'E' (Decimals after the mantissa's point).
double AwayAtExactHalf(double v, int decimals, char conv)
{
    // The digits printed are exact; a value that is not a tie differs from one well within the
    // forty digits beyond the last digit kept.
    const char* fmt = conv == 'f' ? "%.*f" : "%.*E";
    const int len = std::snprintf(nullptr, 0, fmt, decimals + 40, v);
    std::string s(std::size_t(len) + 1, '\0');
    std::snprintf(s.data(), s.size(), fmt, decimals + 40, v);
    const std::size_t dot = s.find('.');
    if (dot == std::string::npos)
        return v;
    std::size_t i = dot + 1 + std::size_t(decimals);
    if (i >= s.size() || s[i] != '5')
        return v;
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (s[i] != '0')
            return v;
    return std::nextafter(v, v < 0 ? -HUGE_VAL : HUGE_VAL);
}

QString FormatFixed(double v, int prec, bool thousands)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", prec, AwayAtExactHalf(v, prec, 'f'));
    QString s = QString::fromLatin1(buf);
    if (!thousands)
        return s;
    QString sign;
    if (s.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        s.remove(0, 1);
    }
    const int dot = s.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? s : s.left(dot);
    const QString frac = dot < 0 ? QString() : s.mid(dot);
    return sign + GroupThousands(intPart) + frac;
}

// Delphi's %e: one digit before the point, Prec significant digits in all, exponent with a sign
// and at least three digits.
QString FormatScientific(double v, int prec)
{
    if (prec < 1)
        prec = 1;
    if (prec > 18)
        prec = 18;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*E", prec - 1, AwayAtExactHalf(v, prec - 1, 'E'));
    QString s = QString::fromLatin1(buf);
    const int e = s.indexOf(QLatin1Char('E'));
    if (e < 0)
        return s;
    QString mant = s.left(e);
    QString exp = s.mid(e + 1);
    QChar sign = QLatin1Char('+');
    if (exp.startsWith(QLatin1Char('-')) || exp.startsWith(QLatin1Char('+'))) {
        sign = exp[0];
        exp.remove(0, 1);
    }
    while (exp.length() < 3)
        exp.prepend(QLatin1Char('0'));
    return mant + QLatin1Char('E') + sign + exp;
}

// Delphi's %g: the shortest of fixed and scientific with at most Prec significant digits, no
// trailing zeros.
QString FormatGeneral(double v, int prec)
{
    if (prec < 1 || prec > 18)
        prec = 15;
    if (v == 0.0)
        return QStringLiteral("0");
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    if (exponent >= prec || exponent < -5) {
        QString s = FormatScientific(v, prec);
        const int e = s.indexOf(QLatin1Char('E'));
        QString mant = s.left(e);
        if (mant.contains(QLatin1Char('.'))) {
            while (mant.endsWith(QLatin1Char('0')))
                mant.chop(1);
            if (mant.endsWith(QLatin1Char('.')))
                mant.chop(1);
        }
        // General format writes the exponent with as few digits as it needs, and a sign only
        // when it is negative: 1E20, 1E-7.
        QString exp = s.mid(e + 1);
        const QChar sign = exp[0];
        exp.remove(0, 1);
        while (exp.length() > 1 && exp.startsWith(QLatin1Char('0')))
            exp.remove(0, 1);
        return mant + QLatin1Char('E') +
               (sign == QLatin1Char('-') ? QStringLiteral("-") : QString()) + exp;
    }
    char buf[512];
    const int decimals = std::max(0, prec - 1 - exponent);
    std::snprintf(buf, sizeof buf, "%.*f", decimals, AwayAtExactHalf(v, decimals, 'f'));
    QString s = QString::fromLatin1(buf);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}
} // namespace

QString Format(const QString& fmt, const QVariantList& args)
{
    QString out;
    out.reserve(fmt.size() + 16);
    int argIndex = 0;
    const int n = fmt.size();
    int i = 0;

    auto nextArg = [&]() -> const QVariant& {
        if (argIndex >= args.size())
            FormatError(fmt);
        return args[argIndex++];
    };
    auto readNumberOrStar = [&](int& value) -> bool {
        if (i < n && fmt[i] == QLatin1Char('*')) {
            const QVariant& a = nextArg();
            if (!IsIntegral(a))
                FormatError(fmt);
            value = a.toInt();
            ++i;
            return true;
        }
        if (i < n && fmt[i].isDigit()) {
            value = 0;
            while (i < n && fmt[i].isDigit()) {
                value = value * 10 + fmt[i].digitValue();
                ++i;
            }
            return true;
        }
        return false;
    };

    while (i < n) {
        const QChar c = fmt[i];
        if (c != QLatin1Char('%')) {
            out += c;
            ++i;
            continue;
        }
        ++i;
        if (i >= n)
            FormatError(fmt);
        if (fmt[i] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // [index:]
        {
            int j = i;
            int number = 0;
            while (j < n && fmt[j].isDigit())
                number = number * 10 + fmt[j++].digitValue();
            if (j > i && j < n && fmt[j] == QLatin1Char(':')) {
                argIndex = number;
                i = j + 1;
            }
        }
        bool leftAlign = false;
        if (i < n && fmt[i] == QLatin1Char('-')) {
            leftAlign = true;
            ++i;
        }
        int width = -1;
        readNumberOrStar(width);
        int prec = -1;
        if (i < n && fmt[i] == QLatin1Char('.')) {
            ++i;
            if (!readNumberOrStar(prec))
                prec = 0;
        }
        if (i >= n)
            FormatError(fmt);
        const QChar type = fmt[i].toLower();
        ++i;
        const QVariant& a = nextArg();
        QString piece;
        switch (type.unicode()) {
        case 'd': {
            if (!IsIntegral(a))
                FormatError(fmt);
            const qlonglong v = a.toLongLong();
            const qulonglong mag = v < 0 ? qulonglong(-(v + 1)) + 1 : qulonglong(v);
            piece = Digits(mag, 10, prec);
            if (v < 0)
                piece.prepend(QLatin1Char('-'));
            break;
        }
        case 'u': {
            if (!IsIntegral(a))
                FormatError(fmt);
            piece = Digits(UnsignedOf(a), 10, prec);
            break;
        }
        case 'x': {
            if (!IsIntegral(a))
                FormatError(fmt);
            piece = Digits(UnsignedOf(a), 16, prec);
            break;
        }
        case 'p':
            piece = Digits(a.toULongLong(), 16, 8);
            break;
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm': {
            if (!IsFloat(a) && !IsIntegral(a))
                FormatError(fmt);
            const double v = a.toDouble();
            if (std::isnan(v)) {
                piece = QStringLiteral("NAN");
                break;
            }
            if (std::isinf(v)) {
                piece = v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
                break;
            }
            if (type == QLatin1Char('e'))
                piece = FormatScientific(v, prec < 0 ? 15 : prec);
            else if (type == QLatin1Char('f'))
                piece = FormatFixed(v, prec < 0 ? 2 : prec, false);
            else if (type == QLatin1Char('g'))
                piece = FormatGeneral(v, prec);
            else
                piece = FormatFixed(v, prec < 0 ? 2 : prec, true);
            break;
        }
        case 's': {
            if (a.typeId() == QMetaType::QString || a.typeId() == QMetaType::QChar ||
                a.typeId() == QMetaType::QByteArray)
                piece = a.toString();
            else
                FormatError(fmt);
            if (prec >= 0 && piece.length() > prec)
                piece.truncate(prec);
            break;
        }
        default:
            FormatError(fmt);
        }
        if (width > piece.length()) {
            const QString pad(width - piece.length(), QLatin1Char(' '));
            piece = leftAlign ? piece + pad : pad + piece;
        }
        out += piece;
    }
    return out;
}
