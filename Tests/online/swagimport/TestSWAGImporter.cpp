// The SWAG importer against a real user database in a temporary folder: the snippets it makes
// (from an archive played by a loopback server and from snippets built here), the names it
// chooses, what it does when the import cannot start or stops part way, and archive text that
// the user database's files could not otherwise hold.

#include "../web/WebTestServer.h"

#include "DB.UDatabaseIO.h"
#include "DB.UMain.h"
#include "SWAG.UImporter.h"
#include "SWAG.UReader.h"
#include "UQuery.h"
#include "UReservedCategories.h"
#include "USettings.h"
#include "Web.USWAGRESTMgr.h"

#include <QDir>
#include <QProcess>
#include <QUrl>

namespace
{
const QString cArchiveURL = QStringLiteral("https://archive.test/swag/");
const QString cLicenseURL = QStringLiteral("https://licences.test/bsd-3");

// The credit paragraph as text, with the address of each link after its text.
const QString cCredit = QStringLiteral(
    "This snippet was imported from the SWAG Pascal Archive<https://archive.test/swag/>. Unless "
    "stated otherwise this snippet is licensed under the BSD 3-Clause "
    "License<https://licences.test/bsd-3>.");

IDatabaseEditPtr Edit()
{
    return std::dynamic_pointer_cast<IDatabaseEdit>(Database());
}

TSnippet* Find(const QString& name)
{
    return Database()->GetSnippets()->Find(name, true);
}

QStringList UserNames()
{
    QStringList names;
    for (const TSnippet* s : *Database()->GetSnippets())
        if (s->UserDefined())
            names << s->Name();
    return names;
}

// One paragraph per line; links show their address in angle brackets after their text.
QStringList Paragraphs(const IActiveTextPtr& text)
{
    QStringList paras;
    QString current;
    for (const IActiveTextElemPtr& elem : text->GetEnumerator()) {
        if (const IActiveTextTextElem* t = elem->AsTextElem()) {
            current += t->GetText();
            continue;
        }
        const IActiveTextActionElem* a = elem->AsActionElem();
        if (a->GetKind() == TActiveTextActionElemKind::ekLink &&
            a->GetState() == TActiveTextElemState::fsClose)
            current += "<" + a->GetAttrs()->GetAttr("href") + ">";
        if (a->GetKind() == TActiveTextActionElemKind::ekPara &&
            a->GetState() == TActiveTextElemState::fsClose) {
            paras << current;
            current.clear();
        }
    }
    return paras;
}

TSWAGSnippet Entry(quint32 id, const QString& title, const QString& author = QString(),
                   const QString& source = QStringLiteral("begin end."))
{
    TSWAGSnippet s;
    s.ID = id;
    s.Category = QStringLiteral("strings");
    s.FileName = QStringLiteral("0001.PAS");
    s.Title = title;
    s.Author = author;
    s.SourceCode = source;
    return s;
}

// Answers like the archive for the complete snippets 7 (code) and 8 (a document without author).
QByteArray Archive(const TTestRequest& req)
{
    const QString path = QUrl(QString::fromLatin1(req.Target)).path();
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response><status>ok"
                            "</status><snippet><id>";
    if (path == QLatin1String("/api/v1/snippet/7"))
        return TWebTestServer::Ok(
            head + "7</id><category>strings</category><file_name>0007.PAS</file_name>"
                   "<datestamp>1994-05-06 10:11:12</datestamp><title>Reverse &amp; trim</title>"
                   "<author>Ann Smith</author><source_code>function Rev;\r\nbegin\nend;"
                   "</source_code><is_document>0</is_document></snippet></response>");
    if (path == QLatin1String("/api/v1/snippet/8"))
        return TWebTestServer::Ok(
            head + "8</id><category>strings</category><file_name>0008.TXT</file_name>"
                   "<datestamp>1994-05-06 10:11:12</datestamp><title>About strings</title>"
                   "<author></author><source_code>Text\nmore</source_code>"
                   "<is_document>1</is_document></snippet></response>");
    return TWebTestServer::Response(404, "Not Found", "no such resource");
}

// Each test has its own configuration folders, with the credit links set, and a user database
// in a folder of its own, loaded through the program's own loader and saved by its own writer.
class SWAGImporterTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        auto section = Settings()->ReadSection(TSettingsSectionId::ssApplication);
        section->SetString(TSWAGImporter::ArchiveURLItem, cArchiveURL);
        section->SetString(TSWAGImporter::LicenseURLItem, cLicenseURL);
        section->Save();
        fUserDir = fDir.filePath(QStringLiteral("userdb"));
        LoadDatabase(true);
    }
    void TearDown() override
    {
        TDatabase::SetIOHooks({});
        Database()->Clear();
        SettingsTest::TearDown();
    }

    // WithUserDatabase false loads nothing at all, so not even the reserved categories exist.
    void LoadDatabase(bool withUserDatabase)
    {
        TDatabaseIOHooks hooks;
        const QString dir = fUserDir;
        if (withUserDatabase)
            hooks.LoadUser = [dir](TSnippetList& s, TCategoryList& c,
                                   const IDBDataItemFactoryPtr& f) {
                TDatabaseIOFactory::CreateUserDBLoader(dir)->Load(s, c, f);
            };
        hooks.Write = [dir](const TSnippetList& s, const TCategoryList& c,
                            const IDBDataProviderPtr& p) {
            TDatabaseIOFactory::CreateWriter(dir)->Write(s, c, p);
        };
        TDatabase::SetIOHooks(hooks);
        Database()->Load();
        Query()->Reset();
    }

    void AddExisting(const QString& name)
    {
        TSnippetEditData data;
        data.Init();
        data.Props.Cat = TReservedCategories::UserCatID;
        data.Props.SourceCode = QStringLiteral("x");
        Edit()->AddSnippet(name, data);
    }

    static void Import(const QList<TSWAGSnippet>& entries,
                       const TSWAGImporter::TProgressCallback& callback = {})
    {
        TSWAGImporter importer;
        for (const TSWAGSnippet& e : entries)
            importer.IncludeSnippet(e);
        importer.Import(callback);
    }

    QString fUserDir;
};

