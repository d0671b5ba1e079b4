/*
 * Moves the user database to a directory the user picks, or back to the default one, and shows the
 * progress in place of the controls that started it. Both commands go through DoMove, which checks
 * and confirms, and then MoveWithProgress, which locks the dialog and runs the mover. The mover's
 * callbacks update the bar and process events so the window stays alive, which means a close
 * request can arrive in mid-move. fMoving is the shared flag that turns such requests away and
 * disables the actions; it must be set before the action states are updated.
 */
#include "FmUserDataPathDlg.h"

#include "FmUserDataPathDlg.FrProgress.h"
#include "UAppInfo.h"
#include "UCommonDlg.h"
#include "UCtrlArranger.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "UFontHelper.h"
#include "UIOUtils.h"
#include "UMessageBox.h"
#include "UPlatformErrors.h"
#include "UStrUtils.h"
#include "UUserDBMgr.h"
#include "UUserDBMove.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

namespace
{
// The body and both group boxes share this width.
constexpr int kBodyWidth = 400;
// Inside a group box, below its caption and within its edges.
constexpr int kGroupInset = 8;

// Lets two spellings of a directory compare equal: "/data/db//" becomes "/data/db". A single
// character is left alone, so the root "/" survives, and an empty path stays empty.
QString WithoutTrailingDelimiter(QString path)
{
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

QLabel* NewLabel(QWidget* parent, const char* name, const QString& text, bool wrap)
{
    auto* lbl = new QLabel(text, parent);
    lbl->setObjectName(QString::fromLatin1(name));
    lbl->setWordWrap(wrap);
    return lbl;
}

// Ties a button to its action: a click triggers the action, and the button follows the action's
// enabled state. Nothing else is carried over later, so a tool tip has to be set separately.
QPushButton* NewButton(QWidget* parent, const char* name, QAction* action)
{
    auto* button = new QPushButton(action->text(), parent);
    button->setObjectName(QString::fromLatin1(name));
    // Keeps the button from becoming the dialog's default when it has the focus.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button,
                     [button, action] { button->setEnabled(action->isEnabled()); });
    return button;
}

QGroupBox* NewGroup(QWidget* parent, const char* name, const QString& title)
{
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}
} // namespace

void InstallUserDataPathDlg()
{
    // The current hooks are read first and only one is replaced, because SetWindowHooks takes the
    // whole set.
    TUserDBMgr::TWindowHooks hooks = TUserDBMgr::WindowHooks();
    // Like the manager's other dialogs, it has no owner.
    hooks.MoveUserData = [] { TUserDataPathDlg::Execute(nullptr); };
    TUserDBMgr::SetWindowHooks(hooks);
}

void TUserDataPathDlg::Execute(QWidget* owner)
{
    TUserDataPathDlg dlg(owner);
    dlg.ShowModal();
}

