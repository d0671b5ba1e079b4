#pragma once

#include "UHelpMgr.h"

// The program ships no compiled help and there is no help viewer to show it, so every help
// request reports that help is not available.
class THTMLHelpMgr : public IHelpMgr
{
public:
    void ShowHelp(const QString& aKeyword) override;
    void ShowContents() override;

    // Whether a help library could be loaded: there is none, so never.
    static bool HelpLibraryAvailable();
};

// Creates a THTMLHelpMgr and registers it; called once at start-up.
void RegisterHTMLHelpMgr();
