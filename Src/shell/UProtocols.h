#pragma once

#include "UBaseObjects.h"
#include "UExceptions.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

// Links in our pages that are not calls into the program are offered to the protocol handlers
// before the browser control follows them. The first handler that supports a URL carries it out
// outside the control and the navigation is cancelled; when none does, the control navigates.

// An error while carrying out a link; shown to the user in an error box.
class EProtocol : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(EProtocol, EPelorin)
};

class TProtocol
{
public:
    explicit TProtocol(const QString& url) : fURL(url) {}
    virtual ~TProtocol() = default;
    TProtocol(const TProtocol&) = delete;
    TProtocol& operator=(const TProtocol&) = delete;

    const QString& URL() const { return fURL; }
    // True when the URL was dealt with here and the browser must not navigate.
    virtual bool Execute() = 0;

private:
    QString fURL;
};

// Stands in when no handler supports a URL: the browser navigates itself.
class TNulProtocolHandler : public TProtocol
{
public:
    using TProtocol::TProtocol;
    static bool SupportsProtocol(const QString& url);
    bool Execute() override;
};

// Opens its URL with the desktop's default handler, never through a shell or a command line.
class TBrowseProtocol : public TProtocol
{
public:
    using TProtocol::TProtocol;
    // Whatever opens a URL on the desktop; false when it could not be opened.
    using TURLOpener = std::function<bool(const QUrl&)>;

    static QString NormaliseURL(const QString& url);
    bool Execute() override;

    // Replaces the desktop opener (tests record what would be opened); returns the previous one.
    static TURLOpener SetURLOpener(TURLOpener opener);

protected:
    // Hands Url to the opener; any failure becomes EProtocol with the caught message.
    static void Open(const QUrl& url);
    // The URL to open, checked; raises EProtocol when it is not well formed.
    virtual QUrl TargetURL() const;
};

// A protocol class: its name, whether it supports a URL, and the making of an instance for a
// URL it supports.
struct TProtocolClass
{
    QString Name;
    std::function<bool(const QString&)> SupportsProtocol;
    std::function<std::unique_ptr<TProtocol>(const QString&)> Create;

    template <class T> static TProtocolClass Of(const char* name)
    {
        return {QString::fromLatin1(name),
                [](const QString& url) { return T::SupportsProtocol(url); },
                [](const QString& url) { return std::unique_ptr<TProtocol>(new T(url)); }};
    }
};

class TProtocolFactory : public TNoConstructObject
{
public:
    // Appends a protocol class; earlier registrations win when two support a URL.
    static void RegisterProtocol(const TProtocolClass& cls);
    // The first registered class supporting Url, built with Url; else a null handler with an
    // empty URL.
    static std::unique_ptr<TProtocol> CreateHandler(const QString& url);
    // Names of the registered classes in registration order.
    static QStringList RegisteredProtocols();

private:
    class TProtocolRegistrar;
    static TProtocolRegistrar& Registrar();
};
