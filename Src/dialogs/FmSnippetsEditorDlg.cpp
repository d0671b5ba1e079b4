/*
 * Runs the modal dialog in which a user adds a new snippet or edits a user-defined one, spread
 * over four tab pages. The constructor builds actions, controls and list managers in that order,
 * and InitForm then loads the snippet's data into them. A change of kind, text, tick or page
 * refreshes the actions' enabled states through UpdateActions. Test compiles, test units and OK
 * all pass through ValidateData and BuildEditData, which turn the controls' contents into a record
 * for the database. Bad entries travel as EDataEntry exceptions to HandleException, which shows
 * the message and takes the user to the control concerned. fSnippet is null while adding, and
 * fOrigName keeps the name the snippet was opened with.
 */
#include "FmSnippetsEditorDlg.h"

#include "Compilers.UIntfs.h"
#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "FmDependenciesDlg.h"
#include "UCategoryListAdapter.h"
#include "UCompileMgr.h"
#include "UCompileResultsLBMgr.h"
#include "UCtrlArranger.h"
#include "UExceptions.h"
#include "UFontHelper.h"
#include "UFormat.h"
#include "UHelpMgr.h"
#include "UMemoCaretPosDisplayMgr.h"
#include "UMessageBox.h"
#include "USnipKindListAdapter.h"
#include "USnippetValidator.h"
#include "USnippetsChkListMgr.h"
#include "UStrUtils.h"
#include "UTestUnitDlgMgr.h"
#include "UUnitsChkListMgr.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

namespace
{
// Tab pages' client width and the fields' column on the code page.
constexpr int cPageWidth = 640;
// Labels start at x = 3, so a label on the code page has about 100 pixels before it runs into its
// field.
constexpr int cFieldLeft = 104;
// Sets the height of the three reference lists and, through clbDepends, of the extra information
// frame as well.
constexpr int cListHeight = 240;

// The general database interface carries no editing calls, so it is cast to IDatabaseEdit at run
// time. A database object without that interface gives a null pointer and trips the assertion.
IDatabaseEditPtr DBEdit()
{
    const auto edit = std::dynamic_pointer_cast<IDatabaseEdit>(Database());
    Assert(edit != nullptr, "TSnippetsEditorDlg: the database cannot be edited");
    return edit;
}

// The buddy receives the focus when the user presses the label's Alt key, so it is passed for
// labels that name a field and left null for plain or clickable text. The label is sized here
// because no layout does it.
QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, QWidget* buddy = nullptr)
{
    auto* lbl = new QLabel(text, parent);
    lbl->setObjectName(QString::fromLatin1(name));
    if (buddy)
        lbl->setBuddy(buddy);
    lbl->adjustSize();
    return lbl;
}

// The button holds no logic of its own: a click triggers the action, and the action's changed
// signal carries the enabled state back. Code that wants to enable or disable the button must
// therefore work on the action.
QPushButton* NewButton(QWidget* parent, const char* name, QAction* action, int width = 75)
{
    auto* btn = new QPushButton(action->text(), parent);
    btn->setObjectName(QString::fromLatin1(name));
    // Without this, Qt would make the button a candidate for the Enter key in a dialog, and Enter
    // in a field could press it instead of OK.
    btn->setAutoDefault(false);
    // The width is a minimum: with 75 asked for and a caption whose size hint is 98, the button
    // becomes 98 wide, so longer translations still fit.
    btn->resize(std::max(width, btn->sizeHint().width()), 25);
    QObject::connect(btn, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, btn,
                     [btn, action] { btn->setEnabled(action->isEnabled()); });
    // The connection above reports later changes only, so the state at creation has to be copied
    // once.
    btn->setEnabled(action->isEnabled());
    return btn;
}

// A scroll area reports the menu position in its viewport's coordinates, hence the mapping through
// the viewport and not through the list itself.
QListWidget* NewCheckList(QWidget* parent, const char* name, QMenu* menu)
{
    auto* clb = new QListWidget(parent);
    clb->setObjectName(QString::fromLatin1(name));
    clb->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(
        clb, &QWidget::customContextMenuRequested, menu,
        [clb, menu](const QPoint& pos) { menu->popup(clb->viewport()->mapToGlobal(pos)); });
    return clb;
}
} // namespace

// A null snippet puts the dialog into add mode, which InitControls and btnOKClick test for. The
// result is true only when the dialog was closed with mrOk, which btnOKClick sets after the
// database has accepted the snippet.
bool TSnippetsEditorDlg::AddNewSnippet(QWidget* owner)
{
    TSnippetsEditorDlg dlg(owner, nullptr);
    dlg.setWindowTitle(tr("Add a Snippet"));
    return dlg.ShowModal() == TModalResult::mrOk;
}

// Snippets that are null or not user-defined are a caller's error and trip the assertion; the user
// gets no message about them.
bool TSnippetsEditorDlg::EditSnippet(QWidget* owner, TSnippet* snippet)
{
    Assert(snippet != nullptr && snippet->UserDefined(),
           "TSnippetsEditorDlg.EditSnippet: Snippet is not user-defined");
    TSnippetsEditorDlg dlg(owner, snippet);
    dlg.setWindowTitle(tr("Edit Snippet"));
    return dlg.ShowModal() == TModalResult::mrOk;
}

// Looks the name up among user-defined snippets, then hands over to the overload above. A name
// that is not found raises EBug, as callers are expected to pass an existing one.
bool TSnippetsEditorDlg::EditSnippet(QWidget* owner, const QString& snippetName)
{
    TSnippet* snippet = Database()->GetSnippets()->Find(snippetName, true);
    if (!snippet)
        throw EBug(QStringLiteral("TSnippetsEditorDlg.EditSnippet: Snippet not in user database"));
    return EditSnippet(owner, snippet);
}

