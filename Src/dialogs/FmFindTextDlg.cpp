/*
 * Turns words typed in a modal dialog into a text search for the caller, and keeps a history of
 * earlier texts with the last options. Execute runs the dialog; ConfigForm shows the stored
 * parameters, and OKClicked makes the filter and the search and updates the parameters, which
 * reach the settings when the dialog is freed. The two scope functions are shared with another
 * dialog and rest on one convention: index 0 of the group refines the current search, index 1
 * starts afresh.
 */
#include "FmFindTextDlg.h"

#include "UCtrlArranger.h"
#include "UIStringList.h"
#include "UQuery.h"
#include "URadioGroup.h"
#include "USettings.h"
#include "UStrUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
constexpr int cBodyWidth = 360;
constexpr int cGroupGap = 12;
} // namespace

// --- TTextSearchParams

TTextSearchParams::TTextSearchParams()
{
    Load();
}

// Runs when the dialog frees its parameters. Nothing is written after a cancel, since loading does
// not set fUpdated, and a failed save must not throw out of a destructor.
TTextSearchParams::~TTextSearchParams()
{
    if (!fUpdated)
        return;
    try {
        Save();
    } catch (const std::exception&) {
        // Losing the remembered search text is better than failing to close a dialog.
    }
}

void TTextSearchParams::Load()
{
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssFindText);
    // The list is stored as a count and numbered entries, named by the pattern; Save has to use
    // the same two names.
    const auto history =
        section->GetStrings(QStringLiteral("HistoryCount"), QStringLiteral("History%d"));
    // The limit counts the texts kept, not those read, so an empty entry does not use up a place:
    // with 22 entries of which the first two are empty, the other 20 are all kept.
    for (const QString& item : *history) {
        if (fHistoryList.size() == cMaxHistory)
            break;
        if (!item.isEmpty())
            fHistoryList.append(item);
    }
    // Flags are only added here, never cleared. That works because fOptions starts out empty and
    // Load runs once, from the constructor.
    if (section->GetBoolean(QStringLiteral("MatchCase"), false))
        fOptions |= TTextSearchOption::soMatchCase;
    if (section->GetBoolean(QStringLiteral("WholeWord"), false))
        fOptions |= TTextSearchOption::soWholeWord;
    fLogic = section->GetInteger(QStringLiteral("Logic"), int(TSearchLogic::slOr)) ==
                     int(TSearchLogic::slAnd)
                 ? TSearchLogic::slAnd
                 : TSearchLogic::slOr;
}

void TTextSearchParams::Save()
{
    // Emptying the section first removes numbered entries left by a longer history: after 20 texts
    // shrink to 5, the other 15 do not stay behind.
    const auto section = Settings()->EmptySection(TSettingsSectionId::ssFindText);
    section->SetStrings(QStringLiteral("HistoryCount"), QStringLiteral("History%d"),
                        std::make_shared<TIStringList>(fHistoryList));
    section->SetBoolean(QStringLiteral("MatchCase"),
                        fOptions.testFlag(TTextSearchOption::soMatchCase));
    section->SetBoolean(QStringLiteral("WholeWord"),
                        fOptions.testFlag(TTextSearchOption::soWholeWord));
    section->SetInteger(QStringLiteral("Logic"), int(fLogic));
    section->Save();
}

void TTextSearchParams::AddHistoryItem(const QString& text)
{
    if (text.isEmpty())
        return;
    // Looks for the text ignoring letter case. The old entry is removed and the new spelling put
    // in front, so adding "sort" to "Date", "Sort" gives "sort", "Date".
    qsizetype found = -1;
    for (qsizetype i = 0; i < fHistoryList.size(); ++i) {
        if (StrSameText(fHistoryList[i], text)) {
            found = i;
            break;
        }
    }
    // The oldest text is dropped only for a text that is new: moving one up leaves the length
    // unchanged. Either way a full list goes from 20 to 19 and back to 20, never above
    // cMaxHistory.
    if (found >= 0)
        fHistoryList.removeAt(found);
    else if (fHistoryList.size() >= cMaxHistory)
        fHistoryList.removeLast();
    fHistoryList.prepend(text);
    fUpdated = true;
}

QString TTextSearchParams::FirstHistoryItem() const
{
    return fHistoryList.isEmpty() ? QString() : fHistoryList.first();
}

void TTextSearchParams::SetHistoryList(const QStringList& history)
{
    // A shorter list is taken whole. Unlike AddHistoryItem, this does not filter out empty or
    // repeated texts.
    fHistoryList = history.mid(0, cMaxHistory);
    fUpdated = true;
}

