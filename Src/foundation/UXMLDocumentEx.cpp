#include "UXMLDocumentEx.h"

#include "UFormat.h"

#include <QBuffer>
#include <QDomNamedNodeMap>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

QDomNode TXMLSimpleNodeList::GetItem(int idx) const
{
    Assert(idx >= 0 && idx < Count(), "TXMLSimpleNodeList.GetItem: Idx out of range");
    return fList[std::size_t(idx)];
}

int TXMLSimpleNodeList::Add(const QDomNode& node)
{
    fList.push_back(node);
    return Count() - 1;
}

QDomNode TXMLNodeHelper::FindChild(const QDomNode& parent, const QString& name)
{
    for (QDomNode child = parent.firstChild(); !child.isNull(); child = child.nextSibling())
        if (child.nodeName() == name)
            return child;
    return QDomNode();
}

bool TXMLNodeHelper::IsTextElement(const QDomNode& node)
{
    if (!node.isElement())
        return false;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        if (!child.isText()) // CDATA sections are text nodes too
            return false;
    return true;
}

QString TXMLNodeHelper::Text(const QDomNode& node)
{
    if (node.isText() || node.isComment() || node.isProcessingInstruction())
        return node.nodeValue();
    return node.toElement().text();
}

void TXMLNodeHelper::SetText(QDomElement element, const QString& text)
{
    while (element.hasChildNodes())
        element.removeChild(element.firstChild());
    if (!text.isEmpty())
        element.appendChild(element.ownerDocument().createTextNode(text));
}

namespace
{
// A default-constructed QDomDocument gets its tree only when it first creates a node; until then
// a copy of it as a plain node (a parent passed to CreateElement) is null and silently ignores
// what is appended to it. So every document starts by creating a node.
QDomDocument NewDocument()
{
    QDomDocument doc;
    doc.createComment(QString());
    return doc;
}
} // namespace

TXMLDocumentEx::TXMLDocumentEx() : fDoc(NewDocument()) {}

void TXMLDocumentEx::SetOptions(int docOptions, int parseOptions)
{
    fDocOptions = docOptions;
    fParseOptions = parseOptions;
}

QDomNode TXMLDocumentEx::FindNode(const QString& pathToNode) const
{
    if (pathToNode.isEmpty())
        return QDomNode();
    QDomNode node = fDoc;
    for (const QString& name : pathToNode.split(QLatin1Char('\\'))) {
        node = TXMLNodeHelper::FindChild(node, name);
        if (node.isNull())
            return QDomNode();
    }
    return node;
}

std::shared_ptr<IXMLSimpleNodeList> TXMLDocumentEx::FindChildNodes(const QDomNode& parentNode,
                                                                   const QString& nodeName) const
{
    Assert(!parentNode.isNull(), "TXMLDocumentEx.FindChildNodes: ParentNode is nil");
    auto result = std::make_shared<TXMLSimpleNodeList>();
    for (QDomNode child = parentNode.firstChild(); !child.isNull(); child = child.nextSibling())
        if (child.isElement() && child.nodeName() == nodeName)
            result->Add(child);
    return result;
}

std::shared_ptr<IXMLSimpleNodeList>
TXMLDocumentEx::FindChildNodes(const QDomNode& parentNode, const QString& nodeName,
                               const QString& attribName, const QVariant& attribValue) const
{
    Assert(!parentNode.isNull(), "TXMLDocumentExFindChildNodes: ParentNode is nil");
    auto result = std::make_shared<TXMLSimpleNodeList>();
    // Hold the list: a range-for over *FindChildNodes(...) would outlive the temporary pointer.
    const auto named = FindChildNodes(parentNode, nodeName);
    for (const QDomNode& node : *named) {
        const QDomElement e = node.toElement();
        // Attribute values are text: compare the wanted value in its text form, so that 42 and
        // "42" both match id="42".
        if (e.hasAttribute(attribName) && e.attribute(attribName) == attribValue.toString())
            result->Add(node);
    }
    return result;
}

QDomNode TXMLDocumentEx::FindFirstChildNode(const QDomNode& parentNode,
                                            const QString& nodeName) const
{
    return TXMLNodeHelper::FindChild(parentNode, nodeName);
}

QDomNode TXMLDocumentEx::FindFirstChildNode(const QDomNode& parentNode, const QString& nodeName,
                                            const QString& attribName,
                                            const QVariant& attribValue) const
{
    const auto list = FindChildNodes(parentNode, nodeName, attribName, attribValue);
    return list->Count() > 0 ? list->GetItem(0) : QDomNode();
}

