/*
 * Turns a list widget into an editor of compile results. Each row's item holds a compiler ID and a
 * result as data, and that data is the only store of the results: the setters write it, the
 * getters read it and the delegate paints from it. An event filter on the list and its viewport
 * opens the menu from a click or the Space key, and the choice goes to the current row.
 * DropDownRect supplies the button's place for painting, hit testing and hot tracking, so these
 * agree.
 */
#include "UCompileResultsLBMgr.h"

#include "Compilers.UIntfs.h"
#include "UExceptions.h"
#include "ULEDImageList.h"
#include "UUIWidgetImages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>

namespace
{
// The compiler's ID and its result are both kept in the item as int and cast back to their
// enumerations when read.
constexpr int cIDRole = Qt::UserRole;
constexpr int cResultRole = Qt::UserRole + 1;
constexpr int cItemHeight = 28;

TCompileResult RowResult(const QModelIndex& index)
{
    return static_cast<TCompileResult>(index.data(cResultRole).toInt());
}

// Paints a row: the name, the lamp of its result and the drop-down button.
class TRowDelegate : public QStyledItemDelegate
{
public:
    TRowDelegate(TCompileResultsLBMgr* mgr, QListWidget* lb)
        : QStyledItemDelegate(lb), fMgr(mgr), fLB(lb)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(cItemHeight);
        return size;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        Assert(option.widget == nullptr || option.widget == fLB,
               "TCompileResultsLBMgr.DrawItem: Control <> fLB");
        const QRect rect = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const bool enabled = option.state & QStyle::State_Enabled;
        const QPalette& pal = option.palette;
        painter->save();
        painter->fillRect(rect,
                          selected ? pal.brush(QPalette::Highlight) : pal.brush(QPalette::Base));
        const QSize ddSize = fMgr->DropDownButtons().Size();

        // Keeps 2 pixels free on the left and 24 on the right, so a row 200 wide leaves 174 for
        // the name; a longer name ends in an ellipsis.
        QRect textRect = rect.adjusted(2, 0, -24, 0);
        painter->setFont(option.font);
        painter->setPen(!enabled   ? pal.color(QPalette::Disabled, QPalette::Text)
                        : selected ? pal.color(QPalette::HighlightedText)
                                   : pal.color(QPalette::Text));
        const QString text = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                           Qt::ElideRight, textRect.width());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);

        // QRect::right() is the last column inside, hence the + 1. In a row from 0 that is 200
        // wide, with a button 16 wide, the lamp ends at 199 + 1 - 4 - 16 = 180 and the button
        // starts at 182, which leaves a gap of 2.
        const int ledRight = rect.right() + 1 - 4 - ddSize.width();
        fMgr->LEDImages().Draw(*painter,
                               QPoint(ledRight - TLEDImageList::Size,
                                      rect.top() + (rect.height() - TLEDImageList::Size) / 2),
                               RowResult(index));

        const QRect ddRect = fMgr->DropDownRect(index.row());
        const bool focussed = selected && fLB->hasFocus();
        // The hot rectangle was itself produced by DropDownRect, so plain equality is enough to
        // find the row whose button is hot.
        fMgr->DropDownButtons().Draw(*painter, ddRect.topLeft(), focussed,
                                     ddRect == fMgr->HotDropDown());
        painter->restore();
    }

private:
    TCompileResultsLBMgr* fMgr;
    QListWidget* fLB;
};

struct TMenuEntry
{
    TCompileResult Result;
    const char* Name;
    const char* Caption;
};
// The menu lists its items in this order. Names become object names, while captions are translated
// when the menu is built.
const TMenuEntry cMenuEntries[] = {
    {TCompileResult::crSuccess, "miSuccess", QT_TRANSLATE_NOOP("TCompResSelectMenu", "Success")},
    {TCompileResult::crWarning, "miWarning", QT_TRANSLATE_NOOP("TCompResSelectMenu", "Warning")},
    {TCompileResult::crError, "miError", QT_TRANSLATE_NOOP("TCompResSelectMenu", "Error")},
    {TCompileResult::crQuery, "miQuery", QT_TRANSLATE_NOOP("TCompResSelectMenu", "Unknown")},
};
} // namespace

