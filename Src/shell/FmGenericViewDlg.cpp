/*
 * Adds a Close button that ends the dialog with mrOk, and places it left of Help or, when Help is
 * hidden, in Help's place.
 */
#include "FmGenericViewDlg.h"

#include <QPushButton>

TGenericViewDlg::TGenericViewDlg(QWidget* owner) : TGenericModalDlg(owner)
{
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(229, 263, 75, 25);
    btnClose->setDefault(true);
    SetButtonModalResult(btnClose, TModalResult::mrOk);
}

void TGenericViewDlg::ArrangeForm()
{
    TGenericModalDlg::ArrangeForm();
    btnClose->move(IsShown(btnHelp) ? btnHelp->x() - 4 - btnClose->width() : btnHelp->x(),
                   btnHelp->y());
}
