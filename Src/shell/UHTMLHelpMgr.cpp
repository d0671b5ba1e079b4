/*
 * Every request made through the registered manager ends in an EPelorin whose text tells the user
 * that help cannot be shown, because the availability test that both methods run first returns a
 * constant false.
 */
#include "UHTMLHelpMgr.h"

#include "UExceptions.h"

namespace
{

[[noreturn]] void RaiseHelpNotAvailable()
{
    throw EPelorin(QStringLiteral("Sorry, help is not available. ") + QStringLiteral("\n\n") +
                   QStringLiteral("This is because the HTML Help library (hhctrl.ocx) cannot be "
                                  "found."));
}

} // namespace

bool THTMLHelpMgr::HelpLibraryAvailable()
{
    return false;
}

void THTMLHelpMgr::ShowHelp(const QString&)
{
    if (!HelpLibraryAvailable())
        RaiseHelpNotAvailable();
}

void THTMLHelpMgr::ShowContents()
{
    if (!HelpLibraryAvailable())
        RaiseHelpNotAvailable();
}

void RegisterHTMLHelpMgr()
{
    RegisterHelpMgr(std::make_shared<THTMLHelpMgr>());
}
