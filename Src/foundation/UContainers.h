#pragma once

#include "UComparers.h"
#include "UDelphiRTL.h"
#include "UExceptions.h"

#include <QFlags>
#include <QString>
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

// Containers that stay sorted by a comparer at all times, an owning variant of each, and an
// enumerator over a fixed array.
//
// Comparers are IComparer objects (UComparers); a null comparer means the default comparer of the
// item or key type. Lookups are lower-bound binary searches, so Find reports the first of several
// equal items and the place a missing item would go. A list refuses an item equal to one it holds
// unless duplicates are permitted; a dictionary never holds two equal keys. The owning variants
// delete what they own as it leaves the container (deleted, removed, cleared, or the container
// freed); an item that was refused on adding still belongs to the caller.

// A container was asked to own something that is not an object it could delete.
class EInvalidCast : public EAssignable
{
    PELORIN_EXCEPTION_CLASS(EInvalidCast, EAssignable)
};

// The messages the containers raise. Kept in one place so callers and tests see the same texts.
namespace UContainers
{
QString DuplicateItemText();  // "Duplicate item not permitted"
QString ListDuplicatesText(); // "List contains duplicates"
QString KeyNotFoundText();    // "Key not found"
QString KeyNotObjectText();   // "Key must be a TObject to be owned"
QString ValueNotObjectText(); // "Value must be a TObject to be owned"
[[noreturn]] void RaiseListError(const QString& msg);
[[noreturn]] void RaiseInvalidCast(const QString& msg);
// Throws EBug: a container of a type without operator< was given no comparer.
[[noreturn]] void RaiseNoComparer();
// Throws std::out_of_range: an index outside 0..Count - 1 is a programming error.
[[noreturn]] void RaiseIndexOutOfRange(std::ptrdiff_t index, std::size_t count);

// Where a lower-bound search over N sorted items ended: Index is the first item that does not
// sort before the one looked for (N when none), Known the comparison made at KnownAt (-1: none).
struct TLowerBound
{
    int Index = 0;
    int KnownAt = -1;
    int Known = 0;
};

// The lower bound, looked for first next to Hint and a few steps out from there before the rest
// is searched: items added or found mostly in order sort next to the one before, so a right
// hint costs two comparisons. A hint outside 0..N gives a plain binary search. Compare(I) tells
// how item I sorts against the one looked for (negative: before it).
template <class TCompare> TLowerBound HintedLowerBound(int n, int hint, const TCompare& compare)
{
    TLowerBound b;
    int low = 0;  // every item before Low sorts before the one looked for
    int high = n; // none from High on does
    if (hint >= 0 && hint <= n) {
        constexpr int cMaxSteps = 4;
        if (hint < n && (b.Known = compare(hint)) < 0) {
            low = hint + 1;
            for (int step = 1, i = 0; i < cMaxSteps && low + step - 1 < n; ++i, step *= 2) {
                const int probe = low + step - 1;
                const int c = compare(probe);
                if (c >= 0) {
                    high = probe;
                    b.KnownAt = probe;
                    b.Known = c;
                    break;
                }
                low = probe + 1;
            }
        } else {
            high = hint;
            if (hint < n)
                b.KnownAt = hint;
            for (int step = 1, i = 0; i < cMaxSteps && high - step >= low; ++i, step *= 2) {
                const int probe = high - step;
                const int c = compare(probe);
                if (c < 0) {
                    low = probe + 1;
                    break;
                }
                high = probe;
                b.KnownAt = probe;
                b.Known = c;
            }
        }
    }
    while (low < high) {
        const int mid = low + (high - low) / 2;
        const int c = compare(mid);
        if (c < 0) {
            low = mid + 1;
        } else {
            high = mid;
            b.KnownAt = mid;
            b.Known = c;
        }
    }
    b.Index = low;
    return b;
}

// Whether the item at a bound below N equals the one looked for, comparing only if the search
// did not already.
template <class TCompare> bool EqualAtBound(const TLowerBound& b, const TCompare& compare)
{
    return (b.KnownAt == b.Index ? b.Known : compare(b.Index)) == 0;
}

// Asks for the cache line at P to be fetched, for reading or (ForWrite) for writing. The empty
// asm that takes P keeps the request: the compiler counts a bare prefetch as no effect at all, so
// a function that does nothing else is taken for one without effects, and its calls are dropped.
template <bool ForWrite = false> inline void Prefetch(const void* p)
{
    __builtin_prefetch(p, ForWrite ? 1 : 0);
#if defined(__GNUC__)
    asm volatile("" : : "r"(p));
#endif
}
} // namespace UContainers

