#pragma once

#include "IntfCommon.h"
#include "UContainers.h"
#include "UMultiCastEvents.h"
#include "USnippetIDs.h"

#include <QDateTime>
#include <QList>
#include <memory>

// The user's favourite snippets, in the order they were added, each with the local time it was
// last opened from the favourites list.

struct TFavourite
{
    TSnippetID SnippetID;
    QDateTime LastAccessed;

    // The same entry: the snippet IDs are equal.
    friend bool operator==(const TFavourite& left, const TFavourite& right)
    {
        return left.SnippetID == right.SnippetID;
    }
};

// What listeners of a favourites list receive (std::dynamic_pointer_cast the event information).
class IFavouritesChangeEventInfo : public virtual IInterface
{
public:
    virtual TCollectionNotification GetAction() const = 0;
    virtual TFavourite GetFavourite() const = 0;
};

class TFavourites
{
public:
    class TEventInfo : public IFavouritesChangeEventInfo
    {
    public:
        TEventInfo(TCollectionNotification action, const TFavourite& favourite);
        TCollectionNotification GetAction() const override { return fAction; }
        TFavourite GetFavourite() const override { return fFavourite; }

    private:
        TCollectionNotification fAction;
        TFavourite fFavourite;
    };

    using const_iterator = QList<TFavourite>::const_iterator;

    TFavourites();
    // Freeing the list tells no listener.
    ~TFavourites();
    TFavourites(const TFavourites&) = delete;
    TFavourites& operator=(const TFavourites&) = delete;

    // Appends an entry; the snippet must not be a favourite yet.
    void Add(const TSnippetID& snippetID, const QDateTime& dateStamp);
    void Remove(const TSnippetID& snippetID);
    // The old ID must be a favourite and the new one not (IDs differing only in letter case are
    // the same ID, which changes nothing). The new entry goes last, with the old entry's time.
    void Replace(const TSnippetID& oldSnippetID, const TSnippetID& newSnippetID);
    // Sets the entry's time to now, in its place.
    void Touch(const TSnippetID& snippetID);
    void Clear();
    bool IsFavourite(const TSnippetID& snippetID) const;
    bool IsEmpty() const { return fList.isEmpty(); }
    int Count() const { return int(fList.size()); }
    const_iterator begin() const { return fList.cbegin(); }
    const_iterator end() const { return fList.cend(); }

    // Listeners get the list as sender and an IFavouritesChangeEventInfo for every entry added
    // or removed, at once: Replace and Touch are a removal and an addition.
    void AddListener(const TNotifyEventInfo& listener);
    void RemoveListener(const TNotifyEventInfo& listener);

private:
    int IndexOf(const TSnippetID& snippetID) const;
    void Notify(TCollectionNotification action, const TFavourite& favourite);

    QList<TFavourite> fList;
    std::unique_ptr<TMultiCastEvents> fListeners;
};
