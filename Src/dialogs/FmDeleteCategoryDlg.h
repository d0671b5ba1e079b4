#pragma once

#include "FmCategoryEditDlg.h"

class QLabel;
class TCategoryList;
class TCategoryListFrame;

// Deletes one of the offered categories; only an empty one can go.
class TDeleteCategoryDlg : public TCategoryEditDlg
{
    Q_OBJECT

public:
    // Categories (the caller's) are those offered. True when a category was deleted.
    static bool Execute(QWidget* owner, const TCategoryList& categories);

protected:
    TDeleteCategoryDlg(QWidget* owner, const TCategoryList& categories);

    void ArrangeForm() override;
    void InitialiseControls() override;
    void UpdateOKBtn() override;
    void btnOKClick() override;

private:
    TCategoryListFrame* frmCategories;
    QLabel* lblErrorMsg;
    const TCategoryList& fCategories;
};
