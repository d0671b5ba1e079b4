/*
 * Builds the OK and Cancel buttons, which end the dialog with their own results, and places them
 * from right to left beside Help.
 */
#include "FmGenericOKDlg.h"

#include <QPushButton>

TGenericOKDlg::TGenericOKDlg(QWidget* owner) : TGenericModalDlg(owner)
{
    btnOK = new QPushButton(tr("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(148, 263, 75, 25);
    btnOK->setDefault(true);
    SetButtonModalResult(btnOK, TModalResult::mrOk);

    btnCancel = new QPushButton(tr("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(229, 263, 75, 25);
    btnCancel->setAutoDefault(false);
    SetButtonModalResult(btnCancel, TModalResult::mrCancel);
}

void TGenericOKDlg::ArrangeForm()
{
    TGenericModalDlg::ArrangeForm();
    const int top = btnHelp->y();
    // With Help at 310, Cancel goes to 231 and OK to 152; with Help hidden they move to 310 and
    // 231.
    const int cancelLeft = IsShown(btnHelp) ? btnHelp->x() - 4 - btnCancel->width() : btnHelp->x();
    btnCancel->move(cancelLeft, top);
    btnOK->move(cancelLeft - 4 - btnOK->width(), top);
}
