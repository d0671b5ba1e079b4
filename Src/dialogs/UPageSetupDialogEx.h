#pragma once

#include "FmGenericOKDlg.h"
#include "UPageSetupDlgMgr.h"

#include <QPageSize>

class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class TMarginsPreview;

// The page-setup dialog: the page margins in the user's measurement units, in thousandths of an
// inch or hundredths of a millimetre, over the paper of the default printer. A margin that is
// not edited comes back exactly as it went in, so OK without edits changes nothing.
class TPageSetupDialogEx : public TGenericOKDlg
{
    Q_OBJECT

public:
    // Shows the dialog over Owner with Params; true on OK, Params then holding the margins.
    static bool Execute(QWidget* owner, TPageSetupDlgParams& params);

    // The margins as the dialog shows them now, in dialog units.
    TPageSetupDlgParams Params() const;

protected:
    TPageSetupDialogEx(QWidget* owner, const TPageSetupDlgParams& params, const QPageSize& paper);

    void ConfigForm() override;
    void ArrangeForm() override;
    void done(int result) override;

private:
    // Dialog units in one unit of the spin boxes: 1000 a inch, 100 a millimetre.
    int Scale() const;
    int DlgUnits(const QDoubleSpinBox* edit) const;
    void UpdatePreview();

    TPageSetupDlgParams fParams;
    QPageSize fPaper;

    QGroupBox* gbPaper;
    QLabel* lblPaperSize;
    TMarginsPreview* pbPreview;
    QGroupBox* gbMargins;
    QLabel* lblLeft;
    QLabel* lblRight;
    QLabel* lblTop;
    QLabel* lblBottom;
    QDoubleSpinBox* edLeft;
    QDoubleSpinBox* edRight;
    QDoubleSpinBox* edTop;
    QDoubleSpinBox* edBottom;
};

// Makes the page-setup command show this dialog over the active window.
void InstallPageSetupDlg();
