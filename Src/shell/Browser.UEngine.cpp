/*
 * Serves the program's pages to the web engine, from memory or from resource files. AddPage stores
 * a page in a table under a fresh URL; the scheme handler looks each request up there first and
 * falls back to a resource, so both kinds share one address space. The interceptor, on the same
 * profile, refuses what those pages request from elsewhere. RegisterSchemes has to run before the
 * application object exists and Profile after it. The table has no lock, so pages must be added
 * and released on the thread that serves them.
 */
#include "Browser.UEngine.h"

#include "ULogging.h"
#include "UResourceUtils.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace
{
// Generated pages by URL. Owned by the scheme handler's thread, the application's.
struct TPage
{
    QByteArray Content;
    QByteArray MimeType;
};

QHash<QUrl, TPage>& Pages()
{
    static QHash<QUrl, TPage> pages;
    return pages;
}

QByteArray MimeTypeOf(const QString& fileName)
{
    // Only the part after the last dot counts, in lower case: "Logo.PNG" gives "png". A name
    // without a dot has an empty suffix and is served as HTML.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm") || suffix.isEmpty())
        return QByteArrayLiteral("text/html");
    // Style sheets and scripts name their encoding, as page resources are written: without it
    // they would take the encoding of the page that links them, and a generated page is UTF-16.
    if (suffix == QLatin1String("css"))
        return QByteArrayLiteral("text/css; charset=windows-1252");
    if (suffix == QLatin1String("js"))
        return QByteArrayLiteral("text/javascript; charset=windows-1252");
    // MatchExtension goes by the name alone and does not read the file.
    return QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name().toUtf8();
}

class TResSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl url = job->requestUrl();
        // Pages are stored under their bare URL, so a request ending in "~page-3.html#top" must
        // lose its fragment to find "~page-3.html".
        QUrl key = url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery);
        const auto page = Pages().constFind(key);
        if (page != Pages().constEnd()) {
            Reply(job, page->Content, page->MimeType);
            return;
        }
        const QString file = ResourceFilePathFromURL(key.toString());
        QFile f(file);
        // Each path through this method ends in a reply or a failure; a job left without either
        // would keep the page waiting.
        if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) {
            qCDebug(lcBrowser) << "no resource for" << url;
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        Reply(job, f.readAll(), MimeTypeOf(file));
    }

private:
    static void Reply(QWebEngineUrlRequestJob* job, const QByteArray& content,
                      const QByteArray& mimeType)
    {
        // The engine reads the buffer after this function has returned, so it belongs to the job
        // and goes with it. The data is set before opening because QBuffer refuses setData while
        // open.
        auto* buffer = new QBuffer(job);
        buffer->setData(content);
        buffer->open(QIODevice::ReadOnly);
        job->reply(mimeType, buffer);
    }
};

// Our pages load only what the program holds: their own scheme and the engine's resources. A
// top-level navigation is not a load of the page: the frames route links themselves.
class TResPageInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        // The first-party URL is that of the page shown, so pages of other schemes load without
        // this restriction.
        if (!TWBEngine::IsResURL(info.firstPartyUrl()))
            return;
        if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
            return;
        const QString scheme = info.requestUrl().scheme();
        if (scheme == TWBEngine::ResScheme() || scheme == QLatin1String("qrc"))
            return;
        qCInfo(lcBrowser) << "blocked" << info.requestUrl() << "from" << info.firstPartyUrl();
        info.block(true);
    }
};

// The number last used. It only grows, so the URL of a released page is not given to another one.
quint64 gNextPage = 0;
} // namespace

void TWBEngine::RegisterSchemes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QWebEngineUrlScheme scheme(ResScheme().toLatin1());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                    QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
    // Qt takes this attribute into account only when it is set before the application object is
    // made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

QWebEngineProfile* TWBEngine::Profile()
{
    // The application owns the profile. The QPointer turns null when the profile is deleted, so a
    // later call makes a new one instead of returning a dangling pointer.
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        Q_ASSERT(qApp);
        profile = new QWebEngineProfile(qApp); // no storage name: off the record
        profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        // Neither this call nor the next takes ownership; making the profile the parent keeps both
        // objects alive as long as it can call them.
        profile->installUrlSchemeHandler(ResScheme().toLatin1(), new TResSchemeHandler(profile));
        profile->setUrlRequestInterceptor(new TResPageInterceptor(profile));
    }
    return profile;
}

QUrl TWBEngine::AddPage(const QByteArray& content, const QByteArray& mimeType)
{
    const QUrl url(MakeResourcePath(TModuleHandle::Program()) +
                   QStringLiteral("~page-%1.html").arg(++gNextPage));
    Pages().insert(url, TPage{content, mimeType});
    return url;
}

void TWBEngine::ReleasePage(const QUrl& url)
{
    // Releasing an unknown URL does nothing. A later request for a released page falls through to
    // the resource lookup.
    Pages().remove(url);
}
