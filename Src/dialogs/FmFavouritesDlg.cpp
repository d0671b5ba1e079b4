/*
 * Shows the user's favourites in a single modeless window, where they can be displayed, removed or
 * cleared. The commands change the shared TFavourites list, and FavouritesChanged, which listens
 * to that list, brings the rows into line while keeping the selection where it can. The window
 * also fades to a chosen opacity when it loses activation and back to opaque when it regains it.
 * FadeTo sets the target and a timer moves the opacity towards it one level at a time. The
 * destructor stops listening and stores the options and the window's place.
 */
#include "FmFavouritesDlg.h"

#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "UColours.h"
#include "UCtrlArranger.h"
#include "UMessageBox.h"
#include "UPreferences.h"
#include "USettings.h"
#include "UStrUtils.h"
#include "UWindowSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <algorithm>

namespace
{
constexpr int cListWidth = 360;
constexpr int cListHeight = 240;
// The slider cannot go below this, so an inactive window stays at least half opaque.
constexpr int cMinAlpha = 128;
constexpr int cOpaque = 255;
// One opacity level per tick: from 255 down to 160 takes 95 ticks, nominally 190 ms.
constexpr int cFadeStepMs = 2;

// A QPointer turns null by itself when the window is deleted, so a closed window is never mistaken
// for a live one.
QPointer<TFavouritesDlg> gInstance;

QString LastUsedText(const QDateTime& when)
{
    const QLocale locale;
    // Something used today shows just the time; anything older shows the date as well.
    if (when.date() == QDate::currentDate())
        return locale.toString(when.time(), QLocale::ShortFormat);
    return locale.toString(when, QLocale::ShortFormat);
}
} // namespace

// One favourite in the list view; the caption is the snippet's display name while the database
// has it, else the name kept in the favourite.
class TFavouriteListItem : public QTreeWidgetItem
{
public:
    // The texts and the colour are worked out once, here. A later change of the snippet's name or
    // of the preferences shows only when a new item is made.
    explicit TFavouriteListItem(const TFavourite& favourite) : fFavourite(favourite)
    {
        const TSnippet* snippet = Database()->GetSnippets()->Find(favourite.SnippetID);
        setText(TFavouritesListView::colSnippet,
                snippet ? snippet->DisplayName() : favourite.SnippetID.Name());
        setText(TFavouritesListView::colLastUsed, LastUsedText(favourite.LastAccessed));
        setForeground(TFavouritesListView::colSnippet, ToQColor(Preferences()->GetDBHeadingColour(
                                                           favourite.SnippetID.UserDefined())));
    }
    const TFavourite& Favourite() const { return fFavourite; }

private:
    // The item keeps its own favourite, so that FindItem and the sort can use it without asking
    // the list.
    TFavourite fFavourite;
};

// --- TFavouritesListView

TFavouritesListView::TFavouritesListView(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderLabels({tr("Snippet"), tr("Last used")});
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    // Qt's own sorting compares the displayed text, which would put dates in the wrong order;
    // Resort does the work instead.
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    // "Last used" takes the rest of the width: a date with its time needs more than its
    // share in some locales.
    header()->setStretchLastSection(true);
    header()->resizeSection(colSnippet, 180);
    header()->resizeSection(colLastUsed, 140);
    connect(header(), &QHeaderView::sectionClicked, this, &TFavouritesListView::SortByColumn);
}

// A click on the column already sorted by reverses the order, and a click on the other column
// starts ascending. Snippet, Snippet, Last used thus gives ascending, descending, ascending.
void TFavouritesListView::SortByColumn(int column)
{
    fDescending = column == fSortColumn ? !fDescending : false;
    fSortColumn = column;
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, fDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    Resort();
}

void TFavouritesListView::Resort()
{
    // A negative column means that no sort order is set, and the rows stay in the order in which
    // they were added.
    if (fSortColumn < 0)
        return;
    // Taking the items out of the tree loses the current item and the selection, so both are noted
    // first and put back at the end.
    QTreeWidgetItem* current = currentItem();
    const QList<QTreeWidgetItem*> selected = selectedItems();
    QList<QTreeWidgetItem*> items;
    // Items taken out belong to this function until addTopLevelItems gives them back to the tree.
    while (topLevelItemCount() > 0)
        items.append(takeTopLevelItem(0));
    const int column = fSortColumn;
    const bool descending = fDescending;
    std::stable_sort(
        items.begin(), items.end(),
        [column, descending](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
            int result;
            // The date values are compared and not the texts, since the text for today holds only
            // a time.
            if (column == colLastUsed) {
                const QDateTime& ta =
                    static_cast<const TFavouriteListItem*>(a)->Favourite().LastAccessed;
                const QDateTime& tb =
                    static_cast<const TFavouriteListItem*>(b)->Favourite().LastAccessed;
                result = ta < tb ? -1 : (tb < ta ? 1 : 0);
            } else {
                result = StrCompareText(a->text(colSnippet), b->text(colSnippet));
            }
            // Negating the result leaves 0 as 0, so equal rows keep their relative order in both
            // directions, as the stable sort intends.
            return (descending ? -result : result) < 0;
        });
    addTopLevelItems(items);
    // NoUpdate moves the current item without selecting it; the noted selection is restored
    // separately.
    if (current)
        setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* item : selected)
        item->setSelected(true);
}