// What happened to an item of a container.
enum class TCollectionNotification
{
    cnAdded,
    cnRemoved,
    cnExtracted,
};

// The comparer a container uses: the one given, else the default comparer of T (operator<;
// ordinal for strings). A type without operator< must be given one.
template <class T> std::shared_ptr<IComparer<T>> ComparerOrDefault(std::shared_ptr<IComparer<T>> c)
{
    if (c)
        return c;
    if constexpr (requires(const T& a, const T& b) {
                      {
                          a < b
                          } -> std::convertible_to<bool>;
                  })
        return TComparer<T>::Default();
    else
        UContainers::RaiseNoComparer();
}

template <class R, class T>
concept ContainerRangeOf =
    std::ranges::input_range<R> && std::convertible_to<std::ranges::range_reference_t<R>, T>;

// A list kept in ascending comparer order.
template <class T> class TSortedList
{
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = const_iterator; // items may not be changed in place: that could break order
    using TNotifyEvent =
        std::function<void(const TSortedList& sender, const T& item, TCollectionNotification)>;

    TSortedList() : TSortedList(nullptr) {}
    explicit TSortedList(std::shared_ptr<IComparer<T>> comparer)
        : fComparer(ComparerOrDefault(std::move(comparer)))
    {
    }
    template <ContainerRangeOf<T> R>
    explicit TSortedList(const R& collection) : TSortedList(nullptr, collection)
    {
    }
    template <ContainerRangeOf<T> R>
    TSortedList(std::shared_ptr<IComparer<T>> comparer, const R& collection)
        : fComparer(ComparerOrDefault(std::move(comparer)))
    {
        AddRange(collection);
    }
    TSortedList(std::shared_ptr<IComparer<T>> comparer, std::initializer_list<T> values)
        : fComparer(ComparerOrDefault(std::move(comparer)))
    {
        AddRange(values);
    }

    // Freeing the list clears it, so every item is reported removed.
    virtual ~TSortedList() { Clear(); }

    TSortedList(const TSortedList&) = delete;
    TSortedList& operator=(const TSortedList&) = delete;

    // Inserts Item at its sorted place, before any items equal to it, and answers that index.
    // Raises EListError when an equal item is present and duplicates are not permitted; the list
    // is then unchanged.
    int Add(const T& item)
    {
        // Lists are often filled in order (a search copies matches out of a sorted list): an item
        // that sorts after the last one goes straight to the end with a single comparison.
        if (!fList.empty() && fComparer->Compare(fList.back(), item) < 0) {
            fList.push_back(item);
            Notify(item, TCollectionNotification::cnAdded);
            return Count() - 1;
        }
        int index;
        if (Find(item, index) && !fPermitDuplicates)
            UContainers::RaiseListError(UContainers::DuplicateItemText());
        fList.insert(fList.begin() + index, item);
        Notify(item, TCollectionNotification::cnAdded);
        return index;
    }

    // Add for an item whose place is likely Hint (a loader adding items mostly in order passes
    // the place after the last one): the search starts there and goes a few steps out before
    // it searches the rest, so a right hint costs two comparisons. The item goes where Add
    // would put it, and an equal item is refused as Add refuses it.
    int AddAt(const T& item, int hint)
    {
        const int n = Count();
        if (hint < 0 || hint > n)
            return Add(item);
        auto compare = [&](int i) { return fComparer->Compare(fList[i], item); };
        const UContainers::TLowerBound b = UContainers::HintedLowerBound(n, hint, compare);
        const int low = b.Index;
        if (low < n && !fPermitDuplicates && UContainers::EqualAtBound(b, compare))
            UContainers::RaiseListError(UContainers::DuplicateItemText());
        fList.insert(fList.begin() + low, item);
        Notify(item, TCollectionNotification::cnAdded);
        return low;
    }

    // Appends Item without looking for its place: only for an item that the caller knows sorts
    // after every item already held, as when items are copied in order out of another list kept
    // by the same comparer.
    void AppendInOrder(const T& item)
    {
        fList.push_back(item);
        Notify(item, TCollectionNotification::cnAdded);
    }

    // Add for every value in the order given.
    void AddRange(std::initializer_list<T> values)
    {
        for (const T& v : values)
            Add(v);
    }
    template <ContainerRangeOf<T> R> void AddRange(const R& collection)
    {
        for (auto&& v : collection)
            Add(T(v));
    }

    // Removes every item, reporting each as removed in list order.
    void Clear()
    {
        std::vector<T> removed;
        removed.swap(fList);
        for (const T& item : removed)
            Notify(item, TCollectionNotification::cnRemoved);
    }

    // Binary search for the lower bound of Item: Index is the first item equal to Item when there
    // is one, else the place where Item would be inserted. Answers whether an equal item exists.
    bool Find(const T& item, int& index) const
    {
        int low = 0;
        int high = Count() - 1;
        bool found = false;
        while (low <= high) {
            const int mid = low + (high - low) / 2;
            const int c = fComparer->Compare(fList[mid], item);
            if (c < 0) {
                low = mid + 1;
            } else {
                high = mid - 1;
                if (c == 0)
                    found = true;
            }
        }
        index = low;
        return found;
    }

    int IndexOf(const T& item) const
    {
        int index;
        return Find(item, index) ? index : -1;
    }
    bool Contains(const T& item) const
    {
        int index;
        return Find(item, index);
    }
    bool IsEmpty() const { return fList.empty(); }
    // Makes room for Count items in all, so that adding up to that many moves none.
    void Reserve(int count) { fList.reserve(static_cast<std::size_t>(std::max(count, 0))); }

    // Deletes the first item equal to Item (a scan from the start) and answers its former index;
    // -1, and nothing changes, when no item is equal.
    int Remove(const T& item)
    {
        for (int i = 0; i < Count(); ++i) {
            if (fComparer->Compare(fList[i], item) == 0) {
                Delete(i);
                return i;
            }
        }
        return -1;
    }

    // Removes the item at Index; std::out_of_range when there is none.
    void Delete(int index)
    {
        CheckIndex(index);
        T item = std::move(fList[index]);
        fList.erase(fList.begin() + index);
        Notify(item, TCollectionNotification::cnRemoved);
    }

    bool ContainsDuplicates() const
    {
        for (int i = 1; i < Count(); ++i)
            if (fComparer->Compare(fList[i - 1], fList[i]) == 0)
                return true;
        return false;
    }

    int Count() const { return static_cast<int>(fList.size()); }
    // The item at Index; std::out_of_range when there is none.
    const T& Items(int index) const
    {
        CheckIndex(index);
        return fList[index];
    }
    const T& operator[](int index) const { return Items(index); }

    bool PermitDuplicates() const { return fPermitDuplicates; }
    // Forbidding duplicates while the list holds some raises EListError and keeps the flag.
    void SetPermitDuplicates(bool value)
    {
        if (!value && ContainsDuplicates())
            UContainers::RaiseListError(UContainers::ListDuplicatesText());
        fPermitDuplicates = value;
    }

    const std::shared_ptr<IComparer<T>>& Comparer() const { return fComparer; }

    const TNotifyEvent& OnNotify() const { return fOnNotify; }
    void SetOnNotify(TNotifyEvent handler) { fOnNotify = std::move(handler); }

    const_iterator begin() const { return fList.begin(); }
    const_iterator end() const { return fList.end(); }

protected:
    // Every change passes through here; descendants extend it.
    virtual void Notify(const T& item, TCollectionNotification action)
    {
        if (fOnNotify)
            fOnNotify(*this, item, action);
    }

private:
    void CheckIndex(int index) const
    {
        if (index < 0 || index >= Count())
            UContainers::RaiseIndexOutOfRange(index, fList.size());
    }

    std::vector<T> fList;
    std::shared_ptr<IComparer<T>> fComparer;
    bool fPermitDuplicates = false;
    TNotifyEvent fOnNotify;
};

