/*
 * Runs a modal dialog with an editable combo box of existing names and hands the chosen name back
 * to the caller. The ConfigForm, ArrangeForm and InitForm overrides size, place and fill its
 * controls. The text is checked in done(), which refuses to close on a blank name or a declined
 * overwrite, and stores an accepted name in fNewName for Execute() to read.
 */
#include "FmNewHiliterNameDlg.h"

#include "UCtrlArranger.h"
#include "UFormat.h"
#include "UIStringList.h"
#include "UMessageBox.h"
#include "UStrUtils.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

bool TNewHiliterNameDlg::Execute(QWidget* owner, const QStringList& names, QString& newName)
{
    TNewHiliterNameDlg dlg(owner, names);
    const bool ok = dlg.ShowModal() == TModalResult::mrOk;
    newName = ok ? dlg.fNewName : QString();
    return ok;
}

TNewHiliterNameDlg::TNewHiliterNameDlg(QWidget* owner, const QStringList& names)
    : TGenericOKDlg(owner), fNames(std::make_shared<TIStringList>(names))
{
    setObjectName(QStringLiteral("NewHiliterNameDlg"));
    setWindowTitle(tr("Save Highlighter"));
    SetHelpKeyword(QStringLiteral("NewHiliterNameDlg"));
    // Lets NameExists() match "delphi" with a listed "Delphi", so a name that differs only in case
    // also asks before overwriting.
    fNames->SetCaseSensitive(false);

    cbNames = new QComboBox(pnlBody);
    cbNames->setObjectName(QStringLiteral("cbNames"));
    // Comes before the calls below: a combo box has no line edit to limit until it is editable.
    cbNames->setEditable(true);
    // Typing a name that is listed must not turn into choosing another listed name.
    cbNames->setInsertPolicy(QComboBox::NoInsert);
    cbNames->setCompleter(nullptr);
    cbNames->lineEdit()->setMaxLength(cMaxNameLength);
    lblNames = new QLabel(tr("&Save current highlighter as:"), pnlBody);
    lblNames->setObjectName(QStringLiteral("lblNames"));
    lblNames->setBuddy(cbNames);
    lblHelp = new QLabel(tr("(Maximum %1 characters)").arg(cMaxNameLength), pnlBody);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));

    connect(cbNames, &QComboBox::editTextChanged, this, [this] { UpdateOKButton(); });
}

void TNewHiliterNameDlg::ConfigForm()
{
    TGenericOKDlg::ConfigForm();
    for (QLabel* lbl : {lblNames, lblHelp})
        lbl->adjustSize();
    cbNames->resize(cbNames->sizeHint());
}

void TNewHiliterNameDlg::ArrangeForm()
{
    lblNames->move(0, 0);
    TCtrlArranger::MoveBelow(lblNames, cbNames, 6);
    TCtrlArranger::MoveBelow(cbNames, lblHelp, 4);
    TCtrlArranger::AlignLefts({lblNames, cbNames, lblHelp}, 0);
    // The body is at least as wide as the row of buttons below it.
    const int buttonRow = btnOK->width() + 4 + btnCancel->width() + 4 + btnHelp->width();
    // With three buttons 75 wide the row is 75 + 4 + 75 + 4 + 75 = 233, which wins over narrower
    // controls.
    const int width = qMax(TCtrlArranger::RightOf({lblNames, cbNames, lblHelp}, 8), buttonRow);
    cbNames->resize(width, cbNames->height());
    pnlBody->resize(width, TCtrlArranger::TotalControlHeight(pnlBody) + 24);
    TGenericOKDlg::ArrangeForm();
}

void TNewHiliterNameDlg::InitForm()
{
    TGenericOKDlg::InitForm();
    cbNames->clear();
    cbNames->addItems(fNames->ToArray());
    // Adding items to an empty box selects the first one; undoing that lets the user start from an
    // empty name.
    cbNames->setCurrentIndex(-1);
    cbNames->setEditText(QString());
    // Called directly because setEditText() signals no change when the text was empty already.
    UpdateOKButton();
    cbNames->setFocus();
}

void TNewHiliterNameDlg::UpdateOKButton()
{
    // Blanks alone enable OK; done() trims them and rejects the result.
    btnOK->setEnabled(!cbNames->currentText().isEmpty());
}

bool TNewHiliterNameDlg::NameExists(const QString& name) const
{
    return fNames->Contains(name);
}

void TNewHiliterNameDlg::done(int result)
{
    if (result == int(TModalResult::mrOk)) {
        const QString name = StrTrim(cbNames->currentText());
        // Returning without the base call keeps the dialog open.
        if (name.isEmpty())
            return;
        if (NameExists(name) &&
            !TMessageBox::Confirm(
                this, Format(tr("\"%s\" already exists. Overwrite it?"), {QVariant(name)})))
            return;
        fNewName = name;
    }
    TGenericOKDlg::done(result);
}
