#include "FmCategoryEditDlg.h"

#include "UExceptions.h"
#include "UMessageBox.h"

#include <QPushButton>

TCategoryEditDlg::TCategoryEditDlg(QWidget* owner) : TGenericOKDlg(owner)
{
    // OK closes the dialog only after the edit is done, not as soon as it is pressed.
    disconnect(btnOK, &QPushButton::clicked, this, nullptr);
    connect(btnOK, &QPushButton::clicked, this, [this] { OKClicked(); });
}

void TCategoryEditDlg::InitForm()
{
    TGenericOKDlg::InitForm();
    InitialiseControls();
    UpdateOKBtn();
}

void TCategoryEditDlg::OKClicked()
{
    try {
        btnOKClick();
    } catch (const EPelorin& e) {
        // The database refused the edit and is as it was: the user may try something else.
        TMessageBox::Error(this, e.Message());
        return;
    }
    SetModalResult(TModalResult::mrOk);
}