QDomElement TXMLDocumentEx::CreateElement(QDomNode parent, const QString& nodeName)
{
    QDomElement e = fDoc.createElement(nodeName);
    if (e.isNull())
        throw EXMLDocError(
            Format(QStringLiteral("\"%s\" is not a valid element name"), {nodeName}));
    parent.appendChild(e);
    return e;
}

QDomElement TXMLDocumentEx::CreateElement(QDomNode parent, const QString& nodeName,
                                          const QString& text)
{
    QDomElement e = CreateElement(parent, nodeName);
    TXMLNodeHelper::SetText(e, text);
    return e;
}

namespace
{
// The document's declaration as the processing instruction it stands for.
QString DeclarationData(const QXmlStreamReader& r)
{
    QString data = QStringLiteral("version=\"") + r.documentVersion().toString() + QLatin1Char('"');
    if (!r.documentEncoding().isEmpty())
        data += QStringLiteral(" encoding=\"") + r.documentEncoding().toString() + QLatin1Char('"');
    if (r.isStandaloneDocument())
        data += QStringLiteral(" standalone=\"yes\"");
    return data;
}

bool IsBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\r');
    });
}
} // namespace

void TXMLDocumentEx::LoadFromBytes(const QByteArray& bytes)
{
    LoadFromBytes(bytes, TElementReaderFor());
}

