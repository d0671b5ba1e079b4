/*
 * Turns the compile results a user picks in a modal dialog into a search object for the caller,
 * and remembers those picks for the next opening. Execute builds the dialog, whose constructor
 * loads the compilers and the stored parameters; ConfigForm then shows them in the controls.
 * OKClicked goes the other way: it reads the controls, makes a filter, copies the filter's values
 * back into the parameters and makes the search. The parameters are written to the settings when
 * the dialog is freed, so a cancelled dialog leaves them alone. Both classes share one compiler
 * list.
 */
#include "FmFindCompilerDlg.h"

#include "Compilers.UCompilers.h"
#include "Compilers.UIntfs.h"
#include "FmFindTextDlg.h"
#include "UCtrlArranger.h"
#include "URadioGroup.h"
#include "USettings.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace
{
// Two columns with a gap: 180 + 12 + 190 gives a body 382 pixels wide.
constexpr int cListWidth = 180;
constexpr int cColumnGap = 12;
constexpr int cRightWidth = 190;
constexpr int cBodyWidth = cListWidth + cColumnGap + cRightWidth;
// Derived from the last criterion, so Load's range check holds only while soUntested has the
// highest value of its enumeration. A criterion added after it needs a change here and a caption
// in cbCriteria.
constexpr int cCriterionCount = int(TCompilerSearchOption::soUntested) + 1;
} // namespace

// --- TCompilerSearchParams

TCompilerSearchParams::TCompilerSearchParams(const std::shared_ptr<ICompilers>& compilers)
    : fCompilersObj(compilers)
{
    // Checked before Load, which dereferences the list.
    Assert(bool(compilers), "TCompilerSearchParams.Create: Compilers is nil");
    Load();
}

// fUpdated is set by the setters alone, so parameters that were merely loaded are not written
// back. An exception that left a destructor would end the program, hence the catch around Save.
TCompilerSearchParams::~TCompilerSearchParams()
{
    if (!fUpdated)
        return;
    try {
        Save();
    } catch (const std::exception&) {
        // Losing the remembered choice is better than failing to close a dialog.
    }
}

// Fills the fields directly instead of through the setters, which would set fUpdated and cause a
// needless save. A compiler with no stored value counts as not chosen.
void TCompilerSearchParams::Load()
{
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssFindCompiler);
    for (const std::shared_ptr<ICompiler>& compiler : *fCompilersObj)
        if (section->GetBoolean(compiler->GetIDString(), false))
            fCompilers.insert(compiler->GetID());
    // The stored number is checked before the cast, because it later becomes the index of a combo
    // box item: -1, or anything from cCriterionCount up, falls back to soCompileOK.
    const int option = section->GetInteger(QStringLiteral("Option"), 0);
    fOption = option >= 0 && option < cCriterionCount ? TCompilerSearchOption(option)
                                                      : TCompilerSearchOption::soCompileOK;
    // Any stored number other than that of slAnd is read as slOr, so fLogic cannot hold an
    // undefined value.
    fLogic = section->GetInteger(QStringLiteral("Logic"), int(TSearchLogic::slOr)) ==
                     int(TSearchLogic::slAnd)
                 ? TSearchLogic::slAnd
                 : TSearchLogic::slOr;
}

// Writes a value for unchosen compilers too, as false. The section is emptied first, so entries of
// compilers no longer in the list do not linger.
void TCompilerSearchParams::Save()
{
    const auto section = Settings()->EmptySection(TSettingsSectionId::ssFindCompiler);
    for (const std::shared_ptr<ICompiler>& compiler : *fCompilersObj)
        section->SetBoolean(compiler->GetIDString(), fCompilers.contains(compiler->GetID()));
    section->SetInteger(QStringLiteral("Option"), int(fOption));
    section->SetInteger(QStringLiteral("Logic"), int(fLogic));
    section->Save();
}

// Like the other setters, marks the parameters as changed without comparing old and new: setting
// the same value again still leads to a save.
void TCompilerSearchParams::SetCompilers(const TCompilerSearchCompilers& compilers)
{
    fCompilers = compilers;
    fUpdated = true;
}

void TCompilerSearchParams::SetOption(TCompilerSearchOption option)
{
    fOption = option;
    fUpdated = true;
}

void TCompilerSearchParams::SetLogic(TSearchLogic logic)
{
    fLogic = logic;
    fUpdated = true;
}

// --- TFindCompilerDlg

