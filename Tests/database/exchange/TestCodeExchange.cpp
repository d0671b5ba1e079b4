// Export files: what the exporter writes, what the importer reads (all versions), and how the
// import manager names and stores the snippets.

#include "DB.UDatabaseIO.h"
#include "DBIO.UXMLDataIO.h"
#include "ExchangeTestHelpers.h"
#include "UAppInfo.h"
#include "UCodeImportExport.h"
#include "UCodeImportMgr.h"
#include "USnippetExtraHelper.h"
#include "UXMLDocHelper.h"
#include "XmlLint.h"

#include <QDomDocument>
#include <QProcess>

using namespace exchangetest;
using dbtest::Find;
using dbtest::M;
using dbtest::U;

namespace
{
IActiveTextPtr REML(const QString& markup)
{
    return TSnippetExtraHelper::BuildActiveText(markup);
}

// The REML of Text without the line breaks the writer puts between blocks.
QString REMLOf(const IActiveTextPtr& text)
{
    return TSnippetExtraHelper::BuildREMLMarkup(text).remove(QStringLiteral("\r\n"));
}

QStringList ChildNames(const QDomElement& e)
{
    QStringList names;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        names << c.tagName();
    return names;
}

QStringList PascalNames(const QDomElement& list)
{
    QStringList names;
    for (QDomElement c = list.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        names << c.text();
    return names;
}

class CodeExchangeTest : public ExchangeTest
{
protected:
    // A routine requiring MainA and Helper, with units, notes, a display name differing only in
    // case, no highlighting and two compile results; and Helper, as plain as a snippet gets.
    void AddSamples()
    {
        TSnippetEditData helper = dbtest::EditData("user", "procedure Helper;\r\nbegin\r\nend;");
        helper.Props.DisplayName = "Helper";
        helper.Props.Desc = REML("<p>Helps</p>");
        AddUser("Helper", helper);

        TSnippetEditData data = dbtest::EditData(
            "user",
            "function Rich: string;\r\nbegin\r\n  Result := '<&>]]>\t\u00E9\U0001F600';\r\nend;",
            {M("MainA"), U("Helper")});
        data.Props.DisplayName = "RICH";
        data.Props.Desc = REML("<p>A <strong>rich</strong> one &amp; more</p>");
        data.Props.Extra = REML("<p>See <a href=\"https://example.com/\">here</a>.</p>");
        data.Props.HiliteSource = false;
        data.Props.CompilerResults[TCompilerID::ciFPC] = TCompileResult::crSuccess;
        data.Props.CompilerResults[TCompilerID::ciD7] = TCompileResult::crError;
        data.Refs.Units->Add(QStringList{"SysUtils", "Classes"});
        AddUser("Rich", data);
    }

    // The user snippets, in ID order, in a list that does not own them.
    TSnippetList* UserSnippets()
    {
        fUserSnippets.Clear();
        for (TSnippet* s : *Database()->GetSnippets())
            if (s->UserDefined())
                fUserSnippets.Add(s);
        return &fUserSnippets;
    }

    QString ExportToFile(const TUserInfo& info = TUserInfo::CreateNul())
    {
        const TEncodedData data = TCodeExporter::ExportSnippets(info, UserSnippets());
        EXPECT_EQ(data.EncodingType(), TEncodingType::etUTF8);
        const QString file = TmpFile("out.plexp");
        WriteTestFile(file, data.Data());
        return file;
    }

    static QDomDocument Parse(const QString& file)
    {
        QDomDocument doc;
        EXPECT_TRUE(doc.setContent(ReadTestFile(file))) << file.toStdString();
        return doc;
    }

    static void ExpectXmllintParses(const QString& file)
    {
        EXPECT_EQ(XmlLintFileErrors({file}), QString());
    }

    // The import manager's error for a file of Content.
    QString ImportError(const QByteArray& content)
    {
        const QString file = TmpFile("in.plexp");
        WriteTestFile(file, content);
        TCodeImportMgr mgr;
        try {
            mgr.Import(file);
        } catch (const ECodeImportMgr& e) {
            EXPECT_EQ(mgr.ImportInfo().Count(), 0);
            return e.Message();
        }
        return QStringLiteral("<no error>");
    }

    static TSnippetInfoList ImportFile(const QString& file, TUserInfo* info = nullptr)
    {
        TUserInfo userInfo;
        TSnippetInfoList snippets;
        TCodeImporter::ImportData(userInfo, snippets, ReadTestFile(file));
        if (info)
            *info = userInfo;
        return snippets;
    }

    static QByteArray Doc(const QByteArray& routines, const QByteArray& version = "6")
    {
        return "<?xml version=\"1.0\"?>\n<pelorin-export "
               "watermark=\"B46969D4-D367-4F5F-833E-F165FBA78631\" version=\"" +
               version + "\"><routines>" + routines + "</routines></pelorin-export>";
    }
    static QByteArray Routine(const QByteArray& name, const QByteArray& body = {})
    {
        return "<routine name=\"" + name +
               "\"><description>&lt;p&gt;D&lt;/p&gt;</description>"
               "<source-code-text>begin end;</source-code-text>" +
               body + "</routine>";
    }

    TSnippetList fUserSnippets;
};
} // namespace

TEST_F(CodeExchangeTest, ExportWritesTheFormatInOrder)
{
    AddSamples();
    const QString file = ExportToFile();
    ExpectXmllintParses(file);
    EXPECT_TRUE(ReadTestFile(file).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    const QDomDocument doc = Parse(file);
    const QDomNodeList top = doc.childNodes();
    ASSERT_EQ(top.count(), 3);
    EXPECT_TRUE(top.at(0).isProcessingInstruction());
    ASSERT_TRUE(top.at(1).isComment());
    EXPECT_EQ(top.at(1).nodeValue().trimmed(), "This file was generated by Pelorin. Do not edit.");

    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.tagName(), "pelorin-export");
    EXPECT_EQ(root.attribute("watermark"), "B46969D4-D367-4F5F-833E-F165FBA78631");
    EXPECT_EQ(root.attribute("version"), "6");
    EXPECT_EQ(ChildNames(root), QStringList({"prog-version", "routines"})); // no user info
    EXPECT_EQ(root.firstChildElement("prog-version").text(), TAppInfo::ProgramReleaseVersion());

    const QDomElement routines = root.firstChildElement("routines");
    ASSERT_EQ(ChildNames(routines), QStringList({"routine", "routine"}));
    const QDomElement helper = routines.firstChildElement();
    const QDomElement rich = helper.nextSiblingElement();
    EXPECT_EQ(helper.attribute("name"), "Helper");
    EXPECT_EQ(ChildNames(helper), QStringList({"description", "source-code-text",
                                               "highlight-source", "kind", "compiler-results"}));
    EXPECT_EQ(rich.attribute("name"), "Rich");
    EXPECT_EQ(ChildNames(rich),
              QStringList({"description", "display-name", "source-code-text", "highlight-source",
                           "extra", "kind", "compiler-results", "depends", "units"}));
    EXPECT_EQ(rich.firstChildElement("display-name").text(), "RICH");
    EXPECT_EQ(rich.firstChildElement("highlight-source").text(), "0");
    EXPECT_EQ(helper.firstChildElement("highlight-source").text(), "1");
    EXPECT_EQ(rich.firstChildElement("kind").text(), "routine");
    EXPECT_EQ(rich.firstChildElement("compiler-results").childNodes().count(), 2);
    EXPECT_EQ(PascalNames(rich.firstChildElement("depends")), QStringList({"Helper", "MainA"}));
    EXPECT_EQ(PascalNames(rich.firstChildElement("units")), QStringList({"SysUtils", "Classes"}));
    EXPECT_EQ(rich.firstChildElement("description").text().remove("\r\n").toStdString(),
              REMLOf(Find("Rich")->Description()).toStdString());
}

TEST_F(CodeExchangeTest, ExportWritesUserInfoWhenThereIsSome)
{
    AddSamples();
    const QString file =
        ExportToFile(TUserInfo(TUserDetails("  Ann ", "ann@example.com"), "Line 1\r\nLine 2"));
    ExpectXmllintParses(file);
    const QDomElement info = Parse(file).documentElement().firstChildElement("user-info");
    ASSERT_FALSE(info.isNull());
    EXPECT_EQ(ChildNames(info), QStringList({"name", "email", "comments"}));
    EXPECT_EQ(info.firstChildElement("name").text(), "Ann");
    EXPECT_EQ(info.firstChildElement("email").text(), "ann@example.com");
}

TEST_F(CodeExchangeTest, TextXMLCannotHoldIsRefusedNamingTheSnippet)
{
    AddSamples();
    AddUser("Bad", dbtest::EditData("user", QStringLiteral("X := #1;") + QChar(1)));
    try {
        TCodeExporter::ExportSnippets(TUserInfo::CreateNul(), UserSnippets());
        ADD_FAILURE() << "exported";
    } catch (const ECodeExporter& e) {
        EXPECT_TRUE(e.Message().startsWith("Snippet \"Bad\" cannot be exported"))
            << e.Message().toStdString();
    }
}

// Nothing is exported that the importer would refuse.
TEST_F(CodeExchangeTest, TextThatWouldNotReadBackIsRefusedNamingTheSnippet)
{
    using K = TActiveTextActionElemKind;
    using S = TActiveTextElemState;
    using F = TActiveTextFactory;
    TSnippetEditData data = dbtest::EditData("user");
    data.Props.Extra = F::CreateActiveText();
    for (const auto& [kind, state] : {std::pair{K::ekStrong, S::fsOpen},
                                      {K::ekPara, S::fsOpen},
                                      {K::ekPara, S::fsClose},
                                      {K::ekStrong, S::fsClose}})
        data.Props.Extra->AddElem(F::CreateActionElem(kind, state));
    AddUser("Crossed", data);
    try {
        TCodeExporter::ExportSnippets(TUserInfo::CreateNul(), UserSnippets());
        ADD_FAILURE() << "exported";
    } catch (const ECodeExporter& e) {
        EXPECT_EQ(e.Message(), "The extra notes of snippet \"Crossed\" cannot be exported: "
                               "Illegal nesting of \"p\" tag inside \"strong\" tag");
    }
}

TEST_F(CodeExchangeTest, ExportedSnippetsImportBackUnchanged)
{
    AddSamples();
    TUserInfo info;
    const TSnippetInfoList read =
        ImportFile(ExportToFile(TUserInfo(TUserDetails("Ann", "a@b.c"), "Hi")), &info);
    EXPECT_EQ(info.Details.ToString(), "Ann <a@b.c>");
    EXPECT_EQ(info.Comments, "Hi");
    ASSERT_EQ(read.size(), 2);
    for (const TSnippetInfo& got : read) {
        const TSnippetEx* orig = static_cast<TSnippetEx*>(Find(got.Name));
        ASSERT_TRUE(orig) << got.Name.toStdString();
        const TSnippetEditData want = orig->GetEditData();
        const TSnippetData& p = got.Data.Props;
        EXPECT_EQ(p.Cat, TReservedCategories::ImportsCatID);
        EXPECT_EQ(p.SourceCode, want.Props.SourceCode);
        EXPECT_EQ(REMLOf(p.Desc), REMLOf(want.Props.Desc));
        EXPECT_EQ(REMLOf(p.Extra), REMLOf(want.Props.Extra));
        EXPECT_EQ(p.Kind, want.Props.Kind);
        EXPECT_EQ(p.HiliteSource, want.Props.HiliteSource);
        EXPECT_EQ(p.CompilerResults, want.Props.CompilerResults);
        EXPECT_EQ(got.Data.Refs.Units->ToArray(), want.Refs.Units->ToArray());
        EXPECT_EQ(got.Data.Refs.XRef->Count(), 0);
    }
    EXPECT_EQ(read[1].Data.Props.DisplayName, "RICH");
    EXPECT_EQ(read[0].Data.Props.DisplayName, "");
    // Required snippets are read as user snippets; the manager sorts out which are.
    const ISnippetIDListPtr& deps = read[1].Data.Refs.Depends;
    ASSERT_EQ(deps->Count(), 2);
    EXPECT_TRUE(deps->GetItem(0).UserDefined());
    EXPECT_EQ(deps->GetItem(1).Name(), "MainA");
}

TEST_F(CodeExchangeTest, OlderVersionsAreRead)
{
    TUserInfo info;
    const TSnippetInfoList v2 = ImportFile(Fixture("export-v2.plexp"), &info);
    ASSERT_EQ(v2.size(), 2);
    EXPECT_EQ(info.Details.Name(), "Ann Example");
    EXPECT_EQ(info.Details.Email(), "ann@example.com");
    EXPECT_EQ(v2[0].Data.Props.Kind, TSnippetKind::skRoutine);
    EXPECT_EQ(v2[1].Data.Props.Kind, TSnippetKind::skFreeform);
    // Before version 6 the description is plain text, mark-up characters and all.
    EXPECT_EQ(v2[0].Data.Props.Desc->ToString().trimmed(), "Plain <text> description");
    EXPECT_FALSE(v2[0].Data.Props.HiliteSource);
    EXPECT_TRUE(v2[1].Data.Props.HiliteSource);
    EXPECT_EQ(v2[0].Data.Props.Extra->ToString().trimmed(), "Notes");
    EXPECT_EQ(v2[0].Data.Props.Cat, TReservedCategories::ImportsCatID);
    EXPECT_EQ(v2[0].Data.Props.SourceCode, "procedure Standard;\r\nbegin\r\nend;");

    const TSnippetInfoList v1 = ImportFile(Fixture("export-v1.plexp"));
    ASSERT_EQ(v1.size(), 1);
    EXPECT_EQ(v1[0].Data.Props.Kind, TSnippetKind::skRoutine);
    const QString extra = v1[0].Data.Props.Extra->ToString();
    EXPECT_TRUE(extra.contains("An old one.")) << extra.toStdString();
    EXPECT_TRUE(extra.contains("Written by Someone.")) << extra.toStdString();
    EXPECT_EQ(v1[0].Data.Refs.Units->ToArray(), QStringList({"SysUtils"}));

    const TSnippetInfoList v6 = ImportFile(Fixture("export-v6-nokind.plexp"));
    ASSERT_EQ(v6.size(), 1);
    EXPECT_EQ(v6[0].Data.Props.Kind, TSnippetKind::skFreeform); // standard-format is ignored
    EXPECT_EQ(REMLOf(v6[0].Data.Props.Desc), "<p><strong>Bold</strong> text</p>");
}

TEST_F(CodeExchangeTest, BadFilesAreRefusedAndChangeNothing)
{
    AddUser("Existing", dbtest::EditData("user"));
    const int before = SnippetCount();
    const QString invalidFormat = "Import file has an invalid format";
    const struct
    {
        QByteArray content;
        QString message; // empty: any message
    } cases[] = {
        {"not xml at all", invalidFormat},
        {"", invalidFormat},
        {Doc(Routine("A")).replace("</pelorin-export>", ""), invalidFormat},
        {Doc(Routine("A", "<source-code-text>&#1;</source-code-text>")), invalidFormat},
        {Doc(Routine("A")).replace("pelorin-export", "pelorin-data"), ""},
        {Doc(Routine("A")).replace("B46969D4", "00000000"), ""},
        {Doc(Routine("A")).replace("<?xml version=\"1.0\"?>\n", ""), ""},
        {Doc(Routine("A"), "7"), ""},
        {Doc(Routine("A"), "0"), ""},
        {Doc(Routine("A"), "six"), ""},
        {"<?xml version=\"1.0\"?><pelorin-export "
         "watermark=\"B46969D4-D367-4F5F-833E-F165FBA78631\" "
         "version=\"6\"/>",
         "Invalid document: no <routines> node present"},
        {Doc(""), "Invalid document: no <routine> node present"},
        {Doc(Routine("Good") + Routine("../../evil")), ""},
        {Doc(Routine("")), ""},
        {Doc(Routine("Two words")), ""},
        {Doc(Routine("Tab&#9;Name")), ""},
        // mark-up that would not write back as mark-up that reads again
        {Doc(Routine("A"))
             .replace("&lt;p&gt;D&lt;/p&gt;", "&lt;em&gt;&lt;p&gt;D&lt;/p&gt;&lt;/em&gt;"),
         "The description of snippet \"A\" in import file cannot be read: Illegal nesting of "
         "\"p\" tag inside \"em\" tag"},
        {Doc(Routine("A", "<extra>&lt;strong&gt;&lt;p&gt;x&lt;/p&gt;&lt;/strong&gt;</extra>")),
         "The extra notes of snippet \"A\" in import file cannot be read: Illegal nesting of "
         "\"p\" tag inside \"strong\" tag"},
    };
    for (const auto& c : cases) {
        const QString message = ImportError(c.content);
        EXPECT_NE(message, "<no error>") << c.content.toStdString();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(message, c.message) << c.content.toStdString();
        }
    }
    EXPECT_TRUE(ImportError(Doc(Routine("x y"))).startsWith("Invalid snippet name \"x y\""));
    EXPECT_EQ(SnippetCount(), before);

