/*
 * Lets the user copy a snippet into the user database under a new name. Execute runs the dialog
 * modally. InitForm proposes a free name and fills the fields, and btnOKClick checks the input and
 * makes the copy before it lets the dialog close. A refused copy leaves the dialog open with the
 * input intact. FormDestroy runs last, while the controls can still be read: it stores the check
 * box state and then opens the editor if that was asked for.
 */
#include "FmDuplicateSnippetDlg.h"

#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "UCategoryListAdapter.h"
#include "UCtrlArranger.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UMessageBox.h"
#include "USettings.h"
#include "USnippetValidator.h"
#include "UStrUtils.h"
#include "UUserDBMgr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace
{
const QString cEditSnippetOnCloseKey = QStringLiteral("EditSnippetOnClose");
constexpr int cControlWidth = 300;
} // namespace

// TPersistentOptions

TDuplicateSnippetDlg::TPersistentOptions::TPersistentOptions()
{
    // The box starts unticked when nothing has been stored yet.
    fEditSnippetOnClose = Settings()
                              ->ReadSection(TSettingsSectionId::ssDuplicateSnippet)
                              ->GetBoolean(cEditSnippetOnCloseKey, false);
}

// A destructor is noexcept by default, so an exception that got out of here would end the program;
// hence the catch-all.
TDuplicateSnippetDlg::TPersistentOptions::~TPersistentOptions()
{
    try {
        auto section = Settings()->EmptySection(TSettingsSectionId::ssDuplicateSnippet);
        section->SetBoolean(cEditSnippetOnCloseKey, fEditSnippetOnClose);
        section->Save();
    } catch (...) {
        // Losing a remembered check box is no reason to fail whatever closes the dialog.
    }
}

// TDuplicateSnippetDlg

