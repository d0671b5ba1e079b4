#pragma once

#include "FmGenericDlg.h"

// A dialog shown modally. Esc ends it with the result ModalResultOnEsc gives; mrNone keeps it
// open.
class TGenericModalDlg : public TGenericDlg
{
    Q_OBJECT

public:
    explicit TGenericModalDlg(QWidget* owner = nullptr);

protected:
    virtual TModalResult ModalResultOnEsc() = 0;
    bool FormKeyDown(QKeyEvent* event) override;
};
