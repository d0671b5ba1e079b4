#include "FmGenericModalDlg.h"

#include "UKeysHelper.h"

#include <QKeyEvent>

TGenericModalDlg::TGenericModalDlg(QWidget* owner) : TGenericDlg(owner)
{
    // A plain dialog frame: no context-help button in the title bar, and the size its frame
    // gives it.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

bool TGenericModalDlg::FormKeyDown(QKeyEvent* event)
{
    if (TGenericDlg::FormKeyDown(event))
        return true;
    if (event->key() == Qt::Key_Escape && !HasShiftKeys(event->modifiers())) {
        const TModalResult result = ModalResultOnEsc();
        if (result == TModalResult::mrNone)
            return false;
        SetModalResult(result);
        return true;
    }
    return false;
}