// Order matters here. The list managers wrap widgets that CreateControls makes, so they come after
// it, while the lambdas made inside CreateControls refer to managers that are still null. Those
// lambdas must not run before the constructor has finished.
TSnippetsEditorDlg::TSnippetsEditorDlg(QWidget* owner, TSnippet* snippet)
    : TGenericOKDlg(owner), fSnippet(snippet)
{
    setObjectName(QStringLiteral("SnippetsEditorDlg"));
    SetHelpKeyword(QStringLiteral("SnippetsEditorDlg"));
    // OK checks the entries before the dialog may close.
    disconnect(btnOK, &QPushButton::clicked, this, nullptr);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });

    fCatList = std::make_unique<TCategoryListAdapter>(*Database()->GetCategories());
    fSnipKindList = std::make_unique<TSnipKindListAdapter>();
    // The compile manager takes the dialog as its parent and is not reset in the destructor, so it
    // is still there when fCompilersLBMgr, which was given its compilers, is released.
    fCompileMgr = new TCompileMgr(this);
    fMemoCaretPosDisplayMgr = std::make_unique<TMemoCaretPosDisplayMgr>();
    CreateControls();
    fDependsCLBMgr = std::make_unique<TSnippetsChkListMgr>(clbDepends);
    fXRefsCLBMgr = std::make_unique<TSnippetsChkListMgr>(clbXRefs);
    fUnitsCLBMgr = std::make_unique<TUnitsChkListMgr>(clbUnits);
    fCompilersLBMgr = std::make_unique<TCompileResultsLBMgr>(lbCompilers, fCompileMgr->Compilers());
}

// Resetting the managers here releases them while the list widgets still exist, since the base
// class deletes child widgets only after this body has run.
TSnippetsEditorDlg::~TSnippetsEditorDlg()
{
    // The managers hook the lists' events and the units manager stores its list as it goes.
    fCompilersLBMgr.reset();
    fUnitsCLBMgr.reset();
    fXRefsCLBMgr.reset();
    fDependsCLBMgr.reset();
    fSnipKindList.reset();
    fCatList.reset();
    fMemoCaretPosDisplayMgr.reset();
}

// Creates an action owned by the dialog. The execute function runs through Guarded, so it may
// throw EDataEntry to report a bad entry. The update function is optional, and an action without
// one is not enabled or disabled by UpdateActions.
QAction* TSnippetsEditorDlg::NewAction(const char* name, const QString& caption,
                                       std::function<void()> execute, std::function<bool()> update)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, execute] {
        Guarded(execute);
        // Runs even when Guarded has just reported an error, so the states match whatever the
        // action managed to change.
        UpdateActions();
    });
    if (update) {
        CtrlStateMgr().SetUpdateHandler(action, [action, update] { action->setEnabled(update()); });
        fUpdatedActions.append(action);
    }
    // Adding the action to the dialog makes its shortcut work without a menu or button holding it,
    // as F9 does for the test compile.
    addAction(action);
    return action;
}

// Reruns the update functions registered by NewAction. They read the controls and managers
// directly, so signal handlers call this after a change instead of setting action states
// themselves.
void TSnippetsEditorDlg::UpdateActions()
{
    CtrlStateMgr().Update();
}

// Catches entry errors only; other exceptions pass on to the caller.
void TSnippetsEditorDlg::Guarded(const std::function<void()>& proc)
{
    try {
        proc();
    } catch (const EDataEntry& e) {
        HandleException(e);
    }
}

// Actions are made first because the pages' buttons and menus take them as arguments. The lambdas
// may name controls that do not exist yet, as those are looked up when the lambda runs.
void TSnippetsEditorDlg::CreateControls()
{
    pcMain = new QTabWidget(pnlBody);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    // The event filter uses pcMain, so it goes in once pcMain has been assigned.
    pcMain->tabBar()->installEventFilter(this);

    mnuEditCtrls = new QMenu(this);
    mnuEditCtrls->setObjectName(QStringLiteral("mnuEditCtrls"));
    AddStandardEditActions(this, mnuEditCtrls);

    // The units list is disabled by UpdateReferences for the unit kind, which also turns this
    // action off. The test for non-blank text is what actAddUnitExecute relies on in its
    // assertion.
    actAddUnit = NewAction(
        "actAddUnit", tr("&Add Unit"), [this] { actAddUnitExecute(); },
        [this] { return !StrTrim(edUnit->text()).isEmpty() && clbUnits->isEnabled(); });
    actClearUnits = NewAction(
        "actClearUnits", tr("Deselect All Units"), [this] { fUnitsCLBMgr->ClearChecks(); },
        [this] { return fUnitsCLBMgr->HasCheckedItems(); });
    actDeleteUnit = NewAction(
        "actDeleteUnit", tr("Delete Selected Unit"), [this] { fUnitsCLBMgr->DeleteSelectedItem(); },
        [this] { return fUnitsCLBMgr->CanDeleteSelectedItem(); });
    actRestoreUnits = NewAction("actRestoreUnits", tr("Restore Default Units"),
                                [this] { fUnitsCLBMgr->RestoreDefaults(); });
    actClearDependencies = NewAction(
        "actClearDependencies", tr("Deselect All Dependencies"),
        [this] { fDependsCLBMgr->ClearChecks(); },
        [this] { return fDependsCLBMgr->HasCheckedItems(); });
    actClearXRefs = NewAction(
        "actClearXRefs", tr("Deselect All Cross-References"),
        [this] { fXRefsCLBMgr->ClearChecks(); },
        [this] { return fXRefsCLBMgr->HasCheckedItems(); });
    actViewDependencies = NewAction("actViewDependencies", tr("View &Dependencies..."),
                                    [this] { actViewDependenciesExecute(); });
    // Needs at least one compiler and a kind other than freeform. Viewing the test unit, further
    // down, has the same limit on kind but asks for no compiler.
    actCompile = NewAction(
        "actCompile", tr("&Test Compile"), [this] { actCompileExecute(); },
        [this] {
            return fCompileMgr->HaveCompilers() && SelectedKind() != TSnippetKind::skFreeform;
        });
    actCompile->setShortcut(QKeySequence(Qt::Key_F9));
    actSetAllSuccess = NewAction("actSetAllSuccess", tr("Set All To &Success"), [this] {
        fCompilersLBMgr->SetCompileResults(TCompileResult::crSuccess);
    });
    actSetAllQuery = NewAction("actSetAllQuery", tr("Set All To &Query"), [this] {
        fCompilersLBMgr->SetCompileResults(TCompileResult::crQuery);
    });
    // The panel's visibility doubles as the record that there are errors to show. Hiding the panel
    // therefore switches off the Alt+V shortcut too, after the next UpdateActions.
    actViewErrors = NewAction(
        "actViewErrors", tr("View Errors and Warnings..."), [this] { fCompileMgr->ShowErrors(); },
        [this] { return pnlViewCompErrs->isVisibleTo(this); });
    actViewErrors->setShortcut(QKeySequence(Qt::ALT | Qt::Key_V));
    actViewTestUnit = NewAction(
        "actViewTestUnit", tr("View Test &Unit..."), [this] { actViewTestUnitExecute(); },
        [this] { return SelectedKind() != TSnippetKind::skFreeform; });
    actViewDescription = NewAction(
        "actViewDescription", tr("Pre&view..."), [this] { frmDescription->Preview(); },
        [this] { return frmDescription->CanPreview(); });
    actViewExtra = NewAction(
        "actViewExtra", tr("Previe&w..."), [this] { frmExtra->Preview(); },
        [this] { return frmExtra->CanPreview(); });

    CreateCodePage();
    CreateReferencesPage();
    CreateExtraPage();
    CreateCompileResultsPage();
    // The frames get the dialog's own error handler, so a bad entry found during a preview is
    // shown and focused in the same way as one found on OK.
    for (TSnippetsActiveTextEdFrame* frame : {frmDescription, frmExtra})
        frame->SetEntryErrorHandler([this](const EDataEntry& e) { HandleException(e); });
    // Connected after the pages are in place, because adding the first tab already changes the
    // current index, and at that moment pnlViewCompErrs has not been created.
    connect(pcMain, &QTabWidget::currentChanged, this, [this] {
        // The errors belong to the compile just done: another page forgets the link.
        pnlViewCompErrs->hide();
        UpdateActions();
    });
}

