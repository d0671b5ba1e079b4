#include "USnippetIDs.h"

#include "UContainers.h"
#include "UExceptions.h"
#include "UStrUtils.h"

#include <QHash>
#include <QLocale>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

TSnippetID::TSnippetID(const QString& name, bool userDefined)
    : fName(name), fUserDefined(userDefined)
{
}

TSnippetID::TSnippetID(const QString& name, bool userDefined, TFoldedNameHash hash)
    : fName(name), fHashValue(hash.Value()), fHashState(hash.State()), fUserDefined(userDefined)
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

bool TSnippetIDText::IsPlainName(QStringView name)
{
    return std::all_of(name.cbegin(), name.cend(), [](QChar ch) {
        const char16_t c = ch.unicode();
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'_';
    });
}

bool TSnippetIDText::PlainNamesFold(const QLocale& locale)
{
    // The C locale compares by Unicode case folding; the others here have no rule of their own
    // for ASCII letters, digits or the underscore. The ID list tests check each of them.
    switch (locale.language()) {
    case QLocale::C:
    case QLocale::English:
    case QLocale::German:
    case QLocale::French:
    case QLocale::Italian:
    case QLocale::Spanish:
    case QLocale::Portuguese:
    case QLocale::Dutch:
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Greek:
    case QLocale::Polish:
    case QLocale::Japanese:
    case QLocale::Chinese:
    case QLocale::Korean:
        return true;
    default:
        return false;
    }
}

QString TSnippetIDText::FoldedPlainName(QStringView name)
{
    QString result = name.toString();
    for (QChar& ch : result)
        if (ch.unicode() >= u'A' && ch.unicode() <= u'Z')
            ch = QChar(ch.unicode() + (u'a' - u'A'));
    return result;
}

namespace
{

// A hash table of indexes into the ID list, each with 32 bits of its entry's hash beside it, so
// that looking a name up reads the list only where the hashes agree; eight bytes an entry, so
// that a large list's table stays small. Open addressing with linear probing; never more than
// half full.
class TIDTable
{
public:
    // The index of the entry sought, or -1; Equal(index) tells whether the entry at that index
    // of the list is the one.
    template <class Equal> int Find(std::uint32_t hash, Equal&& equal) const
    {
        if (fSlots.empty())
            return -1;
        for (std::size_t i = hash & fMask;; i = (i + 1) & fMask) {
            const TSlot& slot = fSlots[i];
            if (slot.Index < 0)
                return -1;
            if (slot.Hash == hash && equal(slot.Index))
                return slot.Index;
        }
    }

    // Adds the entry unless an equal one is held.
    template <class Equal> void Insert(std::uint32_t hash, int index, Equal&& equal)
    {
        if (Find(hash, equal) >= 0)
            return;
        if ((fCount + 1) * 2 > fSlots.size())
            Grow(std::max<std::size_t>(16, fSlots.size() * 2));
        Place({hash, index});
        ++fCount;
    }

    // Fetches the place where the entry of that hash would be looked for.
    void Prefetch(std::uint32_t hash) const
    {
        if (!fSlots.empty())
            UContainers::Prefetch(&fSlots[hash & fMask]);
    }

    void Reserve(qsizetype count)
    {
        std::size_t size = 16;
        while (size < std::size_t(count) * 2)
            size *= 2;
        if (size > fSlots.size())
            Grow(size);
    }

private:
    struct TSlot
    {
        std::uint32_t Hash = 0;
        std::int32_t Index = -1; // -1: free
    };

    void Place(const TSlot& entry)
    {
        std::size_t i = entry.Hash & fMask;
        while (fSlots[i].Index >= 0)
            i = (i + 1) & fMask;
        fSlots[i] = entry;
    }

    void Grow(std::size_t size)
    {
        std::vector<TSlot> old(size);
        old.swap(fSlots);
        fMask = size - 1;
        for (const TSlot& slot : old)
            if (slot.Index >= 0)
                Place(slot);
    }