TCompResSelectMenu::TCompResSelectMenu(QWidget* parent, const TLEDImageList& leds) : QMenu(parent)
{
    setObjectName(QStringLiteral("mnuCompResults"));
    for (const TMenuEntry& entry : cMenuEntries) {
        QAction* action = addAction(QIcon(leds.Image(entry.Result)), tr(entry.Caption));
        action->setObjectName(QString::fromLatin1(entry.Name));
        action->setData(static_cast<int>(entry.Result));
        const TCompileResult result = entry.Result;
        connect(action, &QAction::triggered, this, [this, result] {
            // Stored before the callback is called, because the callback reads the choice back
            // through CompileResult().
            fCompileResult = result;
            if (fOnSelect)
                fOnSelect();
        });
    }
}

QAction* TCompResSelectMenu::ResultAction(TCompileResult result) const
{
    for (QAction* action : actions())
        if (action->data().toInt() == static_cast<int>(result))
            return action;
    return nullptr;
}

void TCompResSelectMenu::PopupLeftOf(const QPoint& pos)
{
    // popup() takes the top left corner, so the menu's width is subtracted: for x = 500 and a menu
    // 120 wide it opens at 380.
    popup(QPoint(pos.x() - sizeHint().width(), pos.y()));
}

TCompileResultsLBMgr::TCompileResultsLBMgr(QListWidget* lb,
                                           const std::shared_ptr<ICompilers>& compilers)
    : QObject(lb), fLB(lb), fCompilers(compilers)
{
    Assert(lb != nullptr, "TCompileResultsLBMgr.Create: LB is nil");
    Assert(bool(compilers), "TCompileResultsLBMgr.Create: Compilers is nil");
    fLEDImages = std::make_unique<TLEDImageList>();
    fDropDownBtns = new TDropDownButtons(this);
    connect(fDropDownBtns, &TUIWidgetImages::changed, fLB->viewport(),
            qOverload<>(&QWidget::update));
    fMenu = new TCompResSelectMenu(fLB, *fLEDImages);
    fMenu->SetOnSelect([this] { SetCurrentCompileResult(fMenu->CompileResult()); });

    // The delegate fetches the lamps and buttons from this manager when it paints, so both are
    // created above. The list is the delegate's parent and deletes it, as setItemDelegate does not
    // take ownership.
    fLB->setItemDelegate(new TRowDelegate(this, fLB));
    fLB->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without tracking, move events arrive only while a mouse button is held, and the hot button
    // would not follow the pointer.
    fLB->setMouseTracking(true);
    // Mouse events go to the viewport but key events go to the list itself, so the filter is
    // needed on both.
    fLB->viewport()->installEventFilter(this);
    fLB->installEventFilter(this);

    for (const std::shared_ptr<ICompiler>& compiler : *fCompilers) {
        auto* item = new QListWidgetItem(compiler->GetName());
        item->setData(cIDRole, static_cast<int>(compiler->GetID()));
        item->setData(cResultRole, static_cast<int>(TCompileResult::crQuery));
        item->setSizeHint(QSize(0, cItemHeight));
        fLB->addItem(item);
    }
    if (fLB->count() > 0)
        fLB->setCurrentRow(0);
}

// Defined here, where TLEDImageList is a complete type, as the unique_ptr that deletes it
// requires.
TCompileResultsLBMgr::~TCompileResultsLBMgr() = default;

int TCompileResultsLBMgr::RowOf(TCompilerID id) const
{
    for (int i = 0; i < fLB->count(); ++i)
        if (fLB->item(i)->data(cIDRole).toInt() == static_cast<int>(id))
            return i;
    return -1;
}

QRect TCompileResultsLBMgr::DropDownRect(int row) const
{
    const QListWidgetItem* item = fLB->item(row);
    // A row outside the list gives a null rectangle, which OpenMenu takes as a sign to do nothing.
    if (!item)
        return {};
    const QRect rowRect = fLB->visualItemRect(item);
    const QSize size = fDropDownBtns->Size();
    return QRect(QPoint(rowRect.right() + 1 - 2 - size.width(),
                        rowRect.top() + (rowRect.height() - size.height()) / 2),
                 size);
}

void TCompileResultsLBMgr::SetRowResult(int row, TCompileResult result)
{
    if (QListWidgetItem* item = fLB->item(row))
        item->setData(cResultRole, static_cast<int>(result));
}