TUserDataPathDlg::TUserDataPathDlg(QWidget* owner)
    : TGenericViewDlg(owner), fMover(std::make_unique<TUserDBMove>())
{
    setObjectName(QStringLiteral("UserDataPathDlg"));
    setWindowTitle(tr("Move User Database"));

    actBrowse = new QAction(QStringLiteral("..."), this);
    actBrowse->setObjectName(QStringLiteral("actBrowse"));
    actBrowse->setToolTip(tr("Browse for the new database directory"));
    connect(actBrowse, &QAction::triggered, this, &TUserDataPathDlg::actBrowseExecute);
    actMove = new QAction(tr("&Move"), this);
    actMove->setObjectName(QStringLiteral("actMove"));
    connect(actMove, &QAction::triggered, this, &TUserDataPathDlg::actMoveExecute);
    actDefaultPath = new QAction(tr("&Restore Default Path"), this);
    actDefaultPath->setObjectName(QStringLiteral("actDefaultPath"));
    connect(actDefaultPath, &QAction::triggered, this, &TUserDataPathDlg::actDefaultPathExecute);

    lblInstructions =
        NewLabel(pnlBody, "lblInstructions",
                 tr("Use this dialogue box to move the user database to a new directory or to "
                    "restore the directory to its default location. Choose the appropriate "
                    "option below."),
                 true);
    lblWarning = NewLabel(pnlBody, "lblWarning",
                          tr("You are strongly advised to make a backup of the database before "
                             "continuing."),
                          true);

    gbMove = NewGroup(pnlBody, "gbMove", tr("Move database to new directory"));
    lblPath = NewLabel(gbMove, "lblPath", tr("Enter the full path to the new database &directory:"),
                       false);
    edPath = new QLineEdit(gbMove);
    edPath->setObjectName(QStringLiteral("edPath"));
    lblPath->setBuddy(edPath);
    btnBrowse = NewButton(gbMove, "btnBrowse", actBrowse);
    btnBrowse->setToolTip(actBrowse->toolTip());
    lblExplainMove =
        NewLabel(gbMove, "lblExplainMove",
                 tr("The directory must be empty and must not be a sub-directory of the current "
                    "database directory. If the directory does not exist a new one will be "
                    "created."),
                 true);
    btnMove = NewButton(gbMove, "btnMove", actMove);

    gbRestore = NewGroup(pnlBody, "gbRestore", tr("Restore database to default directory"));
    lblExplainDefaultPath =
        NewLabel(gbRestore, "lblExplainDefaultPath",
                 tr("Use this button to restore the database to its default directory. This "
                    "option is only available if the database has been moved."),
                 true);
    btnDefaultPath = NewButton(gbRestore, "btnDefaultPath", actDefaultPath);

    frmProgress = new TUserDataPathDlgProgressFrame(pnlBody);
    frmProgress->hide();

    // The callbacks capture the dialog, which owns the mover, so the dialog has to stay alive
    // until MoveTo returns.
    fMover->SetOnCopyFile([this](TUserDBMove*, uint8_t percent) { CopyFileHandler(percent); });
    fMover->SetOnDeleteFile([this](TUserDBMove*, uint8_t percent) { DeleteFileHandler(percent); });

    // Moving needs a non-empty path other than the current directory. Both sides lose their
    // trailing delimiters, so typing "/data/db/" while the database is in "/data/db" leaves the
    // action disabled.
    CtrlStateMgr().SetUpdateHandler(actMove, [this] {
        const QString dir = NewDirFromEditCtrl();
        actMove->setEnabled(!fMoving && !dir.isEmpty() &&
                            !StrSameText(dir, WithoutTrailingDelimiter(TAppInfo::UserDataDir())));
    });
    // Restoring makes sense only while the database is somewhere other than its default directory.
    // The directory is asked for at every update, so the state is right again after a move.
    CtrlStateMgr().SetUpdateHandler(actDefaultPath, [this] {
        actDefaultPath->setEnabled(
            !fMoving && !StrSameText(WithoutTrailingDelimiter(TAppInfo::UserDataDir()),
                                     WithoutTrailingDelimiter(TAppInfo::DefaultUserDataDir())));
    });
    CtrlStateMgr().SetUpdateHandler(actBrowse, [this] { actBrowse->setEnabled(!fMoving); });
    // The move action depends on the typed path, so every edit checks the states again.
    connect(edPath, &QLineEdit::textChanged, this, &TUserDataPathDlg::UpdateActions);
    UpdateActions();
}

TUserDataPathDlg::~TUserDataPathDlg() = default;

// Spaces are trimmed first, since a trailing one would hide the delimiter from the next step.
QString TUserDataPathDlg::NewDirFromEditCtrl() const
{
    return WithoutTrailingDelimiter(StrTrim(edPath->text()));
}

void TUserDataPathDlg::UpdateActions()
{
    CtrlStateMgr().Update();
}

void TUserDataPathDlg::ConfigForm()
{
    TGenericViewDlg::ConfigForm();
    // Group captions and the warning are bold. Qt passes a parent's font down to its children, so
    // the controls inside the groups are given the plain font explicitly or they would turn bold
    // too.
    QFont baseFont = font();
    TFontHelper::SetDefaultBaseFont(baseFont);
    baseFont.setBold(true);
    QFont uiFont = font();
    TFontHelper::SetDefaultFont(uiFont);
    for (QWidget* ctrl : std::initializer_list<QWidget*>{gbMove, gbRestore, lblWarning})
        ctrl->setFont(baseFont);
    for (QWidget* ctrl : std::initializer_list<QWidget*>{
             lblInstructions, lblPath, edPath, btnBrowse, lblExplainMove, btnMove,
             lblExplainDefaultPath, btnDefaultPath, btnClose, btnHelp})
        ctrl->setFont(uiFont);
    frmProgress->setFont(uiFont);
    frmProgress->SetRange(TRange(0, 100));
    frmProgress->hide();
}

