#include "FrSnippetLayoutPrefs.h"

#include "UCtrlArranger.h"
#include "UExceptions.h"
#include "UPreferences.h"
#include "USnippetPageStructure.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

namespace
{
constexpr int kButtonSize = 26;

QListWidgetItem* NewPartItem(const TSnippetPagePart& part)
{
    auto* item = new QListWidgetItem(part.DisplayName());
    item->setData(Qt::UserRole, int(part.Id()));
    return item;
}

TSnippetPagePartId PartIdOf(const QListWidgetItem* item)
{
    return TSnippetPagePartId(item->data(Qt::UserRole).toInt());
}

// After the item at Row has gone: the item now at that row, or the last one.
void SelectAfterRemoval(QListWidget* list, int row)
{
    list->setCurrentRow(qMin(row, list->count() - 1));
}
} // namespace

TSnippetLayoutPrefsFrame::TSnippetLayoutPrefsFrame(QWidget* parent)
    : TPrefsBaseFrame(parent), fPageStructs(std::make_unique<TSnippetPageStructures>())
{
    SetHelpKeyword(QStringLiteral("SnippetLayoutPrefs"));

    lblInstructions = new QLabel(
        tr("Use this page to customise the appearance of snippets in the details pane. Select a "
           "snippet kind then choose and order the items that are displayed."),
        this);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);

    lblSnippetKinds = new QLabel(tr("Edit page layout for snippet &kind:"), this);
    lblSnippetKinds->setObjectName(QStringLiteral("lblSnippetKinds"));
    cbSnippetKinds = new QComboBox(this);
    cbSnippetKinds->setObjectName(QStringLiteral("cbSnippetKinds"));
    for (const TSnippetKindInfo& info : TSnippetKindInfoList::Items())
        cbSnippetKinds->addItem(info.DisplayName(), int(info.Kind()));
    cbSnippetKinds->setCurrentIndex(0);
    lblSnippetKinds->setBuddy(cbSnippetKinds);
    connect(cbSnippetKinds, &QComboBox::currentIndexChanged, this,
            &TSnippetLayoutPrefsFrame::FillLists);

    lblAvailableFragments = new QLabel(tr("&Unused page components:"), this);
    lblAvailableFragments->setObjectName(QStringLiteral("lblAvailableFragments"));
    lbAvailableFragments = new QListWidget(this);
    lbAvailableFragments->setObjectName(QStringLiteral("lbAvailableFragments"));
    lblAvailableFragments->setBuddy(lbAvailableFragments);
    lblUsedFragments = new QLabel(tr("&Displayed page components:"), this);
    lblUsedFragments->setObjectName(QStringLiteral("lblUsedFragments"));
    lbUsedFragments = new QListWidget(this);
    lbUsedFragments->setObjectName(QStringLiteral("lbUsedFragments"));
    lblUsedFragments->setBuddy(lbUsedFragments);
    for (QListWidget* list : {lbAvailableFragments, lbUsedFragments})
        connect(list, &QListWidget::currentRowChanged, this,
                &TSnippetLayoutPrefsFrame::UpdateActions);

    actIncludeFragment =
        NewAction("actIncludeFragment", tr("Include fragment"), Qt::Key_Right,
                  QStyle::SP_ArrowRight, &TSnippetLayoutPrefsFrame::IncludeFragment);
    actExcludeFragment =
        NewAction("actExcludeFragment", tr("Exclude fragment"), Qt::Key_Left, QStyle::SP_ArrowLeft,
                  &TSnippetLayoutPrefsFrame::ExcludeFragment);
    actMoveUp = NewAction("actMoveUp", tr("Move up"), Qt::Key_Up, QStyle::SP_ArrowUp,
                          &TSnippetLayoutPrefsFrame::MoveUp);
    actMoveDown = NewAction("actMoveDown", tr("Move down"), Qt::Key_Down, QStyle::SP_ArrowDown,
                            &TSnippetLayoutPrefsFrame::MoveDown);
    btnInclude = NewButton(actIncludeFragment);
    btnInclude->setObjectName(QStringLiteral("btnInclude"));
    btnExclude = NewButton(actExcludeFragment);
    btnExclude->setObjectName(QStringLiteral("btnExclude"));
    btnMoveUp = NewButton(actMoveUp);
    btnMoveUp->setObjectName(QStringLiteral("btnMoveUp"));
    btnMoveDown = NewButton(actMoveDown);
    btnMoveDown->setObjectName(QStringLiteral("btnMoveDown"));

    btnRestoreDefaults = new QPushButton(tr("&Restore Defaults"), this);
    btnRestoreDefaults->setObjectName(QStringLiteral("btnRestoreDefaults"));
    btnRestoreDefaults->setAutoDefault(false);
    connect(btnRestoreDefaults, &QPushButton::clicked, this,
            &TSnippetLayoutPrefsFrame::RestoreDefaults);

    FillLists();
}

