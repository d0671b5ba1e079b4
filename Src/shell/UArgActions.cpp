/*
 * Defines the actions that carry the arguments of a request. When triggered, the snippet and
 * category actions look their item up in the database and pass a view of it to the notifier, so
 * the notifier and the name or ID must be set first. The other four only hold their arguments and
 * leave the work to whoever is connected to triggered().
 */
#include "UArgActions.h"

#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "UExceptions.h"

TSnippetAction::TSnippetAction(QObject* owner) : QAction(owner)
{
    setObjectName(QStringLiteral("actSnippet"));
    connect(this, &QAction::triggered, this, [this] { Execute(); });
}

void TSnippetAction::Execute()
{
    Assert(bool(fNotifier), "TSnippetAction.Execute: Notifier not set");
    Assert(!fSnippetName.isEmpty(), "TSnippetAction.Execute: SnippetName not provided");
    // Main and user snippets of one name are different snippets, so the flag is part of the key.
    const TSnippet* snippet = Database()->GetSnippets()->Find(fSnippetName, fUserDefined);
    Assert(snippet != nullptr, "TSnippetAction.Execute: SnippetName not valid");
    // The new-tab flag keeps its value from one trigger to the next, so it has to be set for each
    // request.
    fNotifier->ShowViewItem(TViewFactory::CreateSnippetView(snippet), fNewTab);
}

TCategoryAction::TCategoryAction(QObject* owner) : QAction(owner)
{
    setObjectName(QStringLiteral("actCategory"));
    connect(this, &QAction::triggered, this, [this] { Execute(); });
}

void TCategoryAction::Execute()
{
    Assert(bool(fNotifier), "TCategoryAction.Execute: Notifier not set");
    // Checked before the lookup, so that an ID never set is told apart from one that is not in the
    // database.
    Assert(!fCatID.isEmpty(), "TCategoryAction.Execute: CatID not provided");
    const TCategory* category = Database()->GetCategories()->Find(fCatID);
    Assert(category != nullptr, "TCategoryAction.Execute: CatID not valid");
    fNotifier->ShowViewItem(TViewFactory::CreateCategoryView(category), fNewTab);
}

TViewItemAction::TViewItemAction(QObject* owner) : QAction(owner)
{
    setObjectName(QStringLiteral("actViewItem"));
}

// The index is 0 until set, so a forgotten one reads as tab 0.
TDetailTabAction::TDetailTabAction(QObject* owner) : QAction(owner)
{
    setObjectName(QStringLiteral("actDetailTab"));
}

TEditSnippetAction::TEditSnippetAction(QObject* owner) : QAction(owner)
{
    setObjectName(QStringLiteral("actEditSnippetByName"));
}

TShowPrefsPageAction::TShowPrefsPageAction(QObject* owner) : QAction(owner)
{
    setObjectName(QStringLiteral("actShowPrefsPage"));
}
