/*
 * Offers a list of categories and deletes the selected one through the database's editing
 * interface. Each selection change reaches UpdateOKBtn, which enables the Delete button only for a
 * category that can go. btnOKClick depends on that gate and merely asserts it. The category list
 * is held by reference, so it must outlive the dialog.
 */
#include "FmDeleteCategoryDlg.h"

#include "DB.UMain.h"
#include "FrCategoryList.h"
#include "UCtrlArranger.h"
#include "UExceptions.h"
#include "UFontHelper.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

TDeleteCategoryDlg::TDeleteCategoryDlg(QWidget* owner, const TCategoryList& categories)
    : TCategoryEditDlg(owner), fCategories(categories)
{
    setWindowTitle(tr("Delete Category"));
    SetHelpKeyword(QStringLiteral("DeleteCategoryDlg"));
    btnOK->setText(tr("&Delete"));
    frmCategories = new TCategoryListFrame(pnlBody);
    frmCategories->SetPrompt(tr("Select &category to be deleted:"));

    lblErrorMsg = new QLabel(tr("Non-empty category: can't delete"), pnlBody);
    lblErrorMsg->setObjectName(QStringLiteral("lblErrorMsg"));
    lblErrorMsg->setTextFormat(Qt::PlainText);
    QFont errFont = lblErrorMsg->font();
    TFontHelper::SetDefaultBaseFont(errFont);
    lblErrorMsg->setFont(errFont);
    QPalette pal = lblErrorMsg->palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    lblErrorMsg->setPalette(pal);
    lblErrorMsg->hide();
}

bool TDeleteCategoryDlg::Execute(QWidget* owner, const TCategoryList& categories)
{
    TDeleteCategoryDlg dlg(owner, categories);
    return dlg.ShowModal() == TModalResult::mrOk;
}

void TDeleteCategoryDlg::ArrangeForm()
{
    frmCategories->move(0, 0);
    frmCategories->ArrangeFrame();
    // The label gets its final width first, then the height its text needs, then its place under
    // the list. The body is measured last, from the placed controls.
    lblErrorMsg->setGeometry(0, 0, frmCategories->width(), lblErrorMsg->height());
    TCtrlArranger::SetLabelHeight(lblErrorMsg);
    TCtrlArranger::MoveBelow(frmCategories, lblErrorMsg, 8);
    pnlBody->resize(TCtrlArranger::TotalControlWidth(pnlBody),
                    TCtrlArranger::TotalControlHeight(pnlBody));
    TCategoryEditDlg::ArrangeForm();
}

void TDeleteCategoryDlg::InitialiseControls()
{
    // The handler is set before the list is filled, so a selection made while filling is also
    // acted on.
    frmCategories->SetOnChange([this] { UpdateOKBtn(); });
    frmCategories->SetCategories(fCategories);
}

void TDeleteCategoryDlg::UpdateOKBtn()
{
    // With no selection the button is off and no message shows; a category that can't be deleted
    // turns the button off and shows the message; a deletable one enables the button and hides it.
    const TCategory* cat = frmCategories->SelectedCategory();
    const bool canDelete = cat && cat->CanDelete();
    btnOK->setEnabled(canDelete);
    lblErrorMsg->setVisible(cat && !canDelete);
}

void TDeleteCategoryDlg::btnOKClick()
{
    TCategory* cat = frmCategories->SelectedCategory();
    Assert(cat != nullptr, "TDeleteCategoryDlg.btnOKClick: No category selected");
    Assert(cat->CanDelete(), "TDeleteCategoryDlg.btnOKClick: Category can't be deleted");
    // The database object must also implement IDatabaseEdit, as the cast's result is used without
    // a test.
    std::dynamic_pointer_cast<IDatabaseEdit>(Database())->DeleteCategory(cat);
}
