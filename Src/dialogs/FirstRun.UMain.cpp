/*
 * Decides at start-up whether the per-user configuration file has to be made, upgraded or left
 * alone, and carries that out. Execute takes one path for a missing file, where a wizard may bring
 * older files forward, and another for a file stamped by a different program version. Both can end
 * in UpdateUserCfgFile, which first applies the repairs that depend on the installation found,
 * then the steps that depend on the file's format version, and stamps the files last.
 */
#include "FirstRun.UMain.h"

#include "UAppInfo.h"
#include "UExceptions.h"
#include "ULogging.h"

#include <QFileInfo>

// Detection happens here, before anything is copied. InstallID therefore still names the source
// installation after BringForwardUserCfgFile has made the piV4 file, and UpdateUserCfgFile on the
// same object picks the repairs for that source.
TFirstRun::TFirstRun()
    : fInstallInfo(std::make_unique<TInstallInfo>()),
      fUserConfigFile(std::make_unique<TUserConfigFileUpdater>(TAppInfo::UserConfigFileName())),
      fCommonConfigFile(std::make_unique<TCommonConfigFileUpdater>(TAppInfo::AppConfigFileName())),
      fDatabase(
          std::make_unique<TUserDatabaseUpdater>(TInstallInfo::UserDatabaseDirOf(TInstallId::piV4)))
{
}

bool TFirstRun::HaveOldUserCfgFile() const
{
    const QString name = fInstallInfo->PreviousUserConfigFileName();
    return !name.isEmpty() && QFileInfo(name).isFile();
}

bool TFirstRun::HaveOldUserDB() const
{
    const QString name = fInstallInfo->PreviousUserDatabaseFileName();
    return !name.isEmpty() && QFileInfo(name).isFile();
}

void TFirstRun::BringForwardUserCfgFile()
{
    Assert(HaveOldUserCfgFile(), ".BringForwardUserCfgFile: Old config file does not exist");
    fUserConfigFile->CopyFile(fInstallInfo->PreviousUserConfigFileName(),
                              fInstallInfo->IsPreviousUserConfigFileANSI());
}

void TFirstRun::BringForwardUserDB()
{
    Assert(HaveOldUserDB(), ".BringForwardUserDB: Old user database does not exist");
    fDatabase->CopyDatabase(fInstallInfo->PreviousUserDatabaseDir());
}

void TFirstRun::CreateEmptyUserCfgFile()
{
    fUserConfigFile->CreateNewFile();
}

bool TFirstRun::UpdateUserCfgFile(TFirstRunCfgChangeSet& changes)
{
    // Cleared before the version test, so that a refused upgrade reports no losses.
    changes = {};
    TUserConfigFileUpdater& cfg = *fUserConfigFile;
    if (cfg.IsNewerThanProgram())
        return false;

    switch (fInstallInfo->InstallID()) {
    case TInstallId::piOriginal:
        cfg.UpdateFromOriginal();
        changes = TFirstRunCfgChanges::frcHiliter | TFirstRunCfgChanges::frcSourceFormat;
        break;
    case TInstallId::piV1_9:
    case TInstallId::piV2:
        cfg.DeleteHighligherPrefs();
        changes = TFirstRunCfgChanges::frcHiliter;
        break;
    case TInstallId::piV3:
        // The loss is reported only when there was a password to delete, so the user is not asked
        // to enter one that was never set.
        if (cfg.FileVer() <= 6 && cfg.HasProxyPassword()) {
            cfg.DeleteProxyPassword();
            changes = TFirstRunCfgChanges::frcProxyPwd;
        }
        break;
    case TInstallId::piNone:
    case TInstallId::piV4:
        break;
    }

    // From here each test admits all formats below its limit, so an old file passes through the
    // later steps in order. Format 8, for example, skips this step and takes the other four.
    if (cfg.FileVer() < 6)
        cfg.CreateDefaultCodeGenEntries();
    if (cfg.FileVer() < 9) {
        cfg.DeleteDetailsPaneIndex();
        cfg.UpdateCodeGenEntries();
    }
    if (cfg.FileVer() <= 10)
        cfg.RenameMainWindowSection();
    if (cfg.FileVer() < 12)
        cfg.UpdateNamespaces();
    if (cfg.FileVer() < 15)
        cfg.UpdateFindXRefs();

    cfg.Stamp();
    fCommonConfigFile->Stamp();
    return true;
}

TFirstRunOutcome TFirstRunMgr::Execute(const TFirstRunWizardHook& offerWizard)
{
    const QString userFile = TAppInfo::UserConfigFileName();
    TFirstRunCfgChangeSet changes;
    if (!QFileInfo::exists(userFile)) {
        TFirstRun firstRun;
        if ((firstRun.HaveOldUserCfgFile() || firstRun.HaveOldUserDB()) && offerWizard)
            offerWizard(firstRun);
        // Checked again because the hook may have made the file, which must not be replaced by an
        // empty one. In that case Execute runs no upgrade of its own.
        if (!QFileInfo::exists(userFile)) {
            firstRun.CreateEmptyUserCfgFile();
            // A file without a version counts as format 1, so the new empty file meets all five
            // version tests and gets the default entries as well.
            firstRun.UpdateUserCfgFile(changes);
        }
        return TFirstRunOutcome::froCreated;
    }
    // The static check comes before a TFirstRun is made, which spares an ordinary start the search
    // for earlier installations.
    if (TConfigFileUpdater::IsCurrentProgramVer(userFile))
        return TFirstRunOutcome::froNone;
    TFirstRun firstRun;
    if (!firstRun.UpdateUserCfgFile(changes)) {
        qCWarning(lcSettings).noquote()
            << "The configuration file" << userFile
            << "was written by a newer version of the program; it is left as "
               "it is and not downgraded.";
        return TFirstRunOutcome::froKeptNewer;
    }
    return TFirstRunOutcome::froUpgraded;
}
