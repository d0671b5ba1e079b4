#pragma once

#include "FmCategoryEditDlg.h"

class TCategoryDescEditFrame;
class TCategoryList;
class TCategoryListFrame;

// Gives one of the offered categories a new description; a change of letter case alone counts.
class TRenameCategoryDlg : public TCategoryEditDlg
{
    Q_OBJECT

public:
    // Categories (the caller's) are those offered. True when a category was renamed.
    static bool Execute(QWidget* owner, const TCategoryList& categories);

protected:
    TRenameCategoryDlg(QWidget* owner, const TCategoryList& categories);

    void ArrangeForm() override;
    void InitialiseControls() override;
    void UpdateOKBtn() override;
    void btnOKClick() override;

private:
    void SelectionChanged();

    TCategoryListFrame* frmCategories;
    TCategoryDescEditFrame* frmDescription;
    const TCategoryList& fCategories;
};
