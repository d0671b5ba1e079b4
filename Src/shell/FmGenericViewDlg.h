#pragma once

#include "FmGenericModalDlg.h"

// A modal dialog that shows something and ends with Close (the default button, and Esc).
class TGenericViewDlg : public TGenericModalDlg
{
    Q_OBJECT

public:
    explicit TGenericViewDlg(QWidget* owner = nullptr);

protected:
    void ArrangeForm() override;
    TModalResult ModalResultOnEsc() override { return TModalResult::mrOk; }

    QPushButton* btnClose;
};
