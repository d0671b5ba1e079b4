/*
 * Adds a Close button to the shared frame and makes Esc act like it: both go through close, so a
 * descendant's closeEvent sees either.
 */
#include "FmGenericNonModalDlg.h"

#include "UKeysHelper.h"

#include <QKeyEvent>
#include <QPushButton>

TGenericNonModalDlg::TGenericNonModalDlg(QWidget* owner) : TGenericDlg(owner)
{
    setWindowFlag(Qt::Tool);
    btnClose = new QPushButton(tr("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(229, 263, 75, 25);
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
}

void TGenericNonModalDlg::ArrangeForm()
{
    TGenericDlg::ArrangeForm();
    // With Help at 310 and both buttons 75 wide, Close goes to 310 - 4 - 75 = 231; with Help
    // hidden it takes Help's place.
    btnClose->move(IsShown(btnHelp) ? btnHelp->x() - 4 - btnClose->width() : btnHelp->x(),
                   btnHelp->y());
}

bool TGenericNonModalDlg::FormKeyDown(QKeyEvent* event)
{
    if (TGenericDlg::FormKeyDown(event))
        return true;
    if (event->key() == Qt::Key_Escape && !HasShiftKeys(event->modifiers())) {
        close();
        return true;
    }
    return false;
}
