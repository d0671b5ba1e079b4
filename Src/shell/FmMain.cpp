/*
 * Runs the program's main window, from building its commands to saving everything when it closes.
 * The constructor makes the controls, actions, menus and tool bar with the window disabled; the
 * first showing makes the managers, loads the database and enables the window, and AfterShowForm
 * fills the panes. A command goes from its action to a lambda in ConnectActions and on to a
 * manager, and searches meet in DoSearch. Update handlers decide which commands are enabled, after
 * a command and on a timer. Shutdown stops the background work, saves and frees managers, once,
 * whether a close or the destructor calls it.
 */
#include "FmMain.h"

#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "Favourites.UManager.h"
#include "FmCodeSubmitDlg.h"
#include "FmDBUpdateDlg.h"
#include "FmNewsDlg.h"
#include "FmSnippetsEditorDlg.h"
#include "FmSplash.h"
#include "FmUserDataPathDlg.h"
#include "FrDetail.h"
#include "FrOverview.h"
#include "UActionFactory.h"
#include "UArgActions.h"
#include "UCodeShareDlgs.h"
#include "UCodeShareMgr.h"
#include "UCompResHTML.h"
#include "UCompileMgr.h"
#include "UCopyInfoMgr.h"
#include "UCopySourceMgr.h"
#include "UDatabaseLoader.h"
#include "UDialogMgr.h"
#include "UDlgHelper.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UHTMLHelpMgr.h"
#include "UHelpMgr.h"
#include "UHistory.h"
#include "UHistoryMenus.h"
#include "UMainDisplayMgr.h"
#include "UMessageBox.h"
#include "UNotifier.h"
#include "UNulDropTarget.h"
#include "UPageSetupDialogEx.h"
#include "UPelorinOnlineMgrs.h"
#include "UPrintEngine.h"
#include "UPrintMgr.h"
#include "UPrinterFactory.h"
#include "UQuery.h"
#include "USaveSnippetMgr.h"
#include "USaveSourceDlg.h"
#include "USaveUnitMgr.h"
#include "USelectionIODlgs.h"
#include "USelectionIOMgr.h"
#include "UStatusBarMgr.h"
#include "UUserDBMgr.h"
#include "UView.h"
#include "UWBCommandBars.h"
#include "UWBExternal.h"
#include "UWindowSettings.h"
#include "Web.UInfo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace
{
// How often the actions' availability is brought up to date while the window is idle.
constexpr int cActionUpdateMs = 150;

// The panes are the window's children: the display manager only borrows them.
template <class T> std::shared_ptr<IInterface> Borrowed(T* pane)
{
    // The cast goes by way of IPaneInfo to name which IInterface base is meant. The deleter does
    // nothing, so when the display manager lets go of its pointer the pane lives on until its
    // parent widget deletes it.
    return std::shared_ptr<IInterface>(static_cast<IInterface*>(static_cast<IPaneInfo*>(pane)),
                                       [](IInterface*) {});
}

QIcon StdIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback)
{
    // fromTheme gives the fallback only when the desktop's theme has no icon of that name; the
    // style's picture is fetched in either case.
    return QIcon::fromTheme(QString::fromLatin1(name), StdIcon(fallback));
}

// The pictures of the window's commands: a theme icon, and Qt's own where the theme has none.
struct TImage
{
    const char* ThemeName;
    QStyle::StandardPixmap Fallback;
};

// Indexes of the pictures in the window's image list, in cImages' order.
enum TImageIdx
{
    // Counting starts at 0, which makes the first picture a valid index; the action list uses -1
    // for a command without one.
    iiGoBack,
    iiGoForward,
    iiWelcome,
    iiCopy,
    iiSelectAll,
    iiCloseTab,
    iiExpand,
    iiCollapse,
    iiExit,
    iiTestCompile,
    iiSaveSnippet,
    iiSaveUnit,
    iiPrint,
    iiFindText,
    iiFindCompiler,
    iiFindXRefs,
    iiSelectSnippets,
    iiFindClear,
    iiAddSnippet,
    iiEditSnippet,
    iiDeleteSnippet,
    iiDuplicateSnippet,
    iiSaveDatabase,
    iiBackupDatabase,
    iiRestoreDatabase,
    iiMoveDatabase,
    iiUpdateDbase,
    iiAddFavourite,
    iiFavourites,
    iiHelpContents,
    iiHelpTopic,
    iiAbout,
    iiWeb,
    iiPreferences,
    iiCompilers,
    iiBugReport,
    iiNewTab,
    iiDependencies,
    iiViewCompErrs,
    iiViewTestUnit,
    iiExportCode,
    iiImportCode,
    iiSubmit,
    iiAddCategory,
    iiRenameCategory,
    iiDeleteCategory,
    iiNews,
    iiDonate,
    iiProgramUpdates,
    iiProxyServer,
    iiSaveSelection,
    iiLoadSelection,
};

// Row n is the picture of the TImageIdx value n: iiCopy is 3, and the fourth row is edit-copy.
// BuildControls adds the rows to ilMain in this order, so a new picture needs its name and its row
// at the same position in both lists, or the commands after it show the wrong icons.
const TImage cImages[] = {
    {"go-previous", QStyle::SP_ArrowBack},
    {"go-next", QStyle::SP_ArrowForward},
    {"go-home", QStyle::SP_DirHomeIcon},
    {"edit-copy", QStyle::SP_FileDialogContentsView},
    {"edit-select-all", QStyle::SP_FileDialogListView},
    {"window-close", QStyle::SP_DialogCloseButton},
    {"list-add", QStyle::SP_ToolBarVerticalExtensionButton},
    {"list-remove", QStyle::SP_ToolBarHorizontalExtensionButton},
    {"application-exit", QStyle::SP_DialogCloseButton},
    {"system-run", QStyle::SP_MediaPlay},
    {"document-save-as", QStyle::SP_DialogSaveButton},
    {"document-save", QStyle::SP_DialogSaveButton},
    {"document-print", QStyle::SP_FileIcon},
    {"edit-find", QStyle::SP_FileDialogContentsView},
    {"system-search", QStyle::SP_FileDialogDetailedView},
    {"edit-find-replace", QStyle::SP_FileDialogInfoView},
    {"view-list-details", QStyle::SP_FileDialogListView},
    {"edit-clear", QStyle::SP_DialogResetButton},
    {"document-new", QStyle::SP_FileIcon},
    {"document-properties", QStyle::SP_FileDialogDetailedView},
    {"edit-delete", QStyle::SP_TrashIcon},
    {"edit-paste", QStyle::SP_FileLinkIcon},
    {"document-save", QStyle::SP_DriveHDIcon},
    {"document-save-as", QStyle::SP_DriveFDIcon},
    {"document-revert", QStyle::SP_BrowserReload},
    {"folder-move", QStyle::SP_DirLinkIcon},
    {"view-refresh", QStyle::SP_BrowserReload},
    {"bookmark-new", QStyle::SP_DialogYesButton},
    {"user-bookmarks", QStyle::SP_DirLinkIcon},
    {"help-contents", QStyle::SP_DialogHelpButton},
    {"help-browser", QStyle::SP_MessageBoxQuestion},
    {"help-about", QStyle::SP_MessageBoxInformation},
    {"applications-internet", QStyle::SP_DriveNetIcon},
    {"preferences-system", QStyle::SP_ComputerIcon},
    {"preferences-other", QStyle::SP_ComputerIcon},
    {"dialog-warning", QStyle::SP_MessageBoxWarning},
    {"tab-new", QStyle::SP_FileDialogNewFolder},
    {"view-list-tree", QStyle::SP_FileDialogDetailedView},
    {"dialog-error", QStyle::SP_MessageBoxCritical},
    {"text-x-generic", QStyle::SP_FileIcon},
    {"document-send", QStyle::SP_ArrowUp},
    {"document-open", QStyle::SP_DialogOpenButton},
    {"mail-send", QStyle::SP_ArrowRight},
    {"folder-new", QStyle::SP_FileDialogNewFolder},
    {"edit-rename", QStyle::SP_FileDialogDetailedView},
    {"edit-delete", QStyle::SP_TrashIcon},
    {"internet-news-reader", QStyle::SP_MessageBoxInformation},
    {"emblem-favorite", QStyle::SP_DialogYesButton},
    {"system-software-update", QStyle::SP_BrowserReload},
    {"network-server", QStyle::SP_DriveNetIcon},
    {"document-save", QStyle::SP_DialogSaveButton},
    {"document-open", QStyle::SP_DialogOpenButton},
};

// The maker's web site, where the home page, the site and the questions asked often live.
QUrl WebSiteURL(const QString& path)
{
    // The path brings its own leading slash: "/" alone gives the root of the site. The host comes
    // from TWebInfo, so these addresses follow whatever host that class answers.
    return QUrl(QStringLiteral("https://") + TWebInfo::WebHost() + path);
}

QKeySequence Keys(QKeyCombination combination)
{
    // Qt::CTRL | Qt::Key_N is one QKeyCombination, and the sequence made of it holds that single
    // chord.
    return QKeySequence(combination);
}

bool IsSnippetView(const IViewPtr& view)
{
    // A null view answers false too, since the cast of a null pointer is null, so an update
    // handler may pass on whatever view is current.
    return std::dynamic_pointer_cast<ISnippetView>(view) != nullptr;
}

} // namespace

// Builds what is visible and no more: the managers that the commands work on come with the first
// showing, in InitForm. The build steps depend on this order: the actions take their icons from
// the list BuildControls fills, and the menus and the tool bar hold the actions.
TMainForm::TMainForm(QWidget* owner) : THelpAwareForm(owner)
{
    // FormCreate: nothing is offered until InitForm has wired everything.
    try {
        setObjectName(QStringLiteral("MainForm"));
        // Dialogs opened with no owner sit over this window.
        TDlgHelper::SetMainForm(this);
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        setMinimumSize(cMinWidth, cMinHeight);
        resize(900, 640);
        setEnabled(false);
        BuildControls();
        BuildActions();
        BuildMenus();
        BuildToolBar();
    } catch (...) {
        // The destructor of an object whose constructor throws never runs, so the main form
        // registered above must be taken back here; otherwise the dialog helper would keep a
        // pointer to a window that is gone.
        TDlgHelper::SetMainForm(nullptr);
        setEnabled(true);
        if (TSplashForm* splash = TSplashForm::Instance())
            splash->RequestClose();
        throw;
    }
}

TMainForm::~TMainForm()
{
    // Does nothing if a close has already done the work. The child controls are still there at
    // this point, as the QWidget destructor deletes them later, so Shutdown can still read the
    // pane's width and stop the timer.
    Shutdown();
    // Another window may have been registered since; only this window's own entry is cleared.
    if (TDlgHelper::MainForm() == this)
        TDlgHelper::SetMainForm(nullptr);
}

