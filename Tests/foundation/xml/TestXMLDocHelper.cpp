#include "UDelphiRTL.h"
#include "UIStringList.h"
#include "UXMLDocConsts.h"
#include "UXMLDocHelper.h"

#include <QFile>
#include <gtest/gtest.h>

QString XmlLintErrors(const QByteArray& bytes); // TestXMLDocument.cpp

namespace
{
TXMLDocHelper::TXMLDoc Load(const QByteArray& bytes)
{
    auto doc = TXMLDocHelper::CreateXMLDoc();
    doc->LoadFromBytes(bytes);
    return doc;
}

TXMLDocHelper::TXMLDoc LoadFixture()
{
    QFile f(QStringLiteral(PELORIN_FIXTURES_DIR "/xml/userdb.xml"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return Load(f.readAll());
}

QDomNode MaxSnippet(const TXMLDocHelper::TXMLDoc& doc)
{
    return doc->FindFirstChildNode(doc->FindNode("pelorin-data\\routines"), "routine", "name",
                                   "Max");
}

// The message of the EPelorinXML that F raises; empty when it raises none.
template <class F> QString XMLErrorOf(F f)
{
    try {
        f();
    } catch (const EPelorinXML& e) {
        return e.Message();
    }
    return QString();
}
} // namespace

TEST(XMLDocHelper, CompilerNamesAreTheFileFormatsOnes)
{
    EXPECT_EQ(cCompilerIDNames.size(), 22u);
    EXPECT_EQ(cCompilerIDNames[std::size_t(TCompilerID::ciD2)], "d2");
    EXPECT_EQ(cCompilerIDNames[std::size_t(TCompilerID::ciD2005w32)], "d2005");
    EXPECT_EQ(cCompilerIDNames[std::size_t(TCompilerID::ciDXE4)], "dDX4");
    EXPECT_EQ(cCompilerIDNames[std::size_t(TCompilerID::ciD101B)], "d101b");
    EXPECT_EQ(cCompilerIDNames[std::size_t(TCompilerID::ciFPC)], "fpc");
    for (TCompilerID id : AllCompilerIDs)
        EXPECT_EQ(CompilerIDFromXMLName(cCompilerIDNames[std::size_t(id)]), id);
    EXPECT_EQ(CompilerIDFromXMLName("dXE4"), TCompilerID::ciDXE4);
    EXPECT_FALSE(CompilerIDFromXMLName("DXE4").has_value());
    EXPECT_FALSE(CompilerIDFromXMLName("d99").has_value());
}

TEST(XMLDocHelper, CompilerResultsReadWithAliasesEmptyTextAndUnknownIDs)
{
    auto doc = LoadFixture();
    const TCompileResults r = TXMLDocHelper::GetCompilerResults(doc, MaxSnippet(doc));
    TCompileResults expected;
    expected[TCompilerID::ciDXE4] = TCompileResult::crError; // listed as "dXE4"
    expected[TCompilerID::ciD7] = TCompileResult::crWarning;
    expected[TCompilerID::ciFPC] = TCompileResult::crQuery; // empty text
    expected[TCompilerID::ciD2] = TCompileResult::crError;  // the later "Nope" wins over "Y"
    EXPECT_EQ(r, expected);

    // A snippet without the list knows no results.
    const QDomNode min =
        doc->FindFirstChildNode(doc->FindNode("pelorin-data\\routines"), "routine", "name", "Min");
    EXPECT_EQ(TXMLDocHelper::GetCompilerResults(doc, min), TCompileResults());

    // Writing them back uses the current name for Delphi XE4 and leaves out unknown results.
    auto out = TXMLDocHelper::CreateXMLDoc();
    QDomElement s = out->CreateElement(out->Document(), "snippet");
    TXMLDocHelper::WriteCompilerResults(out, s, r);
    EXPECT_EQ(out->SaveToBytes(),
              QByteArray("<snippet>\n"
                         "  <compiler-results>\n"
                         "    <compiler-result id=\"d2\">N</compiler-result>\n"
                         "    <compiler-result id=\"d7\">W</compiler-result>\n"
                         "    <compiler-result id=\"dDX4\">N</compiler-result>\n"
                         "  </compiler-results>\n"
                         "</snippet>\n"));
    EXPECT_EQ(TXMLDocHelper::GetCompilerResults(out, s), r);

    // The list element is written even when nothing is known.
    auto none = TXMLDocHelper::CreateXMLDoc();
    QDomElement n = none->CreateElement(none->Document(), "snippet");
    TXMLDocHelper::WriteCompilerResults(none, n, TCompileResults());
    EXPECT_FALSE(none->FindFirstChildNode(n, "compiler-results").isNull());
}

TEST(XMLDocHelper, FlagsAreFalseOnlyForZero)
{
    auto doc = LoadFixture();
    const QDomNode max = MaxSnippet(doc);
    EXPECT_TRUE(TXMLDocHelper::GetHiliteSource(doc, max, false));   // "false" is not "0"
    EXPECT_FALSE(TXMLDocHelper::GetStandardFormat(doc, max, true)); // "0"
    auto other = Load("<s><highlight-source/><standard-format><x/></standard-format></s>");
    const QDomNode s = other->DocumentElement();
    EXPECT_TRUE(TXMLDocHelper::GetHiliteSource(other, s, true)); // empty: default
    EXPECT_FALSE(TXMLDocHelper::GetHiliteSource(other, s, false));
    EXPECT_TRUE(TXMLDocHelper::GetStandardFormat(other, s, true)); // not text: default
    auto missing = Load("<s/>");
    EXPECT_FALSE(TXMLDocHelper::GetStandardFormat(missing, missing->DocumentElement(), false));
    EXPECT_EQ(TXMLDocHelper::GetSubTagText(doc, max, "kind"), "Routine");
    EXPECT_EQ(TXMLDocHelper::GetSubTagText(doc, max, "extra"), "  ");
    EXPECT_EQ(TXMLDocHelper::GetSubTagText(doc, max, "units"), "");
    EXPECT_EQ(TXMLDocHelper::GetSubTagText(doc, max, "nothing"), "");
}

TEST(XMLDocHelper, PascalNameListsReadOnlyTextNamesAndAlwaysWriteTheList)
{
    auto doc = LoadFixture();
    const QDomNode max = MaxSnippet(doc);
    auto names = std::make_shared<TIStringList>(QStringList{"stale"});
    TXMLDocHelper::GetPascalNameList(doc, doc->FindFirstChildNode(max, "units"), names);
    EXPECT_EQ(names->ToArray(), (QStringList{"SysUtils", "Math"}));
    TXMLDocHelper::GetPascalNameList(doc, QDomNode(), names);
    EXPECT_EQ(names->Count(), 0);

    auto out = TXMLDocHelper::CreateXMLDoc();
    QDomElement s = out->CreateElement(out->Document(), "snippet");
    TXMLDocHelper::WritePascalNameList(
        out, s, "units", std::make_shared<TIStringList>(QStringList{"Classes", "Windows"}));
    TXMLDocHelper::WritePascalNameList(out, s, "depends", std::make_shared<TIStringList>());
    EXPECT_EQ(out->SaveToBytes(), QByteArray("<snippet>\n"
                                             "  <units>\n"
                                             "    <pascal-name>Classes</pascal-name>\n"
                                             "    <pascal-name>Windows</pascal-name>\n"
                                             "  </units>\n"
                                             "  <depends/>\n"
                                             "</snippet>\n"));
}

TEST(XMLDocHelper, DocumentChecksGiveTheirMessages)
{
    const TRange versions(1, 6);
    auto check = [&](const QByteArray& bytes) {
        return XMLErrorOf([&] {
            auto doc = Load(bytes);
            TXMLDocHelper::ValidateProcessingInstr(doc);
            TXMLDocHelper::ValidateRootNode(doc, "pelorin-data", "W", versions);
        });
    };
    struct TCase
    {
        const char* Doc;
        const char* Message;
    };
    const TCase cases[] = {
        {"<pelorin-data watermark=\"W\" version=\"6\"/>",
         "Invalid document: must begin with a valid XML processing instruction"},
        {"<?other x?><?xml-stylesheet href=\"a\"?><pelorin-data/>",
         "Invalid document: must begin with a valid XML processing instruction"},
        {"<?xml version=\"1.0\"?><user-data watermark=\"W\" version=\"6\"/>",
         "Invalid document: root element must be named <pelorin-data>"},
        {"<?xml version=\"1.0\"?><Pelorin-Data watermark=\"W\" version=\"6\"/>",
         "Invalid document: root element must be named <pelorin-data>"},
        {"<?xml version=\"1.0\"?><pelorin-data version=\"6\"/>",
         "Invalid document: watermark is incorrect"},
        {"<?xml version=\"1.0\"?><pelorin-data watermark=\"w\" version=\"6\"/>",
         "Invalid document: watermark is incorrect"},
        {"<?xml version=\"1.0\"?><pelorin-data watermark=\"W\" version=\"7\"/>",
         "Invalid document: unsupported document version 7"},
        {"<?xml version=\"1.0\"?><pelorin-data watermark=\"W\" version=\"0\"/>",
         "Invalid document: unsupported document version 0"},
        {"<?xml version=\"1.0\"?><!-- c --><pelorin-data watermark=\"W\" version=\"1\"/>", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(check(c.Doc), QString::fromUtf8(c.Message)) << c.Doc;

    // A document with no root element at all can only be made in memory.
    auto empty = TXMLDocHelper::CreateXMLDoc();
    TXMLDocHelper::CreateXMLProcInst(empty);
    EXPECT_EQ(
        XMLErrorOf([&] { TXMLDocHelper::ValidateRootNode(empty, "pelorin-data", "W", versions); }),
        "Invalid document: no root element present");

    auto badVersion =
        Load("<?xml version=\"1.0\"?><pelorin-data watermark=\"W\" version=\"six\"/>");
    EXPECT_THROW(TXMLDocHelper::ValidateRootNode(badVersion, "pelorin-data", "W", versions),
                 EConvertError);
    auto noVersion = Load("<?xml version=\"1.0\"?><pelorin-data watermark=\"W\"/>");
    EXPECT_THROW(TXMLDocHelper::ValidateRootNode(noVersion, "pelorin-data", "W", versions),
                 EConvertError);
    auto ok = Load("<?xml version=\"1.0\"?><pelorin-data watermark=\"W\" version=\"5\"/>");
    EXPECT_EQ(TXMLDocHelper::ValidateRootNode(ok, "pelorin-data", "W", versions), 5);
}

TEST(XMLDocHelper, CommonPartsAreWrittenExactlyAndParse)
{
    auto doc = TXMLDocHelper::CreateXMLDoc();
    TXMLDocHelper::CreateXMLProcInst(doc);
    TXMLDocHelper::CreateComment(doc, "This file was generated by Pelorin. Do not edit.");
    QDomElement root = TXMLDocHelper::CreateRootNode(doc, "pelorin-data", "W-1", 6);
    QDomElement snippet = doc->CreateElement(doc->CreateElement(root, "routines"), "routine");
    snippet.setAttribute("name", "Max & Min");
    TXMLDocHelper::WriteSnippetKind(doc, snippet, TSnippetKind::skRoutine);
    doc->CreateElement(snippet, "highlight-source", "1");
    TXMLDocHelper::WritePascalNameList(doc, snippet, "units",
                                       std::make_shared<TIStringList>(QStringList{"SysUtils"}));
    TCompileResults results;
    results[TCompilerID::ciD7] = TCompileResult::crSuccess;
    TXMLDocHelper::WriteCompilerResults(doc, snippet, results);
    const QByteArray bytes = doc->SaveToBytes();
    EXPECT_EQ(bytes.toStdString(), "<?xml version=\"1.0\"?>\n"
                                   "<!-- This file was generated by Pelorin. Do not edit. -->\n"
                                   "<pelorin-data version=\"6\" watermark=\"W-1\">\n"
                                   "  <routines>\n"
                                   "    <routine name=\"Max &amp; Min\">\n"
                                   "      <kind>routine</kind>\n"
                                   "      <highlight-source>1</highlight-source>\n"
                                   "      <units>\n"
                                   "        <pascal-name>SysUtils</pascal-name>\n"
                                   "      </units>\n"
                                   "      <compiler-results>\n"
                                   "        <compiler-result id=\"d7\">Y</compiler-result>\n"
                                   "      </compiler-results>\n"
                                   "    </routine>\n"
                                   "  </routines>\n"
                                   "</pelorin-data>\n");
    EXPECT_EQ(XmlLintErrors(bytes), QString());

    auto back = Load(bytes);
    EXPECT_NO_THROW(TXMLDocHelper::ValidateProcessingInstr(back));
    EXPECT_EQ(TXMLDocHelper::ValidateRootNode(back, "pelorin-data", "W-1", TRange(1, 6)), 6);
    EXPECT_EQ(back->SaveToBytes(), bytes);
}

TEST(XMLDocHelper, SnippetKindsIgnoreCaseAndFallBackToTheDefault)
{
    auto doc = LoadFixture();
    EXPECT_EQ(TXMLDocHelper::GetSnippetKind(doc, MaxSnippet(doc), TSnippetKind::skFreeform),
              TSnippetKind::skRoutine); // "Routine"
    struct TCase
    {
        const char* Text;
        TSnippetKind Kind;
    };
    const TCase cases[] = {
        {"freeform", TSnippetKind::skFreeform},
        {"CONST", TSnippetKind::skConstant},
        {"type", TSnippetKind::skTypeDef},
        {"unit", TSnippetKind::skUnit},
        {"Class", TSnippetKind::skClass},
        {"function", TSnippetKind::skUnit},
        {"", TSnippetKind::skUnit},
    };
    for (const TCase& c : cases) {
        auto d = Load(QByteArray("<s><kind>") + c.Text + "</kind></s>");
        EXPECT_EQ(TXMLDocHelper::GetSnippetKind(d, d->DocumentElement(), TSnippetKind::skUnit),
                  c.Kind)
            << c.Text;
    }
    auto none = Load("<s/>");
    EXPECT_EQ(TXMLDocHelper::GetSnippetKind(none, none->DocumentElement(), TSnippetKind::skClass),
              TSnippetKind::skClass);
    for (std::size_t i = 0; i < cSnippetKinds.size(); ++i) {
        auto out = TXMLDocHelper::CreateXMLDoc();
        QDomElement s = out->CreateElement(out->Document(), "s");
        TXMLDocHelper::WriteSnippetKind(out, s, TSnippetKind(i));
        EXPECT_EQ(TXMLDocHelper::GetSnippetKind(out, s, TSnippetKind::skUnit), TSnippetKind(i));
        EXPECT_EQ(TXMLDocHelper::GetSubTagText(out, s, "kind"), cSnippetKinds[i]);
    }
}
