#include "DB.UCategory.h"
#include "DB.UMain.h"
#include "DB.USnippet.h"
#include "UReservedCategories.h"
#include "UStrUtils.h"

#include <QLocale>
#include <functional>

#include <gtest/gtest.h>

namespace
{

using F = TActiveTextFactory;

IActiveTextPtr Text(const QString& s)
{
    auto text = F::CreateActiveText();
    text->AddElem(F::CreateTextElem(s));
    return text;
}

TSnippetData FullProps()
{
    TSnippetData props;
    props.Kind = TSnippetKind::skRoutine;
    props.Cat = "strings";
    props.Desc = Text("desc");
    props.SourceCode = "a\nb\rc\r\nd";
    props.HiliteSource = false;
    props.DisplayName = "Shown";
    props.Extra = Text("extra");
    props.CompilerResults[TCompilerID::ciFPC] = TCompileResult::crSuccess;
    props.CompilerResults[TCompilerID::ciD2] = TCompileResult::crError;
    props.TestInfo = TSnippetTestInfo::stiAdvanced;
    return props;
}

struct Owned
{
    // A master list owns these; tests that build loose snippets keep them here.
    std::vector<std::unique_ptr<TSnippet>> all;
    TSnippet* Make(const QString& name, bool user, TSnippetKind kind = TSnippetKind::skRoutine)
    {
        TSnippetData props;
        props.Kind = kind;
        all.push_back(std::make_unique<TSnippetEx>(name, props, user));
        return all.back().get();
    }
};

TEST(SnippetData, InitAndAssign)
{
    TSnippetData fresh;
    EXPECT_EQ(fresh.Kind, TSnippetKind::skFreeform);
    EXPECT_TRUE(fresh.HiliteSource);
    EXPECT_TRUE(fresh.Desc && fresh.Desc->IsEmpty());
    EXPECT_TRUE(fresh.Extra && fresh.Extra->IsEmpty());
    for (TCompileResult r : fresh.CompilerResults)
        EXPECT_EQ(r, TCompileResult::crQuery);
    EXPECT_EQ(fresh.TestInfo, TSnippetTestInfo::stiNone);

    const TSnippetData src = FullProps();
    TSnippetData copy;
    copy.Assign(src);
    EXPECT_EQ(copy.Kind, src.Kind);
    EXPECT_EQ(copy.Cat, src.Cat);
    EXPECT_EQ(copy.SourceCode, src.SourceCode);
    EXPECT_EQ(copy.HiliteSource, src.HiliteSource);
    EXPECT_EQ(copy.DisplayName, src.DisplayName);
    EXPECT_EQ(copy.CompilerResults, src.CompilerResults);
    EXPECT_EQ(copy.TestInfo, src.TestInfo);
    EXPECT_NE(copy.Desc, src.Desc); // clones ...
    EXPECT_NE(copy.Extra, src.Extra);
    EXPECT_EQ(copy.Desc->ToString(), "desc"); // ... with the same content
    EXPECT_EQ(copy.Extra->ToString(), "extra");

    TSnippetReferences refs;
    refs.Units->Add("SysUtils");
    refs.Depends->Add(TSnippetID("A", false));
    refs.Depends->Add(TSnippetID("A", false));
    refs.XRef->Add(TSnippetID("B", true));
    TSnippetReferences refsCopy;
    refsCopy.Assign(refs);
    refs.Units->Add("Classes");
    refs.Depends->Clear();
    EXPECT_EQ(refsCopy.Units->ToArray(), QStringList{"SysUtils"});
    EXPECT_EQ(refsCopy.Depends->Count(), 2); // duplicates kept, lists independent
    EXPECT_EQ(refsCopy.XRef->GetItem(0), TSnippetID("B", true));
}

TEST(Snippet, PropertiesInAndOut)
{
    const TSnippetData props = FullProps();
    TSnippetEx snippet("MyRoutine", props, true);
    EXPECT_EQ(snippet.Name(), "MyRoutine");
    EXPECT_EQ(snippet.ID(), TSnippetID("myroutine", true));
    EXPECT_EQ(snippet.Kind(), TSnippetKind::skRoutine);
    EXPECT_EQ(snippet.Category(), "strings");
    EXPECT_EQ(snippet.SourceCode(), "a\r\nb\r\nc\r\nd"); // every line break held as CR LF
    EXPECT_FALSE(snippet.HiliteSource());
    EXPECT_EQ(snippet.DisplayName(), "Shown");
    EXPECT_EQ(snippet.Compatibility(), props.CompilerResults);
    EXPECT_EQ(snippet.TestInfo(), TSnippetTestInfo::stiAdvanced);
    EXPECT_TRUE(snippet.UserDefined());
    EXPECT_TRUE(snippet.CanCompile());
    EXPECT_EQ(snippet.Description(), props.Desc); // the description is shared ...
    EXPECT_NE(snippet.Extra(), props.Extra);      // ... the extra text is a copy
    EXPECT_EQ(snippet.Extra()->ToString(), "extra");

    const TSnippetData out = snippet.GetProps();
    EXPECT_EQ(out.Desc, snippet.Description());
    EXPECT_NE(out.Extra, snippet.Extra());
    EXPECT_EQ(out.Extra->ToString(), "extra");
    EXPECT_EQ(out.DisplayName, "Shown");
    EXPECT_EQ(out.Kind, props.Kind);
    EXPECT_EQ(out.Cat, props.Cat);
    EXPECT_EQ(out.SourceCode, "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(out.HiliteSource, props.HiliteSource);
    EXPECT_EQ(out.CompilerResults, props.CompilerResults);
    EXPECT_EQ(out.TestInfo, props.TestInfo);

    TSnippetData plain;
    TSnippetEx unnamed("Plain", plain, false);
    EXPECT_EQ(unnamed.DisplayName(), "Plain"); // no display name: the name shows
    EXPECT_EQ(unnamed.GetProps().DisplayName, "");
    EXPECT_FALSE(unnamed.CanCompile()); // freeform
}

// A record handed over as a temporary is taken without copying its extra text; the snippet
// must hold what a snippet made from a kept record holds, and lone line breaks, a missing
// description and missing notes must come out the same way.
TEST(Snippet, MadeFromATemporaryRecordAsFromAKeptOne)
{
    auto bare = [] {
        TSnippetData props;
        props.Desc = nullptr;
        props.Extra = nullptr;
        props.SourceCode = "x\ny";
        return props;
    };
    for (const std::function<TSnippetData()>& make :
         {std::function<TSnippetData()>(FullProps), std::function<TSnippetData()>(bare)}) {
        TDBDataItemFactory factory;
        const TSnippetData kept = make();
        std::unique_ptr<TSnippet> copied(factory.CreateSnippet("S", true, kept));
        TSnippetData temp = make();
        const IActiveTextPtr tempExtra = temp.Extra;
        std::unique_ptr<TSnippet> taken(factory.CreateSnippet("S", true, std::move(temp)));
        const TSnippetData a = static_cast<TSnippetEx*>(copied.get())->GetProps();
        const TSnippetData b = static_cast<TSnippetEx*>(taken.get())->GetProps();
        EXPECT_EQ(a.Kind, b.Kind);
        EXPECT_EQ(a.Cat, b.Cat);
        EXPECT_EQ(a.SourceCode, b.SourceCode);
        EXPECT_EQ(a.HiliteSource, b.HiliteSource);
        EXPECT_EQ(a.DisplayName, b.DisplayName);
        EXPECT_EQ(a.CompilerResults, b.CompilerResults);
        EXPECT_EQ(a.TestInfo, b.TestInfo);
        ASSERT_TRUE(a.Desc && b.Desc);
        EXPECT_EQ(a.Desc->ToString(), b.Desc->ToString());
        ASSERT_TRUE(copied->Extra() && taken->Extra());
        EXPECT_EQ(copied->Extra()->ToString(), taken->Extra()->ToString());
        if (tempExtra) {
            EXPECT_EQ(taken->Extra(), tempExtra); // taken, not copied
        }
        EXPECT_NE(copied->Extra(), kept.Extra); // the kept record's own stays its own
    }
}

TEST(Snippet, ReferencesResolveAgainstAllSnippets)
{
    TSnippetList all(true);
    auto* a = new TSnippetEx("A", TSnippetData(), false);
    auto* b = new TSnippetEx("B", TSnippetData(), true);
    all.Add(a);
    all.Add(b);

    TSnippetEx snippet("S", TSnippetData(), true);
    TSnippetEditData data;
    data.Props = FullProps();
    data.Refs.Units->Add("Windows");
    data.Refs.Depends->Add(TSnippetID("b", true));
    data.Refs.Depends->Add(TSnippetID("Missing", false)); // dropped without notice
    data.Refs.XRef->Add(TSnippetID("a", false));
    snippet.Update(data, all);
    EXPECT_EQ(snippet.Category(), "strings");
    EXPECT_EQ(snippet.Units(), QStringList{"Windows"});
    ASSERT_EQ(snippet.Depends()->Count(), 1);
    EXPECT_EQ(snippet.Depends()->Items(0), b);
    ASSERT_EQ(snippet.XRef()->Count(), 1);
    EXPECT_EQ(snippet.XRef()->Items(0), a);

    const TSnippetReferences refs = snippet.GetReferences();
    EXPECT_EQ(refs.Units->ToArray(), QStringList{"Windows"});
    ASSERT_EQ(refs.Depends->Count(), 1);
    EXPECT_EQ(refs.Depends->GetItem(0), TSnippetID("B", true));
    EXPECT_EQ(refs.XRef->GetItem(0), TSnippetID("A", false));
    refs.Units->Add("More");
    EXPECT_EQ(snippet.Units().size(), 1); // the references are new lists

    const TSnippetEditData edit = snippet.GetEditData();
    EXPECT_EQ(edit.Props.DisplayName, "Shown");
    EXPECT_EQ(edit.Refs.Depends->Count(), 1);
}

TEST(SnippetList, SortedByIDWithoutDuplicates)
{
    Owned owned;
    TSnippetList list;
    TSnippet* userFoo = owned.Make("foo", true, TSnippetKind::skConstant);
    TSnippet* mainFoo = owned.Make("Foo", false);
    TSnippet* bar = owned.Make("bar", false);
    list.Add(userFoo);
    list.Add(mainFoo); // same name, other database: both fit
    EXPECT_EQ(list.Add(bar), 0);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], bar);
    EXPECT_EQ(list[1], mainFoo); // main before user
    EXPECT_EQ(list[2], userFoo);
    EXPECT_THROW(list.Add(owned.Make("FOO", false)), EListError);
    EXPECT_EQ(list.Count(), 3);

