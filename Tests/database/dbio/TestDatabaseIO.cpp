/*
 * Loads a main and a user snippet database into one pair of lists, saves the user half and checks
 * the outcome, using copies of fixture folders and small databases written to temporary folders.
 * The first tests drive the loaders and the writer through TLists, with Names and Dump turning
 * lists into text that one comparison can cover. The later ones go through the program's own entry
 * points and so touch shared state: the XDG environment variables, the static hooks of TDatabase
 * and the global Database(). The factory also remembers, across lists, whether the user database
 * was read, and a save is refused after a load that failed.
 */
#include "DBIOTestHelpers.h"

#include "DB.UDatabaseIO.h"
#include "DB.UMain.h"
#include "DBIO.UXMLDataIO.h"
#include "UAppInfo.h"
#include "UDatabaseLoader.h"
#include "UQuery.h"
#include "UReservedCategories.h"
#include "UVersionInfo.h"

#include <map>

namespace
{
// The two master lists as the database object holds them.
struct TLists
{
    TSnippetListEx Snippets{true};
    TCategoryListEx Categories{true};
    IDBDataItemFactoryPtr Factory = std::make_shared<TDBDataItemFactory>();

    // The main database has to go in first: the user half then joins categories that are already
    // there and can refer to main snippets. If the main loader throws, the second statement is not
    // reached and the user database stays unread.
    void Load(const QString& mainDir, const QString& userDir)
    {
        TDatabaseIOFactory::CreateMainDBLoader(mainDir)->Load(Snippets, Categories, Factory);
        TDatabaseIOFactory::CreateUserDBLoader(userDir)->Load(Snippets, Categories, Factory);
    }
    // The provider is given the addresses of the two lists, so it is made for this one call and
    // must not outlive the object.
    void Save(const QString& userDir)
    {
        TDatabaseIOFactory::CreateWriter(userDir)->Write(
            Snippets, Categories, std::make_shared<TUserDataProvider>(&Snippets, &Categories));
    }
    // Gives the IDs in list order, with a star after a user-defined category, so that one
    // comparison checks order, content and origin together.
    QStringList CatIDs() const
    {
        QStringList ids;
        for (const TCategory* c : Categories)
            ids << c->ID() + (c->UserDefined() ? "*" : "");
        return ids;
    }
};

// The star is what tells two snippets of one name apart: "ArrayMax" is the main database's,
// "ArrayMax*" the user's.
QStringList Names(const TSnippetList* list)
{
    QStringList names;
    for (const TSnippet* s : *list)
        names << s->Name() + (s->UserDefined() ? "*" : "");
    return names;
}

// A readable summary of both lists, for comparing a database before and after a save.
QString Dump(const TLists& l)
{
    // The order of both lists counts as well as their content. A property left out of these lines
    // is not compared by the save test, so a new one that has to survive a save belongs here.
    QString out;
    for (const TCategory* c : l.Categories)
        out += c->ID() + "|" + c->Description() + "|" + Names(c->Snippets()).join(",") + "\n";
    for (const TSnippet* s : l.Snippets)
        out += s->Name() + "|" + s->Category() + "|" + s->Description()->ToString() + "|" +
               s->SourceCode() + "|" + s->DisplayName() + "|" + QString::number(int(s->Kind())) +
               "|" + Names(s->Depends()).join(",") + "|" + Names(s->XRef()).join(",") + "|" +
               s->Units().join(",") + "\n";
    return out;
}

// A folder that does not exist, as against one that exists and is empty; the test below gives one
// of each kind to the two loaders.
QString MissingDir()
{
    return QStringLiteral("/nonexistent/pelorin-test");
}
} // namespace

