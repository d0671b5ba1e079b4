/*
 * Holds the favourites in memory from the load in the constructor to the save in the destructor,
 * and follows database events in between. A renamed snippet takes two events: the one before the
 * change records the old ID, and the one after it swaps in the new ID. The favourites window works
 * on the same list through a plain pointer, so it must close before the list is freed.
 */
#include "Favourites.UManager.h"

#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "Favourites.UPersist.h"
#include "FmFavouritesDlg.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "ULogging.h"
#include "UMessageBox.h"

#include <QDateTime>
#include <QObject>

TFavouritesManager::TFavouritesManager(const INotifierPtr& notifier, TReportError reportError)
    : fFavourites(std::make_unique<TFavourites>()), fNotifier(notifier),
      fReportError(std::move(reportError))
{
    // Set before loading, because the handler below may need to report at once.
    if (!fReportError)
        fReportError = [](const QString& message) { TMessageBox::Error(nullptr, message); };
    try {
        TFavouritesPersist::LoadFavourites(*fFavourites);
    } catch (const EFavouritesPersist& e) {
        // Makes the destructor skip the save, which would otherwise replace the unreadable file.
        fFileKept = true;
        fReportError(Format(QObject::tr("Your favourites could not be read from \"%s\": %s\n\n"
                                        "The file is kept as it is: favourites you add now will "
                                        "not be saved"),
                            {TFavouritesPersist::FavouritesFileName(), e.Message()}));
    }
    Database()->AddChangeEventHandler(
        TNotifyEventInfo::Bind<&TFavouritesManager::DBChangeHandler>(this));
}

TFavouritesManager::~TFavouritesManager()
{
    // The binding holds a plain pointer to this object, so it has to be removed before the object
    // goes.
    Database()->RemoveChangeEventHandler(
        TNotifyEventInfo::Bind<&TFavouritesManager::DBChangeHandler>(this));
    TFavouritesDlg::Close();
    if (fFileKept)
        return;
    // Caught and reported here because an exception leaving a destructor ends the program.
    try {
        TFavouritesPersist::SaveFavourites(*fFavourites);
    } catch (const EFavouritesPersist& e) {
        fReportError(e.Message());
    }
}

bool TFavouritesManager::CanAddFavourite(const IViewPtr& view) const
{
    const auto snippetView = std::dynamic_pointer_cast<ISnippetView>(view);
    return snippetView && !fFavourites->IsFavourite(snippetView->GetSnippet()->ID());
}

void TFavouritesManager::AddFavourite(const IViewPtr& view)
{
    Assert(CanAddFavourite(view),
           "TFavouritesManager.AddFavourite: invalid view or already favourite");
    fFavourites->Add(std::dynamic_pointer_cast<ISnippetView>(view)->GetSnippet()->ID(),
                     QDateTime::currentDateTime());
}

void TFavouritesManager::ShowDialogue()
{
    TFavouritesDlg::Display(nullptr, fFavourites.get(), fNotifier);
}

void TFavouritesManager::DBChangeHandler(void* /*sender*/, const TEventInfo& evtInfo)
{
    const auto info = std::dynamic_pointer_cast<IDatabaseChangeEventInfo>(evtInfo);
    if (!info)
        return;
    const TSnippet* snippet = info->GetSnippet();
    switch (info->GetKind()) {
    case TDatabaseChangeEventKind::evBeforeSnippetDelete:
        // Handled before the deletion, while the snippet's ID can still be read.
        if (snippet && fFavourites->IsFavourite(snippet->ID()))
            fFavourites->Remove(snippet->ID());
        break;
    case TDatabaseChangeEventKind::evBeforeSnippetChange:
        if (snippet) {
            // The old ID is copied now, as the snippet may carry a new one by the time
            // evSnippetChanged arrives.
            fChangingSnippetID = snippet->ID();
            fChanging = fFavourites->IsFavourite(fChangingSnippetID);
        }
        break;
    case TDatabaseChangeEventKind::evSnippetChanged:
        // IDs differing only in letter case are the same ID: nothing to replace then.
        if (fChanging && snippet && !(snippet->ID() == fChangingSnippetID))
            fFavourites->Replace(fChangingSnippetID, snippet->ID());
        // Cleared even when nothing was replaced, so a later event cannot reuse the old ID.
        fChanging = false;
        break;
    default:
        break;
    }
}
