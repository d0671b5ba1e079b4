#include "UActionFactory.h"

namespace
{
template <class TAction>
TAction* Make(QObject* owner, const TActionFactory::TExecuteHandler& onExecute)
{
    auto* action = new TAction(owner);
    if (onExecute)
        QObject::connect(action, &QAction::triggered, action,
                         [action, onExecute] { onExecute(action); });
    return action;
}
} // namespace

TCategoryAction* TActionFactory::CreateCategoryAction(QObject* owner,
                                                      const TExecuteHandler& onExecute)
{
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

TShowPrefsPageAction* TActionFactory::CreateShowPrefsPageAction(QObject* owner,
                                                                const TExecuteHandler& onExecute)
{
    return Make<TShowPrefsPageAction>(owner, onExecute);
}

TSnippetAction* TActionFactory::CreateSnippetAction(QObject* owner,
                                                    const TExecuteHandler& onExecute)
{
    return Make<TSnippetAction>(owner, onExecute);
}

TViewItemAction* TActionFactory::CreateViewItemAction(QObject* owner,
                                                      const TExecuteHandler& onExecute)
{
    return Make<TViewItemAction>(owner, onExecute);
}