// --- TFavouritesDlg::TPersistentOptions

TFavouritesDlg::TPersistentOptions::TPersistentOptions()
{
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssFavourites);
    DisplayInNewTabs = section->GetBoolean(QStringLiteral("DisplayInNewTabs"), false);
    // The default is 160. A stored value outside 0 to 255 is pulled into that range, and InitForm
    // narrows it further to what the slider allows.
    InactiveAlphaBlendValue =
        std::clamp(section->GetInteger(QStringLiteral("InactiveAlphaBlendValue"), 160), 0, 255);
}

TFavouritesDlg::TPersistentOptions::~TPersistentOptions()
{
    // Nothing may leave a destructor as an exception, or the program would end.
    try {
        const auto section = Settings()->EmptySection(TSettingsSectionId::ssFavourites);
        section->SetBoolean(QStringLiteral("DisplayInNewTabs"), DisplayInNewTabs);
        section->SetInteger(QStringLiteral("InactiveAlphaBlendValue"), InactiveAlphaBlendValue);
        section->Save();
    } catch (const std::exception&) {
        // Losing the options is better than failing to close the window.
    }
}

// --- TFavouritesDlg

void TFavouritesDlg::Display(QWidget* owner, TFavourites* favourites, const INotifierPtr& notifier)
{
    Assert(favourites != nullptr, "TFavouritesDlg.Display: Favourites is nil");
    if (!gInstance) {
        gInstance = new TFavouritesDlg(owner);
        // Done before the window is shown, because ConfigForm and InitForm work with the list.
        gInstance->SetFavourites(favourites, notifier);
    }
    if (!gInstance->isVisible())
        gInstance->show();
    gInstance->raise();
    gInstance->activateWindow();
}

bool TFavouritesDlg::IsDisplayed()
{
    return gInstance && gInstance->isVisible();
}

// Deleting null does nothing, so this may be called with no window open. The destructor removes
// the listener and stores the settings.
void TFavouritesDlg::Close()
{
    // A hidden window is freed too: it listens to a list that its owner is about to free.
    delete gInstance.data();
}

// Null when no window exists.
TFavouritesDlg* TFavouritesDlg::Instance()
{
    return gInstance.data();
}

