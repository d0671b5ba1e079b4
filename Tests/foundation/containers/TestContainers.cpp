/*
 * Tests the sorted containers: lists, owning object lists, dictionaries and the array enumerator.
 * A comparer decides both the order and what counts as a duplicate, so several tests use one that
 * ignores case, where equal items remain distinguishable. Change notifications are recorded in
 * vectors or string lists, and ownership is observed through objects that count their deletions.
 * Inner blocks end a container's life before the final check, so that what its destructor frees or
 * reports is included.
 */
#include "UComparers.h"
#include "UContainers.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace
{

// Orders strings ignoring case, so that "b" and "B" are equal but still tell apart which one a
// list holds at a position.
std::shared_ptr<IComparer<QString>> NoCase()
{
    return TComparer<QString>::Construct(
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive); });
}

QStringList Items(const TSortedList<QString>& list)
{
    QStringList out;
    for (const QString& s : list)
        out << s;
    return out;
}

// An object that counts its deletions, so owning containers can be checked for what they free.
struct TTracked
{
    // The counter belongs to the test and must outlive the object, because the destructor writes
    // to it.
    TTracked(int key, int& freed) : fKey(key), fFreed(freed) {}
    ~TTracked() { ++fFreed; }
    int fKey;
    int& fFreed;
};

std::shared_ptr<IComparer<TTracked*>> ByKey()
{
    // Compares keys, not addresses, so two separate objects with the same key are duplicates. The
    // subtraction relies on keys small enough not to overflow.
    return TComparer<TTracked*>::Construct(
        [](TTracked* const& a, TTracked* const& b) { return a->fKey - b->fKey; });
}

// Returns the message of the EListError that f raises, or a marker text when f raises nothing, so
// a missing error shows up as a plain string mismatch. Exceptions of other types pass through to
// the test framework.
template <class F> QString ListErrorText(F&& f)
{
    try {
        f();
    } catch (const EListError& e) {
        return e.Message();
    }
    return QStringLiteral("<no EListError>");
}

} // namespace

TEST(SortedList, AddInsertsAtLowerBoundAndAnswersIndex)
{
    TSortedList<int> list;
    // The cases share one list, so their order matters: 9 gets index 2 after 1 and 5, then 3 goes
    // between 1 and 5 at index 1, and 7 lands before 9 at index 3.
    struct
    {
        int item;
        int index;
    } const cases[] = {{5, 0}, {1, 0}, {9, 2}, {3, 1}, {7, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(list.Add(c.item), c.index) << c.item;
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{1, 3, 5, 7, 9}));

    int index = -1;
    EXPECT_FALSE(list.Find(4, index));
    EXPECT_EQ(index, 2); // where 4 would go
    EXPECT_TRUE(list.Find(9, index));
    EXPECT_EQ(index, 4);
    // A value beyond the last item yields the item count, 5, which is a valid place to insert but
    // not to read.
    EXPECT_FALSE(list.Find(10, index));
    EXPECT_EQ(index, 5);
    EXPECT_EQ(list.IndexOf(7), 3);
    EXPECT_EQ(list.IndexOf(8), -1);
}

