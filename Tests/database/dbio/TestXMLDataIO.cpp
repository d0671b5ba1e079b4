#include "DBIOTestHelpers.h"

#include "DBIO.UXMLDataIO.h"
#include "USnippetExtraHelper.h"

#include <QMap>
#include <QProcess>
#include <QXmlStreamWriter>
#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
QString Reml(const IActiveTextPtr& text)
{
    return text ? TSnippetExtraHelper::BuildREMLMarkup(text) : QString();
}

bool XmllintAccepts(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct TUserSnippet
{
    QString Name;
    TSnippetData Props;
    QStringList Units, Depends, XRefs;
};

struct TUserDB
{
    QList<std::pair<QString, TCategoryData>> Cats;
    QHash<QString, QStringList> CatSnippets;
    QList<TUserSnippet> Snippets;
};

void WriteDB(const QString& dir, const TUserDB& db)
{
    TXMLDataWriter w(dir);
    w.Initialise();
    for (const auto& [id, data] : db.Cats) {
        w.WriteCatProps(id, data);
        w.WriteCatSnippets(id, std::make_shared<TIStringList>(db.CatSnippets.value(id)));
    }
    for (const TUserSnippet& s : db.Snippets) {
        w.WriteSnippetProps(s.Name, s.Props);
        w.WriteSnippetUnits(s.Name, std::make_shared<TIStringList>(s.Units));
        w.WriteSnippetDepends(s.Name, std::make_shared<TIStringList>(s.Depends));
        w.WriteSnippetXRefs(s.Name, std::make_shared<TIStringList>(s.XRefs));
    }
    w.Finalise();
}

// How many file operations a save of Next over Old makes.
int CountFileOps(const TUserDB& old, const TUserDB& next)
{
    int total = 0;
    QTemporaryDir probe;
    WriteDB(probe.path(), old);
    TXMLDataWriter::SetFileOpHook([&](const QString&, const QString&) { ++total; });
    WriteDB(probe.path(), next);
    TXMLDataWriter::SetFileOpHook({});
    return total;
}

// Everything a reader gives back, as comparable text.
QString Dump(const QString& dir)
{
    TXMLDataReader r(dir);
    QString out;
    const auto cats = r.GetAllCatIDs();
    for (const QString& cat : *cats) {
        out += "cat " + cat + " [" + r.GetCatProps(cat).Desc + "] " +
               r.GetCatSnippets(cat)->GetText(",", true) + "\n";
        const auto names = r.GetCatSnippets(cat);
        for (const QString& name : *names) {
            const TSnippetData p = r.GetSnippetProps(name);
            out +=
                QStringLiteral("  %1 kind=%2 cat=%3 desc=%4 src=%5 hilite=%6 dn=%7 extra=%8 res=")
                    .arg(name)
                    .arg(int(p.Kind))
                    .arg(p.Cat, Reml(p.Desc), p.SourceCode)
                    .arg(p.HiliteSource)
                    .arg(p.DisplayName, Reml(p.Extra));
            for (TCompileResult c : p.CompilerResults)
                out += QString::number(int(c));
            out += " u=" + r.GetSnippetUnits(name)->GetText(",", true) +
                   " d=" + r.GetSnippetDepends(name)->GetText(",", true) +
                   " x=" + r.GetSnippetXRefs(name)->GetText(",", true) + "\n";
        }
    }
    return out;
}

// A text of the opening (true) and closing (false) elements of the kinds given, in order.
IActiveTextPtr Elements(std::initializer_list<std::pair<TActiveTextActionElemKind, bool>> elems)
{
    auto text = TActiveTextFactory::CreateActiveText();
    for (const auto& [kind, open] : elems)
        text->AddElem(TActiveTextFactory::CreateActionElem(
            kind, open ? TActiveTextElemState::fsOpen : TActiveTextElemState::fsClose));
    return text;
}

TUserDB SampleDB()
{
    TUserDB db;
    db.Cats = {{"user", {"User snippets"}}, {"empty", {"No user snippets"}}, {"more", {"More"}}};
    db.CatSnippets = {{"user", {"Alpha", "Beta"}}, {"more", {"Gamma"}}};
    TUserSnippet a{"Alpha", {}, {"SysUtils"}, {"Beta"}, {"Gamma"}};
    a.Props.Kind = TSnippetKind::skRoutine;
    a.Props.Cat = "user";
    a.Props.Desc = TSnippetExtraHelper::BuildActiveText("<p>Alpha <strong>bold</strong> é</p>");
    a.Props.SourceCode = QStringLiteral("procedure Alpha;\r\nbegin // ünï\r\nend;\r\n");
    a.Props.DisplayName = "Alpha!";
    a.Props.Extra = TSnippetExtraHelper::BuildActiveText("<p>See <mono>Beta</mono>.</p>");
    a.Props.CompilerResults[TCompilerID::ciD7] = TCompileResult::crSuccess;
    a.Props.CompilerResults[TCompilerID::ciDXE4] = TCompileResult::crWarning;
    TUserSnippet b{"Beta", {}, {}, {}, {}};
    b.Props.Cat = "user";
    b.Props.Kind = TSnippetKind::skTypeDef;
    b.Props.HiliteSource = false;
    b.Props.Desc = TSnippetExtraHelper::PlainTextToActiveText("Beta");
    b.Props.SourceCode = "type TBeta = Integer;";
    TUserSnippet g{"Gamma", {}, {}, {}, {}};
    g.Props.Cat = "more";
    g.Props.Desc = TActiveTextFactory::CreateActiveText();
    g.Props.SourceCode = "";
    g.Props.CompilerResults[TCompilerID::ciFPC] = TCompileResult::crError;
    db.Snippets = {a, b, g};
    return db;
}
// A database the sample replaces with every kind of step: Alpha's file keeps its bytes, Beta's
// bytes move to another number, Gamma's change and Omega's file goes away.
TUserDB OldDB()
{
    TUserDB db = SampleDB();
    TUserSnippet gamma = db.Snippets[2];
    gamma.Props.SourceCode = "// the old Gamma";
    TUserSnippet omega{"Omega", {}, {}, {}, {}};
    omega.Props.Cat = "more";
    omega.Props.Desc = TSnippetExtraHelper::PlainTextToActiveText("Omega");
    omega.Props.SourceCode = "const Omega = 1;";
    db.Snippets = {db.Snippets[0], gamma, db.Snippets[1], omega};
    db.CatSnippets["more"] = {"Gamma", "Omega"};
    return db;
}

// Makes a folder unwritable while it lives: by its mode, and where the mode does not bind (the
// tests may run as root) by the file system's immutable flag.
class TUnwritableDir
{
public:
    explicit TUnwritableDir(const QString& dir) : fDir(QFile::encodeName(dir))
    {
        ::chmod(fDir.constData(), 0555);
        if (Writable())
            SetImmutable(true);
    }
    ~TUnwritableDir()
    {
        SetImmutable(false);
        ::chmod(fDir.constData(), 0755);
    }
    TUnwritableDir(const TUnwritableDir&) = delete;
    TUnwritableDir& operator=(const TUnwritableDir&) = delete;

    bool Writable() const
    {
        const QByteArray probe = fDir + "/probe";
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return false;
        ::close(fd);
        ::unlink(probe.constData());
        return true;
    }

private:
    void SetImmutable(bool on) const
    {
        const int fd = ::open(fDir.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }

    QByteArray fDir;
};

// Everything a reader gives back, in the order a save writes it.
TUserDB ReadDB(const QString& dir)
{
    TXMLDataReader src(dir);
    TUserDB db;
    const QStringList cats = src.GetAllCatIDs()->ToArray();
    for (const QString& cat : cats) {
        db.Cats.append({cat, src.GetCatProps(cat)});
        db.CatSnippets.insert(cat, src.GetCatSnippets(cat)->ToArray());
        for (const QString& n : db.CatSnippets[cat])
            db.Snippets.append({n, src.GetSnippetProps(n), src.GetSnippetUnits(n)->ToArray(),
                                src.GetSnippetDepends(n)->ToArray(),
                                src.GetSnippetXRefs(n)->ToArray()});
    }
    return db;
}

// The sample with the text a file's bytes depend on: characters escaped in text and attributes,
// line breaks, non-ASCII inside and outside the basic plane, blank and empty fields, sources
// shared by two snippets, every list filled.
TUserDB EdgeDB()
{
    TUserDB db = SampleDB();
    db.Cats.append({"a&b", {QStringLiteral("Quotes \" ' <tags> & \u00e9\U0001F600\r\nend\t.")}});
    db.CatSnippets.insert("a&b", {"Delta", "Epsilon"});
    TUserSnippet d{"Delta", {}, {"Classes", "SysUtils"}, {"Alpha", "Beta"}, {"Epsilon"}};
    d.Props.Kind = TSnippetKind::skClass;
    d.Props.Cat = "a&b";
    d.Props.Desc = TSnippetExtraHelper::BuildActiveText(
        QStringLiteral("<p>Uses <var>&lt;T&gt;</var> &amp; \u00fc \U0001F600.</p>"));
    d.Props.SourceCode = QStringLiteral("type\r\n  TDelta = class\r\n  end;\r\n");
    d.Props.DisplayName = QStringLiteral("  ");
    for (TCompilerID id : AllCompilerIDs)
        d.Props.CompilerResults[id] = TCompileResult(int(id) % 4);
    TUserSnippet e{"Epsilon", {}, {}, {"Delta"}, {}};
    e.Props.Kind = TSnippetKind::skUnit;
    e.Props.Cat = "a&b";
    e.Props.Desc =
        TSnippetExtraHelper::PlainTextToActiveText(QStringLiteral("Plain & <text> \u00e9"));
    e.Props.SourceCode = db.Snippets[1].Props.SourceCode;
    e.Props.DisplayName = QStringLiteral("\"E\" & <e>\r\u00e9");
    e.Props.Extra = TSnippetExtraHelper::BuildActiveText(
        QStringLiteral("<p><strong>Note</strong> <a href=\"https://example.com/?a=1&amp;b=2\">"
                       "link</a></p><p>Two</p>"));
    db.Snippets.append(d);
    db.Snippets.append(e);
    return db;
}

// Every file of the folder with its bytes, and the names of its folders.
QMap<QString, QByteArray> Files(const QString& dir)
{
    QMap<QString, QByteArray> files;
    for (const QString& name :
         QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        files.insert(name, ReadTestFile(QDir(dir).filePath(name)));
    return files;
}
} // namespace

TEST(XMLDataReader, ReadsFormatVersionsOneFiveAndSix)
{
    {
        TXMLDataReader r(DBIOFixture("user-v1"));
        EXPECT_EQ(r.Version(), 1);
        EXPECT_EQ(r.GetCatSnippets("user")->ToArray(), QStringList{"OldOne"});
        const TSnippetData p = r.GetSnippetProps("OldOne");
        EXPECT_EQ(p.Kind, TSnippetKind::skRoutine); // standard-format 1, no kind
        EXPECT_EQ(p.Desc->ToString(), "An old  snippet <plain>\r\n");
        EXPECT_TRUE(p.Extra->ToString().contains("Old comment"));
        EXPECT_TRUE(p.Extra->ToString().contains("example.org"));
        EXPECT_EQ(p.SourceCode,
                  QStringLiteral("// résumé\r\nprocedure OldOne;\r\nbegin\r\nend;\r\n"));
        EXPECT_EQ(p.CompilerResults[TCompilerID::ciD7], TCompileResult::crSuccess);
        EXPECT_EQ(p.CompilerResults[TCompilerID::ciDXE4], TCompileResult::crWarning); // "dXE4"
        EXPECT_EQ(p.TestInfo, TSnippetTestInfo::stiNone);
    }
    {
        TXMLDataReader r(DBIOFixture("user-v5"));
        const TSnippetData five = r.GetSnippetProps("Five");
        EXPECT_EQ(five.Kind, TSnippetKind::skFreeform); // neither kind nor standard-format
        EXPECT_TRUE(five.Desc->IsPlainText());
        EXPECT_EQ(five.Desc->ToString(), "Plain text five\r\n");
        EXPECT_EQ(five.SourceCode,
                  QStringLiteral("// ünicode five\nprocedure Five;\nbegin\nend;\n"));
        EXPECT_FALSE(five.HiliteSource);
        EXPECT_EQ(five.DisplayName, "Five!");
        EXPECT_EQ(five.Extra->ToString(), "Extra five\r\n");
        EXPECT_EQ(five.CompilerResults, TCompileResults());
        EXPECT_EQ(r.GetSnippetUnits("Five")->ToArray(), QStringList{"Classes"});
        EXPECT_EQ(r.GetSnippetDepends("Five")->ToArray(), QStringList{"FiveB"});
        const TSnippetData b = r.GetSnippetProps("FiveB");
        EXPECT_EQ(b.Kind, TSnippetKind::skTypeDef);
        TCompileResults expected; // unknown IDs and letters stay unknown
        expected[TCompilerID::ciFPC] = TCompileResult::crError;
        EXPECT_EQ(b.CompilerResults, expected);
        EXPECT_EQ(r.GetSnippetXRefs("FiveB")->ToArray(), QStringList{"Five"});
    }
    {
        TXMLDataReader r(DBIOFixture("user-v6"));
        const TSnippetData six = r.GetSnippetProps("Six");
        EXPECT_EQ(six.Kind, TSnippetKind::skUnit);
        EXPECT_FALSE(six.Desc->IsPlainText()); // REML parsed
        EXPECT_EQ(six.Desc->ToString(), "Six bold\r\n");
        EXPECT_EQ(r.GetCatProps("user").Desc, "Customised user category");
    }
}

// The reader keeps what it needs of each snippet as the file is read: its answers must be
// those the whole document gives, for odd files too (a name twice, snippets outside the first
// snippets list or nested in another, elements holding more than text).
TEST(XMLDataReader, AnswersAsTheWholeDocumentDoes)
{
    QTemporaryDir tmp;
    const QByteArray xml =
        "<?xml version=\"1.0\"?>\n"
        "<pelorin-data watermark=\"531257EA-1EE3-4B0F-8E46-C6E7F7140106\" version=\"6\">\n"
        "<categories><category id=\"c\"><description>C</description>\n"
        "<cat-routines><pascal-name>A</pascal-name></cat-routines></category>\n"
        "<routine name=\"InCats\"><cat-id>c</cat-id><source-code>1.dat</source-code></routine>"
        "</categories>\n"
        "<routines>\n"
        "<routine name=\"A\"><cat-id>first</cat-id><source-code>1.dat</source-code>"
        "<description>&lt;p&gt;&#xFC; &lt;strong&gt;x&lt;/strong&gt;&lt;/p&gt;</description>"
        "<display-name><![CDATA[<A>]]></display-name><kind>unit</kind>"
        "<highlight-source>0</highlight-source>"
        "<units><pascal-name>SysUtils</pascal-name><pascal-name><b/>X</pascal-name>"
        "<pascal-name></pascal-name></units>"
        "<depends><pascal-name>B</pascal-name><pascal-name>a</pascal-name></depends>"
        "<compiler-results><compiler-result id=\"d7\">W</compiler-result>"
        "<compiler-result id=\"fpc\"></compiler-result></compiler-results></routine>\n"
        "<routine name=\"A\"><cat-id>second</cat-id><source-code>1.dat</source-code></routine>\n"
        "<routine name=\"D\"><cat-id>d<!-- a comment --></cat-id><source-code>1.dat</source-code>"
        "<standard-format>1</standard-format><extra>&lt;p&gt;E&lt;/p&gt;</extra>"
        "<xref><pascal-name>A</pascal-name></xref>"
        "<routine name=\"Nested\"><source-code>1.dat</source-code></routine></routine>\n"
        "<routine><cat-id>nameless</cat-id><source-code>1.dat</source-code></routine>\n"
        // Children that are not the first of their name, or hold more than text; a processing
        // instruction named as a child; names and results with comments, CDATA and elements.
        "<routine name=\"E\"><cat-id><b/>x</cat-id><cat-id>second</cat-id>"
        "<?display-name shown?><display-name>Shown</display-name>"
        "<source-code>1.dat</source-code><description>  </description>"
        "<extra><![CDATA[<p>]]>E&lt;/p&gt;</extra><kind><![CDATA[Type]]></kind>"
        "<standard-format>yes</standard-format><highlight-source></highlight-source>"
        "<units><!-- c --><pascal-name>U1</pascal-name><pascal-name>U<!-- x -->2</pascal-name>"
        "<pascal-name>A<![CDATA[&B]]>C</pascal-name><other>O</other>"
        "<pascal-name><?pi?>P</pascal-name></units><units><pascal-name>Later</pascal-name></units>"
        "<?depends?><depends><pascal-name>X</pascal-name></depends>"
        "<compiler-results><compiler-result id=\"d7\">N</compiler-result>"
        "<compiler-result id=\"d7\">Y</compiler-result><compiler-result id=\"no\">Y"
        "</compiler-result><compiler-result>W</compiler-result>"
        "<compiler-result id=\"fpc\">W<i/></compiler-result><pascal-name>Q</pascal-name>"
        "</compiler-results></routine>\n"
        "</routines>\n"
        "<routines><routine name=\"Later\"><source-code>1.dat</source-code></routine></routines>\n"
        "</pelorin-data>\n";
    WriteTestFile(tmp.path() + "/database.xml", xml);
    WriteTestFile(tmp.path() + "/1.dat", "begin end;");

    TXMLDataReader r(tmp.path());
    const TXMLDocHelper::TXMLDoc doc = TXMLDocHelper::CreateXMLDoc();
    doc->LoadFromBytes(xml);
    const QDomNode routines = doc->FindFirstChildNode(doc->DocumentElement(), "routines");
    auto element = [&](const QString& name) {
        const auto all = doc->FindChildNodes(routines, "routine");
        for (const QDomNode& n : *all)
            if (n.toElement().attribute("name") == name)
                return n;
        return QDomNode();
    };
    auto names = [&](const QDomNode& node, const char* list) {
        auto result = std::make_shared<TIStringList>();
        TXMLDocHelper::GetPascalNameList(doc, doc->FindFirstChildNode(node, list), result);
        return result->ToArray();
    };
    for (const QString name : {"A", "D", "E", "", "InCats", "Nested", "Later", "a"}) {
        const QDomNode node = element(name);
        const std::string what = name.toStdString();
        if (node.isNull()) {
            EXPECT_THROW(r.GetSnippetProps(name), EDataIO) << what;
            EXPECT_THROW(r.GetSnippetUnits(name), EDataIO) << what;
            continue;
        }
        auto text = [&](const char* tag) { return TXMLDocHelper::GetSubTagText(doc, node, tag); };
        const TSnippetData props = r.GetSnippetProps(name);
        EXPECT_EQ(props.Cat, text("cat-id")) << what;
        EXPECT_EQ(Reml(props.Desc), Reml(TSnippetExtraHelper::BuildActiveText(text("description"))))
            << what;
        EXPECT_EQ(Reml(props.Extra), Reml(TSnippetExtraHelper::BuildActiveText(text("extra"))))
            << what;
        EXPECT_EQ(props.DisplayName, text("display-name")) << what;
        EXPECT_EQ(props.HiliteSource, TXMLDocHelper::GetHiliteSource(doc, node, true)) << what;
        EXPECT_EQ(props.Kind,
                  TXMLDocHelper::GetSnippetKind(doc, node,
                                                TXMLDocHelper::GetStandardFormat(doc, node, false)
                                                    ? TSnippetKind::skRoutine
                                                    : TSnippetKind::skFreeform))
            << what;
        EXPECT_EQ(props.CompilerResults, TXMLDocHelper::GetCompilerResults(doc, node)) << what;
        EXPECT_EQ(r.GetSnippetUnits(name)->ToArray(), names(node, "units")) << what;
        EXPECT_EQ(r.GetSnippetDepends(name)->ToArray(), names(node, "depends")) << what;
        EXPECT_EQ(r.GetSnippetXRefs(name)->ToArray(), names(node, "xref")) << what;
    }
    // The first of two snippets with one name is the one read.
    EXPECT_EQ(r.GetSnippetProps("A").Cat, "first");
    EXPECT_EQ(r.GetSnippetProps("A").DisplayName, "<A>");
    EXPECT_EQ(r.GetSnippetUnits("A")->ToArray(), (QStringList{"SysUtils", ""}));
    EXPECT_EQ(r.GetCatSnippets("c")->ToArray(), QStringList{"A"});
    // The odd snippet as the tree reads it, spelled out.
    const TSnippetData e = r.GetSnippetProps("E");
    EXPECT_EQ(e.Cat, "");
    EXPECT_EQ(e.DisplayName, "");
    EXPECT_EQ(e.Kind, TSnippetKind::skTypeDef);
    EXPECT_TRUE(e.HiliteSource);
    EXPECT_EQ(r.GetSnippetUnits("E")->ToArray(), (QStringList{"U1", "A&BC"}));
    EXPECT_TRUE(r.GetSnippetDepends("E")->ToArray().isEmpty());
    EXPECT_EQ(e.CompilerResults[TCompilerID::ciD7], TCompileResult::crSuccess);
    EXPECT_EQ(e.CompilerResults[TCompilerID::ciFPC], TCompileResult::crQuery);
}

// The categories are read into records with the file and the tree let go: every ID in file
// order, the first element of an ID answering for it, and lists as the name-list reader gives
// them.
TEST(XMLDataReader, CategoriesAnswerAsTheirFirstElement)
{
    QTemporaryDir tmp;
    WriteTestFile(tmp.path() + "/database.xml",
                  "<?xml version=\"1.0\"?>\n"
                  "<pelorin-data watermark=\"531257EA-1EE3-4B0F-8E46-C6E7F7140106\" "
                  "version=\"6\">\n<categories>\n"
                  "<category id=\"c\"><description> C </description><cat-routines>"
                  "<pascal-name>A</pascal-name><pascal-name><b/>X</pascal-name>"
                  "<pascal-name> B </pascal-name></cat-routines></category>\n"
                  "<category id=\"bare\"/>\n"
                  "<category id=\"c\"><description>Second</description><cat-routines>"
                  "<pascal-name>Z</pascal-name></cat-routines></category>\n"
                  "<category><description>No ID</description></category>\n"
                  "</categories>\n<routines/>\n</pelorin-data>\n");
    TXMLDataReader r(tmp.path());
    EXPECT_EQ(r.GetAllCatIDs()->ToArray(), (QStringList{"c", "bare", "c", ""}));
    EXPECT_EQ(r.GetCatProps("c").Desc, " C ");
    EXPECT_EQ(r.GetCatSnippets("c")->ToArray(), (QStringList{"A", " B "}));
    EXPECT_EQ(r.GetCatProps("bare").Desc, "");
    EXPECT_TRUE(r.GetCatSnippets("bare")->ToArray().isEmpty());
    EXPECT_EQ(r.GetCatProps("").Desc, "No ID");
    EXPECT_TRUE(r.GetCatSnippets("C")->ToArray().isEmpty()); // IDs match exactly
    EXPECT_THROW(r.GetCatProps("C"), EDataIO);
}

TEST(XMLDataReader, RefusesFilesItCannotRead)
{
    const QString wm = "watermark=\"531257EA-1EE3-4B0F-8E46-C6E7F7140106\"";
    struct TCase
    {
        QByteArray Xml;
        QString Message;
    } cases[] = {
        {"<?xml version=\"1.0\"?><pelorin-data " + wm.toUtf8() + " version=\"6\"><categories>",
         "User database file has an invalid format"},
        {"<?xml version=\"1.0\"?><pelorin-data " + wm.toUtf8() +
             " version=\"7\"><categories/><routines/></pelorin-data>",
         "Invalid document: unsupported document version 7"},
        {"<?xml version=\"1.0\"?><pelorin-data " + wm.toUtf8() +
             " version=\"6\"><categories/></pelorin-data>",
         "Document has no routines node."},
    };
    for (const TCase& c : cases) {
        QTemporaryDir tmp;
        WriteTestFile(tmp.path() + "/database.xml", c.Xml);
        try {
            TXMLDataReader r(tmp.path());
            ADD_FAILURE() << "accepted " << c.Xml.toStdString();
        } catch (const EDataIO& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
    try {
        TXMLDataReader r(DBIOFixture("user-v7"));
        FAIL();
    } catch (const EDataIO& e) {
        EXPECT_EQ(e.Message(), "Invalid document: unsupported document version 7");
    }
    QTemporaryDir empty;
    TXMLDataReader none(empty.path());
    EXPECT_FALSE(none.DatabaseExists());

    // A source file named outside the folder is refused before anything is opened.
    QTemporaryDir tmp;
    CopyFixture("user-v6", tmp.path());
    QByteArray xml = ReadTestFile(tmp.path() + "/database.xml");
    xml.replace("<source-code>1.dat</source-code>", "<source-code>../1.dat</source-code>");
    WriteTestFile(tmp.path() + "/database.xml", xml);
    TXMLDataReader r(tmp.path());
    EXPECT_THROW(r.GetSnippetProps("Six"), EDataIO);
    try {
        r.GetSnippetProps("Nobody");
        FAIL();
    } catch (const EDataIO& e) {
        EXPECT_EQ(e.Message(), "Can't find reference to snippet \"Nobody\" in XML file");
    }
}

TEST(XMLDataWriter, WritesVersionSixThatReadsBackTheSame)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/db"; // the writer makes the folder
    WriteTestFile(dir + "/4.dat", "old");
    WriteTestFile(dir + "/9.dat", "old");
    WriteTestFile(dir + "/keep.txt", "not ours");
    const TUserDB db = SampleDB();
    WriteDB(dir, db);

    EXPECT_EQ(QDir(dir).entryList({"*.dat"}, QDir::Files),
              (QStringList{"1.dat", "2.dat", "3.dat"}));
    EXPECT_TRUE(QFile::exists(dir + "/keep.txt"));
    EXPECT_EQ(QDir(dir).entryList(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{});
    EXPECT_TRUE(XmllintAccepts(dir + "/database.xml"));
    // Sources in UTF-8 without a byte-order mark.
    EXPECT_EQ(ReadTestFile(dir + "/1.dat"),
              QStringLiteral("procedure Alpha;\r\nbegin // ünï\r\nend;\r\n").toUtf8());

    const QString xml = QString::fromUtf8(ReadTestFile(dir + "/database.xml"));
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(xml.contains("<!-- This file was generated by Pelorin. Do not edit. -->"));
    EXPECT_TRUE(xml.contains("version=\"6\""));
    const qsizetype alpha = xml.indexOf("<routine name=\"Alpha\">");
    const QString alphaXml = xml.mid(alpha, xml.indexOf("</routine>", alpha) - alpha);
    EXPECT_EQ(alphaXml.count("<compiler-result "), 2);
    EXPECT_TRUE(xml.contains("<compiler-result id=\"d7\">Y</compiler-result>"));
    EXPECT_TRUE(xml.contains("<compiler-result id=\"dDX4\">W</compiler-result>"));
    EXPECT_EQ(xml.count("<cat-routines>"), 2); // not for the category without snippets

    TXMLDataReader r(dir);
    EXPECT_EQ(r.GetAllCatIDs()->ToArray(), (QStringList{"user", "empty", "more"}));
    EXPECT_EQ(r.GetCatSnippets("user")->ToArray(), (QStringList{"Alpha", "Beta"}));
    const TSnippetData a = r.GetSnippetProps("Alpha");
    EXPECT_EQ(a.CompilerResults, db.Snippets[0].Props.CompilerResults);
    EXPECT_EQ(Reml(a.Desc), Reml(db.Snippets[0].Props.Desc));
    EXPECT_EQ(Reml(a.Extra), Reml(db.Snippets[0].Props.Extra));
    EXPECT_EQ(a.SourceCode, db.Snippets[0].Props.SourceCode);
    EXPECT_EQ(a.DisplayName, "Alpha!");
    EXPECT_EQ(r.GetSnippetXRefs("Alpha")->ToArray(), QStringList{"Gamma"});
    EXPECT_FALSE(r.GetSnippetProps("Beta").HiliteSource);
    EXPECT_EQ(r.GetSnippetProps("Beta").Kind, TSnippetKind::skTypeDef);

    // Load, save, load: the same database.
    const QString first = Dump(dir);
    QTemporaryDir again;
    {
        TXMLDataReader src(dir);
        TUserDB copy;
        const QStringList cats = src.GetAllCatIDs()->ToArray();
        for (const QString& cat : cats) {
            copy.Cats.append({cat, src.GetCatProps(cat)});
            copy.CatSnippets.insert(cat, src.GetCatSnippets(cat)->ToArray());
            for (const QString& n : copy.CatSnippets[cat])
                copy.Snippets.append({n, src.GetSnippetProps(n), src.GetSnippetUnits(n)->ToArray(),
                                      src.GetSnippetDepends(n)->ToArray(),
                                      src.GetSnippetXRefs(n)->ToArray()});
        }
        WriteDB(again.path(), copy);
    }
    EXPECT_EQ(Dump(again.path()), first);
}

// The file escapes text and attribute values as the stream writer of the program's other XML
// documents does, on every character the two escape differently or might: markup, quotes, the
// three white-space controls, non-ASCII inside and outside the basic plane.
TEST(XMLDataWriter, EscapesAsTheXMLStreamWriter)
{
    const QString odd = QStringLiteral("a<b>&c\"d'e\tf\ng\rh\r\n\u00e9\U0001F600 end ");
    auto streamed = [](const std::function<void(QXmlStreamWriter&)>& write) {
        QString out;
        QXmlStreamWriter w(&out);
        w.writeStartElement("x");
        write(w);
        w.writeEndElement();
        return out;
    };
    // What the stream writer makes of the value as an attribute and as text (carriage returns
    // as references, as the reader would read a bare one as a line feed).
    // "<x" attribute "/>" and "<x>" text "</x>".
    QString attr = streamed([&](QXmlStreamWriter& w) { w.writeAttribute("id", odd); });
    ASSERT_TRUE(attr.startsWith("<x id=\"") && attr.endsWith("\"/>")) << attr.toStdString();
    attr = attr.mid(2, attr.size() - 4);
    QString text = streamed([&](QXmlStreamWriter& w) {
        const QStringList parts = odd.split('\r');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                w.writeEntityReference("#13");
            w.writeCharacters(parts[i]);
        }
    });
    ASSERT_TRUE(text.startsWith("<x>") && text.endsWith("</x>")) << text.toStdString();

    QTemporaryDir tmp;
    TUserDB db = SampleDB();
    db.Cats.append({odd, {odd}});
    WriteDB(tmp.path(), db);
    const QString xml = QString::fromUtf8(ReadTestFile(tmp.path() + "/database.xml"));
    EXPECT_TRUE(xml.contains("<category" + attr + ">")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<description>" + text.mid(3, text.size() - 7) + "</description>"))
        << xml.toStdString();
    TXMLDataReader r(tmp.path());
    EXPECT_EQ(r.GetCatProps(odd).Desc, odd);
}

TEST(XMLDataWriter, TextXMLCannotHoldRoundTripsOrIsRefused)
{
    QTemporaryDir tmp;
    TUserDB db = SampleDB();
    // Mark-up writes these as character entities, so they survive.
    db.Snippets[0].Props.Desc =
        TSnippetExtraHelper::PlainTextToActiveText(QStringLiteral("bell\x07 and escape\x1B here"));
    db.Snippets[0].Props.Extra =
        TSnippetExtraHelper::PlainTextToActiveText(QStringLiteral("nul-ish\x01"));
    WriteDB(tmp.path(), db);
    EXPECT_TRUE(XmllintAccepts(tmp.path() + "/database.xml"));
    TXMLDataReader r(tmp.path());
    EXPECT_EQ(r.GetSnippetProps("Alpha").Desc->ToString(),
              QStringLiteral("bell\x07 and escape\x1B here\r\n"));
    EXPECT_EQ(r.GetSnippetProps("Alpha").Extra->ToString(), QStringLiteral("nul-ish\x01\r\n"));

    // Plain-text fields cannot, and active text whose mark-up would not read again must not be
    // saved: the save is refused by name and the saved database stays.
    const QByteArray before = ReadTestFile(tmp.path() + "/database.xml");
    struct TCase
    {
        std::function<void(TUserDB&)> Spoil;
        QString Message;
    } cases[] = {
        {[](TUserDB& d) { d.Snippets[1].Props.DisplayName = QStringLiteral("B\x01"); },
         "The display name of snippet \"Beta\" holds the character #$0001"},
        {[](TUserDB& d) { d.Cats[1].second.Desc = QStringLiteral("E\x1F"); },
         "The description of category \"empty\" holds the character #$001F"},
        {[](TUserDB& d) {
             using K = TActiveTextActionElemKind;
             d.Snippets[0].Props.Desc = Elements({{K::ekStrong, true},
                                                  {K::ekPara, true},
                                                  {K::ekPara, false},
                                                  {K::ekStrong, false}});
         },
         "The description of snippet \"Alpha\" cannot be saved in the user database: Illegal "
         "nesting of \"p\" tag inside \"strong\" tag"},
        {[](TUserDB& d) {
             d.Snippets[2].Props.Extra = Elements({{TActiveTextActionElemKind::ekEm, true}});
         },
         "The extra notes of snippet \"Gamma\" cannot be saved in the user database: Tag \"em\" "
         "is not closed"},
    };
    for (const TCase& c : cases) {
        TUserDB bad = SampleDB();
        c.Spoil(bad);
        try {
            WriteDB(tmp.path(), bad);
            ADD_FAILURE() << "saved " << c.Message.toStdString();
        } catch (const EDataIO& e) {
            EXPECT_TRUE(e.Message().startsWith(c.Message)) << e.Message().toStdString();
        }
        EXPECT_EQ(ReadTestFile(tmp.path() + "/database.xml"), before);
        EXPECT_FALSE(QDir(tmp.path() + "/" + TXMLDataWriter::cStagingDirName).exists());
    }
}

namespace
{
// The saves the two tests below cut short, each from an old database to a new one.
struct TSaveCase
{
    const char* What;
    TUserDB Old, New;
};

std::vector<TSaveCase> SaveCases()
{
    const TUserDB sample = SampleDB();
    // A snippet added before the others: every source file moves to the next number.
    TUserDB added = sample;
    TUserSnippet first{"First", {}, {}, {}, {}};
    first.Props.Cat = "user";
    first.Props.Desc = TSnippetExtraHelper::PlainTextToActiveText("First");
    first.Props.SourceCode = "const First = 0;";
    added.Snippets.prepend(first);
    added.CatSnippets["user"].prepend("First");
    // Alpha and Beta trade sources: their files trade numbers.
    TUserDB swapped = sample;
    std::swap(swapped.Snippets[0].Props.SourceCode, swapped.Snippets[1].Props.SourceCode);
    // Each source passed on to the next snippet, the last to the first: a ring of three files.
    TUserDB rotated = sample;
    for (int i = 0; i < 3; ++i)
        rotated.Snippets[(i + 1) % 3].Props.SourceCode = sample.Snippets[i].Props.SourceCode;
    return {{"kept, moved, changed and removed files", OldDB(), sample},
            {"a snippet added first", sample, added},
            {"the first snippet removed", added, sample},
            {"two files trading numbers", sample, swapped},
            {"three files passing their numbers on in a ring", sample, rotated}};
}
} // namespace

TEST(XMLDataWriter, SaveFailingAtAnyStepLeavesThePreviousDatabase)
{
    for (const auto& [what, old, next] : SaveCases()) {
        SCOPED_TRACE(what);
        QTemporaryDir tmp;
        const QString dir = tmp.path();
        WriteDB(dir, old);
        const QString oldDump = Dump(dir);
        const QByteArray oldXml = ReadTestFile(dir + "/database.xml");
        const QStringList oldFiles = QDir(dir).entryList({"*.dat"}, QDir::Files);

        // Count the file operations of the save, then fail at each one in turn.
        const int total = CountFileOps(old, next);
        // Two files trading numbers take one exchange and the commit.
        ASSERT_GE(total, 2);

        for (int failAt = 1; failAt <= total; ++failAt) {
            int count = 0;
            QString failedOp;
            TXMLDataWriter::SetFileOpHook([&](const QString& op, const QString&) {
                if (++count == failAt) {
                    failedOp = op;
                    throw EDataIO(QStringLiteral("disk full"));
                }
            });
            bool failed = false;
            try {
                WriteDB(dir, next);
            } catch (const EDataIO& e) {
                failed = true;
                EXPECT_EQ(e.Message(), "disk full");
            }
            TXMLDataWriter::SetFileOpHook({});
            ASSERT_TRUE(failed) << "failed at " << failAt;
            EXPECT_EQ(ReadTestFile(dir + "/database.xml"), oldXml) << failedOp.toStdString();
            EXPECT_EQ(Dump(dir), oldDump)
                << "failed at " << failAt << " " << failedOp.toStdString();
            EXPECT_EQ(QDir(dir).entryList({"*.dat"}, QDir::Files), oldFiles);
            EXPECT_EQ(QDir(dir).entryList(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{});
        }
        WriteDB(dir, next);
        EXPECT_NE(Dump(dir), oldDump);
    }
}

// A save that dies part way (a crash or power cut, not an exception) at any file step: the next
// load finds the old database or the new one, whole, and nothing is left behind.
TEST(XMLDataWriter, SaveCutShortAtAnyStepLoadsTheOldOrTheNewDatabase)
{
    for (const auto& [what, old, next] : SaveCases()) {
        SCOPED_TRACE(what);
        QString oldDump, newDump;
        {
            QTemporaryDir probe;
            WriteDB(probe.path(), old);
            oldDump = Dump(probe.path());
            WriteDB(probe.path(), next);
            newDump = Dump(probe.path());
        }
        ASSERT_NE(oldDump, newDump);

        const int total = CountFileOps(old, next);
        // Two files trading numbers take one exchange and the commit.
        ASSERT_GE(total, 2);

        for (int dieAt = 1; dieAt <= total; ++dieAt) {
            QTemporaryDir run;
            WriteDB(run.path(), old);
            // The save runs in a child process that ends abruptly at the chosen step.
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                int count = 0;
                TXMLDataWriter::SetFileOpHook([&](const QString&, const QString&) {
                    if (++count == dieAt)
                        ::_exit(0);
                });
                try {
                    WriteDB(run.path(), next);
                } catch (...) {
                    ::_exit(2);
                }
                ::_exit(1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_EQ(WEXITSTATUS(status), 0) << "the save did not reach step " << dieAt;
            const QString dump = Dump(run.path());
            EXPECT_TRUE(dump == oldDump || dump == newDump) << "died at step " << dieAt;
            EXPECT_EQ(
                QDir(run.path()).entryList(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList{})
                << "died at step " << dieAt;
        }
    }
}

// The bytes of every file a save writes are fixed: a fresh save, a save over the same database
// and a save of what was loaded back all give the files kept in the fixture.
TEST(XMLDataWriter, SavedFilesKeepTheirBytes)
{
    const QMap<QString, QByteArray> expected = Files(DBIOFixture("user-saved"));
    ASSERT_TRUE(expected.contains("database.xml"));
    auto expectFixture = [&](const QString& dir, const char* step) {
        const QMap<QString, QByteArray> files = Files(dir);
        EXPECT_EQ(files.keys(), expected.keys()) << step;
        for (auto it = expected.begin(); it != expected.end(); ++it)
            EXPECT_EQ(QString::fromUtf8(files.value(it.key())).toStdString(),
                      QString::fromUtf8(it.value()).toStdString())
                << step << " " << it.key().toStdString();
    };
    QTemporaryDir tmp;
    WriteDB(tmp.path(), EdgeDB());
    expectFixture(tmp.path(), "fresh save");
    WriteDB(tmp.path(), EdgeDB());
    expectFixture(tmp.path(), "saved again");
    WriteDB(tmp.path(), ReadDB(tmp.path()));
    expectFixture(tmp.path(), "loaded and saved");
    EXPECT_TRUE(XmllintAccepts(tmp.path() + "/database.xml"));

    // Saved over a database whose files hold the same sources under other numbers (two of them
    // alike), and back: the files are those of a save into an empty folder, and no two names
    // share one file, which an edit of one would change for both.
    TUserDB reversed = EdgeDB();
    std::reverse(reversed.Snippets.begin(), reversed.Snippets.end());
    QTemporaryDir fresh;
    WriteDB(fresh.path(), reversed);
    WriteDB(tmp.path(), reversed);
    EXPECT_EQ(Files(tmp.path()), Files(fresh.path()));
    WriteDB(tmp.path(), EdgeDB());
    expectFixture(tmp.path(), "saved over the reversed database");
    for (const QString& name : QDir(tmp.path()).entryList({"*.dat"}, QDir::Files)) {
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(tmp.path() + "/" + name).constData(), &st), 0);
        EXPECT_EQ(st.st_nlink, 1u) << name.toStdString();
    }
}

// A save into a folder that cannot be written fails with an error naming the folder, and the
// database saved there before is still there, whole.
TEST(XMLDataWriter, SaveToAFolderThatCannotBeWrittenKeepsTheDatabase)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/db";
    WriteDB(dir, OldDB());
    const QMap<QString, QByteArray> before = Files(dir);
    const QString oldDump = Dump(dir);
    {
        const TUnwritableDir unwritable(dir);
        if (unwritable.Writable())
            GTEST_SKIP() << "this file system cannot make a folder unwritable for this user";
        try {
            WriteDB(dir, SampleDB());
            ADD_FAILURE() << "saved into a folder that cannot be written";
        } catch (const EDataIO& e) {
            EXPECT_TRUE(e.Message().startsWith("Cannot create the folder \"" + dir))
                << e.Message().toStdString();
        }
        EXPECT_EQ(Files(dir), before);
        EXPECT_EQ(Dump(dir), oldDump);
    }
    WriteDB(dir, SampleDB());
    EXPECT_NE(Dump(dir), oldDump);
}

// The old files a save compares with and replaces are those QDir lists as "*.dat" (files, hidden
// and system ones): a name ending in ".dat" in any letter case that is not a folder or a link to
// one. Everything else in the folder stays as it was, and only a regular file counts as a source
// that kept its bytes: a link holding them is replaced by a file.
TEST(XMLDataWriter, ReplacesTheOldFilesQDirListsAndNothingElse)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/db";
    WriteDB(dir, OldDB());
    const QDir db(dir);
    auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(db.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    auto link = [&](const QString& target, const QString& name) {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(db.filePath(name)).constData()),
                  0);
    };
    const TUserDB next = SampleDB();
    const QByteArray beta = next.Snippets[1].Props.SourceCode.toUtf8();
    put("9.DAT", "upper case");
    put("x.Dat", beta);
    put(".dat", "hidden");
    put("notes.txt", beta);
    put("beta.src", beta);
    ASSERT_TRUE(db.mkdir("sub.dat"));
    put("sub.dat/1.dat", "inside");
    link("sub.dat", "todir.dat");
    link("notes.txt", "tofile.dat");
    link("nowhere", "dangling.dat");
    ASSERT_EQ(::mkfifo(QFile::encodeName(db.filePath("pipe.dat")).constData(), 0600), 0);
    // Beta's new number holds a link to a file with Beta's bytes.
    ASSERT_TRUE(QFile::remove(db.filePath("2.dat")));
    link("beta.src", "2.dat");

    const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QStringList expected = db.entryList(all);
    for (const QString& name :
         db.entryList({QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden | QDir::System))
        expected.removeOne(name);
    QTemporaryDir fresh;
    WriteDB(fresh.path(), next);
    expected += QDir(fresh.path()).entryList(all);
    expected.removeDuplicates();
    expected.sort();

    WriteDB(dir, next);
    EXPECT_EQ(db.entryList(all).join(' ').toStdString(), expected.join(' ').toStdString());
    for (const QString& name : QDir(fresh.path()).entryList(QDir::Files)) {
        const QFileInfo info(db.filePath(name));
        EXPECT_FALSE(info.isSymLink()) << name.toStdString();
        EXPECT_EQ(ReadTestFile(info.filePath()), ReadTestFile(fresh.path() + "/" + name))
            << name.toStdString();
    }
    EXPECT_EQ(ReadTestFile(db.filePath("notes.txt")), beta);
    EXPECT_EQ(ReadTestFile(db.filePath("beta.src")), beta);
    EXPECT_EQ(ReadTestFile(db.filePath("sub.dat/1.dat")), "inside");
    EXPECT_TRUE(QFileInfo(db.filePath("todir.dat")).isSymLink());
}

namespace
{
// The inode of every file of the folder.
QMap<QString, ino_t> Inodes(const QString& dir)
{
    QMap<QString, ino_t> inodes;
    for (const QString& name : QDir(dir).entryList(QDir::Files)) {
        struct stat st
        {
        };
        if (::lstat(QFile::encodeName(dir + "/" + name).constData(), &st) == 0)
            inodes.insert(name, st.st_ino);
    }
    return inodes;
}

// Saves Next over Old in Dir: each file of the new database with the old file it was (kept or
// renamed), or "written".
QMap<QString, QString> SaveOver(const QString& dir, const TUserDB& old, const TUserDB& next)
{
    WriteDB(dir, old);
    QHash<ino_t, QString> before;
    const QMap<QString, ino_t> oldInodes = Inodes(dir);
    for (auto it = oldInodes.begin(); it != oldInodes.end(); ++it)
        before.insert(it.value(), it.key());
    WriteDB(dir, next);
    QMap<QString, QString> origins;
    const QMap<QString, ino_t> newInodes = Inodes(dir);
    for (auto it = newInodes.begin(); it != newInodes.end(); ++it)
        origins.insert(it.key(), before.value(it.value(), "written"));
    return origins;
}
} // namespace

// The old files are read ahead while the snippets are given, up to a limit, and the rest as they
// are compared: both ways give the same files, keep and rename the same old ones, from every
// kind of old database.
TEST(XMLDataWriter, SavesTheSameFilesWithOrWithoutReadingAhead)
{
    for (const auto& [what, old, next] : SaveCases()) {
        SCOPED_TRACE(what);
        QTemporaryDir ahead, asCompared;
        const QMap<QString, QString> aheadOrigins = SaveOver(ahead.path(), old, next);
        const qint64 limit = TXMLDataWriter::SetReadAheadLimit(0);
        const QMap<QString, QString> comparedOrigins = SaveOver(asCompared.path(), old, next);
        TXMLDataWriter::SetReadAheadLimit(limit);
        EXPECT_EQ(Files(asCompared.path()), Files(ahead.path()));
        EXPECT_EQ(comparedOrigins, aheadOrigins);
        EXPECT_TRUE(std::any_of(aheadOrigins.begin(), aheadOrigins.end(),
                                [](const QString& origin) { return origin != "written"; }));
    }
}

// A folder put in the place of the database's while the snippets are given: the save compares
// with the files of the folder it saves into, not with those it found when it began.
TEST(XMLDataWriter, ComparesWithTheFolderItSavesInto)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/db";
    const QString moved = tmp.path() + "/moved";
    WriteDB(dir, OldDB());
    const QString oldDump = Dump(dir);
    const TUserDB next = SampleDB();
    TUserDB reversed = next;
    std::reverse(reversed.Snippets.begin(), reversed.Snippets.end());
    {
        TXMLDataWriter w(dir);
        w.Initialise();
        for (const auto& [id, data] : next.Cats) {
            w.WriteCatProps(id, data);
            w.WriteCatSnippets(id, std::make_shared<TIStringList>(next.CatSnippets.value(id)));
        }
        for (const TUserSnippet& s : next.Snippets)
            w.WriteSnippetProps(s.Name, s.Props);
        ASSERT_TRUE(QDir().rename(dir, moved));
        WriteDB(dir, reversed);
        ASSERT_TRUE(QDir().mkdir(dir + "/" + TXMLDataWriter::cStagingDirName));
        w.Finalise();
    }
    QTemporaryDir fresh;
    {
        TXMLDataWriter w(fresh.path());
        w.Initialise();
        for (const auto& [id, data] : next.Cats) {
            w.WriteCatProps(id, data);
            w.WriteCatSnippets(id, std::make_shared<TIStringList>(next.CatSnippets.value(id)));
        }
        for (const TUserSnippet& s : next.Snippets)
            w.WriteSnippetProps(s.Name, s.Props);
        w.Finalise();
    }
    EXPECT_EQ(Files(dir), Files(fresh.path()));
    EXPECT_EQ(Dump(moved), oldDump);
}