void TUserDataPathDlg::ArrangeForm()
{
    // The width inside a group: 400 less 8 on each side is 384.
    const int groupInner = kBodyWidth - 2 * kGroupInset;
    for (QLabel* lbl : {lblInstructions, lblWarning})
        lbl->resize(kBodyWidth, lbl->height());
    for (QLabel* lbl : {lblExplainMove, lblExplainDefaultPath})
        lbl->resize(groupInner, lbl->height());
    lblPath->resize(lblPath->sizeHint().width(), lblPath->height());
    // The height of a wrapped label depends on its width, so this follows the resizing above and
    // comes before anything is placed below a label.
    TCtrlArranger::SetLabelHeights(pnlBody);

    // A group's contents start below its caption.
    const int captionHeight = QFontMetrics(gbMove->font()).height() + 4;

    // The move group.
    lblPath->move(kGroupInset, captionHeight);
    // A little wider than it is high, enough for the three dots.
    btnBrowse->resize(btnBrowse->sizeHint().height() + 4, btnBrowse->sizeHint().height());
    // The edit takes what the browse button and a gap of 6 leave: with a button 28 wide it gets
    // 350, and the row ends at 392, 8 short of the group's edge.
    edPath->setGeometry(kGroupInset, 0, groupInner - btnBrowse->width() - 6,
                        edPath->sizeHint().height());
    TCtrlArranger::MoveToRightOf(edPath, btnBrowse, 6);
    TCtrlArranger::AlignVCentres(TCtrlArranger::BottomOf(lblPath, 4), {edPath, btnBrowse});
    // Sets only the left edge; MoveBelow then supplies the top. The same pair of steps is used for
    // the controls further down.
    lblExplainMove->move(kGroupInset, 0);
    TCtrlArranger::MoveBelow({edPath, btnBrowse}, 8, lblExplainMove);
    btnMove->resize(std::max(75, btnMove->sizeHint().width()), btnMove->sizeHint().height());
    btnMove->move(kGroupInset, 0);
    TCtrlArranger::MoveBelow(lblExplainMove, btnMove, 8);
    // Measured last, when all the group's contents are in place.
    gbMove->resize(kBodyWidth, TCtrlArranger::TotalControlHeight(gbMove) + 8);

    // The restore group.
    lblExplainDefaultPath->move(kGroupInset, captionHeight);
    btnDefaultPath->resize(std::max(75, btnDefaultPath->sizeHint().width()),
                           btnDefaultPath->sizeHint().height());
    btnDefaultPath->move(kGroupInset, 0);
    TCtrlArranger::MoveBelow(lblExplainDefaultPath, btnDefaultPath, 12);
    gbRestore->resize(kBodyWidth,
                      TCtrlArranger::BottomOf({lblExplainDefaultPath, btnDefaultPath}, 12));

    // The outer stack is built only now, because each item's top depends on the final height of
    // the one above it.
    lblInstructions->move(0, 0);
    lblWarning->move(0, 0);
    TCtrlArranger::MoveBelow(lblInstructions, lblWarning, 8);
    gbMove->move(0, 0);
    TCtrlArranger::MoveBelow(lblWarning, gbMove, 12);
    gbRestore->move(0, 0);
    TCtrlArranger::MoveBelow(gbMove, gbRestore, 12);
    // The body needs its final size before the base class arranges the dialog around it.
    pnlBody->resize(kBodyWidth, TCtrlArranger::BottomOf(gbRestore, 8));
    TGenericViewDlg::ArrangeForm();
}

// While a move runs, Esc yields no modal result, so it can't end the dialog.
TModalResult TUserDataPathDlg::ModalResultOnEsc()
{
    return fMoving ? TModalResult::mrNone : TGenericViewDlg::ModalResultOnEsc();
}

void TUserDataPathDlg::done(int result)
{
    // Closing now would free the mover in the middle of its work and leave the database half
    // in one folder and half in the other.
    if (fMoving)
        return;
    TGenericViewDlg::done(result);
}

// The progress callbacks process events, so the window's close button can be pressed during a
// move; ignoring the event keeps the window open.
void TUserDataPathDlg::closeEvent(QCloseEvent* event)
{
    if (fMoving) {
        event->ignore();
        return;
    }
    TGenericViewDlg::closeEvent(event);
}

void TUserDataPathDlg::actBrowseExecute()
{
    TBrowseForFolderDlg dlg(this);
    dlg.SetTitle(tr("Choose Database Directory"));
    dlg.SetHeadline(tr("Choose an empty directory or create a new one"));
    dlg.SetMakeFolderBtnVisible(true);
    // Setting the text also fires textChanged, which updates the move action. Cancelling leaves
    // the typed path as it was.
    if (dlg.Execute())
        edPath->setText(dlg.FolderName());
}

