#pragma once
#include "FmHelpAware.h"
#include "IntfCommon.h"
#include "IntfNotifier.h"
#include "UImageList.h"
#include "UMultiCastEvents.h"
#include "USearch.h"
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class IView;
class TDetailFrame;
class TFavouritesManager;
class TDialogMgr;
class THistory;
class TMainCompileMgr;
class TMainDisplayMgr;
class TMainWindowSettings;
class TNotifier;
class TOverviewFrame;
class TSnippet;
class TStatusBarMgr;
class TWBExternal;

// The online managers the main window drives, behind interfaces so that the window's library
// does not depend on the online windows' (UPelorinOnlineMgrs implements them).

// The background checks for a newer program and database.
class IUpdateCheckerMgr : public virtual IInterface
{
public:
    virtual void StartThreads() = 0;
    // Returns once every check has stopped.
    virtual void StopThreads() = 0;
};

// The window that shows news and notices as they arrive.
class INotificationDisplayMgr : public virtual IInterface
{
public:
    virtual void Start(QWidget* mainForm) = 0;
    virtual void Stop() = 0;
};

// The program's main window: a tool bar and a menu bar over the overview pane on the left and the
// tabbed detail pane on the right, split by a movable bar, and the status bar. It wires the panes,
// the notifier, the display manager, the history and the status bar together, loads the database,
// and on closing saves the user's work and its own place without asking.
//
// The window is disabled while it builds itself and while the database is being changed, so no
// command runs against half-made state.
class TMainForm : public THelpAwareForm
{
    Q_OBJECT

public:
    static constexpr int cMinWidth = 480;
    static constexpr int cMinHeight = 360;
    // The narrowest the overview may be made, and the room the detail pane always keeps.
    static constexpr int cMinLeftWidth = 160;
    static constexpr int cMinRightWidth = 300;

    explicit TMainForm(QWidget* owner = nullptr);
    ~TMainForm() override;

    // Loads the database through Loader: an EPelorin it raises is reported and the program goes
    // on with what was loaded; any other exception passes on.
    void LoadDatabase(const std::function<void()>& loader);
    // Loads the database again while the program runs.
    void ReloadDatabase();
    // Applies Search to the query (narrowing the current results when Refine is set) and shows
    // the outcome; a search that finds nothing is explained in a message box.
    void DoSearch(const ISearchPtr& search, bool refine);
    // The message for a search that found nothing.
    static QString NothingFoundMessage(bool searchWasActive, bool refine);

    // The "Pelorin 4" caption.
    static QString ProgramCaption();

protected:
    void InitForm() override;
    void AfterShowForm() override;
    // Reads the database from its files.
    virtual void LoadDatabaseFiles();
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

protected:
    // Loads the database again behind the wait dialog.
    virtual void ReloadDatabaseFiles();
    // The window's dialogs, owned by the window.
    virtual TDialogMgr* CreateDialogMgr();

private:
    void BuildControls();
    void BuildActions();
    void ConnectActions();
    void BuildMenus();
    void BuildToolBar();
    void FillCommandBars();
    void SetUpdate(QAction* action, std::function<bool()> enabled);
    // An update handler that judges the current view; never runs without a display manager.
    void SetViewUpdate(QAction* action, std::function<bool(const std::shared_ptr<IView>&)> enabled);
    void OnExecute(QAction* action, std::function<void()> execute);
    std::shared_ptr<IView> CurrentView() const;
    // The snippet of the current view, which must be a snippet view (Assert names the command).
    TSnippet* CurrentSnippet(const char* assertMsg) const;
    bool DatabaseHasSnippets() const;
    void UpdateActions();
    void InitFormSteps();
    void Shutdown();
    // Saves a changed user database on the way out; a failed save is reported and may be tried
    // again, and what the user chooses never stops the rest of the shutdown.
    void SaveUserDatabaseOnExit();
    void DBChangeHandler(void* sender, const TEventInfo& evtInfo);
    void ShowHint(const QString& hint);
    void GoHistory(bool back);
    void TestCompile();
    // Handlers of the argument-carrying actions.
    void ActViewItemExecute(QAction* sender);
    void ActHistoryItemExecute(QAction* sender);
    void ActSelectDetailTabExecute(QAction* sender);
    void ActEditSnippetByNameExecute(QAction* sender);
    void ActShowPrefsPageExecute(QAction* sender);
    void UpdateDatabaseFromWeb();