QString TMainForm::ProgramCaption()
{
    return QStringLiteral("Pelorin 4");
}

void TMainForm::BuildControls()
{
    // Comes first: the tool bar takes its icon size from the list below, and BuildActions takes
    // its icons from it.
    for (const TImage& image : cImages)
        ilMain.Add(ThemeIcon(image.ThemeName, image.Fallback));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    mnuMain = new QMenuBar(this);
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    layout->setMenuBar(mnuMain);

    tbarMain = new QToolBar(this);
    tbarMain->setObjectName(QStringLiteral("tbarMain"));
    tbarMain->setIconSize(ilMain.Size());
    tbarMain->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(tbarMain);

    pnlBody = new QWidget(this);
    pnlBody->setObjectName(QStringLiteral("pnlBody"));
    auto* bodyLayout = new QHBoxLayout(pnlBody);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the body all the height that the tool bar and the status bar do not
    // need.
    layout->addWidget(pnlBody, 1);

    splitVert = new QSplitter(Qt::Horizontal, pnlBody);
    splitVert->setObjectName(QStringLiteral("splitVert"));
    // Dragging the bar stops at a pane's minimum width instead of folding the pane away to
    // nothing.
    splitVert->setChildrenCollapsible(false);
    bodyLayout->addWidget(splitVert);

    // The smallest widths keep the overview usable and leave the detail pane its room, both
    // while the bar is dragged and when the window shrinks.
    pnlLeft = new QWidget(splitVert);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setMinimumWidth(cMinLeftWidth);
    auto* leftLayout = new QVBoxLayout(pnlLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    frmOverview = new TOverviewFrame(pnlLeft);
    frmOverview->setObjectName(QStringLiteral("frmOverview"));
    leftLayout->addWidget(frmOverview);

    pnlRight = new QWidget(splitVert);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    pnlRight->setMinimumWidth(cMinRightWidth);
    auto* rightLayout = new QVBoxLayout(pnlRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    frmDetail = new TDetailFrame(pnlRight);
    frmDetail->setObjectName(QStringLiteral("frmDetail"));
    rightLayout->addWidget(frmDetail);

    // The order fixes the indexes: 0 is the overview and 1 the details, both for the stretch
    // factors here and for the two sizes InitFormSteps sets.
    splitVert->addWidget(pnlLeft);
    splitVert->addWidget(pnlRight);
    // With factors 0 and 1 a wider window gives the extra width to the details, and the overview
    // keeps the width the user chose.
    splitVert->setStretchFactor(0, 0);
    splitVert->setStretchFactor(1, 1);

    sbStatusBar = new QStatusBar(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    layout->addWidget(sbStatusBar);

    tmActionUpdate = new QTimer(this);
    tmActionUpdate->setObjectName(QStringLiteral("tmActionUpdate"));
    // Only set up here; InitForm starts the timer once the managers exist.
    tmActionUpdate->setInterval(cActionUpdateMs);
    connect(tmActionUpdate, &QTimer::timeout, this, [this] { UpdateActions(); });
}

// Makes a yes-or-no rule into the action's update handler. TControlStateMgr runs it on each Update
// while the window is enabled, which the timer asks for every 150 ms, so the rule must be quick
// and have no side effects. A second call for the same action replaces the first rule.
void TMainForm::SetUpdate(QAction* action, std::function<bool()> enabled)
{
    CtrlStateMgr().SetUpdateHandler(
        action, [action, enabled = std::move(enabled)] { action->setEnabled(enabled()); });
}

// For rules that depend on the view on display. The display manager is tested first, so a rule is
// not asked before InitFormSteps has made the manager or after Shutdown has freed it; the command
// is then simply disabled.
void TMainForm::SetViewUpdate(QAction* action,
                              std::function<bool(const std::shared_ptr<IView>&)> enabled)
{
    SetUpdate(action, [this, enabled = std::move(enabled)] {
        return fMainDisplayMgr && enabled(fMainDisplayMgr->CurrentView());
    });
}

// Unlike SetUpdate, a second call adds to the first: both functions would run. The window is the
// connection's context, so nothing runs once it is destroyed.
void TMainForm::OnExecute(QAction* action, std::function<void()> execute)
{
    connect(action, &QAction::triggered, this, std::move(execute));
}

// Meant for commands in progress: it uses the display manager without a check, so it may not be
// called before InitFormSteps has made the manager or after Shutdown has freed it.
IViewPtr TMainForm::CurrentView() const
{
    return fMainDisplayMgr->CurrentView();
}

// For commands that need a snippet on display. The message begins with a dot and follows the class
// name, as in "TMainForm.actFindXRefsExecute: Current view is not a snippet". The callers' update
// handlers require a snippet view too, so a failure here means that the rule and the command no
// longer agree.
TSnippet* TMainForm::CurrentSnippet(const char* assertMsg) const
{
    const auto view = std::dynamic_pointer_cast<ISnippetView>(CurrentView());
    Assert(view != nullptr,
           QString::fromLatin1(metaObject()->className()) + QString::fromLatin1(assertMsg));
    return view->GetSnippet();
}

bool TMainForm::DatabaseHasSnippets() const
{
    // Counts the whole database and not the current search result, so the search commands stay
    // available after a search has narrowed the display.
    return Database()->GetSnippets()->Count() > 0;
}

namespace
{
// One row of the action list: what the user sees of a command.
struct TActionDef
{
    // The member that will hold the action, named by pointer so that one loop can fill them all.
    QAction* TMainForm::*Field;
    const char* Name;
    const char* Category; // empty: the command is in no menu
    const char* Caption;
    const char* ShortHint;
    const char* LongHint;
    // Empty for a command with no shortcut, or for one that gets its shortcut in InitFormSteps.
    QKeySequence Shortcut;
    // A TImageIdx value, or -1 for no icon.
    int Image;
};
} // namespace

// Makes one action for each row of a table, then adds what the table cannot express: second
// shortcuts and check marks. A new command needs a row here, a member for its Field and an entry
// in ConnectActions; without an update handler there it is enabled whenever the window is.
void TMainForm::BuildActions()
{
    using M = TMainForm;
    const auto ctrl = [](Qt::Key key) { return Keys(Qt::CTRL | key); };
    // Shift and Ctrl are joined to the key itself, so shiftCtrl(Qt::Key_N) is the single chord
    // Shift+Ctrl+N, distinct from the Ctrl+N that ctrl(Qt::Key_N) gives.
    const auto shiftCtrl = [](Qt::Key key) { return Keys(Qt::SHIFT | Qt::CTRL | key); };
    const auto shiftAlt = [](Qt::Key key) { return Keys(Qt::SHIFT | Qt::ALT | key); };
    // In the order of the action list. The tree commands get their keypad shortcuts at start-up.
    const TActionDef defs[] = {
        {&M::actSaveSnippet, "actSaveSnippet", "File", "Save Annotated Source...",
         "Save annotated source code",
         "Save the annotated source code of the selected snippet or category to a file",
         shiftCtrl(Qt::Key_N), iiSaveSnippet},
        {&M::actAddSnippet, "actAddSnippet", "Snippets", "New Snippet...", "Create new snippet",
         "Create a new snippet and add it to the user database", ctrl(Qt::Key_Insert),
         iiAddSnippet},
        {&M::actDeleteSnippet, "actDeleteSnippet", "Snippets", "Delete Snippet", "Delete snippet",
         "Delete the selected snippet from the user database", ctrl(Qt::Key_Delete),
         iiDeleteSnippet},
        {&M::actSaveUnit, "actSaveUnit", "File", "Save Unit...", "Save unit",
         "Generate and save a Pascal unit containing the snippets in the current selection",
         ctrl(Qt::Key_U), iiSaveUnit},
        {&M::actWelcome, "actWelcome", "View", "Welcome Page", "Welcome page",
         "Display the welcome page", Keys(Qt::ALT | Qt::Key_Home), iiWelcome},
        {&M::actEditSnippet, "actEditSnippet", "Snippets", "Edit Snippet...", "Edit snippet",
         "Edit the selected user-defined snippet", ctrl(Qt::Key_F2), iiEditSnippet},
        {&M::actExit, "actExit", "File", "Exit", "Exit", "Close the application", {}, iiExit},
        {&M::actAbout,
         "actAbout",
         "Help",
         "About...",
         "About box",
         "Display the program's about box",
         {},
         iiAbout},
        {&M::actCopy, "actCopy", "Edit", "Copy", "Copy", "Copy the selected text to the clipboard",
         ctrl(Qt::Key_C), iiCopy},
        {&M::actBugReport,
         "actBugReport",
         "Tools",
         "Report Bug Online...",
         "Report a bug",
         "Report a bug using the online bug tracker",
         {},
         iiBugReport},
        {&M::actFindCompiler, "actFindCompiler", "Search", "Find Compiler(s)...",
         "Find compiler(s)", "Search for all snippets with a given compiler compatibility",
         shiftCtrl(Qt::Key_F), iiFindCompiler},
        {&M::actFindText, "actFindText", "Search", "Find Text...", "Find text",
         "Search for all snippets containing specified text", ctrl(Qt::Key_F), iiFindText},
        {&M::actGoBack, "actGoBack", "View", "Previous", "Previous item",
         "Display the previous item in the history list", Keys(Qt::ALT | Qt::Key_Left), iiGoBack},
        {&M::actGoForward, "actGoForward", "View", "Next", "Next item",
         "Display the next item in the history list", Keys(Qt::ALT | Qt::Key_Right), iiGoForward},
        {&M::actCopySnippet, "actCopySnippet", "Edit", "Copy Annotated Source",
         "Copy annotated source code",
         "Copy the annotated source code of the selected snippet or category to the clipboard",
         ctrl(Qt::Key_N), iiCopy},
        {&M::actSelectAll, "actSelectAll", "Edit", "Select All", "Select all text",
         "Select all text in the Details pane", ctrl(Qt::Key_A), iiSelectAll},
        {&M::actViewCategorised,
         "actViewCategorised",
         "View",
         "Categorised Snippets",
         "Categorised snippets",
         "View snippets grouped by category",
         {},
         -1},
        {&M::actViewAlphabetical,
         "actViewAlphabetical",
         "View",
         "Alphabetical Snippets",
         "Alphabetical snippets",
         "View snippets in alphabetical order grouped by initial letter",
         {},
         -1},
        {&M::actViewSnippetKinds,
         "actViewSnippetKinds",
         "View",
         "Snippets By Kind",
         "Snippets by kind",
         "View snippets grouped by kind",
         {},
         -1},
        {&M::actWebSite,
         "actWebSite",
         "Help",
         "Corvane Website",
         "Visit Corvane website",
         "Display the Corvane website in the default web browser",
         {},
         iiWeb},
        {&M::actHelpQuickStart,
         "actHelpQuickStart",
         "Help",
         "QuickStart Guide",
         "QuickStart guide",
         "Display the QuickStart help page",
         {},
         iiHelpTopic},
        {&M::actCompilers,
         "actCompilers",
         "Tools",
         "Configure Compilers...",
         "Configure compilers",
         "Configure the program to use installed Delphi or Free Pascal compilers",
         {},
         iiCompilers},
        {&M::actHelpCompChecks,
         "actHelpCompChecks",
         "Help",
         "About Compiler Checks",
         "About compiler checks",
         "Display help about test-compiling snippets",
         {},
         iiHelpTopic},
        {&M::actHelpContents, "actHelpContents", "Help", "Contents", "Help contents",
         "Display the help contents page", Keys(Qt::Key_F1), iiHelpContents},
        {&M::actPreferences,
         "actPreferences",
         "Tools",
         "Preferences...",
         "Preferences",
         "Customise the program",
         {},
         iiPreferences},
        {&M::actLicense,
         "actLicense",
         "Help",
         "License",
         "View license",
         "View the end user license agreement",
         {},
         iiHelpTopic},
        {&M::actHomePage,
         "actHomePage",
         "Help",
         "Pelorin Home Page",
         "Pelorin home page",
         "Display Pelorin's web page in the default web browser",
         {},
         iiWeb},
        {&M::actFindXRefs, "actFindXRefs", "Search", "Find Cross Refs...", "Find X-refs",
         "Search for cross references to and/or from the selected snippet", ctrl(Qt::Key_R),
         iiFindXRefs},
        {&M::actSelectSnippets, "actSelectSnippets", "Search", "Select Snippets...",
         "Select snippets", "Manually select the snippets to be displayed", shiftCtrl(Qt::Key_S),
         iiSelectSnippets},
        {&M::actFindClear, "actFindClear", "Search", "Show All", "Show all snippets",
         "Clear the last search and display all snippets", shiftCtrl(Qt::Key_A), iiFindClear},
        {&M::actTestCompile, "actTestCompile", "Compile", "Test Compile Snippet...", "Test compile",
         "Test compile the currently selected snippet using all configured compilers",
         Keys(Qt::Key_F9), iiTestCompile},
        {&M::actViewCompErrs,
         "actViewCompErrs",
         "Compile",
         "View Compile Errors...",
         "View compile errors",
         "Display any errors and warnings resulting from the last test compilation",
         {},
         iiViewCompErrs},
        {&M::actViewTestUnit,
         "actViewTestUnit",
         "Compile",
         "View Test Unit...",
         "View test unit",
         "Display the unit used to test compile the selected snippet",
         {},
         iiViewTestUnit},
        {&M::actTestBug, "actTestBug", "", "", "", "",
         Keys(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_B), -1},
        {&M::actNextTab, "actNextTab", "", "actNextTab", "", "", ctrl(Qt::Key_Tab), -1},
        {&M::actPreviousTab, "actPreviousTab", "", "actPreviousTab", "", "",
         shiftCtrl(Qt::Key_Backtab), -1},
        {&M::actPrint, "actPrint", "File", "Print...", "Print",
         "Print the selected snippet or category", ctrl(Qt::Key_P), iiPrint},
        {&M::actPrivacy,
         "actPrivacy",
         "Help",
         "Privacy Statement",
         "View privacy statement",
         "View the program's privacy statement",
         {},
         iiHelpTopic},
        {&M::actBackupDatabase,
         "actBackupDatabase",
         "Database",
         "Backup User Database...",
         "Backup user database",
         "Backup the user-defined snippet database",
         {},
         iiBackupDatabase},
        {&M::actRestoreDatabase,
         "actRestoreDatabase",
         "Database",
         "Restore User Database...",
         "Restore user database",
         "Restore the user-defined snippet database from a backup",
         {},
         iiRestoreDatabase},
        {&M::actSaveDatabase, "actSaveDatabase", "Database", "Save User Database",
         "Save user database", "Save all changes to the user-defined snippet database",
         ctrl(Qt::Key_S), iiSaveDatabase},
        {&M::actUpdateDbase,
         "actUpdateDbase",
         "Database",
         "Update From Web...",
         "Update database from web",
         "Update the main snippet database from the internet",
         {},
         iiUpdateDbase},
        {&M::actSubmit,
         "actSubmit",
         "Snippets",
         "Submit Snippets...",
         "Submit",
         "Submit one or more snippets for possible inclusion in the main database",
         {},
         iiSubmit},
        {&M::actExportCode,
         "actExportCode",
         "Snippets",
         "Export Snippets...",
         "Export snippets",
         "Export one or more snippets to a file",
         {},
         iiExportCode},
        {&M::actImportCode,
         "actImportCode",
         "Snippets",
         "Import Snippets...",
         "Import snippets",
         "Import one or more snippets from a file",
         {},
         iiImportCode},
        {&M::actCopyInfo, "actCopyInfo", "Edit", "Copy Information", "Copy information",
         "Copy information about the selected snippet to the clipboard", ctrl(Qt::Key_I), iiCopy},
        {&M::actDonate,
         "actDonate",
         "Help",
         "Donate...",
         "Donate",
         "Make a PayPal donation to support Pelorin development",
         {},
         iiDonate},
        {&M::actViewDependencies, "actViewDependencies", "View", "Dependencies...",
         "View dependencies",
         "Display the names of snippets that depend on, or are required, by the selected snippet",
         ctrl(Qt::Key_D), iiDependencies},
        {&M::actCollapseTree,
         "actCollapseTree",
         "View",
         "Collapse All Sections",
         "Collapse all sections",
         "Collapse all sections in the Overview pane",
         {},
         iiCollapse},
        {&M::actExpandTree,
         "actExpandTree",
         "View",
         "Expand All Sections",
         "Expand all sections",
         "Expand all sections in the Overview pane",
         {},
         iiExpand},
        {&M::actExpandNode,
         "actExpandNode",
         "View",
         "Expand Section",
         "Expand section",
         "Expand the current section of the Overview pane",
         {},
         iiExpand},
        {&M::actCollapseNode,
         "actCollapseNode",
         "View",
         "Collapse Section",
         "Collapse section",
         "Collapse the current section of the Overview pane",
         {},
         iiCollapse},
        {&M::actCopySource, "actCopySource", "Edit", "Copy Source Code", "Copy source code",
         "Copy the source code of the selected snippet to the clipboard", shiftCtrl(Qt::Key_C),
         iiCopy},
        {&M::actProxyServer,
         "actProxyServer",
         "Tools",
         "Proxy Server...",
         "Configure proxy server",
         "Configure any proxy server to be used by Pelorin when accessing web services",
         {},
         iiProxyServer},
        {&M::actAddCategory,
         "actAddCategory",
         "Categories",
         "New Category...",
         "New category",
         "Create a new category and add it to the user database",
         {},
         iiAddCategory},
        {&M::actRenameCategory,
         "actRenameCategory",
         "Categories",
         "Rename Category...",
         "Rename category",
         "Rename a user-defined category",
         {},
         iiRenameCategory},
        {&M::actDeleteCategory,
         "actDeleteCategory",
         "Categories",
         "Delete Category...",
         "Delete category",
         "Delete an empty category from the user database",
         {},
         iiDeleteCategory},
        {&M::actNews,
         "actNews",
         "Help",
         "Pelorin News...",
         "Pelorin news",
         "Display news about Pelorin and the online database",
         {},
         iiNews},
        {&M::actNewDetailsTab, "actNewDetailsTab", "View", "New Tab", "New tab",
         "Create a new, empty, tab the Details pane", ctrl(Qt::Key_T), iiNewTab},
        {&M::actCloseDetailsTab, "actCloseDetailsTab", "View", "Close Tab", "Close tab",
         "Close the currently selected tab in the Details pane", ctrl(Qt::Key_F4), iiCloseTab},
        {&M::actFAQs,
         "actFAQs",
         "Help",
         "FAQs",
         "FAQs",
         "Display Pelorin's online Frequently Asked Questions in the default browser",
         {},
         iiWeb},
        {&M::actDuplicateSnippet, "actDuplicateSnippet", "Snippets", "Duplicate Snippet",
         "Duplicate snippet",
         "Duplicate the selected snippet and add it to the user-defined database",
         shiftCtrl(Qt::Key_D), iiDuplicateSnippet},
        {&M::actSaveSelection, "actSaveSelection", "File", "Save Selection...",
         "Save current selection", "Save information about the current snippet selection to a file",
         shiftAlt(Qt::Key_S), iiSaveSelection},
        {&M::actLoadSelection, "actLoadSelection", "File", "Load Selection...",
         "Load saved selection",
         "Restore the snippet selection recorded in a previously saved file", shiftAlt(Qt::Key_L),
         iiLoadSelection},
        {&M::actProgramUpdates,
         "actProgramUpdates",
         "Tools",
         "Check For Program Updates...",
         "Check for program updates",
         "Check online for newer versions of Pelorin",
         {},
         iiProgramUpdates},
        {&M::actCloseUnselectedDetailsTabs, "actCloseUnselectedDetailsTabs", "View",
         "Close All Other Tabs", "Close all other tabs",
         "Close all tabs in the Details pane except for the current tab", shiftCtrl(Qt::Key_F4),
         -1},
        {&M::actCloseAllDetailsTabs,
         "actCloseAllDetailsTabs",
         "View",
         "Close All Tabs",
         "Close all tabs",
         "Close all tabs in the Details pane",
         {},
         -1},
        {&M::actFavourites, "actFavourites", "Snippets", "Show Favourites...", "Show favourites",
         "Display the Favourites dialogue box", Keys(Qt::Key_F4), iiFavourites},
        {&M::actAddFavourite, "actAddFavourite", "Snippets", "Add To Favourites",
         "Add to favourites", "Make the selected snippet a Favourite", shiftAlt(Qt::Key_F),
         iiAddFavourite},
        {&M::actMoveUserDatabase,
         "actMoveUserDatabase",
         "Database",
         "Move User Database...",
         "Move user database",
         "Move the user-defined snippet database to a new directory",
         {},
         iiMoveDatabase},
        {&M::actSWAGImport,
         "actSWAGImport",
         "Snippets",
         "Import Snippets From SWAG...",
         "Import snippets from SWAG",
         "Import one or more snippets into the user database from the online SWAG database",
         {},
         iiImportCode},
    };
    for (const TActionDef& def : defs) {
        // The window must be the parent: TControlStateMgr finds the actions among the form's
        // children, and ConnectActions goes through its direct children.
        auto* action = new QAction(tr(def.Caption), this);
        // Code depends on the name: BuildToolBar derives the names of the buttons from it.
        action->setObjectName(QString::fromLatin1(def.Name));
        action->setProperty("category", QString::fromLatin1(def.Category));
        // A command without a hint shows no tool tip rather than repeating its caption.
        action->setToolTip(*def.ShortHint ? tr(def.ShortHint) : QString());
        action->setStatusTip(*def.LongHint ? tr(def.LongHint) : QString());
        if (!def.Shortcut.isEmpty())
            action->setShortcut(def.Shortcut);
        // The browser and the tree take keys before the window does: the commands' shortcuts
        // must work wherever the focus is inside the window.
        action->setShortcutContext(Qt::WindowShortcut);
        // Index 0 is a real picture, iiGoBack, so only a negative number means no icon.
        if (def.Image >= 0)
            action->setIcon(ilMain.Icon(def.Image));
        // A shortcut works only for an action that has been added to a widget. The commands for
        // the next and the previous tab and the test command are in no menu or tool bar of this
        // window, and this call is what makes their keys work.
        addAction(action);
        this->*def.Field = action;
    }
    // Ctrl held opens the item in a new tab, so the shortcut with Ctrl is the same command.
    actGoBack->setShortcuts(
        {Keys(Qt::ALT | Qt::Key_Left), Keys(Qt::CTRL | Qt::ALT | Qt::Key_Left)});
    // setShortcuts replaces the list, so the shortcut from the table is given again beside the one
    // with Ctrl. GoHistory looks at the keyboard itself to learn whether Ctrl was held.
    actGoForward->setShortcuts(
        {Keys(Qt::ALT | Qt::Key_Right), Keys(Qt::CTRL | Qt::ALT | Qt::Key_Right)});
    // Qt reports Shift+Tab as Backtab; the plain form is kept for keyboards that send it.
    actPreviousTab->setShortcuts({shiftCtrl(Qt::Key_Backtab), shiftCtrl(Qt::Key_Tab)});
    // The update handlers in ConnectActions keep the ticks right by comparing each action with the
    // overview's selected tab; no action group is involved.
    for (QAction* action : {actViewCategorised, actViewAlphabetical, actViewSnippetKinds})
        action->setCheckable(true);
    // Last, because ConnectActions uses the action members and the child actions made above.
    ConnectActions();
}

// Gives the commands their work and many of them a rule for when they are enabled. The rules test
// a manager for null before they use it, while the commands do not: a command starts only from an
// enabled action, and that needs an enabled window and, where there is a rule, its consent.
void TMainForm::ConnectActions()
{
    // Nothing below runs before InitForm has made the managers: the window is disabled until
    // then, and a disabled window's actions are disabled.

    // File.
    OnExecute(actSaveSnippet, [this] { TSaveSnippetMgr::Execute(CurrentView()); });
    SetViewUpdate(actSaveSnippet, &TSaveSnippetMgr::CanHandleView);
    OnExecute(actSaveUnit, [] { TSaveUnitMgr::Execute(Query()->GetSelection()); });
    SetUpdate(actSaveUnit, [this] { return DatabaseHasSnippets(); });
    OnExecute(actSaveSelection, [] { TSelectionIOMgr::SaveCurrentSelection(); });
    SetUpdate(actSaveSelection, &TSelectionIOMgr::CanSaveCurrentSelection);
    // A false answer leaves the display as it is. The loaded selection replaces the current search
    // instead of narrowing it, hence the false for refine.
    OnExecute(actLoadSelection, [this] {
        ISearchPtr search;
        if (TSelectionIOMgr::LoadSelectionSearch(search))
            DoSearch(search, false);
    });
    SetUpdate(actLoadSelection, [this] { return DatabaseHasSnippets(); });
    // The view is tested before the dialog opens, so that nobody is asked for print settings for a
    // view that cannot be printed.
    OnExecute(actPrint, [this] {
        Assert(TPrintMgr::CanPrint(CurrentView()),
               QString::fromLatin1(metaObject()->className()) +
                   QStringLiteral(".actPrintExecute: View kind not vkRoutine"));
        if (fDialogMgr->ExecPrintDlg())
            TPrintMgr::Print(CurrentView());
    });
    SetViewUpdate(actPrint, &TPrintMgr::CanPrint);
    // Leaves by the same way as the button in the title bar, so closeEvent decides: it puts the
    // close off while the files are read, and otherwise runs Shutdown.
    connect(actExit, &QAction::triggered, this, &QWidget::close);

    // Edit.
    OnExecute(actCopy, [this] { fMainDisplayMgr->CopyToClipboard(); });
    SetUpdate(actCopy, [this] { return fMainDisplayMgr && fMainDisplayMgr->CanCopy(); });
    OnExecute(actCopyInfo, [this] { TCopyInfoMgr::Execute(CurrentView()); });
    SetViewUpdate(actCopyInfo, &TCopyInfoMgr::CanHandleView);
    OnExecute(actCopySnippet, [this] { TCopySnippetMgr::Execute(CurrentView()); });
    SetViewUpdate(actCopySnippet, &TCopySnippetMgr::CanHandleView);
    OnExecute(actCopySource, [this] { TCopySourceMgr::Execute(CurrentView()); });
    SetViewUpdate(actCopySource, &TCopySourceMgr::CanHandleView);
    OnExecute(actSelectAll, [this] { fMainDisplayMgr->SelectAll(); });
    SetUpdate(actSelectAll, [this] { return fMainDisplayMgr && fMainDisplayMgr->CanSelectAll(); });

    // View.
    OnExecute(actGoBack, [this] { GoHistory(true); });
    OnExecute(actGoForward, [this] { GoHistory(false); });
    // These two counts keep GoHistory from being started with an empty list, which it treats as a
    // bug.
    SetUpdate(actGoBack, [this] { return fHistory && fHistory->BackListCount() > 0; });
    SetUpdate(actGoForward, [this] { return fHistory && fHistory->ForwardListCount() > 0; });
    OnExecute(actWelcome, [this] { fMainDisplayMgr->ShowWelcomePage(); });
    SetUpdate(actWelcome, [this] { return DatabaseHasSnippets(); });
    const QList<QAction*> overviewTabs = {actViewCategorised, actViewAlphabetical,
                                          actViewSnippetKinds};
    // The position in the list is the overview's tab number: 0 categorised, 1 alphabetical, 2 by
    // kind. The list given to the notifier in InitFormSteps has the same order, and both must
    // match the tabs of the overview.
    for (int tab = 0; tab < overviewTabs.size(); ++tab) {
        QAction* action = overviewTabs[tab];
        action->setData(tab);
        OnExecute(action, [this, tab] {
            fMainDisplayMgr->SelectOverviewTab(tab);
            // Qt flips the tick of a checkable action before it sends triggered, so choosing the
            // style that is already ticked would leave it unticked. Running the handlers at once
            // puts the ticks right for all three.
            UpdateActions();
        });
        // SetUpdate would only enable the action. This handler also sets the tick from the tab
        // selected now, and so follows a tab change that did not come from the command.
        CtrlStateMgr().SetUpdateHandler(action, [this, action, tab] {
            action->setEnabled(true);
            action->setChecked(fMainDisplayMgr && fMainDisplayMgr->SelectedOverviewTab() == tab);
        });
    }
    OnExecute(actNewDetailsTab, [this] { fMainDisplayMgr->CreateNewDetailsTab(); });
    // The three close commands differ only in the option. It is captured by value, because the
    // lambdas live on with their connections after ConnectActions returns. One rule,
    // CanCloseDetailsTab, serves all three.
    const auto closeTabs = [this](QAction* action, TDetailPageTabCloseOptions option) {
        OnExecute(action, [this, option] { fMainDisplayMgr->CloseDetailsTabs(option); });
        SetUpdate(action,
                  [this] { return fMainDisplayMgr && fMainDisplayMgr->CanCloseDetailsTab(); });
    };
    closeTabs(actCloseDetailsTab, TDetailPageTabCloseOptions::dtcSelected);
    closeTabs(actCloseAllDetailsTabs, TDetailPageTabCloseOptions::dtcAll);
    closeTabs(actCloseUnselectedDetailsTabs, TDetailPageTabCloseOptions::dtcAllExceptSelected);
    // These two have no update handler, so TControlStateMgr enables them whenever the window is
    // enabled.
    OnExecute(actNextTab, [this] { fMainDisplayMgr->SelectNextActiveTab(); });
    OnExecute(actPreviousTab, [this] { fMainDisplayMgr->SelectPreviousActiveTab(); });
    OnExecute(actViewDependencies, [this] {
        TSnippet* snippet = CurrentSnippet(".actViewDependenciesExecute: Snippet view expected");
        ISearchPtr search;
        // The dialog answers through search: left null, it asks for no new search and the display
        // stays as it is.
        fDialogMgr->ShowDependenciesDlg(snippet, QStringLiteral("DependenciesDlg"), search);
        if (search)
            DoSearch(search, false);
    });
    SetViewUpdate(actViewDependencies, &IsSnippetView);
    const QList<std::pair<QAction*, TTreeNodeAction>> treeActions = {
        {actExpandNode, TTreeNodeAction::taExpandNode},
        {actExpandTree, TTreeNodeAction::taExpandAll},
        {actCollapseNode, TTreeNodeAction::taCollapseNode},
        {actCollapseTree, TTreeNodeAction::taCollapseAll}};
    for (const auto& [action, state] : treeActions) {
        action->setData(int(state));
        // Writing state = state makes a copy under the same name. Before C++20 a lambda could not
        // capture a name from a structured binding directly.
        OnExecute(action,
                  [this, state = state] { fMainDisplayMgr->UpdateOverviewTreeState(state); });
        SetUpdate(action, [this, state = state] {
            return fMainDisplayMgr && fMainDisplayMgr->CanUpdateOverviewTreeState(state);
        });
    }

    // Search.
    OnExecute(actFindText, [this] {
        ISearchPtr search;
        // Starts as false, which means a fresh search, in case the dialog leaves it alone; true
        // makes DoSearch look within the current result.
        bool refine = false;
        if (fDialogMgr->ExecFindTextDlg(search, refine))
            DoSearch(search, refine);
    });
    OnExecute(actFindCompiler, [this] {
        ISearchPtr search;
        bool refine = false;
        if (fDialogMgr->ExecFindCompilerDlg(search, refine))
            DoSearch(search, refine);
    });
    OnExecute(actFindXRefs, [this] {
        TSnippet* snippet = CurrentSnippet(".actFindXRefsExecute: Current view is not a snippet");
        ISearchPtr search;
        if (fDialogMgr->ExecFindXRefsDlg(snippet, search))
            DoSearch(search, false);
    });
    SetViewUpdate(actFindXRefs, &IsSnippetView);
    // The dialog is given the current selection to start from, but the search it answers replaces
    // the present one and does not refine it.
    OnExecute(actSelectSnippets, [this] {
        ISearchPtr search;
        if (fDialogMgr->ExecSelectionSearchDlg(Query()->GetSelection(), search))
            DoSearch(search, false);
    });
    for (QAction* action : {actFindText, actFindCompiler, actSelectSnippets})
        SetUpdate(action, [this] { return DatabaseHasSnippets(); });
    OnExecute(actFindClear, [this] {
        // The query is put back first, so that the panes and the status bar are then refreshed
        // from its new state.
        Query()->Reset();
        fMainDisplayMgr->UpdateDisplayedQuery();
        fStatusBarMgr->Update();
    });
    SetUpdate(actFindClear, [] { return Query()->IsSearchActive(); });

    // Snippets.
    OnExecute(actAddSnippet, [this] { TUserDBMgr::AddSnippet(); });
    OnExecute(actEditSnippet, [this] {
        Assert(TUserDBMgr::CanEdit(CurrentView()),
               QString::fromLatin1(metaObject()->className()) +
                   QStringLiteral(".actEditSnippetExecute: Can't edit current view item"));
        // Editing goes by the snippet's name through the notifier, which gets an edit action in
        // InitFormSteps; that action ends in ActEditSnippetByNameExecute. The cast relies on
        // CanEdit having accepted the view just before.
        fNotifier->EditSnippet(
            std::dynamic_pointer_cast<ISnippetView>(CurrentView())->GetSnippet()->Name());
    });
    OnExecute(actDeleteSnippet, [this] {
        // This is also the rule that enables the command, so the assertion fails only if the view
        // has changed since the actions were last updated.
        Assert(TUserDBMgr::CanEdit(CurrentView()),
               QString::fromLatin1(metaObject()->className()) +
                   QStringLiteral(".actDeleteSnippetExecute: Can't delete current view item"));
        TUserDBMgr::DeleteSnippet(CurrentView());
    });
    // The shared rule of editing and deleting: a user-defined snippet is shown.
    SetViewUpdate(actEditSnippet, &TUserDBMgr::CanEdit);
    SetViewUpdate(actDeleteSnippet, &TUserDBMgr::CanEdit);
    OnExecute(actDuplicateSnippet, [this] { TUserDBMgr::DuplicateSnippet(CurrentView()); });
    SetViewUpdate(actDuplicateSnippet, &TUserDBMgr::CanDuplicate);
    OnExecute(actExportCode, [this] { TCodeShareMgr::ExportCode(CurrentView()); });
    OnExecute(actImportCode, [] { TCodeShareMgr::ImportCode(); });
    OnExecute(actSubmit, [this] { TCodeShareMgr::Submit(CurrentView()); });
    // Exporting and submitting share one rule that does not look at the view, although both
    // commands are given the current view. Importing has no rule and is open whenever the window
    // is.
    SetUpdate(actExportCode, &TCodeShareMgr::CanShare);
    SetUpdate(actSubmit, &TCodeShareMgr::CanShare);
    OnExecute(actSWAGImport, [this] { fDialogMgr->ShowSWAGImportDlg(); });
    OnExecute(actFavourites, [this] { fFavouritesMgr->ShowDialogue(); });
    OnExecute(actAddFavourite, [this] { fFavouritesMgr->AddFavourite(CurrentView()); });
    // A lambda and not a plain function, because the manager is an object that InitFormSteps makes
    // only after the database load; until then the answer is no.
    SetViewUpdate(actAddFavourite, [this](const IViewPtr& view) {
        return fFavouritesMgr && fFavouritesMgr->CanAddFavourite(view);
    });

    // Categories.
    OnExecute(actAddCategory, [this] { TUserDBMgr::AddCategory(); });
    OnExecute(actRenameCategory, [this] { TUserDBMgr::RenameACategory(); });
    SetUpdate(actRenameCategory, &TUserDBMgr::CanRenameACategory);
    OnExecute(actDeleteCategory, [this] { TUserDBMgr::DeleteACategory(); });
    SetUpdate(actDeleteCategory, &TUserDBMgr::CanDeleteACategory);

    // Database.
    OnExecute(actSaveDatabase, [this] {
        TUserDBMgr::Save(this);
        fStatusBarMgr->Update();
    });
    SetUpdate(actSaveDatabase, &TUserDBMgr::CanSave);
    OnExecute(actBackupDatabase, [this] { TUserDBMgr::BackupDatabase(this); });
    OnExecute(actRestoreDatabase, [this] {
        // Only a restore that reports success calls for reading the database again.
        if (TUserDBMgr::RestoreDatabase(this))
            ReloadDatabase();
    });
    OnExecute(actUpdateDbase, [this] { UpdateDatabaseFromWeb(); });
    OnExecute(actMoveUserDatabase, [this] { TUserDBMgr::MoveDatabase(); });

    // Compile.
    OnExecute(actTestCompile, [this] { TestCompile(); });
    SetUpdate(actTestCompile, [this] {
        // Both managers are tested, for they are made at different points of InitFormSteps: the
        // display manager first, the compile manager after the command bars are filled.
        return fCompileMgr && fMainDisplayMgr &&
               fCompileMgr->CanCompile(fMainDisplayMgr->CurrentView());
    });
    OnExecute(actViewCompErrs, [this] { fCompileMgr->ShowErrors(); });
    SetUpdate(actViewCompErrs, [this] {
        // The errors kept are those of the last compile. They are offered only while the view that
        // was compiled is on display, so that they are not taken for the errors of another
        // snippet.
        return fCompileMgr && fMainDisplayMgr &&
               fCompileMgr->IsLastCompiledView(fMainDisplayMgr->CurrentView()) &&
               fCompileMgr->HaveErrors();
    });
    OnExecute(actViewTestUnit, [this] {
        TSnippet* snippet = CurrentSnippet(".actViewTestUnitExecute: Snippet view expected");
        // CurrentSnippet has already asserted that a snippet is shown; this adds the second half
        // of the update handler's rule.
        Assert(snippet->CanCompile(), QString::fromLatin1(metaObject()->className()) +
                                          QStringLiteral(".actViewTestUnitExecute: Snippet is "
                                                         "not compilable"));
        fDialogMgr->ShowTestUnitDlg(snippet);
    });
    SetViewUpdate(actViewTestUnit, [](const IViewPtr& view) {
        // Any other kind of view, or none, gives a null cast, and the test below then answers
        // before GetSnippet is reached.
        const auto snippetView = std::dynamic_pointer_cast<ISnippetView>(view);
        return snippetView && snippetView->GetSnippet()->CanCompile();
    });

    // Tools.
    OnExecute(actPreferences, [this] {
        // Two answers are needed: the dialog's result, and updateUI, which says whether the panes
        // must change. Only both together cost a complete refresh.
        bool updateUI = false;
        if (fDialogMgr->ExecPreferencesDlg(updateUI) && updateUI)
            fMainDisplayMgr->CompleteRefresh();
    });
    OnExecute(actCompilers, [this] {
        if (fCompileMgr->ConfigCompilers())
            fMainDisplayMgr->Refresh();
    });
    OnExecute(actProxyServer, [this] { fDialogMgr->ExecProxyServerDlg(); });
    OnExecute(actProgramUpdates, [this] { fDialogMgr->ShowProgramUpdatesDlg(); });
    OnExecute(actBugReport, [this] { fDialogMgr->ShowBugReportDlg(); });

    // Help.
    const QList<std::pair<QAction*, const char*>> helpTopics = {{actHelpQuickStart, "QuickStart"},
                                                                {actHelpCompChecks, "CompChecks"},
                                                                {actLicense, "License"},
                                                                {actPrivacy, "PrivacyStatement"}};
    // The topics are string literals, which last for the whole run, so the lambda may keep the
    // bare pointer. DisplayHelp takes the topic as it stands and does not look at the window's own
    // help keyword.
    for (const auto& [action, topic] : helpTopics)
        OnExecute(action, [this, topic = topic] { DisplayHelp(QString::fromLatin1(topic)); });
    // Goes to the help manager directly, so fDisableHelp has no say here, unlike in DisplayHelp.
    OnExecute(actHelpContents, [] { HelpMgr()->ShowContents(); });
    // The addresses are set at start-up, on the maker's web host.
    for (QAction* action : {actWebSite, actHomePage, actFAQs})
        OnExecute(action, [action] { QDesktopServices::openUrl(action->data().toUrl()); });
    OnExecute(actNews, [this] { fDialogMgr->ShowNewsDlg(); });
    OnExecute(actDonate, [this] { fDialogMgr->ShowDonateDlg(); });
    OnExecute(actAbout, [this] { fDialogMgr->ShowAboutDlg(); });

    OnExecute(actTestBug, [] {
        throw EBug(QStringLiteral("Bug check: raised by pressing Shift+Ctrl+Alt+B. This is a "
                                  "program generated bug used for testing purposes only. PLEASE "
                                  "DO NOT REPORT!"));
    });

    // A command changes what the others may do: bring them up to date at once rather than at
    // the next tick.
    for (QAction* action : findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        connect(
            action, &QAction::triggered, this, [this] { UpdateActions(); }, Qt::QueuedConnection);
}

// Runs the test compile through the dialog manager and then redraws the page. The view is taken
// once at the start, so the check and the dialog speak of the same snippet.
void TMainForm::TestCompile()
{
    const IViewPtr view = CurrentView();
    Assert(fCompileMgr->CanCompile(view),
           QString::fromLatin1(metaObject()->className()) +
               QStringLiteral(".actTestCompileExecute: Can't compile current view"));
    fDialogMgr->ShowTestCompileDlg(fCompileMgr,
                                   std::dynamic_pointer_cast<ISnippetView>(view)->GetSnippet());
    // The snippet's page shows the results of the compile just run.
    fMainDisplayMgr->Refresh();
}

// A false answer from the dialog ends the matter with nothing reloaded. After a true one the
// database is read again even if the user declines to save.
void TMainForm::UpdateDatabaseFromWeb()
{
    if (!fDialogMgr->ExecDBUpdateDlg())
        return;
    // Must come before the reload, which replaces the database in memory and with it any unsaved
    // change. The question is skipped when CanSave finds nothing to save.
    if (TUserDBMgr::CanSave() &&
        TMessageBox::Confirm(this, tr("The user database has been changed. Do you wish to save "
                                      "it before updating the database?") +
                                       QStringLiteral("\n\n") +
                                       tr("Clicking No will cause all recent changes to be lost.")))
        TUserDBMgr::Save(this);
    ReloadDatabase();
}

// Fills the menu bar with the actions already made. The menus add no logic of their own: an item's
// text, icon, shortcut and enabled state are those of its action.
void TMainForm::BuildMenus()
{
    // In the item lists a null pointer stands for a separator line.
    const auto addMenu = [this](const char* name, const QString& title,
                                const QList<QAction*>& items) {
        QMenu* menu = mnuMain->addMenu(title);
        menu->setObjectName(QString::fromLatin1(name));
        // A menu and its entry in the menu bar are two objects. The entry gets the menu's name
        // with Item added, such as miFileItem for miFile.
        menu->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
        for (QAction* item : items) {
            if (item)
                menu->addAction(item);
            else
                menu->addSeparator();
        }
    };
    addMenu("miFile", tr("&File"),
            {actSaveSnippet, actSaveUnit, nullptr, actSaveSelection, actLoadSelection, nullptr,
             actPrint, nullptr, actExit});
    addMenu("miEdit", tr("&Edit"),
            {actCopy, actCopyInfo, actCopySnippet, actCopySource, nullptr, actSelectAll});
    addMenu("miView", tr("&View"),
            {actGoBack, actGoForward, actWelcome, nullptr, actViewCategorised, actViewAlphabetical,
             actViewSnippetKinds, nullptr, actNewDetailsTab, actCloseDetailsTab,
             actCloseAllDetailsTabs, nullptr, actViewDependencies, nullptr, actCollapseNode,
             actExpandNode, actCollapseTree, actExpandTree});
    addMenu("miSearch", tr("&Search"),
            {actFindText, actFindCompiler, actFindXRefs, actSelectSnippets, nullptr, actFindClear});
    // Search already has Alt+S, so this menu takes the N, just as Categories takes the A because
    // Compile has the C.
    addMenu("miSnippets", tr("S&nippets"),
            {actAddSnippet, actEditSnippet, actDuplicateSnippet, actDeleteSnippet, nullptr,
             actExportCode, actImportCode, actSWAGImport, nullptr, actSubmit, nullptr,
             actAddFavourite, actFavourites});
    addMenu("miCategories", tr("C&ategories"),
            {actAddCategory, actRenameCategory, actDeleteCategory});
    addMenu("miDatabase", tr("&Database"),
            {actSaveDatabase, nullptr, actBackupDatabase, actRestoreDatabase, nullptr,
             actUpdateDbase, nullptr, actMoveUserDatabase});
    addMenu("miCompile", tr("&Compile"), {actTestCompile, actViewCompErrs, actViewTestUnit});
    addMenu("miTools", tr("&Tools"),
            {actPreferences, actCompilers, actProxyServer, nullptr, actProgramUpdates, nullptr,
             actBugReport});
    addMenu("miHelp", tr("&Help"),
            {actHelpContents, actHelpQuickStart, actHelpCompChecks, actPrivacy, actLicense, nullptr,
             actFAQs, actHomePage, actWebSite, nullptr, actNews, actDonate, actAbout});
}

// A null pointer in the list stands for a separator, as in BuildMenus.
void TMainForm::BuildToolBar()
{
    const QList<QAction*> buttons = {
        actSaveSnippet,   actSaveUnit,     nullptr,           actPrint,       nullptr,
        actFindText,      actFindCompiler, actSelectSnippets, actFindClear,   nullptr,
        actGoBack,        actGoForward,    nullptr,           actAddSnippet,  actEditSnippet,
        actDeleteSnippet, actSaveDatabase, actAddFavourite,   nullptr,        actTestCompile,
        nullptr,          actUpdateDbase,  nullptr,           actHelpContents};
    for (QAction* action : buttons) {
        if (!action) {
            tbarMain->addSeparator();
            continue;
        }
        // The button is made from the action, so it follows the action's icon, tool tip and
        // enabled state without further code.
        tbarMain->addAction(action);
        // mid(3) drops the leading act, so actGoBack gives the button tbGoBack. InitFormSteps
        // finds the two history buttons by these names to hang their menus on them; renaming one
        // of those actions would leave its button without a menu.
        if (auto* button = qobject_cast<QToolButton*>(tbarMain->widgetForAction(action)))
            button->setObjectName(QStringLiteral("tb") + action->objectName().mid(3));
    }
}

// The one way in for the timer, for the queued call after a command and for methods that have just
// changed something. While the window is disabled it disables the actions and runs no handler.
void TMainForm::UpdateActions()
{
    CtrlStateMgr().Update();
}

// TBaseForm calls this on each showing, but the work is done on the first alone.
void TMainForm::InitForm()
{
    THelpAwareForm::InitForm();
    if (fInitialised)
        return;
    // Set before the steps run. A failed start is then not tried again, and Shutdown, which does
    // nothing for a window never initialised, still clears away the managers that were made.
    fInitialised = true;
    try {
        InitFormSteps();
    } catch (...) {
        // Some managers may never have been made: nothing may run on them. The window stays
        // disabled, says what went wrong and closes, which ends the program.
        fInitFailed = true;
        if (TSplashForm* splash = TSplashForm::Instance())
            splash->RequestClose();
        TExceptionHandler::Handle(std::current_exception());
        // This still runs inside the show event, so the close is left to the event loop, which
        // takes it up after the showing is done.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (TSplashForm* splash = TSplashForm::Instance())
        splash->RequestClose();
    // Enabling runs the update handlers by way of changeEvent, but only if the window was disabled
    // until now. The database's change events can enable it earlier, so UpdateActions is called
    // below as well.
    setEnabled(true);
    // Started only after the managers exist; on a failed start the timer never runs.
    tmActionUpdate->start();
    UpdateActions();
}

// Makes and joins the managers in the order in which they need each other: the dialog hooks, then
// the settings, the notifier, the panes, the display and compile managers, the database, and last
// the parts that work in the background. A step may throw; InitForm catches it, and the managers
// not yet reached stay null, which Shutdown allows for.
void TMainForm::InitFormSteps()
{
    // The managers of saving, printing and selection files open the program's own dialogs.
    InstallSaveSourceDlg();
    InstallPageSetupDlg();
    // The print dialog has chosen the printer already, so a job goes straight to it. Only with
    // no printer installed is there nothing to choose there: Qt's print dialog then still lets
    // the user print to a PDF file.
    TPrintEngine::SetPrinterFactory(
        [](const QString& jobName) -> std::unique_ptr<QPagedPaintDevice> {
            // The list is asked for again with each job and not once at start-up, so the choice
            // follows the printers present at that time.
            if (TPrinterService::PrinterNames().isEmpty())
                return ChooseJobPrinter(QApplication::activeWindow(), jobName);
            return NewJobPrinter(jobName);
        });
    InstallSelectionIODlgs();
    // Every help request, from the window's commands and the dialogs' Help buttons, is answered
    // by the program's help manager.
    RegisterHTMLHelpMgr();
    InstallCodeShareDlgs();
    TCodeSubmitDlg::Install();
    // The database update dialog's "Latest News..." opens the news over it.
    TDBUpdateDlg::SetNewsHook([](QWidget* owner) { TNewsDlg::Execute(owner); });
    InstallUserDataPathDlg();
    // The user database manager opens the snippet editor over this window.
    TUserDBMgr::TWindowHooks userDBHooks = TUserDBMgr::WindowHooks();
    // The hooks are changed on a copy of those in place, so any that are not named here go back as
    // they came.
    userDBHooks.AddNewSnippet = [this] { TSnippetsEditorDlg::AddNewSnippet(this); };
    userDBHooks.EditSnippet = [this](const QString& snippetName) {
        TSnippetsEditorDlg::EditSnippet(this, snippetName);
    };
    TUserDBMgr::SetWindowHooks(userDBHooks);

    // The application's title: message boxes without a caption of their own show it.
    QGuiApplication::setApplicationDisplayName(ProgramCaption());
    QString caption = ProgramCaption();
    // With a test server in use the title becomes "Pelorin 4 [host]", while the application's
    // display name set above stays without the host.
    if (TWebInfo::UsingTestServer())
        caption += QStringLiteral(" [") + TWebInfo::TestServerHost() + QStringLiteral("]");
    setWindowTitle(caption);

    fWindowSettings = TQvCustomWdwState::CreateStandAlone<TMainWindowSettings>(this);
    fWindowSettings->setObjectName(QStringLiteral("fWindowSettings"));
    // Done before the widths are worked out below, since they depend on both the saved bar
    // position and the window's width at that point.
    fWindowSettings->Restore();
    // The overview is never opened narrower than its style tabs: cut tabs would hide a style.
    const int leftWidth =
        qBound(cMinLeftWidth,
               qMax(fWindowSettings->SplitterPos(), frmOverview->TabBar()->sizeHint().width()),
               qMax(cMinLeftWidth, width() - cMinRightWidth));
    // In a window 900 wide an overview of 300 leaves 600 for the details, if that is not below
    // cMinRightWidth. In a window too narrow for both, the details still ask for cMinRightWidth.
    splitVert->setSizes({leftWidth, qMax(cMinRightWidth, width() - leftWidth)});

    // The tree's keypad shortcuts and the tags that say which tab or tree change an action makes.
    actExpandNode->setShortcut(
        QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)));
    // The keypad modifier is part of the shortcut: the minus key of the number pad is meant, not
    // the one in the main block.
    actCollapseNode->setShortcut(
        QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)));
    // Shift widens the command from the current section to the whole tree, for plus and minus
    // alike.
    actExpandTree->setShortcut(QKeySequence(QKeyCombination(
        Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)));
    actCollapseTree->setShortcut(QKeySequence(QKeyCombination(
        Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)));

    // The lambdas in ConnectActions read these back as URLs each time a command runs, so the
    // addresses must be in place before the window is enabled.
    actHomePage->setData(WebSiteURL(QStringLiteral("/url/pelorin-home")));
    actWebSite->setData(WebSiteURL(QStringLiteral("/")));
    actFAQs->setData(WebSiteURL(QStringLiteral("/url/pelorin-faq")));

    fNotifier = TNotifier::Create();
    // A plain pointer to the interface that takes the actions; fNotifier keeps the ownership.
    ISetActions* setActions = fNotifier.get();
    // The window's own actions are passed as they are, so a request made through the notifier is
    // the same command, with the same enabled state and the same work behind it.
    setActions->SetUpdateDbaseAction(actUpdateDbase);
    setActions->SetDisplaySnippetAction(TActionFactory::CreateSnippetAction(this));
    setActions->SetDisplayCategoryAction(TActionFactory::CreateCategoryAction(this));
    setActions->SetConfigCompilersAction(actCompilers);
    // The action itself comes back as the sender, because it carries the view item and the choice
    // of a new tab, which ActViewItemExecute reads from it.
    setActions->SetShowViewItemAction(TActionFactory::CreateViewItemAction(
        this, [this](QAction* sender) { ActViewItemExecute(sender); }));
    setActions->SetOverviewStyleChangeActions(
        {actViewCategorised, actViewAlphabetical, actViewSnippetKinds});
    setActions->SetDetailPaneChangeAction(TActionFactory::CreateDetailTabAction(
        this, [this](QAction* sender) { ActSelectDetailTabExecute(sender); }));
    setActions->SetEditSnippetAction(TActionFactory::CreateEditSnippetAction(
        this, [this](QAction* sender) { ActEditSnippetByNameExecute(sender); }));
    setActions->SetDonateAction(actDonate);
    setActions->SetNewSnippetAction(actAddSnippet);
    setActions->SetNewsAction(actNews);
    setActions->SetCheckForUpdatesAction(actProgramUpdates);
    setActions->SetAboutBoxAction(actAbout);
    setActions->SetShowPrefsPageAction(TActionFactory::CreateShowPrefsPageAction(
        this, [this](QAction* sender) { ActShowPrefsPageExecute(sender); }));

    fWBExternal = std::make_shared<TWBExternal>();
    frmDetail->SetExternalObj(fWBExternal);
    frmDetail->SetDragDropHandler(std::make_shared<TNulDropTarget>());
    // The external object of the pages and both panes are given the same notifier, so that
    // requests from a page, the overview and the details reach the same set of actions.
    fWBExternal->SetNotifier(fNotifier);
    frmOverview->SetNotifier(fNotifier);
    frmDetail->SetNotifier(fNotifier);

    fDialogMgr = CreateDialogMgr();
    // The panes go in as borrowed pointers, so Shutdown can free this manager while the window
    // keeps them.
    fMainDisplayMgr = std::make_unique<TMainDisplayMgr>(Borrowed(frmOverview), Borrowed(frmDetail));
    fStatusBarMgr = std::make_unique<TStatusBarMgr>(sbStatusBar);
    fHistory = std::make_unique<THistory>();
    // Takes either menu class, hence auto, and finds the button by the name BuildToolBar gave it.
    // With MenuButtonPopup the button itself still goes one step, and only the arrow beside it
    // opens the list.
    const auto historyMenu = [this](auto* menu, const char* name, const char* button) {
        menu->setObjectName(QString::fromLatin1(name));
        if (auto* tb = findChild<QToolButton*>(QString::fromLatin1(button))) {
            tb->setMenu(menu);
            tb->setPopupMode(QToolButton::MenuButtonPopup);
        }
    };
    // The history menus get an action of their own that ends in ActHistoryItemExecute. With the
    // handler used for the notifier's view items, picking an entry would record it as a new visit.
    historyMenu(new TBackHistoryMenu(this,
                                     TActionFactory::CreateViewItemAction(
                                         this, [this](QAction* s) { ActHistoryItemExecute(s); }),
                                     fHistory.get()),
                "mnuBackHistory", "tbGoBack");
    historyMenu(new TForwardHistoryMenu(this,
                                        TActionFactory::CreateViewItemAction(
                                            this, [this](QAction* s) { ActHistoryItemExecute(s); }),
                                        fHistory.get()),
                "mnuForwardHistory", "tbGoForward");

    FillCommandBars();

    fCompileMgr = new TMainCompileMgr(this);
    fCompileMgr->setObjectName(QStringLiteral("CompileMgr"));
    // A snippet's page shows the results of its latest test compile.
    TCompResHTML::SetResultsOverlay([compileMgr = QPointer<TMainCompileMgr>(fCompileMgr)](
                                        const TSnippet& snippet, TCompileResults& results) {
        // The overlay is kept outside the window, so it holds a guarded pointer: once the compile
        // manager is destroyed the pointer is null, and the results are left as they are.
        if (compileMgr)
            compileMgr->MergeLastResults(snippet, results);
    });

    // Registered before the load, so that change events sent during the load reach the window too.
    // The flag below tells Shutdown that there is a handler to remove; it stays false if an
    // earlier step has thrown.
    Database()->AddChangeEventHandler(TNotifyEventInfo::Bind<&TMainForm::DBChangeHandler>(this));
    fDBHandlerRegistered = true;

    // The overview is set to the tab the user left before the database fills it, so that it
    // builds its tree once, there, rather than for the first tab and then again for this one. A
    // tab that is out of range is left to AfterShowForm, which reports it as it always has.
    const int overviewTab = fWindowSettings->OverviewTab();
    // The valid tabs run from 0 to cTabCount - 1.
    if (overviewTab >= 0 && overviewTab < TOverviewFrame::cTabCount) {
        fMainDisplayMgr->Initialise(overviewTab);
        // Keeps AfterShowForm from initialising the panes a second time.
        fOverviewInitialised = true;
    }

    // The engine's page process starts while the database loads: the welcome page need not wait
    // for it then.
    frmDetail->StartBrowser();
    // Returns when the files have been read or the load has failed. An EPelorin error ends inside
    // LoadDatabase and the start goes on; any other exception passes to InitForm, which closes the
    // window.
    LoadDatabase([this] { LoadDatabaseFiles(); });

    fFavouritesMgr = std::make_unique<TFavouritesManager>(fNotifier);
    fNotificationDisplay = std::make_shared<TNotificationDisplayMgrImpl>();
    fNotificationDisplay->Start(this);
    // A notice that the main database can be updated runs the window's own update command.
    fUpdateChecker = std::make_shared<TUpdateCheckerMgrImpl>([this] { actUpdateDbase->trigger(); });
    // Last of all: a notice from the checker triggers the update command, which needs the managers
    // made above.
    fUpdateChecker->StartThreads();
}

void TMainForm::FillCommandBars()
{
    // The panes' menus and tool bars hold the window's commands.
    frmDetail->SetImages(&ilMain);
    QAction* linkAction = TActionFactory::CreateLinkAction(this);
    linkAction->setObjectName(QStringLiteral("actLink"));
    // The link command goes only into the menus for anchors and images, and is added before the
    // commands common to all the menus.
    const TCommandBarIDs linkMenus = TCommandBarIDs{WBMenuKind::Anchor, WBMenuKind::Image};
    frmDetail->AddAction(linkAction, linkMenus);
    frmDetail->AddSpacer(linkMenus);
    const TCommandBarIDs allMenus = TCommandBarIDs{
        WBMenuKind::Default,    WBMenuKind::Image,  WBMenuKind::Control, WBMenuKind::Table,
        WBMenuKind::TextSelect, WBMenuKind::Anchor, WBMenuKind::Unknown};
    // Adds each command to the seven kinds of menu at once; a null entry becomes a spacer in all
    // of them.
    const auto addAll = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            if (action)
                frmDetail->AddAction(action, allMenus);
            else
                frmDetail->AddSpacer(allMenus);
        }
    };
    addAll({actViewDependencies, nullptr, actCopyInfo, actCopySnippet, actCopySource, nullptr,
            actTestCompile, nullptr, actSaveSnippet, actPrint, nullptr});
    // Copy goes only into the menu for selected text. It is added between the two common groups,
    // just before Select All, which is why the common commands come in two calls.
    frmDetail->AddAction(actCopy, WBMenuKind::TextSelect);
    addAll({actSelectAll, nullptr, actCloseDetailsTab});
    // The menu of the tab set is separate from those of the page, so Close Tab is added here once
    // more.
    frmDetail->AddAction(actCloseDetailsTab, TDetailFrame::cTabSetMenu);
    frmDetail->AddAction(actCloseUnselectedDetailsTabs, TDetailFrame::cTabSetMenu);

    frmOverview->SetImages(&ilMain);
    frmOverview->AddAction(actCollapseTree, TOverviewFrame::cOverviewToolBar);
    frmOverview->AddAction(actExpandTree, TOverviewFrame::cOverviewToolBar);
    // The casts give the nulls the same type as the actions: a braced list in a range loop must
    // have a single element type, and a bare nullptr has a type of its own.
    for (QAction* action :
         {actViewDependencies, static_cast<QAction*>(nullptr), actCopyInfo, actCopySnippet,
          actCopySource, static_cast<QAction*>(nullptr), actSaveSnippet, actPrint,
          static_cast<QAction*>(nullptr), actEditSnippet, static_cast<QAction*>(nullptr),
          actCollapseNode, actExpandNode}) {
        if (action)
            frmOverview->AddAction(action, TOverviewFrame::cOverviewPopupMenu);
        else
            frmOverview->AddSpacer(TOverviewFrame::cOverviewPopupMenu);
    }
}

