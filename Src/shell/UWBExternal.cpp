/*
 * Forwards page requests to the current notifier, with the null check and the exception handling
 * kept in one template, Notify. Each public method wraps its arguments in a lambda that names the
 * matching notifier call. Notify runs that lambda before it returns, on the caller's thread.
 */
#include "UWBExternal.h"

#include "UExceptionHandler.h"

#include <exception>

template <class F> void TWBExternal::Notify(F&& request)
{
    // Held for the call: a request may replace the notifier.
    const INotifierPtr notifier = fNotifier;
    if (!notifier)
        return;
    try {
        request(*notifier);
    } catch (...) {
        // The catch-all also takes exceptions not derived from std::exception, so none unwinds
        // into the caller.
        TExceptionHandler::Handle(std::current_exception());
    }
}

void TWBExternal::UpdateDbase()
{
    Notify([](INotifier& n) { n.UpdateDbase(); });
}

void TWBExternal::DisplaySnippet(const QString& snippetName, bool userDefined, bool newTab)
{
    // Capturing by reference works because the request is never stored: the parameters outlive the
    // call.
    Notify([&](INotifier& n) { n.DisplaySnippet(snippetName, userDefined, newTab); });
}

void TWBExternal::ConfigCompilers()
{
    Notify([](INotifier& n) { n.ConfigCompilers(); });
}

void TWBExternal::EditSnippet(const QString& snippetName)
{
    Notify([&](INotifier& n) { n.EditSnippet(snippetName); });
}

void TWBExternal::Donate()
{
    Notify([](INotifier& n) { n.Donate(); });
}

void TWBExternal::DisplayCategory(const QString& catID, bool newTab)
{
    Notify([&](INotifier& n) { n.DisplayCategory(catID, newTab); });
}

void TWBExternal::NewSnippet()
{
    Notify([](INotifier& n) { n.NewSnippet(); });
}

void TWBExternal::ShowNews()
{
    Notify([](INotifier& n) { n.ShowNews(); });
}

void TWBExternal::CheckForUpdates()
{
    Notify([](INotifier& n) { n.CheckForUpdates(); });
}

void TWBExternal::ShowAboutBox()
{
    Notify([](INotifier& n) { n.ShowAboutBox(); });
}

void TWBExternal::ShowPrefsPage(const QString& clsName)
{
    Notify([&](INotifier& n) { n.ShowPrefsPage(clsName); });
}
