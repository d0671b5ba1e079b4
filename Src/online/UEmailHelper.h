#pragma once

#include <QString>

// Something before the first "@", something between it and the last ".", and at least two
// characters after that dot. Nothing else is checked, and white space counts as characters: trim
// the address first.
bool IsValidEmailAddress(const QString& email);
