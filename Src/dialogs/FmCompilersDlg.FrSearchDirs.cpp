/*
 * Edits a compiler's ordered list of search folders. Initialise copies the folders into the list
 * widget, which then holds the working state, and UpdateCompiler rebuilds fSearchDirs from it and
 * hands that to the compiler; Initialise must therefore run first. The edit box follows the
 * selected row, and its normalised text is what Add and Replace put in the list. UpdateActions
 * derives the enabled state of the buttons and move actions from the edit text and the current
 * row, so it has to run after each change to either or to the list.
 */
#include "FmCompilersDlg.FrSearchDirs.h"

#include "UCommonDlg.h"
#include "UCtrlArranger.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

TCompilersDlgSearchDirsFrame::TCompilersDlgSearchDirsFrame(QWidget* parent)
    : TCompilersDlgBaseFrame(parent)
{
    setObjectName(QStringLiteral("frmSearchDirs"));
    lblPaths = new QLabel(tr("Existing &Paths:"), this);
    lblPaths->setObjectName(QStringLiteral("lblPaths"));
    lbPaths = new QListWidget(this);
    lbPaths->setObjectName(QStringLiteral("lbPaths"));
    lblPaths->setBuddy(lbPaths);

    const auto action = [this](const QString& caption, const char* name, const QKeySequence& key) {
        auto* act = new QAction(caption, this);
        act->setObjectName(QString::fromLatin1(name));
        act->setShortcut(key);
        // The shortcut works only while the focus is in this frame or a child of it, so the same
        // keys stay free elsewhere in the window.
        act->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(act);
        return act;
    };
    actUp = action(tr("Move Up"), "actUp", QKeySequence(Qt::CTRL | Qt::Key_Up));
    actUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    actDown = action(tr("Move Down"), "actDown", QKeySequence(Qt::CTRL | Qt::Key_Down));
    actDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    actBrowse = action(QStringLiteral("..."), "actBrowse", {});
    btnUp = new QToolButton(this);
    btnUp->setObjectName(QStringLiteral("btnUp"));
    btnUp->setDefaultAction(actUp);
    btnUp->setAutoRaise(true);
    btnDown = new QToolButton(this);
    btnDown->setObjectName(QStringLiteral("btnDown"));
    btnDown->setDefaultAction(actDown);
    btnDown->setAutoRaise(true);

    lblPath = new QLabel(tr("Add or edit pat&h:"), this);
    lblPath->setObjectName(QStringLiteral("lblPath"));
    edPath = new QLineEdit(this);
    edPath->setObjectName(QStringLiteral("edPath"));
    lblPath->setBuddy(edPath);
    const auto button = [this](const QString& caption, const char* name) {
        auto* btn = new QPushButton(caption, this);
        btn->setObjectName(QString::fromLatin1(name));
        // Otherwise Enter pressed in the edit box could click one of these buttons, as a dialog
        // does with an auto-default button.
        btn->setAutoDefault(false);
        return btn;
    };
    btnBrowse = button(QStringLiteral("..."), "btnBrowse");
    QFont bold = btnBrowse->font();
    bold.setBold(true);
    btnBrowse->setFont(bold);
    btnReplace = button(tr("&Replace"), "btnReplace");
    btnAdd = button(tr("&Add"), "btnAdd");
    btnDelete = button(tr("D&elete"), "btnDelete");

    connect(actUp, &QAction::triggered, this, [this] { Move(-1); });
    connect(actDown, &QAction::triggered, this, [this] { Move(1); });
    connect(actBrowse, &QAction::triggered, this, &TCompilersDlgSearchDirsFrame::Browse);
    connect(btnBrowse, &QPushButton::clicked, actBrowse, &QAction::trigger);
    connect(btnAdd, &QPushButton::clicked, this, &TCompilersDlgSearchDirsFrame::Add);
    connect(btnReplace, &QPushButton::clicked, this, &TCompilersDlgSearchDirsFrame::Replace);
    connect(btnDelete, &QPushButton::clicked, this, &TCompilersDlgSearchDirsFrame::Delete);
    connect(lbPaths, &QListWidget::currentRowChanged, this,
            &TCompilersDlgSearchDirsFrame::SelectionChanged);
    connect(edPath, &QLineEdit::textChanged, this, &TCompilersDlgSearchDirsFrame::UpdateActions);
    UpdateActions();
}

QString TCompilersDlgSearchDirsFrame::NormalisePath(const QString& text)
{
    // Trimming comes first so that a separator before trailing spaces is found: " /usr/lib// "
    // becomes "/usr/lib". The size test in the loop stops at one character, which leaves "/"
    // whole.
    QString path = text.trimmed();
    // A Delphi compiler run through Wine may be given Windows folders, which end in "\\".
    while (path.size() > 1 && (path.endsWith(u'/') || path.endsWith(u'\\')))
        path.chop(1);
    return path;
}

void TCompilersDlgSearchDirsFrame::Initialise()
{
    fSearchDirs = fCompiler->GetSearchDirs();
    lbPaths->clear();
    lbPaths->addItems(fSearchDirs->ToStrings());
    // Row -1 means no selection, which empties the edit box and disables Delete and both moves.
    Select(lbPaths->count() > 0 ? 0 : -1);
    SelectionChanged();
}

void TCompilersDlgSearchDirsFrame::UpdateCompiler()
{
    fSearchDirs->Clear();
    for (int i = 0; i < lbPaths->count(); ++i)
        fSearchDirs->Add(lbPaths->item(i)->text());
    fCompiler->SetSearchDirs(fSearchDirs);
}