void TTextSearchParams::SetLogic(TSearchLogic logic)
{
    fLogic = logic;
    fUpdated = true;
}

void TTextSearchParams::SetOptions(TTextSearchOptions options)
{
    fOptions = options;
    fUpdated = true;
}

// --- scope group

void InitSearchScopeGroup(TRadioGroup* group)
{
    // Without a current search there is nothing to refine, so the group is disabled and fixed on
    // index 1.
    const bool active = Query()->IsSearchActive();
    group->setEnabled(active);
    group->SetItemIndex(active ? 0 : 1);
}

bool SearchScopeRefines(const TRadioGroup* group)
{
    // Needs no test of whether the group is enabled, because a disabled one was set to index 1 and
    // so answers false.
    return group->ItemIndex() == 0;
}

// --- TFindTextDlg

bool TFindTextDlg::Execute(QWidget* owner, ISearchPtr& search, bool& refineExisting)
{
    search.reset();
    TFindTextDlg dlg(owner);
    const bool ok = dlg.ShowModal() == TModalResult::mrOk;
    // Stays null unless OKClicked has run, so no test of the result is needed; the scope flag
    // likewise stays false after a cancel.
    search = dlg.fSearch;
    refineExisting = dlg.fRefinePreviousSearch;
    return ok;
}

TFindTextDlg::TFindTextDlg(QWidget* owner)
    : TGenericOKDlg(owner), fSearchParams(std::make_unique<TTextSearchParams>())
{
    setObjectName(QStringLiteral("FindTextDlg"));
    setWindowTitle(tr("Find Text"));
    SetHelpKeyword(QStringLiteral("FindTextDlg"));

    lblFindText = new QLabel(tr("&Text to find:"), pnlBody);
    lblFindText->setObjectName(QStringLiteral("lblFindText"));
    cbFindText = new QComboBox(pnlBody);
    cbFindText->setObjectName(QStringLiteral("cbFindText"));
    // Must come before the completer is used: a combo box has a line edit and a completer only
    // once it is editable. InitForm needs the line edit too.
    cbFindText->setEditable(true);
    // The history is the list: what the user types must not be added to it by the combo.
    cbFindText->setInsertPolicy(QComboBox::NoInsert);
    // A full history of 20 texts fits in the drop-down list without scrolling.
    cbFindText->setMaxVisibleItems(TTextSearchParams::cMaxHistory);
    // A combo box whose completer ignores case swaps the typed text for a history item that
    // differs only in case when it loses the focus: the search must use the text as typed.
    cbFindText->completer()->setCaseSensitivity(Qt::CaseSensitive);
    lblFindText->setBuddy(cbFindText);

    lblDesc = new QLabel(
        tr("Separate the words to be found by spaces. Do not include punctuation."), pnlBody);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    lblDesc->setWordWrap(true);

    // Index 0 is slAnd and index 1 is slOr; ConfigForm and OKClicked translate by these positions,
    // so the captions cannot be swapped alone.
    rgLogic =
        new TRadioGroup(tr("Search &logic"), {tr("Find all words"), tr("Find any word")},
                        {QStringLiteral("rbLogicAll"), QStringLiteral("rbLogicAny")}, pnlBody);
    rgLogic->setObjectName(QStringLiteral("rgLogic"));

    gpOptions = new QGroupBox(tr("&Options"), pnlBody);
    gpOptions->setObjectName(QStringLiteral("gpOptions"));
    chkMatchCase = new QCheckBox(tr("Case sensitive"), gpOptions);
    chkMatchCase->setObjectName(QStringLiteral("chkMatchCase"));
    chkWholeWord = new QCheckBox(tr("Whole words only"), gpOptions);
    chkWholeWord->setObjectName(QStringLiteral("chkWholeWord"));
    // The layout gives the group box a size hint that covers its check boxes; ArrangeForm depends
    // on that hint for the group's height.
    auto* optionsLayout = new QVBoxLayout(gpOptions);
    optionsLayout->setContentsMargins(8, 4, 8, 6);
    optionsLayout->setSpacing(2);
    optionsLayout->addWidget(chkMatchCase);
    optionsLayout->addWidget(chkWholeWord);

    rgScope = new TRadioGroup(
        tr("Search &scope"),
        {tr("Refine existing search"), tr("Search whole database (resets current search)")},
        {QStringLiteral("rbScopeRefine"), QStringLiteral("rbScopeWhole")}, pnlBody);
    rgScope->setObjectName(QStringLiteral("rgScope"));

    // Fires for typing as well as for picking a text from the history, so the OK button follows
    // both.
    connect(cbFindText, &QComboBox::editTextChanged, this, [this] { UpdateOKButton(); });
    // OK must not end the dialog before the search is made from what it shows.
    disconnect(btnOK, &QPushButton::clicked, nullptr, nullptr);
    connect(btnOK, &QPushButton::clicked, this, &TFindTextDlg::OKClicked);
}

