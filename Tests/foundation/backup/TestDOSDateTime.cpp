/*
 * Checks 32-bit DOS date stamps: conversion to and from local times, comparison, reading and
 * setting of file times, and creation from Unix times. A stamp packs the years since 1980, month,
 * day, hour, minute and half the seconds from the top bit down, and -1 stands for a time it cannot
 * hold. Local builds times in the process's current zone, so the Unix test calls it while a
 * TimeZoneGuard is in force.
 */
#include "UDOSDateTime.h"
#include "UIOUtils.h"
#include "UPlatformErrors.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <time.h>

namespace
{
QDateTime Local(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

// Sets the process's time zone for one test and puts the old one back.
class TimeZoneGuard
{
public:
    explicit TimeZoneGuard(const char* tz)
        : fHad(qEnvironmentVariableIsSet("TZ")), fOld(qgetenv("TZ"))
    {
        qputenv("TZ", tz);
        // The C library keeps its own copy of the zone, so tzset must read TZ again after each
        // change.
        tzset();
    }
    ~TimeZoneGuard()
    {
        // qgetenv gives an empty array both for an unset TZ and for an empty one, so fHad decides
        // whether the variable is put back or removed.
        if (fHad)
            qputenv("TZ", fOld);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool fHad;
    QByteArray fOld;
};

TEST(DOSDateTime, StampsConvertBothWays)
{
    // For example, 0x52CF645C splits into year 41 (2021), month 6, day 15, hour 12, minute 34 and
    // a seconds field of 28, which is 56 seconds.
    const struct
    {
        QDateTime local;
        uint32_t stamp;
    } cases[] = {
        {Local(1980, 1, 1, 0, 0, 0), 0x00210000},
        {Local(2021, 6, 15, 12, 34, 56), 0x52CF645C},
        {Local(1999, 12, 31, 23, 59, 58), 0x279FBF7D},
        {Local(2107, 12, 31, 23, 59, 58), 0xFF9FBF7D},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(uint32_t(DateTimeToDOSDateStamp(c.local)), c.stamp)
            << c.local.toString().toStdString();
        QDateTime back;
        ASSERT_TRUE(DOSDateStampToDateTime(int32_t(c.stamp), back));
        EXPECT_EQ(back, c.local);
    }
    // Odd seconds round down to the two-second step below.
    EXPECT_EQ(uint32_t(DateTimeToDOSDateStamp(Local(2021, 6, 15, 12, 34, 57))), 0x52CF645Cu);
    // Outside what a stamp can hold.
    EXPECT_EQ(DateTimeToDOSDateStamp(Local(1979, 12, 31, 23, 59, 59)), -1);
    EXPECT_EQ(DateTimeToDOSDateStamp(Local(2108, 1, 1, 0, 0, 0)), -1);
    EXPECT_EQ(DateTimeToDOSDateStamp(QDateTime()), -1);
    // Stamps that hold no date or time: day 0, month 13, hour 24, the seconds field 30 (60 s).
    for (uint32_t bad : {0u, 0xFFFFFFFFu, 0x01A10000u, 0x0021C000u, 0x0021001Eu}) {
        QDateTime dt;
        EXPECT_FALSE(DOSDateStampToDateTime(int32_t(bad), dt)) << std::hex << bad;
    }
}

TEST(DOSDateTime, CompareToAllowsTwoUnitsEitherWay)
{
    const auto base = TDOSDateTimeFactory::CreateFromDOSTimeStamp(0x52CF645C);
    const struct
    {
        // How many raw units base lies above the other stamp. A gap of up to two gives 0; beyond
        // that the result is the signed gap itself, so 3 gives 3 and -3 gives -3.
        int32_t delta;
        int expected;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {-2, 0}, {3, 3}, {-3, -3}, {100, 100}};
    for (const auto& c : cases) {
        const auto other = TDOSDateTimeFactory::CreateFromDOSTimeStamp(0x52CF645C - c.delta);
        EXPECT_EQ(base->CompareTo(*other), c.expected) << c.delta;
    }
    // Later times compare greater, also from 2044 on, where the stamp's top bit is set, and for
    // stamps more than 2^31 apart.
    const struct
    {
        QDateTime later, earlier;
    } orders[] = {
        {Local(2050, 1, 1, 0, 0, 0), Local(2020, 1, 1, 0, 0, 0)},
        {Local(2044, 1, 1, 0, 0, 0), Local(2043, 12, 31, 23, 59, 58)},
        {Local(2107, 12, 31, 23, 59, 58), Local(1980, 1, 1, 0, 0, 0)},
    };
    for (const auto& o : orders) {
        const auto later =
            TDOSDateTimeFactory::CreateFromDOSTimeStamp(DateTimeToDOSDateStamp(o.later));
        const auto earlier =
            TDOSDateTimeFactory::CreateFromDOSTimeStamp(DateTimeToDOSDateStamp(o.earlier));
        // A difference that wrapped would show as a wrong sign: 2107 and 1980 are 0xFF7EBF7D units
        // apart, which is negative as a signed 32-bit number.
        EXPECT_GT(later->CompareTo(*earlier), 0) << o.later.toString().toStdString();
        EXPECT_LT(earlier->CompareTo(*later), 0) << o.later.toString().toStdString();
    }
}

TEST(DOSDateTime, FilesGetAndGiveTheirTimes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("f.txt"));
    TFileIO::WriteAllBytes(file, "x");

    TDOSDateTimeFactory::CreateFromDOSTimeStamp(0x279FBF7D)->ApplyToFile(file);
    EXPECT_EQ(uint32_t(TDOSDateTimeFactory::CreateFromFile(file)->DateStamp()), 0x279FBF7Du);
    EXPECT_EQ(TFileIO::ReadAllBytes(file), QByteArray("x"));

    // A folder and a missing file both give -1 here instead of an exception.
    EXPECT_EQ(TDOSDateTimeFactory::CreateFromFile(dir.path())->DateStamp(), -1);
    EXPECT_EQ(
        TDOSDateTimeFactory::CreateFromFile(dir.filePath(QStringLiteral("none")))->DateStamp(), -1);

    // Stamp 0 has month 0 and day 0, so there is no time to set although the file exists. The
    // second case pairs a sound stamp with a missing file, which keeps the two errors apart.
    EXPECT_THROW(TDOSDateTimeFactory::CreateFromDOSTimeStamp(0)->ApplyToFile(file), EConvertError);
    EXPECT_THROW(TDOSDateTimeFactory::CreateFromDOSTimeStamp(0x279FBF7D)
                     ->ApplyToFile(dir.filePath(QStringLiteral("none"))),
                 EFOpenError);
}

TEST(DOSDateTime, AssignTakesOnlyDOSDateTimes)
{
    TDOSDateTime dt(1);
    dt.Assign(TDOSDateTime(0x52CF645C));
    EXPECT_EQ(dt.DateStamp(), 0x52CF645C);

    class TOther : public IAssignable
    {
    public:
        void Assign(const IInterface&) override {}
    } other;
    try {
        dt.Assign(other);
        FAIL() << "no exception";
    } catch (const EBug& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TDOSDateTime.Assign: Src is wrong type"));
    }
    // The refused Assign leaves the earlier value in place.
    EXPECT_EQ(dt.DateStamp(), 0x52CF645C);
}

TEST(DOSDateTime, UnixTimesBecomeLocalStamps)
{
    const int64_t t = 1623760496; // 2021-06-15 12:34:56 UTC
    {
        const TimeZoneGuard tz("UTC");
        EXPECT_EQ(uint32_t(TDOSDateTimeFactory::CreateFromUnixTimeStamp(t)->DateStamp()),
                  0x52CF645Cu);
    }
    {
        const TimeZoneGuard tz("Asia/Tokyo"); // UTC+9, no daylight saving
        // Local runs under the Tokyo guard, and 12:34:56 UTC plus nine hours is 21:34:56.
        EXPECT_EQ(uint32_t(TDOSDateTimeFactory::CreateFromUnixTimeStamp(t)->DateStamp()),
                  uint32_t(DateTimeToDOSDateStamp(Local(2021, 6, 15, 21, 34, 56))));
    }
    {
        const TimeZoneGuard tz("UTC");
        // Unix time 0 falls in 1970, before the first year a stamp can hold.
        EXPECT_EQ(TDOSDateTimeFactory::CreateFromUnixTimeStamp(0)->DateStamp(), -1);
    }
}
} // namespace
