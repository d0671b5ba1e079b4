/*
 * Puts checks, questions and dialogs in front of the operations of the database, which it reaches
 * through Database() and, for changes, through Edit(). Commands that need a window from elsewhere
 * go through the hooks, so SetWindowHooks has to come before them. Saving, backing up and
 * restoring share one path: a wait class wraps the operation in a function, RunThreadWithWaitDlg
 * runs that on a TUserDBThread behind the wait dialog, and the caller gets control back only after
 * the thread has ended. The two file dialogs check the chosen name before they let themselves
 * close.
 */
#include "UUserDBMgr.h"

#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "FmAddCategoryDlg.h"
#include "FmDeleteCategoryDlg.h"
#include "FmDuplicateSnippetDlg.h"
#include "FmRenameCategoryDlg.h"
#include "FmWaitDlg.h"
#include "UCommonDlg.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UMessageBox.h"
#include "UReservedCategories.h"
#include "USnippetIDs.h"
#include "UUserDBBackup.h"
#include "UView.h"
#include "UWaitForThreadUI.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace
{
constexpr unsigned cPauseBeforeDisplay = 500;
constexpr unsigned cMinDisplayTime = 1000;

QString Tr(const char* text)
{
    // The free functions and local dialog classes here have no translation context of their own,
    // so all texts are looked up under this one; renaming it would lose their translations.
    return QCoreApplication::translate("TUserDBMgr", text);
}

TUserDBMgr::TWindowHooks& Hooks()
{
    // Created on first use, so it does not depend on the order in which static objects are set up.
    // Every hook is empty until SetWindowHooks is called.
    static TUserDBMgr::TWindowHooks hooks;
    return hooks;
}

IDatabaseEditPtr Edit()
{
    // The cast gives null for a database that does not implement IDatabaseEdit. Callers use the
    // result without a test, so the installed database must implement it.
    return std::dynamic_pointer_cast<IDatabaseEdit>(Database());
}

std::shared_ptr<ISnippetView> AsSnippetView(const std::shared_ptr<IView>& view)
{
    // Gives null both for a view of another kind and for a null view; CanEdit and CanDuplicate
    // turn that into false.
    return std::dynamic_pointer_cast<ISnippetView>(view);
}

// The display names of the snippets of IDs, in the list's order, joined for a message.
QString DisplayNames(const ISnippetIDListPtr& ids)
{
    QStringList names;
    const TSnippetList* all = Database()->GetSnippets();
    // An ID that no longer matches a snippet is left out of the text.
    for (int i = 0; i < ids->Count(); ++i)
        if (const TSnippet* snippet = all->Find(ids->GetItem(i)))
            names.append(snippet->DisplayName());
    // The separator starts a new line with four spaces, the same indent the messages put before
    // the first name, so the names line up.
    return names.join(QStringLiteral(",\r\n    "));
}

// The name typed in a file dialog's name box, made absolute in the dialog's current folder.
QString TypedFileName(const TFileDialogEx& dlg)
{
    const QString typed = dlg.EditedText();
    if (typed.isEmpty())
        return QString();
    if (QFileInfo(typed).isAbsolute())
        return QDir::cleanPath(typed);
    // In the folder "/data/docs", typing "../old.bak" gives "/data/old.bak".
    return QDir::cleanPath(dlg.directory().absoluteFilePath(typed));
}

// "Save Backup": closes only on a new file, or an existing one the user agrees to overwrite.
class TSaveBackupDlg : public TSaveDialogEx
{
public:
    explicit TSaveBackupDlg(QWidget* owner) : TSaveDialogEx(owner)
    {
        // Asked here, in the program's own words, instead of by the file dialog.
        setOption(QFileDialog::DontConfirmOverwrite, true);
    }

protected:
    // A file dialog closes through done, so returning without calling the inherited method keeps
    // it open for another choice. Cancelling skips the check.
    void done(int result) override
    {
        if (result == QDialog::Accepted) {
            const QString name = TypedFileName(*this);
            if (!name.isEmpty() && QFileInfo::exists(name) &&
                !TMessageBox::Confirm(
                    this, Format(Tr("\"%s\" already exists. OK to overwrite?"), {name})))
                return;
        }
        TSaveDialogEx::done(result);
    }
};

// "Open Backup File": closes only on a file that exists.
class TOpenBackupDlg : public TOpenDialogEx
{
public:
    explicit TOpenBackupDlg(QWidget* owner) : TOpenDialogEx(owner)
    {
        // Any name is accepted by the dialog itself, so that the check below is the one the
        // user meets.
        setFileMode(QFileDialog::AnyFile);
    }

protected:
    void done(int result) override
    {
        if (result == QDialog::Accepted) {
            const QString name = TypedFileName(*this);
            // isFile is false for a folder and for an empty name as well, so these also bring up
            // the message and keep the dialog open.
            if (!QFileInfo(name).isFile()) {
                TMessageBox::Error(this, Format(Tr("\"%s\" does not exist."), {name}));
                return;
            }
        }
        TOpenDialogEx::done(result);
    }
};

// A job on the worker; its error is kept for the user-interface thread.
class TUserDBThread : public QThread
{
public:
    explicit TUserDBThread(std::function<void()> job) : fJob(std::move(job)) {}
    std::exception_ptr FatalException() const { return fFatalException; }

protected:
    void run() override
    {
        // An exception that left run() would end the whole program. Catching everything and
        // keeping it as an exception_ptr preserves its type; the member is to be read only after
        // the thread has finished.
        try {
            fJob();
        } catch (...) {
            fFatalException = std::current_exception();
        }
    }

private:
    std::function<void()> fJob;
    std::exception_ptr fFatalException;
};
} // namespace