TEST(DatabaseLoader, MainThenUserIntoTheSameLists)
{
    TLists l;
    l.Load(DBIOFixture("main-utf8"), DBIOFixture("user-v6"));

    // The user database's "arrays" is the main one; "user" keeps the user database's
    // description; the other reserved categories are added once.
    EXPECT_EQ(l.CatIDs(),
              (QStringList{"arrays", "strings", "later", "user*", "imports*", "_swag_*"}));
    EXPECT_EQ(l.Categories.Find("user")->Description(), "Customised user category");
    // The user's ArrayMax stands beside the main one instead of replacing it, so the category
    // holds three main snippets and one user snippet.
    EXPECT_EQ(Names(l.Categories.Find("arrays")->Snippets()),
              (QStringList{"ArrayMax", "ArrayMax*", "ArrayMin", "ArraySum"}));
    // Count takes the half to count: false for main snippets, true for user ones.
    EXPECT_EQ(l.Snippets.Count(false), 5);
    EXPECT_EQ(l.Snippets.Count(true), 2);

    const TSnippet* mainMax = l.Snippets.Find("ArrayMax", false);
    EXPECT_EQ(Names(mainMax->Depends()), (QStringList{"ArrayMin", "ArraySum"})); // unknown dropped
    EXPECT_EQ(Names(mainMax->XRef()), QStringList{"ArrayMin"});
    // Units keep the order of the file, unlike the references above, which are sorted: SysUtils
    // stays before Math.
    EXPECT_EQ(mainMax->Units(), (QStringList{"SysUtils", "Math"}));
    EXPECT_EQ(mainMax->SourceCode(),
              QStringLiteral("function ArrayMax(const A: array of Integer): Integer;\r\nbegin\r\n"
                             "  Result := MaxIntValue(A); // ünï\r\nend;\r\n"));
    // A name in both halves resolves to the user snippet, one only in the main half to that.
    EXPECT_EQ(Names(l.Snippets.Find("Six", true)->Depends()),
              (QStringList{"ArrayMax*", "ArrayMin"}));
}

// Neither an empty main folder nor a missing user folder is an error; what is left is the set of
// reserved categories, in the order of their table.
TEST(DatabaseLoader, NoDatabasesGiveTheReservedCategories)
{
    TLists l;
    QTemporaryDir emptyMain;
    l.Load(emptyMain.path(), MissingDir());
    // Must stop the test on a mismatch, since the loop below indexes the list by the table's
    // count.
    ASSERT_EQ(l.Categories.Count(), TReservedCategories::Count());
    for (int i = 0; i < TReservedCategories::Count(); ++i) {
        EXPECT_EQ(l.Categories[i]->ID(), TReservedCategories::Info(i).Name);
        EXPECT_EQ(l.Categories[i]->Description(), TReservedCategories::Info(i).Data.Desc);
        EXPECT_TRUE(l.Categories[i]->UserDefined());
        EXPECT_TRUE(l.Categories[i]->Snippets()->IsEmpty());
    }
    EXPECT_TRUE(l.Snippets.IsEmpty());
}

