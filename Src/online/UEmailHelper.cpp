#include "UEmailHelper.h"

bool IsValidEmailAddress(const QString& email)
{
    // Positions from 1, as the rule is stated; 0 when the character is missing.
    const qsizetype at = email.indexOf(QLatin1Char('@')) + 1;
    const qsizetype dot = email.lastIndexOf(QLatin1Char('.')) + 1;
    return at > 1 && dot - at > 1 && email.size() - 2 >= dot;
}
