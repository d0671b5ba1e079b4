#include "FmMain.h"

#include "DB.UMain.h"
#include "FmSplash.h"
#include "FmTestCompileDlg.h"
#include "FrDetail.h"
#include "FrOverview.h"
#include "UActionFactory.h"
#include "UArgActions.h"
#include "UCompileMgr.h"
#include "UDatabaseLoader.h"
#include "UDlgHelper.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UHistory.h"
#include "UHistoryMenus.h"
#include "UMainDisplayMgr.h"
#include "UMessageBox.h"
#include "UNotifier.h"
#include "UNulDropTarget.h"
#include "UPageSetupDialogEx.h"
#include "UPrinterFactory.h"
#include "UQuery.h"
#include "USaveSourceDlg.h"
#include "USelectionIODlgs.h"
#include "UStatusBarMgr.h"
#include "UWBCommandBars.h"
#include "UWBExternal.h"
#include "UWindowSettings.h"
#include "Web.UInfo.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// How often the actions' availability is brought up to date while the window is idle.
constexpr int cActionUpdateMs = 150;

// The panes are the window's children: the display manager only borrows them.
template <class T> std::shared_ptr<IInterface> Borrowed(T* pane)
{
    return std::shared_ptr<IInterface>(static_cast<IInterface*>(static_cast<IPaneInfo*>(pane)),
                                       [](IInterface*) {});
}

QIcon StdIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), StdIcon(fallback));
}

// Indexes of the pictures in the window's image list.
enum TImageIdx
{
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
};
} // namespace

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
        TDlgHelper::SetMainForm(nullptr);
        setEnabled(true);
        if (TSplashForm* splash = TSplashForm::Instance())
            splash->RequestClose();
        throw;
    }
}

TMainForm::~TMainForm()
{
    Shutdown();
    if (TDlgHelper::MainForm() == this)
        TDlgHelper::SetMainForm(nullptr);
}

QString TMainForm::ProgramCaption()
{
    return QStringLiteral("Pelorin 4");
}

void TMainForm::BuildControls()
{
    ilMain.Add(ThemeIcon("go-previous", QStyle::SP_ArrowBack));
    ilMain.Add(ThemeIcon("go-next", QStyle::SP_ArrowForward));
    ilMain.Add(ThemeIcon("go-home", QStyle::SP_DirHomeIcon));
    ilMain.Add(ThemeIcon("edit-copy", QStyle::SP_FileDialogContentsView));
    ilMain.Add(ThemeIcon("edit-select-all", QStyle::SP_FileDialogListView));
    ilMain.Add(ThemeIcon("window-close", QStyle::SP_DialogCloseButton));
    ilMain.Add(ThemeIcon("list-add", QStyle::SP_ToolBarVerticalExtensionButton));
    ilMain.Add(ThemeIcon("list-remove", QStyle::SP_ToolBarHorizontalExtensionButton));
    ilMain.Add(ThemeIcon("application-exit", QStyle::SP_DialogCloseButton));
    ilMain.Add(ThemeIcon("system-run", QStyle::SP_MediaPlay));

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
    layout->addWidget(pnlBody, 1);

    splitVert = new QSplitter(Qt::Horizontal, pnlBody);
    splitVert->setObjectName(QStringLiteral("splitVert"));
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

    splitVert->addWidget(pnlLeft);
    splitVert->addWidget(pnlRight);
    splitVert->setStretchFactor(0, 0);
    splitVert->setStretchFactor(1, 1);

    sbStatusBar = new QStatusBar(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    layout->addWidget(sbStatusBar);

    tmActionUpdate = new QTimer(this);
    tmActionUpdate->setObjectName(QStringLiteral("tmActionUpdate"));
    tmActionUpdate->setInterval(cActionUpdateMs);
    connect(tmActionUpdate, &QTimer::timeout, this, [this] { UpdateActions(); });
}

QAction* TMainForm::NewAction(const char* name, const QString& caption, const QString& shortHint,
                              const QString& longHint, const QKeySequence& shortcut, int imageIndex)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(shortHint);
    action->setStatusTip(longHint);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    // The browser and the tree take keys before the window does: the commands' shortcuts must
    // work wherever the focus is inside the window.
    action->setShortcutContext(Qt::WindowShortcut);
    if (imageIndex >= 0)
        action->setIcon(ilMain.Icon(imageIndex));
    addAction(action);
    return action;
}

