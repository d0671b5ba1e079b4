/*
 * Checks the string list, the ELF hash and the comparers, and how the comparers serve the standard
 * containers. The list tests change a list and then compare its whole array with the expected
 * strings, which covers content and order at once. The comparer tests hold ordering, equality and
 * hashing to one notion of sameness: texts that compare as 0 must be equal and hash alike, or
 * sorted and hashed containers would disagree about what they hold. Tests that depend on collation
 * set en_US before comparing.
 */
#include "LocaleGuard.h"
#include "UComparers.h"
#include "UDelphiRTL.h"
#include "UExceptions.h"
#include "UIStringList.h"
#include "UStrUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <unordered_set>
#include <vector>

namespace
{

// Returns the interface pointer, the form in which the constructor and Add take another list.
std::shared_ptr<IStringList> List(const QStringList& items)
{
    return std::make_shared<TIStringList>(items);
}

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(TIStringList, ConstructorsCopyTheirSource)
{
    QStringList source{QStringLiteral("a"), QStringLiteral("b")};
    const auto fromQt = List(source);
    // Changing the source after construction must not reach the list; the same is checked below
    // for a list built from another list.
    source.append(QStringLiteral("c"));
    EXPECT_EQ(fromQt->ToArray(), QStringList({"a", "b"}));

    const auto fromIntf = std::make_shared<TIStringList>(fromQt);
    fromQt->SetItem(0, QStringLiteral("changed"));
    EXPECT_EQ(fromIntf->ToArray(), QStringList({"a", "b"}));

    EXPECT_EQ(TIStringList().Count(), 0);
    EXPECT_EQ(TIStringList(QStringLiteral("one")).ToArray(), QStringList({"one"}));
    // The two flags are allowEmpty and trim: " x ,, y" loses its empty middle piece, and the
    // others lose their spaces.
    EXPECT_EQ(TIStringList(QStringLiteral(" x ,, y"), QStringLiteral(","), false, true).ToArray(),
              QStringList({"x", "y"}));
    EXPECT_EQ(TIStringList(QString(), QStringLiteral(","), true).Count(), 0);
    // A null list pointer counts as an empty source.
    EXPECT_EQ(TIStringList(std::shared_ptr<IStringList>()).Count(), 0);
}

TEST(TIStringList, AddTextAndItems)
{
    TIStringList list;
    // Add returns the index of the new item, so an empty string is given its own place like any
    // other.
    EXPECT_EQ(list.Add(QStringLiteral("a")), 0);
    EXPECT_EQ(list.Add(QStringLiteral("")), 1);
    list.Add(QStringList{QStringLiteral("b")});
    list.Add(List({QStringLiteral("c")}));
    list.Add(QStringLiteral("d|e"), QStringLiteral("|"), true);
    EXPECT_EQ(list.ToArray(), QStringList({"a", "", "b", "c", "d", "e"}));
    // Leaving out empty items affects this text alone; the list still has six.
    EXPECT_EQ(list.GetText(QStringLiteral(","), false), QStringLiteral("a,b,c,d,e"));
    EXPECT_EQ(list.GetText(QStringLiteral(","), true), QStringLiteral("a,,b,c,d,e"));

    // Adding a list to itself appends one copy.
    auto self = List({QStringLiteral("x"), QStringLiteral("y")});
    // Source and target are the same list, so the items to copy must be fixed before it grows, or
    // the loop would keep meeting its own additions.
    self->Add(self);
    EXPECT_EQ(self->ToArray(), QStringList({"x", "y", "x", "y"}));

    // Setting the text replaces the six earlier items.
    list.SetText(QStringLiteral("p;q"), QStringLiteral(";"), true);
    EXPECT_EQ(list.ToArray(), QStringList({"p", "q"}));
    EXPECT_EQ(list[1], QStringLiteral("q"));

    QStringList seen;
    for (const QString& s : list)
        seen.append(s);
    EXPECT_EQ(seen, QStringList({"p", "q"}));

    list.Delete(0);
    EXPECT_EQ(list.ToArray(), QStringList({"q"}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(TIStringList, BadIndexRaisesListError)
{
    TIStringList list(QStringList{QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_TRUE(list.IsValidIndex(0));
    EXPECT_TRUE(list.IsValidIndex(1));
    EXPECT_FALSE(list.IsValidIndex(2));
    EXPECT_FALSE(list.IsValidIndex(-1));
    // The nearest indexes outside the valid range of 0 to 1, one on each side.
    for (int idx : {-1, 2}) {
        EXPECT_THROW(list.GetItem(idx), EStringListError);
        EXPECT_THROW(list.SetItem(idx, QStringLiteral("x")), EStringListError);
        EXPECT_THROW(list.Delete(idx), EStringListError);
    }
    // The handler names the base class, so this also shows that the list error can be caught as an
    // EListError.
    try {
        list.GetItem(2);
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (2)"));
    }
    EXPECT_EQ(list.ToArray(), QStringList({"a", "b"})); // nothing changed
}

TEST(TIStringList, CaseRuleGovernsSearchAndSort)
{
    TLocaleGuard locale(QStringLiteral("en_US"));
    TIStringList list(QStringList{QStringLiteral("b"), QStringLiteral("abc"), QStringLiteral("B"),
                                  QStringLiteral("Abc")});
    EXPECT_FALSE(list.CaseSensitive());
    // With case ignored the first match wins: "abc" at 1, ahead of "Abc" at 3.
    EXPECT_EQ(list.IndexOf(QStringLiteral("ABC")), 1);
    EXPECT_TRUE(list.Contains(QStringLiteral("ABC")));
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf(QStringLiteral("ABC")), -1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("Abc")), 3);
    EXPECT_FALSE(list.Contains(QStringLiteral("ABC")));

    // Locale-aware: letters before case, and lower case before upper when case counts.
    list.Sort();
    EXPECT_EQ(list.ToArray(), QStringList({"abc", "Abc", "b", "B"}));
    list.SetCaseSensitive(false);
    // Puts the upper-case form first, so that a sort which still looked at case, or did not keep
    // equal items in order, would swap the two back.
    list.SetItem(0, QStringLiteral("Abc"));
    list.SetItem(1, QStringLiteral("abc"));
    list.Sort(); // equal items keep their order
    EXPECT_EQ(list.ToArray(), QStringList({"Abc", "abc", "b", "B"}));
}

TEST(TIStringList, CopyToAndFrom)
{
    TIStringList list(QStringList{QStringLiteral("a")});
    QStringList target{QStringLiteral("t")};
    // The flag tells whether the target is cleared first.
    list.CopyTo(target, false);
    EXPECT_EQ(target, QStringList({"t", "a"}));
    list.CopyTo(target, true);
    EXPECT_EQ(target, QStringList({"a"}));
    list.CopyFrom(QStringList{QStringLiteral("b")}, false);
    EXPECT_EQ(list.ToArray(), QStringList({"a", "b"}));
    list.CopyFrom(QStringList{QStringLiteral("c")}, true);
    EXPECT_EQ(list.ToArray(), QStringList({"c"}));
}

TEST(TIStringList, CloneAndAssignCopyStringsOnly)
{
    auto original = std::make_shared<TIStringList>(QStringList{"a", "b"});
    // Set to something other than the default, so that a clone which copied the case rule would be
    // found out below.
    original->SetCaseSensitive(true);

    const auto clone = CloneAs<IStringList>(*original);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->ToArray(), QStringList({"a", "b"}));
    EXPECT_FALSE(clone->CaseSensitive());
    original->SetItem(0, QStringLiteral("changed"));
    EXPECT_EQ(clone->GetItem(0), QStringLiteral("a"));

    TIStringList target(QStringList{QStringLiteral("old")});
    target.SetCaseSensitive(true);
    // The strings are replaced, but the target keeps the case rule it had.
    target.Assign(*clone);
    EXPECT_EQ(target.ToArray(), QStringList({"a", "b"}));
    EXPECT_TRUE(target.CaseSensitive());
    // Clearing the target before reading the source would lose the strings here.
    target.Assign(target); // assigning itself keeps the content
    EXPECT_EQ(target.ToArray(), QStringList({"a", "b"}));

    // Implements the assignable interface without being a string list. Assign takes any
    // IInterface, so this compiles and can only be refused at run time.
    class TOther : public IAssignable
    {
    public:
        void Assign(const IInterface&) override {}
    };
    try {
        target.Assign(TOther());
        FAIL() << "Assign accepted a source without IStringList";
    } catch (const EBug& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TIStringList.Assign: Src must support IStringList"));
    }
    // The source has to be checked before the old content is dropped.
    EXPECT_EQ(target.ToArray(), QStringList({"a", "b"}));
}

TEST(ElfHash, KnownValues)
{
    struct TCase
    {
        QString str;
        int hash;
    };
    // Each step multiplies by 16 and adds the next UTF-16 unit: "ab" is 97 * 16 + 98 = 1650 and
    // "abc" is 1650 * 16 + 99 = 26499. For "abcdefg" the sum reaches 0x6789ABC7; its top nibble 6
    // is shifted down to 0x60 and XORed in, turning C7 into A7, and then cleared, which gives
    // 0x0789ABA7. U+FFFF shows that a unit is added whole, not byte by byte.
    const TCase cases[] = {
        {"", 0},
        {"a", 97},
        {"ab", 1650},
        {"abc", 26499},
        // Seven characters push bits into the top nibble, which is folded back and cleared.
        {"abcdefg", 0x0789ABA7},
        {"Pelorin snippets database", 0x08D7E6F5},
        {QString(QChar(0xFFFF)), 0xFFFF},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ElfHash(c.str), c.hash) << qPrintable(c.str);
        // The top four bits end up clear, so the hash never turns negative as an int.
        EXPECT_GE(ElfHash(c.str), 0);
    }
}

TEST(Comparers, PartValues)
{
    TLocaleGuard locale(QStringLiteral("en_US"));
    const TTextComparer text;
    const TTextEqualityComparer textEq;
    const TStringEqualityComparer strEq;

    EXPECT_EQ(text.Compare(QStringLiteral("Name"), QStringLiteral("NAME")), 0);
    EXPECT_LT(text.Compare(QStringLiteral("apple"), QStringLiteral("Banana")), 0);
    EXPECT_GT(text.Compare(QStringLiteral("b"), QStringLiteral("A")), 0);

    EXPECT_TRUE(textEq.Equals(QStringLiteral("Name"), QStringLiteral("NAME")));
    EXPECT_EQ(textEq.GetHashCode(QStringLiteral("Name")),
              textEq.GetHashCode(QStringLiteral("NAME")));
    // The text is lower-cased before hashing, so this is the hash of "ab"; the case-sensitive
    // comparer below gives "AB" a different one.
    EXPECT_EQ(textEq.GetHashCode(QStringLiteral("AB")), 1650);

    EXPECT_FALSE(strEq.Equals(QStringLiteral("Name"), QStringLiteral("NAME")));
    EXPECT_TRUE(strEq.Equals(QStringLiteral("Name"), QStringLiteral("Name")));
    EXPECT_EQ(strEq.GetHashCode(QStringLiteral("ab")), 1650);
    EXPECT_NE(strEq.GetHashCode(QStringLiteral("AB")), 1650);
}

// The locale's collation calls some different texts equal (an ignorable soft hyphen, decomposed
// and precomposed accents). Containers need ordering, equality and hashing to agree, so the
// comparers must not.
TEST(Comparers, OrderingEqualityAndHashAgree)
{
    TLocaleGuard locale(QStringLiteral("en_US"));
    const QStringList texts{QStringLiteral("ab"),
                            U("a\u00ADb"),
                            U("A\u00ADB"),
                            QStringLiteral("AB"),
                            U("e\u0301"),
                            U("\u00E9"),
                            U("\u00C9"),
                            U("stra\u00DFe"),
                            QStringLiteral("STRASSE"),
                            QStringLiteral("strasse"),
                            QStringLiteral("Name"),
                            QStringLiteral("nAmE"),
                            QStringLiteral("Ok"),
                            U("O\u212A"), // the Kelvin sign: lower case "k"
                            QStringLiteral(""),
                            QString()};
    // The cases are real: the collation alone does call them equal.
    ASSERT_TRUE(StrSameText(QStringLiteral("ab"), U("a\u00ADb")));
    ASSERT_TRUE(StrSameStr(U("e\u0301"), U("\u00E9")));

    const TTextComparer text;
    const TTextEqualityComparer textEq;
    const TStringEqualityComparer strEq;
    for (const QString& a : texts)
        EXPECT_EQ(textEq.GetHashCode(a), ElfHash(StrToLower(a))) << qPrintable(a);
    for (const QString& a : texts) {
        for (const QString& b : texts) {
            const int ab = text.Compare(a, b);
            const int ba = text.Compare(b, a);
            // Swapping the arguments must flip the sign. Only signs are compared, as the size of a
            // result carries no meaning.
            EXPECT_EQ((ab > 0) - (ab < 0), -((ba > 0) - (ba < 0))) << qPrintable(a + "|" + b);
            EXPECT_EQ(textEq.Equals(a, b), ab == 0) << qPrintable(a + "|" + b);
            // The check runs one way only: different texts may share a hash, but equal ones may
            // not have different hashes.
            if (textEq.Equals(a, b)) {
                EXPECT_EQ(textEq.GetHashCode(a), textEq.GetHashCode(b)) << qPrintable(a + "|" + b);
            }
            if (strEq.Equals(a, b)) {
                EXPECT_EQ(strEq.GetHashCode(a), strEq.GetHashCode(b)) << qPrintable(a + "|" + b);
            }
        }
    }
    EXPECT_NE(text.Compare(QStringLiteral("ab"), U("a\u00ADb")), 0);
    EXPECT_FALSE(strEq.Equals(U("e\u0301"), U("\u00E9")));

    // A sorted vector has every text once, and hash sets agree with it on how many differ.
    std::vector<QString> sorted(texts.cbegin(), texts.cend());
    // std::sort needs a consistent ordering; with one that contradicts itself its behaviour is
    // undefined.
    std::sort(sorted.begin(), sorted.end(), TStdLess<TTextComparer>());
    for (std::size_t i = 1; i < sorted.size(); ++i)
        EXPECT_LE(text.Compare(sorted[i - 1], sorted[i]), 0) << qPrintable(sorted[i]);
    // The map tells keys apart by ordering and the set by hash and equality, so equal sizes mean
    // that both merge the same number of texts, such as "Name" with "nAmE".
    std::map<QString, int, TStdLess<TTextComparer>> ordered;
    std::unordered_set<QString, TStdHash<TTextEqualityComparer>, TStdEqual<TTextEqualityComparer>>
        hashed;
    for (const QString& t : texts) {
        ordered[t] = 0;
        hashed.insert(t);
    }
    EXPECT_EQ(ordered.size(), hashed.size());
    // Found although this spelling was never inserted.
    EXPECT_EQ(hashed.count(QStringLiteral("NAME")), 1u);
}

TEST(Comparers, DefaultsAndConstructed)
{
    const auto ordinal = TComparer<QString>::Default();
    // 'a' is 97 and 'B' is 66, so the default order is the opposite of the collated one.
    EXPECT_GT(ordinal->Compare(QStringLiteral("a"), QStringLiteral("B")), 0); // code units
    EXPECT_EQ(ordinal->Compare(QStringLiteral("a"), QStringLiteral("a")), 0);
    const auto byLength = TComparer<QString>::Construct(
        [](const QString& l, const QString& r) { return int(l.size() - r.size()); });
    // The function's result decides: 2 - 3 = -1, although "zz" would come last alphabetically.
    EXPECT_LT(byLength->Compare(QStringLiteral("zz"), QStringLiteral("aaa")), 0);
    const auto intEq = TEqualityComparer<int>::Default();
    EXPECT_TRUE(intEq->Equals(3, 3));
    EXPECT_EQ(intEq->GetHashCode(3), intEq->GetHashCode(3));
    // The hash must not be negative even for a negative value.
    EXPECT_GE(intEq->GetHashCode(-7), 0);
}