void TCompilersDlgSearchDirsFrame::ArrangeControls()
{
    TCtrlArranger::SetLabelHeight(lblPaths);
    TCtrlArranger::SetLabelHeight(lblPath);
    for (QToolButton* btn : {btnUp, btnDown})
        btn->resize(24, 24);
    for (QPushButton* btn : {btnReplace, btnAdd, btnDelete})
        btn->resize(qMax(75, btn->sizeHint().width()), 25);
    const int listWidth = width() - btnUp->width() - 4;
    lblPaths->move(0, 0);
    const int editHeight = edPath->sizeHint().height();
    // The list gets what is left after the fixed parts and the gaps of 4, 8, 4 and 8. With a
    // height of 300, labels of 16, an edit row of 27 and buttons of 25 it is 192 high.
    const int listHeight = height() - lblPaths->height() - 4 - 8 - lblPath->height() - 4 -
                           qMax(editHeight, 27) - 8 - btnAdd->height();
    lbPaths->setGeometry(0, TCtrlArranger::BottomOf(lblPaths, 4), listWidth, listHeight);
    btnUp->move(TCtrlArranger::RightOf(lbPaths, 4), lbPaths->y());
    btnDown->move(btnUp->x(), TCtrlArranger::BottomOf(lbPaths) - btnDown->height());
    lblPath->move(0, TCtrlArranger::BottomOf(lbPaths, 8));
    btnBrowse->resize(27, editHeight + 2);
    edPath->setGeometry(0, 0, listWidth, editHeight);
    // The edit and the browse button differ in height, so they are lined up by their centres; the
    // button's y is then kept when it is moved to the right of the edit.
    TCtrlArranger::AlignVCentres(TCtrlArranger::BottomOf(lblPath, 4), {edPath, btnBrowse});
    btnBrowse->move(TCtrlArranger::RightOf(edPath, 4), btnBrowse->y());
    const int top = TCtrlArranger::BottomOf({edPath, btnBrowse}, 8);
    btnReplace->move(0, top);
    btnAdd->move(TCtrlArranger::RightOf(btnReplace, 8), top);
    btnDelete->move(TCtrlArranger::RightOf(btnAdd, 8), top);
}

QString TCompilersDlgSearchDirsFrame::EditedPath() const
{
    return NormalisePath(edPath->text());
}

bool TCompilersDlgSearchDirsFrame::InList(const QString& path) const
{
    for (int i = 0; i < lbPaths->count(); ++i)
        if (lbPaths->item(i)->text() == path)
            return true;
    return false;
}

void TCompilersDlgSearchDirsFrame::UpdateActions()
{
    const QString path = EditedPath();
    // A path already listed can be neither added nor used as a replacement. That includes the
    // selected row's own text, so Replace stays disabled until the edit differs from it.
    const bool newPath = !path.isEmpty() && !InList(path);
    const int row = lbPaths->currentRow();
    btnAdd->setEnabled(newPath);
    btnReplace->setEnabled(newPath && row >= 0);
    btnDelete->setEnabled(row >= 0);
    actUp->setEnabled(row > 0);
    // With three rows, row 0 can only go down, row 2 only up and row 1 both ways; with one row
    // neither move is enabled.
    actDown->setEnabled(row >= 0 && row < lbPaths->count() - 1);
}

void TCompilersDlgSearchDirsFrame::SelectionChanged()
{
    const int row = lbPaths->currentRow();
    edPath->setText(row >= 0 ? lbPaths->item(row)->text() : QString());
    // Called directly because setText sends textChanged only when the text differs, yet the row or
    // the list may have changed under the same text.
    UpdateActions();
}

void TCompilersDlgSearchDirsFrame::Select(int row)
{
    lbPaths->setCurrentRow(row);
    // Setting the row it already has tells nobody; the edit must still follow.
    SelectionChanged();
}

void TCompilersDlgSearchDirsFrame::Add()
{
    // The enabled state stands for the checks made in UpdateActions: the path is not empty and not
    // yet listed.
    if (!btnAdd->isEnabled())
        return;
    lbPaths->addItem(EditedPath());
    Select(lbPaths->count() - 1);
}

void TCompilersDlgSearchDirsFrame::Replace()
{
    if (!btnReplace->isEnabled())
        return;
    lbPaths->currentItem()->setText(EditedPath());
    // Changing an item's text does not change the current row, so no signal comes. This call puts
    // the normalised path in the edit and disables Replace again, as the path is now listed.
    SelectionChanged();
}

void TCompilersDlgSearchDirsFrame::Delete()
{
    const int row = lbPaths->currentRow();
    if (row < 0)
        return;
    // takeItem gives the item up to the caller, so it must be deleted here.
    delete lbPaths->takeItem(row);
    // The row that moved up into the gap is selected, or the new last one. Deleting row 2 of three
    // selects min(2, 1) = 1; deleting the only row gives min(0, -1) = -1, no selection.
    Select(qMin(row, lbPaths->count() - 1));
}

void TCompilersDlgSearchDirsFrame::Move(int by)
{
    const int row = lbPaths->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= lbPaths->count())
        return;
    // Taking the item out moves the selection, so Select must bring it back afterwards. The target
    // index needs no correction: moving A down in A, B, C leaves B, C, and inserting at 1 gives B,
    // A, C.
    QListWidgetItem* item = lbPaths->takeItem(row);
    lbPaths->insertItem(to, item);
    Select(to);
}

void TCompilersDlgSearchDirsFrame::Browse()
{
    TBrowseForFolderDlg dlg(this);
    dlg.SetHeadline(tr("Choose search directory"));
    if (!EditedPath().isEmpty())
        dlg.SetFolderName(EditedPath());
    // The chosen folder goes into the edit box alone; its textChanged signal updates the buttons,
    // and the list changes only on Add or Replace. A cancelled dialog leaves the edit as it was.
    if (dlg.Execute())
        edPath->setText(dlg.FolderName());
}