void TMainForm::SetUpdate(QAction* action, std::function<bool()> enabled)
{
    CtrlStateMgr().SetUpdateHandler(
        action, [action, enabled = std::move(enabled)] { action->setEnabled(enabled()); });
}

void TMainForm::BuildActions()
{
    actGoBack = NewAction("actGoBack", tr("Previous"), tr("Previous item"),
                          tr("Display the previous item in the history list"),
                          QKeySequence(Qt::ALT | Qt::Key_Left), iiGoBack);
    actGoForward = NewAction("actGoForward", tr("Next"), tr("Next item"),
                             tr("Display the next item in the history list"),
                             QKeySequence(Qt::ALT | Qt::Key_Right), iiGoForward);
    // Ctrl held opens the item in a new tab, so the shortcut with Ctrl is the same command.
    actGoBack->setShortcuts(
        {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Left)});
    actGoForward->setShortcuts(
        {QKeySequence(Qt::ALT | Qt::Key_Right), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Right)});
    actWelcome =
        NewAction("actWelcome", tr("Welcome Page"), tr("Welcome page"),
                  tr("Display the welcome page"), QKeySequence(Qt::ALT | Qt::Key_Home), iiWelcome);
    actViewCategorised =
        NewAction("actViewCategorised", tr("Categorised Snippets"), tr("Categorised snippets"),
                  tr("View snippets grouped by category"));
    actViewAlphabetical =
        NewAction("actViewAlphabetical", tr("Alphabetical Snippets"), tr("Alphabetical snippets"),
                  tr("View snippets in alphabetical order grouped by initial letter"));
    actViewSnippetKinds = NewAction("actViewSnippetKinds", tr("Snippets By Kind"),
                                    tr("Snippets by kind"), tr("View snippets grouped by kind"));
    actNewDetailsTab = NewAction("actNewDetailsTab", tr("New Tab"), tr("New tab"),
                                 tr("Create a new, empty, tab the Details pane"),
                                 QKeySequence(Qt::CTRL | Qt::Key_T));
    actCloseDetailsTab = NewAction("actCloseDetailsTab", tr("Close Tab"), tr("Close tab"),
                                   tr("Close the currently selected tab in the Details pane"),
                                   QKeySequence(Qt::CTRL | Qt::Key_F4), iiCloseTab);
    actCloseAllDetailsTabs =
        NewAction("actCloseAllDetailsTabs", tr("Close All Tabs"), tr("Close all tabs"),
                  tr("Close all tabs in the Details pane"));
    actCloseUnselectedDetailsTabs = NewAction(
        "actCloseUnselectedDetailsTabs", tr("Close All Other Tabs"), tr("Close all other tabs"),
        tr("Close all tabs in the Details pane except for the current tab"),
        QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F4));
    actNextTab = NewAction("actNextTab", QStringLiteral("actNextTab"), QString(), QString(),
                           QKeySequence(Qt::CTRL | Qt::Key_Tab));
    actPreviousTab = NewAction("actPreviousTab", QStringLiteral("actPreviousTab"), QString(),
                               QString(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Backtab));
    // Qt reports Shift+Tab as Backtab; the plain form is kept for keyboards that send it.
    actPreviousTab->setShortcuts({QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Backtab),
                                  QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_Tab)});
    actCollapseNode =
        NewAction("actCollapseNode", tr("Collapse Section"), tr("Collapse section"),
                  tr("Collapse the current section of the Overview pane"), {}, iiCollapse);
    actExpandNode = NewAction("actExpandNode", tr("Expand Section"), tr("Expand section"),
                              tr("Expand the current section of the Overview pane"), {}, iiExpand);
    actCollapseTree =
        NewAction("actCollapseTree", tr("Collapse All Sections"), tr("Collapse all sections"),
                  tr("Collapse all sections in the Overview pane"), {}, iiCollapse);
    actExpandTree = NewAction("actExpandTree", tr("Expand All Sections"), tr("Expand all sections"),
                              tr("Expand all sections in the Overview pane"), {}, iiExpand);
    actCopy =
        NewAction("actCopy", tr("Copy"), tr("Copy"), tr("Copy the selected text to the clipboard"),
                  QKeySequence(Qt::CTRL | Qt::Key_C), iiCopy);
    actSelectAll = NewAction("actSelectAll", tr("Select All"), tr("Select all text"),
                             tr("Select all text in the Details pane"),
                             QKeySequence(Qt::CTRL | Qt::Key_A), iiSelectAll);
    actExit = NewAction("actExit", tr("Exit"), tr("Exit"), tr("Close the application"), {}, iiExit);
    actTestCompile =
        NewAction("actTestCompile", tr("Test Compile Snippet..."), tr("Test compile"),
                  tr("Test compile the currently selected snippet using all configured compilers"),
                  QKeySequence(Qt::Key_F9), iiTestCompile);
    actViewCompErrs =
        NewAction("actViewCompErrs", tr("View Compile Errors..."), tr("View compile errors"),
                  tr("Display any errors and warnings resulting from the last test compilation"));
    actCompilers =
        NewAction("actCompilers", tr("Configure Compilers..."), tr("Configure compilers"),
                  tr("Configure the program to use installed Delphi or Free Pascal compilers"));

    for (QAction* action : {actViewCategorised, actViewAlphabetical, actViewSnippetKinds})
        action->setCheckable(true);

    // Nothing below runs before InitForm has made the managers: the window is disabled until
    // then, and a disabled window's actions are disabled.
    connect(actGoBack, &QAction::triggered, this, [this] { GoHistory(true); });
    connect(actGoForward, &QAction::triggered, this, [this] { GoHistory(false); });
    SetUpdate(actGoBack, [this] { return fHistory && fHistory->BackListCount() > 0; });
    SetUpdate(actGoForward, [this] { return fHistory && fHistory->ForwardListCount() > 0; });

    connect(actWelcome, &QAction::triggered, this, [this] { fMainDisplayMgr->ShowWelcomePage(); });
    SetUpdate(actWelcome, [] { return Database()->GetSnippets()->Count() > 0; });

    const QList<QAction*> overviewTabs = {actViewCategorised, actViewAlphabetical,
                                          actViewSnippetKinds};
    for (int tab = 0; tab < overviewTabs.size(); ++tab) {
        QAction* action = overviewTabs[tab];
        action->setData(tab);
        connect(action, &QAction::triggered, this, [this, tab] {
            fMainDisplayMgr->SelectOverviewTab(tab);
            UpdateActions();
        });
        CtrlStateMgr().SetUpdateHandler(action, [this, action, tab] {
            action->setEnabled(true);
            action->setChecked(fMainDisplayMgr && fMainDisplayMgr->SelectedOverviewTab() == tab);
        });
    }

    connect(actNewDetailsTab, &QAction::triggered, this,
            [this] { fMainDisplayMgr->CreateNewDetailsTab(); });
    const auto closeTabs = [this](QAction* action, TDetailPageTabCloseOptions option) {
        connect(action, &QAction::triggered, this,
                [this, option] { fMainDisplayMgr->CloseDetailsTabs(option); });
        SetUpdate(action,
                  [this] { return fMainDisplayMgr && fMainDisplayMgr->CanCloseDetailsTab(); });
    };
    closeTabs(actCloseDetailsTab, TDetailPageTabCloseOptions::dtcSelected);
    closeTabs(actCloseAllDetailsTabs, TDetailPageTabCloseOptions::dtcAll);
    closeTabs(actCloseUnselectedDetailsTabs, TDetailPageTabCloseOptions::dtcAllExceptSelected);
    connect(actNextTab, &QAction::triggered, this,
            [this] { fMainDisplayMgr->SelectNextActiveTab(); });
    connect(actPreviousTab, &QAction::triggered, this,
            [this] { fMainDisplayMgr->SelectPreviousActiveTab(); });

    const QList<std::pair<QAction*, TTreeNodeAction>> treeActions = {
        {actExpandNode, TTreeNodeAction::taExpandNode},
        {actExpandTree, TTreeNodeAction::taExpandAll},
        {actCollapseNode, TTreeNodeAction::taCollapseNode},
        {actCollapseTree, TTreeNodeAction::taCollapseAll}};
    for (const auto& [action, state] : treeActions) {
        action->setData(int(state));
        connect(action, &QAction::triggered, this,
                [this, state = state] { fMainDisplayMgr->UpdateOverviewTreeState(state); });
        SetUpdate(action, [this, state = state] {
            return fMainDisplayMgr && fMainDisplayMgr->CanUpdateOverviewTreeState(state);
        });
    }

    connect(actCopy, &QAction::triggered, this, [this] { fMainDisplayMgr->CopyToClipboard(); });
    SetUpdate(actCopy, [this] { return fMainDisplayMgr && fMainDisplayMgr->CanCopy(); });
    connect(actSelectAll, &QAction::triggered, this, [this] { fMainDisplayMgr->SelectAll(); });
    SetUpdate(actSelectAll, [this] { return fMainDisplayMgr && fMainDisplayMgr->CanSelectAll(); });

    connect(actExit, &QAction::triggered, this, &QWidget::close);

    // Test compiling: the compile manager says which views can be compiled and which one was.
    connect(actTestCompile, &QAction::triggered, this, [this] {
        const IViewPtr view = fMainDisplayMgr->CurrentView();
        Assert(fCompileMgr->CanCompile(view),
               "TMainForm.actTestCompileExecute: Can't compile current view");
        TTestCompileDlg::Execute(this, fCompileMgr,
                                 std::dynamic_pointer_cast<ISnippetView>(view)->GetSnippet());
    });
    SetUpdate(actTestCompile, [this] {
        return fCompileMgr && fMainDisplayMgr &&
               fCompileMgr->CanCompile(fMainDisplayMgr->CurrentView());
    });
    connect(actViewCompErrs, &QAction::triggered, this, [this] { fCompileMgr->ShowErrors(); });
    SetUpdate(actViewCompErrs, [this] {
        return fCompileMgr && fMainDisplayMgr &&
               fCompileMgr->IsLastCompiledView(fMainDisplayMgr->CurrentView()) &&
               fCompileMgr->HaveErrors();
    });
    connect(actCompilers, &QAction::triggered, this, [this] {
        if (fCompileMgr->ConfigCompilers())
            fMainDisplayMgr->Refresh();
    });

    // A command changes what the others may do: bring them up to date at once rather than at
    // the next tick.
    for (QAction* action : findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        connect(
            action, &QAction::triggered, this, [this] { UpdateActions(); }, Qt::QueuedConnection);
}

