/*
 * Checks snippet IDs and the list that holds them, and the tables of snippet kinds and compile
 * results that are indexed by ordinal. IDs are ordered by name and then by the user flag, and the
 * sorted list, the equality operators and the look-ups have to agree with that order. Look-ups are
 * checked against a plain search over the same IDs, under several locales, because the list may
 * answer from folded names or hashes where the collation permits. Those tests change the
 * process-wide default locale and set it back once their look-ups are done.
 */
#include "Compilers.UGlobals.h"
#include "DB.USnippetKind.h"
#include "UContainers.h"
#include "UExceptions.h"
#include "USnippetIDs.h"
#include "UStrUtils.h"

#include <QLocale>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

// Reduces a comparison result to -1, 0 or 1, so the tests depend on its sign and not its size: 5
// gives 1 - 0 = 1, and -3 gives 0 - 1 = -1.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// A template, so that it takes both TSnippetIDList and TSortedList. Names keep their letter case,
// so {"Foo", true} gives "Foo/user", which tells apart IDs that compare as equal.
template <class L> QStringList Describe(const L& list)
{
    QStringList out;
    for (const TSnippetID& id : list)
        out << id.Name() + (id.UserDefined() ? QStringLiteral("/user") : QStringLiteral("/main"));
    return out;
}

} // namespace

TEST(SnippetID, OrdersByNameIgnoringCaseThenMainBeforeUser)
{
    struct
    {
        TSnippetID left, right;
        // The expected sign of Compare(left, right). The swapped call must give its negative,
        // which sorting relies on.
        int sign;
    } const cases[] = {
        {{"Foo", false}, {"foo", true}, -1}, // same name: main first
        {{"foo", true}, {"FOO", false}, 1},
        {{"foo", false}, {"FOO", false}, 0},
        {{"foo", true}, {"Foo", true}, 0},
        {{"abc", true}, {"ABD", false}, -1}, // the name decides before the flag
        {{"a_b", false}, {"ab", false}, -1}, // identifiers that differ stay apart
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.left.Name() + u' ' + c.right.Name()).toStdString());
        EXPECT_EQ(Sign(TSnippetID::Compare(c.left, c.right)), c.sign);
        EXPECT_EQ(Sign(TSnippetID::Compare(c.right, c.left)), -c.sign);
        // The operators must follow Compare: "foo" and "FOO" with the same flag are equal even
        // though their text differs.
        EXPECT_EQ(c.left == c.right, c.sign == 0);
        EXPECT_EQ(c.left != c.right, c.sign != 0);
    }

    // A sorted list of IDs uses this order by default.
    TSortedList<TSnippetID> sorted(std::vector<TSnippetID>{
        {"beta", true}, {"Alpha", true}, {"BETA", false}, {"alpha", false}});
    // The name decides first, so both alphas come before both betas; within each pair the main ID
    // precedes the user one.
    EXPECT_EQ(Describe(sorted),
              (QStringList{"alpha/main", "Alpha/user", "BETA/main", "beta/user"}));
    // ALPHA/main is level with the alpha/main already held, so the list refuses it as a duplicate
    // although the letter case differs.
    EXPECT_THROW(sorted.Add(TSnippetID(QStringLiteral("ALPHA"), false)), EListError);
}

TEST(SnippetIDList, KeepsAddedOrderAndDuplicates)
{
    TSnippetIDList list;
    EXPECT_EQ(list.Add({"b", false}), 0);
    EXPECT_EQ(list.Add({"a", true}), 1);
    // Add returns the index of the new item: a duplicate gets its own place, 2, and not that of
    // the first "b".
    EXPECT_EQ(list.Add({"b", false}), 2);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(Describe(list), (QStringList{"b/main", "a/user", "b/main"}));

    // Look-up ignores letter case but not the flag, so a/user is found while a/main is not.
    EXPECT_TRUE(list.Contains({"A", true}));
    EXPECT_FALSE(list.Contains({"a", false}));

    list.SetItem(1, {"c", false});
    EXPECT_EQ(list.GetItem(1), TSnippetID(QStringLiteral("c"), false));
    // With three items the valid indexes are 0 to 2. Index 3 is the first past the end and -1 the
    // first before the start.
    EXPECT_THROW(list.GetItem(3), std::out_of_range);
    EXPECT_THROW(list.SetItem(-1, {"x", false}), std::out_of_range);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.begin(), list.end());
}

