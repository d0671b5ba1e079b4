#pragma once

#include "UBaseObjects.h"

#include <QString>
#include <functional>
#include <memory>

class IView;
class QWidget;
class TCategoryList;

// The one place through which the main window changes the user database: it opens the editing
// dialogs, deletes snippets with their checks and confirmations, answers whether the main
// window's commands apply, and saves, backs up and restores the user database in a worker behind
// the wait dialog. The dialogs it opens have no owner.
class TUserDBMgr : public TNoConstructObject
{
public:
    // Windows of the program that the manager opens but does not build. The program installs
    // them at start-up; using an operation whose window is not installed fails with
    // EAssertionFailed naming the missing window.
    struct TWindowHooks
    {
        // The snippet editor on a new snippet.
        std::function<void()> AddNewSnippet;
        // The snippet editor on the user-defined snippet of that name, which exists.
        std::function<void(const QString& snippetName)> EditSnippet;
        // The dialog that moves the user data folder.
        std::function<void()> MoveUserData;
    };
    static void SetWindowHooks(const TWindowHooks& hooks);
    static const TWindowHooks& WindowHooks();

    // The view shows a user-defined snippet. View must not be null.
    static bool CanEdit(const std::shared_ptr<IView>& view);
    // The view shows a snippet of either database.
    static bool CanDuplicate(const std::shared_ptr<IView>& view);
    // The user database has unsaved changes.
    static bool CanSave();
    // There is a user-defined category that is not a reserved one.
    static bool CanDeleteACategory();
    // There is a user-defined category, reserved ones included.
    static bool CanRenameACategory();

    static void AddSnippet();
    // EBug when the user database has no snippet of that name.
    static void EditSnippet(const QString& snippetName);
    static void DuplicateSnippet(const std::shared_ptr<IView>& view);
    // Refuses a snippet that others depend on, naming them; otherwise asks first, naming the
    // snippets whose cross-references lose it.
    static void DeleteSnippet(const std::shared_ptr<IView>& view);
    static void AddCategory();
    static void DeleteACategory();
    static void RenameACategory();
    static void MoveDatabase();
    static void Save(QWidget* parent);
    // Asks for a file and backs the user database up into it.
    static void BackupDatabase(QWidget* parent);
    // Asks for a backup file and restores the user data folder from it. True when it was
    // restored: the caller then reloads the database.
    static bool RestoreDatabase(QWidget* parent);

    // A new list (not owning) of the user-defined categories, in the database's order, with or
    // without the reserved ones.
    static std::unique_ptr<TCategoryList> CreateUserCatList(bool includeReserved);
};

// Runs one user-database job in a worker while the wait dialog shows; the worker's error is
// raised again to the caller with its own class and message.
class TUserDBWaitUI : public TNoConstructObject
{
protected:
    static void RunThreadWithWaitDlg(QWidget* parent, const std::function<void()>& job,
                                     const QString& caption);
};

class TUserDBSaveUI : public TUserDBWaitUI
{
public:
    static void Execute(QWidget* parent);
};

class TUserDBBackupUI : public TUserDBWaitUI
{
public:
    static void Execute(QWidget* parent, const QString& bakFileName);
};

class TUserDBRestoreUI : public TUserDBWaitUI
{
public:
    static void Execute(QWidget* parent, const QString& bakFileName);
};
