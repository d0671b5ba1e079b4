#pragma once

#include "FmCategoryEditDlg.h"

class TCategoryDescEditFrame;

// Adds a user-defined category with a description no category has yet.
class TAddCategoryDlg : public TCategoryEditDlg
{
    Q_OBJECT

public:
    // True when a category was added.
    static bool Execute(QWidget* owner);

protected:
    explicit TAddCategoryDlg(QWidget* owner);

    void ArrangeForm() override;
    void UpdateOKBtn() override;
    void btnOKClick() override;

private:
    TCategoryDescEditFrame* frmDescription;
};