TEST(DatabaseLoader, MainDatabaseVersionBlocksAgainstTheVersionGiven)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    // Asked for at run time, so that the "own" block below matches the program whatever its
    // version is.
    const TVersionNumber own = TVersionInfo::ProductVerNum();
    WriteTestFile(dir + "/categories.ini",
                  Utf8Bom() + "[base]\nIni=base.ini\n" +
                      ";#if-ver-lt 4.2\n[old]\nIni=old.ini\n;#end-if\n" +
                      ";#if-ver-inrange 4.2 4.5\n[ranged]\nIni=ranged.ini\n;#end-if\n" +
                      ";#if-ver-gt 4.5\n[new]\nIni=new.ini\n;#end-if\n" + ";#if-ver-eq " +
                      own.ToString().toLatin1() + "\n[own]\nIni=own.ini\n;#end-if\n");
    // A byte-order mark alone makes a category with no snippets. The mark is needed because a
    // category file without one is refused when categories.ini has one.
    for (const char* name : {"old", "ranged", "new", "own"})
        WriteTestFile(dir + "/" + name + ".ini", Utf8Bom());
    // The category files are read against the same version.
    WriteTestFile(dir + "/base.ini", Utf8Bom() +
                                         "[Always]\nSnip=s.dat\n"
                                         ";#if-ver-gt 4.2\n[After]\nSnip=s.dat\n;#end-if\n");
    WriteTestFile(dir + "/s.dat", Utf8Bom() + "begin end;");

    const struct
    {
        TVersionNumber Version;
        QStringList CatIDs;
        QStringList Snippets;
    } cases[] = {
        {{4, 1, 9, 9}, {"base", "old"}, {"Always"}},
        {{4, 2, 0, 0}, {"base", "ranged"}, {"Always"}},
        {{4, 2, 0, 1}, {"base", "ranged"}, {"After", "Always"}},
        {{4, 5, 0, 0}, {"base", "ranged"}, {"After", "Always"}},
        {{4, 5, 0, 1}, {"base", "new"}, {"After", "Always"}},
    };
    for (const auto& c : cases) {
        TLists l;
        TDatabaseIOFactory::CreateMainDBLoader(dir, c.Version)
            ->Load(l.Snippets, l.Categories, l.Factory);
        // Should the program's version be one of those in the table, its own block is taken too,
        // and "own" comes last as it does in the file.
        const QStringList catIDs = c.Version == own ? c.CatIDs + QStringList{"own"} : c.CatIDs;
        // Just the main loader has run, so no reserved categories are expected here.
        EXPECT_EQ(l.CatIDs(), catIDs) << c.Version.ToString().toStdString();
        // The snippets come in ID order, not file order: After precedes Always although base.ini
        // has it second.
        EXPECT_EQ(Names(&l.Snippets), c.Snippets) << c.Version.ToString().toStdString();
    }

    // Without a version the program's own counts.
    TLists l;
    TDatabaseIOFactory::CreateMainDBLoader(dir)->Load(l.Snippets, l.Categories, l.Factory);
    // Checks for "own" alone, because which of the other blocks are taken depends on the program's
    // version.
    EXPECT_TRUE(l.CatIDs().contains("own")) << l.CatIDs().join(",").toStdString();
}

// References are held in ID order, each once, whatever order and letter case the file gives
// them in; names of no snippet are dropped.
TEST(DatabaseLoader, ReferencesInIDOrderOnce)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    WriteTestFile(dir + "/categories.ini", Utf8Bom() + "[c]\nIni=c.ini\n");
    // The literal is split after \x9C because a hex escape runs on as long as hex digits follow,
    // and the "be" of "ber" would be taken into it. Hub also comes before the sections it names,
    // so its references can be filled in only once those snippets are loaded.
    QByteArray ini = Utf8Bom() + "[Hub]\nSnip=s.dat\nDepends=Zed,\xC3\x9C"
                                 "ber,alpha,Missing,ALPHA,Mid,zed\n"
                                 "SeeAlso=Mid,Hub,mid\n";
    for (const char* name : {"Zed", "Mid", "Alpha",
                             "\xC3\xBC"
                             "ber"})
        ini += QByteArray("[") + name + "]\nSnip=s.dat\n";
    WriteTestFile(dir + "/c.ini", ini);
    WriteTestFile(dir + "/s.dat", Utf8Bom() + "begin end;");
    TLists l;
    TDatabaseIOFactory::CreateMainDBLoader(dir)->Load(l.Snippets, l.Categories, l.Factory);
    const TSnippet* hub = l.Snippets.Find("Hub", false);
    ASSERT_NE(hub, nullptr);
    // The master list is in ID order too (which puts "\u00FCber" where the locale says).
    QStringList inIDOrder = Names(&l.Snippets);
    // Hub does not depend on itself, so with it removed the master list holds exactly the four
    // snippets that Depends names and the file defines.
    inIDOrder.removeOne("Hub");
    EXPECT_EQ(Names(hub->Depends()), inIDOrder);
    // A snippet may refer to itself, so Hub is kept; "Mid" and "mid" are one reference.
    EXPECT_EQ(Names(hub->XRef()), (QStringList{"Hub", "Mid"}));
}