TEST(SnippetIDList, AssignReplacesWithACopyOfTheSource)
{
    TSnippetIDList src;
    src.Add({"x", true});
    src.Add({"y", false});
    src.Add({"x", true});
    TSnippetIDList dest;
    dest.Add({"old", false});

    dest.Assign(src);
    EXPECT_EQ(Describe(dest), (QStringList{"x/user", "y/main", "x/user"}));
    // Changing the source afterwards shows that the destination holds items of its own.
    src.SetItem(0, {"changed", false});
    EXPECT_EQ(dest.GetItem(0).Name(), QStringLiteral("x"));

    // An Assign that cleared itself before copying would leave the list empty here.
    dest.Assign(dest);
    EXPECT_EQ(dest.Count(), 3);

    // An interface object that is not an ISnippetIDList. It passes the compiler, so the mismatch
    // has to be found at run time.
    class TOther : public IInterface
    {
    };
    try {
        dest.Assign(TOther());
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("TSnippetIDList.Assign: Src must support ISnippetIDList"));
    }
    // A refused Assign must leave the old items in place, so the source has to be checked before
    // anything is cleared.
    EXPECT_EQ(dest.Count(), 3);
}

TEST(SnippetKindInfoList, HasEveryKindAtItsOrdinal)
{
    const auto items = TSnippetKindInfoList::Items();
    ASSERT_EQ(items.size(), 6u);
    // Code may index the list with a kind cast to an integer, as is done below for skTypeDef, so
    // the list has to follow the order of the enumeration. A kind added to one but not at the same
    // place in the other fails here.
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(items[i].Kind()), i);
    EXPECT_EQ(items.front().Kind(), TSnippetKind::skFreeform);
    EXPECT_EQ(items.front().DisplayName(), QStringLiteral("Freeform"));
    EXPECT_EQ(items[static_cast<int>(TSnippetKind::skTypeDef)].DisplayName(),
              QStringLiteral("Type Definition"));
    EXPECT_EQ(items.back().Kind(), TSnippetKind::skClass);
    EXPECT_EQ(items.back().DisplayName(), QStringLiteral("Class / Advanced Record"));
}

TEST(CompileResults, OneResultPerCompilerInCompilerOrder)
{
    // The ordinals are stored in files: they must stay as they are.
    static_assert(static_cast<int>(TCompilerID::ciD2) == 0);
    // These spot checks fail the build if a compiler is put in among the others: one more before
    // ciDXE would make it 12.
    static_assert(static_cast<int>(TCompilerID::ciD2005w32) == 6);
    static_assert(static_cast<int>(TCompilerID::ciDXE) == 11);
    static_assert(static_cast<int>(TCompilerID::ciD10S) == 19);
    static_assert(static_cast<int>(TCompilerID::ciFPC) == 21);
    // IDs 0 to 21 make 22 entries, and a size of 22 bytes means one byte per result with no
    // padding or further members.
    static_assert(TCompileResults::size() == 22 && sizeof(TCompileResults) == 22);

    TCompileResults results;
    for (TCompileResult r : results)
        EXPECT_EQ(r, TCompileResult::crQuery); // nothing known yet

    results[TCompilerID::ciD2] = TCompileResult::crSuccess;
    results[TCompilerID::ciDXE] = TCompileResult::crWarning;
    results[TCompilerID::ciFPC] = TCompileResult::crError;
    // Taken between two changes to ciFPC: the copy must keep crError while the original goes back
    // to crQuery.
    const TCompileResults copy = results;
    results[TCompilerID::ciFPC] = TCompileResult::crQuery;

    std::vector<TCompileResult> byPosition(copy.begin(), copy.end());
    ASSERT_EQ(byPosition.size(), AllCompilerIDs.size());
    // Iteration goes by position and indexing goes by compiler ID. The loop shows that both reach
    // the same entry for each compiler.
    for (std::size_t i = 0; i < AllCompilerIDs.size(); ++i) {
        EXPECT_EQ(static_cast<std::size_t>(AllCompilerIDs[i]), i);
        EXPECT_EQ(byPosition[i], copy[AllCompilerIDs[i]]);
    }
    EXPECT_EQ(byPosition.front(), TCompileResult::crSuccess);
    EXPECT_EQ(byPosition[11], TCompileResult::crWarning);
    EXPECT_EQ(byPosition.back(), TCompileResult::crError); // the copy kept its own value
    EXPECT_NE(copy, results);
}

