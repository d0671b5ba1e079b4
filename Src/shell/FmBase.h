#pragma once

#include "IntfAligner.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>

class QAction;
class QKeyEvent;
class QShowEvent;

// How a modal form ended, as QDialog::exec answers it. The window's close box, and a close of the
// form, end it with mrCancel.
enum class TModalResult : int
{
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrClose = 8,
    mrHelp = 9,
    mrTryAgain = 10,
    mrContinue = 11,
    mrAll = 12,
    mrNoToAll = 13,
    mrYesToAll = 14,
};

// Keeps a form's actions in step with the form's enabled state, so that a disabled form offers
// no command through a shortcut, a menu or a tool bar. The form's controls need no help: a
// disabled form disables its child widgets, and a control with an action follows its action.
class TControlStateMgr
{
public:
    // Form must not be null.
    explicit TControlStateMgr(QWidget* form);

    // Every action of the form (its menus' items included, a child window's not): disabled while
    // the form is disabled; while it is enabled, an action with an update handler of its own is
    // left to that handler, every other action is enabled.
    void Update();

    // Gives Action an update handler of its own, run by Update while the form is enabled. A
    // null handler removes it.
    void SetUpdateHandler(QAction* action, std::function<void()> handler);

private:
    bool BelongsToForm(const QAction* action) const;

    QWidget* fForm;
    std::unordered_map<QAction*, std::function<void()>> fUpdateHandlers;
    // The context of the connections that forget a destroyed action's handler: the form frees
    // its actions after this manager, and the connections must go with the map they change.
    QObject fConnections;
};

// The root of every form of the program. It gives the form the program's default font, runs the
// show hooks in order each time the form is shown (CustomiseForm, the aligner's AlignForm,
// InitForm, and AfterShowForm once the form is on screen), keeps actions in step with the form's
// enabled state, and opens the focused control's pop-up menu on Alt+F10.
//
// Every descendant declares Q_OBJECT: the window class name comes from the class name. A form
// that may only be opened through a static entry point of its class keeps its constructors
// protected, so that building it any other way does not compile.
//
// The form sees keys before its controls do (FormKeyDown). Esc does not close it: the dialog
// bases decide what Esc does; Enter still presses the default button.
class TBaseForm : public QDialog
{
    Q_OBJECT

public:
    explicit TBaseForm(QWidget* owner = nullptr);
    ~TBaseForm() override;

    // "Corvane.Pelorin." and the class name, less a leading "T".
    virtual QString WindowClassName() const;
    // WindowClassName cut to the 63 characters a window class name may have. Qt names the
    // window's X11 class after the program, so the name is kept here for whoever needs to
    // tell the program's windows apart (window settings, tests, screenshots).
    QString PlatformWindowClassName() const;

    // Ends the form with Result, as a button with a modal result does; mrNone leaves it open.
    void SetModalResult(TModalResult result);
    TModalResult ModalResult() const;
    // Shows the form modally and answers how it ended.
    TModalResult ShowModal();

    TControlStateMgr& CtrlStateMgr() const { return *fCtrlStateMgr; }

    // A close of the form ends it with mrCancel.
    void reject() override;

protected:
    virtual IFormAlignerPtr GetAligner();
    virtual void CustomiseForm() {}
    virtual void InitForm() {}
    virtual void AfterShowForm() {}
    // A key pressed anywhere in the form, before the control with the focus sees it. Answers
    // whether the key was used up.
    virtual bool FormKeyDown(QKeyEvent* event);

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Alt+F10: the pop-up menu of the focused control or of the nearest parent that has one.
    void PopupActiveControlMenu();

    std::unique_ptr<TControlStateMgr> fCtrlStateMgr;
    // The key event last offered to FormKeyDown and the widget it was sent to: a key that a
    // control ignores travels on to its parents as the same event, and is offered only once.
    const QEvent* fPreviewedKey = nullptr;
    QPointer<QWidget> fPreviewedKeyReceiver;
};