TSnippetLayoutPrefsFrame::~TSnippetLayoutPrefsFrame() = default;

QString TSnippetLayoutPrefsFrame::DisplayName()
{
    return tr("Snippet Layout");
}

QAction* TSnippetLayoutPrefsFrame::NewAction(const char* name, const QString& hint, Qt::Key key,
                                             QStyle::StandardPixmap icon,
                                             void (TSnippetLayoutPrefsFrame::*execute)())
{
    auto* action = new QAction(style()->standardIcon(icon), hint, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(hint);
    action->setShortcut(QKeySequence(Qt::CTRL | key));
    // The keys belong to this page: other pages have their own uses for them.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, execute);
    addAction(action);
    return action;
}

QToolButton* TSnippetLayoutPrefsFrame::NewButton(QAction* action)
{
    auto* btn = new QToolButton(this);
    btn->setDefaultAction(action);
    btn->setAutoRaise(true);
    btn->setFixedSize(kButtonSize, kButtonSize);
    return btn;
}

TSnippetKind TSnippetLayoutPrefsFrame::SelectedKind() const
{
    Assert(cbSnippetKinds->currentIndex() >= 0,
           "TSnippetLayoutPrefsFrame.SelectedKind: No snippet kind selected");
    return TSnippetKind(cbSnippetKinds->currentData().toInt());
}

void TSnippetLayoutPrefsFrame::FillLists()
{
    const TSnippetPageStructure& page = fPageStructs->Pages(SelectedKind());
    lbAvailableFragments->clear();
    for (const TSnippetPagePart& part : TAllSnippetPageParts::Parts())
        if (!page.HasPart(part.Id()))
            lbAvailableFragments->addItem(NewPartItem(part));
    lbAvailableFragments->setCurrentRow(0);
    lbUsedFragments->clear();
    for (const TSnippetPagePart& part : page.Parts())
        lbUsedFragments->addItem(NewPartItem(part));
    lbUsedFragments->setCurrentRow(0);
    UpdateActions();
}

void TSnippetLayoutPrefsFrame::UpdateActions()
{
    const int used = lbUsedFragments->currentRow();
    actIncludeFragment->setEnabled(lbAvailableFragments->currentRow() >= 0);
    actExcludeFragment->setEnabled(used >= 0);
    actMoveUp->setEnabled(used > 0);
    actMoveDown->setEnabled(used >= 0 && used < lbUsedFragments->count() - 1);
}

void TSnippetLayoutPrefsFrame::IncludeFragment()
{
    const int row = lbAvailableFragments->currentRow();
    Assert(row >= 0, "TSnippetLayoutPrefsFrame.actIncludeFragmentExecute: No available item "
                     "selected");
    QListWidgetItem* item = lbAvailableFragments->takeItem(row);
    const int at = lbUsedFragments->count();
    fPageStructs->Pages(SelectedKind()).InsertPart(at, PartIdOf(item));
    lbUsedFragments->addItem(item);
    lbUsedFragments->setCurrentRow(at);
    SelectAfterRemoval(lbAvailableFragments, row);
    fUIUpdated = true;
    UpdateActions();
}

void TSnippetLayoutPrefsFrame::ExcludeFragment()
{
    const int row = lbUsedFragments->currentRow();
    Assert(row >= 0, "TSnippetLayoutPrefsFrame.actExcludeFragmentExecute: No used item selected");
    QListWidgetItem* item = lbUsedFragments->takeItem(row);
    fPageStructs->Pages(SelectedKind()).DeletePart(row);
    lbAvailableFragments->addItem(item);
    lbAvailableFragments->setCurrentRow(lbAvailableFragments->count() - 1);
    SelectAfterRemoval(lbUsedFragments, row);
    fUIUpdated = true;
    UpdateActions();
}

void TSnippetLayoutPrefsFrame::MoveUp()
{
    Move(-1);
}

void TSnippetLayoutPrefsFrame::MoveDown()
{
    Move(1);
}

void TSnippetLayoutPrefsFrame::Move(int by)
{
    const int row = lbUsedFragments->currentRow();
    const int dest = row + by;
    if (row < 0 || dest < 0 || dest >= lbUsedFragments->count())
        return;
    fPageStructs->Pages(SelectedKind()).MovePart(row, dest);
    QListWidgetItem* item = lbUsedFragments->takeItem(row);
    lbUsedFragments->insertItem(dest, item);
    lbUsedFragments->setCurrentRow(dest);
    fUIUpdated = true;
    UpdateActions();
}

void TSnippetLayoutPrefsFrame::RestoreDefaults()
{
    // Every kind, not only the one shown.
    TDefaultPageStructures::SetDefaults(*fPageStructs);
    FillLists();
    fUIUpdated = true;
}

void TSnippetLayoutPrefsFrame::Activate(const std::shared_ptr<IPreferences>& prefs)
{
    fPageStructs->Assign(prefs->GetPageStructures());
    FillLists();
}

void TSnippetLayoutPrefsFrame::Deactivate(const std::shared_ptr<IPreferences>& prefs)
{
    prefs->SetPageStructures(*fPageStructs);
}

void TSnippetLayoutPrefsFrame::ArrangeControls()
{
    lblInstructions->setGeometry(0, 0, width() - 6, 0);
    TCtrlArranger::SetLabelHeights(this);
    for (QLabel* lbl : {lblSnippetKinds, lblAvailableFragments, lblUsedFragments})
        lbl->adjustSize();
    cbSnippetKinds->adjustSize();
    lblSnippetKinds->move(0, 0);
    TCtrlArranger::MoveToRightOf(lblSnippetKinds, cbSnippetKinds, 8);
    TCtrlArranger::AlignVCentres(TCtrlArranger::BottomOf(lblInstructions, 12),
                                 {lblSnippetKinds, cbSnippetKinds});

    // Two equal lists either side of the include and exclude buttons, the move buttons to the
    // right of the displayed list.
    const int gap = 6;
    const int listWidth = (width() - 2 * kButtonSize - 4 * gap) / 2;
    const int labelsTop = TCtrlArranger::BottomOf({lblSnippetKinds, cbSnippetKinds}, 12);
    lblAvailableFragments->move(0, labelsTop);
    const int listsTop = TCtrlArranger::BottomOf(lblAvailableFragments, 4);
    const int listHeight = height() - listsTop - 25 - 12;
    lbAvailableFragments->setGeometry(0, listsTop, listWidth, listHeight);
    const int middle = listWidth + gap;
    const int usedLeft = middle + kButtonSize + gap;
    lblUsedFragments->move(usedLeft, labelsTop);
    lbUsedFragments->setGeometry(usedLeft, listsTop, listWidth, listHeight);
    const int centre = listsTop + listHeight / 2;
    btnInclude->move(middle, centre - kButtonSize - 2);
    btnExclude->move(middle, centre + 2);
    const int right = usedLeft + listWidth + gap;
    btnMoveUp->move(right, centre - kButtonSize - 2);
    btnMoveDown->move(right, centre + 2);

    btnRestoreDefaults->resize(qMax(btnRestoreDefaults->sizeHint().width(), 100), 25);
    btnRestoreDefaults->move(0, TCtrlArranger::BottomOf(lbUsedFragments, 12));
    TCtrlArranger::AlignHCentresTo({lbAvailableFragments, lbUsedFragments}, {btnRestoreDefaults});
}