TEST(SnippetIDList, ContainsAnswersAsAComparisonWithEveryID)
{
    // The list's look-up index must give the answer of comparing the ID with each one held,
    // whatever the letter case, the form of the characters, the locale (and a change of it
    // between questions) or the changes made to the list since the last question.
    const QStringList names = {"Alpha",         "alpha",    "ALPHA",
                               "a_b",           "ab",       "",
                               "Straße",        "strasse",  "e\u0301t\u00e9",
                               "\u00e9t\u00e9", "\uFF21bc", "abc",
                               "\u0130stanbul", "istanbul", "\u00c5ngstr\u00f6m",
                               "ccs",           "cscs",     "x"};
    // The 18 names with either flag make 36 probes, so one check asks 180 questions over its five
    // locales. Among the names are forms that a collation may hold level: composed and decomposed
    // accents, a full-width A, and "ccs", the Hungarian short spelling of a doubled "cs".
    QList<TSnippetID> probes;
    for (const QString& name : names)
        for (const bool user : {false, true})
            probes.append(TSnippetID(name, user));
    // The reference answer: a linear search with Compare, which uses no index and so follows the
    // current locale and the current items.
    const auto plain = [](const TSnippetIDList& list, const TSnippetID& id) {
        for (const TSnippetID& held : list)
            if (TSnippetID::Compare(held, id) == 0)
                return true;
        return false;
    };
    // A default-made QLocale takes on the present default, so this keeps the one to restore at the
    // end.
    const QLocale saved;
    TSnippetIDList list;
    // Takes the list by reference, so each call checks it as it stands after the steps before that
    // call.
    const auto check = [&](const char* step) {
        for (const char* locale : {"C", "en_US", "tr_TR", "sv_SE", "hu_HU"}) {
            // The locale changes while the list does not, so an index made under one locale must
            // not go on answering under the next.
            QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
            for (const TSnippetID& id : probes) {
                SCOPED_TRACE(QStringLiteral("%1, %2: %3/%4")
                                 .arg(step, locale, id.Name(), id.UserDefined() ? "user" : "main")
                                 .toStdString());
                EXPECT_EQ(list.Contains(id), plain(list, id));
            }
        }
    };
    check("empty");
    list.Add({"alpha", false});
    list.Add({"STRASSE", true});
    list.Add({"\u00e9t\u00e9", false});
    list.Add({"ABC", true});
    list.Add({"istanbul", false});
    list.Add({"", false});
    list.Add({"alpha", false}); // a duplicate
    check("added");
    list.Add({"e\u0301t\u00e9", true}); // after the index was made
    list.Add({"\u00c5ngstr\u00f6m", false});
    list.Add({"cscs", false});
    check("added after asking");
    list.SetItem(0, {"x", true}); // its duplicate stays
    // Index 6 holds the second "alpha", so after this line alpha/main is held nowhere and must no
    // longer be found. An index that dropped or kept the name after only one of the two
    // replacements would give itself away in the check.
    list.SetItem(6, {"a_b", true});
    check("items replaced");
    TSnippetIDList other;
    other.Add({"Ab", false});
    list.Assign(other);
    check("assigned");
    list.Clear();
    check("cleared");
    QLocale::setDefault(saved);
}

