#pragma once

#include <QString>
#include <memory>

// The help system, as the forms and the help links reach it.
class IHelpMgr
{
public:
    virtual ~IHelpMgr() = default;
    virtual void ShowHelp(const QString& aKeyword) = 0;
    virtual void ShowContents() = 0;
};

using IHelpMgrPtr = std::shared_ptr<IHelpMgr>;

// Installs the process-wide help manager, replacing any earlier one.
void RegisterHelpMgr(const IHelpMgrPtr& aHelpMgr);
// The installed help manager; one must have been registered.
IHelpMgrPtr HelpMgr();
