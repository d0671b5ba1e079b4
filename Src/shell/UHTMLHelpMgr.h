#pragma once

#include "UHelpMgr.h"

// The compiled help library the program was written for does not exist on this platform, so
// every help request reports that help is not available.
class THTMLHelpMgr : public IHelpMgr
{
public:
    void ShowHelp(const QString& aKeyword) override;
    void ShowContents() override;

    // Whether the help library could be loaded; never here.
    static bool HelpLibraryAvailable();
};

// Creates a THTMLHelpMgr and registers it; called once at start-up.
void RegisterHTMLHelpMgr();