// A sorted list of pointers to objects of class T that, when it owns them, deletes each object as
// it leaves the list.
template <class T> class TSortedObjectList : public TSortedList<T*>
{
    static_assert(std::is_class_v<T>, "TSortedObjectList holds objects");
    using Base = TSortedList<T*>;

public:
    explicit TSortedObjectList(bool ownsObjects) : Base(nullptr), fOwnsObjects(ownsObjects) {}
    TSortedObjectList(std::shared_ptr<IComparer<T*>> comparer, bool ownsObjects)
        : Base(std::move(comparer)), fOwnsObjects(ownsObjects)
    {
    }
    template <ContainerRangeOf<T*> R>
    TSortedObjectList(std::shared_ptr<IComparer<T*>> comparer, const R& collection,
                      bool ownsObjects)
        : Base(std::move(comparer)), fOwnsObjects(ownsObjects)
    {
        try {
            this->AddRange(collection);
        } catch (...) {
            // A refused item stays the caller's; the ones already taken are released as the list
            // would release them.
            this->Clear();
            throw;
        }
    }

    // Clears here, not in the base, so that owned objects are deleted.
    ~TSortedObjectList() override { this->Clear(); }

    bool OwnsObjects() const { return fOwnsObjects; }
    void SetOwnsObjects(bool value) { fOwnsObjects = value; }

protected:
    void Notify(T* const& item, TCollectionNotification action) override
    {
        Base::Notify(item, action);
        if (fOwnsObjects && action == TCollectionNotification::cnRemoved)
            delete item;
    }

private:
    bool fOwnsObjects;
};

