#pragma once

#include "UCommandBars.h"
// THTMLElem's inline accessors need the whole browser class.
#include "Browser.UControl.h"
#include "UHTMLDOMHelper.h"

#include <QAction>
#include <functional>

// The command of a browser pop-up menu that acts on the link under the mouse. The menu hands it
// the element the menu was opened on; the caption then says what following the enclosing link
// does, and the command is offered only when there is such a link.
class TLinkAction : public QAction, public IUpdatableAction
{
    Q_OBJECT

public:
    using THandler = std::function<void(QAction* sender)>;

    explicit TLinkAction(QObject* owner);

    const THTMLElem& Link() const { return fLink; }
    // Stores the element and sets the caption from the kind of its enclosing link: no link (or
    // no element) gives an empty caption.
    void SetLink(const THTMLElem& elem);

    // Replaces what Update does; none: visible and enabled exactly when the element lies in a
    // link.
    void SetOnUpdate(THandler handler) { fOnUpdate = std::move(handler); }
    // Replaces what the action does when triggered; none: the enclosing link is clicked, so that
    // the page's own link handling runs.
    void SetOnExecute(THandler handler) { fOnExecute = std::move(handler); }

    // IUpdatableAction
    void Update() override;

    // The caption for a link of each kind.
    static QString CaptionOf(TAnchorKind kind);

private:
    void Execute();

    THTMLElem fLink;
    THandler fOnUpdate;
    THandler fOnExecute;
};
