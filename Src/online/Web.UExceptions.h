#pragma once

#include "UExceptions.h"

#include <QString>
#include <QVariantList>

// The errors of the web layer. The web-service clients and the dialogs and threads above them
// catch these and nothing else from the network.

// Base of every web error.
class EWebError : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(EWebError, EPelorin)
};

// An HTTP status that counts as a failure, with its code.
class EHTTPError : public EWebError
{
    PELORIN_EXCEPTION_CLASS(EHTTPError, EWebError)
public:
    EHTTPError(const QString& msg, int httpErrorCode);

    // Copies message and code of another EHTTPError; any other class fails an assertion.
    void Assign(const std::exception& e) override;
    int HTTPErrorCode() const { return fHTTPErrorCode; }

private:
    int fHTTPErrorCode = 0;
};

// Content that failed, or could not take part in, its Content-MD5 check.
class EWebTransmissionError : public EWebError
{
    PELORIN_EXCEPTION_CLASS(EWebTransmissionError, EWebError)
};

// The connection could not be made or was lost (including a request that took too long).
class EWebConnectionError : public EWebError
{
    PELORIN_EXCEPTION_CLASS(EWebConnectionError, EWebError)
};

// Base of the errors of the program's web-service protocol.
class EWebService : public EWebError
{
    PELORIN_EXCEPTION_CLASS(EWebService, EWebError)
};

// An answer that does not follow the protocol.
class EWebServiceFailure : public EWebService
{
    PELORIN_EXCEPTION_CLASS(EWebServiceFailure, EWebService)
};

// An error the web service reports itself, with its non-zero code.
class EWebServiceError : public EWebService
{
    PELORIN_EXCEPTION_CLASS(EWebServiceError, EWebService)
public:
    EWebServiceError(const QString& msg, int errorCode);
    static EWebServiceError CreateFmt(const QString& fmt, const QVariantList& args, int errorCode);

    // Copies message and code of another EWebServiceError; any other class fails an assertion.
    void Assign(const std::exception& e) override;
    int ErrorCode() const { return fErrorCode; }

private:
    int fErrorCode = 0;
};
