#pragma once

#include "UExceptions.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomNode>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QXmlStreamReader;

// The program's XML documents: a DOM (QDomDocument) with path lookup, filtered child lists,
// element creation with text, and loading from and saving to bytes.
//
// A node is a QDomNode (or QDomElement); a null node stands for "no node". Saving does not use
// QDomDocument's own writer, whose attribute order changes from run to run: our writer puts
// attributes in name order and indents element-only content, so the same document always gives
// the same bytes.

// Errors of the XML layer itself: a document that does not parse, or one that cannot be written.
class EXMLDocError : public EAssignable
{
    PELORIN_EXCEPTION_CLASS(EXMLDocError, EAssignable)
};

class EDOMParseError : public EXMLDocError
{
    PELORIN_EXCEPTION_CLASS(EDOMParseError, EXMLDocError)
};

// The first character of Text that an XML document cannot hold (control characters other than
// tab, LF and CR, halves of surrogate pairs standing alone, U+FFFE, U+FFFF), as a code point,
// or -1 when there is none.
qint64 FirstNonXMLChar(const QString& text);

// Text with every character an XML document cannot hold made U+FFFD.
QString XMLSafeText(const QString& text);

// A list of nodes that the caller owns.
class IXMLSimpleNodeList
{
public:
    virtual ~IXMLSimpleNodeList() = default;
    virtual QDomNode GetItem(int idx) const = 0;
    virtual int Add(const QDomNode& node) = 0;
    virtual int Count() const = 0;
    virtual std::vector<QDomNode>::const_iterator begin() const = 0;
    virtual std::vector<QDomNode>::const_iterator end() const = 0;
};

class TXMLSimpleNodeList : public IXMLSimpleNodeList
{
public:
    QDomNode GetItem(int idx) const override;
    int Add(const QDomNode& node) override;
    int Count() const override { return int(fList.size()); }
    std::vector<QDomNode>::const_iterator begin() const override { return fList.cbegin(); }
    std::vector<QDomNode>::const_iterator end() const override { return fList.cend(); }

private:
    std::vector<QDomNode> fList;
};

// How the document is written and parsed.
enum class TXMLDocOption
{
    doNodeAutoIndent = 1
};
enum class TXMLParseOption
{
    poPreserveWhiteSpace = 1
};

class IXMLDocumentEx
{
public:
    virtual ~IXMLDocumentEx() = default;

    // The underlying DOM, for everything this interface does not wrap.
    virtual QDomDocument& Document() = 0;
    virtual const QDomDocument& Document() const = 0;
    // The root element; null when there is none.
    virtual QDomElement DocumentElement() const = 0;
    // The document's top-level nodes (declaration, comments, root element) in order.
    virtual QDomNodeList ChildNodes() const = 0;

