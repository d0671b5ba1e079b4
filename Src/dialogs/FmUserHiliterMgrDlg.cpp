/*
 * Runs a modal dialog in which the user picks one named highlighter style or deletes some.
 * InitForm fills the list from fNamedAttrs, and the list's selection decides whether the two
 * actions are enabled. The buttons and a double click only trigger those actions, which lead to
 * UseExecute and DeleteExecute. UseExecute leaves its result in fSelected, where Execute picks it
 * up once the dialog has closed, while DeleteExecute changes the shared fNamedAttrs straight away.
 */
#include "FmUserHiliterMgrDlg.h"

#include "Hiliter.UGlobals.h"
#include "UCtrlArranger.h"
#include "UExceptions.h"
#include "UMessageBox.h"

#include <QAction>
#include <QCollator>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

bool TUserHiliterMgrDlg::Execute(QWidget* owner,
                                 const std::shared_ptr<INamedHiliteAttrs>& namedAttrs,
                                 std::shared_ptr<IHiliteAttrs>& selected)
{
    Assert(namedAttrs != nullptr, "TUserHiliterMgrDlg.Execute: ANamedAttrs is nil");
    TUserHiliterMgrDlg dlg(owner, namedAttrs);
    // An OK result counts only together with a style, so a true return always comes with a
    // non-null Selected. In every other case the caller's earlier value is overwritten with null.
    const bool ok = dlg.ShowModal() == TModalResult::mrOk && dlg.fSelected;
    selected = ok ? dlg.fSelected : nullptr;
    return ok;
}

