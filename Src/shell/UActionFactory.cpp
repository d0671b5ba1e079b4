/*
 * Creates the argument-carrying actions and ties each to an optional handler. Six of the seven
 * creators go through Make, which connects the handler to triggered(); the link action stores its
 * handler instead.
 */
#include "UActionFactory.h"

#include "ULinkAction.h"

namespace
{
template <class TAction>
TAction* Make(QObject* owner, const TActionFactory::TExecuteHandler& onExecute)
{
    auto* action = new TAction(owner);
    // Calling an empty std::function throws, so without a handler nothing is connected. The lambda
    // copies the handler, because the reference may not outlive this call, and the action as
    // context ends the connection when it is destroyed.
    if (onExecute)
        QObject::connect(action, &QAction::triggered, action,
                         [action, onExecute] { onExecute(action); });
    return action;
}
} // namespace

TCategoryAction* TActionFactory::CreateCategoryAction(QObject* owner,
                                                      const TExecuteHandler& onExecute)
{
    // The action connects its own Execute in its constructor, so a handler given here runs after
    // Execute, not in place of it.
    return Make<TCategoryAction>(owner, onExecute);
}

TDetailTabAction* TActionFactory::CreateDetailTabAction(QObject* owner,
                                                        const TExecuteHandler& onExecute)
{
    return Make<TDetailTabAction>(owner, onExecute);
}

TEditSnippetAction* TActionFactory::CreateEditSnippetAction(QObject* owner,
                                                            const TExecuteHandler& onExecute)
{
    return Make<TEditSnippetAction>(owner, onExecute);
}

QAction* TActionFactory::CreateLinkAction(QObject* owner, const TExecuteHandler& onExecute)
{
    // Not connected to triggered(): the link action clicks its link only when no handler is set.
    auto* action = new TLinkAction(owner);
    action->SetOnExecute(onExecute);
    return action;
}

TShowPrefsPageAction* TActionFactory::CreateShowPrefsPageAction(QObject* owner,
                                                                const TExecuteHandler& onExecute)
{
    return Make<TShowPrefsPageAction>(owner, onExecute);
}

TSnippetAction* TActionFactory::CreateSnippetAction(QObject* owner,
                                                    const TExecuteHandler& onExecute)
{
    // As with the category action, the handler is an addition to the action's own Execute.
    return Make<TSnippetAction>(owner, onExecute);
}

TViewItemAction* TActionFactory::CreateViewItemAction(QObject* owner,
                                                      const TExecuteHandler& onExecute)
{
    return Make<TViewItemAction>(owner, onExecute);
}
