/*
 * Builds a search from snippets the user ticks in a tree. The buttons at the side replace the
 * whole selection or fold the tree, and a change reported by the tree decides whether OK is
 * enabled. OKClicked makes the search from the ticked snippets and only then closes the dialog;
 * Execute hands it to the caller. A wait cursor is set when construction starts and taken back
 * once the dialog is shown, or at the latest when it is destroyed.
 */
#include "FmSelectionSearchDlg.h"

#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "FrSelectSnippets.h"
#include "UCtrlArranger.h"
#include "UQuery.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace
{
constexpr int cTreeWidth = 300;
constexpr int cTreeHeight = 300;
constexpr int cButtonWidth = 100;
} // namespace

bool TSelectionSearchDlg::Execute(QWidget* owner, const TSnippetList* selectedSnippets,
                                  ISearchPtr& search)
{
    // Cleared first so that the caller is not left with an old search should the dialog fail to
    // open.
    search.reset();
    TSelectionSearchDlg dlg(owner);
    dlg.frmSelect->SetSelectedSnippets(selectedSnippets);
    const bool ok = dlg.ShowModal() == TModalResult::mrOk;
    // fSearch is set only in OKClicked, so this is null when the user cancelled.
    search = dlg.fSearch;
    return ok;
}

TSelectionSearchDlg::TSelectionSearchDlg(QWidget* owner) : TGenericOKDlg(owner)
{
    // Filling the tree of a large database takes a moment: the user sees the wait until the
    // dialog is on screen.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Records that one override cursor is waiting to be taken back; RestoreCursor relies on it.
    fCursorOverridden = true;

    setObjectName(QStringLiteral("SelectionSearchDlg"));
    setWindowTitle(tr("Select Snippets"));
    SetHelpKeyword(QStringLiteral("SelectionSearchDlg"));

    frmSelect = new TSelectSnippetsFrame(pnlBody);
    frmSelect->SetCanCollapse(true);
    // Makes a side button that does not become the default button on getting the focus, so Enter
    // does not press it in place of OK.
    const auto button = [this](const QString& caption, const char* name) {
        auto* btn = new QPushButton(caption, pnlBody);
        btn->setObjectName(QString::fromLatin1(name));
        btn->setAutoDefault(false);
        return btn;
    };
    btnSelectAll = button(tr("&Select All"), "btnSelectAll");
    btnClearAll = button(tr("&Clear All"), "btnClearAll");
    btnUserDB = button(tr("&User Defined"), "btnUserDB");
    btnMainDB = button(tr("&Main"), "btnMainDB");
    btnExpandAll = button(tr("E&xpand All"), "btnExpandAll");
    btnCollapseAll = button(tr("C&ollapse All"), "btnCollapseAll");
    lblOverwriteSearch =
        new QLabel(tr("NOTE: Your selection will replace your current search(es)."), pnlBody);
    lblOverwriteSearch->setObjectName(QStringLiteral("lblOverwriteSearch"));
    lblOverwriteSearch->setWordWrap(true);

    connect(frmSelect, &TCheckedTVFrame::changed, this, [this] { UpdateOKButton(); });
    connect(btnSelectAll, &QPushButton::clicked, this,
            [this] { frmSelect->SetSelectedSnippets(Database()->GetSnippets()); });
    connect(btnClearAll, &QPushButton::clicked, this,
            [this] { frmSelect->SetSelectedSnippets(nullptr); });
    connect(btnUserDB, &QPushButton::clicked, this, [this] { SelectDB(true); });
    connect(btnMainDB, &QPushButton::clicked, this, [this] { SelectDB(false); });
    connect(btnExpandAll, &QPushButton::clicked, this, [this] { frmSelect->ExpandTree(); });
    connect(btnCollapseAll, &QPushButton::clicked, this, [this] { frmSelect->CollapseTree(); });
    // OK must not end the dialog before the search is made from the selection.
    disconnect(btnOK, &QPushButton::clicked, nullptr, nullptr);
    connect(btnOK, &QPushButton::clicked, this, &TSelectionSearchDlg::OKClicked);
}

