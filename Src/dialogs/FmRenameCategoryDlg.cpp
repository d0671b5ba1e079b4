/*
 * Renames one category of a list supplied by the caller. Choosing a category copies its
 * description into the edit frame; each change there or in the list runs UpdateOKBtn, which
 * decides whether Rename can be pressed. btnOKClick then writes the new description to the
 * database, relying on that check for a selected category and a usable description.
 */
#include "FmRenameCategoryDlg.h"

#include "DB.UMain.h"
#include "FrCategoryDescEdit.h"
#include "FrCategoryList.h"
#include "UCtrlArranger.h"
#include "UStrUtils.h"

#include <QFrame>
#include <QPushButton>

TRenameCategoryDlg::TRenameCategoryDlg(QWidget* owner, const TCategoryList& categories)
    : TCategoryEditDlg(owner), fCategories(categories)
{
    setWindowTitle(tr("Rename Category"));
    SetHelpKeyword(QStringLiteral("RenameCategoryDlg"));
    btnOK->setText(tr("&Rename"));
    frmCategories = new TCategoryListFrame(pnlBody);
    frmCategories->SetPrompt(tr("Select &category to be renamed:"));
    frmDescription = new TCategoryDescEditFrame(pnlBody);
    frmDescription->SetPrompt(tr("Enter a new &description for the category:"));
    frmDescription->SetOnChange([this] { UpdateOKBtn(); });
    // The selected category's own description, in any letter case, is not a clash.
    frmDescription->SetOnCheckDescription([this](const QString& desc, bool& valid) {
        // Only a description already refused gets a second look here: with "Maths" selected,
        // "maths" is accepted again, while the name of another category stays refused.
        if (valid)
            return;
        if (const TCategory* cat = frmCategories->SelectedCategory())
            valid = StrSameText(desc, cat->Description());
    });
}

bool TRenameCategoryDlg::Execute(QWidget* owner, const TCategoryList& categories)
{
    TRenameCategoryDlg dlg(owner, categories);
    return dlg.ShowModal() == TModalResult::mrOk;
}

void TRenameCategoryDlg::ArrangeForm()
{
    frmCategories->move(0, 0);
    // Both frames are arranged before MoveBelow, which needs the final height of the upper one.
    frmCategories->ArrangeFrame();
    frmDescription->ArrangeFrame();
    TCtrlArranger::MoveBelow(frmCategories, frmDescription, 8);
    pnlBody->resize(TCtrlArranger::TotalControlWidth(pnlBody),
                    TCtrlArranger::TotalControlHeight(pnlBody));
    TCategoryEditDlg::ArrangeForm();
}

void TRenameCategoryDlg::InitialiseControls()
{
    // The handler is set before the list is filled, so that a change reported during filling
    // reaches SelectionChanged.
    frmCategories->SetOnChange([this] { SelectionChanged(); });
    frmCategories->SetCategories(fCategories);
}

void TRenameCategoryDlg::SelectionChanged()
{
    if (const TCategory* cat = frmCategories->SelectedCategory())
        frmDescription->SetDescription(cat->Description());
    UpdateOKBtn();
}

void TRenameCategoryDlg::UpdateOKBtn()
{
    const TCategory* cat = frmCategories->SelectedCategory();
    // The null test must stand before the comparison, which uses cat. The comparison is exact:
    // "Maths" left as it is keeps the button off, "maths" enables it.
    btnOK->setEnabled(frmDescription->IsValidEntry() && cat != nullptr &&
                      !StrSameStr(frmDescription->Description(), cat->Description()));
}

void TRenameCategoryDlg::btnOKClick()
{
    auto edit = std::dynamic_pointer_cast<IDatabaseEdit>(Database());
    TCategory* cat = frmCategories->SelectedCategory();
    // Starts from the category's existing data and replaces only Desc, so the rest goes back
    // unchanged.
    TCategoryData data = edit->GetEditableCategoryInfo(cat);
    data.Desc = frmDescription->Description();
    edit->UpdateCategory(cat, data);
}
