/*
 * Edits a list of compiler warnings, each with a symbol, a minimum compiler version and an on or
 * off state, and the switch that says whether directives are written. Activate copies the
 * preferences' warnings into fWarnings and FillList builds a row for each; Deactivate hands
 * fWarnings back. A row also holds its warning in data roles, so adding, updating and deleting
 * must change the row and fWarnings together. Selecting a row fills the edit boxes, and edits
 * there run UpdateActions, which enables the actions that the buttons trigger and mirror.
 */
#include "FrCodeGenPrefs.h"

#include "FmPreviewDlg.h"
#include "UCtrlArranger.h"
#include "UEncodings.h"
#include "UExceptions.h"
#include "UMessageBox.h"
#include "UPreferences.h"
#include "UWarnings.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace
{
// An entry of the Pre-defined menu: choosing Delphi 7 puts 15.00 in the version box, written with
// the user's decimal separator.
struct TPreDefCompiler
{
    const char* Caption;
    float Version;
};

const TPreDefCompiler kPreDefCompilers[] = {
    {"Delphi 6", 14.0f},
    {"Delphi 7", 15.0f},
    {"Delphi 2005", 17.0f},
    {"Delphi 2006", 18.0f},
    {"Delphi 2007 (Win 32)", 18.5f},
    {"Delphi 2009", 20.0f},
    {"Delphi 2010", 21.0f},
    {"Delphi XE", 22.0f},
    {"Delphi XE2", 23.0f},
    {"Delphi XE3", 24.0f},
    {"Delphi XE4", 25.0f},
    {"Delphi XE5", 26.0f},
    {"Delphi XE6", 27.0f},
    {"Delphi XE7", 28.0f},
    {"Delphi XE8", 29.0f},
    {"Delphi 10 Seattle", 30.0f},
    {"Delphi 10.1 Berlin", 31.0f},
};

// The order has to match the header labels set in the constructor; fSortColumn holds these values
// too.
enum TColumn
{
    colSymbol,
    colMinCompiler,
    colState,
};

// Where a row keeps its warning.
constexpr int kSymbolRole = Qt::UserRole;
// Stored as a double and cast back by WarningOf; a float survives that trip unchanged, while the
// text column has only two decimals.
constexpr int kVersionRole = Qt::UserRole + 1;
constexpr int kStateRole = Qt::UserRole + 2;

// The version as the user reads and types it: two decimals, in the user's locale.
QString VersionText(float version)
{
    // 18.5 gives 18.50, or 18,50 where the locale uses a comma. EnteredVersion reads with the same
    // locale, so it can parse this text.
    return QLocale().toString(double(version), 'f', 2);
}

// Rows sort by the text of the column sorted on, letter case ignored; the version column too
// is compared as text.
class TWarningListItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& other) const override
    {
        // An item outside a tree has no sort column, so column 0 is compared.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};
} // namespace

