#pragma once

#include "FmGenericDlg.h"

// A dialog that stays open beside the main window, as a tool window; Close and Esc close it.
class TGenericNonModalDlg : public TGenericDlg
{
    Q_OBJECT

public:
    explicit TGenericNonModalDlg(QWidget* owner = nullptr);

protected:
    void ArrangeForm() override;
    bool FormKeyDown(QKeyEvent* event) override;

    QPushButton* btnClose;
};