bool TFindCompilerDlg::Execute(QWidget* owner, ISearchPtr& search, bool& refineExisting)
{
    // Cleared before the dialog exists, so an exception on the way cannot leave the caller with an
    // earlier search.
    search.reset();
    TFindCompilerDlg dlg(owner);
    const bool ok = dlg.ShowModal() == TModalResult::mrOk;
    // Copied whatever the result: both fields are set in OKClicked alone, so after a cancel the
    // caller gets a null search and false.
    search = dlg.fSearch;
    refineExisting = dlg.fRefinePreviousSearch;
    return ok;
}

// The order of the members matters: fCompilers is declared before fSearchParams and so is ready
// when the parameters are built from it. Both hold the same list, which keeps the IDs shown and
// the IDs stored in step.
TFindCompilerDlg::TFindCompilerDlg(QWidget* owner)
    : TGenericOKDlg(owner), fCompilers(TCompilersFactory::CreateAndLoadCompilers()),
      fSearchParams(std::make_unique<TCompilerSearchParams>(fCompilers))
{
    setObjectName(QStringLiteral("FindCompilerDlg"));
    setWindowTitle(tr("Find Compiler(s)"));
    SetHelpKeyword(QStringLiteral("FindCompilerDlg"));

    lblCompilerVers = new QLabel(tr("&Compilers:"), pnlBody);
    lblCompilerVers->setObjectName(QStringLiteral("lblCompilerVers"));
    lbCompilerVers = new QListWidget(pnlBody);
    lbCompilerVers->setObjectName(QStringLiteral("lbCompilerVers"));
    lblCompilerVers->setBuddy(lbCompilerVers);
    btnSelectAll = new QPushButton(tr("Select &All"), pnlBody);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    // Qt makes push buttons in a QDialog auto-default, so Enter would press this one while it has
    // the focus instead of the OK button.
    btnSelectAll->setAutoDefault(false);
    btnClearAll = new QPushButton(tr("Cl&ear All"), pnlBody);
    btnClearAll->setObjectName(QStringLiteral("btnClearAll"));
    btnClearAll->setAutoDefault(false);

    lblCriteria = new QLabel(tr("C&riteria:"), pnlBody);
    lblCriteria->setObjectName(QStringLiteral("lblCriteria"));
    cbCriteria = new QComboBox(pnlBody);
    cbCriteria->setObjectName(QStringLiteral("cbCriteria"));
    // In TCompilerSearchOption's order: an item's index is its option.
    cbCriteria->addItems({tr("Compiles"), tr("Compiles with no warnings"),
                          tr("Compiles with warnings"), tr("Does not compile"), tr("Not tested")});
    lblCriteria->setBuddy(cbCriteria);

    // The order of the captions is relied on elsewhere: index 0 stands for slAnd and index 1 for
    // slOr in both ConfigForm and OKClicked.
    rgLogic =
        new TRadioGroup(tr("Search &logic"), {tr("Find all compilers"), tr("Find any compiler")},
                        {QStringLiteral("rbLogicAll"), QStringLiteral("rbLogicAny")}, pnlBody);
    rgLogic->setObjectName(QStringLiteral("rgLogic"));
    // Refine must stay at index 0, as InitSearchScopeGroup and SearchScopeRefines count on it.
    rgScope = new TRadioGroup(
        tr("Search &scope"), {tr("Refine existing search"), tr("Search whole database")},
        {QStringLiteral("rbScopeRefine"), QStringLiteral("rbScopeWhole")}, pnlBody);
    rgScope->setObjectName(QStringLiteral("rgScope"));

    connect(lbCompilerVers, &QListWidget::itemChanged, this, [this] { UpdateOKButton(); });
    connect(cbCriteria, &QComboBox::currentIndexChanged, this, [this] { UpdateOKButton(); });
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(btnClearAll, &QPushButton::clicked, this, [this] { CheckAll(false); });
    // OK must not end the dialog before the search is made from what it shows.
    disconnect(btnOK, &QPushButton::clicked, nullptr, nullptr);
    connect(btnOK, &QPushButton::clicked, this, &TFindCompilerDlg::OKClicked);
}

// Freeing fSearchParams here is what saves a changed choice.
TFindCompilerDlg::~TFindCompilerDlg() = default;

void TFindCompilerDlg::ConfigForm()
{
    TGenericOKDlg::ConfigForm();
    // Setting up the items would emit itemChanged and run UpdateOKButton over a half-filled list;
    // it is called once at the end instead.
    const QSignalBlocker blocker(lbCompilerVers);
    lbCompilerVers->clear();
    for (const std::shared_ptr<ICompiler>& compiler : *fCompilers) {
        auto* item = new QListWidgetItem(compiler->GetName(), lbCompilerVers);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // The ID travels with the item, so OKClicked needs neither the row number nor the name to
        // find the compiler.
        item->setData(Qt::UserRole, int(compiler->GetID()));
        item->setCheckState(fSearchParams->Compilers().contains(compiler->GetID()) ? Qt::Checked
                                                                                   : Qt::Unchecked);
    }
    cbCriteria->setCurrentIndex(int(fSearchParams->Option()));
    rgLogic->SetItemIndex(fSearchParams->Logic() == TSearchLogic::slOr ? 1 : 0);
    InitSearchScopeGroup(rgScope);
    UpdateOKButton();
}

