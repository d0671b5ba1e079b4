#pragma once

#include "FmGenericOKDlg.h"

// The base of the dialogs that add, rename and delete categories. OK runs the dialog's edit
// first and closes the dialog only when the edit succeeded: an error the user can act on is
// shown and the dialog stays open.
class TCategoryEditDlg : public TGenericOKDlg
{
    Q_OBJECT

protected:
    explicit TCategoryEditDlg(QWidget* owner);

    void InitForm() override;
    // Runs before the first UpdateOKBtn.
    virtual void InitialiseControls() {}
    virtual void UpdateOKBtn() = 0;
    // Carries out the dialog's edit; an exception keeps the dialog open.
    virtual void btnOKClick() = 0;

private:
    void OKClicked();
};