void TSnippetsEditorDlg::CreateCodePage()
{
    tsCode = new QWidget;
    tsCode->setObjectName(QStringLiteral("tsCode"));
    pcMain->addTab(tsCode, tr("Code"));

    // Gives the edit controls on this page one shared popup menu in place of Qt's own.
    const auto editMenu = [this](QWidget* edit) {
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QWidget::customContextMenuRequested, this,
                [this, edit](const QPoint& pos) { mnuEditCtrls->popup(edit->mapToGlobal(pos)); });
    };
    edName = new QLineEdit(tsCode);
    edName->setObjectName(QStringLiteral("edName"));
    editMenu(edName);
    lblName = NewLabel(tsCode, "lblName", tr("&Name:"), edName);
    edDisplayName = new QLineEdit(tsCode);
    edDisplayName->setObjectName(QStringLiteral("edDisplayName"));
    editMenu(edDisplayName);
    lblDisplayName = NewLabel(tsCode, "lblDisplayName", tr("Displa&y Name:"), edDisplayName);
    frmDescription = new TSnippetsActiveTextEdFrame(tsCode);
    frmDescription->setObjectName(QStringLiteral("frmDescription"));
    lblDescription = NewLabel(tsCode, "lblDescription", tr("&Description:"), frmDescription);
    btnViewDescription = NewButton(tsCode, "btnViewDescription", actViewDescription);
    cbKind = new QComboBox(tsCode);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    lblKind = NewLabel(tsCode, "lblKind", tr("&Kind:"), cbKind);
    lblSnippetKindHelp = NewLabel(tsCode, "lblSnippetKindHelp", tr("What are Snippet Kinds?"));
    lblSnippetKindHelp->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so the dialog watches it through eventFilter, which opens the
    // help topic.
    lblSnippetKindHelp->installEventFilter(this);
    cbCategories = new QComboBox(tsCode);
    cbCategories->setObjectName(QStringLiteral("cbCategories"));
    lblCategories = NewLabel(tsCode, "lblCategories", tr("&Category:"), cbCategories);
    edSourceCode = new QPlainTextEdit(tsCode);
    edSourceCode->setObjectName(QStringLiteral("edSourceCode"));
    edSourceCode->setLineWrapMode(QPlainTextEdit::NoWrap);
    edSourceCode->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edSourceCode->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next control instead of inserting a tab character, which keeps the dialog
    // usable from the keyboard.
    edSourceCode->setTabChangesFocus(true);
    QFont monoFont = edSourceCode->font();
    TFontHelper::SetDefaultMonoFont(monoFont);
    edSourceCode->setFont(monoFont);
    editMenu(edSourceCode);
    lblSourceCode = NewLabel(tsCode, "lblSourceCode", tr("&Source code:"), edSourceCode);
    lblSourceCaretPos = NewLabel(tsCode, "lblSourceCaretPos", QStringLiteral("0: 0"));
    lblSourceCaretPos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    chkUseHiliter = new QCheckBox(tr("Synta&x highlight this snippet as Pascal code"), tsCode);
    chkUseHiliter->setObjectName(QStringLiteral("chkUseHiliter"));

    // Which snippets may be dependencies, and whether units are allowed, both depend on the kind,
    // so the lists are refilled on each change. The null test covers a change arriving before the
    // constructor has made the list managers.
    connect(cbKind, &QComboBox::currentIndexChanged, this, [this] {
        if (fDependsCLBMgr)
            UpdateReferences();
        UpdateActions();
    });
    for (QLineEdit* edit : {edName, edDisplayName})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
    for (auto* frame : {frmDescription})
        connect(frame->Memo(), &QPlainTextEdit::textChanged, this, [this] { UpdateActions(); });
}

