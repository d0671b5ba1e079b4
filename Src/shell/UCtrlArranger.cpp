/*
 * Places and sizes widgets from their current geometry, writing the results straight back with
 * move and resize and keeping nothing between calls. The edge queries supply the numbers that the
 * align and move operations use, and the container totals read the geometry those operations leave
 * behind. Order therefore matters: a label's height must be settled before anything is put below
 * it, and a container measured only after its children are in place. Further helpers decide which
 * children count and which labels are left to a layout.
 */
#include "UCtrlArranger.h"

#include "UExceptions.h"
#include "UGraphicUtils.h"

#include <QLabel>
#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
// QRect::bottom() names the last pixel inside the rectangle and would be one less: y 10 and height
// 20 give 30 here, not 29.
int Bottom(const QWidget* ctrl)
{
    return ctrl->y() + ctrl->height();
}

int Right(const QWidget* ctrl)
{
    return ctrl->x() + ctrl->width();
}

void SetLeft(QWidget* ctrl, int left)
{
    ctrl->move(left, ctrl->y());
}

void SetTop(QWidget* ctrl, int top)
{
    ctrl->move(ctrl->x(), top);
}

// Guards the overloads that read ctrls.first(), which is not allowed on an empty QList.
void RequireControls(const TCtrlArranger::TControls& ctrls, const char* operation)
{
    Assert(!ctrls.isEmpty(), QStringLiteral("TCtrlArranger.") + QLatin1String(operation) +
                                 QStringLiteral(": control array empty"));
}

// Margins may be negative (overlapping on purpose), so the sum is taken wide and kept in range.
int Offset(int64_t base, int64_t delta)
{
    // Base 2147483647 with delta 10 gives 2147483657 in 64 bits, which is then held at 2147483647
    // instead of wrapping to a negative position.
    const int64_t v = base + delta;
    return int(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                   std::numeric_limits<int32_t>::max()));
}

// The child widgets that lie inside Container, not the windows it merely owns.
QList<const QWidget*> ChildControls(const QWidget* container)
{
    QList<const QWidget*> result;
    if (!container)
        return result;
    for (const QObject* child : container->children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        // A child window's position is on the desktop, not in the container, so counting it would
        // distort the totals.
        if (w && !w->isWindow())
            result.append(w);
    }
    return result;
}

// Goes down into nested layouts, because a widget in an inner layout still has the widget carrying
// the outermost layout as its parent.
bool LayoutHolds(const QLayout* layout, const QWidget* w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        // Spacers and nested layouts give a null widget here, which cannot match because w is a
        // real widget.
        if (item->widget() == w)
            return true;
        if (const QLayout* inner = item->layout(); inner && LayoutHolds(inner, w))
            return true;
    }
    return false;
}

// A parent with a layout is not enough: a child positioned by hand was never added to that layout,
// so it counts as unmanaged.
bool ManagedByLayout(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent && parent->layout() && LayoutHolds(parent->layout(), w);
}

bool ShowsPicture(const QLabel* lbl)
{
    return !lbl->pixmap().isNull() || !lbl->picture().isNull() || lbl->movie();
}
} // namespace

int TCtrlArranger::AlignBottoms(const TControls& ctrls)
{
    RequireControls(ctrls, "AlignBottoms");
    const int bottom = Bottom(ctrls.first());
    AlignBottoms(ctrls, bottom);
    return bottom;
}

void TCtrlArranger::AlignBottoms(const TControls& ctrls, int bottom)
{
    for (QWidget* ctrl : ctrls)
        SetTop(ctrl, bottom - ctrl->height());
}

void TCtrlArranger::AlignHCentresTo(const TControls& refCtrls, const TControls& ctrls)
{
    // Both edges are read before the loop moves anything, so a control may be in both lists
    // without shifting the span halfway through.
    const int spanLeft = LeftOf(refCtrls);
    const int spanRight = RightOf(refCtrls);
    // A span from 10 to 110 and a width of 40 give (10 + 110 - 40) / 2 = 40, which leaves 30 on
    // either side.
    for (QWidget* ctrl : ctrls)
        SetLeft(ctrl, int((int64_t(spanLeft) + spanRight - ctrl->width()) / 2));
}

int TCtrlArranger::AlignLefts(const TControls& ctrls)
{
    RequireControls(ctrls, "AlignLefts");
    const int left = ctrls.first()->x();
    AlignLefts(ctrls, left);
    return left;
}

void TCtrlArranger::AlignLefts(const TControls& ctrls, int left)
{
    for (QWidget* ctrl : ctrls)
        SetLeft(ctrl, left);
}

int TCtrlArranger::AlignRights(const TControls& ctrls)
{
    RequireControls(ctrls, "AlignRights");
    const int right = Right(ctrls.first());
    AlignRights(ctrls, right);
    return right;
}

void TCtrlArranger::AlignRights(const TControls& ctrls, int right)
{
    for (QWidget* ctrl : ctrls)
        SetLeft(ctrl, right - ctrl->width());
}

int TCtrlArranger::AlignTops(const TControls& ctrls)
{
    RequireControls(ctrls, "AlignTops");
    const int top = ctrls.first()->y();
    AlignTops(ctrls, top);
    return top;
}

