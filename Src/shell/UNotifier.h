#pragma once

#include "IntfNotifier.h"

#include <QAction>
#include <QList>
#include <QPointer>
#include <memory>

// The program's one notifier: turns each request into triggering the action installed for it.
// Whatever an action raises ends in the program's exception handler and the caller goes on, so
// a page's script or a pane is never unwound by a failing command. Made by Create because the
// snippet and category actions are handed the notifier itself.
class TNotifier : public INotifier,
                  public ISetActions,
                  public std::enable_shared_from_this<TNotifier>
{
public:
    static std::shared_ptr<TNotifier> Create();

    // INotifier
    void UpdateDbase() override;
    void DisplaySnippet(const QString& snippetName, bool userDefined, bool newTab) override;
    void DisplayCategory(const QString& catID, bool newTab) override;
    void ConfigCompilers() override;
    void ShowViewItem(const IViewPtr& viewItem, bool newTab) override;
    void ChangeOverviewStyle(int style) override;
    void ChangeDetailPane(int pane) override;
    void EditSnippet(const QString& snippetName) override;
    void Donate() override;
    void NewSnippet() override;
    void ShowNews() override;
    void CheckForUpdates() override;
    void ShowAboutBox() override;
    void ShowPrefsPage(const QString& clsName) override;

    // ISetActions
    void SetUpdateDbaseAction(QAction* action) override;
    void SetDisplaySnippetAction(QAction* action) override;
    void SetConfigCompilersAction(QAction* action) override;
    void SetShowViewItemAction(QAction* action) override;
    void SetOverviewStyleChangeActions(const QList<QAction*>& actions) override;
    void SetDetailPaneChangeAction(QAction* action) override;
    void SetEditSnippetAction(QAction* action) override;
    void SetDonateAction(QAction* action) override;
    void SetDisplayCategoryAction(QAction* action) override;
    void SetNewSnippetAction(QAction* action) override;
    void SetNewsAction(QAction* action) override;
    void SetCheckForUpdatesAction(QAction* action) override;
    void SetAboutBoxAction(QAction* action) override;
    void SetShowPrefsPageAction(QAction* action) override;

private:
    TNotifier() = default;

    // The actions belong to the main window; a guarded pointer turns one it has freed into "not
    // installed" rather than a dangling pointer.
    QPointer<QAction> fUpdateDbaseAction;
    QPointer<QAction> fDisplaySnippetAction;
    QPointer<QAction> fConfigCompilersAction;
    QPointer<QAction> fShowViewItemAction;
    QList<QPointer<QAction>> fOverviewStyleChangeActions;
    QPointer<QAction> fDisplayPaneChangeAction;
    QPointer<QAction> fEditSnippetAction;
    QPointer<QAction> fDonateAction;
    QPointer<QAction> fDisplayCategoryAction;
    QPointer<QAction> fNewSnippetAction;
    QPointer<QAction> fNewsAction;
    QPointer<QAction> fCheckForUpdatesAction;
    QPointer<QAction> fAboutBoxAction;
    QPointer<QAction> fShowPrefsPageAction;
};
