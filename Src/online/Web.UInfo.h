#pragma once

#include "UBaseObjects.h"
#include "UWebHost.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// What a web-service client needs to know.
struct TWebServiceInfo
{
    QString ScriptURI; // full URL of the service, host filled in
    QString UserAgent;
    QString MediaType; // preferred media type, sent in the Accept header

    TWebServiceInfo() = default;
    TWebServiceInfo(const QString& scriptURI, const QString& userAgent, const QString& mediaType);
    // ScriptURI is TWebInfo::WebServiceURL(URLTplt).
    static TWebServiceInfo Create(const QString& urlTplt, const QString& userAgent,
                                  const QString& mediaType);
};

// The user's proxy server, from settings section "ProxyServer". When UseProxy is false the other
// fields stay empty.
struct TWebProxyInfo
{
    bool UseProxy = false;
    QString IPAddress;
    quint16 Port = 0;
    QString UserName;
    QString Password; // stored enciphered; never log or show it
};

// The one place that knows the web host, the service URLs, the news feed and the proxy.
class TWebInfo : public TNoConstructObject
{
public:
    // The host the services and the news feed live on unless the test-server switch says
    // otherwise: the program's one web host (TWebHost), item "WebHost" of section "Application"
    // unless set for this run, else DefaultWebHost.
    static constexpr const char* WebHostItem = TWebHost::SettingItem;
    static constexpr const char* DefaultWebHost = TWebHost::DefaultHost;

    // The host the program set (its argument handling, or a test), else the value of the first
    // "--test-server=host" command-line parameter with a host; empty when there is none.
    static QString TestServerHost();
    // Sends every web request of the program to Host ("127.0.0.1:8080"); empty goes back to the
    // command line. Set it before any thread makes a request.
    static void SetTestServerHost(const QString& host);
    // The same over given parameters (the program name not among them).
    static QString TestServerHost(const QStringList& params);
    static bool UsingTestServer();

    // URLTplt with its "%s" replaced by the test-server host when one is given (any sub-domain
    // labels in front of the placeholder dropped: a test server is one address), else by the
    // configured web host.
    static QString WebServiceURL(const QString& urlTplt);
    static QString WebServiceURL(const QString& urlTplt, const QStringList& params);

    // The news feed for the last Age days on the web host.
    static QString NewsFeedURL(quint16 age);
    static QString NewsFeedURL(quint16 age, const QStringList& params);

    // The test-server host when the switch gives one (every web request of the program then goes
    // there: services, news feed, bug tracker and the other pages), else the configured host.
    static QString WebHost();
    static QString WebHost(const QStringList& params);
    // Read from the settings each time.
    static TWebProxyInfo WebProxyInfo();

private:
    static QStringList CommandLineParams();
    // The switch as a parameter list for the overloads that take one.
    static QStringList TestServerParams();
};
