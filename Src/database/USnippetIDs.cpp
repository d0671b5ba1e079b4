#include "USnippetIDs.h"

#include "UContainers.h"
#include "UExceptions.h"
#include "UStrUtils.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <optional>
#include <set>

TSnippetID::TSnippetID(const QString& name, bool userDefined)
    : fName(name), fUserDefined(userDefined)
{
}

int TSnippetID::Compare(const TSnippetID& left, const TSnippetID& right)
{
    const int result = StrCompareText(left.fName, right.fName);
    if (result != 0)
        return result;
    // Main database (False) before user database (True).
    return int(left.fUserDefined) - int(right.fUserDefined);
}

struct TSnippetIDList::TIndex
{
    // The names exactly as added, main-database IDs in the first set and user-database ones in
    // the second: an ID asked for exactly as it was added is found without comparing text.
    QSet<QString> Exact[2];
    // Every ID in ID order, for the IDs that are not found exactly: the same name in other
    // letter case, or in another form the locale's order holds level. Made at the first such
    // question and only for the locale of that time, as ID order follows the locale.
    std::optional<std::set<TSnippetID>> Ordered;
    QLocale OrderedLocale;

    explicit TIndex(const QList<TSnippetID>& ids)
    {
        // Room for every ID at once: growing the sets would hash the names again.
        const auto user = std::count_if(ids.cbegin(), ids.cend(),
                                        [](const TSnippetID& id) { return id.UserDefined(); });
        Exact[0].reserve(ids.size() - user);
        Exact[1].reserve(user);
        for (const TSnippetID& id : ids)
            Exact[id.UserDefined()].insert(id.Name());
    }

    void Add(const TSnippetID& id)
    {
        Exact[id.UserDefined()].insert(id.Name());
        if (Ordered && OrderedLocale != QLocale())
            Ordered.reset();
        if (Ordered)
            Ordered->insert(id);
    }

    bool Contains(const TSnippetID& id, const QList<TSnippetID>& ids)
    {
        if (Exact[id.UserDefined()].contains(id.Name()))
            return true;
        if (ids.isEmpty())
            return false;
        const QLocale locale;
        if (!Ordered || OrderedLocale != locale) {
            Ordered.emplace(ids.cbegin(), ids.cend());
            OrderedLocale = locale;
        }
        return Ordered->find(id) != Ordered->end();
    }
};

TSnippetIDList::TSnippetIDList() = default;

TSnippetIDList::~TSnippetIDList() = default;

TSnippetIDList::TSnippetIDList(const TSnippetIDList& other) : fList(other.fList) {}

TSnippetIDList& TSnippetIDList::operator=(const TSnippetIDList& other)
{
    if (this != &other) {
        fList = other.fList;
        fIndex.reset();
    }
    return *this;
}

void TSnippetIDList::Assign(const IInterface& Src)
{
    const auto* src = dynamic_cast<const ISnippetIDList*>(&Src);
    Assert(src != nullptr, "TSnippetIDList.Assign: Src must support ISnippetIDList");
    // Copy before clearing, so that assigning the list to itself does not empty it.
    QList<TSnippetID> ids;
    ids.reserve(src->Count());
    for (const TSnippetID& id : *src)
        ids.append(id);
    fList = std::move(ids);
    fIndex.reset();
}

void TSnippetIDList::Clear()
{
    fList.clear();
    fIndex.reset();
}

int TSnippetIDList::Add(const TSnippetID& id)
{
    fList.append(id);
    if (fIndex)
        fIndex->Add(id);
    return Count() - 1;
}

bool TSnippetIDList::Contains(const TSnippetID& id) const
{
    if (!fIndex)
        fIndex = std::make_unique<TIndex>(fList);
    return fIndex->Contains(id, fList);
}

int TSnippetIDList::Count() const
{
    return static_cast<int>(fList.size());
}

TSnippetID TSnippetIDList::GetItem(int idx) const
{
    if (idx < 0 || idx >= Count())
        UContainers::RaiseIndexOutOfRange(idx, fList.size());
    return fList[idx];
}

void TSnippetIDList::SetItem(int idx, const TSnippetID& value)
{
    if (idx < 0 || idx >= Count())
        UContainers::RaiseIndexOutOfRange(idx, fList.size());
    fList[idx] = value;
    // The old ID may be held elsewhere in the list too: the index is made again when asked.
    fIndex.reset();
}
