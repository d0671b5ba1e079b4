#pragma once

#include "FmGenericModalDlg.h"

// A modal dialog that ends with OK (the default button) or Cancel (also Esc).
class TGenericOKDlg : public TGenericModalDlg
{
    Q_OBJECT

public:
    explicit TGenericOKDlg(QWidget* owner = nullptr);

protected:
    void ArrangeForm() override;
    TModalResult ModalResultOnEsc() override { return TModalResult::mrCancel; }

    QPushButton* btnOK;
    QPushButton* btnCancel;
};