TCodeGenPrefsFrame::TCodeGenPrefsFrame(QWidget* parent)
    : TPrefsBaseFrame(parent), fWarnings(std::make_shared<TWarnings>())
{
    SetHelpKeyword(QStringLiteral("CodeGenPrefs"));

    chkWARNEnabled = new QCheckBox(tr("Emit $&WARN directives"), this);
    chkWARNEnabled->setObjectName(QStringLiteral("chkWARNEnabled"));
    connect(chkWARNEnabled, &QCheckBox::clicked, this, [this](bool checked) {
        // clicked fires for the user only, not for setChecked in Activate. fWarnings is read at
        // the time of the click, so the handler still reaches the right object after
        // RestoreDefaults has replaced it.
        fWarnings->SetEnabled(checked);
        UpdateActions();
    });

    fLVWarnings = new QTreeWidget(this);
    fLVWarnings->setObjectName(QStringLiteral("lvWarnings"));
    fLVWarnings->setRootIsDecorated(false);
    fLVWarnings->setItemsExpandable(false);
    fLVWarnings->setUniformRowHeights(true);
    fLVWarnings->setSelectionMode(QAbstractItemView::SingleSelection);
    fLVWarnings->setSelectionBehavior(QAbstractItemView::SelectRows);
    fLVWarnings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fLVWarnings->setAllColumnsShowFocus(true);
    fLVWarnings->setHeaderLabels({tr("Symbol"), tr("Min. Compiler"), tr("State")});
    fLVWarnings->setColumnWidth(colSymbol, 240);
    fLVWarnings->setColumnWidth(colMinCompiler, 100);
    fLVWarnings->setColumnWidth(colState, 50);
    // Sorted when the user asks by clicking a header, and after each edit from then on.
    fLVWarnings->header()->setSectionsClickable(true);
    fLVWarnings->header()->setSortIndicatorShown(false);
    connect(fLVWarnings->header(), &QHeaderView::sectionClicked, this,
            &TCodeGenPrefsFrame::HeaderClicked);
    connect(fLVWarnings, &QTreeWidget::itemSelectionChanged, this,
            &TCodeGenPrefsFrame::SelectionChanged);

    lblSymbol = new QLabel(tr("&Symbol:"), this);
    lblSymbol->setObjectName(QStringLiteral("lblSymbol"));
    edSymbol = new QLineEdit(this);
    edSymbol->setObjectName(QStringLiteral("edSymbol"));
    lblSymbol->setBuddy(edSymbol);
    lblMinCompiler = new QLabel(tr("Min. &Compiler:"), this);
    lblMinCompiler->setObjectName(QStringLiteral("lblMinCompiler"));
    edMinCompiler = new QLineEdit(this);
    edMinCompiler->setObjectName(QStringLiteral("edMinCompiler"));
    // eventFilter then sees the keys before the box does.
    edMinCompiler->installEventFilter(this);
    lblMinCompiler->setBuddy(edMinCompiler);
    for (QLineEdit* ed : {edSymbol, edMinCompiler})
        connect(ed, &QLineEdit::textChanged, this, &TCodeGenPrefsFrame::UpdateActions);

    mnuPreDefCompilers = new QMenu(this);
    mnuPreDefCompilers->setObjectName(QStringLiteral("mnuPreDefCompilers"));
    for (const TPreDefCompiler& compiler : kPreDefCompilers) {
        QAction* item = mnuPreDefCompilers->addAction(QString::fromLatin1(compiler.Caption));
        const float version = compiler.Version;
        // setText bypasses the key filter but still emits textChanged, so the actions are
        // refreshed.
        connect(item, &QAction::triggered, this,
                [this, version] { edMinCompiler->setText(VersionText(version)); });
    }
    btnPredefined = new QPushButton(tr("&Pre-defined"), this);
    btnPredefined->setObjectName(QStringLiteral("btnPredefined"));
    btnPredefined->setAutoDefault(false);
    btnPredefined->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    // Right to left puts the arrow after the caption.
    btnPredefined->setLayoutDirection(Qt::RightToLeft);
    connect(btnPredefined, &QPushButton::clicked, this, [this] {
        // popup returns at once; the choice arrives later through the entry's triggered signal.
        // The point is the button's lower left corner in screen coordinates.
        mnuPreDefCompilers->popup(btnPredefined->mapToGlobal(QPoint(0, btnPredefined->height())));
    });

    lblState = new QLabel(tr("Warning State:"), this);
    lblState->setObjectName(QStringLiteral("lblState"));
    rbStateOn = new QRadioButton(tr("O&n"), this);
    rbStateOn->setObjectName(QStringLiteral("rbStateOn"));
    rbStateOff = new QRadioButton(tr("&Off"), this);
    rbStateOff->setObjectName(QStringLiteral("rbStateOff"));
    // The group makes the two exclusive: checking one unchecks the other.
    auto* states = new QButtonGroup(this);
    states->addButton(rbStateOn);
    states->addButton(rbStateOff);
    for (QRadioButton* rb : {rbStateOn, rbStateOff})
        connect(rb, &QRadioButton::toggled, this, &TCodeGenPrefsFrame::UpdateActions);

    actAdd = NewAction("actAdd", &TCodeGenPrefsFrame::AddWarning);
    actUpdate = NewAction("actUpdate", &TCodeGenPrefsFrame::UpdateWarning);
    actDelete = NewAction("actDelete", &TCodeGenPrefsFrame::DeleteWarning);
    actPreview = NewAction("actPreview", &TCodeGenPrefsFrame::Preview);
    actRestoreDefaults = NewAction("actRestoreDefaults", &TCodeGenPrefsFrame::RestoreDefaults);
    btnAdd = NewButton("btnAdd", tr("&Add"), actAdd);
    btnUpdate = NewButton("btnUpdate", tr("&Update"), actUpdate);
    btnDelete = NewButton("btnDelete", tr("&Delete"), actDelete);
    btnPreview = NewButton("btnPreview", tr("Pre&view..."), actPreview);
    btnRestoreDefaults =
        NewButton("btnRestoreDefaults", tr("&Restore Defaults"), actRestoreDefaults);

    // Last, because it ends in UpdateActions, which needs all the edit controls and actions; the
    // buttons, connected by now, take over the enabled states.
    ClearEditCtrls();
}