TFindTextDlg::~TFindTextDlg() = default;

void TFindTextDlg::ConfigForm()
{
    TGenericOKDlg::ConfigForm();
    cbFindText->clear();
    cbFindText->addItems(fSearchParams->HistoryList());
    // Starts with the latest text, or with an empty field when there is no history.
    cbFindText->setEditText(fSearchParams->FirstHistoryItem());
    chkMatchCase->setChecked(fSearchParams->Options().testFlag(TTextSearchOption::soMatchCase));
    chkWholeWord->setChecked(fSearchParams->Options().testFlag(TTextSearchOption::soWholeWord));
    rgLogic->SetItemIndex(fSearchParams->Logic() == TSearchLogic::slOr ? 1 : 0);
    InitSearchScopeGroup(rgScope);
    // Called explicitly, because editTextChanged does not fire if the text was empty and stays
    // empty.
    UpdateOKButton();
}

void TFindTextDlg::ArrangeForm()
{
    // Two groups side by side with a gap of 12: (360 - 12) / 2 = 174, so the right one starts at
    // 360 - 174 = 186.
    const int halfWidth = (cBodyWidth - cGroupGap) / 2;
    lblFindText->adjustSize();
    lblFindText->move(0, 0);
    cbFindText->setGeometry(0, TCtrlArranger::BottomOf(lblFindText, 4), cBodyWidth,
                            cbFindText->sizeHint().height());
    // The width is set first, with a height of 0 for the moment: how tall a word-wrapped label
    // must be depends on its width.
    lblDesc->setGeometry(0, TCtrlArranger::BottomOf(cbFindText, 6), cBodyWidth, 0);
    TCtrlArranger::SetLabelHeight(lblDesc);
    const int groupTop = TCtrlArranger::BottomOf(lblDesc, 10);
    // Both groups get the greater of the two heights, so they line up at the bottom and the scope
    // group can be placed under rgLogic without overlapping gpOptions.
    const int groupHeight = qMax(rgLogic->sizeHint().height(), gpOptions->sizeHint().height());
    rgLogic->setGeometry(0, groupTop, halfWidth, groupHeight);
    gpOptions->setGeometry(cBodyWidth - halfWidth, groupTop, halfWidth, groupHeight);
    rgScope->setGeometry(0, TCtrlArranger::BottomOf(rgLogic, 8), cBodyWidth,
                         rgScope->sizeHint().height());
    pnlBody->resize(cBodyWidth, TCtrlArranger::BottomOf(rgScope));
    TGenericOKDlg::ArrangeForm();
}

void TFindTextDlg::InitForm()
{
    TGenericOKDlg::InitForm();
    // With the focus here and the remembered text selected, the user's first key press replaces
    // it.
    cbFindText->setFocus();
    cbFindText->lineEdit()->selectAll();
}

// Tests for an empty text only and does not trim, so a text of spaces also enables OK.
void TFindTextDlg::UpdateOKButton()
{
    btnOK->setEnabled(!cbFindText->currentText().isEmpty());
}

void TFindTextDlg::OKClicked()
{
    TTextSearchOptions options;
    if (chkMatchCase->isChecked())
        options |= TTextSearchOption::soMatchCase;
    if (chkWholeWord->isChecked())
        options |= TTextSearchOption::soWholeWord;
    const TSearchLogic logic = rgLogic->ItemIndex() == 1 ? TSearchLogic::slOr : TSearchLogic::slAnd;
    const QString text = cbFindText->currentText();
    const ISearchFilterPtr filter =
        TSearchFilterFactory::CreateTextSearchFilter(text, logic, options);
    // The history is changed after the filter has been made, so an exception from the factory
    // leaves it as it was. It gets the text exactly as typed, while logic and options are read
    // back from the filter.
    fSearchParams->AddHistoryItem(text);
    const auto textFilter = std::dynamic_pointer_cast<ITextSearchFilter>(filter);
    fSearchParams->SetLogic(textFilter->GetLogic());
    fSearchParams->SetOptions(textFilter->GetOptions());
    fSearch = TSearchFactory::CreateSearch(filter);
    fRefinePreviousSearch = SearchScopeRefines(rgScope);
    // Ends the dialog once both results are stored, since Execute copies them right after
    // ShowModal returns.
    SetModalResult(TModalResult::mrOk);
}
