#pragma once

#include "UArgActions.h"
#include "UBaseObjects.h"

#include <functional>

// Makes the argument-carrying actions. Each action is owned by Owner; a non-empty handler is
// connected to the action's triggered() and receives the action, so it can read the arguments.
class TActionFactory : public TNoConstructObject
{
public:
    using TExecuteHandler = std::function<void(QAction* sender)>;

    static TCategoryAction* CreateCategoryAction(QObject* owner,
                                                 const TExecuteHandler& onExecute = {});
    static TDetailTabAction* CreateDetailTabAction(QObject* owner,
                                                   const TExecuteHandler& onExecute = {});
    static TEditSnippetAction* CreateEditSnippetAction(QObject* owner,
                                                       const TExecuteHandler& onExecute = {});
    // A TLinkAction. The handler, when given, runs in place of clicking the link.
    static QAction* CreateLinkAction(QObject* owner, const TExecuteHandler& onExecute = {});
    static TShowPrefsPageAction* CreateShowPrefsPageAction(QObject* owner,
                                                           const TExecuteHandler& onExecute = {});
    static TSnippetAction* CreateSnippetAction(QObject* owner,
                                               const TExecuteHandler& onExecute = {});
    static TViewItemAction* CreateViewItemAction(QObject* owner,
                                                 const TExecuteHandler& onExecute = {});
};