    EXPECT_EQ(list.Find("FOO", true), userFoo);
    EXPECT_EQ(list.Find(TSnippetID("foo", false)), mainFoo);
    EXPECT_EQ(list.Find("baz", false), nullptr);
    EXPECT_TRUE(list.Contains(owned.Make("BAR", false))); // by ID
    EXPECT_FALSE(list.Contains(owned.Make("bar", true)));
    EXPECT_TRUE(list.ContainsKinds({TSnippetKind::skConstant, TSnippetKind::skUnit}));
    EXPECT_FALSE(list.ContainsKinds({TSnippetKind::skUnit}));
    EXPECT_EQ(list.Count(true), 1);
    EXPECT_EQ(list.Count(false), 2);

    QStringList order;
    for (TSnippet* s : list)
        order << s->Name();
    EXPECT_EQ(order.join(","), "bar,Foo,foo");

    TSnippetList copy;
    copy.Assign(&list);
    EXPECT_TRUE(copy.IsEqual(&list));
    EXPECT_FALSE(copy.IsEqual(nullptr));
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_FALSE(copy.IsEqual(&list));

    const TSnippetIDListEx ids(list);
    ASSERT_EQ(ids.Count(), 3);
    EXPECT_EQ(ids.GetItem(0), bar->ID());
    EXPECT_EQ(ids.GetItem(2), userFoo->ID());
}