void TUserDataPathDlg::actMoveExecute()
{
    DoMove(NewDirFromEditCtrl(), gbMove);
}

void TUserDataPathDlg::actDefaultPathExecute()
{
    DoMove(WithoutTrailingDelimiter(TAppInfo::DefaultUserDataDir()), gbRestore);
}

// Both commands end up here, with the group whose place the progress panel is to take. Errors from
// the check and from the move are reported here, as an exception must not leave a slot and pass
// into Qt's event loop.
void TUserDataPathDlg::DoMove(const QString& newDir, QGroupBox* group)
{
    try {
        const QFileInfo dir(newDir);
        // A directory that doesn't exist passes this check. Hidden and system entries count as
        // contents, so a directory that merely looks empty is refused.
        if (dir.isDir() && !QDir(newDir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                 QDir::Hidden | QDir::System))
            throw EPelorin(tr("The specified directory is not empty."));
        // Asked only after the directory has passed the check; declining leaves everything
        // unchanged.
        if (!TMessageBox::Confirm(this, tr("Are you sure you want to move the database?")))
            return;
        MoveWithProgress(newDir, group);
    } catch (...) {
        TExceptionHandler::Handle(std::current_exception());
    }
}

void TUserDataPathDlg::MoveWithProgress(const QString& newDir, QGroupBox* group)
{
    // Only controls that were showing are remembered, so restoring doesn't reveal one that was
    // hidden beforehand.
    QList<QWidget*> hidden;
    for (QWidget* ctrl : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (ctrl->isVisibleTo(group)) {
            ctrl->hide();
            hidden.append(ctrl);
        }
    }
    // Set before the update below, because the update handlers read it to disable all three
    // actions.
    fMoving = true;
    SetControlsEnabled(false);
    CtrlStateMgr().Update();
    frmProgress->SetDescription(QString());
    frmProgress->SetProgress(0);
    frmProgress->Show(group);
    // Its destructor undoes the locked state on every way out, including an exception. The flag is
    // cleared before the final update, or the actions would stay disabled.
    struct TRestore
    {
        TUserDataPathDlg* dlg;
        QList<QWidget*> hidden;
        ~TRestore()
        {
            dlg->frmProgress->hide();
            for (QWidget* ctrl : hidden)
                ctrl->show();
            dlg->fMoving = false;
            dlg->SetControlsEnabled(true);
            dlg->CtrlStateMgr().Update();
        }
    } restore{this, hidden};
    // Lets the panel be painted before MoveTo takes over the thread.
    QApplication::processEvents();
    // These failures are rethrown as EPelorin with their message kept; other exceptions pass
    // through as they are. Unwinding runs TRestore first, so the controls are already back when
    // DoMove reports the error.
    try {
        fMover->MoveTo(newDir);
    } catch (const EInOutError& e) {
        throw EPelorin(e.Message());
    } catch (const ENotSupportedException& e) {
        throw EPelorin(e.Message());
    } catch (const EFileIOError& e) {
        throw EPelorin(e.Message());
    } catch (const std::invalid_argument& e) {
        throw EPelorin(ExceptionMessage(e));
    }
}

// Disabling a widget disables everything inside it. The body is therefore skipped at the first
// level and its children handled one by one, leaving out the progress frame, which must stay
// enabled.
void TUserDataPathDlg::SetControlsEnabled(bool enabled)
{
    for (QWidget* ctrl : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (ctrl != pnlBody)
            ctrl->setEnabled(enabled);
    for (QWidget* ctrl : pnlBody->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (ctrl != frmProgress)
            ctrl->setEnabled(enabled);
}

// Zero marks the start of copying and sets the caption, which later calls leave alone. Processing
// events repaints the bar, since the move holds up the normal event loop.
void TUserDataPathDlg::CopyFileHandler(int percent)
{
    if (percent == 0)
        frmProgress->SetDescription(tr("Copying files..."));
    frmProgress->SetProgress(percent);
    QApplication::processEvents();
}

// Works like the copy handler but mirrors the position: 0 percent deleted shows a full bar, 30
// shows 70 and 100 shows an empty one.
void TUserDataPathDlg::DeleteFileHandler(int percent)
{
    if (percent == 0)
        frmProgress->SetDescription(tr("Deleting files..."));
    // The bar runs back to empty as the old files go.
    frmProgress->SetProgress(100 - percent);
    QApplication::processEvents();
}