TEST_F(SWAGImporterTest, SnippetsFromTheArchiveBecomeFreeformUserSnippetsInTheSWAGCategory)
{
    TWebTestServer server(Archive);
    ASSERT_TRUE(server.IsListening());
    TSWAGReader reader({}, std::make_unique<TSWAGRESTMgr>(
                               TWebServiceInfo(server.URL(QStringLiteral("/api/v1")),
                                               QString::fromLatin1(TSWAGRESTMgr::UserAgent),
                                               QString::fromLatin1(TSWAGRESTMgr::MediaType))));
    QList<TSWAGSnippet> entries;
    reader.GetCompleteSnippets({8, 7}, entries);
    ASSERT_EQ(entries.size(), 2);

    QList<quint32> told;
    QStringList added;
    int tag = 0;
    const TNotifyEventInfo handler(&added, &tag, [&added](void*, const TEventInfo& info) {
        auto evt = std::dynamic_pointer_cast<IDatabaseChangeEventInfo>(info);
        if (evt->GetKind() == TDatabaseChangeEventKind::evSnippetAdded)
            added << evt->GetSnippet()->Name();
    });
    Database()->AddChangeEventHandler(handler);
    Import(entries, [&](const TSWAGSnippet& s) {
        // Told before the snippet is added, in the order of the import list.
        EXPECT_EQ(Find("SWAG_" + QString::number(s.ID)), nullptr);
        told << s.ID;
    });
    Database()->RemoveChangeEventHandler(handler);
    EXPECT_EQ(told, (QList<quint32>{8, 7}));
    EXPECT_EQ(added, (QStringList{"SWAG_8", "SWAG_7"}));

    struct TExpected
    {
        const char* Name;
        const char* Title;
        const char* Source; // line breaks always CR LF
        bool Hilite;
        const char* Authors;
    };
    const TExpected expected[] = {
        {"SWAG_7", "Reverse & trim", "function Rev;\r\nbegin\r\nend;", true,
         "Author(s): Ann Smith"},
        {"SWAG_8", "About strings", "Text\r\nmore", false, "Author(s): "},
    };
    for (const TExpected& e : expected) {
        SCOPED_TRACE(e.Name);
        const TSnippet* s = Find(e.Name);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Kind(), TSnippetKind::skFreeform);
        EXPECT_EQ(s->Category(), TReservedCategories::SWAGCatID);
        EXPECT_TRUE(Database()->GetCategories()->Find("_swag_")->Snippets()->Find(e.Name, true));
        EXPECT_EQ(Paragraphs(s->Description()), QStringList{e.Title});
        EXPECT_EQ(s->DisplayName(), e.Title);
        EXPECT_EQ(s->SourceCode(), e.Source);
        EXPECT_EQ(s->HiliteSource(), e.Hilite);
        EXPECT_EQ(Paragraphs(s->Extra()), (QStringList{cCredit, e.Authors}));
        EXPECT_TRUE(s->Depends()->IsEmpty());
        EXPECT_TRUE(s->XRef()->IsEmpty());
        EXPECT_TRUE(s->Units().isEmpty());
        EXPECT_EQ(s->TestInfo(), TSnippetTestInfo::stiNone);
    }
    // Every snippet has its own copy of the credit paragraph.
    EXPECT_NE(Find("SWAG_7")->Extra()->GetElem(0), Find("SWAG_8")->Extra()->GetElem(0));

    // What was imported is saved and read back unchanged.
    Edit()->Save();
    LoadDatabase(true);
    ASSERT_NE(Find("SWAG_7"), nullptr);
    EXPECT_EQ(Find("SWAG_7")->DisplayName(), "Reverse & trim");
    EXPECT_EQ(Paragraphs(Find("SWAG_8")->Extra()), (QStringList{cCredit, "Author(s): "}));
    EXPECT_FALSE(Find("SWAG_8")->HiliteSource());
}

