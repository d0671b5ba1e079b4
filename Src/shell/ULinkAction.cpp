/*
 * Remembers the element a menu was opened on and looks up its enclosing anchor afresh for the
 * caption, for the visibility and for the click. SetLink has to come before Update and Execute,
 * since both work on the stored element. A handler set by the owner takes over its step
 * completely, and the default is then skipped.
 */
#include "ULinkAction.h"

TLinkAction::TLinkAction(QObject* owner) : QAction(owner)
{
    setObjectName(QStringLiteral("actLink"));
    // Execute looks for a handler at each trigger, so SetOnExecute also works after this
    // connection is made.
    connect(this, &QAction::triggered, this, [this] { Execute(); });
}

QString TLinkAction::CaptionOf(TAnchorKind kind)
{
    switch (kind) {
    case TAnchorKind::akExternal:
        return QStringLiteral("Open Link In Browser");
    case TAnchorKind::akSnippet:
        return QStringLiteral("Display Snippet");
    case TAnchorKind::akCategory:
        return QStringLiteral("Display Category");
    case TAnchorKind::akCommand:
        return QStringLiteral("Execute Command");
    case TAnchorKind::akHelp:
        return QStringLiteral("Show Help Topic");
    case TAnchorKind::akUnknown:
        return QStringLiteral("Open Link");
    case TAnchorKind::akError:
        // Leaves the switch for the empty caption below, the same text that SetLink gives an
        // element outside any link.
        break;
    }
    return {};
}

void TLinkAction::SetLink(const THTMLElem& elem)
{
    fLink = elem;
    const THTMLElem anchor = TAnchors::FindEnclosingAnchor(elem);
    // The kind is asked only of an anchor that was found; the element itself may be a child of it,
    // such as an image inside a link.
    setText(anchor.IsNil() ? QString() : CaptionOf(TAnchors::AnchorKind(anchor)));
}

void TLinkAction::Update()
{
    if (fOnUpdate) {
        fOnUpdate(this);
        return;
    }
    const bool inLink = !TAnchors::FindEnclosingAnchor(fLink).IsNil();
    setVisible(inLink);
    setEnabled(inLink);
}

void TLinkAction::Execute()
{
    if (fOnExecute) {
        fOnExecute(this);
        return;
    }
    TAnchors::Click(TAnchors::FindEnclosingAnchor(fLink));
}
