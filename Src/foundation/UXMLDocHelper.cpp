/*
 * Creates, checks, reads and writes the pieces of XML that the program's files have in common,
 * working on a document tree the caller owns. A writer calls CreateXMLProcInst before
 * CreateRootNode, since both append to the document, and then adds kinds, name lists and results
 * below a node. A reader validates the declaration and the root first, then fetches values through
 * GetSubTagText or the list readers. Damaged or absent values within the content fall back to
 * defaults, whereas a wrong declaration or root raises an exception. The text converters hold the
 * rules for kinds, flags and results, so readers without a tree interpret them identically.
 */
#include "UXMLDocHelper.h"

#include "UDelphiRTL.h"
#include "UFormat.h"
#include "UIStringList.h"
#include "UXMLDocConsts.h"

namespace
{
const QString cWatermarkAttr = QStringLiteral("watermark");
const QString cVersionAttr = QStringLiteral("version");
const QString cIdAttr = QStringLiteral("id");

// Validation messages.
const QString sMissingProcInstr =
    QStringLiteral("Invalid document: must begin with a valid XML processing instruction");
const QString sMissingRootNode = QStringLiteral("Invalid document: no root element present");
const QString sBadRootName = QStringLiteral("Invalid document: root element must be named <%s>");
const QString sBadWatermark = QStringLiteral("Invalid document: watermark is incorrect");
const QString sBadVersion = QStringLiteral("Invalid document: unsupported document version %d");
const QString sVersionMissing =
    QStringLiteral("Could not convert variant of type (Null) into type (Integer)");
} // namespace

const QString TXMLDocHelper::cKindNode = QStringLiteral("kind");
const QString TXMLDocHelper::cStandardFormatNode = QStringLiteral("standard-format");
const QString TXMLDocHelper::cHiliteSourceNode = QStringLiteral("highlight-source");
const QString TXMLDocHelper::cPascalNameNode = QStringLiteral("pascal-name");
const QString TXMLDocHelper::cCompilerResultsNode = QStringLiteral("compiler-results");
const QString TXMLDocHelper::cCompilerResultNode = QStringLiteral("compiler-result");

TXMLDocHelper::TXMLDoc TXMLDocHelper::CreateXMLDoc()
{
    auto doc = std::make_shared<TXMLDocumentEx>();
    // Preserved white space means that texts reach the readers untrimmed: a result of " Y" does
    // not start with "Y" and counts as unknown.
    doc->SetOptions(int(TXMLDocOption::doNodeAutoIndent),
                    int(TXMLParseOption::poPreserveWhiteSpace));
    return doc;
}

void TXMLDocHelper::CreateXMLProcInst(const TXMLDoc& xmlDoc)
{
    QDomDocument& doc = xmlDoc->Document();
    doc.appendChild(
        doc.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\"")));
}

void TXMLDocHelper::CreateComment(const TXMLDoc& xmlDoc, const QString& comment)
{
    QDomDocument& doc = xmlDoc->Document();
    // The trailing blank also lets a comment that ends in "-" be saved, as the writer refuses that
    // ending. A "--" inside the text still raises EXMLDocError, but only on saving.
    doc.appendChild(doc.createComment(QLatin1Char(' ') + comment + QLatin1Char(' ')));
}

QDomElement TXMLDocHelper::CreateRootNode(const TXMLDoc& xmlDoc, const QString& nodeName,
                                          const QString& watermark, int version)
{
    // The element goes after whatever the document already holds, so the declaration and any
    // leading comments have to be added earlier.
    QDomElement root = xmlDoc->CreateElement(xmlDoc->Document(), nodeName);
    root.setAttribute(cWatermarkAttr, watermark);
    root.setAttribute(cVersionAttr, QString::number(version));
    return root;
}

