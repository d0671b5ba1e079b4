#pragma once

#include "Web.UStdWebService.h"

#include <QString>

class TURIParams;

// The client of the program-update web service: who is asking, the latest release and where to
// download it. Each call blocks until the answer is in; web errors pass unchanged.
class TProgramUpdateMgr : public TStdWebService
{
public:
    static constexpr const char* cURLTplt = "http://pelorin.%s/websvc/prog-update";
    static constexpr const char* cUserAgent = "Pelorin";
    static constexpr const char* cMediaType = "text/*";

    // The service's API key is item "ProgUpdateAPIKey" of section "Application"; without a
    // valid one (32 hexadecimal digits) the built-in key is sent.
    static constexpr const char* cAPIKeyItem = "ProgUpdateAPIKey";
    static constexpr const char* cDefaultAPIKey = "9EE3A4429F0D4A2B9F52C5E3A3F4E8D1";

    // The service on the program's web host.
    TProgramUpdateMgr();
    // The service at another address (a test server).
    explicit TProgramUpdateMgr(const TWebServiceInfo& serviceInfo);

    static TWebServiceInfo DefaultServiceInfo();
    // The key sent with every command, in upper case.
    static QString APIKey();

    // Command "stats": tells the service who is asking.
    void SignOn(const QString& caller);
    // Command "version": the latest release as dotted text.
    QString LatestProgramVersion();
    // Command "downloadurl": the download page of the latest release.
    QString DownloadURL();

private:
    // The parameters every command carries.
    static TURIParams StdParams();
    static void AddUpdateStreamParams(TURIParams* params);
    // The payload of Cmd's answer, joined and trimmed.
    QString PostCommandText(const QString& cmd, TURIParams& params);
};