// Fills the panes once the window is on screen. TBaseForm queues it on each showing, so a window
// hidden and shown again returns to the welcome page.
void TMainForm::AfterShowForm()
{
    THelpAwareForm::AfterShowForm();
    // After a failed start the window is only waiting to close, and a window shut down in the
    // meantime has no display manager left.
    if (fInitFailed || !fMainDisplayMgr)
        return;
    // Reached when the saved tab was outside the valid range, as InitFormSteps has dealt with the
    // others.
    if (!fOverviewInitialised)
        fMainDisplayMgr->Initialise(fWindowSettings->OverviewTab());
    fMainDisplayMgr->ShowWelcomePage();
    UpdateActions();
}

// The frame shared by the first load and the later reloads; the loader passed in does the reading.
// Only EPelorin errors are held back and shown at the end. Other exceptions leave at once, before
// the panes are restarted, and reach the caller.
void TMainForm::LoadDatabase(const std::function<void()>& loader)
{
    fStatusBarMgr->ShowSimpleMessage(tr("Loading database..."));
    // The views in the history belong to the database that is about to be replaced.
    fHistory->Clear();
    std::exception_ptr failure;
    try {
        loader();
    } catch (const EPelorin&) {
        // Kept for later rather than shown here, because the panes have to be cleared first.
        failure = std::current_exception();
    }
    // SaveUserDatabaseOnExit refuses to save while this is set. It is written on each load, so a
    // later reload that succeeds allows saving again.
    fDatabaseLoadFailed = bool(failure);
    // The panes forget what they showed before the error box lets anything be drawn: a failed
    // load has freed every snippet they knew.
    if (failure)
        Query()->Reset();
    fMainDisplayMgr->ReStart();
    fStatusBarMgr->Update();
    if (failure)
        TExceptionHandler::Handle(failure);
}