void TXMLDocumentEx::LoadFromBytes(const QByteArray& bytes, const TElementReaderFor& readerFor)
{
    // The DOM is built here from the stream reader because QDomDocument's own parser always drops
    // text that is only white space, which would change the content of elements such as
    // <name> </name>. Namespaces are not processed: the program's files use plain names.
    fDoc = NewDocument();
    QDomDocument doc = NewDocument();
    const bool keepBlanks = (fParseOptions & int(TXMLParseOption::poPreserveWhiteSpace)) != 0;
    // Read through a device: the reader then decodes a block at a time, where given the bytes it
    // would hold the whole document decoded beside them.
    QBuffer input;
    input.setData(bytes);
    input.open(QIODevice::ReadOnly);
    QXmlStreamReader r(&input);
    r.setNamespaceProcessing(false);
    QDomNode current = doc;
    // Every element added is checked against all its ancestors, so the time grows with the square
    // of the nesting depth: a few megabytes of nested tags from a download would freeze the
    // program for minutes. None of the program's own documents nests more than a handful deep.
    constexpr int cMaxDepth = 256;
    int depth = 0;
    auto enter = [&] {
        if (++depth > cMaxDepth)
            throw EDOMParseError(
                Format(QStringLiteral("Elements are nested more than %d deep (line %d, column %d)"),
                       {cMaxDepth, r.lineNumber(), r.columnNumber()}));
    };
    // The element being read by a reader of its own, and its depth.
    IElementReader* taker = nullptr;
    int takenDepth = 0;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType token = r.readNext();
        if (taker) {
            switch (token) {
            case QXmlStreamReader::StartElement:
                enter();
                taker->Read(r, depth - takenDepth);
                break;
            case QXmlStreamReader::EndElement:
                taker->Read(r, depth - takenDepth);
                if (depth-- == takenDepth)
                    taker = nullptr;
                break;
            case QXmlStreamReader::Characters:
                if (r.isCDATA() || keepBlanks || !IsBlank(r.text()))
                    taker->Read(r, depth - takenDepth + 1);
                break;
            case QXmlStreamReader::Comment:
            case QXmlStreamReader::ProcessingInstruction:
                taker->Read(r, depth - takenDepth + 1);
                break;
            default:
                break;
            }
            continue;
        }
        switch (token) {
        case QXmlStreamReader::StartDocument:
            if (!r.documentVersion().isEmpty())
                doc.appendChild(
                    doc.createProcessingInstruction(QStringLiteral("xml"), DeclarationData(r)));
            break;
        case QXmlStreamReader::StartElement: {
            enter();
            if (readerFor && (taker = readerFor(r, current, depth)) != nullptr) {
                takenDepth = depth;
                taker->Read(r, 0);
                break;
            }
            QDomElement e = doc.createElement(r.qualifiedName().toString());
            for (const QXmlStreamAttribute& a : r.attributes())
                e.setAttribute(a.qualifiedName().toString(), a.value().toString());
            current.appendChild(e);
            current = e;
            break;
        }
        case QXmlStreamReader::EndElement:
            current = current.parentNode();
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (r.isCDATA())
                current.appendChild(doc.createCDATASection(r.text().toString()));
            else if (!current.isDocument() && (keepBlanks || !IsBlank(r.text())))
                current.appendChild(doc.createTextNode(r.text().toString()));
            break;
        case QXmlStreamReader::Comment:
            current.appendChild(doc.createComment(r.text().toString()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            current.appendChild(
                doc.createProcessingInstruction(r.processingInstructionTarget().toString(),
                                                r.processingInstructionData().toString()));
            break;
        default:
            // Document type declarations and the end of the document add nothing to the tree.
            break;
        }
    }
    if (r.hasError())
        throw EDOMParseError(Format(QStringLiteral("%s (line %d, column %d)"),
                                    {r.errorString(), r.lineNumber(), r.columnNumber()}));
    fDoc = doc;
}

namespace
{
// XML 1.0 can hold only these characters; anything else would make a file no parser reads.
bool IsXMLChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

void CheckChars(const QString& s)
{
    const qint64 c = FirstNonXMLChar(s);
    if (c >= 0)
        throw EXMLDocError(Format(
            QStringLiteral("Character #$%.4x cannot be written to an XML document"), {uint(c)}));
}

// An XML name: the DOM accepts any text as a name, but a name with blanks, markup or a leading
// digit would make a file that no parser reads.
void CheckName(const QString& name)
{
    auto isStart = [](QChar c) {
        return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char(':') || c.unicode() > 0x7F;
    };
    auto isPart = [&isStart](QChar c) {
        return isStart(c) || c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.');
    };
    bool ok = !name.isEmpty() && isStart(name.front()) && !name.front().isSpace();
    for (QChar c : name)
        ok = ok && isPart(c) && !c.isSpace();
    if (!ok)
        throw EXMLDocError(Format(QStringLiteral("\"%s\" is not a valid XML name"), {name}));
}

bool IsWhiteSpaceText(const QDomNode& n)
{
    if (!n.isText() || n.isCDATASection())
        return false;
    const QString v = n.nodeValue();
    return std::all_of(v.begin(), v.end(), [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\r');
    });
}

// Content made only of elements, comments, processing instructions and white space between
// them: the white space is layout and may be replaced by our own indenting.
bool IsElementOnly(const QDomNode& n)
{
    bool hasNonText = false;
    for (QDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.isText() && !IsWhiteSpaceText(c))
            return false;
        hasNonText = hasNonText || !c.isText();
    }
    // An element holding nothing but blanks holds text, not layout.
    return hasNonText;
}

class TWriter
{
public:
    TWriter(QString* out, bool indent) : fW(out), fIndent(indent)
    {
        fW.setAutoFormatting(indent);
        fW.setAutoFormattingIndent(2);
    }

    void WriteChildren(const QDomNode& parent, bool layoutOnly)
    {
        for (QDomNode c = parent.firstChild(); !c.isNull(); c = c.nextSibling()) {
            if (layoutOnly && IsWhiteSpaceText(c))
                continue;
            WriteNode(c);
        }
    }

    void WriteNode(const QDomNode& n)
    {
        switch (n.nodeType()) {
        case QDomNode::ElementNode: {
            const QDomElement e = n.toElement();
            CheckName(e.tagName());
            fW.writeStartElement(e.tagName());
            // Attribute order in the DOM changes from run to run; name order does not.
            const QDomNamedNodeMap attrs = e.attributes();
            std::vector<std::pair<QString, QString>> sorted;
            for (int i = 0; i < attrs.count(); ++i) {
                const QDomAttr a = attrs.item(i).toAttr();
                sorted.emplace_back(a.name(), a.value());
            }
            std::sort(sorted.begin(), sorted.end());
            for (const auto& [name, value] : sorted) {
                CheckName(name);
                CheckChars(value);
                fW.writeAttribute(name, value);
            }
            WriteChildren(n, fIndent && IsElementOnly(n));
            fW.writeEndElement();
            break;
        }
        case QDomNode::TextNode:
            WriteText(n.nodeValue());
            break;
        case QDomNode::CDATASectionNode:
            CheckChars(n.nodeValue());
            fW.writeCDATA(n.nodeValue());
            break;
        case QDomNode::CommentNode:
            CheckChars(n.nodeValue());
            if (n.nodeValue().contains(QLatin1String("--")) ||
                n.nodeValue().endsWith(QLatin1Char('-')))
                throw EXMLDocError(
                    QStringLiteral("A comment may not contain \"--\" or end with \"-\""));
            fW.writeComment(n.nodeValue());
            break;
        case QDomNode::ProcessingInstructionNode: {
            const QDomProcessingInstruction pi = n.toProcessingInstruction();
            CheckName(pi.target());
            CheckChars(pi.data());
            if (pi.data().contains(QLatin1String("?>")))
                throw EXMLDocError(
                    QStringLiteral("A processing instruction may not contain \"?>\""));
            fW.writeProcessingInstruction(pi.target(), pi.data());
            break;
        }
        case QDomNode::EntityReferenceNode:
            fW.writeEntityReference(n.nodeName());
            break;
        default:
            // Document types, entities and notations are never part of the program's files.
            break;
        }
    }

    bool HasError() const { return fW.hasError(); }

private:
    // A carriage return written as itself would be read back as a line feed (XML normalises line
    // ends), so it is written as a character reference.
    void WriteText(const QString& text)
    {
        CheckChars(text);
        const QStringList parts = text.split(QLatin1Char('\r'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                fW.writeEntityReference(QStringLiteral("#13"));
            if (!parts[i].isEmpty())
                fW.writeCharacters(parts[i]);
        }
    }

private:
    QXmlStreamWriter fW;
    bool fIndent;
};

// The document's XML declaration; null when it has none.
QDomProcessingInstruction Declaration(const QDomDocument& doc)
{
    for (QDomNode c = doc.firstChild(); !c.isNull(); c = c.nextSibling())
        if (c.isProcessingInstruction())
            return c.toProcessingInstruction().target() == QLatin1String("xml")
                       ? c.toProcessingInstruction()
                       : QDomProcessingInstruction();
    return QDomProcessingInstruction();
}

// The value of a pseudo-attribute of the declaration; empty when absent.
QString PseudoAttr(const QString& data, const QString& name)
{
    const QRegularExpression re(name + QStringLiteral("\\s*=\\s*[\"']([^\"']*)[\"']"));
    return re.match(data).captured(1);
}
} // namespace

QByteArray TXMLDocumentEx::SaveToBytes() const
{
    QString text;
    TWriter writer(&text, (fDocOptions & int(TXMLDocOption::doNodeAutoIndent)) != 0);
    writer.WriteChildren(fDoc, true);
    // The indenting writer starts the output with a line break.
    if (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');

    const QString encoding = Encoding();
    if (encoding.isEmpty() || encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return text.toUtf8();
    if (encoding.compare(QLatin1String("UTF-16"), Qt::CaseInsensitive) == 0) {
        QStringEncoder enc(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        return enc.encode(text);
    }
    throw EXMLDocError(
        Format(QStringLiteral("Documents in the \"%s\" encoding cannot be written"), {encoding}));
}

QString TXMLDocumentEx::Encoding() const
{
    const QDomProcessingInstruction decl = Declaration(fDoc);
    return decl.isNull() ? QString() : PseudoAttr(decl.data(), QStringLiteral("encoding"));
}

void TXMLDocumentEx::SetEncoding(const QString& encoding)
{
    QDomProcessingInstruction decl = Declaration(fDoc);
    QString version = QStringLiteral("1.0");
    QString standalone;
    if (!decl.isNull()) {
        const QString oldVersion = PseudoAttr(decl.data(), QStringLiteral("version"));
        if (!oldVersion.isEmpty())
            version = oldVersion;
        standalone = PseudoAttr(decl.data(), QStringLiteral("standalone"));
    }
    QString data = QStringLiteral("version=\"") + version + QLatin1Char('"');
    if (!encoding.isEmpty())
        data += QStringLiteral(" encoding=\"") + encoding + QLatin1Char('"');
    if (!standalone.isEmpty())
        data += QStringLiteral(" standalone=\"") + standalone + QLatin1Char('"');
    if (decl.isNull())
        fDoc.insertBefore(fDoc.createProcessingInstruction(QStringLiteral("xml"), data),
                          fDoc.firstChild());
    else
        decl.setData(data);
}

qint64 FirstNonXMLChar(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (!IsXMLChar(c))
            return c;
    }
    return -1;
}

QString XMLSafeText(const QString& text)
{
    if (FirstNonXMLChar(text) < 0)
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            result += ch;
            result += text[++i];
            continue;
        }
        result +=
            ch.isSurrogate() || !IsXMLChar(ch.unicode()) ? QChar(QChar::ReplacementCharacter) : ch;
    }
    return result;
}
