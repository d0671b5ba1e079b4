/*
 * Sends GET and POST requests for one service address through a single HTTP client and hands back
 * the answer as text, bytes or lines. Form posts go through PostRaw, which encodes the parameters;
 * the calls that fill a list run a text post and cut its result with SplitResponse. All calls
 * share that client, so ResponseCharSet speaks for the latest one only.
 */
#include "Web.UBaseWebService.h"

#include "UEncodings.h"
#include "UStrUtils.h"
#include "UURIParams.h"
#include "Web.UHTTPEx.h"

#include <QRegularExpression>

// The client's progress callback captures this object's address, so the object must not move while
// the client lives.
TBaseWebService::TBaseWebService(const TWebServiceInfo& webInfo)
    : fHTTP(std::make_unique<THTTPEx>(
          [this](qint64 received, qint64 expected) { DoProgress(received, expected); })),
      fScriptURI(webInfo.ScriptURI)
{
    fHTTP->SetUserAgent(webInfo.UserAgent);
    fHTTP->SetMediaType(webInfo.MediaType);
}

// Defined here because deleting the client needs the full THTTPEx type, which the header only
// declares.
TBaseWebService::~TBaseWebService() = default;

QString TBaseWebService::ResponseCharSet() const
{
    return fHTTP->ResponseCharSet();
}

void TBaseWebService::DoProgress(qint64 bytesReceived, qint64 bytesExpected)
{
    if (fWantProgress && fOnProgress)
        fOnProgress(this, bytesReceived, bytesExpected);
}

// ResourcePath goes in as it stands, without escaping: service "S", path "a/b" and the parameter
// x=1 give "S/a/b?x=1".
QString TBaseWebService::BuildURI(const QString& resourcePath, const TURIParams* params) const
{
    QString uri = fScriptURI;
    if (!resourcePath.isEmpty())
        uri += QLatin1Char('/') + resourcePath;
    if (params && !params->IsEmpty())
        uri += QLatin1Char('?') + params->EncodedQueryString();
    return uri;
}

QString TBaseWebService::GetText(const QString& resourcePath, const TURIParams* params)
{
    return fHTTP->GetText(BuildURI(resourcePath, params));
}

QString TBaseWebService::PostText(const TURIParams& params)
{
    return fHTTP->DecodeText(PostRaw(params));
}

QByteArray TBaseWebService::PostRaw(const TURIParams& params)
{
    const QByteArray body = StringToASCIIString(params.EncodedQueryString());
    fHTTP->SetContentType(QStringLiteral("application/x-www-form-urlencoded"));
    // Cleared whatever happens, so that a later raw post is not sent as a form by accident.
    struct TClearContentType
    {
        THTTPEx& HTTP;
        ~TClearContentType() { HTTP.SetContentType(QString()); }
    } clear{*fHTTP};
    return fHTTP->PostRaw(fScriptURI, body);
}

QString TBaseWebService::PostText(const QByteArray& data)
{
    return fHTTP->PostText(fScriptURI, data);
}

QStringList TBaseWebService::SplitResponse(const QString& text)
{
    const QString trimmed = StrTrim(text);
    if (trimmed.isEmpty())
        return {};
    // CR LF is tried first, so the pair counts as one break: "a", CR LF, CR LF, "b" gives three
    // lines, the middle one empty.
    static const QRegularExpression cLineBreak(QStringLiteral("\r\n|\r|\n"));
    return trimmed.split(cLineBreak);
}

void TBaseWebService::PostQuery(const TURIParams& params, QStringList& response)
{
    response = SplitResponse(PostText(params));
}

void TBaseWebService::PostData(const QByteArray& data, QStringList& response)
{
    response = SplitResponse(PostText(data));
}
