/*
 * Drives the database through its edit interface and checks the objects, the links between them,
 * the change events and the saved state that result. Each test starts from a database loaded
 * through fake hooks; DatabaseEdits then adds three linked user snippets and saves, so Updated
 * starts out clear. An EventLog registers itself as a change handler and turns events into
 * strings, which tests take and compare as whole lists, so an extra, missing or reordered event
 * fails. The database, the query and the hooks are global and shared between tests, so a test that
 * installs its own hooks relies on TearDown to remove them.
 */
#include "DBTestHelpers.h"

#include "UExceptions.h"
#include "UReservedCategories.h"

using namespace dbtest;

namespace
{

// Indexed by the integer value of TDatabaseChangeEventKind, so the names must stay in the enum's
// order and a new kind needs its name at the same position.
const char* const KindNames[] = {
    "ChangeBegin",          "ChangeEnd",           "SnippetAdded",         "BeforeSnippetDelete",
    "SnippetDeleted",       "BeforeSnippetChange", "SnippetChanged",       "CategoryAdded",
    "BeforeCategoryDelete", "CategoryDeleted",     "BeforeCategoryChange", "CategoryChanged",
};

// Records every change event as "Kind" or "Kind:name"; at ChangeEnd it also notes when Updated
// is not set.
class EventLog
{
public:
    // Registers on construction, so events raised earlier, such as those of SetUp, are not in the
    // log.
    EventLog() { Database()->AddChangeEventHandler(Handler()); }
    ~EventLog() { Database()->RemoveChangeEventHandler(Handler()); }

    // Empties the log as it returns it, so each comparison covers just the events since the
    // previous call.
    QStringList Take()
    {
        QStringList result = fLog;
        fLog.clear();
        return result;
    }

private:
    // Called once to register and again to unregister. Lambdas cannot be compared, so the two
    // handlers can match only by the object and tag addresses, which are the same both times.
    TNotifyEventInfo Handler()
    {
        return TNotifyEventInfo(this, &fTag, [this](void* sender, const TEventInfo& info) {
            // Casts to TDatabase before comparing as void*, because a pointer to one of several
            // base classes may hold a different address from the whole object.
            EXPECT_EQ(sender, static_cast<void*>(dynamic_cast<TDatabase*>(Database().get())));
            auto evt = std::dynamic_pointer_cast<IDatabaseChangeEventInfo>(info);
            // Inside the lambda a failed ASSERT leaves only the handler; the test itself goes on,
            // with this event missing from its log.
            ASSERT_TRUE(evt);
            QString entry = QString::fromLatin1(KindNames[int(evt->GetKind())]);
            // Events that carry neither a snippet nor a category are logged by kind alone, which
            // is why the expected lists have a bare "SnippetDeleted" after a deletion.
            if (TSnippet* snippet = evt->GetSnippet()) {
                entry += ":" + snippet->Name();
            } else if (TCategory* cat = evt->GetCategory()) {
                entry += ":" + cat->ID();
            }
            // The suffix makes an entry differ from plain "ChangeEnd", so each test that expects
            // "ChangeEnd" also checks that Updated is already set when listeners hear of it.
            if (evt->GetKind() == TDatabaseChangeEventKind::evChangeEnd && !Edit()->Updated())
                entry += "(not updated)";
            fLog << entry;
        });
    }

    // Only its address is used, as part of the handler's identity; the value is never read.
    char fTag = 0;
    QStringList fLog;
};

class DatabaseEdits : public DatabaseTest
{
protected:
    void SetUp() override
    {
        // The base class must load the database first, and A must be added before B and C, whose
        // references name it.
        DatabaseTest::SetUp();
        // B requires A; C cross-references A; A itself requires MainA.
        fA = AddUser("A", EditData("user", "a", {M("MainA")}));
        fB = AddUser("B", EditData("user", "b", {U("A")}));
        fC = AddUser("C", EditData("user", "c", {}, {U("A")}));
        Edit()->Save(); // clears Updated
    }

