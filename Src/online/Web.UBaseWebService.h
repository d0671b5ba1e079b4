#pragma once

#include "Web.UInfo.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class THTTPEx;
class TURIParams;
class TBaseWebService;

// Download progress of a service call: the sender, bytes received so far, bytes expected.
using TWebServiceProgressEvent =
    std::function<void(TBaseWebService* sender, qint64 bytesToDate, qint64 bytesExpected)>;

// One HTTP client bound to one service URL with its user agent and preferred media type. Every
// web-service client descends from this class.
class TBaseWebService
{
public:
    explicit TBaseWebService(const TWebServiceInfo& webInfo);
    virtual ~TBaseWebService();
    TBaseWebService(const TBaseWebService&) = delete;
    TBaseWebService& operator=(const TBaseWebService&) = delete;

    // The character set of the last response.
    QString ResponseCharSet() const;
    const TWebServiceProgressEvent& OnProgress() const { return fOnProgress; }
    void SetOnProgress(TWebServiceProgressEvent handler) { fOnProgress = std::move(handler); }

protected:
    // The service URL, then "/" and ResourcePath when it is not empty, then "?" and the encoded
    // query when Params is given and not empty.
    QString BuildURI(const QString& resourcePath, const TURIParams* params = nullptr) const;
    QString GetText(const QString& resourcePath, const TURIParams* params = nullptr);
    // Posts the parameters as an HTML form would: an ASCII form-encoded body.
    QString PostText(const TURIParams& params);
    // The same, with the answer's bytes as they came; ResponseCharSet says what they are in.
    QByteArray PostRaw(const TURIParams& params);
    // Posts Data unchanged with whatever Content-Type the descendant has set.
    QString PostText(const QByteArray& data);
    // The same, with the answer trimmed and split into lines at CR LF, CR or LF.
    void PostQuery(const TURIParams& params, QStringList& response);
    void PostData(const QByteArray& data, QStringList& response);

    // Progress is reported only while this is set; descendants set it per call.
    bool WantProgress() const { return fWantProgress; }
    void SetWantProgress(bool want) { fWantProgress = want; }
    const QString& ScriptURI() const { return fScriptURI; }
    THTTPEx& HTTP() { return *fHTTP; }

    // The lines of Text after trimming it; no lines when nothing is left.
    static QStringList SplitResponse(const QString& text);

private:
    void DoProgress(qint64 bytesReceived, qint64 bytesExpected);

    std::unique_ptr<THTTPEx> fHTTP;
    QString fScriptURI;
    TWebServiceProgressEvent fOnProgress;
    bool fWantProgress = false;
};
