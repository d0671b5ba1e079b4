/*
 * Turns the entries before or after the history's cursor into menu actions. Opening a menu fires
 * Rebuild, which asks the subclass for its list and wraps each view in a THistoryMenuItem. A click
 * passes the item's view to the shared action, triggers it, and then moves the history's cursor to
 * that view. Items hold the history's own view pointers, which the final step relies on.
 */
#include "UHistoryMenus.h"

#include "UArgActions.h"
#include "UExceptions.h"
#include "UHistory.h"

#include <QApplication>

THistoryMenuItem::THistoryMenuItem(const IViewPtr& viewItem, QObject* owner) : QAction(owner)
{
    SetViewItem(viewItem);
}

void THistoryMenuItem::SetViewItem(const IViewPtr& value)
{
    fViewItem = value;
    const QString desc = value ? value->GetDescription() : QString();
    // A null view fails every cast and so ends in the EBug below, as does a view of a kind not
    // listed.
    if (std::dynamic_pointer_cast<IStartPageView>(value))
        setText(desc);
    else if (std::dynamic_pointer_cast<ISnippetView>(value))
        setText(QStringLiteral("Snippet: %1").arg(desc));
    else if (std::dynamic_pointer_cast<ICategoryView>(value))
        setText(QStringLiteral("Category: %1").arg(desc));
    else if (std::dynamic_pointer_cast<ISnippetKindView>(value))
        setText(QStringLiteral("Snippets type: %1").arg(desc));
    else if (std::dynamic_pointer_cast<IInitialLetterView>(value))
        setText(QStringLiteral("Alphabetic section: %1").arg(desc));
    else
        throw EBug(
            QStringLiteral("THistoryMenuItem.SetViewItem: unknown or unsupported view item"));
    // A "&" in a description is text, not a mnemonic.
    setText(text().replace(QLatin1Char('&'), QStringLiteral("&&")));
}

THistoryMenu::THistoryMenu(QWidget* owner, TViewItemAction* action, THistory* history)
    : QMenu(owner), fHistory(history), fAction(action)
{
    Assert(history != nullptr, "THistoryMenu.Create: History is nil");
    Assert(action != nullptr, "THistoryMenu.Create: Action is nil");
    // Filling waits for the signal because Rebuild calls GetHistoryList, which is pure virtual and
    // cannot be reached from this constructor.
    connect(this, &QMenu::aboutToShow, this, &THistoryMenu::Rebuild);
}

void THistoryMenu::Rebuild()
{
    // QMenu deletes the actions it owns here, so items from the previous opening do not pile up;
    // no pointer to them may be kept.
    clear();
    QList<IViewPtr> list;
    GetHistoryList(list);
    // The list comes nearest first, so the limit cuts off the oldest back entries: with the cursor
    // at 14, entries 13 down to 4 are shown.
    for (int i = 0; i < list.count() && i < MaxItems; ++i) {
        auto* item = new THistoryMenuItem(list[i], this);
        item->setObjectName(QStringLiteral("miHistory%1").arg(i));
        connect(item, &QAction::triggered, this, [this, item] { MenuItemClick(item); });
        addAction(item);
        if (i == 0) {
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
            setDefaultAction(item);
        }
    }
}

void THistoryMenu::MenuItemClick(THistoryMenuItem* item)
{
    // A copy of the pointer, so the view outlives the item should the menu be rebuilt while the
    // action runs.
    const IViewPtr view = item->ViewItem();
    fAction->SetViewItem(view);
    // The action is kept between clicks, so the flag is set both ways each time; otherwise one
    // Ctrl click would affect later ones.
    fAction->SetNewTab(QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    fAction->trigger();
    // Raises EBug if the history dropped this view while the action ran.
    fHistory->SelectItem(view);
}

void TBackHistoryMenu::GetHistoryList(QList<IViewPtr>& list) const
{
    History()->BackList(list);
}

void TForwardHistoryMenu::GetHistoryList(QList<IViewPtr>& list) const
{
    History()->ForwardList(list);
}