void TMainForm::LoadDatabaseFiles()
{
    // A worker reads the files while this thread serves the engine, whose page process comes up
    // meanwhile. Nothing here reads the database until the worker is done: the window is
    // disabled and its panes show nothing yet. The user's input waits for the load, as it would
    // while this thread read the files itself, and so does a request to close (closeEvent): the
    // window may not come down half made.
    TDatabaseLoaderThread loader;
    QEventLoop loop;
    // finished is sent from the worker's thread, so quit is queued for this one. A worker that is
    // done before exec starts is not missed: the queued call then ends the loop as soon as it
    // runs.
    connect(&loader, &QThread::finished, &loop, &QEventLoop::quit);
    // Tells closeEvent to put off any close that arrives while the loop below is running.
    fLoadingFiles = true;
    loader.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The signal comes shortly before the thread has really ended, and a QThread may not be
    // destroyed while it still runs.
    loader.wait();
    fLoadingFiles = false;
    // exchange reads the request and clears it in one step, so one request gives one close. The
    // close is queued, so that the steps still to come in InitFormSteps run first.
    if (std::exchange(fCloseWhenLoaded, false))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    // Comes last because it may throw: had it done so before fLoadingFiles was cleared, closeEvent
    // would go on refusing to close the window.
    loader.RethrowFatalException();
}