TEST(SnippetList, OwnershipRules)
{
    // A non-owning list leaves its snippets alone when cleared or destroyed.
    Owned owned;
    TSnippet* s = owned.Make("Kept", false);
    {
        TSnippetList borrowed;
        borrowed.Add(s);
        borrowed.Clear();
        borrowed.Add(s);
    }
    EXPECT_EQ(s->Name(), "Kept");

    TSnippetListEx master(true);
    try {
        master.Assign(&master);
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), "TSnippetList.Assign: can't assign to master list");
    }
    TTempSnippet temp("Temp", TSnippetData(), true);
    try {
        master.Add(&temp);
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), "TSnippetListEx.Add: Can't add temporary snippets to database");
    }
    EXPECT_TRUE(master.IsEmpty());

    // The owning list frees what it deletes; a refused duplicate stays the caller's.
    master.Add(new TSnippetEx("One", TSnippetData(), true));
    master.Add(new TSnippetEx("Two", TSnippetData(), true));
    auto duplicate = std::make_unique<TSnippetEx>("one", TSnippetData(), true);
    EXPECT_THROW(master.Add(duplicate.get()), EListError);
    master.Delete(master.Find("One", true));
    master.Delete(nullptr);
    ASSERT_EQ(master.Count(), 1);
    EXPECT_EQ(master[0]->Name(), "Two");
}

