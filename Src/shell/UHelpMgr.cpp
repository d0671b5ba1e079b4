/*
 * Holds the single help manager of the process behind a mutex; RegisterHelpMgr has to run before
 * the first HelpMgr call, which asserts otherwise.
 */
#include "UHelpMgr.h"

#include "UExceptions.h"

#include <mutex>

namespace
{
std::mutex gLock;
IHelpMgrPtr gHelpMgr;
} // namespace

void RegisterHelpMgr(const IHelpMgrPtr& aHelpMgr)
{
    Assert(aHelpMgr != nullptr, "RegisterHelpMgr: AHelpMgr is nil");
    std::lock_guard<std::mutex> lock(gLock);
    gHelpMgr = aHelpMgr;
}

IHelpMgrPtr HelpMgr()
{
    // The shared pointer is copied under the lock, so the caller's manager stays alive even if
    // another is registered meanwhile.
    IHelpMgrPtr helpMgr;
    {
        std::lock_guard<std::mutex> lock(gLock);
        helpMgr = gHelpMgr;
    }
    Assert(helpMgr != nullptr, "HelpMgr: PvtHelpMgr is nil");
    return helpMgr;
}