void TSnippetsEditorDlg::CreateReferencesPage()
{
    tsReferences = new QWidget;
    tsReferences->setObjectName(QStringLiteral("tsReferences"));
    pcMain->addTab(tsReferences, tr("References"));

    mnuXRefs = new QMenu(this);
    mnuXRefs->setObjectName(QStringLiteral("mnuXRefs"));
    mnuXRefs->addAction(actClearXRefs);
    mnuDepends = new QMenu(this);
    mnuDepends->setObjectName(QStringLiteral("mnuDependencies"));
    mnuDepends->addAction(actClearDependencies);
    mnuDepends->addAction(actViewDependencies);
    mnuUnits = new QMenu(this);
    mnuUnits->setObjectName(QStringLiteral("mnuUnits"));
    mnuUnits->addAction(actClearUnits);
    mnuUnits->addSeparator();
    mnuUnits->addAction(actDeleteUnit);
    mnuUnits->addAction(actRestoreUnits);
    // Refreshing just before a menu opens makes its entries reflect the list as it is at that
    // moment.
    for (QMenu* menu : {mnuXRefs, mnuDepends, mnuUnits})
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateActions(); });

    clbXRefs = NewCheckList(tsReferences, "clbXRefs", mnuXRefs);
    lblXRefs = NewLabel(tsReferences, "lblXRefs", tr("Cross-&references:"), clbXRefs);
    clbDepends = NewCheckList(tsReferences, "clbDepends", mnuDepends);
    lblDepends = NewLabel(tsReferences, "lblDepends", tr("De&pendencies:"), clbDepends);
    clbUnits = NewCheckList(tsReferences, "clbUnits", mnuUnits);
    lblUnits = NewLabel(tsReferences, "lblUnits", tr("&Units:"), clbUnits);
    edUnit = new QLineEdit(tsReferences);
    edUnit->setObjectName(QStringLiteral("edUnit"));
    btnAddUnit = NewButton(tsReferences, "btnAddUnit", actAddUnit);
    connect(edUnit, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
    // Ticking a box is reported by itemChanged and moving the selection by currentRowChanged. Both
    // are needed: the Deselect actions depend on ticks, and deleting a unit depends on the
    // selected row.
    for (QListWidget* clb : {clbXRefs, clbDepends, clbUnits}) {
        connect(clb, &QListWidget::itemChanged, this, [this] { UpdateActions(); });
        connect(clb, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
    }
}

void TSnippetsEditorDlg::CreateExtraPage()
{
    tsComments = new QWidget;
    tsComments->setObjectName(QStringLiteral("tsComments"));
    pcMain->addTab(tsComments, tr("Extra Information"));
    frmExtra = new TSnippetsActiveTextEdFrame(tsComments);
    frmExtra->setObjectName(QStringLiteral("frmExtra"));
    lblExtra = NewLabel(tsComments, "lblExtra", tr("E&xtra information:"), frmExtra);
    lblExtraCaretPos = NewLabel(tsComments, "lblExtraCaretPos", QStringLiteral("0: 0"));
    lblExtraCaretPos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnViewExtra = NewButton(tsComments, "btnViewExtra", actViewExtra);
    connect(frmExtra->Memo(), &QPlainTextEdit::textChanged, this, [this] { UpdateActions(); });
}

void TSnippetsEditorDlg::CreateCompileResultsPage()
{
    tsCompileResults = new QWidget;
    tsCompileResults->setObjectName(QStringLiteral("tsCompileResults"));
    pcMain->addTab(tsCompileResults, tr("Compile Results"));
    lbCompilers = new QListWidget(tsCompileResults);
    lbCompilers->setObjectName(QStringLiteral("lbCompilers"));
    lblCompilers =
        NewLabel(tsCompileResults, "lblCompilers", tr("Set &compile results:"), lbCompilers);
    lblCompileShortcuts = NewLabel(tsCompileResults, "lblCompileShortcuts", tr("Shortcuts"));
    QFont bold = lblCompileShortcuts->font();
    bold.setBold(true);
    lblCompileShortcuts->setFont(bold);
    lblCompResDesc = NewLabel(tsCompileResults, "lblCompResDesc",
                              tr("Use the a drop down buttons to display a list of compile "
                                 "results. Pressing space activates the selected button."));
    lblCompResDesc->setWordWrap(true);
    btnSetAllSuccess = NewButton(tsCompileResults, "btnSetAllSuccess", actSetAllSuccess, 120);
    btnSetAllQuery = NewButton(tsCompileResults, "btnSetAllQuery", actSetAllQuery, 120);
    btnCompile = NewButton(tsCompileResults, "btnCompile", actCompile, 120);
    btnViewTestUnit = NewButton(tsCompileResults, "btnViewTestUnit", actViewTestUnit, 120);
    pnlViewCompErrs = new QWidget(tsCompileResults);
    pnlViewCompErrs->setObjectName(QStringLiteral("pnlViewCompErrs"));
    // The two labels on this panel stay blank until ConfigForm fills them from the action's
    // caption and shortcut.
    lblViewCompErrs = NewLabel(pnlViewCompErrs, "lblViewCompErrs", QString());
    lblViewCompErrs->setCursor(Qt::PointingHandCursor);
    lblViewCompErrs->installEventFilter(this);
    lblViewCompErrsKey = NewLabel(pnlViewCompErrs, "lblViewCompErrsKey", QString());
    // Starts hidden, since nothing has been compiled yet; actCompileExecute shows it when a
    // compile leaves errors.
    pnlViewCompErrs->hide();
}

// Sets fonts, colours and the link texts. It has to run before ArrangeForm, which sizes the labels
// and the error panel from those texts.
void TSnippetsEditorDlg::ConfigForm()
{
    TGenericOKDlg::ConfigForm();
    const auto colourLabel = [](QLabel* lbl, const QColor& colour) {
        QFont font = lbl->font();
        TFontHelper::SetDefaultBaseFont(font);
        lbl->setFont(font);
        QPalette pal = lbl->palette();
        pal.setColor(QPalette::WindowText, colour);
        lbl->setPalette(pal);
    };
    colourLabel(lblSnippetKindHelp, QColor(0x00, 0x80, 0x00));
    colourLabel(lblViewCompErrs, QColor(0x80, 0x00, 0x00));
    // Caption and key are read from the action, so a change to either needs making in
    // CreateControls alone. With the present shortcut the second label reads "(Alt+V)" on Windows.
    lblViewCompErrs->setText(actViewErrors->text());
    lblViewCompErrsKey->setText(QStringLiteral("(") +
                                actViewErrors->shortcut().toString(QKeySequence::NativeText) +
                                QStringLiteral(")"));
}

// Places the controls by hand with fixed coordinates. Later steps read the positions and sizes set
// by earlier ones, so the order of the pages and of the lines within them must be kept.
void TSnippetsEditorDlg::ArrangeForm()
{
    TCtrlArranger::SetLabelHeights(this);
    // Word-wrapped labels are left out because their height depends on a width that is not set
    // until further down.
    for (QLabel* lbl : findChildren<QLabel*>())
        if (!lbl->wordWrap())
            lbl->adjustSize();
    const int w = cPageWidth;

    // Code page: labels at 3 and fields in a second column, one row 8 px below another.
    int top = 8;
    // The y of 0 is a placeholder: AlignVCentres on the next line moves label and field to the row
    // at top, and its result is added to top as the height of that row.
    edName->setGeometry(cFieldLeft, 0, 200, edName->sizeHint().height());
    top += TCtrlArranger::AlignVCentres(top, {lblName, edName}) + 8;
    edDisplayName->setGeometry(cFieldLeft, 0, 320, edDisplayName->sizeHint().height());
    top += TCtrlArranger::AlignVCentres(top, {lblDisplayName, edDisplayName}) + 8;
    btnViewDescription->move(w - 8 - btnViewDescription->width(), top);
    // The frame fills the space up to 8 pixels before the preview button. With a button 75 wide,
    // the button sits at 640 - 8 - 75 = 557 and the frame is 557 - 8 - 104 = 445 wide.
    frmDescription->setGeometry(cFieldLeft, top, btnViewDescription->x() - 8 - cFieldLeft, 86);
    lblDescription->move(3, top + 3);
    top = TCtrlArranger::BottomOf(frmDescription, 8);
    cbKind->resize(200, cbKind->sizeHint().height());
    cbKind->move(cFieldLeft, 0);
    TCtrlArranger::AlignVCentres(top, {lblKind, cbKind, lblSnippetKindHelp});
    TCtrlArranger::MoveToRightOf(cbKind, lblSnippetKindHelp, 12);
    top = TCtrlArranger::BottomOf({lblKind, cbKind}, 8);
    cbCategories->resize(200, cbCategories->sizeHint().height());
    cbCategories->move(cFieldLeft, 0);
    top += TCtrlArranger::AlignVCentres(top, {lblCategories, cbCategories}) + 8;
    // Changes x alone, keeping the vertical positions worked out for each row.
    for (QLabel* lbl : {lblName, lblDisplayName, lblDescription, lblKind, lblCategories})
        lbl->move(3, lbl->y());
    lblSourceCode->move(3, top);
    lblSourceCaretPos->resize(80, lblSourceCaretPos->height());
    const int memoTop = TCtrlArranger::BottomOf(lblSourceCode, 4);
    edSourceCode->setGeometry(3, memoTop, w - 8, 200);
    // The counter ends level with the memo's right edge, so the memo must have its geometry and
    // the label its width of 80 before this.
    lblSourceCaretPos->move(TCtrlArranger::RightOf(edSourceCode) - lblSourceCaretPos->width(), top);
    chkUseHiliter->adjustSize();
    chkUseHiliter->move(3, TCtrlArranger::BottomOf(edSourceCode, 8));

    // References page: three lists side by side, the unit entry under the units list.
    const int listWidth = (w - 8 - 3 - 2 * 8) / 3;
    // The division gives (640 - 8 - 3 - 16) / 3 = 204, so the lists start at 3, 215 and 427 and
    // the last one ends at 631.
    int left = 3;
    for (auto [lbl, clb] : {std::pair<QLabel*, QListWidget*>{lblXRefs, clbXRefs},
                            {lblDepends, clbDepends},
                            {lblUnits, clbUnits}}) {
        lbl->move(left, 8);
        clb->setGeometry(left, TCtrlArranger::BottomOf(lbl, 4), listWidth, cListHeight);
        left += listWidth + 8;
    }
    const int unitTop = TCtrlArranger::BottomOf(clbXRefs, 8);
    btnAddUnit->move(TCtrlArranger::RightOf(clbUnits) - btnAddUnit->width(), unitTop);
    // The entry field takes what the button leaves of the units list's width, less a gap of 8, so
    // the button has to be placed first.
    edUnit->setGeometry(clbUnits->x(), 0, btnAddUnit->x() - 8 - clbUnits->x(),
                        edUnit->sizeHint().height());
    TCtrlArranger::AlignVCentres(unitTop, {edUnit, btnAddUnit});

    // Extra page: the frame as high as the dependency list, its preview button under it.
    lblExtra->move(3, 8);
    lblExtraCaretPos->resize(80, lblExtraCaretPos->height());
    // Borrows the height of the dependencies list, which is why the references page is arranged
    // before this one.
    frmExtra->setGeometry(3, TCtrlArranger::BottomOf(lblExtra, 4), w - 8, clbDepends->height());
    lblExtraCaretPos->move(TCtrlArranger::RightOf(frmExtra) - lblExtraCaretPos->width(), 8);
    btnViewExtra->move(3, TCtrlArranger::BottomOf(frmExtra, 8));

    // Compile results page.
    lblCompilers->move(3, 8);
    // The frame is drawn at top and bottom, so its width is added twice to the 280 pixels meant
    // for the rows.
    lbCompilers->setGeometry(3, TCtrlArranger::BottomOf(lblCompilers, 4), 300,
                             28 * 10 + 2 * lbCompilers->frameWidth());
    int btnTop = lbCompilers->y();
    for (QPushButton* btn : {btnSetAllSuccess, btnSetAllQuery, btnCompile, btnViewTestUnit}) {
        btn->move(TCtrlArranger::RightOf(lbCompilers, 12), btnTop);
        btnTop = TCtrlArranger::BottomOf(btn, 8);
    }
    lblViewCompErrs->move(0, 0);
    TCtrlArranger::MoveToRightOf(lblViewCompErrs, lblViewCompErrsKey, 4);
    TCtrlArranger::AlignVCentres(0, {lblViewCompErrs, lblViewCompErrsKey});
    // After the loop btnTop lies 8 pixels below the last button, so the error link appears under
    // the whole column, lined up with its left edge.
    pnlViewCompErrs->setGeometry(btnCompile->x(), btnTop + 4,
                                 TCtrlArranger::TotalControlWidth(pnlViewCompErrs),
                                 TCtrlArranger::TotalControlHeight(pnlViewCompErrs));
    lblCompileShortcuts->move(3, TCtrlArranger::BottomOf(lbCompilers, 8));
    // The width comes first, as the height of a wrapped label can be worked out only for a known
    // width.
    lblCompResDesc->resize(lbCompilers->width(), lblCompResDesc->height());
    TCtrlArranger::SetLabelHeight(lblCompResDesc);
    TCtrlArranger::MoveBelow(lblCompileShortcuts, lblCompResDesc, 4);

    // The body is tall enough for the tallest page.
    const QList<QWidget*> pages{tsCode, tsReferences, tsComments, tsCompileResults};
    // Measured once the controls on all four pages are in place, since it depends on where the
    // lowest of them ends.
    const int pageHeight = TCtrlArranger::MaxContainerHeight(pages) + 8;
    const QSize extra = pcMain->sizeHint() - pcMain->currentWidget()->sizeHint();
    const int tabHeight = pcMain->tabBar()->sizeHint().height();
    (void)extra;
    pcMain->setGeometry(0, 0, w + 4, pageHeight + tabHeight + 4);
    // The body gets its final size before the base class arranges the rest of the dialog.
    pnlBody->resize(pcMain->width(), pcMain->height());
    TGenericOKDlg::ArrangeForm();
}

// Loads the data and fills the combo boxes before InitControls selects entries in them. fOrigName
// must be set by then too, because UpdateReferences uses it to leave the edited snippet out of the
// lists.
void TSnippetsEditorDlg::InitForm()
{
    TGenericOKDlg::InitForm();
    fEditData = DBEdit()->GetEditableSnippetInfo(fSnippet);
    fOrigName = fSnippet ? fSnippet->Name() : QString();
    QStringList kinds;
    fSnipKindList->ToStrings(kinds);
    {
        // Adding items to an empty combo box selects the first one and would fire the kind
        // handler, refilling the reference lists for a kind nobody chose.
        const QSignalBlocker blocker(cbKind);
        cbKind->clear();
        cbKind->addItems(kinds);
    }
    QStringList cats;
    fCatList->ToStrings(cats);
    cbCategories->clear();
    cbCategories->addItems(cats);
    InitControls();
    pcMain->setCurrentIndex(0);
    // Needed because the signals of cbKind were blocked while its value was set, so no handler has
    // refreshed the actions for the chosen kind.
    UpdateActions();
}

// Copies the snippet into the controls, or sets the defaults for a new one: freeform kind,
// highlighting on, plain text editing. It expects both combo boxes to be filled and the list
// managers to exist.
void TSnippetsEditorDlg::InitControls()
{
    const auto catIndex = [this](const QString& catID) { return fCatList->IndexOf(catID); };
    // With the signal blocked the lists are not refilled by the selection itself, so both branches
    // call UpdateReferences once, after the kind is set.
    const QSignalBlocker blocker(cbKind);
    if (fSnippet) {
        edSourceCode->setPlainText(StrUnixLineBreaks(fSnippet->SourceCode()));
        chkUseHiliter->setChecked(fSnippet->HiliteSource());
        frmDescription->SetDefaultEditMode(TSnippetsActiveTextEdFrame::TEditMode::emAuto);
        frmDescription->SetActiveText(fSnippet->Description());
        edName->setText(fSnippet->Name());
        // A display name equal to the name is shown as blank. BuildEditData does the reverse, so a
        // snippet "Foo" displayed as "Foo" opens with an empty field and is stored with an empty
        // display name.
        edDisplayName->setText(StrSameStr(fSnippet->DisplayName(), fSnippet->Name())
                                   ? QString()
                                   : fSnippet->DisplayName());
        cbCategories->setCurrentIndex(catIndex(fSnippet->Category()));
        frmExtra->SetDefaultEditMode(TSnippetsActiveTextEdFrame::TEditMode::emAuto);
        frmExtra->SetActiveText(fSnippet->Extra());
        cbKind->setCurrentIndex(fSnipKindList->IndexOf(fSnippet->Kind()));
        UpdateReferences();
        // Ticks can be set only on entries that are present, so this has to follow
        // UpdateReferences.
        fDependsCLBMgr->CheckSnippets(fSnippet->Depends());
        fXRefsCLBMgr->CheckSnippets(fSnippet->XRef());
        // Unit names must pass the same check that actAddUnitExecute applies to typed ones; a name
        // that fails it is left out of the list.
        for (const QString& unit : fSnippet->Units())
            if (TUnitsChkListMgr::IsValidUnitName(unit))
                fUnitsCLBMgr->IncludeUnit(unit, true);
    } else {
        edSourceCode->clear();
        chkUseHiliter->setChecked(true);
        frmDescription->SetDefaultEditMode(TSnippetsActiveTextEdFrame::TEditMode::emPlainText);
        frmDescription->SetEditMode(TSnippetsActiveTextEdFrame::TEditMode::emPlainText);
        frmDescription->Clear();
        edName->clear();
        edDisplayName->clear();
        const int userIdx = catIndex(QStringLiteral("user"));
        // Without a "user" category the first one is taken. If there are no categories at all the
        // index stays at -1, and the assertion below reports it.
        cbCategories->setCurrentIndex(userIdx >= 0 ? userIdx : 0);
        cbKind->setCurrentIndex(fSnipKindList->IndexOf(TSnippetKind::skFreeform));
        frmExtra->SetDefaultEditMode(TSnippetsActiveTextEdFrame::TEditMode::emPlainText);
        frmExtra->SetEditMode(TSnippetsActiveTextEdFrame::TEditMode::emPlainText);
        frmExtra->Clear();
        UpdateReferences();
    }
    fCompilersLBMgr->SetCompileResults(fEditData.Props.CompilerResults);
    Assert(cbKind->currentIndex() >= 0, "TSnippetsEditorDlg.InitControls: no selection in cbKind");
    Assert(cbCategories->currentIndex() >= 0,
           "TSnippetsEditorDlg.InitControls: no selection in cbCategories");
    fMemoCaretPosDisplayMgr->Manage(edSourceCode, lblSourceCaretPos);
    fMemoCaretPosDisplayMgr->Manage(frmExtra, lblExtraCaretPos);
}

// Combo box rows are used directly as indexes into the adapter that supplied the texts, so the
// combo box must keep the adapter's order and must not be sorted. With no selection the kind
// counts as freeform.
TSnippetKind TSnippetsEditorDlg::SelectedKind() const
{
    const int idx = cbKind->currentIndex();
    return idx < 0 ? TSnippetKind::skFreeform : fSnipKindList->SnippetKind(idx);
}

QString TSnippetsEditorDlg::SelectedCategoryID() const
{
    const int idx = cbCategories->currentIndex();
    return idx < 0 ? QString() : fCatList->CatID(idx);
}

// Rebuilds the dependency and cross-reference lists for the selected kind. Save and Restore
// enclose the rebuild so that the user's ticks carry over to the refilled lists, and they must
// stay in these places around Clear and the loop.
void TSnippetsEditorDlg::UpdateReferences()
{
    fDependsCLBMgr->Save();
    fXRefsCLBMgr->Save();
    fDependsCLBMgr->Clear();
    fXRefsCLBMgr->Clear();
    // Uses the name the snippet was opened with, not the text in edName, because the database
    // knows it by the old name until OK succeeds. Snippets are compared by ID, which tells a
    // user-defined snippet from a main one of the same name.
    const TSnippetID editedID(fOrigName, true);
    const TSnippetKinds dependsKinds = TSnippetValidator::ValidDependsKinds(SelectedKind());
    const TSnippetList* all = Database()->GetSnippets();
    for (TSnippet* snippet : *all) {
        if (snippet->ID() == editedID)
            continue;
        // A main-database snippet that a user snippet of the same name stands in for.
        if (!snippet->UserDefined() && all->Find(snippet->Name(), true))
            continue;
        // The kind restricts dependencies only; cross-references may point to a snippet of any
        // kind.
        if (dependsKinds.contains(snippet->Kind()))
            fDependsCLBMgr->AddSnippet(snippet);
        fXRefsCLBMgr->AddSnippet(snippet);
    }
    fDependsCLBMgr->Restore();
    fXRefsCLBMgr->Restore();
    const bool unitsAllowed = SelectedKind() != TSnippetKind::skUnit;
    clbUnits->setEnabled(unitsAllowed);
    edUnit->setEnabled(unitsAllowed);
}

// Gathers the controls' contents into a fresh record and checks nothing. Callers that pass the
// result on to the database run ValidateData first.
TSnippetEditData TSnippetsEditorDlg::BuildEditData() const
{
    TSnippetEditData data;
    data.Init();
    const QString name = StrTrim(edName->text());
    const QString displayName = StrTrim(edDisplayName->text());
    data.Props.DisplayName = StrSameStr(displayName, name) ? QString() : displayName;
    data.Props.Cat = SelectedCategoryID();
    data.Props.Kind = SelectedKind();
    // The active text is cloned so that the record holds its own copy, apart from the one the
    // frame works with.
    data.Props.Desc = TActiveTextFactory::CloneActiveText(frmDescription->ActiveText());
    // InitControls puts Unix line breaks into the memo and this turns them back. Trailing white
    // space goes as well: "a\nb\n" in the memo is stored as "a\r\nb".
    data.Props.SourceCode = StrTrimRight(StrWindowsLineBreaks(edSourceCode->toPlainText()));
    data.Props.HiliteSource = chkUseHiliter->isChecked();
    data.Props.Extra = TActiveTextFactory::CloneActiveText(frmExtra->ActiveText());
    data.Props.CompilerResults = fCompilersLBMgr->GetCompileResults();
    data.Refs.Units = fUnitsCLBMgr->GetCheckedUnits();
    data.Refs.Depends = fDependsCLBMgr->GetCheckedSnippets();
    data.Refs.XRef = fXRefsCLBMgr->GetCheckedSnippets();
    return data;
}

// Throws EDataEntry for the first problem found, in the order name, description, source code,
// extra information, dependencies. The exception names the control, and a selection where there is
// one, which HandleException uses.
void TSnippetsEditorDlg::ValidateData() const
{
    QString errorMsg;
    TSelection errorSel;
    const QString name = StrTrim(edName->text());
    // The flag is false when the trimmed name still matches the original, so a snippet that keeps
    // its name is not treated as a new name. While adding, fOrigName is empty and any name typed
    // counts as new.
    if (!TSnippetValidator::ValidateName(edName->text(), !StrSameText(name, fOrigName), errorMsg,
                                         errorSel))
        throw EDataEntry(errorMsg, edName, errorSel);
    frmDescription->Validate();
    const QString source = StrWindowsLineBreaks(edSourceCode->toPlainText());
    if (!TSnippetValidator::ValidateSourceCode(source, errorMsg, errorSel))
        throw EDataEntry(errorMsg, edSourceCode, errorSel);
    frmExtra->Validate();
    // Comes last because BuildEditData reads the active text of both frames, which have been
    // validated by this point.
    if (!TSnippetValidator::ValidateDependsList(name, BuildEditData(), errorMsg))
        throw EDataEntry(
            StrMakeSentence(errorMsg) + QStringLiteral("\r\n\r\n") +
                tr("See the dependencies by right-clicking in the Dependencies list box on the "
                   "References tab and selecting \"View Dependencies\" from the pop-up menu."),
            clbDepends);
}

// Makes a temporary snippet from the current entries without saving them; the caller owns it.
// Invalid entries leave as EDataEntry, which actCompileExecute catches itself and the test unit
// action leaves to Guarded.
std::unique_ptr<TTempSnippet> TSnippetsEditorDlg::BuildSnippet() const
{
    ValidateData();
    return DBEdit()->CreateTempSnippet(StrTrim(edName->text()), BuildEditData());
}

// Shows the message, then brings the offending control into view. An exception without a control
// ends after the message.
void TSnippetsEditorDlg::HandleException(const EDataEntry& e)
{
    TMessageBox::Error(this, e.Message());
    auto* ctrl = qobject_cast<QWidget*>(e.Ctrl());
    if (!ctrl)
        return;
    // The page is switched before the focus is set, as a control on a hidden page could not take
    // the focus visibly.
    for (int i = 0; i < pcMain->count(); ++i)
        if (pcMain->widget(i)->isAncestorOf(ctrl))
            pcMain->setCurrentIndex(i);
    if (ctrl->isEnabled())
        ctrl->setFocus();
    if (!e.HasSelection())
        return;
    const TSelection sel = e.Selection();
    if (auto* edit = qobject_cast<QLineEdit*>(ctrl))
        edit->setSelection(int(sel.StartPos), int(sel.Length));
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(ctrl)) {
        QTextCursor cursor = memo->textCursor();
        // The character count includes the final paragraph mark, which the cursor cannot pass.
        // Both ends are clamped: in a text of 10 characters, a selection starting at 8 with length
        // 5 covers 8 to 10.
        const int length = memo->document()->characterCount() - 1;
        const int start = std::min(int(sel.StartPos), length);
        cursor.setPosition(start);
        cursor.setPosition(std::min(start + int(sel.Length), length), QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
    }
}

// Validates, saves and closes. The modal result is set only after the database call returns, so
// either kind of error leaves the dialog open with the entries intact.
void TSnippetsEditorDlg::btnOKClick()
{
    try {
        ValidateData();
        TSnippetEditData data = BuildEditData();
        // Assigns into the record fetched by InitForm instead of replacing it, and that record is
        // what goes to the database.
        fEditData.Assign(data);
        const QString name = StrTrim(edName->text());
        const IDatabaseEditPtr edit = DBEdit();
        // The database checks what it is given before it changes anything, so a refused edit
        // leaves it as it was and the user can put the entry right.
        if (fSnippet)
            fSnippet = edit->UpdateSnippet(fSnippet, fEditData, name);
        else
            fSnippet = edit->AddSnippet(name, fEditData);
    } catch (const EDataEntry& e) {
        HandleException(e);
        return;
    } catch (const EPelorin& e) {
        TMessageBox::Error(this, e.Message());
        return;
    }
    SetModalResult(TModalResult::mrOk);
}

// Adds the typed unit to the list, ticked. The assertion holds because the action is disabled
// while the field is blank; the exceptions below are reported by Guarded.
void TSnippetsEditorDlg::actAddUnitExecute()
{
    const QString unit = StrTrim(edUnit->text());
    Assert(!unit.isEmpty(), "TSnippetsEditorDlg.actAddUnitExecute: Unit name is empty");
    // Covers the text as typed, including any spaces around the trimmed name, so the whole field
    // is selected and can be typed over.
    const TSelection all(0, uint32_t(edUnit->text().size()));
    if (!TUnitsChkListMgr::IsValidUnitName(unit))
        throw EDataEntry(tr("Unit name is not a valid Pascal identifier"), edUnit, all);
    if (fUnitsCLBMgr->ContainsUnit(unit))
        throw EDataEntry(tr("Unit name already in list"), edUnit, all);
    fUnitsCLBMgr->IncludeUnit(unit, true);
    edUnit->clear();
}

// Compiles a temporary snippet and shows the outcome in the results list. The dialog is disabled
// meanwhile, so every way out of this method has to enable it again.
void TSnippetsEditorDlg::actCompileExecute()
{
    pnlViewCompErrs->hide();
    setEnabled(false);
    // Declared outside the try block because Compile gets a bare pointer, and the snippet must
    // outlive that call.
    std::unique_ptr<TTempSnippet> snippet;
    try {
        snippet = BuildSnippet();
    } catch (const EDataEntry& e) {
        // Enabling comes before HandleException, since controls of a disabled dialog count as
        // disabled and would not be given the focus.
        setEnabled(true);
        HandleException(e);
        return;
    } catch (...) {
        setEnabled(true);
        throw;
    }
    try {
        fCompileMgr->Compile(
            tsCompileResults, snippet.get(), [this](const std::shared_ptr<ICompilers>&) {
                TCompileResults results;
                // An ID for which no compiler object is returned keeps the default result, so the
                // list manager still gets a full set.
                for (TCompilerID id : AllCompilerIDs)
                    if (const auto compiler = fCompileMgr->Compilers()->GetCompiler(id))
                        results[id] = compiler->GetLastCompileResult();
                fCompilersLBMgr->SetCompileResults(results);
                pnlViewCompErrs->setVisible(fCompileMgr->HaveErrors());
            });
    } catch (...) {
        setEnabled(true);
        throw;
    }
    setEnabled(true);
}

void TSnippetsEditorDlg::actViewTestUnitExecute()
{
    // The snippet is owned here and lives until the test unit dialog has returned.
    const std::unique_ptr<TTempSnippet> snippet = BuildSnippet();
    TTestUnitDlgMgr::DisplayTestUnit(this, snippet.get());
}

// Works from the ticks and names as they stand in the dialog, so unsaved changes are included.
// Nothing is validated first, which lets the user look into a dependency problem that ValidateData
// has just reported.
void TSnippetsEditorDlg::actViewDependenciesExecute()
{
    TSnippetList depends;
    fDependsCLBMgr->GetCheckedSnippets(&depends);
    TDependenciesDlg::Execute(
        this, TSnippetID(StrTrim(edName->text()), true), StrTrim(edDisplayName->text()), &depends,
        TDependenciesDlg::TTabID::tiDependsUpon, QStringLiteral("SnippetsEditorDependenciesDlg"));
}

// Handles mouse presses on the tab bar and on the two labels that act as links. Presses on the
// labels are consumed by returning true.
bool TSnippetsEditorDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The press is passed on to the base class after the focus change, so the tab bar still
        // switches pages.
        if (watched == pcMain->tabBar())
            pcMain->setFocus();
        else if (watched == lblSnippetKindHelp) {
            HelpMgr()->ShowHelp(QStringLiteral("SnippetKinds"));
            return true;
        } else if (watched == lblViewCompErrs) {
            // Goes through the action instead of calling the compile manager, so a click obeys the
            // same enabled state as the shortcut.
            actViewErrors->trigger();
            return true;
        }
    }
    return TGenericOKDlg::eventFilter(watched, event);
}