    // PathToNode is element names separated by "\": the first is looked up among the document's
    // top-level nodes, each next one among the children of the node found. Null when a name is not
    // found or the path is empty.
    virtual QDomNode FindNode(const QString& pathToNode) const = 0;
    // Every element child of ParentNode named exactly NodeName, in document order.
    virtual std::shared_ptr<IXMLSimpleNodeList> FindChildNodes(const QDomNode& parentNode,
                                                               const QString& nodeName) const = 0;
    // The same, keeping only elements whose attribute AttribName equals AttribValue.
    virtual std::shared_ptr<IXMLSimpleNodeList>
    FindChildNodes(const QDomNode& parentNode, const QString& nodeName, const QString& attribName,
                   const QVariant& attribValue) const = 0;
    // The first child of ParentNode named NodeName; null when there is none.
    virtual QDomNode FindFirstChildNode(const QDomNode& parentNode,
                                        const QString& nodeName) const = 0;
    virtual QDomNode FindFirstChildNode(const QDomNode& parentNode, const QString& nodeName,
                                        const QString& attribName,
                                        const QVariant& attribValue) const = 0;
    // A new element appended as Parent's last child (Parent may be the document itself).
    virtual QDomElement CreateElement(QDomNode parent, const QString& nodeName) = 0;
    virtual QDomElement CreateElement(QDomNode parent, const QString& nodeName,
                                      const QString& text) = 0;
    // Replaces the document with the one parsed from Bytes, whose encoding is found from the
    // byte-order mark or the declaration. Raises EDOMParseError for text that is not well-formed
    // XML; the document is then empty.
    virtual void LoadFromBytes(const QByteArray& bytes) = 0;
    // Reads an element and everything in it straight from the parser, in place of the tree: a
    // reader of a large document takes what it needs of each record without the nodes being
    // made, and the whole tree is never held at once.
    class IElementReader
    {
    public:
        virtual ~IElementReader() = default;
        // Called at every token from the element's start tag to its end tag, with the parser at
        // the token. Level is the token's depth below the element: 0 for the element's own start
        // and end tags; 1 for its children's tags and for the text, comments and processing
        // instructions directly in it; and so on. Text comes only where the tree would hold it.
        virtual void Read(const QXmlStreamReader& r, int level) = 0;
    };
    // Asked at each element's start tag, with the parser there, the node the element would be
    // appended to and the element's depth (the root element's is 1): the reader that takes the
    // element out of the tree, or null to add it to the tree as usual.
    using TElementReaderFor = std::function<IElementReader*(const QXmlStreamReader& r,
                                                            const QDomNode& parent, int depth)>;
    // LoadFromBytes, with the elements ReaderFor takes left out of the tree.
    virtual void LoadFromBytes(const QByteArray& bytes, const TElementReaderFor& readerFor) = 0;
    // The document as bytes, in the encoding its declaration names (UTF-8 when it names none).
    virtual QByteArray SaveToBytes() const = 0;

    // The encoding named by the XML declaration; empty when it names none.
    virtual QString Encoding() const = 0;
    // Names Encoding in the XML declaration, adding the declaration (version 1.0) when there is
    // none. The document is then written in that encoding ("UTF-8" or "UTF-16").
    virtual void SetEncoding(const QString& encoding) = 0;
};

class TXMLDocumentEx : public IXMLDocumentEx
{
public:
    TXMLDocumentEx();

    void SetOptions(int docOptions, int parseOptions);

    QDomDocument& Document() override { return fDoc; }
    const QDomDocument& Document() const override { return fDoc; }
    QDomElement DocumentElement() const override { return fDoc.documentElement(); }
    QDomNodeList ChildNodes() const override { return fDoc.childNodes(); }

    QDomNode FindNode(const QString& pathToNode) const override;
    std::shared_ptr<IXMLSimpleNodeList> FindChildNodes(const QDomNode& parentNode,
                                                       const QString& nodeName) const override;
    std::shared_ptr<IXMLSimpleNodeList> FindChildNodes(const QDomNode& parentNode,
                                                       const QString& nodeName,
                                                       const QString& attribName,
                                                       const QVariant& attribValue) const override;
    QDomNode FindFirstChildNode(const QDomNode& parentNode, const QString& nodeName) const override;
    QDomNode FindFirstChildNode(const QDomNode& parentNode, const QString& nodeName,
                                const QString& attribName,
                                const QVariant& attribValue) const override;
    QDomElement CreateElement(QDomNode parent, const QString& nodeName) override;
    QDomElement CreateElement(QDomNode parent, const QString& nodeName,
                              const QString& text) override;
    void LoadFromBytes(const QByteArray& bytes) override;
    void LoadFromBytes(const QByteArray& bytes, const TElementReaderFor& readerFor) override;
    QByteArray SaveToBytes() const override;
    QString Encoding() const override;
    void SetEncoding(const QString& encoding) override;

private:
    QDomDocument fDoc;
    int fDocOptions = 0;
    int fParseOptions = 0;
};

// Helpers on single nodes.
class TXMLNodeHelper : public TNoConstructObject
{
public:
    // The first child of Parent whose node name is Name; null when there is none.
    static QDomNode FindChild(const QDomNode& parent, const QString& name);
    // True for an element whose children are all text or CDATA (an empty element included).
    static bool IsTextElement(const QDomNode& node);
    // The text of a node: the concatenated text of its descendants.
    static QString Text(const QDomNode& node);
    // Replaces the children of Element by one text node holding Text (none when Text is empty).
    static void SetText(QDomElement element, const QString& text);
};
