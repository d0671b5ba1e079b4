/*
 * Hands each dialog command to a static function of the class that runs the dialog, passing the
 * owner widget first so that they all open over the same window. Results come back as the return
 * value or through reference parameters, which are reset before the call so that a caller's old
 * value cannot pass for an answer. Reloading the database works differently: a worker thread runs
 * behind a wait dialog, is joined, and only then has its error raised in the caller.
 */
#include "UDialogMgr.h"

#include "FmAboutDlg.h"
#include "FmDBUpdateDlg.h"
#include "FmDependenciesDlg.h"
#include "FmDonateDlg.h"
#include "FmFindCompilerDlg.h"
#include "FmFindTextDlg.h"
#include "FmFindXRefsDlg.h"
#include "FmNewsDlg.h"
#include "FmPreferencesDlg.h"
#include "FmPrintDlg.h"
#include "FmProgramUpdatesDlg.h"
#include "FmProxyServerDlg.h"
#include "FmSWAGImportDlg.h"
#include "FmSelectionSearchDlg.h"
#include "FmTestCompileDlg.h"
#include "FmUserBugReportDlg.h"
#include "FmWaitDlg.h"
#include "UDatabaseLoader.h"
#include "UTestUnitDlgMgr.h"
#include "UWaitForThreadUI.h"

#include <QWidget>

TDialogMgr::TDialogMgr(QWidget* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DialogMgr"));
}

QWidget* TDialogMgr::Owner() const
{
    // The constructor takes only a QWidget as parent, so the cast holds as long as nobody
    // reparents the manager to another kind of object.
    return static_cast<QWidget*>(parent());
}

bool TDialogMgr::ExecDBUpdateDlg()
{
    return TDBUpdateDlg::Execute(Owner());
}

bool TDialogMgr::ExecFindCompilerDlg(ISearchPtr& search, bool& refineExisting)
{
    search.reset();
    // Keeps a true left over from an earlier search from narrowing the next one when the dialog
    // does not set it.
    refineExisting = false;
    return TFindCompilerDlg::Execute(Owner(), search, refineExisting);
}

bool TDialogMgr::ExecFindTextDlg(ISearchPtr& search, bool& refineExisting)
{
    search.reset();
    refineExisting = false;
    return TFindTextDlg::Execute(Owner(), search, refineExisting);
}

bool TDialogMgr::ExecFindXRefsDlg(TSnippet* snippet, ISearchPtr& search)
{
    search.reset();
    return TFindXRefsDlg::Execute(Owner(), snippet, search);
}

bool TDialogMgr::ExecSelectionSearchDlg(const TSnippetList* selected, ISearchPtr& search)
{
    search.reset();
    return TSelectionSearchDlg::Execute(Owner(), selected, search);
}

bool TDialogMgr::ExecPreferencesDlg(bool& updateUI)
{
    updateUI = false;
    return TPreferencesDlg::Execute(Owner(), updateUI);
}

bool TDialogMgr::ExecPreferencesDlg(const QString& pageClsName, bool& updateUI)
{
    updateUI = false;
    return TPreferencesDlg::Execute(Owner(), pageClsName, updateUI);
}

bool TDialogMgr::ExecPrintDlg()
{
    return TPrintDlg::Execute(Owner());
}

bool TDialogMgr::ExecProxyServerDlg()
{
    return TProxyServerDlg::Execute(Owner());
}

void TDialogMgr::ShowAboutDlg()
{
    TAboutDlg::Execute(Owner());
}

void TDialogMgr::ShowBugReportDlg()
{
    TUserBugReportDlg::Execute(Owner());
}

void TDialogMgr::ShowDependenciesDlg(const TSnippet* snippet, const QString& helpKeyword,
                                     ISearchPtr& search)
{
    // Clearing before the call means the old search is gone even if the dialog throws and the
    // assignment below never happens.
    search.reset();
    search = TDependenciesDlg::Execute(
        Owner(), snippet,
        TDependenciesDlg::TTabIDs(TDependenciesDlg::TTabID::tiDependsUpon) |
            TDependenciesDlg::TTabID::tiRequiredBy,
        true, helpKeyword);
}

void TDialogMgr::ShowDonateDlg()
{
    TDonateDlg::Execute(Owner());
}

void TDialogMgr::ShowNewsDlg()
{
    TNewsDlg::Execute(Owner());
}

void TDialogMgr::ShowProgramUpdatesDlg()
{
    TProgramUpdatesDlg::Execute(Owner());
}

void TDialogMgr::ShowSWAGImportDlg()
{
    // The imported snippets reach the display through the database's change events.
    TSWAGImportDlg::Execute(Owner());
}

void TDialogMgr::ShowTestCompileDlg(TCompileMgr* compileMgr, const TSnippet* snippet)
{
    TTestCompileDlg::Execute(Owner(), compileMgr, snippet);
}

void TDialogMgr::ShowTestUnitDlg(const TSnippet* snippet)
{
    TTestUnitDlgMgr::DisplayTestUnit(Owner(), snippet);
}

void TDatabaseLoaderUI::Execute(QWidget* owner)
{
    // Declared before join because locals are destroyed in reverse order: join waits first, and
    // the thread object goes only after that, also when Run throws.
    TDatabaseLoaderThread thread;
    // The wait returns early when it has no form to show; the thread is never left running.
    struct TJoin
    {
        TDatabaseLoaderThread& thread;
        ~TJoin() { thread.wait(); }
    } join{thread};
    TWaitForThreadUI::Run(&thread,
                          TWaitDlg::CreateAutoFree(owner, QObject::tr("Loading database...")),
                          cMinDisplayTime, cPauseBeforeDisplay);
    // Not made redundant by join, which acts only on leaving the function: the thread must have
    // finished before its error is looked at on the next line.
    thread.wait();
    thread.RethrowFatalException();
}