TEST(SnippetList, CountsByDatabaseFollowEveryChange)
{
    // The counts are kept as the list changes: after each change they must be what counting the
    // snippets gives, a refused duplicate and a missing snippet changing nothing.
    const auto check = [](const TSnippetList& list, const char* step) {
        SCOPED_TRACE(step);
        int user = 0;
        for (const TSnippet* s : list)
            user += s->UserDefined();
        EXPECT_EQ(list.Count(true), user);
        EXPECT_EQ(list.Count(false), list.Count() - user);
    };
    TSnippetListEx master(true);
    check(master, "new");
    master.Add(new TSnippetEx("a", TSnippetData(), true));
    master.Add(new TSnippetEx("A", TSnippetData(), false));
    master.Add(new TSnippetEx("b", TSnippetData(), true));
    check(master, "added");
    auto duplicate = std::make_unique<TSnippetEx>("B", TSnippetData(), true);
    EXPECT_THROW(master.Add(duplicate.get()), EListError);
    master.Delete(duplicate.get()); // same ID as "b": deletes it
    master.Delete(master.Find("zzz", true));
    check(master, "refused and deleted");

    TSnippetList borrowed;
    borrowed.Assign(&master);
    check(borrowed, "assigned");
    borrowed.Clear();
    check(borrowed, "cleared");
    for (TSnippet* s : master)
        borrowed.AppendInOrder(s);
    check(borrowed, "appended");
    EXPECT_EQ(borrowed.Count(true), 1);
    master.Clear();
    check(master, "master cleared");
}

// The master list finds names spelt as stored at once: every lookup must answer what the ordered
// search of a plain list answers, for any spelling, in either database, after any change.
TEST(SnippetList, MasterFindAnswersAsTheOrderedSearch)
{
    TSnippetListEx master(true);
    for (const char* name : {"alpha", "Beta", "\xc3\x84rger", "\xc3\x9f", "x"}) {
        master.Add(new TSnippetEx(QString::fromUtf8(name), TSnippetData(), false));
        master.Add(new TSnippetEx(QString::fromUtf8(name), TSnippetData(), true));
    }
    master.Add(new TSnippetEx("mainOnly", TSnippetData(), false));
    const auto compare = [&master](const char* step) {
        SCOPED_TRACE(step);
        TSnippetList plain;
        for (TSnippet* s : master)
            plain.AppendInOrder(s);
        for (const char* name : {"alpha", "ALPHA", "Beta", "beta", "\xc3\x84rger", "\xc3\xa4RGER",
                                 "\xc3\x9f", "SS", "x", "X", "mainOnly", "MAINONLY", "", "none"})
            for (const bool user : {false, true})
                EXPECT_EQ(master.Find(QString::fromUtf8(name), user),
                          plain.Find(QString::fromUtf8(name), user))
                    << name << " " << user;
    };
    compare("added");
    auto sameID = std::make_unique<TSnippetEx>("BETA", TSnippetData(), true);
    EXPECT_THROW(master.Add(sameID.get()), EListError);
    master.Delete(sameID.get()); // deletes the user's "Beta"
    master.Delete(master.Find("x", false));
    compare("refused and deleted");
    EXPECT_EQ(master.Find("Beta", true), nullptr);
    master.Add(new TSnippetEx("beta", TSnippetData(), true));
    compare("added again in another spelling");
    master.Clear();
    compare("cleared");
}