template <class TKey, class TValue> struct TPair
{
    TKey Key;
    TValue Value;
};

// An iterator over a dictionary's pairs that yields one member of each pair.
template <class TPairIter, class TField, TField std::iter_value_t<TPairIter>::*Member>
class TPairFieldIterator
{
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = TField;
    using difference_type = std::ptrdiff_t;
    using pointer = const TField*;
    using reference = const TField&;

    TPairFieldIterator() = default;
    explicit TPairFieldIterator(TPairIter it) : fIt(it) {}
    const TField& operator*() const { return (*fIt).*Member; }
    const TField* operator->() const { return &((*fIt).*Member); }
    TPairFieldIterator& operator++()
    {
        ++fIt;
        return *this;
    }
    TPairFieldIterator operator++(int)
    {
        auto old = *this;
        ++fIt;
        return old;
    }
    friend bool operator==(const TPairFieldIterator&, const TPairFieldIterator&) = default;

private:
    TPairIter fIt{};
};

// A dictionary kept sorted by key; keys are unique.
template <class TKey, class TValue> class TSortedDictionary
{
public:
    using TPairType = TPair<TKey, TValue>;
    using value_type = TPairType;
    using const_iterator = typename TSortedList<TPairType>::const_iterator;
    using iterator = const_iterator;
    using TKeyNotifyEvent = std::function<void(const TSortedDictionary& sender, const TKey& key,
                                               TCollectionNotification)>;
    using TValueNotifyEvent = std::function<void(const TSortedDictionary& sender,
                                                 const TValue& value, TCollectionNotification)>;

    // A live view of one member of the pairs, in key order.
    template <class TField, TField TPairType::*Member> class TFieldCollection
    {
    public:
        using const_iterator =
            TPairFieldIterator<typename TSortedDictionary::const_iterator, TField, Member>;
        using iterator = const_iterator;
        explicit TFieldCollection(const TSortedDictionary& dict) : fDict(dict) {}
        int Count() const { return fDict.Count(); }
        const_iterator begin() const { return const_iterator(fDict.begin()); }
        const_iterator end() const { return const_iterator(fDict.end()); }

    private:
        const TSortedDictionary& fDict;
    };
    using TKeyCollection = TFieldCollection<TKey, &TPairType::Key>;
    using TValueCollection = TFieldCollection<TValue, &TPairType::Value>;

    TSortedDictionary() : TSortedDictionary(nullptr) {}
    explicit TSortedDictionary(std::shared_ptr<IComparer<TKey>> comparer)
        : fList(TComparer<TPairType>::Construct([this](const TPairType& a, const TPairType& b) {
              return fComparer->Compare(a.Key, b.Key);
          })),
          fKeysCollection(*this), fValuesCollection(*this),
          fComparer(ComparerOrDefault(std::move(comparer)))
    {
        fList.SetOnNotify([this](const TSortedList<TPairType>&, const TPairType& pair,
                                 TCollectionNotification action) {
            KeyNotify(pair.Key, action);
            ValueNotify(pair.Value, action);
        });
    }

    // Cleared here, while the notification handlers still exist.
    virtual ~TSortedDictionary() { fList.Clear(); }

    TSortedDictionary(const TSortedDictionary&) = delete;
    TSortedDictionary& operator=(const TSortedDictionary&) = delete;

    // Inserts the pair at its key's place and answers the index; EListError when the key exists.
    int Add(const TKey& key, const TValue& value) { return fList.Add(TPairType{key, value}); }
    int Add(const TPairType& item) { return fList.Add(item); }

    void Clear() { fList.Clear(); }
    void Delete(int index) { fList.Delete(index); }
    bool IsEmpty() const { return fList.IsEmpty(); }
    int Count() const { return fList.Count(); }

    bool Find(const TKey& key, int& index) const { return fList.Find(KeyPair(key), index); }
    int IndexOf(const TKey& key) const { return fList.IndexOf(KeyPair(key)); }
    bool Contains(const TKey& key) const { return fList.Contains(KeyPair(key)); }
    int Remove(const TKey& key) { return fList.Remove(KeyPair(key)); }

    // The value stored under Key; EListError when the key is absent.
    const TValue& Items(const TKey& key) const
    {
        int index;
        if (!Find(key, index))
            UContainers::RaiseListError(UContainers::KeyNotFoundText());
        return fList[index].Value;
    }
    const TValue& operator[](const TKey& key) const { return Items(key); }

    const TKeyCollection& Keys() const { return fKeysCollection; }
    const TValueCollection& Values() const { return fValuesCollection; }

    const TKeyNotifyEvent& OnKeyNotify() const { return fOnKeyNotify; }
    void SetOnKeyNotify(TKeyNotifyEvent handler) { fOnKeyNotify = std::move(handler); }
    const TValueNotifyEvent& OnValueNotify() const { return fOnValueNotify; }
    void SetOnValueNotify(TValueNotifyEvent handler) { fOnValueNotify = std::move(handler); }

    const_iterator begin() const { return fList.begin(); }
    const_iterator end() const { return fList.end(); }

protected:
    virtual void KeyNotify(const TKey& key, TCollectionNotification action)
    {
        if (fOnKeyNotify)
            fOnKeyNotify(*this, key, action);
    }
    virtual void ValueNotify(const TValue& value, TCollectionNotification action)
    {
        if (fOnValueNotify)
            fOnValueNotify(*this, value, action);
    }

private:
    static TPairType KeyPair(const TKey& key) { return TPairType{key, TValue{}}; }

    TSortedList<TPairType> fList;
    TKeyCollection fKeysCollection;
    TValueCollection fValuesCollection;
    std::shared_ptr<IComparer<TKey>> fComparer;
    TKeyNotifyEvent fOnKeyNotify;
    TValueNotifyEvent fOnValueNotify;
};

