#pragma once

#include "Favourites.UFavourites.h"
#include "IntfNotifier.h"
#include "UMultiCastEvents.h"
#include "USnippetIDs.h"
#include "UView.h"

#include <QString>
#include <functional>
#include <memory>

// The main window's favourites: loaded from the favourites file when made and saved to it when
// freed, kept in step with the database (a deleted snippet leaves them, a renamed one keeps its
// place under its new name) and shown in the favourites window.
//
// A favourites file that cannot be read is left as it is: the user is told once, when it is
// read, and the manager never saves over it, so that nothing the file holds is lost.
class TFavouritesManager
{
public:
    // Shows a message to the user; the program's message box unless a test sets another.
    using TReportError = std::function<void(const QString& message)>;

    explicit TFavouritesManager(const INotifierPtr& notifier, TReportError reportError = {});
    ~TFavouritesManager();
    TFavouritesManager(const TFavouritesManager&) = delete;
    TFavouritesManager& operator=(const TFavouritesManager&) = delete;

    // A snippet view whose snippet is not a favourite yet.
    bool CanAddFavourite(const IViewPtr& view) const;
    // View must be one that CanAddFavourite accepts; the snippet's last use is now.
    void AddFavourite(const IViewPtr& view);
    // Opens the favourites window, or brings it to the front.
    void ShowDialogue();

    TFavourites& Favourites() const { return *fFavourites; }
    // The favourites file could not be read and will not be written.
    bool FileKept() const { return fFileKept; }

private:
    void DBChangeHandler(void* sender, const TEventInfo& evtInfo);

    std::unique_ptr<TFavourites> fFavourites;
    INotifierPtr fNotifier;
    TReportError fReportError;
    bool fFileKept = false;
    bool fChanging = false;
    TSnippetID fChangingSnippetID;
};
