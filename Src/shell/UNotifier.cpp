/*
 * Lets other code ask for things to be done by the program without knowing who does them: each
 * request triggers an action that was handed over beforehand through a setter. A request with
 * parameters first writes them into its action, which must be of the matching type, and then
 * triggers it. A request whose action is null does nothing. What an action raises goes to the
 * program's exception handler rather than to the caller.
 */
#include "UNotifier.h"

#include "UArgActions.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"

namespace
{
// Triggers the action, handing whatever it raises to the program's handler.
void Perform(QAction* action)
{
    if (!action)
        return;
    try {
        action->trigger();
    } catch (...) {
        TExceptionHandler::Handle(std::current_exception());
    }
}

// Gives null both for a null action and for one of another type, so callers test the result once
// and then skip the request.
template <class TAction> TAction* As(const QPointer<QAction>& action)
{
    return dynamic_cast<TAction*>(action.data());
}
} // namespace

std::shared_ptr<TNotifier> TNotifier::Create()
{
    // The object must be held by a shared_ptr from the start, because two of the setters call
    // shared_from_this.
    return std::shared_ptr<TNotifier>(new TNotifier());
}

void TNotifier::UpdateDbase()
{
    Perform(fUpdateDbaseAction);
}

void TNotifier::DisplaySnippet(const QString& snippetName, bool userDefined, bool newTab)
{
    if (auto* action = As<TSnippetAction>(fDisplaySnippetAction)) {
        // Triggering carries no arguments, so the values are stored in the action first, where
        // whoever handles it can read them. They stay there until the next request overwrites
        // them.
        action->SetSnippetName(snippetName);
        action->SetUserDefined(userDefined);
        action->SetNewTab(newTab);
        Perform(action);
    }
}

void TNotifier::DisplayCategory(const QString& catID, bool newTab)
{
    if (auto* action = As<TCategoryAction>(fDisplayCategoryAction)) {
        action->SetCatID(catID);
        action->SetNewTab(newTab);
        Perform(action);
    }
}

void TNotifier::ConfigCompilers()
{
    Perform(fConfigCompilersAction);
}

void TNotifier::ShowViewItem(const IViewPtr& viewItem, bool newTab)
{
    // The setter accepts any action, so the type is decided here: one that is not a
    // TViewItemAction is not triggered.
    if (auto* action = As<TViewItemAction>(fShowViewItemAction)) {
        action->SetViewItem(viewItem);
        action->SetNewTab(newTab);
        Perform(action);
    }
}

void TNotifier::ChangeOverviewStyle(int style)
{
    // The style is an index into the list given to SetOverviewStyleChangeActions: with two actions
    // 0 and 1 are valid, and with none no style is.
    Assert(style >= 0 && style < fOverviewStyleChangeActions.size(),
           "TNotifier.ChangeOverviewStyle: Pane out of range");
    Perform(fOverviewStyleChangeActions[style]);
}

void TNotifier::ChangeDetailPane(int pane)
{
    if (auto* action = As<TDetailTabAction>(fDisplayPaneChangeAction)) {
        // The tab index is passed on as given; no range is checked here.
        action->SetTabIndex(pane);
        Perform(action);
    }
}

void TNotifier::EditSnippet(const QString& snippetName)
{
    if (auto* action = As<TEditSnippetAction>(fEditSnippetAction)) {
        action->SetSnippetName(snippetName);
        Perform(action);
    }
}

void TNotifier::Donate()
{
    Perform(fDonateAction);
}
void TNotifier::NewSnippet()
{
    Perform(fNewSnippetAction);
}
void TNotifier::ShowNews()
{
    Perform(fNewsAction);
}
void TNotifier::CheckForUpdates()
{
    Perform(fCheckForUpdatesAction);
}
void TNotifier::ShowAboutBox()
{
    Perform(fAboutBoxAction);
}

void TNotifier::ShowPrefsPage(const QString& clsName)
{
    if (auto* action = As<TShowPrefsPageAction>(fShowPrefsPageAction)) {
        action->SetFrameClassName(clsName);
        Perform(action);
    }
}

void TNotifier::SetUpdateDbaseAction(QAction* action)
{
    // Null is accepted here, and UpdateDbase then does nothing.
    fUpdateDbaseAction = action;
}

void TNotifier::SetDisplaySnippetAction(QAction* action)
{
    auto* snippetAction = dynamic_cast<TSnippetAction*>(action);
    Assert(snippetAction != nullptr,
           "TNotifier.SetDisplaySnippetAction: Action is not TSnippetAction");
    fDisplaySnippetAction = action;
    // Hands the action a way back to this notifier. This needs a notifier made by Create, as
    // shared_from_this throws when no shared_ptr owns the object.
    snippetAction->SetNotifier(shared_from_this());
}

void TNotifier::SetConfigCompilersAction(QAction* action)
{
    fConfigCompilersAction = action;
}
void TNotifier::SetShowViewItemAction(QAction* action)
{
    fShowViewItemAction = action;
}

void TNotifier::SetOverviewStyleChangeActions(const QList<QAction*>& actions)
{
    // The new list replaces the old one, and its order fixes which style number triggers which
    // action.
    fOverviewStyleChangeActions.clear();
    for (QAction* action : actions)
        fOverviewStyleChangeActions.append(action);
}

void TNotifier::SetDetailPaneChangeAction(QAction* action)
{
    // Null fails this check as well, because the cast of a null pointer is null.
    Assert(dynamic_cast<TDetailTabAction*>(action) != nullptr,
           "TNotifier.SetDetailPaneChangeAction: Action is not TDetailTabAction");
    fDisplayPaneChangeAction = action;
}

void TNotifier::SetEditSnippetAction(QAction* action)
{
    Assert(dynamic_cast<TEditSnippetAction*>(action) != nullptr,
           "TNotifier.SetEditSnippetAction: Action is not TEditSnippetAction");
    fEditSnippetAction = action;
}

void TNotifier::SetDonateAction(QAction* action)
{
    fDonateAction = action;
}

void TNotifier::SetDisplayCategoryAction(QAction* action)
{
    auto* categoryAction = dynamic_cast<TCategoryAction*>(action);
    Assert(categoryAction != nullptr,
           "TNotifier.SetDisplayCategoryAction: Action is not TCategoryAction");
    fDisplayCategoryAction = action;
    // As with the snippet action, the notifier must already be owned by a shared_ptr.
    categoryAction->SetNotifier(shared_from_this());
}

void TNotifier::SetNewSnippetAction(QAction* action)
{
    fNewSnippetAction = action;
}
void TNotifier::SetNewsAction(QAction* action)
{
    fNewsAction = action;
}
void TNotifier::SetCheckForUpdatesAction(QAction* action)
{
    fCheckForUpdatesAction = action;
}
void TNotifier::SetAboutBoxAction(QAction* action)
{
    fAboutBoxAction = action;
}

void TNotifier::SetShowPrefsPageAction(QAction* action)
{
    // ShowPrefsPage stores the frame's class name in the action, so a plain QAction will not do.
    Assert(dynamic_cast<TShowPrefsPageAction*>(action) != nullptr,
           "TNotifier.SetShowPreferencesAction: Action is not TShowPrefsPageAction");
    fShowPrefsPageAction = action;
}