    TCodeImportMgr mgr;
    EXPECT_THROW(mgr.Import(TmpFile("missing.plexp")), ECodeImportMgr);
}

TEST_F(CodeExchangeTest, ClashingNamesGetTheFirstFreeNumber)
{
    AddUser("Foo", dbtest::EditData("user"));
    const QString file = TmpFile("in.plexp");
    WriteTestFile(file, Doc(Routine("foo") + Routine("Bar") + Routine("BAR") + Routine("Baz") +
                            Routine("MainA")));
    TCodeImportMgr mgr;
    mgr.Import(file);
    auto proposed = [&] {
        QStringList names;
        for (const TImportInfo& info : mgr.ImportInfo()) {
            EXPECT_FALSE(info.Skip());
            names << info.OrigName() + "=" + info.ImportAsName();
        }
        return names;
    };
    // MainA clashes only with a main-database snippet: user snippets may share its name.
    EXPECT_EQ(proposed(),
              QStringList({"foo=foo2", "Bar=Bar", "BAR=BAR2", "Baz=Baz", "MainA=MainA"}));

    AddUser("Foo2", dbtest::EditData("user"));
    AddUser("Baz", dbtest::EditData("user"));
    WriteTestFile(file, Doc(Routine("Foo") + Routine("Baz") + Routine("Baz2")));
    mgr.Import(file);
    EXPECT_EQ(proposed(), QStringList({"Foo=Foo3", "Baz=Baz3", "Baz2=Baz2"}));

    TImportInfo found;
    ASSERT_TRUE(mgr.ImportInfo().FindByName("baz", found));
    EXPECT_EQ(found.OrigName(), "Baz");
    EXPECT_EQ(mgr.ImportInfo().IndexOfName("BAZ2"), 2);
    EXPECT_EQ(mgr.ImportInfo().IndexOfName("Nope"), -1);
}