void TCtrlArranger::AlignTops(const TControls& ctrls, int top)
{
    for (QWidget* ctrl : ctrls)
        SetTop(ctrl, top);
}

int TCtrlArranger::AlignVCentres(int top, const TControls& ctrls)
{
    // The tallest height must be known before any control moves, hence two passes. With top 10 and
    // heights 30 and 20, the controls go to 10 and 15, and 30 is returned.
    int height = 0;
    for (const QWidget* ctrl : ctrls)
        height = std::max(height, ctrl->height());
    // Integer halving as in every other centring here, so odd differences round the same way.
    for (QWidget* ctrl : ctrls)
        SetTop(ctrl, top + (height - ctrl->height()) / 2);
    return height;
}

int TCtrlArranger::BottomOf(const QWidget* ctrl, int margin)
{
    return Offset(Bottom(ctrl), margin);
}

int TCtrlArranger::BottomOf(const TControls& ctrls, int margin)
{
    // Starting at 0 also makes 0 the least result before the margin, even if every control ends
    // above the parent's top edge.
    int bottom = 0;
    for (const QWidget* ctrl : ctrls)
        bottom = std::max(bottom, Bottom(ctrl));
    return Offset(bottom, margin);
}

int TCtrlArranger::LeftOf(const TControls& ctrls, int margin)
{
    int left = std::numeric_limits<int32_t>::max();
    for (const QWidget* ctrl : ctrls)
        left = std::min(left, ctrl->x());
    // The margin is widened before it is negated, since the smallest int has no positive
    // counterpart in 32 bits.
    return Offset(left, -int64_t(margin));
}

int TCtrlArranger::RightOf(const QWidget* ctrl, int margin)
{
    return Offset(Right(ctrl), margin);
}

int TCtrlArranger::RightOf(const TControls& ctrls, int margin)
{
    int right = 0;
    for (const QWidget* ctrl : ctrls)
        right = std::max(right, Right(ctrl));
    return Offset(right, margin);
}

void TCtrlArranger::MoveBelow(const QWidget* refCtrl, QWidget* ctrl, int margin)
{
    SetTop(ctrl, BottomOf(refCtrl, margin));
}

void TCtrlArranger::MoveBelow(const TControls& refCtrls, int margin, QWidget* ctrl)
{
    SetTop(ctrl, BottomOf(refCtrls, margin));
}

void TCtrlArranger::MoveToLeftOf(const QWidget* refCtrl, QWidget* ctrl, int margin)
{
    // With the reference at 100, a margin of 5 and a width of 30, the control goes to 65 and ends
    // at 95. The width is read now, so resizing the control later shifts its right edge.
    SetLeft(ctrl, refCtrl->x() - margin - ctrl->width());
}

void TCtrlArranger::MoveToLeftOf(const TControls& refCtrls, int margin, QWidget* ctrl)
{
    SetLeft(ctrl, LeftOf(refCtrls, margin) - ctrl->width());
}

void TCtrlArranger::MoveToRightOf(const QWidget* refCtrl, QWidget* ctrl, int margin)
{
    SetLeft(ctrl, RightOf(refCtrl, margin));
}

void TCtrlArranger::MoveToRightOf(const TControls& refCtrls, int margin, QWidget* ctrl)
{
    SetLeft(ctrl, RightOf(refCtrls, margin));
}

int TCtrlArranger::MaxContainerHeight(const TControls& containers)
{
    int height = 0;
    // A null container adds 0, because ChildControls gives an empty list for it.
    for (const QWidget* container : containers)
        height = std::max(height, TotalControlHeight(container));
    return height;
}

int TCtrlArranger::TotalControlHeight(const QWidget* container)
{
    // Measured from the container's own top, so space above the highest child is included, while a
    // margin below the lowest is left to the caller.
    int height = 0;
    for (const QWidget* ctrl : ChildControls(container))
        height = std::max(height, Bottom(ctrl));
    return height;
}

int TCtrlArranger::TotalControlWidth(const QWidget* container)
{
    int width = 0;
    for (const QWidget* ctrl : ChildControls(container))
        width = std::max(width, Right(ctrl));
    return width;
}

int TCtrlArranger::SetLabelHeight(QLabel* lbl)
{
    Assert(lbl != nullptr, "TCtrlArranger.SetLabelHeight: Lbl is nil");
    // Unwrapped text still breaks at its own line breaks, as the label draws it.
    const int flags = lbl->wordWrap() ? int(Qt::TextWordWrap) : 0;
    const TRectEx needed =
        CalcTextRect(lbl->text(), lbl->font(), TRectEx(0, 0, lbl->width(), 0), flags);
    const int height = needed.GetHeight();
    // The width stays as it was, and for a wrapping label it decided the line count, so set the
    // width first and call this again if it changes.
    lbl->resize(lbl->width(), height);
    return height;
}

void TCtrlArranger::SetLabelHeights(QObject* owner)
{
    if (!owner)
        return;
    // findChildren searches the whole object tree below owner, so labels in nested panels are
    // reached too.
    for (QLabel* lbl : owner->findChildren<QLabel*>()) {
        if (!ShowsPicture(lbl) && !ManagedByLayout(lbl))
            SetLabelHeight(lbl);
    }
}