// Whatever order the file lists them in, the references come out as adding each found snippet
// one by one would leave them; a second load into the same lists changes nothing.
TEST(DatabaseLoader, ReferencesInAnyOrderAsAddedOneByOne)
{
    const QByteArray uber = "\xC3\x9C"
                            "ber";
    const QList<QByteArray> lines = {
        "Alpha,Beta,Gamma,Omega",              // ascending
        "Omega," + uber + ",Gamma,Beta,Alpha", // descending
        "Gamma,Alpha,Omega," + uber + ",Beta", // shuffled
        "Omega,OMEGA,Gamma,gamma,Alpha",       // descending, with repeats in other letter case
        "Alpha,alpha,Beta,BETA,Omega",         // ascending, with repeats
        "Omega,Missing,Beta,zzz,Alpha,Nope",   // names of no snippet
        "Missing,Nope",
        "Beta",
    };
    for (const QByteArray& line : lines) {
        SCOPED_TRACE(line.toStdString());
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        WriteTestFile(dir + "/categories.ini", Utf8Bom() + "[c]\nIni=c.ini\n");
        // The same line serves both keys, so dependencies and cross-references are checked on
        // equal input.
        QByteArray ini =
            Utf8Bom() + "[Hub]\nSnip=s.dat\nDepends=" + line + "\nSeeAlso=" + line + "\n";
        for (const QByteArray& name : {QByteArray("Alpha"), QByteArray("Beta"), QByteArray("Gamma"),
                                       QByteArray("Omega"), uber})
            ini += "[" + name + "]\nSnip=s.dat\n";
        WriteTestFile(dir + "/c.ini", ini);
        WriteTestFile(dir + "/s.dat", Utf8Bom() + "begin end;");
        TLists l;
        TDatabaseIOFactory::CreateMainDBLoader(dir)->Load(l.Snippets, l.Categories, l.Factory);
        const TSnippet* hub = l.Snippets.Find("Hub", false);
        ASSERT_NE(hub, nullptr);
        // The expected result, built the slow way: look each name up, skip those not found or
        // already held, and let the list place the rest. "Omega,OMEGA,Gamma,gamma,Alpha" gives
        // Alpha, Gamma, Omega, and "Missing,Nope" leaves it empty.
        TSnippetList plain;
        for (const QString& name : QString::fromUtf8(line).split(','))
            if (TSnippet* target = l.Snippets.Find(name, false); target && !plain.Contains(target))
                plain.Add(target);
        EXPECT_EQ(Names(hub->Depends()), Names(&plain));
        EXPECT_EQ(Names(hub->XRef()), Names(&plain));
        // The pointer hub was taken before this second load and is read after it, so the check
        // relies on the load keeping the snippet objects already in the lists.
        TDatabaseIOFactory::CreateMainDBLoader(dir)->Load(l.Snippets, l.Categories, l.Factory);
        EXPECT_EQ(Names(hub->Depends()), Names(&plain));
    }
}

// A category may list its snippets in any order: the lists come out the same, and a snippet that
// fails to load leaves in both lists those listed before it, as listed in ascending order would.
TEST(DatabaseLoader, SnippetsListedInAnyOrderGiveTheSameLists)
{
    struct TCase
    {
        QStringList Names;
        QString Bad; // whose source is missing
        QStringList Loaded;
    };
    // Names is the order in the file, Loaded the order in the lists. With Zed, Omega, Mid, Alpha
    // and Mid bad, Zed and Omega are in before the failure and Alpha is not reached, which leaves
    // Omega, Zed. A name repeated in another case adds nothing.
    const QList<TCase> cases = {
        {{"Alpha", "Mid", "Omega", "Zed"}, {}, {"Alpha", "Mid", "Omega", "Zed"}},
        {{"Zed", "Omega", "Mid", "Alpha"}, {}, {"Alpha", "Mid", "Omega", "Zed"}},
        {{"Omega", "Alpha", "Zed", "Mid"}, {}, {"Alpha", "Mid", "Omega", "Zed"}},
        {{"Zed", "Omega", "Mid", "Alpha"}, "Mid", {"Omega", "Zed"}},
        {{"Zed", "Omega", "Mid", "Alpha"}, "Zed", {}},
        {{"Alpha", "Mid", "Omega", "Zed"}, "Omega", {"Alpha", "Mid"}},
        {{"Beta", "Zed", "Omega", "omega", "Mid", "Alpha"},
         {},
         {"Alpha", "Beta", "Mid", "Omega", "Zed"}},
        {{"Zed", "Omega", "Mid", "OMEGA", "Alpha", "zed"}, {}, {"Alpha", "Mid", "Omega", "Zed"}},
        {{"Beta", "Zed", "Omega", "Mid", "Alpha"}, "Mid", {"Beta", "Omega", "Zed"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.Names.join(",") + " bad " + c.Bad).toStdString());
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        WriteTestFile(dir + "/categories.ini", Utf8Bom() + "[c]\nIni=c.ini\n");
        QByteArray ini = Utf8Bom();
        // No gone.dat is written, so the load fails on reaching the snippet that names it. An
        // empty Bad matches no name.
        for (const QString& name : c.Names)
            ini += "[" + name.toUtf8() + "]\nSnip=" + (name == c.Bad ? "gone" : "s") + ".dat\n";
        WriteTestFile(dir + "/c.ini", ini);
        WriteTestFile(dir + "/s.dat", Utf8Bom() + "begin end;");
        TLists l;
        if (c.Bad.isEmpty())
            TDatabaseIOFactory::CreateMainDBLoader(dir)->Load(l.Snippets, l.Categories, l.Factory);
        else
            EXPECT_THROW(TDatabaseIOFactory::CreateMainDBLoader(dir)->Load(l.Snippets, l.Categories,
                                                                           l.Factory),
                         EDatabaseLoader);
        EXPECT_EQ(Names(&l.Snippets), c.Loaded);
        // The category must be there even when its first snippet fails, as with Zed bad, where
        // both lists end up empty.
        const TCategory* cat = l.Categories.Find("c");
        ASSERT_NE(cat, nullptr);
        EXPECT_EQ(Names(cat->Snippets()), c.Loaded);
    }
}