TCodeGenPrefsFrame::~TCodeGenPrefsFrame() = default;

QString TCodeGenPrefsFrame::DisplayName()
{
    return tr("Code Generation");
}

QAction* TCodeGenPrefsFrame::NewAction(const char* name, void (TCodeGenPrefsFrame::*execute)())
{
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, execute);
    return action;
}

// The button triggers its action and copies its enabled state, so the page enables actions rather
// than buttons. Both start enabled, which keeps them in step until the first change.
QPushButton* TCodeGenPrefsFrame::NewButton(const char* name, const QString& caption,
                                           QAction* action)
{
    auto* btn = new QPushButton(caption, this);
    btn->setObjectName(QString::fromLatin1(name));
    btn->setAutoDefault(false);
    action->setText(caption);
    connect(btn, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, btn,
            [btn, action] { btn->setEnabled(action->isEnabled()); });
    return btn;
}

bool TCodeGenPrefsFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The version box takes digits and one decimal separator; backspace and the keys that move
    // the caret work as usual.
    if (watched == edMinCompiler && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Arrow keys have empty text and backspace has a control character; these pass on to the
        // box, and only printing characters are judged.
        if (!text.isEmpty() && text[0].isPrint()) {
            // Where the locale's separator is a comma, a full stop is refused. With 18.5 in the
            // box, a second point is refused too.
            const QString point = QLocale().decimalPoint();
            const bool digit = text.size() == 1 && text[0] >= u'0' && text[0] <= u'9';
            const bool separator = text == point && !edMinCompiler->text().contains(point);
            if (!digit && !separator) {
                QApplication::beep();
                // True ends the event here, so the character does not reach the box.
                return true;
            }
        }
    }
    return TPrefsBaseFrame::eventFilter(watched, event);
}

// Writes the warning twice: as text for the user and as data for WarningOf. It serves new rows
// and, in UpdateWarning, existing ones.
void TCodeGenPrefsFrame::ShowWarning(QTreeWidgetItem* item, const TWarning& warning) const
{
    item->setText(colSymbol, warning.Symbol());
    item->setText(colMinCompiler, VersionText(warning.MinCompiler()));
    item->setText(colState, warning.State() ? tr("On") : tr("Off"));
    item->setData(colSymbol, kSymbolRole, warning.Symbol());
    item->setData(colSymbol, kVersionRole, double(warning.MinCompiler()));
    item->setData(colSymbol, kStateRole, warning.State());
}