TEST(SnippetIDText, PlainNamesFoldExactlyWhereTheCollationFolds)
{
    // Every plain name of one or two characters: in each locale said to fold plain names, two
    // are level in the collation exactly when they match ignoring ASCII case. Hungarian, whose
    // letters "cs", "dz" ... are not, must not be said to fold.
    const QString alphabet =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
    // The 63 characters give 1 + 63 + 63 * 63 = 4033 names, no two of them the same.
    QStringList names = {QString()};
    for (const QChar a : alphabet) {
        names << QString(a);
        for (const QChar b : alphabet)
            names << QString(a) + b;
    }
    const QLocale saved;
    for (const char* name : {"C", "en_US", "de_DE", "fr_FR", "it_IT", "es_ES", "pt_BR", "nl_NL",
                             "ru_RU", "uk_UA", "el_GR", "pl_PL", "ja_JP", "zh_CN", "ko_KR"}) {
        SCOPED_TRACE(name);
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        // Stops the test if a listed locale is not said to fold, since the rest of the loop would
        // then prove nothing about it.
        ASSERT_TRUE(TSnippetIDText::PlainNamesFold(QLocale()));
        QStringList sorted = names;
        // Sorting brings level names side by side, so looking at neighbours replaces comparing
        // some eight million pairs. The comparison is given no locale, which is why the default is
        // set first.
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& l, const QString& r) { return StrCompareText(l, r) < 0; });
        // Sorted, each run of level names must be one folded name, and no folded name may come
        // back after its run.
        QSet<QString> done;
        for (qsizetype i = 0; i < sorted.size(); ++i) {
            const QString folded = TSnippetIDText::FoldedPlainName(sorted[i]);
            // Level with the name before it, so both must fold to the same text; otherwise the
            // collation joins names that folding keeps apart.
            if (i > 0 && StrSameText(sorted[i - 1], sorted[i])) {
                EXPECT_EQ(TSnippetIDText::FoldedPlainName(sorted[i - 1]), folded)
                    << sorted[i].toStdString();
                continue;
            }
            // A new run starts here. "ab", "aB", "Ab" and "AB" should make up one run, folded to
            // one name. If the collation put one of them elsewhere, its folded name would already
            // be in done.
            EXPECT_FALSE(done.contains(folded)) << sorted[i].toStdString();
            done.insert(folded);
        }
    }
    EXPECT_FALSE(TSnippetIDText::PlainNamesFold(QLocale(QStringLiteral("hu_HU"))));
    QLocale::setDefault(saved);
    for (const QString& plain : {QString(), QStringLiteral("a_Z09")})
        EXPECT_TRUE(TSnippetIDText::IsPlainName(plain)) << plain.toStdString();
    // One character outside letters, digits and underscore is enough to make a name not plain.
    // Some of these are easy to miss: a zero width space, a control character, and the Kelvin
    // sign, whose lower case is an ordinary k.
    for (const QString& other :
         {QStringLiteral("a b"), QStringLiteral("\u00e9"), QStringLiteral("a\u200bb"),
          QStringLiteral("a\x01"), QStringLiteral("\u212a"), QStringLiteral("a.b")})
        EXPECT_FALSE(TSnippetIDText::IsPlainName(other)) << other.toStdString();
}

TEST(FoldedNameHash, EqualForNamesThatMatchIgnoringCaseAndTellsPlainNames)
{
    EXPECT_FALSE(TFoldedNameHash().Known());
    // An ID made without a hash does not work one out for itself, so code that uses the hash has
    // to allow for an unknown one.
    EXPECT_FALSE(TSnippetID(QStringLiteral("a"), false).FoldedNameHash().Known());
    for (const QString& name : {QString(), QStringLiteral("a_Z09"), QStringLiteral("Alpha")}) {
        const TFoldedNameHash hash = TFoldedNameHash::Of(name, false);
        EXPECT_TRUE(hash.Known() && hash.Plain()) << name.toStdString();
        // The hash is of the folded name, so letter case must not change it. For the empty name
        // only the check of the flag below says anything.
        EXPECT_EQ(TFoldedNameHash::Of(name.toUpper(), false).Value(), hash.Value());
        // The flag goes into the hash as well, so a hash made for the main ID does not fit the
        // user ID of the same name.
        EXPECT_NE(TFoldedNameHash::Of(name, true).Value(), hash.Value());
        // Carried by the ID made with it, and by its copies.
        const TSnippetID id(name, false, hash);
        const TSnippetID copy = id;
        EXPECT_EQ(copy.FoldedNameHash().Value(), hash.Value());
        EXPECT_TRUE(copy.FoldedNameHash().Plain());
    }
    EXPECT_NE(TFoldedNameHash::Of(QStringLiteral("alpha"), false).Value(),
              TFoldedNameHash::Of(QStringLiteral("alphb"), false).Value());
    // A name that is not plain still has a known hash, so Known() alone does not tell that ASCII
    // folding is enough to compare it; Plain() has to be asked too.
    for (const QString& other : {QStringLiteral("a b"), QStringLiteral("\u00e9")}) {
        const TFoldedNameHash hash = TFoldedNameHash::Of(other, false);
        EXPECT_TRUE(hash.Known() && !hash.Plain()) << other.toStdString();
    }
}

