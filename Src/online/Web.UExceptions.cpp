/*
 * Carries an HTTP status or a service's error code along with the message of a web error, both
 * when it is created and when it is copied by Assign.
 */
#include "Web.UExceptions.h"

EHTTPError::EHTTPError(const QString& msg, int httpErrorCode)
    : EWebError(msg), fHTTPErrorCode(httpErrorCode)
{
}

void EHTTPError::Assign(const std::exception& e)
{
    // The pointer form of the cast gives null for another class, so the assertion can report it
    // before anything is copied.
    auto* h = dynamic_cast<const EHTTPError*>(&e);
    Assert(h != nullptr, QString::fromUtf8(ClassName()) + ".Assign: E must be EHTTPError");
    EWebError::Assign(e);
    fHTTPErrorCode = h->fHTTPErrorCode;
}

EWebServiceError::EWebServiceError(const QString& msg, int errorCode)
    : EWebService(msg), fErrorCode(errorCode)
{
    Assert(errorCode != 0, QString::fromUtf8(ClassName()) + ".Create: zero error code");
}

EWebServiceError EWebServiceError::CreateFmt(const QString& fmt, const QVariantList& args,
                                             int errorCode)
{
    // Checked before the message is formatted; the constructor's own check would name Create
    // instead of CreateFmt.
    Assert(errorCode != 0, QStringLiteral("EWebServiceError.CreateFmt: zero error code"));
    return EWebServiceError(Fmt(fmt, args), errorCode);
}

void EWebServiceError::Assign(const std::exception& e)
{
    auto* w = dynamic_cast<const EWebServiceError*>(&e);
    Assert(w != nullptr, QString::fromUtf8(ClassName()) + ".Assign: E must be EWebServiceError");
    EWebService::Assign(e);
    fErrorCode = w->fErrorCode;
}
