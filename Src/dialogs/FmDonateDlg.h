#pragma once

#include "FmGenericViewDlg.h"

class TFixedHTMLDlgFrame;
class TPaypalDonateAction;

// Says that the program is free and invites a donation; its button opens the donation page, on
// the program's web host, in the user's web browser.
class TDonateDlg : public TGenericViewDlg
{
    Q_OBJECT

public:
    static void Execute(QWidget* owner);

protected:
    explicit TDonateDlg(QWidget* owner);

    void ConfigForm() override;
    void ArrangeForm() override;

private:
    TFixedHTMLDlgFrame* frmContent;
    QPushButton* btnDoDonate;
    TPaypalDonateAction* fDonateAction;
};