TFavouritesDlg::TFavouritesDlg(QWidget* owner)
    : TGenericNonModalDlg(owner), fOptions(std::make_unique<TPersistentOptions>()),
      fFadeTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("FavouritesDlg"));
    setWindowTitle(tr("Favourites"));
    SetHelpKeyword(QStringLiteral("FavouritesDlg"));
    // Closing the window therefore runs the destructor, which stores the options, and the next
    // Display builds a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    fWindowSettings = std::make_unique<TDlgWindowSettings>(this);

    fLVFavs = new TFavouritesListView(pnlBody);
    fLVFavs->setObjectName(QStringLiteral("lvFavs"));
    chkNewTab = new QCheckBox(tr("Open favourites in new &tabs"), pnlBody);
    chkNewTab->setObjectName(QStringLiteral("chkNewTab"));

    const auto action = [this](const QString& caption, const char* name) {
        auto* act = new QAction(caption, this);
        act->setObjectName(QString::fromLatin1(name));
        addAction(act);
        return act;
    };
    actDisplay = action(tr("&Display Favourite"), "actDisplay");
    actDelete = action(tr("&Remove Favourite"), "actDelete");
    actDeleteAll = action(tr("&Clear All Favourites"), "actDeleteAll");
    // Each button is a front for its action: a click triggers the action, and the button copies
    // the action's enabled state whenever it changes. Without autoDefault, Enter does not press a
    // button merely because it has the focus.
    const auto button = [this](const QString& caption, const char* name, QAction* act) {
        auto* btn = new QPushButton(caption, pnlBody);
        btn->setObjectName(QString::fromLatin1(name));
        btn->setAutoDefault(false);
        connect(btn, &QPushButton::clicked, act, &QAction::trigger);
        connect(act, &QAction::changed, btn, [btn, act] { btn->setEnabled(act->isEnabled()); });
        return btn;
    };
    btnDisplay = button(tr("&Display"), "btnDisplay", actDisplay);
    btnDelete = button(tr("&Remove"), "btnDelete", actDelete);
    btnDeleteAll = button(tr("&Clear All"), "btnDeleteAll", actDeleteAll);
    for (QAction* act : {actDisplay, actDelete, actDeleteAll})
        CtrlStateMgr().SetUpdateHandler(act, [this] { UpdateActions(); });

    // The label and the slider belong to the dialog and not to pnlBody, because ArrangeForm puts
    // them in the row of the Close button.
    lblTransparency = new QLabel(tr("Tr&ansparency:"), this);
    lblTransparency->setObjectName(QStringLiteral("lblTransparency"));
    tbTransparency = new QSlider(Qt::Horizontal, this);
    tbTransparency->setObjectName(QStringLiteral("tbTransparency"));
    tbTransparency->setRange(cMinAlpha, cOpaque);
    tbTransparency->setTickPosition(QSlider::NoTicks);
    lblTransparency->setBuddy(tbTransparency);

    connect(actDisplay, &QAction::triggered, this, &TFavouritesDlg::DisplayFavourite);
    connect(actDelete, &QAction::triggered, this, &TFavouritesDlg::DeleteFavourite);
    connect(actDeleteAll, &QAction::triggered, this, &TFavouritesDlg::DeleteAllFavourites);
    // A double click goes through the action, so it obeys the same enabled state as the button.
    connect(fLVFavs, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (actDisplay->isEnabled())
            actDisplay->trigger();
    });
    connect(fLVFavs, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });

    // The target is read at every tick, so a new target in the middle of a fade just turns it
    // round from the present opacity. The timer stops on the tick after the target is reached.
    connect(fFadeTimer, &QTimer::timeout, this, [this] {
        if (fAlpha == fFadeTarget) {
            fFadeTimer->stop();
            return;
        }
        SetAlpha(fAlpha + (fFadeTarget > fAlpha ? 1 : -1));
    });
    fFadeTimer->setInterval(cFadeStepMs);
    // The slider's pressed and released signals cover the mouse; the keyboard is watched through
    // eventFilter.
    tbTransparency->installEventFilter(this);
    connect(tbTransparency, &QSlider::sliderPressed, this, [this] {
        fTrackBarMouseDown = true;
        TrackBarDown();
    });
    connect(tbTransparency, &QSlider::sliderReleased, this, [this] {
        fTrackBarMouseDown = false;
        TrackBarUp();
    });
    connect(tbTransparency, &QSlider::valueChanged, this, [this](int value) {
        tbTransparency->setToolTip(QString::number(value));
        // While the user holds the slider, the window follows its value at once. The timer is
        // stopped and the target moved too, so that no running fade pulls the opacity back.
        if (fTrackBarKeyDown || fTrackBarMouseDown) {
            fFadeTimer->stop();
            fFadeTarget = value;
            SetAlpha(value);
        }
    });
    SetAlpha(cOpaque);
}

TFavouritesDlg::~TFavouritesDlg()
{
    // The list can outlive the window and would otherwise call a destroyed object. The same method
    // and object are bound as in ConfigForm, so that the right listener is found.
    if (fFavourites)
        fFavourites->RemoveListener(
            TNotifyEventInfo::Bind<&TFavouritesDlg::FavouritesChanged>(this));
    // The controls are still there at this point, as Qt deletes child widgets later, in the base
    // class destructor. Resetting fOptions then writes the values.
    fOptions->DisplayInNewTabs = chkNewTab->isChecked();
    fOptions->InactiveAlphaBlendValue = tbTransparency->value();
    fOptions.reset();
    try {
        fWindowSettings->Save();
    } catch (const std::exception&) {
        // The window opens at its default place next time.
    }
}

// The list is not owned here. It must stay alive as long as the window, or Close must be called
// before it is freed.
void TFavouritesDlg::SetFavourites(TFavourites* favourites, const INotifierPtr& notifier)
{
    fFavourites = favourites;
    fNotifier = notifier;
}

void TFavouritesDlg::ConfigForm()
{
    TGenericNonModalDlg::ConfigForm();
    if (fFavourites)
        fFavourites->AddListener(TNotifyEventInfo::Bind<&TFavouritesDlg::FavouritesChanged>(this));
}

