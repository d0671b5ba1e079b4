#pragma once

#include "IntfNotifier.h"
#include "UView.h"

#include <QAction>
#include <QString>

// The actions that carry the arguments of one notifier request. The notifier stores the
// arguments and triggers the action; the main window's handler, connected to triggered(), reads
// them back from the action. The snippet and category actions do their own work instead: they
// turn the name or ID into a view and ask the notifier to show it.

// Shows a snippet given by name and user-defined flag.
class TSnippetAction : public QAction, public ISetNotifier
{
public:
    explicit TSnippetAction(QObject* owner);

    QString SnippetName() const { return fSnippetName; }
    void SetSnippetName(const QString& value) { fSnippetName = value; }
    bool UserDefined() const { return fUserDefined; }
    void SetUserDefined(bool value) { fUserDefined = value; }
    bool NewTab() const { return fNewTab; }
    void SetNewTab(bool value) { fNewTab = value; }

    // ISetNotifier
    void SetNotifier(const INotifierPtr& notifier) override { fNotifier = notifier; }

private:
    // Finds the snippet in the database and asks the notifier to show a view of it. A name that
    // is not in the database is a fault of the caller: pages only link to loaded snippets.
    void Execute();

    QString fSnippetName;
    bool fUserDefined = false;
    bool fNewTab = false;
    INotifierPtr fNotifier;
};

// Shows a category given by ID.
class TCategoryAction : public QAction, public ISetNotifier
{
public:
    explicit TCategoryAction(QObject* owner);

    QString CatID() const { return fCatID; }
    void SetCatID(const QString& value) { fCatID = value; }
    bool NewTab() const { return fNewTab; }
    void SetNewTab(bool value) { fNewTab = value; }

    // ISetNotifier
    void SetNotifier(const INotifierPtr& notifier) override { fNotifier = notifier; }

private:
    void Execute();

    QString fCatID;
    bool fNewTab = false;
    INotifierPtr fNotifier;
};

class TViewItemAction : public QAction
{
public:
    explicit TViewItemAction(QObject* owner);

    IViewPtr ViewItem() const { return fViewItem; }
    void SetViewItem(const IViewPtr& value) { fViewItem = value; }
    bool NewTab() const { return fNewTab; }
    void SetNewTab(bool value) { fNewTab = value; }

private:
    IViewPtr fViewItem;
    bool fNewTab = false;
};

class TDetailTabAction : public QAction
{
public:
    explicit TDetailTabAction(QObject* owner);

    int TabIndex() const { return fTabIndex; }
    void SetTabIndex(int value) { fTabIndex = value; }

private:
    int fTabIndex = 0;
};

class TEditSnippetAction : public QAction
{
public:
    explicit TEditSnippetAction(QObject* owner);

    QString SnippetName() const { return fSnippetName; }
    void SetSnippetName(const QString& value) { fSnippetName = value; }

private:
    QString fSnippetName;
};

class TShowPrefsPageAction : public QAction
{
public:
    explicit TShowPrefsPageAction(QObject* owner);

    QString FrameClassName() const { return fFrameClassName; }
    void SetFrameClassName(const QString& value) { fFrameClassName = value; }

private:
    QString fFrameClassName;
};
