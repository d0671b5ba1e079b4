#pragma once

#include "UBaseObjects.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

class QWebEngineProfile;

// The browser engine as the program uses it: one private profile for every page, on which our
// own "res" scheme serves the program's HTML resources and the pages it generates.
//
// A "res://<module>/<name>" URL names a resource (see UResourceUtils) or a generated page. A
// generated page lives at the top of the module's folder, so the relative addresses of its
// pictures, style sheets and scripts resolve to resources just as those of a resource page do.
// Pages of the "res" scheme may load nothing but "res" and "qrc" addresses.
class TWBEngine : public TNoConstructObject
{
public:
    // Registers the "res" scheme with the engine and prepares Qt for it. Must run before the
    // application object is made; a second call does nothing.
    static void RegisterSchemes();

    // The program's profile (off the record: no cache or cookies on disk), made on first use.
    // The application object must exist.
    static QWebEngineProfile* Profile();

    // Generated pages. A page is kept until it is released or replaced; its URL is unique.
    // Content is served as it stands with the given MIME type.
    static QUrl AddPage(const QByteArray& content, const QByteArray& mimeType);
    static void ReleasePage(const QUrl& url);

    // The scheme of our pages.
    static QString ResScheme() { return QStringLiteral("res"); }
    static bool IsResURL(const QUrl& url) { return url.scheme() == ResScheme(); }
};
