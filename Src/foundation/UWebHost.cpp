/*
 * Builds the web addresses the program uses from one host name, chosen anew at each call. Host
 * takes the override in gOverride first, then the stored setting, then the built-in default; URL
 * and SecureURL put a scheme before it and a path after it, and the page methods only supply the
 * path. Because nothing is cached, a call to SetHost affects the next address built, but not
 * strings already handed out.
 */
#include "UWebHost.h"

#include "UFormat.h"
#include "USettings.h"
#include "UStrUtils.h"

#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

namespace
{
// Set from the user-interface thread at start-up, read from workers too.
QMutex gOverrideLock;
QString gOverride;
} // namespace

bool TWebHost::IsValidHost(const QString& host)
{
    if (host.isEmpty() || host != host.trimmed())
        return false;
    // Nothing that would change the address beyond its authority: no scheme, user, path, query
    // or fragment.
    for (const QChar c : host)
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('@') ||
            c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('\\'))
            return false;
    const QUrl url(QStringLiteral("http://") + host + QLatin1Char('/'), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && url.path() == QLatin1String("/");
}

QString TWebHost::Host()
{
    {
        // The inner block releases the lock before the settings are read, so the mutex guards
        // gOverride and nothing else.
        QMutexLocker lock(&gOverrideLock);
        if (!gOverride.isEmpty())
            return gOverride;
    }
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssApplication);
    const QString host = StrTrim(section->GetString(QString::fromLatin1(SettingItem)));
    return IsValidHost(host) ? host : QString::fromLatin1(DefaultHost);
}

void TWebHost::SetHost(const QString& host)
{
    // IsValidHost refuses an empty string, but here empty means "drop the override", so it has to
    // bypass the check.
    if (!host.isEmpty() && !IsValidHost(host))
        throw EWebHost(Format(QStringLiteral("\"%s\" is not a web host: give a host name or "
                                             "address with an optional port, like "
                                             "\"localhost:8080\""),
                              {host}));
    QMutexLocker lock(&gOverrideLock);
    gOverride = host;
}

QString TWebHost::URL(const QString& path)
{
    Assert(path.startsWith(QLatin1Char('/')), "TWebHost.URL: Path must start with \"/\"");
    return QStringLiteral("http://") + Host() + path;
}

QString TWebHost::SecureURL(const QString& path)
{
    Assert(path.startsWith(QLatin1Char('/')), "TWebHost.SecureURL: Path must start with \"/\"");
    return QStringLiteral("https://") + Host() + path;
}

QString TWebHost::WebSiteURL()
{
    return URL(QStringLiteral("/"));
}

QString TWebHost::HomePageURL()
{
    return URL(QStringLiteral("/url/pelorin-home"));
}

QString TWebHost::FAQsURL()
{
    return URL(QStringLiteral("/url/pelorin-faq"));
}

QString TWebHost::BugTrackerURL()
{
    return URL(QStringLiteral("/url/pelorin-bugs"));
}

QString TWebHost::DonateURL()
{
    return SecureURL(QStringLiteral("/url/pelorin-donate"));
}

QString TWebHost::MainDBWebPageURL()
{
    return URL(QStringLiteral("/url/pelorin-database"));
}
