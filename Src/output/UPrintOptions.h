#pragma once

#include <QFlags>

// The print options and page margins the user chooses. They live apart from printing itself so
// that the preferences and the printing units can share them without depending on one another.

enum class TPrintOption : unsigned
{
    poSyntaxPrint = 0x1, // highlight the source
    poUseColor = 0x2,    // print in colour
};
Q_DECLARE_FLAGS(TPrintOptions, TPrintOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TPrintOptions)

// Page margins in millimetres.
struct TPageMargins
{
    double Left = 0.0;
    double Top = 0.0;
    double Right = 0.0;
    double Bottom = 0.0;

    TPageMargins() = default;
    TPageMargins(double left, double top, double right, double bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom)
    {
    }
    bool operator==(const TPageMargins& other) const = default;
};