TEST(SnippetList, FindFromAHintAnswersAsTheOrderedSearch)
{
    // A list filled by Find and AddAt, as the loaders fill it (each hint the place before plus
    // one), against one filled by Add.
    TSnippetListEx placed(true);
    TSnippetListEx added(true);
    int place = 0;
    for (const char* name :
         {"m",   "b",   "\xc3\x84rger", "z",   "a",   "B2",  "\xc3\x9f", "b1",  "A0",  "b10",
          "b11", "b12", "b13",          "b14", "b15", "b16", "b17",      "b18", "b19", "c"}) {
        for (const bool user : {false, true}) {
            const QString n = QString::fromUtf8(name);
            ASSERT_EQ(placed.Find(n, user, place), nullptr) << name;
            place = placed.AddAt(new TSnippetEx(n, TSnippetData(), user), place) + 1;
            added.Add(new TSnippetEx(n, TSnippetData(), user));
        }
    }
    ASSERT_EQ(placed.Count(), added.Count());
    for (int i = 0; i < added.Count(); ++i)
        EXPECT_EQ(placed[i]->ID(), added[i]->ID()) << i;

    // From every hint, in the list and outside it: the snippet of the plain search, or the place
    // after every snippet that sorts before the name.
    for (const char* name : {"M", "m", "\xc3\xa4RGER", "b15", "B15", "b150", "", "0", "a", "zz",
                             "ss", "\xc3\x9f", "b", "B1"}) {
        for (const bool user : {false, true}) {
            const QString n = QString::fromUtf8(name);
            const TSnippetID id(n, user);
            int before = 0;
            while (before < placed.Count() && TSnippetID::Compare(placed[before]->ID(), id) < 0)
                ++before;
            for (int hint = -2; hint <= placed.Count() + 2; ++hint) {
                int at = hint;
                TSnippet* found = placed.Find(n, user, at);
                EXPECT_EQ(found, placed.Find(n, user)) << name << " " << user << " " << hint;
                if (!found) {
                    EXPECT_EQ(at, before) << name << " " << user << " " << hint;
                }
            }
        }
    }
    // A snippet already there is refused, at its own place or another.
    auto same = std::make_unique<TSnippetEx>("A", TSnippetData(), false);
    EXPECT_THROW(placed.AddAt(same.get(), 0), EListError);
    EXPECT_THROW(placed.AddAt(same.get(), placed.Count()), EListError);
    EXPECT_EQ(placed.Count(), added.Count());
}

TEST(Snippet, DisplayNameComparer)
{
    TSnippetData shown;
    shown.DisplayName = "alpha";
    TSnippetEx a("Zed", shown, false);
    TSnippetEx b("Beta", TSnippetData(), false);
    TSnippetEx c("ALPHA", TSnippetData(), true);
    TSnippet::TDisplayNameComparer cmp;
    EXPECT_LT(cmp.Compare(&a, &b), 0); // "alpha" < "Beta" ignoring case
    // A tie on display name is settled by the IDs: name first, then main before user.
    EXPECT_GT(cmp.Compare(&a, &c), 0);
    TSnippetEx d("alpha", TSnippetData(), false);
    EXPECT_LT(cmp.Compare(&d, &c), 0);
    EXPECT_EQ(cmp.Compare(&c, &c), 0);
}

TEST(Category, PropertiesListsAndDeletion)
{
    TCategoryData data;
    data.Desc = "Strings";
    TCategoryEx user("MyCat", true, data);
    EXPECT_EQ(user.ID(), "MyCat");
    EXPECT_EQ(user.Description(), "Strings");
    EXPECT_EQ(user.GetEditData().Desc, "Strings");
    EXPECT_TRUE(user.UserDefined());
    EXPECT_TRUE(user.IsEqual(&user));
    TCategoryEx sameID("mycat", false, TCategoryData());
    EXPECT_TRUE(user.IsEqual(&sameID));

    // Only an empty user category that is not reserved may go.
    EXPECT_TRUE(user.CanDelete());
    TSnippetEx s("S", TSnippetData(), true);
    user.Snippets()->Add(&s);
    EXPECT_FALSE(user.CanDelete());
    user.Snippets()->Clear();
    TCategoryEx mainCat("main", false, data);
    EXPECT_FALSE(mainCat.CanDelete());
    for (int i = 0; i < TReservedCategories::Count(); ++i) {
        TCategoryEx reserved(TReservedCategories::Info(i).Name.toUpper(), true, TCategoryData());
        EXPECT_TRUE(TReservedCategories::IsReserved(&reserved));
        EXPECT_FALSE(reserved.CanDelete()) << i;
    }

    TCategoryData descA, descB;
    descA.Desc = "apple";
    descB.Desc = "Apple";
    TCategoryEx a1("b", true, descA), a2("A", true, descB);
    EXPECT_GT(a1.CompareDescriptionTo(&a2), 0); // tie on description: IDs decide
    EXPECT_LT(a2.CompareDescriptionTo(&a1), 0);

    TCategoryListEx list(true);
    auto* c1 = new TCategoryEx("one", true, TCategoryData());
    auto* c2 = new TCategoryEx("two", true, TCategoryData());
    EXPECT_EQ(list.Add(c2), 0);
    EXPECT_EQ(list.Add(c1), 1); // insertion order
    EXPECT_THROW(list.Add(c1), EAssertionFailed);
    EXPECT_EQ(list.Find("ONE"), c1);
    EXPECT_EQ(list.Find("three"), nullptr);
    EXPECT_TRUE(list.Contains(c2));
    list.Delete(c2);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0], c1);
    EXPECT_THROW(list.Items(1), std::out_of_range);
}