    std::vector<TSlot> fSlots;
    std::size_t fMask = 0;
    std::size_t fCount = 0;
};

// 32 bits of a hash, with the flag mixed in: a main and a user ID of one name hash apart.
std::uint32_t Mix(std::size_t hash, bool user)
{
    std::uint64_t x = std::uint64_t(hash) ^ (user ? 0x9E3779B97F4A7C15ull : 0);
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    return std::uint32_t(x);
}

std::uint32_t NameHash(QStringView name, bool user)
{
    return Mix(qHash(name, 0), user);
}

// Each plain character folded (ASCII capitals lowered), zero for every other one.
constexpr std::array<char16_t, 128> cPlainFolded = [] {
    std::array<char16_t, 128> table{};
    for (char16_t c = u'a'; c <= u'z'; ++c)
        table[c] = c;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        table[c] = char16_t(c + (u'a' - u'A'));
    for (char16_t c = u'0'; c <= u'9'; ++c)
        table[c] = c;
    table[u'_'] = u'_';
    return table;
}();

// Whether the name is plain, and if so the hash of its folded form, in one pass over its text:
// a search asks this of every snippet that the next ID of the list does not settle.
bool PlainFoldedHash(QStringView name, bool user, std::uint32_t& hash)
{
    std::uint64_t h = 0xcbf29ce484222325ull; // FNV-1a over the folded characters
    for (const QChar ch : name) {
        const char16_t c = ch.unicode();
        const char16_t folded = c < cPlainFolded.size() ? cPlainFolded[c] : 0;
        if (folded == 0)
            return false;
        h = (h ^ folded) * 0x100000001b3ull;
    }
    hash = Mix(h, user);
    return true;
}

// The hash of a name asked for: the one given with it, else made now.
bool PlainFoldedHash(QStringView name, bool user, TFoldedNameHash given, std::uint32_t& hash)
{
    if (!given.Known())
        return PlainFoldedHash(name, user, hash);
    hash = given.Value();
    return given.Plain();
}

} // namespace

TFoldedNameHash TFoldedNameHash::Of(QStringView name, bool userDefined)
{
    TFoldedNameHash hash;
    hash.fState = PlainFoldedHash(name, userDefined, hash.fValue) ? cPlain : cNotPlain;
    return hash;
}

struct TSnippetIDList::TIndex
{
    // The tables below are asked in this order, each made at the first question it must answer.

    // The index after the last ID found. A search asks for the snippets in ID order, and a
    // selection most often holds its IDs in that order too, so the ID asked next is likely the
    // one there: that is tried first, reading the list in order, before any table.
    qsizetype Next = 0;

    // The plain names ignoring ASCII case, while every name held is plain and the locale folds
    // plain names (see TSnippetIDText): then this alone answers for a plain name. Made for the
    // locale of that time.
    std::optional<TIDTable> Folded;
    std::vector<std::uint32_t> FoldedHashes; // of each ID, while the table is usable
    bool FoldedMade = false;
    bool FoldedUsable = false;
    QLocale FoldedLocale;

    // Each ID by where its name's characters are: a name asked for that shares its text with one
    // held (a selection made from the snippets themselves) is found without reading the text. The
    // text a QString shares is never changed in place, so the same characters and length are the
    // same name. Sixteen bytes a slot; names too long for the packed length are left to Exact.
    struct TShared
    {
        const QChar* Data = nullptr;   // null: free
        std::uint32_t SizeAndFlag = 0; // length shifted left by one, the flag in bit 0
        std::int32_t Index = 0;        // of the first such ID in the list
    };
    std::vector<TShared> Shared;
    std::size_t SharedMask = 0;
    std::size_t SharedCount = 0;
    bool SharedMade = false;

    // Otherwise the names exactly as added: an ID asked for as it was added is found without
    // comparing text by the locale's rules.
    std::optional<TIDTable> Exact;

    // Every ID in ID order, for the rest: the same name in other letter case, or in another form
    // the locale's order holds level. Made at the first such question, for the locale of that
    // time, as ID order follows the locale.
    std::optional<std::set<TSnippetID>> Ordered;
    QLocale OrderedLocale;

    void MakeShared(const QList<TSnippetID>& ids)
    {
        SharedMade = true;
        std::size_t size = 16;
        while (size < std::size_t(ids.size()) * 2)
            size *= 2;
        GrowShared(size);
        for (int i = 0; i < int(ids.size()); ++i)
            AddShared(ids, i);
    }

    static bool SharedKey(const QString& name, bool user, std::uint32_t& key)
    {
        if (name.size() >= (qsizetype(1) << 31))
            return false;
        key = std::uint32_t(name.size()) << 1 | std::uint32_t(user);
        return true;
    }

    static std::size_t SharedPlace(const QChar* data, std::uint32_t key)
    {
        std::uint64_t x = std::uint64_t(reinterpret_cast<std::uintptr_t>(data)) ^
                          (std::uint64_t(key) << 40) ^ key;
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        return std::size_t(x);
    }

    // The index of an ID whose name shares Name's text, or -1.
    int FindShared(const QString& name, bool user) const
    {
        std::uint32_t key;
        if (!SharedKey(name, user, key))
            return -1;
        const QChar* data = name.constData();
        for (std::size_t i = SharedPlace(data, key) & SharedMask;; i = (i + 1) & SharedMask) {
            const TShared& slot = Shared[i];
            if (!slot.Data)
                return -1;
            if (slot.Data == data && slot.SizeAndFlag == key)
                return slot.Index;
        }
    }