TDialogMgr* TMainForm::CreateDialogMgr()
{
    return new TDialogMgr(this);
}

void TMainForm::ReloadDatabaseFiles()
{
    TDatabaseLoaderUI::Execute(this);
}

// Reads the database again after a restore or an update from the web. The panes are prepared
// before the load, because it replaces the snippets they show; the page that reports the update
// comes afterwards, when the panes have been restarted.
void TMainForm::ReloadDatabase()
{
    fMainDisplayMgr->PrepareForDBReload();
    LoadDatabase([this] { ReloadDatabaseFiles(); });
    fMainDisplayMgr->ShowDBUpdatedPage();
}

// Builds one of three messages. With no search active before, the first sentence stands alone;
// after a refinement that found nothing the old result is still there; after a new search that
// found nothing it is gone. The caller must pass the state from before the search.
QString TMainForm::NothingFoundMessage(bool searchWasActive, bool refine)
{
    QString msg = tr("The search did not find any snippets.");
    if (searchWasActive)
        msg += QStringLiteral("\n\n") +
               (refine ? tr("No changes were made to the existing search results.")
                       : tr("The previous search results have been cleared."));
    return msg;
}

void TMainForm::DoSearch(const ISearchPtr& search, bool refine)
{
    // Read before ApplySearch, which can change the answer: a new search that finds nothing clears
    // the one before it.
    const bool wasActive = Query()->IsSearchActive();
    if (!Query()->ApplySearch(search, refine))
        TMessageBox::Information(this, NothingFoundMessage(wasActive, refine));
    // Done whether or not anything was found, because a new search that finds nothing still
    // changes the display by clearing the previous result.
    fMainDisplayMgr->UpdateDisplayedQuery();
    fStatusBarMgr->Update();
}

