#include "Web.UInfo.h"

#include "UExceptions.h"
#include "UFormat.h"
#include "USettings.h"
#include "UStrUtils.h"
#include "UWebHost.h"

#include <QCoreApplication>

TWebServiceInfo::TWebServiceInfo(const QString& scriptURI, const QString& userAgent,
                                 const QString& mediaType)
    : ScriptURI(scriptURI), UserAgent(userAgent), MediaType(mediaType)
{
}

TWebServiceInfo TWebServiceInfo::Create(const QString& urlTplt, const QString& userAgent,
                                        const QString& mediaType)
{
    return TWebServiceInfo(TWebInfo::WebServiceURL(urlTplt), userAgent, mediaType);
}

QStringList TWebInfo::CommandLineParams()
{
    if (!QCoreApplication::instance())
        return {};
    return QCoreApplication::arguments().mid(1);
}

QString TWebInfo::TestServerHost()
{
    return TestServerHost(CommandLineParams());
}

QString TWebInfo::TestServerHost(const QStringList& params)
{
    for (const QString& param : params) {
        const qsizetype eq = param.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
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
    return WebServiceURL(urlTplt, CommandLineParams());
}

QString TWebInfo::WebServiceURL(const QString& urlTplt, const QStringList& params)
{
    Assert(urlTplt.contains(QLatin1String("%s")),
           "TWebInfo.WebServiceURL: URLTplt contains no host placeholder");
    const QString testHost = TestServerHost(params);
    QString url = urlTplt;
    return url.replace(QLatin1String("%s"), testHost.isEmpty() ? WebHost() : testHost);
}

QString TWebInfo::NewsFeedURL(quint16 age)
{
    return QStringLiteral("http://") + WebHost() +
           Format(QStringLiteral("/feeds/site-news-feed?id=pelorin&days=%d"), {int(age)});
}

QString TWebInfo::WebHost()
{
    return TWebHost::Host();
}

TWebProxyInfo TWebInfo::WebProxyInfo()
{
    TWebProxyInfo info;
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssProxyServer);
    info.UseProxy = section->GetBoolean(QStringLiteral("UseProxy"), false);
    if (info.UseProxy) {
        info.IPAddress = section->GetString(QStringLiteral("IPAddress"));
        info.Port = quint16(section->GetInteger(QStringLiteral("Port"), 80));
        info.UserName = section->GetString(QStringLiteral("UserName"));
        info.Password = section->GetEncryptedString(QStringLiteral("Password"));
    }
    return info;
}