TEST(DatabaseLoader, ErrorsCarryTheHeadingOfTheHalfThatFailed)
{
    QTemporaryDir tmp;
    const QString mainDir = tmp.path() + "/main";
    const QString userDir = tmp.path() + "/user";
    CopyFixture("main-utf8", mainDir);
    CopyFixture("user-v6", userDir);

    // The faults pile up from the last thing read to the first, and none is mended. Each new one
    // is met before the older ones, so the message shows which half was being read.
    QFile::remove(userDir + "/2.dat");
    try {
        TLists().Load(mainDir, userDir);
        FAIL();
    } catch (const EDatabaseLoader& e) {
        EXPECT_TRUE(
            e.Message().startsWith("Error loading the user defined database:\r\n\r\nCannot "))
            << e.Message().toStdString();
    }

    // The user's 2.dat is still missing, yet the main heading is expected: the main database loads
    // first and its error ends the load.
    QFile::remove(mainDir + "/ArraySum.dat");
    try {
        TLists().Load(mainDir, userDir);
        FAIL();
    } catch (const EDatabaseLoader& e) {
        EXPECT_TRUE(e.Message().startsWith("Error loading the Pelorin database:\r\n\r\nCannot "))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("ArraySum.dat"));
    }

    // The ini files are read while the reader is made: that error has no heading.
    QFile::remove(mainDir + "/strings.ini");
    try {
        TLists().Load(mainDir, userDir);
        FAIL();
    } catch (const EDataIO& e) {
        EXPECT_EQ(e.Message(), "Neither category file \"strings.ini\" nor its alternate exists.");
    }
}

TEST(DatabaseWriter, SavesUserSnippetsAndEveryCategoryAndReloadsTheSame)
{
    QTemporaryDir tmp;
    const QString userDir = tmp.path() + "/user";
    CopyFixture("user-v6", userDir);
    TLists first;
    first.Load(DBIOFixture("main-utf8"), userDir);
    // Saves into the folder the lists were read from, over the files already there.
    first.Save(userDir);

    const QString xml = QString::fromUtf8(ReadTestFile(userDir + "/database.xml"));
    // A main category is written as well, with its description, even though it has no user snippet
    // to list.
    EXPECT_TRUE(xml.contains("<category id=\"strings\">"));
    EXPECT_TRUE(xml.contains("<description>String Routines</description>"));
    // Only user snippets are written, also in main-database categories.
    EXPECT_EQ(xml.count("<routine "), 2);
    // In memory this category holds four snippets; the file must name just the user's ArrayMax.
    // The match includes the line breaks and indentation of the written XML.
    EXPECT_TRUE(xml.contains("<cat-routines>\n        <pascal-name>ArrayMax</pascal-name>\n"
                             "      </cat-routines>"))
        << xml.toStdString();
    // One source file for each of the two user snippets, with no third left behind by the rewrite.
    EXPECT_EQ(QDir(userDir).entryList({"*.dat"}), (QStringList{"1.dat", "2.dat"}));

    TLists second;
    second.Load(DBIOFixture("main-utf8"), userDir);
    EXPECT_EQ(Dump(second), Dump(first));
}