TDuplicateSnippetDlg::TDuplicateSnippetDlg(QWidget* owner, const TSnippet* snippet)
    : TGenericOKDlg(owner), fSnippet(snippet),
      fCatList(std::make_unique<TCategoryListAdapter>(*Database()->GetCategories())),
      fOptions(std::make_unique<TPersistentOptions>())
{
    SetHelpKeyword(QStringLiteral("DuplicateSnippetDlg"));

    // A label's buddy gets the focus when the user presses the letter marked with &, so each field
    // is made before its label.
    auto addLabel = [this](const char* name, const QString& text, QWidget* buddy) {
        auto* lbl = new QLabel(text, pnlBody);
        lbl->setObjectName(QString::fromLatin1(name));
        lbl->setBuddy(buddy);
        return lbl;
    };
    edUniqueName = new QLineEdit(pnlBody);
    edUniqueName->setObjectName(QStringLiteral("edUniqueName"));
    lblUniqueName =
        addLabel("lblUniqueName", tr("&Unique name for duplicated snippet:"), edUniqueName);
    edDisplayName = new QLineEdit(pnlBody);
    edDisplayName->setObjectName(QStringLiteral("edDisplayName"));
    lblDisplayName = addLabel("lblDisplayName", tr("&Display name:"), edDisplayName);
    cbCategory = new QComboBox(pnlBody);
    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    cbCategory->setEditable(false);
    lblCategory = addLabel("lblCategory", tr("&Category:"), cbCategory);
    chkEdit = new QCheckBox(tr("&Edit in Snippets Editor"), pnlBody);
    chkEdit->setObjectName(QStringLiteral("chkEdit"));

    // OK closes the dialog only once the copy is made.
    disconnect(btnOK, &QPushButton::clicked, this, nullptr);
    // The dialog now closes with OK only through SetModalResult at the end of btnOKClick.
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

TDuplicateSnippetDlg::~TDuplicateSnippetDlg() = default;

// True comes back only for mrOk, which btnOKClick sets after the database has taken the copy;
// cancelling gives false.
bool TDuplicateSnippetDlg::Execute(QWidget* owner, const TSnippet* snippet)
{
    Assert(snippet != nullptr, "TDuplicateSnippetDlg.Execute: ASnippet is nil");
    bool result = false;
    {
        TDuplicateSnippetDlg dlg(owner, snippet);
        dlg.setWindowTitle(Format(tr("Duplicate %s"), {snippet->DisplayName()}));
        result = dlg.ShowModal() == TModalResult::mrOk;
        // Called by hand while dlg still exists, because it reads the modal result, the check box
        // and the name field.
        dlg.FormDestroy();
    }
    return result;
}

// The tick is remembered after Cancel too, but the editor opens only after OK.
void TDuplicateSnippetDlg::FormDestroy()
{
    const bool editNow = ModalResult() == TModalResult::mrOk && chkEdit->isChecked();
    fOptions->SetEditSnippetOnClose(chkEdit->isChecked());
    // Destroying the options is what writes them, so the choice is stored before the editor opens.
    fOptions.reset();
    if (editNow)
        TUserDBMgr::EditSnippet(UniqueName());
}

void TDuplicateSnippetDlg::InitForm()
{
    TGenericOKDlg::InitForm();
    edUniqueName->setText(UniqueSnippetName());
    const QString displayName = fSnippet->DisplayName();
    // A display name equal to the snippet's name adds nothing, so the field is left blank in that
    // case.
    edDisplayName->setText(StrSameStr(displayName, fSnippet->Name()) ? QString() : displayName);
    QStringList descs;
    // The rows must keep the adapter's order: IndexOf picks the row here, and UpdateDatabase hands
    // the row number back to CatID.
    fCatList->ToStrings(descs);
    cbCategory->clear();
    cbCategory->addItems(descs);
    cbCategory->setCurrentIndex(fCatList->IndexOf(fSnippet->Category()));
    chkEdit->setChecked(fOptions->EditSnippetOnClose());
}

void TDuplicateSnippetDlg::ArrangeForm()
{
    for (QWidget* ctrl : {static_cast<QWidget*>(edUniqueName), static_cast<QWidget*>(edDisplayName),
                          static_cast<QWidget*>(cbCategory)})
        ctrl->setGeometry(0, 0, cControlWidth, ctrl->sizeHint().height());
    // The width is set first and the height fitted afterwards, as the positions below build on the
    // finished heights.
    for (QLabel* lbl : {lblUniqueName, lblDisplayName, lblCategory}) {
        lbl->setGeometry(0, 0, cControlWidth, lbl->height());
        TCtrlArranger::SetLabelHeight(lbl);
    }
    chkEdit->adjustSize();

    // Each control is placed from the one above it, so these calls have to run from top to bottom.
    lblUniqueName->move(0, 0);
    TCtrlArranger::MoveBelow(lblUniqueName, edUniqueName, 4);
    TCtrlArranger::MoveBelow(edUniqueName, lblDisplayName, 8);
    TCtrlArranger::MoveBelow(lblDisplayName, edDisplayName, 4);
    TCtrlArranger::MoveBelow(edDisplayName, lblCategory, 8);
    TCtrlArranger::MoveBelow(lblCategory, cbCategory, 4);
    TCtrlArranger::MoveBelow(cbCategory, chkEdit, 20);

    // At least as wide as the button row under it, so that no button hangs off the left edge.
    const int buttonRow = btnOK->width() + btnCancel->width() + btnHelp->width() + 8;
    const int width = std::max(TCtrlArranger::TotalControlWidth(pnlBody) + 8, buttonRow);
    // The body gets its final size before the inherited arrangement runs.
    pnlBody->resize(width, TCtrlArranger::TotalControlHeight(pnlBody));
    TGenericOKDlg::ArrangeForm();
}

QString TDuplicateSnippetDlg::UniqueSnippetName() const
{
    // Only user-defined snippets count, because the copy goes into the user database. A snippet
    // from the main database can therefore keep its own name if no user snippet has it.
    QStringList userNames;
    for (const TSnippet* snippet : *Database()->GetSnippets())
        if (snippet->UserDefined())
            userNames.append(snippet->Name());
    auto taken = [&userNames](const QString& name) {
        return std::any_of(userNames.begin(), userNames.end(),
                           [&name](const QString& n) { return StrSameText(n, name); });
    };
    const QString base = fSnippet->Name();
    if (!taken(base))
        return base;
    // With "Foo" and "Foo2" taken the answer is "Foo3". The number is added to the whole name, so
    // a taken "Foo2" as the source gives "Foo22". The loop ends because the list of names is
    // finite.
    for (int postfix = 2;; ++postfix) {
        const QString name = base + QString::number(postfix);
        if (!taken(name))
            return name;
    }
}

// Validation, the copy and the editor call all read the name through here, so they agree on the
// trimmed text.
QString TDuplicateSnippetDlg::UniqueName() const
{
    return StrTrim(edUniqueName->text());
}

// Reports the first problem by throwing EDataEntry with the control at fault, which btnOKClick
// uses to move the focus. Returning normally means that the name passed and a category is chosen.
void TDuplicateSnippetDlg::ValidateData() const
{
    QString errMsg;
    TSelection errSel;
    if (!TSnippetValidator::ValidateName(UniqueName(), true, errMsg, errSel))
        throw EDataEntry(errMsg, edUniqueName, errSel);
    if (cbCategory->currentIndex() < 0)
        throw EDataEntry(tr("You must choose a category"), cbCategory);
}

// Needs ValidateData to have passed, since the current row is used as an index into the category
// list.
void TDuplicateSnippetDlg::UpdateDatabase()
{
    // As in InitForm, a display name that merely repeats the unique name is passed on as empty.
    const QString displayName = StrTrim(edDisplayName->text());
    std::dynamic_pointer_cast<IDatabaseEdit>(Database())
        ->DuplicateSnippet(fSnippet, UniqueName(), fCatList->CatID(cbCategory->currentIndex()),
                           StrSameStr(displayName, UniqueName()) ? QString() : displayName);
}

void TDuplicateSnippetDlg::btnOKClick()
{
    try {
        ValidateData();
        UpdateDatabase();
    } catch (const EDataEntry& e) {
        TMessageBox::Error(this, e.Message());
        // The focus goes to the field at fault, and in a line edit the offending characters are
        // selected when the exception says which they are.
        if (auto* ctrl = qobject_cast<QWidget*>(e.Ctrl())) {
            ctrl->setFocus();
            if (auto* edit = qobject_cast<QLineEdit*>(ctrl); edit && e.HasSelection())
                edit->setSelection(int(e.Selection().StartPos), int(e.Selection().Length));
        }
        return;
    } catch (const EPelorin& e) {
        // The database refused the copy and holds what it held: the dialog stays open.
        TMessageBox::Error(this, e.Message());
        return;
    }
    // Reached only when both the check and the copy went through.
    SetModalResult(TModalResult::mrOk);
}
