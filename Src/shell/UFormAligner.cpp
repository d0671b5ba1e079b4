/*
 * Works out where a dialog or window goes before it is shown: one aligner hands the whole job to
 * TDlgAligner, the other picks a reference widget, centres the form's frame on it and pulls the
 * result into the work area.
 */
#include "UFormAligner.h"

#include "UDlgHelper.h"
#include "UExceptions.h"

#include <QWidget>

void TFormAligner::AlignForm(QWidget* form)
{
    TDlgAligner::AlignToOwner(form);
}

void TSimpleFormAligner::AlignForm(QWidget* form)
{
    Assert(form != nullptr, "TSimpleFormAligner.AlignForm: AForm is nil");
    QObject* owner = form->parent();
    Assert(!owner || owner->isWidgetType(),
           "TSimpleFormAligner.AlignForm: AForm.Owner must be nil or a TWinControl");
    // The cast relies on the assertion above; a null owner stays null and starts the fallbacks,
    // which skip the form itself so that it is never centred on its own position.
    QWidget* ref = static_cast<QWidget*>(owner);
    if (!ref && TDlgHelper::ActiveForm() != form)
        ref = TDlgHelper::ActiveForm();
    if (!ref && TDlgHelper::MainForm() != form)
        ref = TDlgHelper::MainForm();
    Assert(ref != nullptr, "TSimpleFormAligner.AlignForm: Application has no main form.");

    // A control is measured by its client area where it is on the screen, a window by its frame.
    const QRect refRect =
        ref->isWindow() ? ref->frameGeometry() : QRect(ref->mapToGlobal(QPoint(0, 0)), ref->size());
    TFormWindow window(form);
    const TRectEx bounds = window.BoundsRect();
    // With a reference at left 100, 800 wide, and a form 300 wide, the left edge is 100 + (800 -
    // 300) / 2 = 350.
    const TRectEx centred =
        TRectEx::CreateBounds(refRect.left() + (refRect.width() - bounds.GetWidth()) / 2,
                              refRect.top() + (refRect.height() - bounds.GetHeight()) / 2,
                              bounds.GetWidth(), bounds.GetHeight());
    const TRectEx placed = TDlgAligner::KeepInWorkArea(centred);
    form->move(placed.Left, placed.Top);
}
