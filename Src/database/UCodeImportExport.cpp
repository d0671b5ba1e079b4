#include "UCodeImportExport.h"

#include "ActiveText.UValidator.h"
#include "DB.UMain.h"
#include "UAppInfo.h"
#include "UDelphiRTL.h"
#include "UFormat.h"
#include "UIOUtils.h"
#include "UIStringList.h"
#include "UReservedCategories.h"
#include "USnippetExtraHelper.h"
#include "USnippetValidator.h"
#include "UStrUtils.h"

#include <functional>

namespace
{
const QString cRootNode = QStringLiteral("pelorin-export");
const QString cWatermark = QStringLiteral("B46969D4-D367-4F5F-833E-F165FBA78631");
const int cEarliestVersion = 1;
const int cCurrentVersion = 6;

const QString cProgVersionNode = QStringLiteral("prog-version");
const QString cUserInfoNode = QStringLiteral("user-info");
const QString cUserNameNode = QStringLiteral("name");
const QString cUserEmailNode = QStringLiteral("email");
const QString cUserCommentsNode = QStringLiteral("comments");
const QString cSnippetsNode = QStringLiteral("routines");
const QString cSnippetNode = QStringLiteral("routine");
const QString cNameAttr = QStringLiteral("name");
const QString cDescriptionNode = QStringLiteral("description");
const QString cDisplayNameNode = QStringLiteral("display-name");
const QString cSourceCodeTextNode = QStringLiteral("source-code-text");
const QString cExtraNode = QStringLiteral("extra");
const QString cCreditsUrlNode = QStringLiteral("credits-url");
const QString cCreditsNode = QStringLiteral("credits");
const QString cCommentsNode = QStringLiteral("comments");
const QString cDependsNode = QStringLiteral("depends");
const QString cUnitsNode = QStringLiteral("units");

using TXMLDoc = TXMLDocHelper::TXMLDoc;

// The REML of a snippet's description or notes; a structure the reader would refuse is refused
// here, naming the snippet, so that no export file is made that cannot be imported.
QString ExportREML(const TSnippet* snippet, const IActiveTextPtr& text, const QString& what)
{
    TActiveTextValidator::TErrorInfo info;
    if (!TActiveTextValidator::ValidateStructure(text, info))
        throw ECodeExporter(
            Format(QStringLiteral("The %0:s of snippet \"%1:s\" cannot be exported: %2:s"),
                   {what, snippet->Name(), info.Description}));
    return text ? TSnippetExtraHelper::BuildREMLMarkup(text) : QString();
}

void WriteSnippet(const TXMLDoc& doc, QDomNode parent, const TSnippet* snippet)
{
    QDomElement node = doc->CreateElement(parent, cSnippetNode);
    node.setAttribute(cNameAttr, snippet->Name());
    doc->CreateElement(node, cDescriptionNode,
                       ExportREML(snippet, snippet->Description(), QStringLiteral("description")));
    if (snippet->DisplayName() != snippet->Name())
        doc->CreateElement(node, cDisplayNameNode, snippet->DisplayName());
    doc->CreateElement(node, cSourceCodeTextNode, snippet->SourceCode());
    doc->CreateElement(node, TXMLDocHelper::cHiliteSourceNode,
                       snippet->HiliteSource() ? QStringLiteral("1") : QStringLiteral("0"));
    if (snippet->Extra() && !snippet->Extra()->IsEmpty())
        doc->CreateElement(node, cExtraNode,
                           ExportREML(snippet, snippet->Extra(), QStringLiteral("extra notes")));
    TXMLDocHelper::WriteSnippetKind(doc, node, snippet->Kind());
    TXMLDocHelper::WriteCompilerResults(doc, node, snippet->Compatibility());
    if (!snippet->Depends()->IsEmpty()) {
        auto names = std::make_shared<TIStringList>();
        for (const TSnippet* required : *snippet->Depends())
            names->Add(required->Name());
        TXMLDocHelper::WritePascalNameList(doc, node, cDependsNode, names);
    }
    if (!snippet->Units().isEmpty())
        TXMLDocHelper::WritePascalNameList(doc, node, cUnitsNode,
                                           std::make_shared<TIStringList>(snippet->Units()));
}

// The writer refuses text that XML cannot hold without saying where it was: find the snippet
// that holds it, so that the user knows which one to mend.
[[noreturn]] void RaiseUnwritable(const TXMLDoc& doc, const QDomNode& snippetsNode,
                                  const EXMLDocError& error)
{
    const auto nodes = doc->FindChildNodes(snippetsNode, cSnippetNode);
    for (const QDomNode& node : *nodes) {
        const TXMLDoc single = TXMLDocHelper::CreateXMLDoc();
        single->Document().appendChild(single->Document().importNode(node, true));
        try {
            single->SaveToBytes();
        } catch (const EXMLDocError& e) {
            throw ECodeExporter(Format(QStringLiteral("Snippet \"%s\" cannot be exported: %s"),
                                       {node.toElement().attribute(cNameAttr), e.Message()}));
        }
    }
    throw ECodeExporter(error);
}

QString SubText(const TXMLDoc& doc, const QDomNode& node, const QString& name)
{
    return TXMLDocHelper::GetSubTagText(doc, node, name);
}

std::shared_ptr<IStringList> NameList(const TXMLDoc& doc, const QDomNode& node,
                                      const QString& listName)
{
    auto names = std::make_shared<TIStringList>();
    TXMLDocHelper::GetPascalNameList(doc, doc->FindFirstChildNode(node, listName), names);
    return names;
}

TSnippetInfo ReadSnippet(const TXMLDoc& doc, const QDomElement& node, int version)
{
    TSnippetInfo info;
    info.Name = node.attribute(cNameAttr);
    // The name becomes the snippet's name in the user database and, later, part of the name of
    // the unit a test compile writes: nothing but an identifier may come in.
    QString nameError;
    if (!TSnippetValidator::ValidateName(info.Name, false, nameError) ||
        StrTrim(info.Name) != info.Name)
        throw ECodeImporter(
            Format(QStringLiteral("Invalid snippet name \"%s\" in import file: %s"),
                   {info.Name, nameError.isEmpty() ? QStringLiteral("white space around the name")
                                                   : nameError}));

    const auto edit = std::dynamic_pointer_cast<IDatabaseEdit>(Database());
    Assert(bool(edit), "TCodeImporter.ImportData: Database has no edit interface");
    info.Data = edit->GetEditableSnippetInfo(nullptr);
    TSnippetData& props = info.Data.Props;
    props.Cat = TReservedCategories::ImportsCatID;
    // Mark-up that cannot be read is refused by the snippet's name.
    auto readREML = [&](const QString& what, const std::function<IActiveTextPtr()>& read) {
        try {
            return read();
        } catch (const EActiveTextParserError& e) {
            throw ECodeImporter(Format(
                QStringLiteral("The %0:s of snippet \"%1:s\" in import file cannot be read: %2:s"),
                {what, info.Name, e.Message()}));
        }
    };
    const QString desc = SubText(doc, node, cDescriptionNode);
    props.Desc = readREML(QStringLiteral("description"), [&] {
        return version >= 6 ? TSnippetExtraHelper::BuildActiveText(desc)
                            : TSnippetExtraHelper::PlainTextToActiveText(desc);
    });
    props.DisplayName = SubText(doc, node, cDisplayNameNode);
    // XML reads line breaks as LF; snippets keep CR LF.
    props.SourceCode = StrWindowsLineBreaks(SubText(doc, node, cSourceCodeTextNode));
    props.HiliteSource = TXMLDocHelper::GetHiliteSource(doc, node, true);
    props.Extra = readREML(QStringLiteral("extra notes"), [&] {
        return version >= 2
                   ? TSnippetExtraHelper::BuildActiveText(SubText(doc, node, cExtraNode))
                   : TSnippetExtraHelper::BuildActiveText(SubText(doc, node, cCommentsNode),
                                                          SubText(doc, node, cCreditsNode),
                                                          SubText(doc, node, cCreditsUrlNode));
    });
    if (version >= 3)
        props.Kind = TXMLDocHelper::GetSnippetKind(doc, node, TSnippetKind::skFreeform);
    else
        props.Kind = TXMLDocHelper::GetStandardFormat(doc, node, false) ? TSnippetKind::skRoutine
                                                                        : TSnippetKind::skFreeform;
    props.CompilerResults = TXMLDocHelper::GetCompilerResults(doc, node);
    info.Data.Refs.Units = NameList(doc, node, cUnitsNode);
    info.Data.Refs.Depends->Clear();
    const auto depends = NameList(doc, node, cDependsNode);
    for (const QString& name : *depends)
        info.Data.Refs.Depends->Add(TSnippetID(name, true));
    info.Data.Refs.XRef->Clear();
    return info;
}

void ReadDocument(const QByteArray& data, TUserInfo& userInfo, TSnippetInfoList& snippetInfo)
{
    const TXMLDoc doc = TXMLDocHelper::CreateXMLDoc();
    try {
        doc->LoadFromBytes(data);
    } catch (const EDOMParseError&) {
        throw ECodeImporter(QStringLiteral("Import file has an invalid format"));
    }
    TXMLDocHelper::ValidateProcessingInstr(doc);
    const int version = TXMLDocHelper::ValidateRootNode(doc, cRootNode, cWatermark,
                                                        TRange(cEarliestVersion, cCurrentVersion));
    const QDomElement root = doc->DocumentElement();
    const QDomNode snippetsNode = doc->FindFirstChildNode(root, cSnippetsNode);
    const auto noNode = [](const QString& name) {
        return ECodeImporter(
            Format(QStringLiteral("Invalid document: no <%s> node present"), {name}));
    };
    if (snippetsNode.isNull())
        throw noNode(cSnippetsNode);
    const auto snippetNodes = doc->FindChildNodes(snippetsNode, cSnippetNode);
    if (snippetNodes->Count() == 0)
        throw noNode(cSnippetNode);

    const QDomNode userNode = doc->FindFirstChildNode(root, cUserInfoNode);
    if (!userNode.isNull())
        userInfo = TUserInfo(TUserDetails(SubText(doc, userNode, cUserNameNode),
                                          SubText(doc, userNode, cUserEmailNode)),
                             SubText(doc, userNode, cUserCommentsNode));
    for (const QDomNode& node : *snippetNodes)
        snippetInfo.append(ReadSnippet(doc, node.toElement(), version));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TUserInfo

TUserInfo::TUserInfo(const TUserDetails& userDetails, const QString& userComments)
    : Details(userDetails), Comments(userComments)
{
}

TUserInfo TUserInfo::CreateNul()
{
    return TUserInfo();
}

void TUserInfo::Assign(const TUserInfo& src)
{
    Details.Assign(src.Details);
    Comments = src.Comments;
}

bool TUserInfo::IsNul() const
{
    return Details.Name().isEmpty() && Details.Email().isEmpty() && Comments.isEmpty();
}

// ---------------------------------------------------------------------------------------------
// TCodeExporter

TEncodedData TCodeExporter::ExportSnippets(const TUserInfo& userInfo, const TSnippetList* snipList)
{
    Assert(snipList != nullptr, "TCodeExporter.ExportSnippets: SnipList is nil");
    try {
        const TXMLDoc doc = TXMLDocHelper::CreateXMLDoc();
        TXMLDocHelper::CreateXMLProcInst(doc);
        doc->SetEncoding(QStringLiteral("UTF-8"));
        TXMLDocHelper::CreateComment(
            doc, QStringLiteral("This file was generated by Pelorin. Do not edit."));
        const QDomElement root =
            TXMLDocHelper::CreateRootNode(doc, cRootNode, cWatermark, cCurrentVersion);
        doc->CreateElement(root, cProgVersionNode, TAppInfo::ProgramReleaseVersion());
        if (!userInfo.IsNul()) {
            const QDomElement userNode = doc->CreateElement(root, cUserInfoNode);
            doc->CreateElement(userNode, cUserNameNode, userInfo.Details.Name());
            doc->CreateElement(userNode, cUserEmailNode, userInfo.Details.Email());
            doc->CreateElement(userNode, cUserCommentsNode, userInfo.Comments);
        }
        const QDomElement snippetsNode = doc->CreateElement(root, cSnippetsNode);
        for (const TSnippet* snippet : *snipList)
            WriteSnippet(doc, snippetsNode, snippet);
        QByteArray bytes;
        try {
            bytes = doc->SaveToBytes();
        } catch (const EXMLDocError& e) {
            RaiseUnwritable(doc, snippetsNode, e);
        }
        return TEncodedData(bytes, TEncodingType::etUTF8);
    } catch (const ECodeExporter&) {
        throw;
    } catch (const EPelorinXML& e) {
        throw ECodeExporter(e);
    } catch (const EFileIOError& e) {
        throw ECodeExporter(e);
    } catch (const EXMLDocError& e) {
        throw ECodeExporter(e);
    }
}

// ---------------------------------------------------------------------------------------------
// TCodeImporter

void TCodeImporter::ImportData(TUserInfo& userInfo, TSnippetInfoList& snippetInfo,
                               const QByteArray& data)
{
    userInfo = TUserInfo::CreateNul();
    snippetInfo.clear();
    TUserInfo readUserInfo;
    TSnippetInfoList readSnippets;
    try {
        ReadDocument(data, readUserInfo, readSnippets);
    } catch (const ECodeImporter&) {
        throw;
    } catch (const EPelorinXML& e) {
        throw ECodeImporter(e);
    } catch (const EConvertError& e) {
        // A version attribute that is not a number: a damaged file like any other.
        throw ECodeImporter(e);
    }
    userInfo = readUserInfo;
    snippetInfo = readSnippets;
}