enum class TDictionaryOwnership
{
    doOwnsKeys = 0x1,
    doOwnsValues = 0x2,
};
using TDictionaryOwnerships = QFlags<TDictionaryOwnership>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TDictionaryOwnerships)

// A sorted dictionary that deletes the keys and/or values it owns as their pairs leave it. Only
// pointers to objects can be owned: asking to own anything else raises EInvalidCast.
template <class TKey, class TValue>
class TSortedObjectDictionary : public TSortedDictionary<TKey, TValue>
{
    using Base = TSortedDictionary<TKey, TValue>;

public:
    explicit TSortedObjectDictionary(TDictionaryOwnerships ownerships)
        : TSortedObjectDictionary(nullptr, ownerships)
    {
    }
    TSortedObjectDictionary(std::shared_ptr<IComparer<TKey>> comparer,
                            TDictionaryOwnerships ownerships)
        : Base(std::move(comparer)), fOwnerships(ownerships)
    {
        if (ownerships.testFlag(TDictionaryOwnership::doOwnsKeys) && !IsObject<TKey>())
            UContainers::RaiseInvalidCast(UContainers::KeyNotObjectText());
        if (ownerships.testFlag(TDictionaryOwnership::doOwnsValues) && !IsObject<TValue>())
            UContainers::RaiseInvalidCast(UContainers::ValueNotObjectText());
    }