// Keeps the window, and with it the commands, disabled from the beginning of a database change to
// its end. Events of other kinds only bring the status bar up to date.
void TMainForm::DBChangeHandler(void*, const TEventInfo& evtInfo)
{
    if (auto info = std::dynamic_pointer_cast<IDatabaseChangeEventInfo>(evtInfo)) {
        if (info->GetKind() == TDatabaseChangeEventKind::evChangeBegin)
            setEnabled(false);
        else if (info->GetKind() == TDatabaseChangeEventKind::evChangeEnd)
            setEnabled(true);
    }
    if (fStatusBarMgr)
        fStatusBarMgr->Update();
}

void TMainForm::GoHistory(bool back)
{
    const IViewPtr view = back ? fHistory->GoBack() : fHistory->GoForward();
    // The update handlers disable each command while its list is empty, so a null view here is a
    // programming error and not something to tell the user in a message.
    if (!view)
        throw EBug(Format(back ? QStringLiteral("%s.actGoBackExecute: There are no items before "
                                                "current one in history list")
                               : QStringLiteral("%s.actGoForwardExecute: There are no items after "
                                                "current one in history list"),
                          {QString::fromLatin1(metaObject()->className())}));
    // Ctrl is read from the keyboard at this moment, because the action does not say which of its
    // shortcuts was used; a click on the tool button with Ctrl held opens a new tab in the same
    // way. NewItem is not called, so stepping through the history adds nothing to it.
    fMainDisplayMgr->DisplayViewItem(
        view, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
}

// Shows the item carried by the action and records the visit. The cast is unchecked, so this may
// only be connected to an action that CreateViewItemAction has made.
void TMainForm::ActViewItemExecute(QAction* sender)
{
    auto* action = static_cast<TViewItemAction*>(sender);
    fMainDisplayMgr->DisplayViewItem(action->ViewItem(), action->NewTab());
    // Recorded after the display, so that an item whose display throws does not enter the history.
    fHistory->NewItem(action->ViewItem());
}

// Differs from ActViewItemExecute in recording nothing, because the item chosen is in the history
// already.
void TMainForm::ActHistoryItemExecute(QAction* sender)
{
    auto* action = static_cast<TViewItemAction*>(sender);
    fMainDisplayMgr->DisplayViewItem(action->ViewItem(), action->NewTab());
}

// The sender must be the action made by CreateDetailTabAction, which carries the index of the tab
// to select.
void TMainForm::ActSelectDetailTabExecute(QAction* sender)
{
    fMainDisplayMgr->SelectDetailTab(static_cast<TDetailTabAction*>(sender)->TabIndex());
}

// The request brings only a name. TUserDBMgr opens the editor by means of the hook set in
// InitFormSteps.
void TMainForm::ActEditSnippetByNameExecute(QAction* sender)
{
    TUserDBMgr::EditSnippet(static_cast<TEditSnippetAction*>(sender)->SnippetName());
}

// Opens the preferences at the page named by the action, and refreshes the panes by the same rule
// as actPreferences.
void TMainForm::ActShowPrefsPageExecute(QAction* sender)
{
    bool updateUI = false;
    if (fDialogMgr->ExecPreferencesDlg(static_cast<TShowPrefsPageAction*>(sender)->FrameClassName(),
                                       updateUI) &&
        updateUI)
        fMainDisplayMgr->CompleteRefresh();
}

void TMainForm::ShowHint(const QString& hint)
{
    // Menus and buttons exist from the constructor on, so a hint can arrive before InitFormSteps
    // has made the manager.
    if (fStatusBarMgr)
        fStatusBarMgr->ShowHint(hint);
}

bool TMainForm::event(QEvent* event)
{
    // The long hint of the command under the mouse, from a menu or a tool button.
    if (event->type() == QEvent::StatusTip) {
        // An empty tip is passed on as well: Qt sends one when the mouse leaves the command, and
        // that takes the hint away again.
        ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        // A QMainWindow would show the tip by itself, but this window is a QDialog that holds a
        // status bar of its own, so the event ends here.
        return true;
    }
    return THelpAwareForm::event(event);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Asked to close (the program told to end) while the files are read: the window closes
    // once they are, as it would have had this thread read them.
    if (fLoadingFiles) {
        // The request is not lost: LoadDatabaseFiles looks at this flag when the worker is done
        // and closes the window then.
        fCloseWhenLoaded = true;
        event->ignore();
        return;
    }
    // The main window closing ends the program: save everything now, while every control and
    // manager still exists and before the event loop stops.
    Shutdown();
    THelpAwareForm::closeEvent(event);
}

// Takes the window apart in a fixed order: background work first, then saving, then the managers.
// The managers are tested before use, because a failed start can leave them unmade. Both
// closeEvent and the destructor call this, and only the first call on an initialised window has an
// effect.
void TMainForm::Shutdown()
{
    if (fShutDown || !fInitialised)
        return;
    // Set before anything else, because the message boxes shown while saving run an event loop, in
    // which a second request to close can arrive.
    fShutDown = true;
    tmActionUpdate->stop();
    // A window closed before it was ready leaves the splash with nobody to close it.
    if (TSplashForm* splash = TSplashForm::Instance())
        splash->RequestClose();
    // No command may run on the managers that go below.
    setEnabled(false);
    if (fUpdateChecker) {
        // The checker goes before the managers do: its notice triggers the update command, which
        // works on them.
        fUpdateChecker->StopThreads();
        fUpdateChecker.reset();
    }
    if (fNotificationDisplay)
        fNotificationDisplay->Stop();
    // Comes while the window and its managers are still in place, as it may have to put a question
    // to the user.
    SaveUserDatabaseOnExit();
    if (fDBHandlerRegistered) {
        // The handler is named by binding the same method and object anew, which has to match the
        // binding that was registered. Left in place, it would let the database call into a
        // destroyed window.
        Database()->RemoveChangeEventHandler(
            TNotifyEventInfo::Bind<&TMainForm::DBChangeHandler>(this));
        fDBHandlerRegistered = false;
    }
    if (fWindowSettings) {
        // Read now, while the panel still exists. The overview's tab is stored only if the display
        // manager was made; after an earlier failure the saved tab stays as it was.
        fWindowSettings->SetSplitterPos(pnlLeft->width());
        if (fMainDisplayMgr)
            fWindowSettings->SetOverviewTab(fMainDisplayMgr->SelectedOverviewTab());
        fWindowSettings->Save();
    }
    // The overlay is set on the class and not on an object of this window, so it does not go away
    // with the window and has to be cleared by hand.
    TCompResHTML::SetResultsOverlay({});
    fHistory.reset();
    fMainDisplayMgr.reset();
    fFavouritesMgr.reset();
    // Hints that arrive while the window comes down find no manager and are dropped.
    std::unique_ptr<TStatusBarMgr> statusBarMgr = std::move(fStatusBarMgr);
    statusBarMgr.reset();
}

// Saves changes without asking, and puts a question only when saving fails. No exception may leave
// the loop, because Shutdown also runs in the destructor, where an escaping exception would end
// the program at once.
void TMainForm::SaveUserDatabaseOnExit()
{
    // A window that was never ready let nobody change anything.
    const auto edit = std::dynamic_pointer_cast<IDatabaseEdit>(Database());
    // The cast gives null for a database without the editing interface. That, like a database with
    // no changes, leaves nothing to save.
    if (fInitFailed || !edit || !edit->Updated())
        return;
    if (fDatabaseLoadFailed) {
        // Saving would write the changes over a user database that could not be read: the files
        // stay as they are, for the user to recover.
        TMessageBox::Warning(this, tr("The user database could not be loaded when the program "
                                      "started, so your changes to it have not been saved. The "
                                      "database files have been left unchanged."));
        return;
    }
    // Each EPelorin failure gives the user the chance to remove the cause and try again. The loop
    // ends with a save that works, with the user's No, or with an error of another kind.
    for (;;) {
        try {
            edit->Save();
            return;
        } catch (const EPelorin& e) {
            if (!TMessageBox::Confirm(
                    this, tr("Your changes to the user database could not be saved:\n\n%1\n\n"
                             "Do you want to try again?")
                              .arg(e.Message())))
                return;
        } catch (...) {
            // Errors outside the program's own family are reported once and not retried.
            TExceptionHandler::Handle(std::current_exception());
            return;
        }
    }
}
