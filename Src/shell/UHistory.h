#pragma once

#include "UMultiCastEvents.h"
#include "UView.h"

#include <QList>

// The views the user displayed, oldest first, for the back and forward commands. It keeps its
// own copies of the views, so a later change of a view shown somewhere else does not change the
// history. Any change or deletion in the database makes older entries meaningless, so the
// history forgets everything then; a new snippet or category is recorded as the current entry.
class THistory
{
public:
    static constexpr int MaxEntries = 50;

    THistory();
    ~THistory();
    THistory(const THistory&) = delete;
    THistory& operator=(const THistory&) = delete;

    void Clear();
    // Records a copy of the view after the current entry, dropping every forward entry. Null
    // views are not recorded. The oldest entry goes once there are more than MaxEntries.
    void NewItem(const IViewPtr& viewItem);
    // Makes the entry that is this very view object (not an equal one) current; EBug when the
    // history does not hold it.
    void SelectItem(const IViewPtr& viewItem);
    // The entry before / after the current one, which becomes current; null past either end.
    IViewPtr GoBack();
    IViewPtr GoForward();
    // The entries before the current one, nearest first.
    void BackList(QList<IViewPtr>& list) const;
    int BackListCount() const;
    // The entries after the current one, nearest first.
    void ForwardList(QList<IViewPtr>& list) const;
    int ForwardListCount() const;

    // Index of the current entry, -1 when empty.
    int Cursor() const { return fCursor; }
    int Count() const { return fItems.count(); }

private:
    void HandleDBChange(void* sender, const TEventInfo& evtInfo);
    IViewPtr Current() const;

    QList<IViewPtr> fItems;
    int fCursor = -1;
};
