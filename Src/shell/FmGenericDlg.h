#pragma once

#include "FmHelpAware.h"

class QFrame;
class QPushButton;

// The frame every dialog of the program shares: a body panel at 8, 8 that the dialog fills, a
// line under it and a row of buttons at the bottom right with Help at the far right. Each time
// the dialog is shown, ConfigForm sets up its controls and ArrangeForm places them and sizes the
// dialog; a dialog whose Help button is hidden offers no help.
class TGenericDlg : public THelpAwareForm
{
    Q_OBJECT

public:
    explicit TGenericDlg(QWidget* owner = nullptr);

protected:
    // Places the line and Help under the body panel and sizes the dialog round them. A
    // descendant sizes its body panel first, then calls this, then places its own buttons
    // relative to Help.
    virtual void ArrangeForm();
    // Sets up the dialog's controls before they are arranged.
    virtual void ConfigForm() {}

    IFormAlignerPtr GetAligner() override;
    void CustomiseForm() override;
    void InitForm() override;

    // Whether Control will show with the dialog (it need not be on screen yet).
    bool IsShown(const QWidget* control) const;
    // Ends the dialog with Result when Button is pressed.
    void SetButtonModalResult(QPushButton* button, TModalResult result);

    QFrame* pnlBody;
    QFrame* bvlBottom;
    QPushButton* btnHelp;
};

// The bottom edge of Control in its parent: its top plus its height.
int ControlBottom(const QWidget* control);