void TMainForm::BuildMenus()
{
    const auto addMenu = [this](const char* name, const QString& title,
                                const QList<QAction*>& items) {
        QMenu* menu = mnuMain->addMenu(title);
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
        for (QAction* item : items) {
            if (item)
                menu->addAction(item);
            else
                menu->addSeparator();
        }
    };
    addMenu("miFile", tr("&File"), {actExit});
    addMenu("miEdit", tr("&Edit"), {actCopy, nullptr, actSelectAll});
    addMenu("miView", tr("&View"),
            {actGoBack, actGoForward, actWelcome, nullptr, actViewCategorised, actViewAlphabetical,
             actViewSnippetKinds, nullptr, actNewDetailsTab, actCloseDetailsTab,
             actCloseAllDetailsTabs, nullptr, actCollapseNode, actExpandNode, actCollapseTree,
             actExpandTree});
    addMenu("miCompile", tr("&Compile"), {actTestCompile, actViewCompErrs});
    addMenu("miTools", tr("&Tools"), {actCompilers});
}

void TMainForm::BuildToolBar()
{
    tbarMain->addAction(actGoBack);
    tbarMain->addAction(actGoForward);
    for (const auto& [action, name] :
         {std::pair{actGoBack, "tbGoBack"}, std::pair{actGoForward, "tbGoForward"}}) {
        if (auto* button = qobject_cast<QToolButton*>(tbarMain->widgetForAction(action)))
            button->setObjectName(QString::fromLatin1(name));
    }
    tbarMain->addSeparator();
    tbarMain->addAction(actTestCompile);
}

