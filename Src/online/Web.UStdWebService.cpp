#include "Web.UStdWebService.h"

#include "UDelphiRTL.h"
#include "UStrUtils.h"
#include "UURIParams.h"
#include "Web.UExceptions.h"

QString TStdWebService::MakeSafeParamValue(const QString& value)
{
    QString result = value;
    for (QChar& ch : result) {
        if (ch.unicode() < 32 || ch.unicode() == 127)
            ch = QLatin1Char(' ');
    }
    return result;
}

void TStdWebService::PostCommand(const QString& cmd, TURIParams& params, QStringList& response)
{
    params.Add(QStringLiteral("cmd"), cmd);
    PostStdQuery(params, response);
}

void TStdWebService::PostStdQuery(const TURIParams& params, QStringList& response)
{
    PostQuery(params, response);
    ProcessResponse(response);
}

void TStdWebService::PostStdData(const QByteArray& data, QStringList& response)
{
    PostData(data, response);
    ProcessResponse(response);
}

void TStdWebService::ProcessResponse(QStringList& response)
{
    if (response.isEmpty())
        throw EWebServiceFailure("Empty response received from web service");
    int status = 0;
    if (!TryStrToInt(response.first(), status))
        throw EWebServiceFailure("Web service returned response with bad status code");
    response.removeFirst();
    if (status == 0)
        return;
    const QString message = StrTrim(response.join(QStringLiteral("\r\n")));
    if (message.isEmpty())
        throw EWebServiceFailure("Unrecognized error notified by web service");
    throw EWebServiceError(message, status);
}
