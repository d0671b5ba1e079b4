#pragma once

#include "FirstRun.UConfigFile.h"
#include "FirstRun.UDatabase.h"
#include "FirstRun.UInstallInfo.h"

#include <QFlags>
#include <functional>
#include <memory>

// What bringing earlier preferences forward could not keep.
enum class TFirstRunCfgChanges
{
    frcHiliter = 0x1,     // highlighter customisations were lost
    frcProxyPwd = 0x2,    // the proxy password must be entered again
    frcSourceFormat = 0x4 // source-format preferences may have been lost
};
Q_DECLARE_FLAGS(TFirstRunCfgChangeSet, TFirstRunCfgChanges)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFirstRunCfgChangeSet)

// The first-run work on this user's files: what an earlier installation left, bringing it
// forward, and upgrading the per-user configuration file.
class TFirstRun
{
public:
    TFirstRun();
    TFirstRun(const TFirstRun&) = delete;
    TFirstRun& operator=(const TFirstRun&) = delete;

    const TInstallInfo& InstallInfo() const { return *fInstallInfo; }

    bool HaveOldUserCfgFile() const;
    bool HaveOldUserDB() const;
    void BringForwardUserCfgFile();
    void BringForwardUserDB();
    void CreateEmptyUserCfgFile();
    // Upgrades the per-user file step by step and stamps both files, writing each once. A per-user
    // file written by a newer program is left as it is, as are both files then: the result is
    // False and Changes is empty.
    bool UpdateUserCfgFile(TFirstRunCfgChangeSet& changes);

private:
    std::unique_ptr<TInstallInfo> fInstallInfo;
    std::unique_ptr<TUserConfigFileUpdater> fUserConfigFile;
    std::unique_ptr<TCommonConfigFileUpdater> fCommonConfigFile;
    std::unique_ptr<TUserDatabaseUpdater> fDatabase;
};

// What the start-up check did.
enum class TFirstRunOutcome
{
    froNone,     // the configuration belongs to this program version already
    froCreated,  // first run for this user: the per-user file was made (or brought forward)
    froUpgraded, // the per-user file came from another program version and was upgraded
    froKeptNewer // the per-user file came from a newer program version and was left alone
};

// Offers the first-run wizard, which may bring earlier files forward through the object given.
using TFirstRunWizardHook = std::function<void(TFirstRun&)>;

class TFirstRunMgr
{
public:
    TFirstRunMgr() = delete;
    // Runs before the main window exists. The hook is asked only on a user's first run when an
    // earlier installation left a configuration file or a user database; without a hook nothing
    // is brought forward.
    static TFirstRunOutcome Execute(const TFirstRunWizardHook& offerWizard = {});
};