void TFavouritesDlg::ArrangeForm()
{
    fLVFavs->setGeometry(0, 0, cListWidth, cListHeight);
    chkNewTab->adjustSize();
    chkNewTab->move(0, TCtrlArranger::BottomOf(fLVFavs, 8));
    const int left = TCtrlArranger::RightOf(fLVFavs, 8);
    int top = 0;
    for (QPushButton* btn : {btnDisplay, btnDelete, btnDeleteAll}) {
        btn->setGeometry(left, top, 75, qMax(25, btn->sizeHint().height()));
        top = TCtrlArranger::BottomOf(btn, 8);
    }
    // The body's size must be set before the inherited arrangement. The label and slider come
    // after it, as they take their positions from pnlBody and btnClose.
    pnlBody->resize(TCtrlArranger::RightOf(btnDisplay, 4), TCtrlArranger::BottomOf(chkNewTab));
    TGenericNonModalDlg::ArrangeForm();

    // Both share the top and the height of Close, so that their middles line up with its text.
    lblTransparency->adjustSize();
    lblTransparency->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblTransparency->setGeometry(pnlBody->x(), btnClose->y(), lblTransparency->width(),
                                 btnClose->height());
    tbTransparency->setGeometry(TCtrlArranger::RightOf(lblTransparency, 4), btnClose->y(), 120,
                                btnClose->height());
}

void TFavouritesDlg::InitForm()
{
    TGenericNonModalDlg::InitForm();
    fWindowSettings->Restore();
    PopulateList();
    chkNewTab->setChecked(fOptions->DisplayInNewTabs);
    {
        // With signals blocked the valueChanged handler does not run, so the tool tip is set by
        // hand.
        const QSignalBlocker blocker(tbTransparency);
        // A stored 100 becomes 128 here, and the destructor then writes 128 back.
        tbTransparency->setValue(std::clamp(fOptions->InactiveAlphaBlendValue, cMinAlpha, cOpaque));
        tbTransparency->setToolTip(QString::number(tbTransparency->value()));
    }
    UpdateActions();
}

void TFavouritesDlg::PopulateList()
{
    fLVFavs->clear();
    if (fFavourites)
        for (const TFavourite& favourite : *fFavourites)
            fLVFavs->addTopLevelItem(new TFavouriteListItem(favourite));
    // The list opens with no row selected, so Display and Remove start disabled.
    fLVFavs->clearSelection();
    fLVFavs->setCurrentItem(nullptr);
    fLVFavs->Resort();
}

// Adds the row at the end; the caller has to call Resort to put it in its place. The tree owns the
// item.
TFavouriteListItem* TFavouritesDlg::AddItem(const TFavourite& favourite)
{
    auto* item = new TFavouriteListItem(favourite);
    fLVFavs->addTopLevelItem(item);
    return item;
}

// Returns null when no row has this id. The cast holds because only TFavouriteListItem objects are
// put into the tree.
TFavouriteListItem* TFavouritesDlg::FindItem(const TSnippetID& snippetID) const
{
    for (int i = 0; i < fLVFavs->topLevelItemCount(); ++i) {
        auto* item = static_cast<TFavouriteListItem*>(fLVFavs->topLevelItem(i));
        if (item->Favourite().SnippetID == snippetID)
            return item;
    }
    return nullptr;
}

// The list allows a single selection, so the first selected item is the only one; null means none.
TFavouriteListItem* TFavouritesDlg::SelectedItem() const
{
    const QList<QTreeWidgetItem*> selected = fLVFavs->selectedItems();
    return selected.isEmpty() ? nullptr : static_cast<TFavouriteListItem*>(selected.first());
}

// A null id, or one that is not in the list, clears the selection.
void TFavouritesDlg::SelectItem(const TSnippetID* snippetID)
{
    TFavouriteListItem* item = snippetID ? FindItem(*snippetID) : nullptr;
    if (item) {
        fLVFavs->setCurrentItem(item);
        fLVFavs->scrollToItem(item);
    } else {
        fLVFavs->clearSelection();
    }
    UpdateActions();
}

