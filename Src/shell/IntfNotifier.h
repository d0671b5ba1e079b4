#pragma once

#include "IntfCommon.h"
#include "UView.h"

#include <QList>
#include <QString>
#include <memory>

class QAction;

// What pages, panes and dialogs may ask of the main window. Each request runs the action that the
// main window installed for it, so it does exactly what the matching menu command does; a request
// whose action was never installed does nothing.
class INotifier : public virtual IInterface
{
public:
    // Asks to update the main database from the web.
    virtual void UpdateDbase() = 0;
    virtual void DisplaySnippet(const QString& snippetName, bool userDefined, bool newTab) = 0;
    virtual void DisplayCategory(const QString& catID, bool newTab) = 0;
    // Opens the compilers dialog.
    virtual void ConfigCompilers() = 0;
    virtual void ShowViewItem(const IViewPtr& viewItem, bool newTab) = 0;
    // Selects an overview tab: 0 categorised, 1 alphabetical, 2 by snippet kind.
    virtual void ChangeOverviewStyle(int style) = 0;
    // Selects a detail tab by index.
    virtual void ChangeDetailPane(int pane) = 0;
    // Opens the snippet editor for the named user snippet.
    virtual void EditSnippet(const QString& snippetName) = 0;
    virtual void Donate() = 0;
    // Opens the snippet editor for a new snippet.
    virtual void NewSnippet() = 0;
    virtual void ShowNews() = 0;
    // Opens the program-update dialog.
    virtual void CheckForUpdates() = 0;
    virtual void ShowAboutBox() = 0;
    // Opens the preferences dialog at the page whose frame class has the given name.
    virtual void ShowPrefsPage(const QString& clsName) = 0;
};
using INotifierPtr = std::shared_ptr<INotifier>;

// How the main window installs the actions that the notifier's requests run. The actions stay
// the main window's: the notifier neither owns nor frees them.
class ISetActions : public virtual IInterface
{
public:
    virtual void SetUpdateDbaseAction(QAction* action) = 0;
    virtual void SetDisplaySnippetAction(QAction* action) = 0;
    virtual void SetConfigCompilersAction(QAction* action) = 0;
    virtual void SetShowViewItemAction(QAction* action) = 0;
    virtual void SetOverviewStyleChangeActions(const QList<QAction*>& actions) = 0;
    virtual void SetDetailPaneChangeAction(QAction* action) = 0;
    virtual void SetEditSnippetAction(QAction* action) = 0;
    virtual void SetDonateAction(QAction* action) = 0;
    virtual void SetDisplayCategoryAction(QAction* action) = 0;
    virtual void SetNewSnippetAction(QAction* action) = 0;
    virtual void SetNewsAction(QAction* action) = 0;
    virtual void SetCheckForUpdatesAction(QAction* action) = 0;
    virtual void SetAboutBoxAction(QAction* action) = 0;
    virtual void SetShowPrefsPageAction(QAction* action) = 0;
};
using ISetActionsPtr = std::shared_ptr<ISetActions>;

// An object that sends its requests through a notifier it is given.
class ISetNotifier : public virtual IInterface
{
public:
    virtual void SetNotifier(const INotifierPtr& notifier) = 0;
};