void TCompileResultsLBMgr::SetCompileResults(TCompileResult result)
{
    for (int i = 0; i < fLB->count(); ++i)
        SetRowResult(i, result);
}

void TCompileResultsLBMgr::SetCompileResults(const TCompileResults& results)
{
    // Results are looked up by the compiler ID in the item and not by row number, so the order of
    // the rows does not matter.
    for (int i = 0; i < fLB->count(); ++i)
        SetRowResult(i, results[static_cast<TCompilerID>(fLB->item(i)->data(cIDRole).toInt())]);
}

TCompileResults TCompileResultsLBMgr::GetCompileResults() const
{
    TCompileResults results;
    for (int i = 0; i < fLB->count(); ++i)
        results[static_cast<TCompilerID>(fLB->item(i)->data(cIDRole).toInt())] =
            static_cast<TCompileResult>(fLB->item(i)->data(cResultRole).toInt());
    return results;
}

TCompileResult TCompileResultsLBMgr::GetCurrentCompileResult() const
{
    const QListWidgetItem* item = fLB->currentItem();
    return item ? static_cast<TCompileResult>(item->data(cResultRole).toInt())
                : TCompileResult::crQuery;
}

void TCompileResultsLBMgr::SetCurrentCompileResult(TCompileResult result)
{
    // Without a current row, currentRow() is -1, item() finds nothing for it and SetRowResult
    // leaves the list unchanged.
    SetRowResult(fLB->currentRow(), result);
}

void TCompileResultsLBMgr::OpenMenu(int row)
{
    const QRect rect = DropDownRect(row);
    if (rect.isNull())
        return;
    // The row has to be current before a choice is made, since the menu's callback changes the
    // result of the current row.
    fLB->setCurrentRow(row);
    // bottomRight() is the last pixel inside the button, so the offset gives the point just
    // outside it. The menu then hangs below the button with their right edges in line.
    fMenu->PopupLeftOf(fLB->viewport()->mapToGlobal(rect.bottomRight() + QPoint(1, 1)));
}

void TCompileResultsLBMgr::SetHot(const QRect& rect)
{
    // Moves within one button end here, so no repaint is requested for them. Otherwise just the
    // old and the new button areas are redrawn.
    if (rect == fLastHotDropDown)
        return;
    if (!fLastHotDropDown.isNull())
        fLB->viewport()->update(fLastHotDropDown);
    fLastHotDropDown = rect;
    if (!rect.isNull())
        fLB->viewport()->update(rect);
}

bool TCompileResultsLBMgr::eventFilter(QObject* watched, QEvent* event)
{
    // A click or Space with one of these modifiers held does not open the menu and is passed on to
    // the list.
    const Qt::KeyboardModifiers cNoShiftState =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if (watched == fLB->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* me = static_cast<QMouseEvent*>(event);
            const QPoint pos = me->position().toPoint();
            const QListWidgetItem* item = fLB->itemAt(pos);
            if (item && me->button() == Qt::LeftButton && !(me->modifiers() & cNoShiftState)) {
                const int row = fLB->row(item);
                if (DropDownRect(row).contains(pos)) {
                    OpenMenu(row);
                    // Swallows the press so that the list does not handle it too; OpenMenu has
                    // already made the row current.
                    return true;
                }
            }
            break;
        }
        case QEvent::MouseMove: {
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            const QListWidgetItem* item = fLB->itemAt(pos);
            const QRect rect = item ? DropDownRect(fLB->row(item)) : QRect();
            // Being over a row is not enough: off the button an empty rectangle is passed, which
            // turns the highlight off.
            SetHot(rect.contains(pos) ? rect : QRect());
            break;
        }
        case QEvent::Leave:
            // No further move event comes once the pointer is outside, so the highlight has to be
            // cleared here.
            SetHot(QRect());
            break;
        default:
            break;
        }
    } else if (watched == fLB && event->type() == QEvent::KeyRelease) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        // Key repeat can send releases while Space is still held down; skipping those opens the
        // menu once, at the real release.
        if (ke->key() == Qt::Key_Space && !ke->isAutoRepeat() &&
            !(ke->modifiers() & cNoShiftState) && fLB->currentRow() >= 0) {
            OpenMenu(fLB->currentRow());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
