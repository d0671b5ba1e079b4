#include "../../foundation/settings/SettingsTestEnv.h" // PrintTo(QString)

#include "URFC2822Date.h"

#include <QDateTime>
#include <QString>
#include <gtest/gtest.h>

namespace
{
QDateTime UTC(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// The message of the error the strict reader raises, or "" when it reads the text.
QString ErrorOf(const QString& text)
{
    try {
        RFC2822DateToDateTime(text);
    } catch (const EPelorin& e) { // ERFC2822Date is one, so the news shows it like any other
        EXPECT_NE(dynamic_cast<const ERFC2822Date*>(&e), nullptr);
        return e.Message();
    }
    return QString();
}
} // namespace

TEST(RFC2822Date, ReadsDatesIntoUniversalTime)
{
    const struct
    {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"Tue, 10 Jun 2003 04:00:00 GMT", UTC(2003, 6, 10, 4, 0, 0)},
        {"Tue, 10 Jun 2003 04:00:00 UT", UTC(2003, 6, 10, 4, 0, 0)},
        {"Tue, 10 Jun 2003 04:00:00 -0500", UTC(2003, 6, 10, 9, 0, 0)},
        {"Tue, 10 Jun 2003 04:00:00 +0200", UTC(2003, 6, 10, 2, 0, 0)},
        {"Tue, 10 Jun 2003 10:00:00 +0530", UTC(2003, 6, 10, 4, 30, 0)},
        {"Tue, 10 Jun 2003 10:00:00 -0000", UTC(2003, 6, 10, 10, 0, 0)},
        // The obsolete North American zone names.
        {"Tue, 10 Jun 2003 10:00:00 EST", UTC(2003, 6, 10, 15, 0, 0)},
        {"Tue, 10 Jun 2003 10:00:00 EDT", UTC(2003, 6, 10, 14, 0, 0)},
        {"Tue, 10 Jun 2003 10:00:00 CST", UTC(2003, 6, 10, 16, 0, 0)},
        {"Tue, 10 Jun 2003 10:00:00 CDT", UTC(2003, 6, 10, 15, 0, 0)},
        {"Tue, 10 Jun 2003 10:00:00 MST", UTC(2003, 6, 10, 17, 0, 0)},
        {"Tue, 10 Jun 2003 10:00:00 MDT", UTC(2003, 6, 10, 16, 0, 0)},
        {"Tue, 10 Jun 2003 10:00:00 PST", UTC(2003, 6, 10, 18, 0, 0)},
        {"Tue, 10 Jun 2003 10:00:00 PDT", UTC(2003, 6, 10, 17, 0, 0)},
        // Military letters and any other unknown name count as Universal Time; names are exact.
        {"Tue, 10 Jun 2003 10:00:00 Z", UTC(2003, 6, 10, 10, 0, 0)},
        {"Tue, 10 Jun 2003 10:00:00 A", UTC(2003, 6, 10, 10, 0, 0)},
        {"Tue, 10 Jun 2003 10:00:00 est", UTC(2003, 6, 10, 10, 0, 0)},
        // Seconds are optional and hours may have one digit.
        {"Tue, 10 Jun 2003 4:00 GMT", UTC(2003, 6, 10, 4, 0, 0)},
        {"Tue, 10 Jun 2003 23:59:59 GMT", UTC(2003, 6, 10, 23, 59, 59)},
        // Short years.
        {"Tue, 10 Jun 03 04:00:00 GMT", UTC(2003, 6, 10, 4, 0, 0)},
        {"Tue, 10 Jun 49 04:00:00 GMT", UTC(2049, 6, 10, 4, 0, 0)},
        {"Tue, 10 Jun 50 04:00:00 GMT", UTC(1950, 6, 10, 4, 0, 0)},
        {"Tue, 10 Jun 99 04:00:00 GMT", UTC(1999, 6, 10, 4, 0, 0)},
        {"Tue, 10 Jun 103 04:00:00 GMT", UTC(2003, 6, 10, 4, 0, 0)},
        // The day of the week is needed but not checked against the date, and only its first
        // three letters count.
        {"Fri, 10 Jun 2003 04:00:00 GMT", UTC(2003, 6, 10, 4, 0, 0)},
        {"Tuesday, 10 Jun 2003 04:00:00 GMT", UTC(2003, 6, 10, 4, 0, 0)},
        {"Tue 10 Jun 2003 04:00:00 GMT", UTC(2003, 6, 10, 4, 0, 0)},
        // Any white space separates.
        {"  Tue,\t10  Jun\r\n2003 04:00:00   GMT ", UTC(2003, 6, 10, 4, 0, 0)},
        // The offset can move the date across a day, a year and a leap day.
        {"Wed, 31 Dec 2003 23:30 -0100", UTC(2004, 1, 1, 0, 30, 0)},
        {"Sun, 29 Feb 2004 01:00:00 +0200", UTC(2004, 2, 28, 23, 0, 0)},
        // The largest year is read without trouble, even pushed past it by the offset.
        {"Fri, 31 Dec 65535 23:00 -0200", UTC(65536, 1, 1, 1, 0, 0)},
    };
    for (const auto& c : cases) {
        const QDateTime got = RFC2822DateToDateTime(QString::fromLatin1(c.text));
        EXPECT_EQ(got, c.expected) << c.text << " -> " << got.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(got.timeSpec(), Qt::UTC) << c.text;
        EXPECT_EQ(RFC2822DateToDateTimeDef(QString::fromLatin1(c.text)), c.expected) << c.text;
    }
}

