/*
 * Works out the host, the service addresses and the proxy that web requests use. A test host set
 * by the program comes first, then one from the command line, then the host held by TWebHost. The
 * calls without a parameter list pack the test host into a one-item list and pass it to the
 * overloads that take one, so both forms share the same parsing. The host set by the program is
 * shared between threads under a lock; proxy settings are read afresh on each call.
 */
#include "Web.UInfo.h"

#include "UExceptions.h"
#include "UFormat.h"
#include "USettings.h"
#include "UStrUtils.h"
#include "UWebHost.h"

#include <QCoreApplication>
#include <QMutex>

TWebServiceInfo::TWebServiceInfo(const QString& scriptURI, const QString& userAgent,
                                 const QString& mediaType)
    : ScriptURI(scriptURI), UserAgent(userAgent), MediaType(mediaType)
{
}

TWebServiceInfo TWebServiceInfo::Create(const QString& urlTplt, const QString& userAgent,
                                        const QString& mediaType)
{
    // The host is filled in now, so a test server set later does not change an existing object.
    return TWebServiceInfo(TWebInfo::WebServiceURL(urlTplt), userAgent, mediaType);
}

QStringList TWebInfo::CommandLineParams()
{
    // Qt holds the arguments in the application object; without one the list is empty. mid(1)
    // drops the program name.
    if (!QCoreApplication::instance())
        return {};
    return QCoreApplication::arguments().mid(1);
}

namespace
{
QMutex gTestServerLock;
QString gTestServerHost;
} // namespace

void TWebInfo::SetTestServerHost(const QString& host)
{
    // The test server is also the one web host of every address the program shows or opens.
    TWebHost::SetHost(host);
    QMutexLocker lock(&gTestServerLock);
    gTestServerHost = host;
}

QString TWebInfo::TestServerHost()
{
    {
        // The inner block releases the lock before the command line is read.
        QMutexLocker lock(&gTestServerLock);
        if (!gTestServerHost.isEmpty())
            return gTestServerHost;
    }
    return TestServerHost(CommandLineParams());
}

QString TWebInfo::TestServerHost(const QStringList& params)
{
    for (const QString& param : params) {
        const qsizetype eq = param.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // A switch with nothing after the equals sign is passed over, and a later one can still
        // supply the host.
        if (param.left(eq) == QLatin1String("--test-server") && eq + 1 < param.size())
            return param.mid(eq + 1);
    }
    return QString();
}

bool TWebInfo::UsingTestServer()
{
    return !TestServerHost().isEmpty();
}

QString TWebInfo::WebServiceURL(const QString& urlTplt)
{
    return WebServiceURL(urlTplt, TestServerParams());
}

QString TWebInfo::WebServiceURL(const QString& urlTplt, const QStringList& params)
{
    Assert(urlTplt.contains(QLatin1String("%s")),
           "TWebInfo.WebServiceURL: URLTplt contains no host placeholder");
    const QString testHost = TestServerHost(params);
    QString url = urlTplt;
    if (testHost.isEmpty())
        return url.replace(QLatin1String("%s"), WebHost());
    // A test server is one address: the sub-domain labels some services put before the host
    // ("http://swag.%s/") would name a host that does not exist.
    const qsizetype hostStart = url.indexOf(QLatin1String("//"));
    const qsizetype placeholder = url.indexOf(QLatin1String("%s"));
    if (hostStart >= 0 && hostStart + 2 <= placeholder &&
        !url.mid(hostStart + 2, placeholder - hostStart - 2).contains(QLatin1Char('/')))
        url.remove(hostStart + 2, placeholder - hostStart - 2);
    return url.replace(QLatin1String("%s"), testHost);
}

QString TWebInfo::NewsFeedURL(quint16 age)
{
    return NewsFeedURL(age, TestServerParams());
}

QString TWebInfo::NewsFeedURL(quint16 age, const QStringList& params)
{
    return QStringLiteral("http://") + WebHost(params) +
           Format(QStringLiteral("/feeds/site-news-feed?id=pelorin&days=%d"), {int(age)});
}

QString TWebInfo::WebHost()
{
    return WebHost(TestServerParams());
}

// Writes the host in the form that TestServerHost(params) reads back unchanged; with no test host
// the list is empty and the usual host applies.
QStringList TWebInfo::TestServerParams()
{
    const QString host = TestServerHost();
    return host.isEmpty() ? QStringList() : QStringList{QStringLiteral("--test-server=") + host};
}

QString TWebInfo::WebHost(const QStringList& params)
{
    const QString testHost = TestServerHost(params);
    if (!testHost.isEmpty())
        return testHost;
    return TWebHost::Host();
}

TWebProxyInfo TWebInfo::WebProxyInfo()
{
    TWebProxyInfo info;
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssProxyServer);
    info.UseProxy = section->GetBoolean(QStringLiteral("UseProxy"), false);
    // With the proxy off, the remaining items, the password among them, are not read at all. The
    // port falls back to 80.
    if (info.UseProxy) {
        info.IPAddress = section->GetString(QStringLiteral("IPAddress"));
        info.Port = quint16(section->GetInteger(QStringLiteral("Port"), 80));
        info.UserName = section->GetString(QStringLiteral("UserName"));
        info.Password = section->GetEncryptedString(QStringLiteral("Password"));
    }
    return info;
}
