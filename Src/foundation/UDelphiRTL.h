#pragma once

#include "UExceptions.h"
#include "UPlatformErrors.h" // EConvertError

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// The run-time rules that the program's texts and file formats rely on (integer text, rounding,
// date-time text), in one place so that every unit gets them the same way, and the exceptions
// that report their failures.

// A list operation on a bad index or a forbidden item. Like the other run-time errors these are
// programming faults, not user errors, so they sit outside EPelorin.
class EListError : public EAssignable
{
    PELORIN_EXCEPTION_CLASS(EListError, EAssignable)
};

// A string list index out of range: "List index out of bounds (%d)".
class EStringListError : public EListError
{
    PELORIN_EXCEPTION_CLASS(EStringListError, EListError)
};

// A floating-point value that cannot be used (NaN, infinity, out of range).
class EInvalidOp : public EAssignable
{
    PELORIN_EXCEPTION_CLASS(EInvalidOp, EAssignable)
};

// Integer conversion: an optional "+" or "-", then decimal digits, or "$", "0x" or "0X" and
// hexadecimal digits; nothing else (no white space). Decimal text must fit the type's signed
// range; hexadecimal text may use the full unsigned width and is read as two's complement
// ("$FFFFFFFF" is -1 for a 32-bit integer).
bool TryStrToInt(const QString& S, int& Value);
bool TryStrToInt64(const QString& S, qint64& Value);
// As TryStrToInt, raising EConvertError "'%s' is not a valid integer value" on bad text.
int StrToInt(const QString& S);
qint64 StrToInt64(const QString& S);
// As TryStrToInt, answering Default on bad text.
int StrToIntDef(const QString& S, int Default);
qint64 StrToInt64Def(const QString& S, qint64 Default);

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Raises EInvalidOp "Invalid floating point operation" for NaN, infinity or a value outside the
// 64-bit range.
qint64 Round(double X);

// A local date-time as the default formatting writes it: the user's short date format, a blank
// and the long time format (QLocale()); at midnight exactly the date alone. Two-digit years of a
// short format are written with four digits and time-zone names are left out, so that
// TryStrToDateTime reads every written text back to the same second. Where Qt cannot read the
// locale's own text back, the format is written with the C locale's digits and AM/PM texts.
QString DateTimeToStr(const QDateTime& dateTime);
// Reads the text DateTimeToStr writes, or the date alone (midnight), as a local date-time; the
// user's format with the C locale's digits and AM/PM texts is read too.
bool TryStrToDateTime(const QString& S, QDateTime& Value);