void TXMLDocHelper::ValidateProcessingInstr(const TXMLDoc& xmlDoc)
{
    // Loading turns the XML declaration into a processing instruction node, which is what this
    // looks for. Comments before it are passed over, but the first instruction decides: if its
    // target is "xml-stylesheet", the document is refused.
    const QDomNodeList nodes = xmlDoc->ChildNodes();
    for (int i = 0; i < nodes.count(); ++i) {
        const QDomNode n = nodes.at(i);
        if (!n.isProcessingInstruction())
            continue;
        if (n.toProcessingInstruction().target() == QLatin1String("xml"))
            return;
        break;
    }
    throw EPelorinXML(sMissingProcInstr);
}

int TXMLDocHelper::ValidateRootNode(const TXMLDoc& xmlDoc, const QString& aNodeName,
                                    const QString& aWatermark, const TRange& aVersions)
{
    const QDomElement root = xmlDoc->DocumentElement();
    if (root.isNull())
        throw EPelorinXML(sMissingRootNode);
    if (root.tagName() != aNodeName)
        throw EPelorinXML(Format(sBadRootName, {aNodeName}));
    // attribute() gives an empty string for a missing attribute, so hasAttribute is needed to tell
    // a missing watermark from an empty one.
    if (!root.hasAttribute(cWatermarkAttr) || root.attribute(cWatermarkAttr) != aWatermark)
        throw EPelorinXML(sBadWatermark);
    // A missing version raises EConvertError, the class also used for one that is not a number, so
    // callers have to expect it besides EPelorinXML.
    if (!root.hasAttribute(cVersionAttr))
        throw EConvertError(sVersionMissing);
    const int version = StrToInt(root.attribute(cVersionAttr));
    if (!aVersions.Contains(version))
        throw EPelorinXML(Format(sBadVersion, {version}));
    return version;
}

QString TXMLDocHelper::GetSubTagText(const TXMLDoc& xmlDoc, const QDomNode& parentNode,
                                     const QString& subTagName)
{
    // Only the first child of that name is considered. If it contains other elements the result is
    // empty, even when a later child of the same name holds plain text.
    const QDomNode node = xmlDoc->FindFirstChildNode(parentNode, subTagName);
    if (node.isNull() || !TXMLNodeHelper::IsTextElement(node))
        return QString();
    return TXMLNodeHelper::Text(node);
}

TSnippetKind TXMLDocHelper::GetSnippetKind(const TXMLDoc& xmlDoc, const QDomNode& snippetNode,
                                           TSnippetKind defaultKind)
{
    return KindFromText(GetSubTagText(xmlDoc, snippetNode, cKindNode), defaultKind);
}

TSnippetKind TXMLDocHelper::KindFromText(const QString& text, TSnippetKind defaultKind)
{
    // The position in the table becomes the enum value: "Routine" matches entry 1, "routine".
    // Empty text equals no entry and so yields the default.
    for (std::size_t i = 0; i < cSnippetKinds.size(); ++i)
        if (text.compare(cSnippetKinds[i], Qt::CaseInsensitive) == 0)
            return static_cast<TSnippetKind>(i);
    return defaultKind;
}

void TXMLDocHelper::WriteSnippetKind(const TXMLDoc& xmlDoc, QDomNode snippetNode,
                                     TSnippetKind value)
{
    xmlDoc->CreateElement(snippetNode, cKindNode, cSnippetKinds[std::size_t(value)]);
}

bool TXMLDocHelper::GetFlag(const TXMLDoc& xmlDoc, const QDomNode& snippetNode, const QString& name,
                            bool defaultValue)
{
    return FlagFromText(GetSubTagText(xmlDoc, snippetNode, name), defaultValue);
}

bool TXMLDocHelper::FlagFromText(const QString& text, bool defaultValue)
{
    if (text.isEmpty())
        return defaultValue;
    // Only the exact text "0" is false; "false", "00" and " 0" are all true.
    return text != QLatin1String("0");
}

bool TXMLDocHelper::GetStandardFormat(const TXMLDoc& xmlDoc, const QDomNode& snippetNode,
                                      bool defaultValue)
{
    return GetFlag(xmlDoc, snippetNode, cStandardFormatNode, defaultValue);
}