    QMenuBar* mnuMain;
    QToolBar* tbarMain;
    QWidget* pnlBody;
    QSplitter* splitVert;
    QWidget* pnlLeft;
    QWidget* pnlRight;
    TOverviewFrame* frmOverview;
    TDetailFrame* frmDetail;
    QStatusBar* sbStatusBar;
    QTimer* tmActionUpdate;
    TImageList ilMain;

    // The action list, in its order.
    QAction* actSaveSnippet;
    QAction* actAddSnippet;
    QAction* actDeleteSnippet;
    QAction* actSaveUnit;
    QAction* actWelcome;
    QAction* actEditSnippet;
    QAction* actExit;
    QAction* actAbout;
    QAction* actCopy;
    QAction* actBugReport;
    QAction* actFindCompiler;
    QAction* actFindText;
    QAction* actGoBack;
    QAction* actGoForward;
    QAction* actCopySnippet;
    QAction* actSelectAll;
    QAction* actViewCategorised;
    QAction* actViewAlphabetical;
    QAction* actViewSnippetKinds;
    QAction* actWebSite;
    QAction* actHelpQuickStart;
    QAction* actCompilers;
    QAction* actHelpCompChecks;
    QAction* actHelpContents;
    QAction* actPreferences;
    QAction* actLicense;
    QAction* actHomePage;
    QAction* actFindXRefs;
    QAction* actSelectSnippets;
    QAction* actFindClear;
    QAction* actTestCompile;
    QAction* actViewCompErrs;
    QAction* actViewTestUnit;
    QAction* actTestBug;
    QAction* actNextTab;
    QAction* actPreviousTab;
    QAction* actPrint;
    QAction* actPrivacy;
    QAction* actBackupDatabase;
    QAction* actRestoreDatabase;
    QAction* actSaveDatabase;
    QAction* actUpdateDbase;
    QAction* actSubmit;
    QAction* actExportCode;
    QAction* actImportCode;
    QAction* actCopyInfo;
    QAction* actDonate;
    QAction* actViewDependencies;
    QAction* actCollapseTree;
    QAction* actExpandTree;
    QAction* actExpandNode;
    QAction* actCollapseNode;
    QAction* actCopySource;
    QAction* actProxyServer;
    QAction* actAddCategory;
    QAction* actRenameCategory;
    QAction* actDeleteCategory;
    QAction* actNews;
    QAction* actNewDetailsTab;
    QAction* actCloseDetailsTab;
    QAction* actFAQs;
    QAction* actDuplicateSnippet;
    QAction* actSaveSelection;
    QAction* actLoadSelection;
    QAction* actProgramUpdates;
    QAction* actCloseUnselectedDetailsTabs;
    QAction* actCloseAllDetailsTabs;
    QAction* actFavourites;
    QAction* actAddFavourite;
    QAction* actMoveUserDatabase;
    QAction* actSWAGImport;

    std::shared_ptr<TNotifier> fNotifier;
    std::unique_ptr<THistory> fHistory;
    TMainWindowSettings* fWindowSettings = nullptr;
    std::unique_ptr<TMainDisplayMgr> fMainDisplayMgr;
    std::unique_ptr<TStatusBarMgr> fStatusBarMgr;
    std::shared_ptr<TWBExternal> fWBExternal;
    // Owned by the window.
    TDialogMgr* fDialogMgr = nullptr;
    // Made at start-up, when it reads the compilers' settings; the window owns it.
    TMainCompileMgr* fCompileMgr = nullptr;
    std::unique_ptr<TFavouritesManager> fFavouritesMgr;
    std::shared_ptr<IUpdateCheckerMgr> fUpdateChecker;
    std::shared_ptr<INotificationDisplayMgr> fNotificationDisplay;
    bool fInitialised = false;
    // Whether InitForm already put the overview on its starting tab.
    bool fOverviewInitialised = false;
    bool fDBHandlerRegistered = false;
    bool fShutDown = false;
    // The last load of the database failed: the database refuses to be saved over.
    bool fDatabaseLoadFailed = false;
    // Setting the window up failed part way: it only closes.
    bool fInitFailed = false;
    // The database's files are being read while events are handled; a request to close waits
    // for the window to be complete.
    bool fLoadingFiles = false;
    bool fCloseWhenLoaded = false;
};
