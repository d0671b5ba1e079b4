/*
 * Checks version numbers of four parts: reading them from text, ordering them and writing them
 * out, and then the version the program itself reports. The last test takes its expected number
 * from the project's CMakeLists.txt, so the build file and the running program cannot drift apart
 * unnoticed.
 */
#include "UDelphiRTL.h"
#include "UVersionInfo.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(VersionNumber, ParseFillsMissingTrailingPartsWithZero)
{
    struct TCase
    {
        const char* Text;
        TVersionNumber Expected;
    };
    const TCase cases[] = {
        {"4.1", {4, 1, 0, 0}},        {"4", {4, 0, 0, 0}},
        {"1.2.3.4", {1, 2, 3, 4}},    {"65535.0.0.65535", {65535, 0, 0, 65535}},
        {"004.01.0.0", {4, 1, 0, 0}},
    };
    for (const TCase& c : cases) {
        const TVersionNumber v = TVersionNumber::Parse(QString::fromLatin1(c.Text));
        EXPECT_EQ(v, c.Expected) << c.Text;
    }
    EXPECT_EQ(TVersionNumber::Parse("4.1").ToString(), "4.1.0.0");
    EXPECT_TRUE(TVersionNumber::Nul().IsNull());
    EXPECT_EQ(TVersionNumber::Nul().ToString(), "0.0.0.0");
}

TEST(VersionNumber, BadTextRaisesConversionError)
{
    // Parsing is strict: empty parts, a fifth part, 65536, signs, spaces, a hex prefix and
    // exponents are all refused rather than trimmed or cut off.
    for (const char* text :
         {"", "4.x", "4..1", "1.2.3.4.5", "65536", "-1", " 4", "4.1 ", "$10", "1e3"})
        EXPECT_THROW(TVersionNumber::Parse(QString::fromLatin1(text)), EConvertError) << text;
}

TEST(VersionNumber, ComparisonTakesTheFirstDifferingPart)
{
    const TVersionNumber a = TVersionNumber::Parse("4.1.0.0");
    const TVersionNumber b = TVersionNumber::Parse("4.1.0.1");
    const TVersionNumber c = TVersionNumber::Parse("4.2.0.0");
    // The largest possible later parts must not outweigh a smaller first part.
    const TVersionNumber d = TVersionNumber::Parse("3.65535.65535.65535");
    EXPECT_TRUE(a < b && b < c);
    EXPECT_TRUE(d < a);
    EXPECT_TRUE(c > b && c >= c && a <= a && a != b);
    EXPECT_FALSE(b < a);
    EXPECT_EQ(a, TVersionNumber(4, 1, 0, 0));
}

TEST(VersionInfo, ProgramVersionComesFromTheBuild)
{
    // The number the program reports is the project version CMake knows.
    QFile f(QStringLiteral(PELORIN_SOURCE_DIR "/CMakeLists.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // CMake's version supplies only three parts here; the fourth is compared with the build's own
    // macro below.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("project\\(Pelorin VERSION (\\d+)\\.(\\d+)\\.(\\d+)"))
            .match(QString::fromUtf8(f.readAll()));
    ASSERT_TRUE(m.hasMatch());
    const TVersionNumber v = TVersionInfo::ProductVerNum();
    EXPECT_EQ(v.V1, m.captured(1).toUInt());
    EXPECT_EQ(v.V2, m.captured(2).toUInt());
    EXPECT_EQ(v.V3, m.captured(3).toUInt());
    EXPECT_EQ(v.V4, PELORIN_VERSION_BUILD);
    EXPECT_EQ(TVersionInfo::ProductVersionNumberStr(), v.ToString());
    EXPECT_EQ(TVersionInfo::FileVersionNumberStr(), v.ToString());
    // Only the start is compared, so the display string may carry more text after the three
    // numbers.
    EXPECT_TRUE(TVersionInfo::ProductVersionStr().startsWith(m.captured(1) + "." + m.captured(2) +
                                                             "." + m.captured(3)));
    EXPECT_EQ(TVersionNumber::Parse(TVersionInfo::ProductVersionNumberStr()), v);
}
