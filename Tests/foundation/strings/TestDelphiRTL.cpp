/*
 * Checks integer parsing, rounding and date-time text against fixed answers, mostly through tables
 * walked by one loop. The 32-bit table sends a text through the Try, throwing and
 * default-returning forms together, so that the three cannot come to disagree on what is valid.
 * Date texts are written and read back under several default locales, with a TLocaleGuard setting
 * the locale before the conversions and restoring it after them.
 */
#include "UDelphiRTL.h"

#include "LocaleGuard.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <limits>

TEST(StrToInt, TableOfCases)
{
    // The value is read only when valid is true; the 0 in rejected rows is a filler.
    struct TCase
    {
        const char* text;
        bool valid;
        int value;
    };
    // The sign comes before the hex prefix: "-$10" is -(1 * 16 + 0) = -16, while "$-1" is refused.
    // Decimal text is held to the signed range, but hex may use 32 bits, so "$FFFFFFFF" is
    // 4294967295 - 4294967296 = -1 and "$100000000", which needs 33 bits, fails.
    const TCase cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"+42", true, 42},
        {"-42", true, -42},
        {"007", true, 7},
        {"$1F", true, 31},
        {"$1f", true, 31},
        {"0x1F", true, 31},
        {"0X1F", true, 31},
        {"-$10", true, -16},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {"$7FFFFFFF", true, 2147483647},
        {"$FFFFFFFF", true, -1}, // hex fills the full width
        {"$80000000", true, std::numeric_limits<int>::min()},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"$100000000", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"+", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"12a", false, 0},
        {"0b101", false, 0},
        {"--1", false, 0},
        {"$-1", false, 0},
        {"\u0661", false, 0}, // Arabic-Indic digit one
    };
    for (const TCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // No row expects 12345, so a failed conversion that writes to its output is noticed.
        int value = 12345;
        EXPECT_EQ(TryStrToInt(text, value), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_EQ(StrToInt(text), c.value) << c.text;
            EXPECT_EQ(StrToIntDef(text, -99), c.value) << c.text;
        } else {
            EXPECT_EQ(value, 12345) << c.text << ": a failed conversion leaves the value alone";
            EXPECT_EQ(StrToIntDef(text, -99), -99) << c.text;
            EXPECT_THROW(StrToInt(text), EConvertError) << c.text;
        }
    }
    try {
        StrToInt(QStringLiteral("x1"));
        // Reached only if nothing was thrown; without it a silent success would pass.
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'x1' is not a valid integer value"));
    }
}

TEST(StrToInt64, Range)
{
    qint64 v = 0;
    EXPECT_TRUE(TryStrToInt64(QStringLiteral("9223372036854775807"), v));
    EXPECT_EQ(v, std::numeric_limits<qint64>::max());
    EXPECT_TRUE(TryStrToInt64(QStringLiteral("-9223372036854775808"), v));
    EXPECT_EQ(v, std::numeric_limits<qint64>::min());
    EXPECT_FALSE(TryStrToInt64(QStringLiteral("9223372036854775808"), v));
    // The same digits give -1 as a 32-bit integer; here they leave the upper half clear, so the
    // value stays positive at 4294967295.
    EXPECT_EQ(StrToInt64(QStringLiteral("$FFFFFFFF")), 0xFFFFFFFFll);
    EXPECT_EQ(StrToInt64(QStringLiteral("0xFFFFFFFFFFFFFFFF")), -1);
    // Seventeen hex digits need 65 bits, so the default of 5 comes back.
    EXPECT_EQ(StrToInt64Def(QStringLiteral("$10000000000000000"), 5), 5);
    EXPECT_THROW(StrToInt64(QStringLiteral("")), EConvertError);
}

TEST(Round, HalvesToEven)
{
    struct TCase
    {
        double x;
        qint64 expected;
    };
    // A tie goes to the even neighbour: 2.5 lies between 2 and 3 and gives 2, 3.5 gives 4. The
    // value just below one half catches rounding done by adding 0.5 and cutting off, because that
    // sum is itself rounded up to 1.0.
    const TCase cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4, 2},
        {2.6, 3},
        {-2.6, -3},
        {0.0, 0},
        {-0.0, 0},
        {0.49999999999999994, 0},               // the largest double below one half
        {4503599627370497.0, 4503599627370497}, // above 2^52 every double is whole
        {-9223372036854775808.0, std::numeric_limits<qint64>::min()},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Round(c.x), c.expected) << c.x;

    // The bounds are not symmetric: 2^63 is one more than the largest qint64 and must throw, while
    // -2^63 in the table above is exactly the smallest and is accepted.
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL, 9223372036854775808.0, 1e300})
        EXPECT_THROW(Round(bad), EInvalidOp) << bad;
}

TEST(DateTimeToStr, EveryWrittenTimeReadsBack)
{
    // Qt cannot read back what it writes in some locales (AM and PM texts of different lengths
    // followed by more text, where Ewe even reads beyond the AM text; digits beyond the Basic
    // Multilingual Plane): a favourites file written there would fail to load as a whole.
    const QDateTime times[] = {QDateTime(QDate(2026, 11, 28), QTime(23, 59, 58)),
                               QDateTime(QDate(2026, 1, 5), QTime(9, 5, 7)),
                               QDateTime(QDate(2026, 7, 15), QTime(0, 0, 0))};
    for (const char* name : {"en_US", "de_DE", "sq_AL", "as_IN", "brx_IN", "ccp_BD", "ee_GH"}) {
        TLocaleGuard guard(QString::fromLatin1(name));
        for (const QDateTime& when : times) {
            const QString text = DateTimeToStr(when);
            QDateTime back;
            EXPECT_TRUE(TryStrToDateTime(text, back)) << name << ": " << text.toStdString();
            EXPECT_EQ(back, when) << name << ": " << text.toStdString();
        }
    }
    // A time of midnight is left out of the text, so times[2] is written as a date alone; the loop
    // above shows that such a text still reads back as 0:00:00.
    TLocaleGuard guard(QStringLiteral("en_US"));
    EXPECT_EQ(DateTimeToStr(times[0]), QStringLiteral("11/28/2026 11:59:58 PM"));
    EXPECT_EQ(DateTimeToStr(times[2]), QStringLiteral("7/15/2026"));
}
