#include "URFC2822Date.h"

#include "UStrUtils.h"

#include <QDate>
#include <QStringList>
#include <QTime>
#include <array>

namespace
{
const QString sBadFormat = QStringLiteral("Bad date format");

QString Quoted(const QString& piece)
{
    return QLatin1Char('"') + piece + QLatin1Char('"');
}

[[noreturn]] void BadPiece(const char* what, const QString& piece)
{
    throw ERFC2822Date(QString::fromLatin1(what) + Quoted(piece));
}

// Decimal digits only, at most Max. Feeds write plain digits; a sign, blanks or a hexadecimal
// prefix are not numbers here. The value is checked as it grows, so no length of digits overflows.
bool ReadWhole(const QString& s, int max, int& value)
{
    if (s.isEmpty())
        return false;
    int v = 0;
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
        if (v > max)
            return false;
    }
    value = v;
    return true;
}

int IndexOf(const QString& s, const QStringList& names)
{
    return int(names.indexOf(s)); // exact case
}

const QStringList& DayNames()
{
    static const QStringList names = {
        QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"), QStringLiteral("Thu"),
        QStringLiteral("Fri"), QStringLiteral("Sat"), QStringLiteral("Sun")};
    return names;
}

const QStringList& MonthNames()
{
    static const QStringList names = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
        QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    return names;
}

// Two-digit years are this century or the last; three-digit ones count from 1900 (the way some
// programs wrote year - 1900).
int FullYear(int year)
{
    if (year < 50)
        return 2000 + year;
    if (year < 1000)
        return 1900 + year;
    return year;
}

QTime ReadTime(const QString& piece)
{
    QStringList parts;
    StrExplode(piece, QStringLiteral(":"), parts, true, false);
    if (parts.size() != 2 && parts.size() != 3)
        BadPiece("Invalid time: ", piece);
    int hour = 0, minute = 0, second = 0;
    if (!ReadWhole(parts[0], 23, hour))
        BadPiece("Invalid hour: ", parts[0]);
    if (!ReadWhole(parts[1], 59, minute))
        BadPiece("Invalid minute: ", parts[1]);
    if (parts.size() == 3 && !ReadWhole(parts[2], 59, second))
        BadPiece("Invalid second: ", parts[2]);
    return QTime(hour, minute, second);
}

// The zone's offset from Universal Time in seconds.
int ReadZoneOffset(const QString& zone)
{
    if (zone.size() == 5 && (zone[0] == QLatin1Char('+') || zone[0] == QLatin1Char('-'))) {
        int hours = 0, minutes = 0;
        // RFC 2822 allows any hours but minutes only up to 59; anything else is not an offset.
        if (!ReadWhole(zone.mid(1, 2), 99, hours) || !ReadWhole(zone.mid(3, 2), 59, minutes))
            BadPiece("Invalid date offset: ", zone);
        const int offset = (hours * 60 + minutes) * 60;
        return zone[0] == QLatin1Char('-') ? -offset : offset;
    }
    struct TZoneName
    {
        const char* name;
        int hours;
    };
    static constexpr std::array<TZoneName, 10> zones = {{
        {"UT", 0},
        {"GMT", 0},
        {"EST", -5},
        {"EDT", -4},
        {"CST", -6},
        {"CDT", -5},
        {"MST", -7},
        {"MDT", -6},
        {"PST", -8},
        {"PDT", -7},
    }};
    for (const auto& z : zones)
        if (zone == QLatin1String(z.name))
            return z.hours * 3600;
    return 0;
}
} // namespace

QDateTime RFC2822DateToDateTime(const QString& dateStr)
{
    QStringList pieces;
    StrExplode(StrCompressWhiteSpace(dateStr), QStringLiteral(" "), pieces, false, true);
    if (pieces.size() != 6)
        throw ERFC2822Date(sBadFormat);

    // A trailing comma after the day's name is ignored along with anything else past three letters.
    if (IndexOf(pieces[0].left(3), DayNames()) < 0)
        BadPiece("Invalid day of week: ", pieces[0]);

    int day = 0;
    if (!ReadWhole(pieces[1], 31, day) || day < 1)
        BadPiece("Invalid day of month: ", pieces[1]);

    const int month = IndexOf(pieces[2], MonthNames()) + 1;
    if (month < 1)
        BadPiece("Invalid month: ", pieces[2]);

    int year = 0;
    if (!ReadWhole(pieces[3], 65535, year))
        BadPiece("Invalid year: ", pieces[3]);
    year = FullYear(year);

    if (!QDate::isValid(year, month, day))
        throw ERFC2822Date(sBadFormat);

    const QTime time = ReadTime(pieces[4]);
    const int offset = ReadZoneOffset(pieces[5]);

    // The written time is local to the zone, so Universal Time is that time less the offset.
    return QDateTime(QDate(year, month, day), time, Qt::UTC).addSecs(-offset);
}

QDateTime RFC2822DateToDateTimeDef(const QString& dateStr)
{
    if (dateStr.isEmpty())
        return RFC2822NullDate();
    try {
        return RFC2822DateToDateTime(dateStr);
    } catch (const ERFC2822Date&) {
        return RFC2822NullDate();
    }
}

QDateTime RFC2822NullDate()
{
    return QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
}