TEST(DatabaseWriter, UserDatabaseThatFailedToLoadIsNeverSavedOver)
{
    QTemporaryDir tmp;
    const QString userDir = tmp.path() + "/user";
    CopyFixture("user-v6", userDir);
    QFile::remove(userDir + "/2.dat");
    // Taken after the damage and before the load, to show later that the refused save left the
    // file byte for byte the same.
    const QByteArray xml = ReadTestFile(userDir + "/database.xml");

    TLists l;
    EXPECT_THROW(l.Load(DBIOFixture("main-utf8"), userDir), EDatabaseLoader);
    // The record is kept by the factory, not by the lists, so it holds for a save from other lists
    // too.
    EXPECT_TRUE(TDatabaseIOFactory::UserDatabaseUnread());
    try {
        l.Save(userDir);
        FAIL() << "saved over a database that failed to load";
    } catch (const EDataIO& e) {
        EXPECT_TRUE(e.Message().contains("could not be loaded")) << e.Message().toStdString();
    }
    EXPECT_EQ(ReadTestFile(userDir + "/database.xml"), xml);
    EXPECT_TRUE(QFile::exists(userDir + "/1.dat"));

    // A failing main database means the user database was never read: no save either.
    QTemporaryDir broken;
    // The named category file does not exist, so the main load fails before a loader for the user
    // database is made.
    WriteTestFile(broken.path() + "/categories.ini", "[c]\nIni=gone.ini\n");
    EXPECT_THROW(TLists().Load(broken.path(), userDir), EDataIO);
    // Saves from l, though it was another object whose load just failed: the factory's record
    // decides.
    EXPECT_THROW(l.Save(userDir), EDataIO);

    // Once it loads again, saving is allowed again.
    WriteTestFile(userDir + "/2.dat", "function ArrayMax: Integer;\nbegin\nend;\n");
    // New lists, since l still holds what was loaded before its failure.
    TLists ok;
    ok.Load(DBIOFixture("main-utf8"), userDir);
    EXPECT_FALSE(TDatabaseIOFactory::UserDatabaseUnread());
    EXPECT_NO_THROW(ok.Save(userDir));
}