    void PlaceShared(const TShared& entry)
    {
        std::size_t i = SharedPlace(entry.Data, entry.SizeAndFlag) & SharedMask;
        while (Shared[i].Data)
            i = (i + 1) & SharedMask;
        Shared[i] = entry;
    }

    void GrowShared(std::size_t size)
    {
        std::vector<TShared> old(size);
        old.swap(Shared);
        SharedMask = size - 1;
        for (const TShared& slot : old)
            if (slot.Data)
                PlaceShared(slot);
    }

    void AddShared(const QList<TSnippetID>& ids, int idx)
    {
        const TSnippetID& id = ids[idx];
        std::uint32_t key;
        if (!SharedKey(id.Name(), id.UserDefined(), key) ||
            FindShared(id.Name(), id.UserDefined()) >= 0)
            return;
        if ((SharedCount + 1) * 2 > Shared.size())
            GrowShared(Shared.size() * 2);
        PlaceShared({id.Name().constData(), key, idx});
        ++SharedCount;
    }

    static bool SameID(const QList<TSnippetID>& ids, int held, const QString& name, bool user)
    {
        // Names that share their text are equal without reading it.
        const QString& heldName = ids[held].Name();
        return ids[held].UserDefined() == user && heldName.size() == name.size() &&
               (heldName.constData() == name.constData() || heldName == name);
    }

    static bool SamePlainID(const QList<TSnippetID>& ids, int held, QStringView name, bool user)
    {
        return ids[held].UserDefined() == user &&
               QStringView(ids[held].Name()).compare(name, Qt::CaseInsensitive) == 0;
    }

    void AddExact(const QList<TSnippetID>& ids, int idx)
    {
        const TSnippetID& id = ids[idx];
        Exact->Insert(NameHash(id.Name(), id.UserDefined()), idx,
                      [&](int held) { return SameID(ids, held, id.Name(), id.UserDefined()); });
    }

    // Names held in a list of many IDs lie apart: a pass that reads their text fetches the text
    // of one some places ahead at each step.
    static void PrefetchName(const QList<TSnippetID>& ids, int i)
    {
        constexpr int ahead = 16;
        if (i + ahead < ids.size())
            UContainers::Prefetch(ids[i + ahead].Name().constData());
    }

    void MakeExact(const QList<TSnippetID>& ids)
    {
        Exact.emplace();
        Exact->Reserve(ids.size());
        for (int i = 0; i < ids.size(); ++i) {
            PrefetchName(ids, i);
            AddExact(ids, i);
        }
    }

    void AddFolded(const QList<TSnippetID>& ids, int idx)
    {
        const TSnippetID& id = ids[idx];
        std::uint32_t hash;
        if (!PlainFoldedHash(id.Name(), id.UserDefined(), id.FoldedNameHash(), hash)) {
            FoldedUsable = false;
            Folded.reset();
            FoldedHashes = {};
            return;
        }
        FoldedHashes.push_back(hash);
        Folded->Insert(hash, idx, [&](int held) {
            return SamePlainID(ids, held, id.Name(), id.UserDefined());
        });
    }

    void MakeFolded(const QList<TSnippetID>& ids, const QLocale& locale)
    {
        FoldedMade = true;
        FoldedLocale = locale;
        FoldedUsable = TSnippetIDText::PlainNamesFold(locale);
        Folded.reset();
        FoldedHashes = {};
        if (!FoldedUsable)
            return;
        // The hashes first, in list order, then the table: its places are at random, and each is
        // fetched some entries before it is filled. IDs made from snippets bring their hashes,
        // and their names are not read.
        std::vector<std::uint32_t> hashes(std::size_t(ids.size()));
        for (int i = 0; i < ids.size(); ++i) {
            const TFoldedNameHash given = ids[i].FoldedNameHash();
            if (!given.Known())
                PrefetchName(ids, i);
            if (!PlainFoldedHash(ids[i].Name(), ids[i].UserDefined(), given,
                                 hashes[std::size_t(i)])) {
                FoldedUsable = false;
                return;
            }
        }
        Folded.emplace();
        Folded->Reserve(ids.size());
        constexpr int ahead = 16;
        for (int i = 0; i < ids.size(); ++i) {
            if (i + ahead < ids.size())
                Folded->Prefetch(hashes[std::size_t(i + ahead)]);
            Folded->Insert(hashes[std::size_t(i)], i, [&](int held) {
                return SamePlainID(ids, held, ids[i].Name(), ids[i].UserDefined());
            });
        }
        FoldedHashes = std::move(hashes);
    }