TSelectionSearchDlg::~TSelectionSearchDlg()
{
    // Covers the case where the dialog is destroyed without AfterShowForm having run; otherwise
    // the wait cursor would stay on for the whole application.
    RestoreCursor();
}

// Qt keeps override cursors on a stack, so each one set needs exactly one restore. The flag makes
// a second call do nothing, as when the destructor runs after AfterShowForm; a surplus restore
// could remove a cursor set elsewhere.
void TSelectionSearchDlg::RestoreCursor()
{
    if (!fCursorOverridden)
        return;
    fCursorOverridden = false;
    QApplication::restoreOverrideCursor();
}

void TSelectionSearchDlg::ConfigForm()
{
    TGenericOKDlg::ConfigForm();
    // Decided before the layout, because ArrangeForm leaves room for the note only when it is
    // shown.
    lblOverwriteSearch->setVisible(Query()->IsSearchActive());
    btnUserDB->setEnabled(Database()->GetSnippets()->Count(true) > 0);
    frmSelect->CollapseTree();
    UpdateOKButton();
}

void TSelectionSearchDlg::ArrangeForm()
{
    frmSelect->setGeometry(0, 0, cTreeWidth, cTreeHeight);
    const int left = TCtrlArranger::RightOf(frmSelect, 8);
    int top = 0;
    const QList<QPushButton*> groups[] = {
        {btnSelectAll, btnClearAll}, {btnUserDB, btnMainDB}, {btnExpandAll, btnCollapseAll}};
    for (const QList<QPushButton*>& group : groups) {
        for (QPushButton* btn : group) {
            btn->setGeometry(left, top, cButtonWidth, qMax(25, btn->sizeHint().height()));
            // Gaps are 6 within a group and 10 more between groups. With buttons 25 high the first
            // group starts at 0 and 31, which leaves top at 62, and the next group starts at 72.
            top = TCtrlArranger::BottomOf(btn, 6);
        }
        top += 10;
    }
    const int width = left + cButtonWidth;
    int bottom = TCtrlArranger::BottomOf(frmSelect);
    if (IsShown(lblOverwriteSearch)) {
        // The note wraps its words, so its width has to be set before SetLabelHeight can work out
        // the height; the 0 is only a placeholder.
        lblOverwriteSearch->setGeometry(0, bottom + 8, width, 0);
        TCtrlArranger::SetLabelHeight(lblOverwriteSearch);
        bottom = TCtrlArranger::BottomOf(lblOverwriteSearch);
    }
    pnlBody->resize(width, bottom);
    TGenericOKDlg::ArrangeForm();
}

void TSelectionSearchDlg::AfterShowForm()
{
    TGenericOKDlg::AfterShowForm();
    RestoreCursor();
}

// Builds the list afresh and hands it over as the whole selection, so ticks on snippets of the
// other kind are dropped, not added to.
void TSelectionSearchDlg::SelectDB(bool userDefined)
{
    TSnippetList snippets;
    for (TSnippet* snippet : *Database()->GetSnippets())
        if (snippet->UserDefined() == userDefined)
            snippets.AppendInOrder(snippet);
    frmSelect->SetSelectedSnippets(&snippets);
}

// Keeps OK disabled while nothing is ticked, so OKClicked does not build a search from an empty
// selection.
void TSelectionSearchDlg::UpdateOKButton()
{
    btnOK->setEnabled(!frmSelect->SelectedSnippets()->IsEmpty());
}

void TSelectionSearchDlg::OKClicked()
{
    // The search has to exist before the modal result is set, since Execute reads fSearch as soon
    // as ShowModal returns.
    fSearch = TSearchFactory::CreateSearch(
        TSearchFilterFactory::CreateManualSelectionSearchFilter(*frmSelect->SelectedSnippets()));
    SetModalResult(TModalResult::mrOk);
}