// TUserDBMgr

void TUserDBMgr::SetWindowHooks(const TWindowHooks& hooks)
{
    // Replaces the whole set at once: a hook left empty in the new set is no longer installed,
    // even if the former set had it.
    Hooks() = hooks;
}

const TUserDBMgr::TWindowHooks& TUserDBMgr::WindowHooks()
{
    return Hooks();
}

std::unique_ptr<TCategoryList> TUserDBMgr::CreateUserCatList(bool includeReserved)
{
    auto result = std::make_unique<TCategoryList>();
    // Categories are added as the pointers the database holds, so the list must not be used after
    // one of them is deleted.
    for (TCategory* cat : *Database()->GetCategories())
        if (cat->UserDefined() && (includeReserved || !TReservedCategories::IsReserved(cat)))
            result->Add(cat);
    return result;
}

bool TUserDBMgr::CanEdit(const std::shared_ptr<IView>& view)
{
    Assert(view != nullptr, "TUserDBMgr.CanEdit: ViewItem is nil");
    const auto snippetView = AsSnippetView(view);
    return snippetView && snippetView->GetSnippet()->UserDefined();
}

bool TUserDBMgr::CanDuplicate(const std::shared_ptr<IView>& view)
{
    return AsSnippetView(view) != nullptr;
}

bool TUserDBMgr::CanSave()
{
    return Edit()->Updated();
}

bool TUserDBMgr::CanDeleteACategory()
{
    // Asks for the same list DeleteACategory passes to its dialog, so the answer is true exactly
    // when that dialog has a category to offer. CanRenameACategory and RenameACategory are paired
    // in the same way.
    return CreateUserCatList(false)->Count() > 0;
}

bool TUserDBMgr::CanRenameACategory()
{
    return CreateUserCatList(true)->Count() > 0;
}

void TUserDBMgr::AddSnippet()
{
    Assert(bool(Hooks().AddNewSnippet), "TUserDBMgr.AddSnippet: No snippet editor is installed");
    Hooks().AddNewSnippet();
}

void TUserDBMgr::EditSnippet(const QString& snippetName)
{
    // Looked up before the editor opens, because the hook is promised a snippet that exists in the
    // user database.
    if (!Database()->GetSnippets()->Find(snippetName, true))
        throw EBug(QStringLiteral("TUserDBMgr.EditSnippet: Snippet not in user database"));
    Assert(bool(Hooks().EditSnippet), "TUserDBMgr.EditSnippet: No snippet editor is installed");
    Hooks().EditSnippet(snippetName);
}

void TUserDBMgr::DuplicateSnippet(const std::shared_ptr<IView>& view)
{
    // Also guarantees that the cast on the next line gives a snippet view and not null.
    Assert(CanDuplicate(view), "TUserDBMgr.DuplicateSnippet: ViewItem can't be duplicated");
    TDuplicateSnippetDlg::Execute(nullptr, AsSnippetView(view)->GetSnippet());
}

