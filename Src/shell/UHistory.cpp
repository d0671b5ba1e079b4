/*
 * Keeps a list of views and a cursor that walks it; -1 and the length of the list are both legal
 * cursor values, standing before the first and after the last entry. NewItem records behind the
 * cursor, GoBack and GoForward move it by one, and SelectItem jumps to an entry that BackList or
 * ForwardList handed out. The object listens to the database from construction to destruction, so
 * entries also come and go without a call from the display code.
 */
#include "UHistory.h"

#include "DB.UMain.h"
#include "UExceptions.h"

THistory::THistory()
{
    Database()->AddChangeEventHandler(TNotifyEventInfo::Bind<&THistory::HandleDBChange>(this));
}

THistory::~THistory()
{
    // The binding must name the same method and object as in the constructor, or the database
    // would go on calling a destroyed history.
    Database()->RemoveChangeEventHandler(TNotifyEventInfo::Bind<&THistory::HandleDBChange>(this));
}

void THistory::Clear()
{
    fItems.clear();
    fCursor = -1;
}

void THistory::NewItem(const IViewPtr& viewItem)
{
    Assert(fCursor <= fItems.count(), "THistory.NewItem: fCursor too large");
    Assert(fCursor >= -1, "THistory.NewItem: fCursor too small");
    if (!viewItem || std::dynamic_pointer_cast<INulView>(viewItem))
        return;
    IViewPtr clone = TViewFactory::Clone(viewItem);
    // With 3 entries, cursor 2 moves to 3 and the view is appended. Cursor 0 moves to 1, so entry
    // 1 is replaced and entry 2 erased. Cursor 3, past the end, stays and appends.
    if (fCursor < fItems.count())
        ++fCursor;
    if (fCursor == fItems.count()) {
        fItems.append(clone);
        fCursor = fItems.count() - 1;
    } else {
        fItems[fCursor] = clone;
        fItems.erase(fItems.begin() + fCursor + 1, fItems.end());
    }
    if (fItems.count() > MaxEntries) {
        fItems.removeFirst();
        // Removing the first entry shifts the others down by one, so the cursor follows its view:
        // 51 entries with cursor 50 become 50 with cursor 49.
        --fCursor;
    }
}

void THistory::SelectItem(const IViewPtr& viewItem)
{
    for (int i = 0; i < fItems.count(); ++i) {
        // Compares pointers, which works for views taken from BackList or ForwardList, as these
        // hand out the stored objects. Moving the cursor here drops no entries.
        if (fItems[i] == viewItem) {
            fCursor = i;
            return;
        }
    }
    throw EBug(QStringLiteral("THistory.SelectItem: Selected view item not in history list"));
}

IViewPtr THistory::Current() const
{
    if (fCursor >= 0 && fCursor < fItems.count())
        return fItems[fCursor];
    return nullptr;
}

IViewPtr THistory::GoBack()
{
    // Stepping back from entry 0 leaves the cursor at -1 and returns null; GoForward then returns
    // entry 0 again.
    if (fCursor >= 0)
        --fCursor;
    return Current();
}

IViewPtr THistory::GoForward()
{
    if (fCursor < fItems.count())
        ++fCursor;
    return Current();
}

void THistory::BackList(QList<IViewPtr>& list) const
{
    list.clear();
    for (int i = fCursor - 1; i >= 0; --i)
        list.append(fItems[i]);
}

int THistory::BackListCount() const
{
    return std::max(fCursor, 0);
}

void THistory::ForwardList(QList<IViewPtr>& list) const
{
    list.clear();
    for (int i = fCursor + 1; i < fItems.count(); ++i)
        list.append(fItems[i]);
}

int THistory::ForwardListCount() const
{
    // A cursor of -1 before 3 entries gives 3; a cursor of 3, past the end, would give -1 and is
    // raised to 0.
    return std::max(int(fItems.count()) - fCursor - 1, 0);
}

void THistory::HandleDBChange(void*, const TEventInfo& evtInfo)
{
    auto evt = std::dynamic_pointer_cast<IDatabaseChangeEventInfo>(evtInfo);
    if (!evt)
        return;
    switch (evt->GetKind()) {
    case TDatabaseChangeEventKind::evSnippetAdded:
    case TDatabaseChangeEventKind::evCategoryAdded:
        NewItem(TViewFactory::CreateDBItemView(evt->GetInfo()));
        break;
    case TDatabaseChangeEventKind::evSnippetDeleted:
    case TDatabaseChangeEventKind::evSnippetChanged:
    case TDatabaseChangeEventKind::evCategoryDeleted:
    case TDatabaseChangeEventKind::evCategoryChanged:
        Clear();
        break;
    default:
        break;
    }
}