bool TXMLDocHelper::GetHiliteSource(const TXMLDoc& xmlDoc, const QDomNode& snippetNode,
                                    bool defaultValue)
{
    return GetFlag(xmlDoc, snippetNode, cHiliteSourceNode, defaultValue);
}

void TXMLDocHelper::GetPascalNameList(const TXMLDoc& xmlDoc, const QDomNode& listNode,
                                      const std::shared_ptr<IStringList>& nameList)
{
    Assert(nameList != nullptr, "TXMLDocHelper.GetPascalNameList: NameList is nil");
    // Clearing comes before the null test so that a missing list does not leave names from an
    // earlier read.
    nameList->Clear();
    if (listNode.isNull())
        return;
    // The pointer is kept in a variable because a range-for over a dereferenced temporary would
    // use a list already freed. FindChildNodes also asserts on a null parent, hence the test
    // above.
    const auto nodes = xmlDoc->FindChildNodes(listNode, cPascalNameNode);
    for (const QDomNode& node : *nodes)
        if (TXMLNodeHelper::IsTextElement(node))
            nameList->Add(TXMLNodeHelper::Text(node));
}

void TXMLDocHelper::WritePascalNameList(const TXMLDoc& xmlDoc, QDomNode parent,
                                        const QString& listName,
                                        const std::shared_ptr<IStringList>& names)
{
    // Created even when names is null, so the file then holds an empty list element, which reads
    // back as no names.
    QDomElement listNode = xmlDoc->CreateElement(parent, listName);
    if (!names)
        return;
    for (const QString& name : *names)
        xmlDoc->CreateElement(listNode, cPascalNameNode, name);
}

TCompileResults TXMLDocHelper::GetCompilerResults(const TXMLDoc& xmlDoc,
                                                  const QDomNode& snippetNode)
{
    TCompileResults result; // every compiler crQuery
    const QDomNode listNode = xmlDoc->FindFirstChildNode(snippetNode, cCompilerResultsNode);
    if (listNode.isNull())
        return result;
    const auto nodes = xmlDoc->FindChildNodes(listNode, cCompilerResultNode);
    for (const QDomNode& node : *nodes) {
        // Entries are applied in document order, so if two name the same compiler the later one
        // wins.
        if (TXMLNodeHelper::IsTextElement(node))
            ReadCompilerResult(result, node.toElement().attribute(cIdAttr),
                               TXMLNodeHelper::Text(node));
    }
    return result;
}

void TXMLDocHelper::ReadCompilerResult(TCompileResults& results, const QString& idName,
                                       const QString& text)
{
    const std::optional<TCompilerID> id = CompilerIDFromXMLName(idName);
    if (!id)
        return;
    // No text, or any letter but these three, is an unknown result.
    TCompileResult r = TCompileResult::crQuery;
    // Only the first character counts, and case matters: "Yes" is a success, while "y" stays
    // unknown.
    if (text.startsWith(QLatin1Char('Y')))
        r = TCompileResult::crSuccess;
    else if (text.startsWith(QLatin1Char('W')))
        r = TCompileResult::crWarning;
    else if (text.startsWith(QLatin1Char('N')))
        r = TCompileResult::crError;
    // An unknown result is stored too, so a later "?" replaces an earlier "Y" for the same
    // compiler.
    results[*id] = r;
}

void TXMLDocHelper::WriteCompilerResults(const TXMLDoc& xmlDoc, QDomNode snippetNode,
                                         const TCompileResults& compRes)
{
    QDomElement listNode = xmlDoc->CreateElement(snippetNode, cCompilerResultsNode);
    for (TCompilerID id : AllCompilerIDs) {
        // Leaving unknown results out loses nothing, since GetCompilerResults starts with crQuery
        // for each compiler. If none is known, an empty list element remains.
        if (compRes[id] == TCompileResult::crQuery)
            continue;
        QDomElement e = xmlDoc->CreateElement(listNode, cCompilerResultNode,
                                              cCompileResults[std::size_t(compRes[id])]);
        e.setAttribute(cIdAttr, cCompilerIDNames[std::size_t(id)]);
    }
}
