#pragma once

#include "UBaseObjects.h"

#include <QString>
#include <compare>
#include <cstdint>

// A four-part version number, most significant part first. The null version is 0.0.0.0.
struct TVersionNumber
{
    uint16_t V1 = 0;
    uint16_t V2 = 0;
    uint16_t V3 = 0;
    uint16_t V4 = 0;

    TVersionNumber() = default;
    TVersionNumber(uint16_t v1, uint16_t v2, uint16_t v3, uint16_t v4)
        : V1(v1), V2(v2), V3(v3), V4(v4)
    {
    }

    // Parts compare in order of significance; the first difference decides.
    auto operator<=>(const TVersionNumber&) const = default;
    bool operator==(const TVersionNumber&) const = default;

    // "V1.V2.V3.V4".
    QString ToString() const;

    // Dotted decimal text. Missing trailing parts count as 0, so "4.1" is 4.1.0.0. A part that is
    // not a decimal number from 0 to 65535, or more than four parts, raises EConvertError.
    static TVersionNumber Parse(const QString& s);

    static TVersionNumber Nul() { return TVersionNumber(); }
    bool IsNull() const { return *this == Nul(); }
};

// The running program's own version. The numbers come from the build (the project version
// given to CMake), so they cannot disagree with what the build system reports.
class TVersionInfo : public TNoConstructObject
{
public:
    static TVersionNumber ProductVerNum();
    static TVersionNumber FileVerNum();
    // "%d.%d.%d.%d".
    static QString ProductVersionNumberStr();
    static QString FileVersionNumberStr();
    // The release as people write it ("4.0.0"), followed by the special-build text when the build
    // defines one.
    static QString ProductVersionStr();
    // The special-build text given to the build (PELORIN_SPECIAL_BUILD); empty for a normal build.
    static QString SpecialBuildStr();
};