// Rebuilds the warning from the row's data and not its text, as the state text is translated and
// the version text rounded.
TWarning TCodeGenPrefsFrame::WarningOf(const QTreeWidgetItem* item) const
{
    return TWarning(item->data(colSymbol, kSymbolRole).toString(),
                    float(item->data(colSymbol, kVersionRole).toDouble()),
                    item->data(colSymbol, kStateRole).toBool());
}

void TCodeGenPrefsFrame::FillList()
{
    fLVWarnings->setUpdatesEnabled(false);
    {
        // The blocked tree does not report its selection changes, so SelectionChanged does not run
        // for rows on their way out; ClearEditCtrls at the end does its work instead.
        const QSignalBlocker block(fLVWarnings);
        fLVWarnings->clear();
        for (const TWarning& warning : *fWarnings)
            ShowWarning(new TWarningListItem(fLVWarnings), warning);
        fLVWarnings->clearSelection();
        fLVWarnings->setCurrentItem(nullptr);
    }
    Sort();
    fLVWarnings->setUpdatesEnabled(true);
    ClearEditCtrls();
}

void TCodeGenPrefsFrame::Sort()
{
    // While the column is -1 the rows keep the order in which they were added.
    if (fSortColumn >= 0)
        fLVWarnings->sortItems(fSortColumn,
                               fSortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TCodeGenPrefsFrame::HeaderClicked(int column)
{
    // Worked out before fSortColumn changes, as it compares with the previous column. From -1, a
    // click on column 1 sorts ascending, a second click descending and a third ascending again; a
    // click on column 0 then starts ascending.
    fSortDescending = column == fSortColumn && !fSortDescending;
    fSortColumn = column;
    Sort();
}

QTreeWidgetItem* TCodeGenPrefsFrame::SelectedItem() const
{
    const QList<QTreeWidgetItem*> selected = fLVWarnings->selectedItems();
    // Single selection mode allows one row at most, so the first is the only one.
    return selected.isEmpty() ? nullptr : selected.first();
}

void TCodeGenPrefsFrame::SelectAndShow(QTreeWidgetItem* item)
{
    fLVWarnings->setCurrentItem(item);
    item->setSelected(true);
    fLVWarnings->scrollToItem(item);
}

void TCodeGenPrefsFrame::ClearEditCtrls()
{
    edSymbol->clear();
    edMinCompiler->clear();
    rbStateOff->setChecked(true);
    // Called outright, since setting a control to the value it already has emits no signal.
    UpdateActions();
}

void TCodeGenPrefsFrame::SelectionChanged()
{
    const QTreeWidgetItem* item = SelectedItem();
    if (!item) {
        ClearEditCtrls();
        return;
    }
    const TWarning warning = WarningOf(item);
    // The setters can run UpdateActions while other controls still show the previous row; the call
    // at the end sees them all filled.
    edSymbol->setText(warning.Symbol());
    edMinCompiler->setText(VersionText(warning.MinCompiler()));
    (warning.State() ? rbStateOn : rbStateOff)->setChecked(true);
    UpdateActions();
}

QString TCodeGenPrefsFrame::EnteredSymbol() const
{
    return edSymbol->text().trimmed();
}

bool TCodeGenPrefsFrame::EnteredVersion(float& version) const
{
    // version is left alone unless the entry is accepted.
    bool ok = false;
    const double value = QLocale().toDouble(edMinCompiler->text().trimmed(), &ok);
    if (!ok || value < double(TWarning::MinSupportedCompiler))
        return false;
    version = float(value);
    return true;
}

bool TCodeGenPrefsFrame::EnteredState(bool& state) const
{
    // Equal means that neither button is checked, as the group does not allow both.
    if (rbStateOn->isChecked() == rbStateOff->isChecked())
        return false;
    state = rbStateOn->isChecked();
    return true;
}

bool TCodeGenPrefsFrame::SymbolInUse(const QString& symbol, const QTreeWidgetItem* except) const
{
    for (int i = 0; i < fLVWarnings->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = fLVWarnings->topLevelItem(i);
        // A null except matches no row, so all rows count, as Add needs. Update passes the
        // selected row, so changing foo to FOO in place is not taken for a clash.
        if (item != except &&
            item->data(colSymbol, kSymbolRole).toString().compare(symbol, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Say a row with a valid version has just been selected: Add is off because the row itself uses
// the symbol, while Update and Delete are on. Typing an unused symbol turns Add on as well;
// emptying the symbol box turns Add and Update off and leaves Delete on.
void TCodeGenPrefsFrame::UpdateActions()
{
    float version = 0;
    bool state = false;
    const QString symbol = EnteredSymbol();
    const bool entriesValid = !symbol.isEmpty() && EnteredVersion(version) && EnteredState(state);
    const QTreeWidgetItem* selected = SelectedItem();
    actAdd->setEnabled(entriesValid && !SymbolInUse(symbol, nullptr));
    actUpdate->setEnabled(selected && entriesValid && !SymbolInUse(symbol, selected));
    actDelete->setEnabled(selected != nullptr);
    actPreview->setEnabled(fLVWarnings->topLevelItemCount() > 0 && chkWARNEnabled->isChecked());
}

void TCodeGenPrefsFrame::AddWarning()
{
    float version = 0;
    bool state = false;
    // The calls also fetch the values used below. Duplicate symbols are not looked for here:
    // UpdateActions keeps actAdd disabled for them.
    if (!EnteredVersion(version) || !EnteredState(state) || EnteredSymbol().isEmpty())
        return;
    // Read from the boxes now, since clearing the selection below can empty them through
    // SelectionChanged.
    const TWarning warning(EnteredSymbol(), version, state);
    fWarnings->Add(warning);
    auto* item = new TWarningListItem(fLVWarnings);
    ShowWarning(item, warning);
    Sort();
    fLVWarnings->clearSelection();
    SelectAndShow(item);
}

void TCodeGenPrefsFrame::UpdateWarning()
{
    QTreeWidgetItem* item = SelectedItem();
    float version = 0;
    bool state = false;
    if (!item || !EnteredVersion(version) || !EnteredState(state) || EnteredSymbol().isEmpty())
        return;
    // Read before ShowWarning overwrites the row's data, because fWarnings is told by this old
    // value which warning to delete.
    const TWarning old = WarningOf(item);
    const TWarning warning(EnteredSymbol(), version, state);
    ShowWarning(item, warning);
    Sort();
    fWarnings->Delete(old);
    fWarnings->Add(warning);
    SelectAndShow(item);
    // The row was selected all along, so there may be no selection signal to refresh the actions.
    UpdateActions();
}

void TCodeGenPrefsFrame::DeleteWarning()
{
    QTreeWidgetItem* item = SelectedItem();
    Assert(item != nullptr, "TCodeGenPrefsFrame.actDeleteExecute: No list view item selected");
    // The warning is read from the row, so this has to come before the row is deleted.
    fWarnings->Delete(WarningOf(item));
    // Deleting a tree item also takes it out of the tree, and the view may then make a neighbour
    // current; the next two lines leave no row selected or current.
    delete item;
    fLVWarnings->clearSelection();
    fLVWarnings->setCurrentItem(nullptr);
    ClearEditCtrls();
}

void TCodeGenPrefsFrame::RestoreDefaults()
{
    if (!TMessageBox::Confirm(this, tr("Are you sure you want to restore the default directives? "
                                       "\r\n\r\nAll existing custom directives will be lost.")))
        return;
    fWarnings = TWarnings::Defaults();
    // The default set comes with its own enabled flag; the state of the switch on the page
    // replaces it.
    fWarnings->SetEnabled(chkWARNEnabled->isChecked());
    FillList();
}

void TCodeGenPrefsFrame::Preview()
{
    // Rendered from the page's own warnings, so changes not yet handed to the preferences are
    // included.
    TPreviewDlg::Execute(this, TEncodedData(fWarnings->Render(), TEncodingType::etUnicode),
                         tr("Compiler Directives Preview"));
}

void TCodeGenPrefsFrame::Activate(const std::shared_ptr<IPreferences>& prefs)
{
    // The cast throws std::bad_cast if the object behind fWarnings does not implement IAssignable.
    dynamic_cast<IAssignable&>(*fWarnings).Assign(*prefs->GetWarnings());
    // Set before FillList, which ends in UpdateActions and there reads this box to decide on the
    // preview.
    chkWARNEnabled->setChecked(fWarnings->GetEnabled());
    FillList();
}

void TCodeGenPrefsFrame::Deactivate(const std::shared_ptr<IPreferences>& prefs)
{
    fWarnings->SetEnabled(chkWARNEnabled->isChecked());
    prefs->SetWarnings(fWarnings);
}

void TCodeGenPrefsFrame::ArrangeControls()
{
    TCtrlArranger::SetLabelHeights(this);
    // 75 is the least width; a longer translated caption widens the button, so a hint of 110 gives
    // 110.
    for (QPushButton* btn : {btnAdd, btnUpdate, btnDelete, btnPreview, btnRestoreDefaults})
        btn->resize(qMax(75, btn->sizeHint().width()), 25);
    btnPredefined->resize(qMax(75, btnPredefined->sizeHint().width()), 23);
    for (QWidget* w : QList<QWidget*>{chkWARNEnabled, lblSymbol, lblMinCompiler, lblState,
                                      rbStateOn, rbStateOff})
        w->adjustSize();

    // The switch and the preview along the top, the list the whole width below them.
    btnPreview->move(width() - btnPreview->width(), 0);
    chkWARNEnabled->move(0, 0);
    TCtrlArranger::AlignVCentres(0, {chkWARNEnabled, btnPreview});
    // Depends on the frame's width, so the page must have its final width before this runs.
    fLVWarnings->setGeometry(0, TCtrlArranger::BottomOf({chkWARNEnabled, btnPreview}, 6), width(),
                             150);
    // Level with the start of the editing rows, which also begin 8 below the list.
    btnRestoreDefaults->move(width() - btnRestoreDefaults->width(),
                             TCtrlArranger::BottomOf(fLVWarnings, 8));

    // The editing rows under the list, their boxes in one column.
    const int column = TCtrlArranger::RightOf({lblSymbol, lblMinCompiler, lblState}, 8);
    // Only the left edge counts here; AlignVCentres places the rows vertically further down.
    for (QLabel* lbl : {lblSymbol, lblMinCompiler, lblState})
        lbl->move(0, 0);
    edSymbol->setGeometry(column, 0, 160, edSymbol->sizeHint().height());
    edMinCompiler->setGeometry(column, 0, 60, edMinCompiler->sizeHint().height());
    TCtrlArranger::MoveToRightOf(edMinCompiler, btnPredefined, 6);
    rbStateOn->move(column, 0);
    TCtrlArranger::MoveToRightOf(rbStateOn, rbStateOff, 12);
    int top = TCtrlArranger::BottomOf(fLVWarnings, 8);
    // Adding the returned row height and the gap gives the top of the next row: a row of height 22
    // at 200 puts the next one at 228.
    top += TCtrlArranger::AlignVCentres(top, {lblSymbol, edSymbol}) + 6;
    top += TCtrlArranger::AlignVCentres(top, {lblMinCompiler, edMinCompiler, btnPredefined}) + 6;
    top += TCtrlArranger::AlignVCentres(top, {lblState, rbStateOn, rbStateOff}) + 10;
    btnAdd->move(0, top);
    TCtrlArranger::MoveToRightOf(btnAdd, btnUpdate, 6);
    TCtrlArranger::MoveToRightOf(btnUpdate, btnDelete, 6);
    TCtrlArranger::AlignTops({btnAdd, btnUpdate, btnDelete});
}
