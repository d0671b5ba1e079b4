#include "UDlgHelper.h"

#include "QvWdwState.h"
#include "UExceptions.h"
#include "UFormat.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace
{
QPointer<QWidget> gMainForm;

QString ClassNameOf(const QObject* obj)
{
    return QString::fromLatin1(obj->metaObject()->className());
}

// A window that can take part in placement: neither gone nor a pop-up menu or tool tip.
bool IsForm(const QWidget* w)
{
    if (!w || !w->isWindow())
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

QWidget* FormOrNull(QWidget* w, const QWidget* except)
{
    return IsForm(w) && w != except ? w : nullptr;
}

QMargins MarginsOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

// The frame the window manager puts around Form. A window that is not on screen has none yet, so
// it is expected to get the frame of the window it is opened over, which the same window manager
// decorates; a dialog placed by its client area alone would hang out of the work area by the
// width of its frame.
QMargins FrameMargins(const QWidget* form)
{
    if (form->isVisible())
        return MarginsOf(form);
    const QWidget* parent = form->parentWidget();
    for (const QWidget* w :
         {parent ? parent->window() : nullptr, TDlgHelper::ActiveForm(), TDlgHelper::MainForm()}) {
        if (w && w != form && w->isVisible())
            return MarginsOf(w);
    }
    return QMargins();
}
} // namespace

TFormWindow::TFormWindow(QWidget* form) : fForm(form)
{
    Assert(form != nullptr, "TFormWindow.Create: Form is nil");
}

bool TFormWindow::IsDialog() const
{
    // Every form of the program is a QDialog underneath, the main window too; it is told apart by
    // its registration, and dialogs opened over it are centred rather than cascaded.
    if (fForm == TDlgHelper::MainForm())
        return false;
    const Qt::WindowType type = fForm->windowType();
    return type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool;
}

TRectEx TFormWindow::BoundsRect() const
{
    if (fForm->isVisible())
        return TRectEx::FromQRect(fForm->frameGeometry());
    // Until it is shown, a window's position is where its frame will go, and its frame is only
    // expected (Qt reports a frame one pixel smaller than the window for some unshown windows).
    const QRect client = fForm->geometry();
    return TRectEx::FromQRect(QRect(client.topLeft(), client.size().grownBy(FrameMargins(fForm))));
}

QWidget* TFormWindow::Handle() const
{
    return fForm->window();
}

void TFormWindow::AdjustWindow(const TRectEx& bounds)
{
    // A window's position is that of its frame; its size is that of its client area.
    fForm->move(bounds.Left, bounds.Top);
    if (IsDialog())
        return;
    const QMargins frame = FrameMargins(fForm);
    fForm->resize(bounds.GetWidth() - frame.left() - frame.right(),
                  bounds.GetHeight() - frame.top() - frame.bottom());
}

TWinControlWindow::TWinControlWindow(QWidget* winCtrl) : fWinCtrl(winCtrl)
{
    Assert(winCtrl != nullptr, "TWinControlWindow.Create: WinCtrl is nil");
    Assert(!winCtrl->isWindow(), "TWinControlWindow.Create: WinCtrl cannot be a TCustomForm");
}

TRectEx TWinControlWindow::BoundsRect() const
{
    return TRectEx::CreateBounds(fWinCtrl->mapToGlobal(QPoint(0, 0)).x(),
                                 fWinCtrl->mapToGlobal(QPoint(0, 0)).y(), fWinCtrl->size());
}

QWidget* TWinControlWindow::Handle() const
{
    return fWinCtrl->window();
}

THandleWindow::THandleWindow(QWindow* handle) : fHandle(handle)
{
    Assert(handle != nullptr, "THandleWindow.Create: Handle is not a window.");
}

TRectEx THandleWindow::BoundsRect() const
{
    return TRectEx::FromQRect(fHandle->frameGeometry());
}

void THandleWindow::AdjustWindow(const TRectEx& bounds)
{
    fHandle->setFramePosition(QPoint(bounds.Left, bounds.Top));
}

TRectEx TApplicationWindow::BoundsRect() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? TRectEx::FromQRect(screen->geometry()) : TRectEx();
}

std::shared_ptr<IWindowInfo> TWindowInfoFactory::Instance(QObject* host, const QWidget* except)
{
    if (auto* w = qobject_cast<QWidget*>(host)) {
        if (w->isWindow())
            return std::make_shared<TFormWindow>(w);
        return std::make_shared<TWinControlWindow>(w);
    }
    if (QWidget* active = FormOrNull(TDlgHelper::ActiveForm(), except))
        return std::make_shared<TFormWindow>(active);
    if (QWidget* main = FormOrNull(TDlgHelper::MainForm(), except))
        return std::make_shared<TFormWindow>(main);
    return std::make_shared<TApplicationWindow>();
}