void TMainForm::UpdateActions()
{
    CtrlStateMgr().Update();
}

void TMainForm::InitForm()
{
    THelpAwareForm::InitForm();
    if (fInitialised)
        return;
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
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (TSplashForm* splash = TSplashForm::Instance())
        splash->RequestClose();
    setEnabled(true);
    tmActionUpdate->start();
    UpdateActions();
}

void TMainForm::InitFormSteps()
{
    // The managers of saving, printing and selection files open the program's own dialogs.
    InstallSaveSourceDlg();
    InstallPageSetupDlg();
    InstallPrinterFactory();
    InstallSelectionIODlgs();

    // The application's title: message boxes without a caption of their own show it.
    QGuiApplication::setApplicationDisplayName(ProgramCaption());
    QString caption = ProgramCaption();
    if (TWebInfo::UsingTestServer())
        caption += QStringLiteral(" [") + TWebInfo::TestServerHost() + QStringLiteral("]");
    setWindowTitle(caption);

    fWindowSettings = TQvCustomWdwState::CreateStandAlone<TMainWindowSettings>(this);
    fWindowSettings->setObjectName(QStringLiteral("fWindowSettings"));
    fWindowSettings->Restore();
    // The overview is never opened narrower than its style tabs: cut tabs would hide a style.
    const int leftWidth =
        qBound(cMinLeftWidth,
               qMax(fWindowSettings->SplitterPos(), frmOverview->TabBar()->sizeHint().width()),
               qMax(cMinLeftWidth, width() - cMinRightWidth));
    splitVert->setSizes({leftWidth, qMax(cMinRightWidth, width() - leftWidth)});

    // The tree's keypad shortcuts and the tags that say which tab or tree change an action makes.
    actExpandNode->setShortcut(
        QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)));
    actCollapseNode->setShortcut(
        QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)));
    actExpandTree->setShortcut(QKeySequence(QKeyCombination(
        Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)));
    actCollapseTree->setShortcut(QKeySequence(QKeyCombination(
        Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus)));

    fNotifier = TNotifier::Create();
    ISetActions* setActions = fNotifier.get();
    setActions->SetDisplaySnippetAction(TActionFactory::CreateSnippetAction(this));
    setActions->SetDisplayCategoryAction(TActionFactory::CreateCategoryAction(this));
    setActions->SetShowViewItemAction(TActionFactory::CreateViewItemAction(
        this, [this](QAction* sender) { ActViewItemExecute(sender); }));
    setActions->SetOverviewStyleChangeActions(
        {actViewCategorised, actViewAlphabetical, actViewSnippetKinds});
    setActions->SetDetailPaneChangeAction(TActionFactory::CreateDetailTabAction(
        this, [this](QAction* sender) { ActSelectDetailTabExecute(sender); }));
    setActions->SetShowPrefsPageAction(TActionFactory::CreateShowPrefsPageAction(
        this, [this](QAction* sender) { ActShowPrefsPageExecute(sender); }));

    fWBExternal = std::make_shared<TWBExternal>();
    frmDetail->SetExternalObj(fWBExternal);
    frmDetail->SetDragDropHandler(std::make_shared<TNulDropTarget>());
    fWBExternal->SetNotifier(fNotifier);
    frmOverview->SetNotifier(fNotifier);
    frmDetail->SetNotifier(fNotifier);

    fDialogMgr = std::make_shared<TNulDialogMgr>();
    fMainDisplayMgr = std::make_unique<TMainDisplayMgr>(Borrowed(frmOverview), Borrowed(frmDetail));
    fStatusBarMgr = std::make_unique<TStatusBarMgr>(sbStatusBar);
    fHistory = std::make_unique<THistory>();
    const auto historyMenu = [this](auto* menu, const char* name, const char* button) {
        menu->setObjectName(QString::fromLatin1(name));
        if (auto* tb = findChild<QToolButton*>(QString::fromLatin1(button))) {
            tb->setMenu(menu);
            tb->setPopupMode(QToolButton::MenuButtonPopup);
        }
    };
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

    // The panes' menus and tool bars hold the window's commands.
    frmDetail->SetImages(&ilMain);
    QAction* linkAction = TActionFactory::CreateLinkAction(this);
    linkAction->setObjectName(QStringLiteral("actLink"));
    const TCommandBarIDs linkMenus = TCommandBarIDs{WBMenuKind::Anchor, WBMenuKind::Image};
    frmDetail->AddAction(linkAction, linkMenus);
    frmDetail->AddSpacer(linkMenus);
    const TCommandBarIDs allMenus = TCommandBarIDs{
        WBMenuKind::Default,    WBMenuKind::Image,  WBMenuKind::Control, WBMenuKind::Table,
        WBMenuKind::TextSelect, WBMenuKind::Anchor, WBMenuKind::Unknown};
    frmDetail->AddAction(actCopy, WBMenuKind::TextSelect);
    frmDetail->AddAction(actTestCompile, allMenus);
    frmDetail->AddSpacer(allMenus);
    frmDetail->AddAction(actSelectAll, allMenus);
    frmDetail->AddSpacer(allMenus);
    frmDetail->AddAction(actCloseDetailsTab, allMenus);
    frmDetail->AddAction(actCloseDetailsTab, TDetailFrame::cTabSetMenu);
    frmDetail->AddAction(actCloseUnselectedDetailsTabs, TDetailFrame::cTabSetMenu);
    frmOverview->SetImages(&ilMain);
    frmOverview->AddAction(actCollapseTree, TOverviewFrame::cOverviewToolBar);
    frmOverview->AddAction(actExpandTree, TOverviewFrame::cOverviewToolBar);
    frmOverview->AddAction(actCollapseNode, TOverviewFrame::cOverviewPopupMenu);
    frmOverview->AddAction(actExpandNode, TOverviewFrame::cOverviewPopupMenu);

    fCompileMgr = new TMainCompileMgr(this);
    fCompileMgr->setObjectName(QStringLiteral("CompileMgr"));

    Database()->AddChangeEventHandler(TNotifyEventInfo::Bind<&TMainForm::DBChangeHandler>(this));
    fDBHandlerRegistered = true;

    // The overview is set to the tab the user left before the database fills it, so that it
    // builds its tree once, there, rather than for the first tab and then again for this one. A
    // tab that is out of range is left to AfterShowForm, which reports it as it always has.
    const int overviewTab = fWindowSettings->OverviewTab();
    if (overviewTab >= 0 && overviewTab < TOverviewFrame::cTabCount) {
        fMainDisplayMgr->Initialise(overviewTab);
        fOverviewInitialised = true;
    }

    LoadDatabase([this] { LoadDatabaseFiles(); });

    fFavouritesMgr = std::make_shared<TNulFavouritesMgr>();
    fNotificationDisplay = std::make_shared<TNulNotificationDisplayMgr>();
    fNotificationDisplay->Start(this);
    fUpdateChecker = std::make_shared<TNulUpdateCheckerMgr>();
    fUpdateChecker->StartThreads();
}