    // Clears here, not in the base, so that owned keys and values are deleted.
    ~TSortedObjectDictionary() override { this->Clear(); }

    TDictionaryOwnerships Ownerships() const { return fOwnerships; }

protected:
    void KeyNotify(const TKey& key, TCollectionNotification action) override
    {
        Base::KeyNotify(key, action);
        if (fOwnerships.testFlag(TDictionaryOwnership::doOwnsKeys))
            FreeIfRemoved(key, action);
    }
    void ValueNotify(const TValue& value, TCollectionNotification action) override
    {
        Base::ValueNotify(value, action);
        if (fOwnerships.testFlag(TDictionaryOwnership::doOwnsValues))
            FreeIfRemoved(value, action);
    }

private:
    template <class U> static constexpr bool IsObject()
    {
        return std::is_pointer_v<U> && std::is_class_v<std::remove_pointer_t<U>>;
    }
    template <class U> static void FreeIfRemoved(const U& item, TCollectionNotification action)
    {
        if constexpr (IsObject<U>()) {
            if (action == TCollectionNotification::cnRemoved)
                delete item;
        }
    }

    TDictionaryOwnerships fOwnerships;
};

// Steps through a copy of an array: MoveNext before the first item, Current for the item reached.
template <class T> class TArrayEnumerator
{
public:
    template <ContainerRangeOf<T> R>
    explicit TArrayEnumerator(const R& array) : fArray(std::begin(array), std::end(array))
    {
    }
    TArrayEnumerator(std::initializer_list<T> array) : fArray(array) {}

    bool MoveNext()
    {
        if (fIndex >= Size())
            return false;
        ++fIndex;
        return fIndex < Size();
    }
    // std::out_of_range before the first MoveNext or after the last item.
    const T& Current() const
    {
        if (fIndex < 0 || fIndex >= Size())
            UContainers::RaiseIndexOutOfRange(fIndex, fArray.size());
        return fArray[fIndex];
    }

private:
    std::ptrdiff_t Size() const { return static_cast<std::ptrdiff_t>(fArray.size()); }

    std::vector<T> fArray;
    std::ptrdiff_t fIndex = -1;
};