// The list finds categories through an index; it must answer as a scan of the list with the
// comparison of IDs would, under the locale in force when it is asked.
TEST(Category, FindAnswersAsAScanOfTheList)
{
    const QStringList ids = {"Alpha", "alpha", "\u00DCber", "\u00FCber", "", "INFO", "beta"};
    const QStringList queries = {"ALPHA",     "\u00FCBER", "uber",  "",      "info",
                                 "\u0131nfo", "Beta",      "gamma", "alpha "};
    TCategoryListEx list(true);
    for (const QString& id : ids)
        list.Add(new TCategoryEx(id, true, TCategoryData()));
    auto scan = [&list](const QString& id) -> TCategory* {
        for (TCategory* cat : list)
            if (StrSameText(cat->ID(), id))
                return cat;
        return nullptr;
    };
    auto check = [&](const char* when) {
        for (const QString& q : queries)
            EXPECT_EQ(list.Find(q), scan(q)) << when << ": " << q.toStdString();
    };
    const QLocale saved;
    for (const char* locale : {"en_GB", "tr_TR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        check(locale);
    }
    QLocale::setDefault(saved);
    EXPECT_EQ(list.Find("ALPHA")->ID(), "Alpha"); // the first of equal IDs

    // A loader looks each ID up before it adds it: the place a miss found serves the add that
    // follows, and only that one, and the next ID is looked for next to the one added last.
    // After each step every ID and its neighbours are found as a scan finds them.
    TCategoryListEx loaded(true);
    const QStringList asked =
        queries + QStringList{"ETA",   "Zeta",       "A",     "beta", "\u0130nfo2",
                              "info2", "\u0130NFO3", "zeta2", "zz",   "et"};
    auto checkLoaded = [&](const char* when) {
        for (const QString& q : asked) {
            const auto first = std::find_if(loaded.begin(), loaded.end(), [&q](TCategory* cat) {
                return StrSameText(cat->ID(), q);
            });
            EXPECT_EQ(loaded.Find(q), first == loaded.end() ? nullptr : *first)
                << when << ": " << q.toStdString();
        }
    };
    auto add = [&](const QString& id) {
        loaded.Add(new TCategoryEx(id, true, TCategoryData()));
        checkLoaded(qPrintable(id));
    };
    for (const QString& id : ids) {
        if (!loaded.Find(id))
            add(id);
    }
    loaded.Find("zeta"); // a miss, then other IDs added
    add("eta");
    add("zeta");
    loaded.Find("a"); // a miss, then a deletion before the add
    loaded.Delete(loaded.Find("beta"));
    checkLoaded("after a deletion");
    add("a");
    QLocale::setDefault(QLocale(QStringLiteral("tr_TR")));
    loaded.Find("\u0130NFO2"); // a miss, then the locale changes before the add
    checkLoaded("tr_TR");
    QLocale::setDefault(saved);
    add("\u0130NFO2");
    add("zeta2"); // just after the last but one
    QStringList order;
    for (TCategory* cat : loaded)
        order << cat->ID();
    EXPECT_EQ(order, (QStringList{"Alpha", "\u00DCber", "", "INFO", "eta", "zeta", "a",
                                  "\u0130NFO2", "zeta2"}));

    // Deleting the first of equal IDs makes the next one the answer.
    list.Delete(list.Find("alpha"));
    EXPECT_EQ(list.Find("ALPHA")->ID(), "alpha");
    check("after a deletion");
    TCategoryEx outside("beta", true, TCategoryData());
    EXPECT_FALSE(list.Contains(&outside));
    list.Delete(&outside); // not held: nothing happens
    EXPECT_EQ(list.Count(), ids.size() - 1);
    list.Clear();
    EXPECT_EQ(list.Find("beta"), nullptr);
}

TEST(ReservedCategories, Table)
{
    ASSERT_EQ(TReservedCategories::Count(), 3);
    const std::pair<const char*, const char*> expected[] = {
        {"user", "User Defined Snippets"},
        {"imports", "Imported Snippets"},
        {"_swag_", "SWAG Imports"},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TReservedCategories::Info(i).Name, expected[i].first);
        EXPECT_EQ(TReservedCategories::Info(i).Data.Desc, expected[i].second);
    }
    TCategoryEx other("users", true, TCategoryData());
    EXPECT_FALSE(TReservedCategories::IsReserved(&other));
}

} // namespace