std::shared_ptr<IAlignableWindow> TAlignableDialogFactory::Instance(QObject* dlg)
{
    Assert(dlg != nullptr, "TAlignableDialogFactory.Instance: Dlg is nil");
    if (auto* w = qobject_cast<QWidget*>(dlg); w && w->isWindow())
        return std::make_shared<TFormWindow>(w);
    throw EBug(Format(QStringLiteral("%0:s.Instance: Unsupported dialogue type: %1:s"),
                      {QStringLiteral("TAlignableDialogFactory"), ClassNameOf(dlg)}));
}

std::shared_ptr<IAlignableWindow> TAlignableDialogFactory::Instance(QWindow* handle)
{
    return std::make_shared<THandleWindow>(handle);
}

void TDlgHelper::SetDlgParent(QWidget* dlg, QObject* parent)
{
    Assert(dlg != nullptr, "TDlgHelper.SetDlgParent: Dlg is nil");
    const QWidget* dlgWindow = dlg->window();
    QWidget* owner = TWindowInfoFactory::Instance(parent, dlgWindow)->Handle();
    if (owner)
        owner = owner->window();
    // A window cannot own itself (or a window inside itself, which has no owner of its own).
    if (owner == dlgWindow || (owner && dlgWindow->isAncestorOf(owner)))
        owner = nullptr;
    if (!owner) {
        if (QWindow* handle = dlgWindow->windowHandle())
            handle->setTransientParent(nullptr);
        return;
    }
    // Both need their window-system windows for the one to own the other; making them early is
    // harmless, Qt would make them on showing.
    owner->winId();
    const_cast<QWidget*>(dlgWindow)->winId();
    dlgWindow->windowHandle()->setTransientParent(owner->windowHandle());
}

void TDlgHelper::SetDlgParentToOwner(QWidget* dlg)
{
    Assert(dlg != nullptr, "TDlgHelper.SetDlgParent: Dlg is nil");
    SetDlgParent(dlg, dlg->parent());
}

QWidget* TDlgHelper::ActiveForm()
{
    // A window that was just hidden can stay the active one until the window system says so.
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->isVisible() ? modal : nullptr;
}

QWidget* TDlgHelper::MainForm()
{
    return gMainForm.data();
}

void TDlgHelper::SetMainForm(QWidget* form)
{
    gMainForm = form;
}

TDlgAligner::TDlgAligner(std::shared_ptr<IAlignableWindow> dialog,
                         std::shared_ptr<IWindowInfo> hostWdw)
    : fDialog(std::move(dialog)), fHostWdw(std::move(hostWdw))
{
}

void TDlgAligner::Align(QWidget* dlg, QObject* host)
{
    Assert(dlg != nullptr, "TDlgAligner.Align: Dlg is nil");
    TDlgAligner aligner(TAlignableDialogFactory::Instance(dlg),
                        TWindowInfoFactory::Instance(host, dlg));
    aligner.AlignDlg();
}

void TDlgAligner::Align(QWindow* dlgHandle, QObject* host)
{
    Assert(dlgHandle != nullptr, "TDlgAligner.Align: DlgHandle is not a window");
    TDlgAligner aligner(TAlignableDialogFactory::Instance(dlgHandle),
                        TWindowInfoFactory::Instance(host));
    aligner.AlignDlg();
}

void TDlgAligner::AlignToOwner(QWidget* dlg)
{
    Assert(dlg != nullptr, "TDlgAligner.Align: Dlg is nil");
    Align(dlg, dlg->parent());
}

TRectEx TDlgAligner::Placement(const TRectEx& dialog, const TRectEx& host, bool hostIsDialog,
                               const TRectEx& workArea)
{
    const int32_t width = dialog.GetWidth();
    const int32_t height = dialog.GetHeight();
    TRectEx r;
    if (hostIsDialog)
        r = TRectEx::CreateBounds(host.Left + 40, host.Top + 40, width, height);
    else
        r = TRectEx::CreateBounds(host.Left + (host.GetWidth() - width) / 2,
                                  host.Top + (host.GetHeight() - height) / 3, width, height);
    return KeepInWorkArea(r, workArea);
}

TRectEx TDlgAligner::KeepInWorkArea(const TRectEx& rect, const TRectEx& workArea)
{
    TRectEx r = rect;
    if (workArea.IsEmpty())
        return r;
    if (r.Right > workArea.Right)
        r.OffsetBy(workArea.Right - r.Right, 0);
    if (r.Left < workArea.Left)
        r.OffsetBy(workArea.Left - r.Left, 0);
    if (r.Bottom > workArea.Bottom)
        r.OffsetBy(0, workArea.Bottom - r.Bottom);
    if (r.Top < workArea.Top)
        r.OffsetBy(0, workArea.Top - r.Top);
    return r;
}

TRectEx TDlgAligner::KeepInWorkArea(const TRectEx& r)
{
    return KeepInWorkArea(r, TRectEx::FromQRect(TQvCustomWdwState::WorkAreaNearest(r.ToQRect())));
}

void TDlgAligner::AlignDlg()
{
    const TRectEx dialog = fDialog->BoundsRect();
    const TRectEx host = fHostWdw->BoundsRect();
    fDialog->AdjustWindow(KeepInWorkArea(Placement(dialog, host, fHostWdw->IsDialog(), TRectEx())));
}