TEST(SortedList, AddAtTakesARightHintAndSearchesPastAWrongOne)
{
    struct
    {
        int item;
        int hint;
        int index;
    } const cases[] = {
        {4, 2, 2},  {0, 0, 0}, {10, 5, 5},             // right hints, ends included
        {4, 1, 2},  {4, 3, 2}, {0, 5, 0},  {10, 0, 5}, // wrong ones
        {4, -1, 2}, {4, 6, 2},                         // outside the list
    };
    for (const auto& c : cases) {
        // Before the list, which reports its removals as it is freed.
        std::vector<std::pair<int, TCollectionNotification>> seen;
        // A fresh list for every case keeps the indexes independent. The initial items go in
        // before the notification is set, so only the item added by AddAt is recorded.
        TSortedList<int> list(nullptr, {1, 3, 5, 7, 9});
        list.SetOnNotify([&](const TSortedList<int>&, const int& item,
                             TCollectionNotification action) { seen.emplace_back(item, action); });
        // For 4 the right place is 2, between 3 and 5. Hint 1 would put it before 3 and hint 3
        // after 5, so both must give way to a search. Hints -1 and 6 are tolerated too, not raised
        // as range errors.
        EXPECT_EQ(list.AddAt(c.item, c.hint), c.index) << c.item << " at " << c.hint;
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end())) << c.item << " at " << c.hint;
        EXPECT_EQ(list.Count(), 6);
        EXPECT_EQ(seen, (std::vector<std::pair<int, TCollectionNotification>>{
                            {c.item, TCollectionNotification::cnAdded}}));
    }
    // An equal item is refused as Add refuses it, whatever the hint.
    TSortedList<QString> names(NoCase(), {QStringLiteral("a"), QStringLiteral("b")});
    for (const int hint : {0, 1, 2})
        EXPECT_EQ(ListErrorText([&] { names.AddAt(QStringLiteral("B"), hint); }),
                  QStringLiteral("Duplicate item not permitted"))
            << hint;
    EXPECT_EQ(Items(names), (QStringList{"a", "b"}));
    // A permitted duplicate goes before the items equal to it, as Add puts it.
    names.SetPermitDuplicates(true);
    // The place for "B" is 1 in each round, directly after "a". Only the last hint is right; the
    // other two must not put it before "a" or after "b".
    for (const int hint : {2, 0, 1})
        names.AddAt(QStringLiteral("B"), hint);
    EXPECT_EQ(Items(names), (QStringList{"a", "B", "B", "B", "b"}));
    // Filled in descending order, each hint the place after the item before.
    TSortedList<int> down;
    int place = 0;
    // 40 goes to index 0, so the next hint is 1, but 39 belongs at 0. Every hint after the first
    // is thus one too high, and the order must hold all the same.
    for (int i = 40; i > 0; --i)
        place = down.AddAt(i, place) + 1;
    EXPECT_EQ(down.Count(), 40);
    EXPECT_TRUE(std::is_sorted(down.begin(), down.end()));
}

