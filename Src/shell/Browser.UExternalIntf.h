#pragma once

#include <QString>
#include <memory>

// What page scripts reach as window.external: the requests the detail pages make of the program.
// The names are those the pages' scripts call.
class IWBExternal12
{
public:
    virtual ~IWBExternal12() = default;
    virtual void UpdateDbase() = 0;
    virtual void DisplaySnippet(const QString& snippetName, bool userDefined, bool newTab) = 0;
    virtual void ConfigCompilers() = 0;
    virtual void EditSnippet(const QString& snippetName) = 0;
    virtual void Donate() = 0;
    virtual void DisplayCategory(const QString& catID, bool newTab) = 0;
    virtual void NewSnippet() = 0;
    virtual void ShowNews() = 0;
    virtual void CheckForUpdates() = 0;
    virtual void ShowAboutBox() = 0;
    virtual void ShowPrefsPage(const QString& clsName) = 0;
};
using IWBExternal12Ptr = std::shared_ptr<IWBExternal12>;