TEST(RFC2822Date, BadTextsNameThePieceAtFault)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "Bad date format"},
        {"   ", "Bad date format"},
        {"10 Jun 2003 04:00:00 GMT", "Bad date format"}, // no day of the week
        {"Tue, 10 Jun 2003 04:00:00 GMT extra", "Bad date format"},
        {"Tue, 10 Jun 2003 04:00:00", "Bad date format"},
        {"Tue, 31 Jun 2003 04:00:00 GMT", "Bad date format"},
        {"Sat, 29 Feb 2003 04:00:00 GMT", "Bad date format"},
        {"Xyz, 10 Jun 2003 04:00:00 GMT", "Invalid day of week: \"Xyz,\""},
        {"tue, 10 Jun 2003 04:00:00 GMT", "Invalid day of week: \"tue,\""},
        {"Tu, 10 Jun 2003 04:00:00 GMT", "Invalid day of week: \"Tu,\""},
        {"Tue, 0 Jun 2003 04:00:00 GMT", "Invalid day of month: \"0\""},
        {"Tue, 32 Jun 2003 04:00:00 GMT", "Invalid day of month: \"32\""},
        {"Tue, 1st Jun 2003 04:00:00 GMT", "Invalid day of month: \"1st\""},
        {"Tue, +10 Jun 2003 04:00:00 GMT", "Invalid day of month: \"+10\""},
        {"Tue, $1F Jun 2003 04:00:00 GMT", "Invalid day of month: \"$1F\""},
        {"Tue, 10 jun 2003 04:00:00 GMT", "Invalid month: \"jun\""},
        {"Tue, 10 June 2003 04:00:00 GMT", "Invalid month: \"June\""},
        {"Tue, 10 Jun 65536 04:00:00 GMT", "Invalid year: \"65536\""},
        {"Tue, 10 Jun 99999999999999999999 04:00:00 GMT", "Invalid year: \"99999999999999999999\""},
        {"Tue, 10 Jun -3 04:00:00 GMT", "Invalid year: \"-3\""},
        {"Tue, 10 Jun 2003 04 GMT", "Invalid time: \"04\""},
        {"Tue, 10 Jun 2003 04:00:00:00 GMT", "Invalid time: \"04:00:00:00\""},
        {"Tue, 10 Jun 2003 24:00:00 GMT", "Invalid hour: \"24\""},
        {"Tue, 10 Jun 2003 :00:00 GMT", "Invalid hour: \"\""},
        {"Tue, 10 Jun 2003 04::00 GMT", "Invalid minute: \"\""},
        {"Tue, 10 Jun 2003 04:60 GMT", "Invalid minute: \"60\""},
        {"Tue, 10 Jun 2003 04:00:60 GMT", "Invalid second: \"60\""},
        {"Tue, 10 Jun 2003 04:00: GMT", "Invalid second: \"\""},
        {"Tue, 10 Jun 2003 04:00:00 +01x0", "Invalid date offset: \"+01x0\""},
        {"Tue, 10 Jun 2003 04:00:00 -+100", "Invalid date offset: \"-+100\""},
        {"Tue, 10 Jun 2003 04:00:00 +0160", "Invalid date offset: \"+0160\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf(QString::fromLatin1(c.text)), QString::fromLatin1(c.message)) << c.text;
        // The tolerant reader, which feeds use, turns every one of these into 1 January 1900.
        EXPECT_EQ(RFC2822DateToDateTimeDef(QString::fromLatin1(c.text)), UTC(1900, 1, 1, 0, 0, 0))
            << c.text;
    }
}

TEST(RFC2822Date, DigitsOfOtherScriptsAreNotNumbers)
{
    // Digits of other scripts are not decimal digits in a date.
    EXPECT_EQ(ErrorOf(QStringLiteral("Tue, \u0661\u0660 Jun 2003 04:00:00 GMT")),
              QStringLiteral("Invalid day of month: \"\u0661\u0660\""));
}