TEST_F(CodeExchangeTest, UpdateDatabaseAddsUpdatesAndSkips)
{
    AddUser("Existing", dbtest::EditData("user", "old source"));
    AddUser("Keep", dbtest::EditData("user", "kept source"));
    const QString file = TmpFile("in.plexp");
    // Early requires Late, which comes later in the file and is imported under another name.
    WriteTestFile(
        file, "<?xml version=\"1.0\"?>\n<pelorin-export "
              "watermark=\"B46969D4-D367-4F5F-833E-F165FBA78631\" version=\"6\">"
              "<user-info><name>Ann</name><email>ann@example.com</email><comments/></"
              "user-info><routines>" +
                  Routine("Early",
                          "<depends><pascal-name>Late</pascal-name><pascal-name>MainA</pascal-name>"
                          "<pascal-name>Keep</pascal-name><pascal-name>Nowhere</pascal-name>"
                          "</depends>") +
                  Routine("Existing", "<extra>&lt;p&gt;Mine&lt;/p&gt;</extra>") + Routine("Keep") +
                  Routine("Late") + "</routines></pelorin-export>");
    AddUser("Late", dbtest::EditData("user", "the user's own Late"));

    TCodeImportMgr mgr;
    mgr.Import(file);
    TImportInfoList& list = mgr.ImportInfo();
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Items(3).ImportAsName(), "Late2");
    list.SetItem(1, TImportInfo("Existing", "Existing")); // overwrite on purpose
    list.SetItem(2, TImportInfo("Keep", "Keep2", true));  // skipped
    mgr.UpdateDatabase();

    TSnippet* early = Find("Early");
    ASSERT_TRUE(early);
    EXPECT_EQ(early->Category(), TReservedCategories::ImportsCatID);
    EXPECT_EQ(dbtest::Names(early->Depends()), QStringList({"Keep", "Late2", "MainA"}));
    for (const TSnippet* dep : *early->Depends())
        EXPECT_EQ(dep->UserDefined(), dep->Name() != "MainA") << dep->Name().toStdString();
    EXPECT_TRUE(early->Extra()->ToString().contains("Contributed by: Ann <ann@example.com>"));

    TSnippet* existing = Find("Existing");
    ASSERT_TRUE(existing);
    EXPECT_EQ(existing->SourceCode(), "begin end;");
    EXPECT_EQ(existing->Category(), TReservedCategories::ImportsCatID);
    EXPECT_EQ(REMLOf(existing->Extra()),
              "<p>Mine</p><p>Contributed by: Ann &lt;ann@example.com&gt;</p>");

    EXPECT_EQ(Find("Keep")->SourceCode(), "kept source");
    EXPECT_FALSE(Find("Keep2"));
    EXPECT_EQ(Find("Late")->SourceCode(), "the user's own Late");
    ASSERT_TRUE(Find("Late2"));

    // The manager's own data is not changed by an update: a second one appends no second credit.
    mgr.UpdateDatabase();
    EXPECT_EQ(REMLOf(Find("Existing")->Extra()),
              "<p>Mine</p><p>Contributed by: Ann &lt;ann@example.com&gt;</p>");
}

