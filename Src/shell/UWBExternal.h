#pragma once

#include "Browser.UExternalIntf.h"
#include "IntfNotifier.h"

// The object that page scripts reach as window.external: it passes each request of a page to the
// notifier, so a page command does exactly what the matching menu command does. Without a
// notifier every request does nothing. A request that fails is reported through the program's
// exception handler and the call returns normally, so the page's script goes on and never sees
// a script error for it.
class TWBExternal : public IWBExternal12, public ISetNotifier
{
public:
    TWBExternal() = default;

    // ISetNotifier
    void SetNotifier(const INotifierPtr& notifier) override { fNotifier = notifier; }

    // IWBExternal12
    void UpdateDbase() override;
    void DisplaySnippet(const QString& snippetName, bool userDefined, bool newTab) override;
    void ConfigCompilers() override;
    void EditSnippet(const QString& snippetName) override;
    void Donate() override;
    void DisplayCategory(const QString& catID, bool newTab) override;
    void NewSnippet() override;
    void ShowNews() override;
    void CheckForUpdates() override;
    void ShowAboutBox() override;
    void ShowPrefsPage(const QString& clsName) override;

private:
    // Runs Request on the notifier, when there is one, inside the exception guard.
    template <class F> void Notify(F&& request);

    INotifierPtr fNotifier;
};