    void Expect(const QString& name, bool user, TFoldedNameHash given, bool near) const
    {
        // Only once the questions have left the list's order (the folded table is made then):
        // until then the next ID of the list settles each, without reading the name's text.
        if (!FoldedMade || !FoldedUsable)
            return;
        if (given.Known()) {
            if (!near && given.Plain())
                Folded->Prefetch(given.Value());
            return;
        }
        if (!near) {
            UContainers::Prefetch(name.constData());
            return;
        }
        std::uint32_t hash;
        if (PlainFoldedHash(name, user, hash))
            Folded->Prefetch(hash);
    }

    // Takes in the last ID of the list.
    void Add(const QList<TSnippetID>& ids)
    {
        const int idx = int(ids.size()) - 1;
        const TSnippetID& id = ids[idx];
        if (SharedMade)
            AddShared(ids, idx);
        if (Exact)
            AddExact(ids, idx);
        if (FoldedMade && FoldedLocale != QLocale())
            FoldedMade = false; // made again for the new locale when next asked
        if (FoldedMade && FoldedUsable)
            AddFolded(ids, idx);
        if (Ordered && OrderedLocale != QLocale())
            Ordered.reset();
        if (Ordered)
            Ordered->insert(id);
    }

    bool Found(int idx)
    {
        if (idx < 0)
            return false;
        Next = idx + 1;
        return true;
    }

    // Whether the ID at Next is the one asked for. Names that differ in their folded hashes
    // differ, so the text is compared only where the hashes agree.
    bool IsNext(const QString& name, bool user, TFoldedNameHash given,
                const QList<TSnippetID>& ids) const
    {
        const TSnippetID& id = ids[Next];
        if (id.UserDefined() != user || id.Name().size() != name.size())
            return false;
        if (id.Name().constData() == name.constData())
            return true;
        if (given.Known() && FoldedMade && FoldedUsable && given.Plain() &&
            FoldedHashes[std::size_t(Next)] != given.Value())
            return false;
        return id.Name() == name;
    }

    bool Contains(const QString& name, bool user, TFoldedNameHash given,
                  const QList<TSnippetID>& ids, const QLocale& locale)
    {
        if (Next < ids.size() && IsNext(name, user, given, ids)) {
            ++Next;
            return true;
        }
        if (ids.isEmpty())
            return false;
        // While every name held is plain, a plain name is settled by its folded form alone: one
        // pass over its text (none, when its hash is given) and one look in a small table,
        // whether it is held or not (a stored selection of some of the snippets is asked for
        // every snippet).
        if (!FoldedMade || FoldedLocale != locale)
            MakeFolded(ids, locale);
        std::uint32_t hash;
        if (FoldedUsable && PlainFoldedHash(name, user, given, hash))
            return Found(
                Folded->Find(hash, [&](int held) { return SamePlainID(ids, held, name, user); }));
        if (!SharedMade)
            MakeShared(ids);
        if (Found(FindShared(name, user)))
            return true;
        if (!Exact)
            MakeExact(ids);
        if (Found(Exact->Find(NameHash(name, user),
                              [&](int held) { return SameID(ids, held, name, user); })))
            return true;
        if (!Ordered || OrderedLocale != locale) {
            Ordered.emplace(ids.cbegin(), ids.cend());
            OrderedLocale = locale;
        }
        return Ordered->find(TSnippetID(name, user)) != Ordered->end();
    }
};

TSnippetIDList::TSnippetIDList() = default;

TSnippetIDList::~TSnippetIDList() = default;

TSnippetIDList::TSnippetIDList(const TSnippetIDList& other) : fList(other.fList) {}

TSnippetIDList::TSnippetIDList(QList<TSnippetID>&& ids) : fList(std::move(ids)) {}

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
        fIndex->Add(fList);
    return Count() - 1;
}

bool TSnippetIDList::Contains(const TSnippetID& id) const
{
    return Contains(id.Name(), id.UserDefined());
}

bool TSnippetIDList::Contains(const QString& name, bool userDefined) const
{
    return Contains(name, userDefined, TFoldedNameHash(), QLocale());
}

bool TSnippetIDList::Contains(const QString& name, bool userDefined, TFoldedNameHash hash,
                              const QLocale& locale) const
{
    if (!fIndex)
        fIndex = std::make_unique<TIndex>();
    return fIndex->Contains(name, userDefined, hash, fList, locale);
}

void TSnippetIDList::Expect(const QString& name, bool userDefined, TFoldedNameHash hash,
                            bool near) const
{
    if (fIndex)
        fIndex->Expect(name, userDefined, hash, near);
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