TEST(SortedList, EmptyListFindsNothingAtIndexZero)
{
    TSortedList<QString> list;
    int index = -1;
    // Find sets the index even when there is nothing to search, replacing the initial -1 with the
    // place for a first item.
    EXPECT_FALSE(list.Find(QStringLiteral("x"), index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(list.IndexOf(QStringLiteral("x")), -1);
    EXPECT_FALSE(list.Contains(QStringLiteral("x")));
    EXPECT_TRUE(list.IsEmpty());
}

TEST(SortedList, DuplicatesAreRefusedUnlessPermitted)
{
    TSortedList<QString> list(NoCase(), {QStringLiteral("a"), QStringLiteral("b")});

    // The refusal must happen before the list changes, as the comparison of its items afterwards
    // confirms.
    EXPECT_EQ(ListErrorText([&] { list.Add(QStringLiteral("B")); }),
              QStringLiteral("Duplicate item not permitted"));
    EXPECT_EQ(Items(list), (QStringList{"a", "b"}));

    // A permitted duplicate goes before the items equal to it, and Find reports the first.
    list.SetPermitDuplicates(true);
    EXPECT_EQ(list.Add(QStringLiteral("B")), 1);
    EXPECT_EQ(list.Add(QStringLiteral("A")), 0);
    EXPECT_EQ(Items(list), (QStringList{"A", "a", "B", "b"}));
    // The list is now A, a, B, b, so looking for "b" finds the "B" at index 2, not the identical
    // text at index 3.
    EXPECT_EQ(list.IndexOf(QStringLiteral("b")), 2);
    EXPECT_TRUE(list.ContainsDuplicates());
}

TEST(SortedList, ForbiddingDuplicatesFailsOnlyWhileThereAreSome)
{
    TSortedList<QString> list(NoCase());
    list.SetPermitDuplicates(true);
    list.AddRange({QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("y")});

    // Turning the permission off while equal items exist raises an error and leaves it on. Once
    // one of the pair is removed, the same call succeeds.
    EXPECT_EQ(ListErrorText([&] { list.SetPermitDuplicates(false); }),
              QStringLiteral("List contains duplicates"));
    EXPECT_TRUE(list.PermitDuplicates());

    EXPECT_EQ(list.Remove(QStringLiteral("x")), 0); // the first equal one, whichever case
    EXPECT_FALSE(list.ContainsDuplicates());
    list.SetPermitDuplicates(false);
    EXPECT_FALSE(list.PermitDuplicates());
}

TEST(SortedList, RemoveDeleteAndClearReportEveryChange)
{
    std::vector<std::pair<int, TCollectionNotification>> seen;
    TSortedList<int> list;
    list.SetOnNotify(
        [&](const TSortedList<int>& sender, const int& item, TCollectionNotification action) {
            EXPECT_EQ(&sender, &list);
            seen.emplace_back(item, action);
        });
    // Additions are reported in the order given, 3, 1, 2, and not in sorted order.
    list.AddRange(std::vector<int>{3, 1, 2});
    EXPECT_EQ(list.Remove(2), 1);
    EXPECT_EQ(list.Remove(42), -1);
    // The list holds 1 and 3 here, so 2 is the first index past the end. The failing calls, like
    // the removal of the absent 42, must leave no notification behind.
    EXPECT_THROW(list.Delete(2), std::out_of_range);
    EXPECT_THROW(list.Delete(-1), std::out_of_range);
    EXPECT_THROW(list.Items(2), std::out_of_range);
    list.Delete(1);
    list.Add(5);
    list.Clear();

    using N = TCollectionNotification;
    // Delete(1) takes 3 out of {1, 3}. Adding 5 then leaves {1, 5}, which Clear reports from the
    // front, one removal per item.
    const std::vector<std::pair<int, N>> expected = {
        {3, N::cnAdded},   {1, N::cnAdded}, {2, N::cnAdded},   {2, N::cnRemoved},
        {3, N::cnRemoved}, {5, N::cnAdded}, {1, N::cnRemoved}, {5, N::cnRemoved}};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(SortedList, UsesTheGivenComparerElseTheDefaultOne)
{
    const std::vector<QString> words{"beta", "Alpha", "alpha2", "Beta2"};
    TSortedList<QString> ordinal(words); // default: ordinal, upper case first
    EXPECT_EQ(Items(ordinal), (QStringList{"Alpha", "Beta2", "alpha2", "beta"}));

    // With this comparer "Alpha" precedes "alpha2" as its shorter prefix, whatever the case.
    // Lookup follows the same comparer, so "BETA" is found here but not in the ordinal list.
    TSortedList<QString> text(std::make_shared<TTextComparer>(), words);
    EXPECT_EQ(Items(text), (QStringList{"Alpha", "alpha2", "beta", "Beta2"}));
    EXPECT_TRUE(text.Contains(QStringLiteral("BETA")));
    EXPECT_FALSE(ordinal.Contains(QStringLiteral("BETA")));
}

TEST(SortedObjectList, OwningListFreesWhatLeavesIt)
{
    int freed = 0;
    // Its key equals that of two, which makes the list refuse it. It is created outside the block
    // because the test keeps ownership and deletes it at the end.
    auto* refused = new TTracked(2, freed);
    {
        TSortedObjectList<TTracked> list(ByKey(), true);
        auto* one = new TTracked(1, freed);
        auto* two = new TTracked(2, freed);
        auto* three = new TTracked(3, freed);
        list.AddRange(std::vector<TTracked*>{three, one, two});
        EXPECT_EQ(list[0], one);

        // A refused item is not taken, so it is not freed.
        EXPECT_THROW(list.Add(refused), EListError);
        EXPECT_EQ(freed, 0);

        // Removing an object not in the list frees nothing.
        int strayFreed = 0;
        // Lives on the stack and has its own counter, so the list must never delete it. Its key 7
        // matches no item, so Remove answers -1.
        TTracked stray(7, strayFreed);
        EXPECT_EQ(list.Remove(&stray), -1);
        EXPECT_EQ(freed, 0);

        // Removal by index and removal by value both free the object: two raises the count to 1,
        // and one raises it to 2.
        list.Delete(list.IndexOf(two));
        EXPECT_EQ(freed, 1);
        EXPECT_EQ(list.Remove(one), 0);
        EXPECT_EQ(freed, 2);
        list.Add(new TTracked(4, freed));
    }
    EXPECT_EQ(freed, 4); // three and four went with the list
    delete refused;
}

TEST(SortedObjectList, ListThatDoesNotOwnFreesNothing)
{
    int freed = 0;
    // These objects live on the stack, so a delete by the list would be an error in itself, not
    // just a wrong count.
    TTracked a(1, freed), b(2, freed);
    {
        TSortedObjectList<TTracked> list(ByKey(), std::vector<TTracked*>{&b, &a}, false);
        EXPECT_EQ(list[0], &a);
        list.Delete(0);
        list.Clear();
        // Puts an item back after Clear, so that the list's destructor also has something it must
        // not free.
        list.Add(&a);
    }
    EXPECT_EQ(freed, 0);
}

TEST(SortedObjectList, FailedConstructionFreesOnlyWhatItTook)
{
    int freed = 0;
    auto* first = new TTracked(1, freed);
    auto* dup = new TTracked(1, freed);
    // The second object has the same key as the first, so construction fails partway. An object
    // belongs to the list only once it has been accepted.
    EXPECT_THROW((TSortedObjectList<TTracked>(ByKey(), std::vector<TTracked*>{first, dup}, true)),
                 EListError);
    EXPECT_EQ(freed, 1); // first was taken and released; dup is still ours
    delete dup;
}

TEST(SortedDictionary, KeepsPairsInKeyOrderWithLiveViews)
{
    TSortedDictionary<QString, int> dict(NoCase());
    EXPECT_EQ(dict.Add(QStringLiteral("m"), 13), 0);
    EXPECT_EQ(dict.Add(QStringLiteral("c"), 3), 0);
    EXPECT_EQ(dict.Add(TSortedDictionary<QString, int>::TPairType{QStringLiteral("x"), 24}), 2);

    // References to the dictionary's own views, not copies: after the Remove below, keys shows two
    // items without being fetched again.
    const auto& keys = dict.Keys();
    const auto& values = dict.Values();
    EXPECT_EQ(QStringList(keys.begin(), keys.end()), (QStringList{"c", "m", "x"}));
    EXPECT_EQ(std::vector<int>(values.begin(), values.end()), (std::vector<int>{3, 13, 24}));

    EXPECT_EQ(dict.Items(QStringLiteral("M")), 13);
    EXPECT_EQ(ListErrorText([&] { dict.Items(QStringLiteral("q")); }),
              QStringLiteral("Key not found"));
    EXPECT_EQ(ListErrorText([&] { dict.Add(QStringLiteral("C"), 99); }),
              QStringLiteral("Duplicate item not permitted"));
    // The refused Add must not overwrite the value already stored under the equal key.
    EXPECT_EQ(dict.Items(QStringLiteral("c")), 3);

    EXPECT_EQ(dict.Remove(QStringLiteral("M")), 1);
    EXPECT_EQ(dict.Remove(QStringLiteral("M")), -1);
    EXPECT_EQ(keys.Count(), 2);
    EXPECT_EQ(QStringList(keys.begin(), keys.end()), (QStringList{"c", "x"}));
    EXPECT_EQ(dict.IndexOf(QStringLiteral("x")), 1);
    dict.Delete(0);
    EXPECT_FALSE(dict.Contains(QStringLiteral("c")));
}

TEST(SortedDictionary, EachPairChangeNotifiesKeyThenValue)
{
    // Declared outside the block because the callbacks still append to it while the dictionary is
    // being freed.
    QStringList seen;
    {
        TSortedDictionary<QString, int> dict;
        dict.SetOnKeyNotify([&](const auto&, const QString& key, TCollectionNotification a) {
            seen << QStringLiteral("key %1 %2").arg(key).arg(int(a));
        });
        dict.SetOnValueNotify([&](const auto&, const int& value, TCollectionNotification a) {
            seen << QStringLiteral("value %1 %2").arg(value).arg(int(a));
        });
        dict.Add(QStringLiteral("k"), 1);
        dict.Add(QStringLiteral("j"), 2);
        dict.Remove(QStringLiteral("k"));
    } // freeing reports the pair still held
    // In these texts 0 stands for an addition and 1 for a removal. The last two entries come from
    // the destructor, which reports the pair "j", 2 that was never removed.
    EXPECT_EQ(seen, (QStringList{"key k 0", "value 1 0", "key j 0", "value 2 0", "key k 1",
                                 "value 1 1", "key j 1", "value 2 1"}));
}

TEST(SortedObjectDictionary, FreesOwnedValuesAndKeys)
{
    int freed = 0;
    {
        TSortedObjectDictionary<QChar, TTracked*> dict(TDictionaryOwnership::doOwnsValues);
        dict.Add(QChar('b'), new TTracked(2, freed));
        dict.Add(QChar('a'), new TTracked(1, freed));
        dict.Add(QChar('c'), new TTracked(3, freed));
        EXPECT_EQ(dict.Items(QChar('a'))->fKey, 1);
        dict.Remove(QChar('a'));
        EXPECT_EQ(freed, 1);
        // With 'a' gone, index 0 is 'b', so the second object is freed here. The one under 'c'
        // goes with the dictionary and brings the count to 3.
        dict.Delete(0);
        EXPECT_EQ(freed, 2);
    }
    EXPECT_EQ(freed, 3);

    freed = 0;
    {
        TSortedObjectDictionary<TTracked*, int> dict(ByKey(), TDictionaryOwnership::doOwnsKeys);
        dict.Add(new TTracked(1, freed), 10);
        dict.Add(new TTracked(2, freed), 20);
        // Clear frees the owned keys at once. The count is checked inside the block so that the
        // destructor can't account for it.
        dict.Clear();
        EXPECT_EQ(freed, 2);
    }

    // Created without ownerships, it frees nothing.
    freed = 0;
    TTracked kept(1, freed);
    {
        TSortedObjectDictionary<QChar, TTracked*> dict(TDictionaryOwnerships{});
        dict.Add(QChar('k'), &kept);
    }
    EXPECT_EQ(freed, 0);
}

TEST(SortedObjectDictionary, OnlyObjectsCanBeOwned)
{
    // Works like ListErrorText, but for EInvalidCast: it gives the message, or a marker when
    // nothing was raised.
    const auto castText = [](auto&& make) {
        try {
            make();
        } catch (const EInvalidCast& e) {
            return e.Message();
        }
        return QStringLiteral("<no EInvalidCast>");
    };
    // The constructor itself must raise the error, as no pair is ever added. Asking to own an int
    // key compiles and fails only at run time.
    EXPECT_EQ(castText([] {
                  TSortedObjectDictionary<int, TTracked*> d(TDictionaryOwnership::doOwnsKeys);
              }),
              QStringLiteral("Key must be a TObject to be owned"));
    // The key is an object pointer here and may be owned, so the complaint has to be about the int
    // value.
    EXPECT_EQ(castText([] {
                  TSortedObjectDictionary<TTracked*, int> d(ByKey(),
                                                            TDictionaryOwnership::doOwnsKeys |
                                                                TDictionaryOwnership::doOwnsValues);
              }),
              QStringLiteral("Value must be a TObject to be owned"));
}

TEST(ArrayEnumerator, StepsThroughACopyAndStopsAtTheEnd)
{
    std::vector<int> source{4, 5};
    TArrayEnumerator<int> e(source);
    source[0] = 99;
    // The enumerator starts before the first item, so MoveNext has to succeed once before Current
    // may be read.
    EXPECT_THROW(e.Current(), std::out_of_range);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 4);
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 5);
    EXPECT_FALSE(e.MoveNext());
    // Calling MoveNext again after the end keeps answering false; it neither raises an error nor
    // starts over.
    EXPECT_FALSE(e.MoveNext());

    TArrayEnumerator<int> empty(std::vector<int>{});
    EXPECT_FALSE(empty.MoveNext());
}