void TFavouritesDlg::FavouritesChanged(void* /*sender*/, const TEventInfo& evtInfo)
{
    const auto info = std::dynamic_pointer_cast<IFavouritesChangeEventInfo>(evtInfo);
    if (!info)
        return;
    const TFavourite favourite = info->GetFavourite();
    // The id is copied before the rows change, because the selected item itself may be deleted
    // below.
    const TFavouriteListItem* selected = SelectedItem();
    const bool hadSelection = selected != nullptr;
    const TSnippetID selectedID = hadSelection ? selected->Favourite().SnippetID : TSnippetID();
    switch (info->GetAction()) {
    case TCollectionNotification::cnAdded:
        AddItem(favourite);
        break;
    case TCollectionNotification::cnRemoved:
    case TCollectionNotification::cnExtracted:
        // Deleting an item also takes it out of the tree, and a null from FindItem does no harm.
        delete FindItem(favourite.SnippetID);
        break;
    }
    fLVFavs->Resort();
    // The selection is kept unless the selected favourite is the one that went. With A selected,
    // removing B leaves A selected, while removing A leaves nothing selected, even if the view has
    // moved on to a neighbouring row.
    const bool keep = hadSelection && !(info->GetAction() != TCollectionNotification::cnAdded &&
                                        selectedID == favourite.SnippetID);
    SelectItem(keep ? &selectedID : nullptr);
}

void TFavouritesDlg::UpdateActions()
{
    const bool selected = SelectedItem() != nullptr;
    actDisplay->setEnabled(selected);
    actDelete->setEnabled(selected);
    actDeleteAll->setEnabled(fFavourites && !fFavourites->IsEmpty());
}

void TFavouritesDlg::DisplayFavourite()
{
    const TFavouriteListItem* item = SelectedItem();
    if (!item)
        return;
    // Copied, because the item may be gone once the notifier returns; from here on the favourite
    // is found by its id.
    const TSnippetID id = item->Favourite().SnippetID;
    if (fNotifier)
        fNotifier->DisplaySnippet(id.Name(), id.UserDefined(), chkNewTab->isChecked());
    // The notifier may have changed the list (a snippet that has gone removes its favourite).
    if (fFavourites && fFavourites->IsFavourite(id)) {
        fFavourites->Touch(id);
        SelectItem(&id);
    }
}

// The row is not touched here: it goes when FavouritesChanged hears of the removal.
void TFavouritesDlg::DeleteFavourite()
{
    const TFavouriteListItem* item = SelectedItem();
    if (item && fFavourites)
        fFavourites->Remove(item->Favourite().SnippetID);
}

void TFavouritesDlg::DeleteAllFavourites()
{
    if (!fFavourites ||
        !TMessageBox::Confirm(this, tr("Do you really want to delete all your favourites?")))
        return;
    // Painting is held back while the list is emptied, so that the rows do not vanish one by one.
    fLVFavs->setUpdatesEnabled(false);
    fFavourites->Clear();
    fLVFavs->setUpdatesEnabled(true);
    UpdateActions();
}

// Keeps fAlpha and the real opacity in step. The fade counts in whole levels from 0 to 255, while
// Qt wants 0.0 to 1.0, so 128 becomes about 0.5.
void TFavouritesDlg::SetAlpha(int alpha)
{
    fAlpha = alpha;
    setWindowOpacity(alpha / 255.0);
}

void TFavouritesDlg::FadeTo(int alpha)
{
    fFadeTarget = std::clamp(alpha, 0, cOpaque);
    // If the opacity is already right, no timer is started; one still running stops itself at its
    // next tick.
    if (fFadeTarget != fAlpha)
        fFadeTimer->start();
}

// Previews the inactive look while the slider is held, although the window is active.
void TFavouritesDlg::TrackBarDown()
{
    FadeTo(tbTransparency->value());
}

void TFavouritesDlg::TrackBarUp()
{
    FadeTo(cOpaque);
}

void TFavouritesDlg::changeEvent(QEvent* event)
{
    TGenericNonModalDlg::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // While the user holds the bar, the window shows the inactive look already.
    if (fTrackBarKeyDown || fTrackBarMouseDown)
        return;
    // An active window is opaque; an inactive one takes the slider's value.
    FadeTo(isActiveWindow() ? cOpaque : tbTransparency->value());
}

bool TFavouritesDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tbTransparency) {
        // A held key sends repeated presses and releases; only the real first press and last
        // release count.
        if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            // Set before the slider itself sees the key, so the value change that follows is
            // applied to the window at once.
            fTrackBarKeyDown = true;
            TrackBarDown();
        } else if (event->type() == QEvent::KeyRelease &&
                   !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            fTrackBarKeyDown = false;
            TrackBarUp();
        } else if (event->type() == QEvent::FocusOut && fTrackBarKeyDown) {
            // A key that moves the focus away (Tab) is released over another control.
            fTrackBarKeyDown = false;
            TrackBarUp();
        }
    }
    // The event is passed on, so the slider still reacts to the key.
    return TGenericNonModalDlg::eventFilter(watched, event);
}