void TFindCompilerDlg::ArrangeForm()
{
    lblCompilerVers->adjustSize();
    lblCompilerVers->move(0, 0);
    // Two buttons with 6 pixels between them: (180 - 6) / 2 = 87, and the second starts at 180 -
    // 87 = 93.
    const int buttonWidth = (cListWidth - 6) / 2;
    const int buttonHeight = qMax(25, btnSelectAll->sizeHint().height());
    const int listTop = TCtrlArranger::BottomOf(lblCompilerVers, 4);
    lbCompilerVers->setGeometry(0, listTop, cListWidth, 180);
    btnSelectAll->setGeometry(0, TCtrlArranger::BottomOf(lbCompilerVers, 6), buttonWidth,
                              buttonHeight);
    btnClearAll->setGeometry(cListWidth - buttonWidth, btnSelectAll->y(), buttonWidth,
                             buttonHeight);

    const int right = cListWidth + cColumnGap;
    lblCriteria->adjustSize();
    lblCriteria->move(right, 0);
    cbCriteria->setGeometry(right, listTop, cRightWidth, cbCriteria->sizeHint().height());
    rgLogic->setGeometry(right, TCtrlArranger::BottomOf(cbCriteria, 12), cRightWidth,
                         rgLogic->sizeHint().height());
    rgScope->setGeometry(right, TCtrlArranger::BottomOf(rgLogic, 8), cRightWidth,
                         rgScope->sizeHint().height());
    // The columns differ in height, so the body reaches down to whichever ends lower. It has its
    // size before the inherited ArrangeForm runs.
    pnlBody->resize(cBodyWidth, TCtrlArranger::BottomOf({btnSelectAll, rgScope}));
    TGenericOKDlg::ArrangeForm();
}

void TFindCompilerDlg::CheckAll(bool checked)
{
    {
        // Without the blocker each changed item would run UpdateOKButton, which walks the whole
        // list again. The inner block ends the blocking before the single update below.
        const QSignalBlocker blocker(lbCompilerVers);
        for (int i = 0; i < lbCompilerVers->count(); ++i)
            lbCompilerVers->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    lbCompilerVers->viewport()->update();
    UpdateOKButton();
}

// A search needs at least one ticked compiler and a criterion; currentIndex is -1 when the combo
// box has no selection. OKClicked relies on this and does not test for an empty set.
void TFindCompilerDlg::UpdateOKButton()
{
    bool anyChecked = false;
    for (int i = 0; i < lbCompilerVers->count(); ++i)
        anyChecked = anyChecked || lbCompilerVers->item(i)->checkState() == Qt::Checked;
    btnOK->setEnabled(anyChecked && cbCriteria->currentIndex() >= 0);
}

void TFindCompilerDlg::OKClicked()
{
    TCompilerSearchCompilers compilers;
    for (int i = 0; i < lbCompilerVers->count(); ++i) {
        const QListWidgetItem* item = lbCompilerVers->item(i);
        if (item->checkState() == Qt::Checked)
            compilers.insert(TCompilerID(item->data(Qt::UserRole).toInt()));
    }
    const TSearchLogic logic = rgLogic->ItemIndex() == 1 ? TSearchLogic::slOr : TSearchLogic::slAnd;
    const auto option = TCompilerSearchOption(cbCriteria->currentIndex());
    const ISearchFilterPtr filter =
        TSearchFilterFactory::CreateCompilerSearchFilter(compilers, logic, option);
    // The parameters are taken from the filter rather than from the controls, so what is
    // remembered is what the search uses. The cast relies on the factory's filter implementing
    // ICompilerSearchFilter.
    const auto compFilter = std::dynamic_pointer_cast<ICompilerSearchFilter>(filter);
    fSearchParams->SetCompilers(compFilter->GetCompilers());
    fSearchParams->SetLogic(compFilter->GetLogic());
    fSearchParams->SetOption(compFilter->GetOption());
    fSearch = TSearchFactory::CreateSearch(filter);
    fRefinePreviousSearch = SearchScopeRefines(rgScope);
    // Comes last: Execute reads fSearch and fRefinePreviousSearch once the modal loop has ended.
    SetModalResult(TModalResult::mrOk);
}
