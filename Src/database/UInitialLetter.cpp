/*
 * Upper-cases a letter on construction and compares two letters as one-character strings.
 */
#include "UInitialLetter.h"

#include "UStrUtils.h"

TInitialLetter::TInitialLetter(QChar letter) : fLetter(letter.toUpper()) {}

int TInitialLetter::Compare(const TInitialLetter& left, const TInitialLetter& right)
{
    return StrCompareText(QString(left.fLetter), QString(right.fLetter));
}
