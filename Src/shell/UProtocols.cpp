/*
 * Finds a handler for an address and opens web addresses on the desktop. CreateHandler asks the
 * registered classes in order and lets the first that supports the address create the handler;
 * TNulProtocolHandler stands in when none does. A browse handler checks its address in TargetURL,
 * then passes it to a replaceable opener, and its failures surface as EProtocol.
 */
#include "UProtocols.h"

#include "UFileProtocol.h"
#include "UHelpProtocol.h"
#include "UWebProtocol.h"

#include <QDesktopServices>
#include <mutex>
#include <vector>

bool TNulProtocolHandler::SupportsProtocol(const QString&)
{
    return false;
}

// False tells the caller that nothing was done; TBrowseProtocol::Execute instead returns true or
// throws.
bool TNulProtocolHandler::Execute()
{
    return false;
}

namespace
{

// Returned by reference so that SetURLOpener can replace the stored function.
TBrowseProtocol::TURLOpener& URLOpener()
{
    static TBrowseProtocol::TURLOpener opener = [](const QUrl& url) {
        return QDesktopServices::openUrl(url);
    };
    return opener;
}

} // namespace

QString TBrowseProtocol::NormaliseURL(const QString& url)
{
    return url;
}

// The previous opener is returned so that the caller can restore it.
TBrowseProtocol::TURLOpener TBrowseProtocol::SetURLOpener(TURLOpener opener)
{
    TURLOpener previous = std::move(URLOpener());
    URLOpener() = std::move(opener);
    return previous;
}

QUrl TBrowseProtocol::TargetURL() const
{
    // Strict mode rejects malformed text instead of repairing it. The host test also refuses valid
    // addresses without one, such as "mailto:x".
    const QUrl url(NormaliseURL(URL()), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw EProtocol(
            EAssignable::Fmt(QStringLiteral("\"%s\" is not a valid web address"), {URL()}));
    return url;
}

bool TBrowseProtocol::Execute()
{
    Open(TargetURL());
    return true;
}

void TBrowseProtocol::Open(const QUrl& url)
{
    bool opened = false;
    try {
        const TURLOpener& opener = URLOpener();
        // An empty opener counts as a failed open; calling it would throw std::bad_function_call.
        opened = opener && opener(url);
    } catch (const std::exception& e) {
        throw EProtocol(ExceptionMessage(e));
    }
    // The desktop reports a failure only through the result; it must not pass as handled silently.
    if (!opened)
        throw EProtocol(EAssignable::Fmt(QStringLiteral("Cannot open \"%s\""),
                                         {url.toString(QUrl::FullyEncoded)}));
}

// The protocol classes in registration order. Built on first use with the program's own handlers,
// so their order does not hang on the order in which the linker initialises units.
class TProtocolFactory::TProtocolRegistrar
{
public:
    TProtocolRegistrar()
    {
        // Order decides: classes added later are asked only after these four.
        fClasses.push_back(TProtocolClass::Of<TFileProtocol>("TFileProtocol"));
        fClasses.push_back(TProtocolClass::Of<THelpProtocol>("THelpProtocol"));
        fClasses.push_back(TProtocolClass::Of<THTTPProtocol>("THTTPProtocol"));
        fClasses.push_back(TProtocolClass::Of<THTTPSProtocol>("THTTPSProtocol"));
    }

    void Add(const TProtocolClass& cls)
    {
        std::lock_guard<std::mutex> lock(fLock);
        fClasses.push_back(cls);
    }

    // Returns a copy, so handler code runs without the lock held and may itself register a class.
    std::vector<TProtocolClass> Classes() const
    {
        std::lock_guard<std::mutex> lock(fLock);
        return fClasses;
    }

private:
    mutable std::mutex fLock;
    std::vector<TProtocolClass> fClasses;
};

TProtocolFactory::TProtocolRegistrar& TProtocolFactory::Registrar()
{
    static TProtocolRegistrar registrar;
    return registrar;
}

void TProtocolFactory::RegisterProtocol(const TProtocolClass& cls)
{
    // CreateHandler calls both functions without testing them.
    Assert(bool(cls.SupportsProtocol) && bool(cls.Create),
           "TProtocolFactory.RegisterProtocol: incomplete protocol class");
    Registrar().Add(cls);
}

std::unique_ptr<TProtocol> TProtocolFactory::CreateHandler(const QString& url)
{
    for (const TProtocolClass& cls : Registrar().Classes()) {
        if (cls.SupportsProtocol(url))
            return cls.Create(url);
    }
    return std::make_unique<TNulProtocolHandler>(QString());
}

QStringList TProtocolFactory::RegisteredProtocols()
{
    QStringList names;
    for (const TProtocolClass& cls : Registrar().Classes())
        names << cls.Name;
    return names;
}