TUserHiliterMgrDlg::TUserHiliterMgrDlg(QWidget* owner,
                                       const std::shared_ptr<INamedHiliteAttrs>& namedAttrs)
    : TGenericViewDlg(owner), fNamedAttrs(namedAttrs)
{
    setObjectName(QStringLiteral("UserHiliterMgrDlg"));
    setWindowTitle(tr("User Defined Highlighters"));
    SetHelpKeyword(QStringLiteral("UserHiliterMgrDlg"));

    lbNames = new QListWidget(pnlBody);
    lbNames->setObjectName(QStringLiteral("lbNames"));
    lbNames->resize(185, 150);
    lblNames = new QLabel(tr("Available &Highlighters:"), pnlBody);
    lblNames->setObjectName(QStringLiteral("lblNames"));
    lblNames->setBuddy(lbNames);

    actUse = new QAction(tr("&Use && Close"), this);
    actUse->setObjectName(QStringLiteral("actUse"));
    actDelete = new QAction(tr("&Delete"), this);
    actDelete->setObjectName(QStringLiteral("actDelete"));
    btnUse = new QPushButton(actUse->text(), pnlBody);
    btnUse->setObjectName(QStringLiteral("btnUse"));
    btnDelete = new QPushButton(actDelete->text(), pnlBody);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    // Without this the button would become the default one on receiving the focus, and Enter would
    // then delete.
    btnDelete->setAutoDefault(false);
    // Both buttons are at least 90 pixels wide: a hint of 75 gives 90, while a hint of 110 stays
    // 110.
    for (QPushButton* btn : {btnUse, btnDelete})
        btn->resize(qMax(btn->sizeHint().width(), 90), 25);
    connect(btnUse, &QPushButton::clicked, actUse, &QAction::trigger);
    connect(btnDelete, &QPushButton::clicked, actDelete, &QAction::trigger);
    for (QAction* action : {actUse, actDelete}) {
        addAction(action);
        CtrlStateMgr().SetUpdateHandler(
            action, [this, action] { action->setEnabled(!lbNames->selectedItems().isEmpty()); });
    }
    // A QPushButton does not follow a QAction by itself, so the enabled state is carried over
    // whenever the action changes.
    connect(actUse, &QAction::changed, btnUse, [this] { btnUse->setEnabled(actUse->isEnabled()); });
    connect(actDelete, &QAction::changed, btnDelete,
            [this] { btnDelete->setEnabled(actDelete->isEnabled()); });
    connect(actUse, &QAction::triggered, this, [this] { UseExecute(); });
    connect(actDelete, &QAction::triggered, this, [this] { DeleteExecute(); });
    connect(lbNames, &QListWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    connect(lbNames, &QListWidget::itemDoubleClicked, this, [this] {
        if (actUse->isEnabled())
            actUse->trigger();
    });

    // Choosing a style is the usual errand: Use is the default button, and Done only closes.
    btnClose->setText(tr("Done"));
    btnClose->setDefault(false);
    btnClose->setAutoDefault(false);
    // Handlers connected to the button's click so far are dropped, leaving the cancel result to
    // decide the outcome: Execute then returns false, though deletions already made stand.
    disconnect(btnClose, &QPushButton::clicked, nullptr, nullptr);
    SetButtonModalResult(btnClose, TModalResult::mrCancel);
    btnUse->setDefault(true);
}

void TUserHiliterMgrDlg::ConfigForm()
{
    TGenericViewDlg::ConfigForm();
    lblNames->adjustSize();
}

void TUserHiliterMgrDlg::ArrangeForm()
{
    lblNames->move(0, 0);
    TCtrlArranger::MoveBelow(lblNames, lbNames, 6);
    TCtrlArranger::AlignLefts({lblNames, lbNames}, 0);
    TCtrlArranger::MoveToRightOf(lbNames, btnUse, 12);
    TCtrlArranger::AlignLefts({btnUse, btnDelete});
    // The Use button must be level with the top of the list before Delete is placed below it.
    btnUse->move(btnUse->x(), lbNames->y());
    TCtrlArranger::MoveBelow(btnUse, btnDelete, 12);
    pnlBody->resize(TCtrlArranger::TotalControlWidth(pnlBody),
                    TCtrlArranger::TotalControlHeight(pnlBody));
    TGenericViewDlg::ArrangeForm();
}

void TUserHiliterMgrDlg::InitForm()
{
    TGenericViewDlg::InitForm();
    QStringList names = fNamedAttrs->GetNames();
    QCollator collator;
    // Ignoring case sorts "alpha" before "Beta", where plain character order would put the capital
    // first.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), collator);
    lbNames->clear();
    lbNames->addItems(names);
    UpdateActions();
    lbNames->setFocus();
}

void TUserHiliterMgrDlg::UpdateActions()
{
    // The list's current row is no choice: a list that receives the focus makes its first row
    // current without selecting it.
    const bool selected = !lbNames->selectedItems().isEmpty();
    actUse->setEnabled(selected);
    actDelete->setEnabled(selected);
}

QString TUserHiliterMgrDlg::SelectedName() const
{
    const QList<QListWidgetItem*> selected = lbNames->selectedItems();
    // The actions are disabled without a selection, so an empty one here means a caller skipped
    // that check.
    Assert(!selected.isEmpty(), "TUserHiliterMgrDlg.SelectedName: No name selected");
    return selected.first()->text();
}

void TUserHiliterMgrDlg::UseExecute()
{
    // The style is stored before the modal result is set, because Execute needs both.
    fSelected = fNamedAttrs->GetHiliter(SelectedName());
    SetModalResult(TModalResult::mrOk);
}

void TUserHiliterMgrDlg::DeleteExecute()
{
    const QString name = SelectedName();
    if (!TMessageBox::Confirm(this, tr("Are you sure you want to delete this highlighter?")))
        return;
    // The item is looked up before the style is deleted, so a failed lookup asserts while the
    // named styles are still unchanged.
    const QList<QListWidgetItem*> items = lbNames->findItems(name, Qt::MatchExactly);
    Assert(!items.isEmpty(), "TUserHiliterMgrDlg.actDeleteExecute: Name not in list");
    fNamedAttrs->Delete(name);
    // Deleting a QListWidgetItem also takes it out of its list.
    delete items.first();
    // Qt can select a neighbour when the selected row goes; clearing that keeps a second Delete
    // from hitting a style the user never chose.
    lbNames->clearSelection();
    UpdateActions();
}
