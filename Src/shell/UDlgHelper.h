#pragma once

#include "UBaseObjects.h"
#include "UStructs.h"

#include <memory>

class QObject;
class QWidget;
class QWindow;

// Which window owns a dialog, and where a dialog goes relative to the window that opened it.
// Every rectangle here is in global (desktop) coordinates and includes the window frame, as far as
// the window system has told us about it.

// A window that dialogs are placed over and owned by.
class IWindowInfo
{
public:
    virtual ~IWindowInfo() = default;
    // Dialogs opened over a dialog cascade from it; over other windows they are centred.
    virtual bool IsDialog() const = 0;
    virtual TRectEx BoundsRect() const = 0;
    // The window a dialog placed here belongs to; null when there is none (the bare desktop).
    virtual QWidget* Handle() const = 0;
};

// A window that can be moved to a place computed for it.
class IAlignableWindow
{
public:
    virtual ~IAlignableWindow() = default;
    virtual TRectEx BoundsRect() const = 0;
    virtual void AdjustWindow(const TRectEx& bounds) = 0;
};

// One of the program's top-level windows (forms and dialogs, Qt's file and colour dialogs
// included). Dialog and tool windows other than the registered main form count as dialogs and
// keep their size when moved; other windows take the whole rectangle.
class TFormWindow : public IWindowInfo, public IAlignableWindow
{
public:
    explicit TFormWindow(QWidget* form);
    bool IsDialog() const override;
    TRectEx BoundsRect() const override;
    QWidget* Handle() const override;
    void AdjustWindow(const TRectEx& bounds) override;

private:
    QWidget* fForm;
};

// A control inside a window: dialogs are centred on the control and owned by its window.
class TWinControlWindow : public IWindowInfo
{
public:
    explicit TWinControlWindow(QWidget* winCtrl);
    bool IsDialog() const override { return false; }
    TRectEx BoundsRect() const override;
    QWidget* Handle() const override;

private:
    QWidget* fWinCtrl;
};

// A bare window of the window system that no widget of ours stands for. Moving it keeps its size.
class THandleWindow : public IAlignableWindow
{
public:
    explicit THandleWindow(QWindow* handle);
    TRectEx BoundsRect() const override;
    void AdjustWindow(const TRectEx& bounds) override;

private:
    QWindow* fHandle;
};

// The desktop, for a program that has no window yet: dialogs are centred on the primary screen and
// owned by nothing.
class TApplicationWindow : public IWindowInfo
{
public:
    bool IsDialog() const override { return false; }
    TRectEx BoundsRect() const override;
    QWidget* Handle() const override { return nullptr; }
};

// The window that stands for Host: a top-level widget is a form, another widget a control; for
// anything else, null included, the active form, else the main form, else the desktop. Except
// (a dialog being placed) is never chosen as the active or main form.
class TWindowInfoFactory : public TNoConstructObject
{
public:
    static std::shared_ptr<IWindowInfo> Instance(QObject* host, const QWidget* except = nullptr);
};

// Dlg as a window that can be placed: only top-level widgets qualify; anything else is a bug
// (EBug naming both classes).
class TAlignableDialogFactory : public TNoConstructObject
{
public:
    static std::shared_ptr<IAlignableWindow> Instance(QObject* dlg);
    static std::shared_ptr<IAlignableWindow> Instance(QWindow* handle);
};

class TDlgHelper : public TNoConstructObject
{
public:
    // Makes the window of Parent (see TWindowInfoFactory; null means the active form, else the
    // main form) the owner of Dlg's window: the window manager keeps Dlg above it and modality
    // follows it. Dlg's object tree is left alone, so whoever deletes Dlg still does.
    static void SetDlgParent(QWidget* dlg, QObject* parent);
    // SetDlgParent with Dlg's own parent object.
    static void SetDlgParentToOwner(QWidget* dlg);

    // The window that has the focus, else the topmost modal window; null when neither exists.
    static QWidget* ActiveForm();
    // The program's main window, which registers itself here when it is built (and is forgotten
    // when it is destroyed); null before that.
    static QWidget* MainForm();
    static void SetMainForm(QWidget* form);
};

// Places a dialog over the window that opened it: 40 pixels right of and below a dialog's top-left
// corner, or centred across and a third of the way down any other window; then moved, never
// resized, so that it lies inside the work area of the screen it is nearest to (left and top win
// when it is larger than that).
class TDlgAligner : public TNoPublicConstructObject
{
public:
    static void Align(QWidget* dlg, QObject* host);
    static void Align(QWindow* dlgHandle, QObject* host);
    // Align with Dlg's own parent object as the host.
    static void AlignToOwner(QWidget* dlg);

    // Where Dlg (as Dialog gives it) goes over Host within the work area WorkArea: the
    // arithmetic of the placement, open to tests. An empty WorkArea clamps nothing.
    static TRectEx Placement(const TRectEx& dialog, const TRectEx& host, bool hostIsDialog,
                             const TRectEx& workArea);
    // R shifted, never resized, into WorkArea: first left when it sticks out on the right, then
    // right, then up, then down, so that left and top win when R is larger than the work area.
    // An empty WorkArea leaves R as it is. Without a work area: that of the screen nearest to R.
    static TRectEx KeepInWorkArea(const TRectEx& r, const TRectEx& workArea);
    static TRectEx KeepInWorkArea(const TRectEx& r);

private:
    TDlgAligner(std::shared_ptr<IAlignableWindow> dialog, std::shared_ptr<IWindowInfo> hostWdw);
    void AlignDlg();

    std::shared_ptr<IAlignableWindow> fDialog;
    std::shared_ptr<IWindowInfo> fHostWdw;
};
