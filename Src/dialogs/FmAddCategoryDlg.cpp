/*
 * Asks for the description of a new category and adds the category to the database on OK. The
 * description frame reports each change to UpdateOKBtn, which enables OK only while the entry is
 * valid.
 */
#include "FmAddCategoryDlg.h"

#include "DB.UMain.h"
#include "FrCategoryDescEdit.h"
#include "UCtrlArranger.h"
#include "UUniqueID.h"

#include <QFrame>
#include <QPushButton>

TAddCategoryDlg::TAddCategoryDlg(QWidget* owner) : TCategoryEditDlg(owner)
{
    setWindowTitle(tr("Add Category"));
    SetHelpKeyword(QStringLiteral("AddCategoryDlg"));
    frmDescription = new TCategoryDescEditFrame(pnlBody);
    frmDescription->SetPrompt(tr("Enter a category &description:"));
    frmDescription->SetOnChange([this] { UpdateOKBtn(); });
}

bool TAddCategoryDlg::Execute(QWidget* owner)
{
    TAddCategoryDlg dlg(owner);
    return dlg.ShowModal() == TModalResult::mrOk;
}

void TAddCategoryDlg::ArrangeForm()
{
    // The frame is placed and arranged first because pnlBody takes its size from the extent of the
    // controls in it.
    frmDescription->move(0, 0);
    frmDescription->ArrangeFrame();
    pnlBody->resize(TCtrlArranger::TotalControlWidth(pnlBody),
                    TCtrlArranger::TotalControlHeight(pnlBody));
    TCategoryEditDlg::ArrangeForm();
}

void TAddCategoryDlg::UpdateOKBtn()
{
    btnOK->setEnabled(frmDescription->IsValidEntry());
}

void TAddCategoryDlg::btnOKClick()
{
    auto edit = std::dynamic_pointer_cast<IDatabaseEdit>(Database());
    TCategoryData data = edit->GetEditableCategoryInfo();
    data.Desc = frmDescription->Description();
    // An EPelorin thrown here reaches the base's OKClicked, which shows it and keeps the dialog
    // open.
    edit->AddCategory(TUniqueID::Generate(), data);
}