TEST_F(SWAGImporterTest, NamesTakeTheFirstFreeNumberedSuffix)
{
    struct TCase
    {
        QStringList Existing;
        QList<quint32> Imported;
        QStringList Expected; // names of the imported snippets, in import order
    };
    const TCase cases[] = {
        {{}, {123}, {"SWAG_123"}},
        {{"SWAG_123", "SWAG_123_1"}, {123}, {"SWAG_123_2"}},
        // A gap is filled, and a name is compared ignoring case as Pascal does.
        {{"swag_123", "SWAG_123_2"}, {123, 123}, {"SWAG_123_1", "SWAG_123_3"}},
        // The same entry twice in one import, and a name that only looks like a clash.
        {{"SWAG_12"}, {1, 1, 12}, {"SWAG_1", "SWAG_1_1", "SWAG_12_1"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Existing.join(",").toStdString());
        LoadDatabase(true); // the folder has never been saved to: empty again
        for (const QString& name : c.Existing)
            AddExisting(name);
        QList<TSWAGSnippet> entries;
        QStringList names;
        for (quint32 id : c.Imported)
            entries << Entry(id, QStringLiteral("T"));
        Import(entries);
        for (const TSnippet* s : *Database()->GetCategories()->Find("_swag_")->Snippets())
            names << s->Name();
        QStringList expected = c.Expected;
        expected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(names, expected);
    }
    EXPECT_EQ(TSWAGImporter::MakeValidSnippetName(4294967295u), "SWAG_4294967295");
}

TEST_F(SWAGImporterTest, WithoutTheSWAGCategoryNothingIsImported)
{
    EXPECT_EQ(TSWAGImporter::SWAGCategoryDesc(), "SWAG Imports");

    LoadDatabase(false);
    ASSERT_EQ(Database()->GetCategories()->Find("_swag_"), nullptr);
    try {
        Import({Entry(1, "One"), Entry(2, "Two")});
        FAIL() << "import without the category succeeded";
    } catch (const EPelorin& e) {
        EXPECT_EQ(e.Message(), "The SWAG import category \"_swag_\" is missing from the user "
                               "database: no snippets were imported");
    }
    EXPECT_TRUE(UserNames().isEmpty());
    EXPECT_FALSE(Edit()->Updated());
    EXPECT_THROW(TSWAGImporter::SWAGCategoryDesc(), EAssertionFailed);
}

TEST_F(SWAGImporterTest, AFailurePartWayKeepsTheSnippetsImportedBeforeIt)
{
    int calls = 0;
    EXPECT_THROW(Import({Entry(1, "One"), Entry(2, "Two"), Entry(3, "Three")},
                        [&calls](const TSWAGSnippet& s) {
                            ++calls;
                            if (s.ID == 2)
                                throw EPelorin(QStringLiteral("stopped"));
                        }),
                 EPelorin);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(UserNames(), QStringList{"SWAG_1"});
    // What is left is a sound database that saves and loads.
    Edit()->Save();
    LoadDatabase(true);
    EXPECT_EQ(UserNames(), QStringList{"SWAG_1"});
}

TEST_F(SWAGImporterTest, ArchiveTextXMLCannotHoldIsReplacedSoTheDatabaseStillSaves)
{
    const QString badTitle = QString("Ti\x01tle") + QChar(0xD800) + "\x1A" + QChar(0xFFFF) +
                             QString::fromUtf8("\xF0\x9F\x98\x80"); // a whole pair stays
    const QString fffd(QChar(QChar::ReplacementCharacter));
    const QString goodTitle =
        "Ti" + fffd + "tle" + fffd + fffd + fffd + QString::fromUtf8("\xF0\x9F\x98\x80");
    TSWAGSnippet entry = Entry(5, badTitle, QString("A\x02uthor"), QString("begin\x1A end."));
    // The archive's file name is data only: it never names a file of the database.
    entry.FileName = QStringLiteral("../../escaped.pas");
    Import({entry});

    Edit()->Save();
    const QString xmlFile = fUserDir + "/database.xml";
    QProcess lint;
    lint.start("xmllint", {"--noout", xmlFile});
    ASSERT_TRUE(lint.waitForFinished());
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(fDir.filePath("escaped.pas")));
    EXPECT_FALSE(Bytes(xmlFile).contains("escaped"));

    LoadDatabase(true);
    const TSnippet* s = Find("SWAG_5");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->DisplayName(), goodTitle);
    EXPECT_EQ(Paragraphs(s->Description()), QStringList{goodTitle});
    EXPECT_EQ(Paragraphs(s->Extra()).last(), "Author(s): A" + fffd + "uthor");
    // Source code lives in a file of its own that holds any character.
    EXPECT_EQ(s->SourceCode(), QString("begin\x1A end."));
}

TEST_F(SWAGImporterTest, CreditLinksDefaultToTheArchiveHostAndTheLicenceText)
{
    auto section = Settings()->ReadSection(TSettingsSectionId::ssApplication);
    section->DeleteItem(TSWAGImporter::ArchiveURLItem);
    section->DeleteItem(TSWAGImporter::LicenseURLItem);
    section->SetString("WebHost", "host.test");
    section->Save();
    Import({Entry(1, "One")});
    EXPECT_EQ(Paragraphs(Find("SWAG_1")->Extra()).first(),
              "This snippet was imported from the SWAG Pascal Archive<http://swag.host.test/>. "
              "Unless stated otherwise this snippet is licensed under the BSD 3-Clause "
              "License<https://opensource.org/licenses/BSD-3-Clause>.");
}
} // namespace