TEST(DatabaseLoaderEntry, LoadsTheProgramsFoldersDirectlyAndInAThread)
{
    QTemporaryDir tmp;
    qputenv("XDG_DATA_HOME", (tmp.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (tmp.path() + "/config").toUtf8());
    CopyFixture("main-utf8", tmp.path() + "/data/Corvane/Pelorin.4/Database");
    CopyFixture("user-v5", tmp.path() + "/config/Corvane/Pelorin.4/UserDatabase");
    // Has to stop the test if the folders were not redirected, because everything below loads from
    // this path.
    ASSERT_EQ(TAppInfo::UserDataDir(), tmp.path() + "/config/Corvane/Pelorin.4/UserDatabase");

    const TDatabaseIOHooks saved = TDatabase::IOHooks();
    TDatabase::SetIOHooks({});
    UDatabaseLoader::TDatabaseLoader::Load();
    // Five snippets from the main fixture and two from the user one; the query must select the
    // same seven after a load.
    EXPECT_EQ(Database()->GetSnippets()->Count(), 7);
    EXPECT_EQ(Query()->GetSelection()->Count(), 7);

    // A reload in the worker; the main database changes on disk in between.
    QFile::remove(tmp.path() + "/data/Corvane/Pelorin.4/Database/later.4.ini");
    // With only "arrays" left, the reload must give its three snippets and the two user ones. Any
    // of the former seven still present would show that the old content was not replaced.
    WriteTestFile(tmp.path() + "/data/Corvane/Pelorin.4/Database/categories.ini",
                  Utf8Bom() + "[arrays]\nIni=arrays.ini\n");
    TDatabaseLoaderThread thread;
    thread.start();
    ASSERT_TRUE(thread.wait(30000));
    // An exception cannot cross threads by itself: the worker keeps it and the waiting thread asks
    // for it here. After a good load the call throws nothing.
    EXPECT_NO_THROW(thread.RethrowFatalException());
    EXPECT_EQ(Names(Database()->GetSnippets()),
              (QStringList{"ArrayMax", "ArrayMin", "ArraySum", "Five*", "FiveB*"}));

    // A failed load in the worker reaches the waiting thread, and the database is empty.
    QFile::remove(tmp.path() + "/config/Corvane/Pelorin.4/UserDatabase/2.dat");
    TDatabaseLoaderThread failing;
    failing.start();
    ASSERT_TRUE(failing.wait(30000));
    EXPECT_THROW(failing.RethrowFatalException(), EDatabaseLoader);
    EXPECT_EQ(Database()->GetSnippets()->Count(), 0);
    // The editing interface is reached by a cast from the shared database. Saving the emptied
    // database must fail, or it would replace the user's files with nothing.
    EXPECT_THROW(std::dynamic_pointer_cast<IDatabaseEdit>(Database())->Save(), EPelorin);
    EXPECT_TRUE(QFile::exists(tmp.path() + "/config/Corvane/Pelorin.4/UserDatabase/1.dat"));

    // Hooks and database are shared by the whole test program, so the hooks are put back and the
    // loaded content is dropped.
    TDatabase::SetIOHooks(saved);
    Database()->Clear();
}

// A user database whose file holds mark-up the program would not write back as mark-up it reads
// again (a block inside an inline element) is refused as a whole, by the snippet's name: the
// program holds none of it, does not save over it, and every file stays as it was.
TEST(DatabaseLoaderEntry, MarkupThatCannotBeSavedBackFailsTheWholeUserDatabase)
{
    // Mark-up is stored in the XML as escaped text; once read, this is a paragraph inside a strong
    // element.
    const QByteArray crossed = "&lt;strong&gt;&lt;p&gt;x&lt;/p&gt;&lt;/strong&gt;";
    // The second case has a valid description, so that the error can come only from the extra
    // notes.
    const std::pair<QByteArray, QString> cases[] = {
        {"<description>" + crossed + "</description>",
         "The description of snippet \"Six\" cannot be read: Illegal nesting of \"p\" tag inside "
         "\"strong\" tag"},
        {"<description>&lt;p&gt;Six&lt;/p&gt;</description><extra>" + crossed + "</extra>",
         "The extra notes of snippet \"Six\" cannot be read: Illegal nesting of \"p\" tag inside "
         "\"strong\" tag"},
    };
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    const TDatabaseIOHooks saved = TDatabase::IOHooks();
    TDatabase::SetIOHooks({});
    for (const auto& [description, message] : cases) {
        SCOPED_TRACE(message.toStdString());
        QTemporaryDir tmp;
        qputenv("XDG_DATA_HOME", (tmp.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (tmp.path() + "/config").toUtf8());
        CopyFixture("main-utf8", tmp.path() + "/data/Corvane/Pelorin.4/Database");
        const QString userDir = tmp.path() + "/config/Corvane/Pelorin.4/UserDatabase";
        CopyFixture("user-v6", userDir);
        QByteArray xml = ReadTestFile(userDir + "/database.xml");
        // Depends on the exact text of the fixture. If that changes, nothing is replaced, the load
        // succeeds and the test fails with "loaded".
        xml.replace("<description>&lt;p&gt;Six &lt;strong&gt;bold&lt;/strong&gt;&lt;/p&gt;"
                    "</description>",
                    description);
        WriteTestFile(userDir + "/database.xml", xml);
        const QStringList files = QDir(userDir).entryList(QDir::Files);
        std::map<QString, QByteArray> before;
        for (const QString& f : files)
            before[f] = ReadTestFile(userDir + "/" + f);

        try {
            UDatabaseLoader::TDatabaseLoader::Load();
            // Records the failure and goes on, where FAIL would leave the function and skip
            // restoring the hooks and the environment below.
            ADD_FAILURE() << "loaded";
        } catch (const EDatabaseLoader& e) {
            EXPECT_TRUE(e.Message().startsWith("Error loading the user defined database:"));
            EXPECT_TRUE(e.Message().endsWith(message)) << e.Message().toStdString();
        }
        // The main snippets and categories, read without error before the user ones, must be gone
        // too.
        EXPECT_EQ(Database()->GetSnippets()->Count(), 0);
        EXPECT_EQ(Database()->GetCategories()->Count(), 0);
        EXPECT_THROW(std::dynamic_pointer_cast<IDatabaseEdit>(Database())->Save(), EPelorin);
        // Hidden files and folders are listed here but not in the first listing, so a temporary or
        // backup entry left by the refused save would make the two differ.
        EXPECT_EQ(QDir(userDir).entryList(QDir::Files | QDir::Hidden | QDir::AllDirs |
                                          QDir::NoDotAndDotDot),
                  files);
        for (const auto& [f, bytes] : before)
            EXPECT_EQ(ReadTestFile(userDir + "/" + f), bytes) << f.toStdString();
    }
    TDatabase::SetIOHooks(saved);
    Database()->Clear();
    // A variable that was unset is put back as an empty one, which the XDG rules treat alike.
    qputenv("XDG_DATA_HOME", dataHome);
    qputenv("XDG_CONFIG_HOME", configHome);
}

// Whatever hooks were installed before, the program's own load runs on the database files and
// its saves reach them: a change saved after it is on disk, and a fresh load reads it back.
TEST(DatabaseLoaderEntry, ChangeSavedAfterTheProgramsLoadIsOnDisk)
{
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir tmp;
    qputenv("XDG_DATA_HOME", (tmp.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (tmp.path() + "/config").toUtf8());
    CopyFixture("main-utf8", tmp.path() + "/data/Corvane/Pelorin.4/Database");
    // The test creates no user folder: the program starts without a user database, and the save
    // has to produce one.
    const QString userDir = TAppInfo::UserDataDir();
    ASSERT_EQ(userDir, tmp.path() + "/config/Corvane/Pelorin.4/UserDatabase");

    // Left behind by earlier code: a main loader of nothing, and no writer at all.
    TDatabaseIOHooks leftOver;
    // If this loader were still used, the database would hold no snippets and the count below
    // would be zero.
    leftOver.LoadMain = [](TSnippetList&, TCategoryList&, const IDBDataItemFactoryPtr&) {};
    TDatabase::SetIOHooks(leftOver);
    UDatabaseLoader::TDatabaseLoader::Load();
    EXPECT_GT(Database()->GetSnippets()->Count(), 0) << "the main database's files were not read";

    const auto edit = std::dynamic_pointer_cast<IDatabaseEdit>(Database());
    TSnippetEditData data;
    data.Init();
    // The user category is one of the reserved ones, so it exists after a load even without a user
    // database.
    data.Props.Cat = TReservedCategories::UserCatID;
    data.Props.SourceCode = "procedure SavedAtStartUp;\r\nbegin\r\nend;\r\n";
    edit->AddSnippet("SavedAtStartUp", data);
    edit->Save();
    EXPECT_FALSE(edit->Updated());
    EXPECT_TRUE(QFile::exists(userDir + "/database.xml"));

    // A separate object with lists of its own, so what it finds must have come from disk and not
    // from the shared database.
    TDatabase fresh;
    fresh.Load();
    const TSnippet* saved = fresh.GetSnippets()->Find("SavedAtStartUp", true);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->SourceCode(), data.Props.SourceCode);
    EXPECT_EQ(saved->Category(), TReservedCategories::UserCatID);

    // Empty hooks, so that the loader of nothing set above cannot reach the tests that follow.
    TDatabase::SetIOHooks({});
    Database()->Clear();
    qputenv("XDG_DATA_HOME", oldData);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}