TEST_F(CodeExchangeTest, RefusedUpdatesLeaveTheDatabaseAsItWas)
{
    const QString file = TmpFile("in.plexp");
    WriteTestFile(file, Doc(Routine("One") + Routine("Two")));
    TCodeImportMgr mgr;
    const int before = SnippetCount();

    mgr.Import(file);
    mgr.ImportInfo().SetItem(1, TImportInfo("Two", "one"));
    EXPECT_THROW(mgr.UpdateDatabase(), ECodeImportMgr);

    mgr.Import(file);
    mgr.ImportInfo().SetItem(1, TImportInfo("Two", "../Two"));
    EXPECT_THROW(mgr.UpdateDatabase(), ECodeImportMgr);

    mgr.Import(file);
    mgr.ImportInfo().Clear();
    mgr.ImportInfo().Add(TImportInfo("One", "One"));
    EXPECT_THROW(mgr.UpdateDatabase(), EBug);

    EXPECT_EQ(SnippetCount(), before);
}

TEST_F(CodeExchangeTest, ImportedTextExportsAgainToAFileThatParses)
{
    AddSamples();
    const QString first = ExportToFile();
    Database()->Clear();
    LoadWith(ExchangeMain);
    TCodeImportMgr mgr;
    mgr.Import(first);
    mgr.UpdateDatabase();
    const QByteArray again =
        TCodeExporter::ExportSnippets(TUserInfo::CreateNul(), UserSnippets()).Data();
    const QString second = TmpFile("again.plexp");
    WriteTestFile(second, again);
    ExpectXmllintParses(second);
    EXPECT_EQ(Find("Rich")->SourceCode(),
              "function Rich: string;\r\nbegin\r\n  Result := '<&>]]>\t\u00E9\U0001F600';\r\nend;");
    EXPECT_EQ(again, ReadTestFile(first));

    // The user database takes the imported snippets as they are, and its file parses too.
    const QString dbDir = TmpFile("userdb");
    TDatabaseIOFactory::CreateWriter(dbDir)->Write(
        *Database()->GetSnippets(), *Database()->GetCategories(),
        std::make_shared<TUserDataProvider>(Database()->GetSnippets(),
                                            Database()->GetCategories()));
    ExpectXmllintParses(QDir(dbDir).filePath(TXMLDataIO::cDatabaseFileName));
    EXPECT_EQ(TXMLDataReader(dbDir).GetSnippetProps("Rich").SourceCode, Find("Rich")->SourceCode());
}