TEST(SnippetIDList, ContainsOfPlainNamesAnswersAsTheCollation)
{
    // A list of plain names answers from its folded names where the locale allows: the answer
    // must be the collation's for every name asked, plain or not, by a name that shares the
    // held text or by a copy of it, with its folded hash given or not (IDs made from snippets
    // carry theirs), and once a name that is not plain joins the list.
    const QStringList held = {"Alpha", "alpha", "beta_2", "", "Kelvin", "ccs", "Ab"};
    // Next to names that differ from held ones in case only there are near misses such as "beta2",
    // and names with characters a collation may ignore or treat as a plain letter, such as the
    // Kelvin sign in front of "elvin".
    const QStringList asked = {"ALPHA",   "Alpha",       "BETA_2",      "beta2",    "",
                               "a\u200b", "\u212aelvin", "kelvin\x01",  "cscs",     "CCS",
                               "aB",      "\u00c0b",     "Stra\u00dfe", "ab\u0301", "x"};
    // The reference answer searches ids, a separate list kept in step with the one tested, so
    // asking it does not touch the index of the latter.
    const auto plain = [](const QList<TSnippetID>& ids, const QString& name, bool user) {
        return std::any_of(ids.cbegin(), ids.cend(), [&](const TSnippetID& id) {
            return id.UserDefined() == user && StrSameText(id.Name(), name);
        });
    };
    const QLocale saved;
    const auto hashed = [](const QString& name, bool user) {
        return TSnippetID(name, user, TFoldedNameHash::Of(name, user));
    };
    // Four runs: held names all plain or with one that is not, each with the plain ones carrying
    // hashes or not.
    for (const auto& [withOther, withHashes] : {std::pair(false, false), std::pair(true, false),
                                                std::pair(false, true), std::pair(true, true)}) {
        QList<TSnippetID> ids;
        // "Alpha" at 0 is a main ID and "alpha" at 1 a user one, so they share a folded name but
        // must be told apart by their flag.
        for (qsizetype i = 0; i < held.size(); ++i) // "alpha", "Kelvin" are user IDs
            ids.append(withHashes ? hashed(held[i], i % 3 == 1) : TSnippetID(held[i], i % 3 == 1));
        if (withOther)
            ids.append(hashed(QStringLiteral("\u00e9t\u00e9"), false));
        TSnippetIDList list{QList<TSnippetID>(ids)};
        // The test above requires plain names to fold in "C" and "de_DE" but not in "hu_HU", so
        // the same list has to change its way of answering as the locale changes.
        for (const char* locale : {"C", "de_DE", "hu_HU"}) {
            QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
            for (const bool user : {false, true}) {
                // The held text itself, then names made anew.
                for (const TSnippetID& id : ids) {
                    SCOPED_TRACE(QStringLiteral("%1 %2: %3 shared")
                                     .arg(locale)
                                     .arg(user)
                                     .arg(id.Name())
                                     .toStdString());
                    EXPECT_EQ(list.Contains(id.Name(), user), plain(ids, id.Name(), user));
                }
                for (const QString& name : asked + held) {
                    // This constructor copies the characters. A plain copy of the QString would
                    // share its buffer with the held name, and an answer found by comparing
                    // buffers would hide a wrong comparison of text.
                    const QString copy(name.constData(), name.size());
                    SCOPED_TRACE(
                        QStringLiteral("%1 %2: %3").arg(locale).arg(user).arg(copy).toStdString());
                    // Told ahead, as a search tells it: the answer stays the same.
                    const TFoldedNameHash hash = TFoldedNameHash::Of(copy, user);
                    // A default-made hash stands for none given; the other is the one that belongs
                    // to this name and flag.
                    for (const TFoldedNameHash given : {TFoldedNameHash(), hash}) {
                        list.Expect(copy, user, given, false);
                        list.Expect(copy, user, given, true);
                        // QLocale() is the default set above, the same one the reference answer
                        // compares under. Another locale here could rightly give another answer.
                        EXPECT_EQ(list.Contains(copy, user, given, QLocale()),
                                  plain(ids, copy, user));
                    }
                    EXPECT_EQ(list.Contains(copy, user), plain(ids, copy, user));
                    EXPECT_EQ(list.Contains(TSnippetID(copy, user, hash)), plain(ids, copy, user));
                }
            }
        }
        // Names added after the index was made: a plain one, then one that is not.
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        for (const TSnippetID& id : {TSnippetID(QStringLiteral("Gamma"), false),
                                     TSnippetID(QStringLiteral("a\u200b"), true)}) {
            list.Add(id);
            // Both lists must get the same IDs in step, or the reference would answer for a
            // different list.
            ids.append(id);
            for (const QString& name : {QStringLiteral("GAMMA"), QStringLiteral("a")})
                for (const bool user : {false, true})
                    EXPECT_EQ(list.Contains(name, user), plain(ids, name, user))
                        << name.toStdString() << user;
        }
        // By now each of the four runs holds a name that is not plain, so the whole set is asked
        // once more in that state.
        for (const QString& name : asked + held)
            for (const bool user : {false, true})
                EXPECT_EQ(list.Contains(name, user), plain(ids, name, user))
                    << name.toStdString() << user;
    }
    QLocale::setDefault(saved);
}
