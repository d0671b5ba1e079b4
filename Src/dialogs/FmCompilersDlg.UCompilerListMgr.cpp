/*
 * Shows the compilers in a list widget whose rows are the compiler IDs: row 0 is the compiler with
 * ID 0, and so on. The items carry no data, as the delegate looks up the name and availability
 * each time it paints, so a repaint through Refresh is enough to show a change. Selection changes
 * reach the owner through OnSelect, which then can ask GetSelected. The order and number of rows
 * must therefore stay those of fCompilers.
 */
#include "FmCompilersDlg.UCompilerListMgr.h"

#include "UExceptions.h"

#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>

namespace
{
// Draws one compiler per item: the whole look comes from here, not from the style.
class TCompilerItemDelegate : public QStyledItemDelegate
{
public:
    TCompilerItemDelegate(QListWidget* lb, std::shared_ptr<ICompilers> compilers)
        : QStyledItemDelegate(lb), fLB(lb), fCompilers(std::move(compilers))
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return {fLB->viewport()->width(), TCompilerListMgr::ItemHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const int id = index.row();
        if (id < 0 || id >= fCompilers->GetCount())
            return;
        const std::shared_ptr<ICompiler> compiler =
            fCompilers->GetCompiler(static_cast<TCompilerID>(id));
        const QPalette& pal = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = selected && fLB->hasFocus();
        const QRect r = option.rect;
        QColor fill = pal.color(QPalette::Base);
        QColor text = pal.color(QPalette::Text);
        if (focused) {
            fill = pal.color(QPalette::Active, QPalette::Highlight);
            text = pal.color(QPalette::Active, QPalette::HighlightedText);
        } else if (selected) {
            fill = pal.color(QPalette::Button);
            text = pal.color(QPalette::ButtonText);
        }
        painter->save();
        painter->fillRect(r, fill);
        if (selected) {
            painter->setPen(fill.darker(150));
            painter->setBrush(Qt::NoBrush);
            // A one pixel outline is drawn one pixel beyond the rectangle's right and bottom, so 5
            // is taken off there against 4 at the left and top. In a cell from 0 to 99 the lines
            // fall at 4 and 95, 4 pixels in on both sides.
            painter->drawRect(r.adjusted(4, 4, -5, -5));
        }
        // The line separates neighbours, so the last compiler gets none.
        if (id < fCompilers->GetCount() - 1) {
            painter->setPen(pal.color(QPalette::Dark));
            painter->drawLine(r.left() + 4, r.bottom(), r.right() - 4, r.bottom());
        }
        QFont font = option.font;
        font.setBold(compiler->IsAvailable());
        painter->setFont(font);
        painter->setPen(text);
        painter->drawText(r, Qt::AlignCenter, compiler->GetName());
        if (focused) {
            QStyleOptionFocusRect focus;
            focus.initFrom(fLB);
            focus.rect = r;
            focus.backgroundColor = fill;
            fLB->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, fLB);
        }
        painter->restore();
    }

private:
    QListWidget* fLB;
    std::shared_ptr<ICompilers> fCompilers;
};
} // namespace

TCompilerListMgr::TCompilerListMgr(QListWidget* lb, std::shared_ptr<ICompilers> compilers)
    : QObject(lb), fLB(lb), fCompilers(std::move(compilers))
{
    Assert(fLB != nullptr, "TCompilerListMgr.Create: LB is nil");
    Assert(fCompilers != nullptr, "TCompilerListMgr.Create: Compilers is nil");
    fLB->setItemDelegate(new TCompilerItemDelegate(fLB, fCompilers));
    fLB->setUniformItemSizes(true);
    fLB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fLB->setSelectionMode(QAbstractItemView::SingleSelection);
    // OnSelect is looked up at each signal, so it may be set after construction or left empty.
    connect(fLB, &QListWidget::currentRowChanged, this, [this] {
        if (OnSelect)
            OnSelect();
    });
}

void TCompilerListMgr::Initialise()
{
    // Clearing the list and setting the row would each be able to call OnSelect, with the list
    // half filled. The signals are held back and OnSelect is called once at the end, even if the
    // current row is 0 as before.
    const QSignalBlocker quiet(fLB);
    fLB->clear();
    // The texts are empty because the delegate draws the names; the items are there only to give
    // one row per compiler.
    for (int i = 0; i < fCompilers->GetCount(); ++i)
        fLB->addItem(QString());
    fLB->setCurrentRow(0);
    if (OnSelect)
        OnSelect();
}

std::shared_ptr<ICompiler> TCompilerListMgr::GetSelected() const
{
    const int row = fLB->currentRow();
    // No current row, as in an empty list, gives null, so callers must allow for it.
    if (row < 0 || row >= fCompilers->GetCount())
        return nullptr;
    return fCompilers->GetCompiler(static_cast<TCompilerID>(row));
}

void TCompilerListMgr::Refresh()
{
    fLB->viewport()->update();
}

void TCompilerListMgr::Refresh(const std::shared_ptr<ICompiler>& compiler)
{
    // An ID with no row gives a null item and nothing is repainted, for example before Initialise
    // has filled the list.
    if (QListWidgetItem* item = fLB->item(static_cast<int>(compiler->GetID())))
        fLB->viewport()->update(fLB->visualItemRect(item));
}
