#pragma once

// The control first: the I/O manager's header, which the base frame includes, uses it inline.
#include "Browser.UControl.h"
#include "FrBrowserBase.h"

#include <QPointer>

// The base of the browser frames that dialogs show their text in: the page looks like part of the
// dialog (the dialog's background and font, no margins, no scroll bars), its text cannot be
// selected and nothing can be dropped on it. The dialog sizes itself to the page by DocHeight.
class THTMLDlgFrame : public TBrowserBaseFrame
{
    Q_OBJECT

public:
    // Owner: the dialog (or a widget on it) whose colours and font the page takes.
    explicit THTMLDlgFrame(QWidget* owner);

    // The height of the loaded page's body in pixels; 0 while no page is loaded.
    int DocHeight() const;

protected:
    void BuildCSS(TCSSBuilder& css) override;

    QPointer<QWidget> fOwner;
};