    // Valid only while the database holds these objects. A successful update returns a different
    // object, so a test must go on with the returned pointer instead of the one kept here.
    TSnippet* fA = nullptr;
    TSnippet* fB = nullptr;
    TSnippet* fC = nullptr;
};

// Every way an edit can go, with the exact events it raises.
TEST_F(DatabaseEdits, AddSnippetEventsAndFailures)
{
    EventLog log;
    TSnippet* d = AddUser("D", EditData("user"));
    EXPECT_EQ(log.Take(), QStringList({"ChangeBegin", "SnippetAdded:D", "ChangeEnd"}));
    EXPECT_TRUE(Cat("user")->Snippets()->Contains(d));
    EXPECT_TRUE(Query()->GetSelection()->Contains(d));
    EXPECT_TRUE(d->UserDefined());

    // A user snippet named like a main-database one is a different snippet.
    EXPECT_NO_THROW(AddUser("mainA", EditData("user")));
    log.Take();

    // Seven at this point: MainA and Shared from the main database, then A, B, C, D and mainA. The
    // count must be the same after both failed additions.
    const int count = Database()->GetSnippets()->Count();
    Edit()->Save();
    try {
        // Clashes with "A" although both the letter case and the category differ: names are
        // compared without case across all user snippets.
        AddUser("a", EditData("main"));
        FAIL() << "duplicate name accepted";
    } catch (const EPelorin& e) {
        EXPECT_EQ(e.Message(), "Snippet \"a\" already exists in user database");
    }
    // A failed addition still closes its ChangeBegin with a ChangeEnd, so listeners that pause on
    // the first are always released here. Updated is set too, though nothing was added; the Save
    // above had cleared it.
    EXPECT_EQ(log.Take(), QStringList({"ChangeBegin", "ChangeEnd"}));
    EXPECT_TRUE(Edit()->Updated());

    try {
        AddUser("E", EditData("nowhere"));
        FAIL() << "missing category accepted";
    } catch (const EPelorin& e) {
        EXPECT_EQ(e.Message(),
                  "Category \"nowhere\" referenced by new snippet named \"E\" does not exist");
    }
    EXPECT_EQ(log.Take(), QStringList({"ChangeBegin", "ChangeEnd"}));
    EXPECT_EQ(Database()->GetSnippets()->Count(), count);
    EXPECT_EQ(Find("E"), nullptr);
}

TEST_F(DatabaseEdits, UpdateSnippetReplacesObjectAndKeepsLinks)
{
    EventLog log;
    // Starting from the editable data carries A's references along, which is why the new object
    // still depends on MainA.
    TSnippetEditData data = Edit()->GetEditableSnippetInfo(fA);
    data.Props.SourceCode = "new";
    // Renaming in another letter case is allowed.
    TSnippet* a2 = Edit()->UpdateSnippet(fA, data, "a");
    EXPECT_EQ(log.Take(), QStringList({"ChangeBegin", "BeforeSnippetChange:A", "SnippetChanged:a",
                                       "ChangeEnd"}));
    EXPECT_EQ(a2->Name(), "a");
    EXPECT_EQ(a2->SourceCode(), "new");
    // Looks up "A" and finds the snippet now named "a", since IDs match without regard to case.
    EXPECT_EQ(fB->Depends()->Find(U("A")), a2);
    EXPECT_EQ(fC->XRef()->Find(U("A")), a2);
    EXPECT_EQ(Names(a2->Depends()), QStringList({"MainA"}));
    EXPECT_EQ(Cat("user")->Snippets()->Find(U("a")), a2);
    EXPECT_TRUE(Query()->GetSelection()->Contains(a2));

    // A real rename moves the links to the new name, and a change of category moves it.
    data.Props.Cat = "main";
    TSnippet* z = Edit()->UpdateSnippet(a2, data, "Z");
    EXPECT_EQ(fB->Depends()->Find(U("Z")), z);
    EXPECT_EQ(Names(fB->Depends()), QStringList({"Z"}));
    EXPECT_FALSE(Cat("user")->Snippets()->Contains(z));
    EXPECT_TRUE(Cat("main")->Snippets()->Contains(z));
    EXPECT_EQ(Find("A"), nullptr);
}

// A failed update leaves the snippet object, its place and every link to and from it alone.
TEST_F(DatabaseEdits, FailedUpdateChangesNothing)
{
    struct Case
    {
        // An empty name keeps the current one, as the second case's message shows by still naming
        // "A".
        const char* newName;
        const char* cat;
        const char* message;
    };
    const Case cases[] = {
        {"B", "user",
         "Can't rename snippet named A to B: Snippet with name B already exists in user database"},
        {"", "nowhere",
         "Category \"nowhere\" referenced by new snippet named \"A\" does not exist"},
        {"Fresh", "nowhere",
         "Category \"nowhere\" referenced by new snippet named \"Fresh\" does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EventLog log;
        // Clears Updated for each case, so the check below shows that this failed update set it
        // and not the one before.
        Edit()->Save();
        TSnippetEditData data = Edit()->GetEditableSnippetInfo(fA);
        data.Props.Cat = c.cat;
        data.Props.SourceCode = "changed";
        try {
            Edit()->UpdateSnippet(fA, data, c.newName);
            FAIL() << "update accepted";
        } catch (const EPelorin& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // BeforeSnippetChange is announced before the failure, and no SnippetChanged follows. A
        // listener that lets go of the snippet on the first event cannot count on the second.
        EXPECT_EQ(log.Take(), QStringList({"ChangeBegin", "BeforeSnippetChange:A", "ChangeEnd"}));
        EXPECT_TRUE(Edit()->Updated());
        EXPECT_EQ(Find("A"), fA);
        EXPECT_EQ(fA->SourceCode(), "a");
        EXPECT_EQ(Cat("user")->Snippets()->Find(U("A")), fA);
        EXPECT_EQ(fB->Depends()->Find(U("A")), fA);
        EXPECT_EQ(fC->XRef()->Find(U("A")), fA);
        EXPECT_EQ(Names(fA->Depends()), QStringList({"MainA"}));
    }
}

TEST_F(DatabaseEdits, DeleteSnippetRemovesEveryLink)
{
    EventLog log;
    // Shows that A was selected beforehand; otherwise its absence after the deletion would prove
    // nothing.
    EXPECT_EQ(Names(Query()->GetSelection()).count("A"), 1);
    Edit()->DeleteSnippet(fA);
    EXPECT_EQ(log.Take(),
              QStringList({"ChangeBegin", "BeforeSnippetDelete:A", "SnippetDeleted", "ChangeEnd"}));
    EXPECT_EQ(Find("A"), nullptr);
    EXPECT_TRUE(fB->Depends()->IsEmpty());
    EXPECT_TRUE(fC->XRef()->IsEmpty());
    EXPECT_FALSE(Cat("user")->Snippets()->Find(U("A")));
    EXPECT_FALSE(Query()->GetSelection()->Find(U("A")));
}

// Preconditions fail before anything is announced.
TEST_F(DatabaseEdits, AssertionsRaiseNoEvents)
{
    EventLog log;
    TSnippet* main = Find("MainA", false);
    EXPECT_THROW(Edit()->UpdateSnippet(main, EditData("main")), EAssertionFailed);
    EXPECT_THROW(Edit()->DeleteSnippet(main), EAssertionFailed);
    EXPECT_THROW(Edit()->GetEditableSnippetInfo(main), EAssertionFailed);
    // The copy has the same name and is user-defined like A, so only the identity of the object
    // tells that it is not the database's own.
    auto temp = Edit()->CreateTempSnippet(fA);
    try {
        Edit()->DeleteSnippet(temp.get());
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), "TDatabase.DeleteSnippet: Snippet is not in the database");
    }
    EXPECT_THROW(Edit()->DeleteCategory(Cat("main")), EAssertionFailed);
    // Being user-defined is not enough for a category to be deletable: "user" is refused as well,
    // while CategoryEdits can delete the empty "extra".
    EXPECT_THROW(Edit()->DeleteCategory(Cat("user")), EAssertionFailed);
    EXPECT_THROW(Edit()->GetEditableCategoryInfo(Cat("main")), EAssertionFailed);
    // A category update is refused for no category and for one that is not the database's own
    // (an object the database does not hold, as a dialog would keep after a reload).
    TCategoryData renamed;
    renamed.Desc = "Renamed";
    // Has the ID of a real category, so an update that looked it up by ID instead of by object
    // would wrongly accept it.
    TCategoryEx stranger("user", true, renamed);
    for (TCategory* cat : {static_cast<TCategory*>(nullptr), static_cast<TCategory*>(&stranger)}) {
        try {
            Edit()->UpdateCategory(cat, renamed);
            // Unlike FAIL, this does not return from the test, so the second category is still
            // tried.
            ADD_FAILURE() << "update accepted";
        } catch (const EAssertionFailed& e) {
            EXPECT_EQ(e.Message(), cat ? "TDatabase.UpdateCategory: Category is not in the database"
                                       : "TDatabase.UpdateCategory: Category is nil");
        }
    }
    EXPECT_NE(Cat("user")->Description(), "Renamed");
    EXPECT_TRUE(log.Take().isEmpty());
    EXPECT_FALSE(Edit()->Updated());
}

TEST_F(DatabaseEdits, CategoryEdits)
{
    EventLog log;
    TCategoryData data;
    data.Desc = "Extra";
    TCategory* extra = Edit()->AddCategory("extra", data);
    EXPECT_EQ(log.Take(), QStringList({"ChangeBegin", "CategoryAdded:extra", "ChangeEnd"}));
    EXPECT_TRUE(extra->UserDefined());
    EXPECT_EQ(Edit()->GetEditableCategoryInfo(extra).Desc, "Extra");

    try {
        Edit()->AddCategory("EXTRA", data);
        FAIL();
    } catch (const EPelorin& e) {
        EXPECT_EQ(e.Message(), "Category EXTRA already exists in user database");
    }
    EXPECT_EQ(log.Take(), QStringList({"ChangeBegin", "ChangeEnd"}));

    // Updating makes a new object, last in the list, holding the same snippets.
    data.Desc = "Renamed";
    TCategory* user = Edit()->UpdateCategory(Cat("user"), data);
    EXPECT_EQ(log.Take(), QStringList({"ChangeBegin", "BeforeCategoryChange:user",
                                       "CategoryChanged:user", "ChangeEnd"}));
    TCategoryList* cats = Database()->GetCategories();
    // The order was main, user, extra and becomes main, extra, user. Code that keeps a category's
    // index across an update would then point at another category.
    EXPECT_EQ(cats->Items(cats->Count() - 1), user);
    EXPECT_EQ(user->Description(), "Renamed");
    EXPECT_EQ(Names(user->Snippets()), QStringList({"A", "B", "C"}));

    Edit()->DeleteCategory(extra);
    EXPECT_EQ(log.Take(), QStringList({"ChangeBegin", "BeforeCategoryDelete:extra",
                                       "CategoryDeleted", "ChangeEnd"}));
    EXPECT_EQ(Cat("extra"), nullptr);
}

TEST_F(DatabaseEdits, EditDataAndReferenceQueries)
{
    const TSnippetEditData fresh = Edit()->GetEditableSnippetInfo();
    EXPECT_EQ(fresh.Props.Kind, TSnippetKind::skFreeform);
    EXPECT_TRUE(fresh.Props.HiliteSource);
    for (TCompileResult r : fresh.Props.CompilerResults)
        EXPECT_EQ(r, TCompileResult::crQuery);
    EXPECT_TRUE(Edit()->GetEditableCategoryInfo().Desc.isEmpty());

    // Both requires and cross-references A, so it must turn up in both queries below. It was added
    // last yet is expected first, so the results do not follow the order of addition.
    AddUser("AA", EditData("user", "", {U("A")}, {U("A")}));
    auto dependents = Edit()->GetDependents(fA);
    ASSERT_EQ(dependents->Count(), 2);
    EXPECT_EQ(dependents->GetItem(0), U("AA"));
    EXPECT_EQ(dependents->GetItem(1), U("B"));
    auto referrers = Edit()->GetReferrers(fA);
    ASSERT_EQ(referrers->Count(), 2);
    EXPECT_EQ(referrers->GetItem(0), U("AA"));
    EXPECT_EQ(referrers->GetItem(1), U("C"));

    // A duplicate takes the references, a new category and display name.
    EventLog log;
    TSnippet* dup = Edit()->DuplicateSnippet(fB, "B2", "main", "Second B");
    EXPECT_EQ(log.Take(), QStringList({"ChangeBegin", "SnippetAdded:B2", "ChangeEnd"}));
    EXPECT_EQ(dup->DisplayName(), "Second B");
    EXPECT_EQ(dup->Category(), "main");
    EXPECT_EQ(dup->Depends()->Find(U("A")), fA);
    EXPECT_TRUE(Cat("main")->Snippets()->Contains(dup));

    // Temporary snippets resolve their references against the database and stay outside it.
    auto temp = Edit()->CreateTempSnippet("T", EditData("user", "", {U("B"), U("Nobody")}));
    EXPECT_TRUE(temp->UserDefined());
    // "Nobody" names no snippet and is dropped without an error; only the reference to B remains.
    EXPECT_EQ(Names(temp->Depends()), QStringList({"B"}));
    auto copy = Edit()->CreateTempSnippet(fB);
    EXPECT_EQ(copy->Depends()->Find(U("A")), fA);
    EXPECT_NE(Find("B"), static_cast<TSnippet*>(copy.get()));
    EXPECT_THROW(Edit()->CreateTempSnippet(nullptr), EAssertionFailed);
    EXPECT_TRUE(log.Take().isEmpty());
}

TEST_F(DatabaseEdits, HandlersRegisterOnceAndSaveWritesUserData)
{
    int calls = 0;
    char tag = 0;
    TNotifyEventInfo handler(&calls, &tag, [&calls](void*, const TEventInfo&) { ++calls; });
    Database()->AddChangeEventHandler(handler);
    Database()->AddChangeEventHandler(handler);
    AddUser("D", EditData("user"));
    // One addition raises three events: ChangeBegin, SnippetAdded and ChangeEnd. A handler
    // registered twice would have counted six.
    EXPECT_EQ(calls, 3);
    Database()->RemoveChangeEventHandler(handler);

    QStringList written;
    TDatabaseIOHooks hooks = TDatabase::IOHooks();
    // Keeps a reference to the local list and stays installed until TearDown resets the hooks, so
    // nothing may save between the end of this function and that reset.
    hooks.Write = [&written](const TSnippetList&, const TCategoryList& cats,
                             const IDBDataProviderPtr& provider) {
        for (const TCategory* cat : cats)
            written << cat->ID() + "=" + provider->GetCategorySnippets(cat)->GetText(",", true);
    };
    TDatabase::SetIOHooks(hooks);
    ASSERT_TRUE(Edit()->Updated());
    Edit()->Save();
    EXPECT_FALSE(Edit()->Updated());
    // Main-database snippets are never written.
    EXPECT_EQ(written, QStringList({"main=", "user=A,B,C,D"}));
}

// A loader that names one snippet in two categories' lists.
void TwoListsMain(TSnippetList& snippets, TCategoryList& cats, const IDBDataItemFactoryPtr& factory)
{
    StandardMain(snippets, cats, factory);
    TCategoryData data;
    TCategory* other = factory->CreateCategory("other", true, data);
    cats.Add(other);
    // StandardMain has already put Shared in "main", which is also the category its own data
    // names, so "main" should win.
    other->Snippets()->Add(snippets.Find("Shared", false));
    TSnippetData props;
    props.Cat = "absent"; // its own category does not hold it
    TSnippet* stray = factory->CreateSnippet("Stray", false, props);
    snippets.Add(stray);
    other->Snippets()->Add(stray);
    // Stray goes into "other" first and "main" second, but "main" comes earlier in the category
    // list. The test expects "main" to keep it, so the order of categories decides, not the order
    // of adding.
    cats.Find("main")->Snippets()->Add(stray);
}

TEST_F(DatabaseTest, SnippetIsHeldByOneCategoryAndDeletionLeavesNoEntry)
{
    LoadWith(TwoListsMain);
    TSnippet* shared = Find("Shared", false);
    EXPECT_TRUE(Cat("main")->Snippets()->Contains(shared));
    EXPECT_FALSE(Cat("other")->Snippets()->Contains(shared));
    // With its own category not holding it, the first category that does keeps it.
    EXPECT_TRUE(Cat("main")->Snippets()->Find(M("Stray")));
    EXPECT_FALSE(Cat("other")->Snippets()->Find(M("Stray")));

    // However a second list came to hold it, deleting the snippet clears every list.
    TSnippet* d = AddUser("D", EditData("user"));
    // Goes straight to the list, past the edit interface, to leave D in two categories at once.
    Cat("other")->Snippets()->Add(d);
    Edit()->DeleteSnippet(d);
    for (const TCategory* cat : *Database()->GetCategories())
        EXPECT_FALSE(cat->Snippets()->Find(U("D"))) << cat->ID().toStdString();
}

// A save that does not reach the disk must never pass as done: the changes stay to be saved.
TEST_F(DatabaseTest, SaveThatCannotWriteFailsAndKeepsTheChanges)
{
    using TWrite = decltype(TDatabaseIOHooks::Write);
    struct Case
    {
        const char* Name;
        TWrite Write;
        const char* Message;
    };
    const Case cases[] = {
        {"no writer", nullptr, "TDatabase.Save: no database writer is installed"},
        {"writer fails",
         [](const TSnippetList&, const TCategoryList&, const IDBDataProviderPtr&) {
             throw EPelorin("Cannot write file");
         },
         "Cannot write file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TDatabaseIOHooks hooks = TDatabase::IOHooks();
        hooks.Write = c.Write;
        TDatabase::SetIOHooks(hooks);
        // Each round adds a snippet under its own name, "nowriter" and then "writerfails", so
        // there is a change to save and no clash with the round before.
        AddUser(QString::fromLatin1(c.Name).remove(u' '), EditData("user"));
        try {
            Edit()->Save();
            FAIL() << "save reported success";
        } catch (const EAssignable& e) {
            EXPECT_EQ(e.Message(), c.Message);
            // A missing writer is the program's fault, not the user's: it goes to the bug report.
            EXPECT_EQ(dynamic_cast<const EAssertionFailed*>(&e) != nullptr, !c.Write);
        }
        EXPECT_TRUE(Edit()->Updated());
    }
}

TEST_F(DatabaseTest, FailedLoadEmptiesDatabaseAndIsNeverSaved)
{
    AddUser("D", EditData("user"));
    bool wrote = false;
    TDatabaseIOHooks hooks;
    hooks.LoadMain = StandardMain;
    hooks.LoadUser = [](TSnippetList&, TCategoryList&, const IDBDataItemFactoryPtr&) {
        throw EPelorin("broken user database");
    };
    hooks.Write = [&wrote](const TSnippetList&, const TCategoryList&, const IDBDataProviderPtr&) {
        wrote = true;
    };
    TDatabase::SetIOHooks(hooks);
    EXPECT_THROW(Database()->Load(), EPelorin);
    // The main snippets had a working loader, yet they go too: a load that fails in one half
    // leaves nothing of either.
    EXPECT_TRUE(Database()->GetSnippets()->IsEmpty());
    EXPECT_EQ(Database()->GetCategories()->Count(), 0);
    // The selection must not keep the freed snippets.
    EXPECT_TRUE(Query()->GetSelection()->IsEmpty());
    // The save must be refused before the writer is called; otherwise the empty database would
    // replace the user's stored data.
    EXPECT_THROW(Edit()->Save(), EPelorin);
    EXPECT_FALSE(wrote);

    hooks.LoadUser = nullptr;
    TDatabase::SetIOHooks(hooks);
    Database()->Load();
    EXPECT_FALSE(Edit()->Updated());
    // Only MainA and Shared; D was never written and there is no user loader to bring it back.
    EXPECT_EQ(Database()->GetSnippets()->Count(), 2);
    Edit()->Save();
    // Updated was clear before this Save, so Save writes whether or not there are changes;
    // checking Updated first is up to the caller.
    EXPECT_TRUE(wrote);
}

} // namespace

// An ID list may name a snippet twice (ID lists keep duplicates); the snippet is then required
// once, and an update given such a list neither fails half-way nor loses the snippet.
TEST_F(DatabaseEdits, ReferenceListNamingASnippetTwiceIsHeldOnce)
{
    TSnippetEditData data = Edit()->GetEditableSnippetInfo(fA);
    // The editable data already lists MainA, so this makes it the second entry.
    data.Refs.Depends->Add(M("MainA"));
    data.Refs.XRef->Add(U("C"));
    data.Refs.XRef->Add(U("C"));
    // Without a name argument the snippet keeps its name, so the lookups of "A" below must find
    // the new object.
    TSnippet* a2 = Edit()->UpdateSnippet(fA, data);
    ASSERT_EQ(Find("A"), a2);
    EXPECT_EQ(Names(a2->Depends()), QStringList({"MainA"}));
    EXPECT_EQ(Names(a2->XRef()), QStringList({"C"}));
    EXPECT_EQ(fB->Depends()->Find(U("A")), a2);
    EXPECT_EQ(Cat("user")->Snippets()->Find(U("A")), a2);
}
