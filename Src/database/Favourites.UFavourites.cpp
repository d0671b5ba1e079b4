/*
 * Keeps an ordered list of favourites and tells listeners about entries that come and go. Lookups
 * go through IndexOf, a linear search by snippet ID. Each change is made to fList before Notify
 * announces it, so a listener that looks at the list sees the new state.
 */
#include "Favourites.UFavourites.h"

#include "UExceptions.h"

TFavourites::TEventInfo::TEventInfo(TCollectionNotification action, const TFavourite& favourite)
    : fAction(action), fFavourite(favourite)
{
}

TFavourites::TFavourites() : fListeners(std::make_unique<TMultiCastEvents>(this)) {}

TFavourites::~TFavourites()
{
    // Detached first: the entries going with the list are no change anybody must hear of.
    fListeners.reset();
}

int TFavourites::IndexOf(const TSnippetID& snippetID) const
{
    for (int i = 0; i < int(fList.size()); ++i)
        if (fList[i].SnippetID == snippetID)
            return i;
    return -1;
}

void TFavourites::Notify(TCollectionNotification action, const TFavourite& favourite)
{
    // The event carries its own copy of the favourite, so it outlives the entry.
    if (fListeners)
        fListeners->TriggerEvents(std::make_shared<TEventInfo>(action, favourite));
}

void TFavourites::Add(const TSnippetID& snippetID, const QDateTime& dateStamp)
{
    Assert(!IsFavourite(snippetID), "TFavourites.Add: Snippet is already a favourite");
    const TFavourite favourite{snippetID, dateStamp};
    fList.append(favourite);
    Notify(TCollectionNotification::cnAdded, favourite);
}

void TFavourites::Remove(const TSnippetID& snippetID)
{
    const int idx = IndexOf(snippetID);
    // An ID that is not in the list is ignored without an event, whereas Touch and Replace assert.
    if (idx < 0)
        return;
    const TFavourite favourite = fList.takeAt(idx);
    Notify(TCollectionNotification::cnRemoved, favourite);
}

void TFavourites::Replace(const TSnippetID& oldSnippetID, const TSnippetID& newSnippetID)
{
    Assert(IsFavourite(oldSnippetID), "TFavourites.Replace: OldSnippetID is not a favourite");
    if (oldSnippetID == newSnippetID)
        return; // a change of letter case only: the same entry
    Assert(!IsFavourite(newSnippetID), "TFavourites.Replace: NewSnippetID is already a favourite");
    // Read before Remove, which takes the entry and its time away. Replacing A by D in A, B, C
    // gives B, C, D.
    const QDateTime lastAccessed = fList[IndexOf(oldSnippetID)].LastAccessed;
    Remove(oldSnippetID);
    Add(newSnippetID, lastAccessed);
}

void TFavourites::Touch(const TSnippetID& snippetID)
{
    const int idx = IndexOf(snippetID);
    Assert(idx >= 0, "TFavourites.Touch: Snippet is not a favourite");
    const TFavourite old = fList[idx];
    const TFavourite touched{old.SnippetID, QDateTime::currentDateTime()};
    // The list holds the touched entry before either event, so a listener finds it there even
    // during the removal event.
    fList[idx] = touched;
    Notify(TCollectionNotification::cnRemoved, old);
    Notify(TCollectionNotification::cnAdded, touched);
}

void TFavourites::Clear()
{
    // Each event is sent after its entry has gone: with three entries, listeners find 2, 1 and 0
    // left.
    while (!fList.isEmpty()) {
        const TFavourite favourite = fList.takeFirst();
        Notify(TCollectionNotification::cnRemoved, favourite);
    }
}

bool TFavourites::IsFavourite(const TSnippetID& snippetID) const
{
    return IndexOf(snippetID) >= 0;
}

void TFavourites::AddListener(const TNotifyEventInfo& listener)
{
    fListeners->AddHandler(listener);
}

void TFavourites::RemoveListener(const TNotifyEventInfo& listener)
{
    fListeners->RemoveHandler(listener);
}
