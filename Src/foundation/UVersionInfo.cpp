/*
 * Turns four-part version numbers into text and back, and reports the program's own version from
 * macros the build defines. The product number is the single source: the file number returns it,
 * and the strings are formatted from these numbers at each call. Parse accepts what ToString
 * writes, so a version survives the round trip.
 */
#include "UVersionInfo.h"

#include "UDelphiRTL.h"
#include "UFormat.h"

#include <QStringList>

#ifndef PELORIN_VERSION_MAJOR
#error "The build must define PELORIN_VERSION_MAJOR, _MINOR, _PATCH and _BUILD"
#endif

#define PELORIN_STRINGIFY2(x) #x
// The extra level makes the preprocessor expand x before # quotes it; PELORIN_STRINGIFY2 alone
// would give the macro's name instead of its value.
#define PELORIN_STRINGIFY(x) PELORIN_STRINGIFY2(x)

QString TVersionNumber::ToString() const
{
    return Format(QStringLiteral("%d.%d.%d.%d"), {V1, V2, V3, V4});
}

TVersionNumber TVersionNumber::Parse(const QString& s)
{
    const QStringList parts = s.split(QLatin1Char('.'));
    // This has to precede the loop, which would write past v[3] for "1.2.3.4.5".
    if (parts.size() > 4)
        throw EConvertError(Format(QStringLiteral("'%s' is not a valid version number"), {s}));
    uint16_t v[4] = {0, 0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // Decimal digits only: a sign, blanks or a hex prefix are not part of a version number.
        bool ok = !part.isEmpty() && part.size() <= 5;
        for (QChar c : part)
            ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        int value = 0;
        // Five digits reach 99999, which fits an int, so "70000" parses and only the range test
        // keeps the cast below from wrapping it to 4464.
        if (!ok || !TryStrToInt(part, value) || value > 0xFFFF)
            throw EConvertError(
                Format(QStringLiteral("'%s' is not a valid integer value"), {part}));
        v[i] = static_cast<uint16_t>(value);
    }
    return TVersionNumber(v[0], v[1], v[2], v[3]);
}

TVersionNumber TVersionInfo::ProductVerNum()
{
    return TVersionNumber(PELORIN_VERSION_MAJOR, PELORIN_VERSION_MINOR, PELORIN_VERSION_PATCH,
                          PELORIN_VERSION_BUILD);
}

TVersionNumber TVersionInfo::FileVerNum()
{
    // The program is one file built with the product: both numbers are the same.
    return ProductVerNum();
}

QString TVersionInfo::ProductVersionNumberStr()
{
    return ProductVerNum().ToString();
}

QString TVersionInfo::FileVersionNumberStr()
{
    return FileVerNum().ToString();
}

QString TVersionInfo::ProductVersionStr()
{
    const TVersionNumber v = ProductVerNum();
    QString result = Format(QStringLiteral("%d.%d.%d"), {v.V1, v.V2, v.V3});
    const QString special = SpecialBuildStr();
    if (!special.isEmpty())
        result += QLatin1Char(' ') + special;
    return result;
}

QString TVersionInfo::SpecialBuildStr()
{
#ifdef PELORIN_SPECIAL_BUILD
    return QStringLiteral(PELORIN_STRINGIFY(PELORIN_SPECIAL_BUILD));
#else
    return QString();
#endif
}
