#pragma once

#include "FmGenericOKDlg.h"
#include "UImageList.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;

// Shown before a snippet or category is printed: the printer to print on (the default printer
// marked), whether source code is highlighted and printed in colour, page setup and the
// printing preferences.
class TPrintDlg : public TGenericOKDlg
{
    Q_OBJECT

public:
    // True when the dialog closed with OK: the print options are then set and the printer chosen
    // is the one the next print job goes to.
    static bool Execute(QWidget* owner);

    // Image indexes of the printers' pictures.
    enum
    {
        cDefaultPrinterImage = 40,
        cPrinterImage = 24
    };

protected:
    explicit TPrintDlg(QWidget* owner);

    void ConfigForm() override;
    void ArrangeForm() override;
    void InitForm() override;
    void done(int result) override;

private:
    void SetupClick();
    void PreferencesClick();
    void UpdateOptionBoxes();

    QGroupBox* gpPrinter;
    QLabel* lblPrinters;
    QComboBox* cbPrinters;
    QPushButton* btnSetup;
    QGroupBox* gpDocFormat;
    QCheckBox* chkSyntaxPrint;
    QCheckBox* chkUseColor;
    QPushButton* btnPreferences;
    TImageList ilPrinters;
};