void TUserDBMgr::DeleteSnippet(const std::shared_ptr<IView>& view)
{
    const auto snippetView = AsSnippetView(view);
    Assert(snippetView != nullptr, "TUserDBMgr.Delete: Current view is not a snippet");
    TSnippet* snippet = snippetView->GetSnippet();
    Assert(snippet->UserDefined(), "TUserDBMgr.Delete: Snippet must be user defined");
    // Dependents rule the deletion out, so they are tested before anything is asked. Referrers
    // only lose an entry in their cross-references, so they merely change the wording of the
    // question.
    const ISnippetIDListPtr dependents = Edit()->GetDependents(snippet);
    if (dependents->Count() > 0) {
        TMessageBox::Error(nullptr, Format(Tr("Sorry, this snippet can't be deleted. It is "
                                              "required by the following snippets:\r\n    %s"),
                                           {DisplayNames(dependents)}));
        return;
    }
    const ISnippetIDListPtr referrers = Edit()->GetReferrers(snippet);
    // The placeholders in the longer text count from 0: %0:s is the snippet itself and %1:s the
    // list of referrers.
    const QString question =
        referrers->Count() == 0
            ? Format(Tr("Please confirm you wish to delete %s"), {snippet->DisplayName()})
            : Format(Tr("Please confirm you wish to delete %0:s.\r\n\r\nDeleting this snippet "
                        "will also remove it from the cross reference list of the following "
                        "snippets:\r\n    %1:s"),
                     {snippet->DisplayName(), DisplayNames(referrers)});
    if (TMessageBox::Confirm(nullptr, question))
        Edit()->DeleteSnippet(snippet);
}

void TUserDBMgr::AddCategory()
{
    TAddCategoryDlg::Execute(nullptr);
}

void TUserDBMgr::DeleteACategory()
{
    const auto cats = CreateUserCatList(false);
    TDeleteCategoryDlg::Execute(nullptr, *cats);
}

void TUserDBMgr::RenameACategory()
{
    const auto cats = CreateUserCatList(true);
    TRenameCategoryDlg::Execute(nullptr, *cats);
}

void TUserDBMgr::MoveDatabase()
{
    Assert(bool(Hooks().MoveUserData),
           "TUserDBMgr.MoveDatabase: No user data folder dialog is installed");
    Hooks().MoveUserData();
}

void TUserDBMgr::Save(QWidget* parent)
{
    TUserDBSaveUI::Execute(parent);
}

void TUserDBMgr::BackupDatabase(QWidget* parent)
{
    // The file dialog has no owner; the parent is used only for the wait dialog that follows.
    // Cancelling ends the method with nothing written.
    TSaveBackupDlg dlg(nullptr);
    dlg.SetTitle(Tr("Save Backup"));
    dlg.SetHelpKeyword(QStringLiteral("SaveBackupDlg"));
    if (dlg.Execute())
        TUserDBBackupUI::Execute(parent, dlg.FileName());
}

bool TUserDBMgr::RestoreDatabase(QWidget* parent)
{
    TOpenBackupDlg dlg(nullptr);
    dlg.SetTitle(Tr("Open Backup File"));
    dlg.SetHelpKeyword(QStringLiteral("RestoreBackupDlg"));
    // Cancelling is the one way to get false. An exception from the restore leaves the method
    // before it returns, so a caller that reloads on true does not do so after a failure that was
    // raised.
    if (!dlg.Execute())
        return false;
    TUserDBRestoreUI::Execute(parent, dlg.FileName());
    return true;
}

// Wait UIs

void TUserDBWaitUI::RunThreadWithWaitDlg(QWidget* parent, const std::function<void()>& job,
                                         const QString& caption)
{
    // Declared before the guard below on purpose: locals are destroyed in reverse order, so the
    // guard waits for the worker first and only then is the thread object destroyed. Destroying a
    // QThread that is still running aborts the program, which could otherwise happen when Run
    // throws.
    TUserDBThread thread(job);
    // The worker must have ended before its object goes, however the wait ended.
    struct TJoin
    {
        QThread& thread;
        ~TJoin() { thread.wait(); }
    } join{thread};
    TWaitForThreadUI::Run(&thread, TWaitDlg::CreateAutoFree(parent, caption), cMinDisplayTime,
                          cPauseBeforeDisplay);
}

void TUserDBSaveUI::Execute(QWidget* parent)
{
    // The function runs on the worker, so nothing that Save calls may touch a widget; Qt allows
    // that only on the main thread. The caption is translated here, before the worker starts.
    RunThreadWithWaitDlg(
        parent, [] { Edit()->Save(); }, Tr("Saving user database..."));
}

void TUserDBBackupUI::Execute(QWidget* parent, const QString& bakFileName)
{
    // The file name is copied into the function, and the backup object is both created and used on
    // the worker.
    RunThreadWithWaitDlg(
        parent, [bakFileName] { TUserDBBackup(bakFileName).Backup(); },
        Tr("Backing up database..."));
}

void TUserDBRestoreUI::Execute(QWidget* parent, const QString& bakFileName)
{
    // Same path as the backup, with Restore as the job. Control returns after the worker has
    // ended, so the caller can reload the database without running into the restore.
    RunThreadWithWaitDlg(
        parent, [bakFileName] { TUserDBBackup(bakFileName).Restore(); },
        Tr("Restoring database files..."));
}
