#pragma once

#include "Compilers.UGlobals.h"
#include "DB.USnippetKind.h"
#include "UExceptions.h"
#include "UStructs.h"
#include "UXMLDocumentEx.h"

#include <QDomNode>
#include <QString>
#include <memory>

class IStringList;

// A document that is not one of the program's files, or not a version the program reads.
class EPelorinXML : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(EPelorinXML, EPelorin)
};

// The parts that every XML file of the program shares: the declaration, the root element with
// its watermark and format version, comments, snippet kinds, flags, lists of Pascal names and
// compile results.
class TXMLDocHelper : public TNoConstructObject
{
public:
    using TXMLDoc = std::shared_ptr<IXMLDocumentEx>;

    // A new, empty document that indents its output and keeps white space when parsing.
    static TXMLDoc CreateXMLDoc();
    // Appends the declaration <?xml version="1.0"?>.
    static void CreateXMLProcInst(const TXMLDoc& xmlDoc);
    // Appends the comment <!-- Comment -->.
    static void CreateComment(const TXMLDoc& xmlDoc, const QString& comment);
    // Appends and returns the root element, with attributes "watermark" and "version".
    static QDomElement CreateRootNode(const TXMLDoc& xmlDoc, const QString& nodeName,
                                      const QString& watermark, int version);

    // Raises EPelorinXML unless the document's first processing instruction is the declaration.
    static void ValidateProcessingInstr(const TXMLDoc& xmlDoc);
    // Checks the root element's name, watermark and version and returns the version. Raises
    // EPelorinXML for a document that fails a check, EConvertError for a version that is not a
    // number.
    static int ValidateRootNode(const TXMLDoc& xmlDoc, const QString& aNodeName,
                                const QString& aWatermark, const TRange& aVersions);

    // The text of ParentNode's first child element SubTagName when it holds only text; else "".
    static QString GetSubTagText(const TXMLDoc& xmlDoc, const QDomNode& parentNode,
                                 const QString& subTagName);

    // The kind named by the child "kind" (in any case); Default when missing or unknown.
    static TSnippetKind GetSnippetKind(const TXMLDoc& xmlDoc, const QDomNode& snippetNode,
                                       TSnippetKind defaultKind);
    static void WriteSnippetKind(const TXMLDoc& xmlDoc, QDomNode snippetNode, TSnippetKind value);

    // The flag held by "standard-format" or "highlight-source": Default when the element is
    // missing or empty, else True unless its text is exactly "0".
    static bool GetStandardFormat(const TXMLDoc& xmlDoc, const QDomNode& snippetNode,
                                  bool defaultValue);
    static bool GetHiliteSource(const TXMLDoc& xmlDoc, const QDomNode& snippetNode,
                                bool defaultValue);

    // Clears NameList, then adds the text of every "pascal-name" child of ListNode that holds
    // only text. A null ListNode leaves the list empty.
    static void GetPascalNameList(const TXMLDoc& xmlDoc, const QDomNode& listNode,
                                  const std::shared_ptr<IStringList>& nameList);
    // Appends element ListName holding one "pascal-name" element per name, in order.
    static void WritePascalNameList(const TXMLDoc& xmlDoc, QDomNode parent, const QString& listName,
                                    const std::shared_ptr<IStringList>& names);

    // The results listed under "compiler-results"; crQuery for every compiler not listed.
    static TCompileResults GetCompilerResults(const TXMLDoc& xmlDoc, const QDomNode& snippetNode);
    // Appends "compiler-results" with one "compiler-result" per compiler whose result is known.
    static void WriteCompilerResults(const TXMLDoc& xmlDoc, QDomNode snippetNode,
                                     const TCompileResults& compRes);

    // Element names that every file of the program uses alike.
    static const QString cKindNode;            // "kind"
    static const QString cStandardFormatNode;  // "standard-format"
    static const QString cHiliteSourceNode;    // "highlight-source"
    static const QString cPascalNameNode;      // "pascal-name"
    static const QString cCompilerResultsNode; // "compiler-results"
    static const QString cCompilerResultNode;  // "compiler-result"

    // What those elements' texts stand for, as the readers above take them, for readers that
    // have the texts without the tree.
    static TSnippetKind KindFromText(const QString& text, TSnippetKind defaultKind);
    static bool FlagFromText(const QString& text, bool defaultValue);
    // Sets the result of the compiler named IdName (a "compiler-result" element's "id") from the
    // element's text. A name no compiler has is skipped.
    static void ReadCompilerResult(TCompileResults& results, const QString& idName,
                                   const QString& text);

private:
    static bool GetFlag(const TXMLDoc& xmlDoc, const QDomNode& snippetNode, const QString& name,
                        bool defaultValue);
};