void TMainForm::AfterShowForm()
{
    THelpAwareForm::AfterShowForm();
    if (fInitFailed || !fMainDisplayMgr)
        return;
    if (!fOverviewInitialised)
        fMainDisplayMgr->Initialise(fWindowSettings->OverviewTab());
    fMainDisplayMgr->ShowWelcomePage();
    UpdateActions();
}

void TMainForm::LoadDatabase(const std::function<void()>& loader)
{
    fStatusBarMgr->ShowSimpleMessage(tr("Loading database..."));
    fHistory->Clear();
    std::exception_ptr failure;
    try {
        loader();
    } catch (const EPelorin&) {
        failure = std::current_exception();
    }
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
    UDatabaseLoader::TDatabaseLoader::Load();
}

void TMainForm::ReloadDatabase()
{
    fMainDisplayMgr->PrepareForDBReload();
    LoadDatabase([this] { LoadDatabaseFiles(); });
    fMainDisplayMgr->ShowDBUpdatedPage();
}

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
    const bool wasActive = Query()->IsSearchActive();
    if (!Query()->ApplySearch(search, refine))
        TMessageBox::Information(this, NothingFoundMessage(wasActive, refine));
    fMainDisplayMgr->UpdateDisplayedQuery();
    fStatusBarMgr->Update();
}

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
    if (!view)
        throw EBug(Format(back ? QStringLiteral("%s.actGoBackExecute: There are no items before "
                                                "current one in history list")
                               : QStringLiteral("%s.actGoForwardExecute: There are no items after "
                                                "current one in history list"),
                          {QString::fromLatin1(metaObject()->className())}));
    fMainDisplayMgr->DisplayViewItem(
        view, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
}

