#pragma once

#include "UExceptions.h"

// The run-time library errors that several units raise with the same class, so that a caller can
// catch one of them whichever unit it came from.

// A text could not be converted (bad number, bad escape sequence, ...).
class EConvertError : public EAssignable
{
    PELORIN_EXCEPTION_CLASS(EConvertError, EAssignable)
};

// A request names something this build does not support (character set, code page, ...).
class ENotSupportedException : public EAssignable
{
    PELORIN_EXCEPTION_CLASS(ENotSupportedException, EAssignable)
};

// A resource of the program is not there.
class EResNotFound : public EAssignable
{
    PELORIN_EXCEPTION_CLASS(EResNotFound, EAssignable)
};

// A file could not be opened.
class EFOpenError : public EAssignable
{
    PELORIN_EXCEPTION_CLASS(EFOpenError, EAssignable)
};

// An input or output operation on a file, pipe or stream failed.
class EInOutError : public EAssignable
{
    PELORIN_EXCEPTION_CLASS(EInOutError, EAssignable)
};

// The stream ended before a value was complete: "Stream read error".
class EReadError : public EAssignable
{
    PELORIN_EXCEPTION_CLASS(EReadError, EAssignable)
};

// The stream did not take all that was written ("Stream write error"), or a value does not fit
// the form it is written in.
class EWriteError : public EAssignable
{
    PELORIN_EXCEPTION_CLASS(EWriteError, EAssignable)
};