void TMainForm::ActViewItemExecute(QAction* sender)
{
    auto* action = static_cast<TViewItemAction*>(sender);
    fMainDisplayMgr->DisplayViewItem(action->ViewItem(), action->NewTab());
    fHistory->NewItem(action->ViewItem());
}

void TMainForm::ActHistoryItemExecute(QAction* sender)
{
    auto* action = static_cast<TViewItemAction*>(sender);
    fMainDisplayMgr->DisplayViewItem(action->ViewItem(), action->NewTab());
}

void TMainForm::ActSelectDetailTabExecute(QAction* sender)
{
    fMainDisplayMgr->SelectDetailTab(static_cast<TDetailTabAction*>(sender)->TabIndex());
}

void TMainForm::ActShowPrefsPageExecute(QAction* sender)
{
    if (fDialogMgr->ExecPreferencesDlg(
            static_cast<TShowPrefsPageAction*>(sender)->FrameClassName()))
        fMainDisplayMgr->CompleteRefresh();
}

void TMainForm::ShowHint(const QString& hint)
{
    if (fStatusBarMgr)
        fStatusBarMgr->ShowHint(hint);
}

bool TMainForm::event(QEvent* event)
{
    // The long hint of the command under the mouse, from a menu or a tool button.
    if (event->type() == QEvent::StatusTip) {
        ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return THelpAwareForm::event(event);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // The main window closing ends the program: save everything now, while every control and
    // manager still exists and before the event loop stops.
    Shutdown();
    THelpAwareForm::closeEvent(event);
}

void TMainForm::Shutdown()
{
    if (fShutDown || !fInitialised)
        return;
    fShutDown = true;
    tmActionUpdate->stop();
    // A window closed before it was ready leaves the splash with nobody to close it.
    if (TSplashForm* splash = TSplashForm::Instance())
        splash->RequestClose();
    // No command may run on the managers that go below.
    setEnabled(false);
    if (fUpdateChecker) {
        fUpdateChecker->StopThreads();
        fUpdateChecker.reset();
    }
    if (fNotificationDisplay)
        fNotificationDisplay->Stop();
    SaveUserDatabaseOnExit();
    if (fDBHandlerRegistered) {
        Database()->RemoveChangeEventHandler(
            TNotifyEventInfo::Bind<&TMainForm::DBChangeHandler>(this));
        fDBHandlerRegistered = false;
    }
    if (fWindowSettings) {
        fWindowSettings->SetSplitterPos(pnlLeft->width());
        if (fMainDisplayMgr)
            fWindowSettings->SetOverviewTab(fMainDisplayMgr->SelectedOverviewTab());
        fWindowSettings->Save();
    }
    fHistory.reset();
    fMainDisplayMgr.reset();
    fFavouritesMgr.reset();
    // Hints that arrive while the window comes down find no manager and are dropped.
    std::unique_ptr<TStatusBarMgr> statusBarMgr = std::move(fStatusBarMgr);
    statusBarMgr.reset();
}

void TMainForm::SaveUserDatabaseOnExit()
{
    // A window that was never ready let nobody change anything.
    const auto edit = std::dynamic_pointer_cast<IDatabaseEdit>(Database());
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
            TExceptionHandler::Handle(std::current_exception());
            return;
        }
    }
}
