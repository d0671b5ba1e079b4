/*
 * Checks how TXMLDocumentEx loads, searches and saves XML, comparing trees, exact bytes and error
 * messages. The tests build a tree through CreateElement and the Qt DOM, or fill it with
 * LoadFromBytes, then read it back or pass it through SaveToBytes. The two error types split by
 * direction: EDOMParseError comes from loading, EXMLDocError from saving. Each document gets its
 * options from NewDoc before it is loaded, and no state is shared between tests.
 */
#include "UXMLDocumentEx.h"
#include "XmlLint.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace
{
// Indentation is switched on in each document, so the exact bytes expected below depend on it.
// White space is preserved unless the caller passes false, which hands over 0 as the parse
// options.
std::shared_ptr<TXMLDocumentEx> NewDoc(bool preserveWhiteSpace = true)
{
    auto doc = std::make_shared<TXMLDocumentEx>();
    doc->SetOptions(int(TXMLDocOption::doNodeAutoIndent),
                    preserveWhiteSpace ? int(TXMLParseOption::poPreserveWhiteSpace) : 0);
    return doc;
}

QByteArray ReadFixture(const char* name)
{
    QFile f(QStringLiteral(PELORIN_FIXTURES_DIR "/xml/") + QString::fromLatin1(name));
    // An ASSERT macro returns without a value and so cannot stand in a function that returns
    // bytes. A file that fails to open is therefore recorded as a failure and the function goes
    // on.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}
} // namespace

TEST(XMLDocument, SavedBytesAreStableAndIndependentOfAttributeOrder)
{
    auto build = [](bool reversed) {
        auto doc = NewDoc();
        QDomDocument& d = doc->Document();
        d.appendChild(d.createProcessingInstruction("xml", "version=\"1.0\""));
        QDomElement root = doc->CreateElement(d, "root");
        // Neither this order nor its reverse is the sorted one, so both builds pass only if the
        // writer sorts: alpha, beta, id, mid, omega, zeta.
        QStringList names = {"zeta", "alpha", "mid", "beta", "omega", "id"};
        if (reversed)
            std::reverse(names.begin(), names.end());
        for (const QString& n : names)
            root.setAttribute(n, n.toUpper());
        doc->CreateElement(root, "child", "text");
        return doc->SaveToBytes();
    };
    const QByteArray a = build(false);
    EXPECT_EQ(a, build(true));
    // Pins the layout too: two spaces for each level, an element holding only text kept on one
    // line, and a newline at the end.
    EXPECT_EQ(a, QByteArray("<?xml version=\"1.0\"?>\n"
                            "<root alpha=\"ALPHA\" beta=\"BETA\" id=\"ID\" mid=\"MID\" "
                            "omega=\"OMEGA\" zeta=\"ZETA\">\n"
                            "  <child>text</child>\n"
                            "</root>\n"));
    EXPECT_EQ(XmlLintErrors(a), QString());
}

TEST(XMLDocument, LoadingAndSavingAFileKeepsItsContentAndLayout)
{
    const QByteArray original = ReadFixture("userdb.xml");
    auto doc = NewDoc();
    doc->LoadFromBytes(original);
    const QByteArray saved = doc->SaveToBytes();
    // The file is written as our writer lays it out, so nothing changes but the order of the
    // root's attributes, which our writer puts in name order.
    QByteArray expected = original;
    // This is an exact byte search. If the fixture's root tag is edited, it matches nothing and
    // the expected bytes stay in the file's own attribute order.
    expected.replace("<pelorin-data watermark=\"W\" version=\"6\">",
                     "<pelorin-data version=\"6\" watermark=\"W\">");
    EXPECT_EQ(saved.toStdString(), expected.toStdString());
    // Saving the reloaded document changes nothing more.
    auto again = NewDoc();
    again->LoadFromBytes(saved);
    // Saving must reach a fixed point: the output of one save, loaded and saved again, gives the
    // same bytes.
    EXPECT_EQ(again->SaveToBytes(), saved);
    EXPECT_EQ(XmlLintErrors(saved), QString());
}

TEST(XMLDocument, TextThatNeedsEscapingSurvivesARoundTrip)
{
    // An XML parser turns a literal CR LF into a single LF, so the \r comes back only if it was
    // written as a character reference. The ]]> may not stand unescaped in text, and the last
    // character before it takes four bytes in UTF-8 and a surrogate pair in QString.
    const QString text =
        QString::fromUtf8("a<b & c>d \"q\" 'a' \r\nline\ttab \xC3\xA9 \xF0\x9F\x98\x80 ]]>");
    // In an attribute, a literal tab or line break is read back as a space, and the double quote
    // could end the value early, so these need escaping that plain text does not.
    const QString attr = QString::fromUtf8("x\"y\tz\nw\r<&> \xE2\x82\xAC");
    auto doc = NewDoc();
    QDomDocument& d = doc->Document();
    d.appendChild(d.createProcessingInstruction("xml", "version=\"1.0\""));
    QDomElement root = doc->CreateElement(d, "root");
    QDomElement e = doc->CreateElement(root, "e", text);
    e.setAttribute("a", attr);
    root.appendChild(d.createCDATASection("if a < b then"));
    // Three blanks survive the reload only because NewDoc asks for white space to be preserved.
    doc->CreateElement(root, "blank", "   ");
    const QByteArray bytes = doc->SaveToBytes();
    EXPECT_EQ(XmlLintErrors(bytes), QString());

    auto back = NewDoc();
    back->LoadFromBytes(bytes);
    const QDomElement r = back->DocumentElement();
    EXPECT_EQ(r.firstChildElement("e").text(), text);
    EXPECT_EQ(r.firstChildElement("e").attribute("a"), attr);
    EXPECT_EQ(r.firstChildElement("blank").text(), "   ");
    bool sawCData = false;
    // Searches the siblings instead of using a fixed index, so other nodes around the section do
    // not matter. The node must still be CDATA and not plain text with the same content.
    for (QDomNode n = r.firstChild(); !n.isNull(); n = n.nextSibling())
        sawCData = sawCData || (n.isCDATASection() && n.nodeValue() == "if a < b then");
    EXPECT_TRUE(sawCData);
    EXPECT_EQ(back->SaveToBytes(), bytes);
}

TEST(XMLDocument, WhiteSpaceOnlyTextIsKeptOnlyWhenAskedFor)
{
    const QByteArray bytes = "<r>\n  <name>  </name>\n</r>";
    auto keep = NewDoc(true);
    keep->LoadFromBytes(bytes);
    EXPECT_EQ(keep->DocumentElement().firstChildElement("name").text(), "  ");
    auto drop = NewDoc(false);
    drop->LoadFromBytes(bytes);
    EXPECT_EQ(drop->DocumentElement().firstChildElement("name").text(), "");
}

TEST(XMLDocument, CharactersXMLCannotHoldAreRefusedOnSave)
{
    // A control character, a noncharacter and half of a surrogate pair: XML 1.0 allows none of
    // them, not even as character references. Building the tree stands outside EXPECT_THROW, so
    // the refusal has to come from the save.
    for (const QString& bad :
         {QString(QChar(0x01)), QString(QChar(0xFFFF)), QString(QChar(0xD800))}) {
        auto doc = NewDoc();
        doc->CreateElement(doc->Document(), "r", "a" + bad);
        EXPECT_THROW(doc->SaveToBytes(), EXMLDocError);
    }
    auto doc = NewDoc();
    QDomElement r = doc->CreateElement(doc->Document(), "r");
    // XML forbids two hyphens in a row inside a comment, and there is no way to escape them.
    r.appendChild(doc->Document().createComment("a -- b"));
    EXPECT_THROW(doc->SaveToBytes(), EXMLDocError);

    // The DOM takes any text as a name; the writer does not.
    for (const char* name : {"a b", "1st", "a<b"}) {
        // Each name is tried in two separate documents, once for an element and once for an
        // attribute, so that neither refusal can hide the other.
        auto named = NewDoc();
        QDomElement e = named->Document().createElement(QString::fromLatin1(name));
        named->Document().appendChild(e);
        EXPECT_THROW(named->SaveToBytes(), EXMLDocError) << name;
        auto attr = NewDoc();
        attr->CreateElement(attr->Document(), "r").setAttribute(QString::fromLatin1(name), "v");
        EXPECT_THROW(attr->SaveToBytes(), EXMLDocError) << name;
    }
    auto pi = NewDoc();
    // The ?> in the data would end the instruction early, leaving " b" behind as text.
    pi->Document().appendChild(pi->Document().createProcessingInstruction("p", "a ?> b"));
    EXPECT_THROW(pi->SaveToBytes(), EXMLDocError);
}

TEST(XMLDocument, EncodingIsDetectedFromTheBytes)
{
    const QString expected = QString::fromUtf8("caf\xC3\xA9");
    // UTF-8 with and without byte-order mark, UTF-16 with byte-order mark, and a declared
    // single-byte encoding.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // In the last input the byte E9 followed by < is not valid UTF-8, so that text comes out right
    // only if the declared encoding is used. The third entry is used again by index below, so keep
    // its place.
    const QByteArray inputs[] = {
        QByteArray("<?xml version=\"1.0\"?><r>caf\xC3\xA9</r>"),
        QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>caf\xC3\xA9</r>"),
        utf16.encode(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>") + expected +
                     "</r>"),
        QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>caf\xE9</r>"),
    };
    for (const QByteArray& in : inputs) {
        auto doc = NewDoc();
        doc->LoadFromBytes(in);
        EXPECT_EQ(doc->DocumentElement().text(), expected) << in.toHex().toStdString();
    }
    // A document declared as UTF-16 is written as UTF-16 again.
    auto doc = NewDoc();
    doc->LoadFromBytes(inputs[2]);
    const QByteArray out = doc->SaveToBytes();
    // FF FE is the little-endian byte-order mark, which the writer has to put in front itself.
    EXPECT_TRUE(out.startsWith("\xFF\xFE"));
    EXPECT_EQ(XmlLintErrors(out), QString());
}

TEST(XMLDocument, MalformedBytesRaiseParseErrorAndLeaveNoDocument)
{
    auto doc = NewDoc();
    // Loads a good document first, so that the null root checked after each bad input shows that a
    // failed load also drops the earlier tree.
    doc->LoadFromBytes("<ok/>");
    // In turn: a wrong end tag, no input at all, an entity nobody declared, a second root, and
    // text without an element.
    for (const QByteArray& bad :
         {QByteArray("<a><b></a>"), QByteArray(""), QByteArray("<a>&undefined;</a>"),
          QByteArray("<a/><b/>"), QByteArray("plain text")}) {
        try {
            doc->LoadFromBytes(bad);
            ADD_FAILURE() << "parsed: " << bad.constData();
        } catch (const EDOMParseError& e) {
            EXPECT_TRUE(e.Message().contains("line")) << e.Message().toStdString();
        }
        EXPECT_TRUE(doc->DocumentElement().isNull());
    }
}

// The document is read a block at a time: a document of many blocks, whole or cut anywhere (in a
// character of several bytes too), reads as a reader given all the bytes at once reads it.
TEST(XMLDocument, LargeDocumentsReadAsTheWholeBytesRead)
{
    QByteArray big = "<?xml version=\"1.0\"?><r>";
    // Each item is 20 bytes plus the digits of its number, and mixes characters of one, two and
    // three bytes with CR LF, so that block edges can fall inside any of them. With 3000 items the
    // document comes to 70918 bytes.
    for (int i = 0; i < 3000; ++i)
        big += "<s n=\"" + QByteArray::number(i) + "\">\xC3\xA9t\xE2\x82\xAC</s>\r\n";
    big += "</r>";
    // Only the full size is well formed. The other three, 35460, 8192 and 16385 bytes, cut the
    // document short and must give the same error as the reference reader.
    for (const qsizetype size :
         {big.size(), big.size() / 2 + 1, qsizetype(8192), qsizetype(16385)}) {
        const QByteArray bytes = big.left(size);
        QXmlStreamReader whole(bytes);
        QString wholeText;
        // Collects the line breaks between the elements too, so the comparison holds only while
        // NewDoc preserves white space.
        while (!whole.atEnd())
            if (whole.readNext() == QXmlStreamReader::Characters)
                wholeText += whole.text();
        auto doc = NewDoc();
        try {
            doc->LoadFromBytes(bytes);
            // Reaching this line means the load succeeded, so the reference reader must have
            // succeeded as well; the catch branch checks the opposite case.
            EXPECT_FALSE(whole.hasError()) << size;
            EXPECT_EQ(doc->DocumentElement().text(), wholeText) << size;
        } catch (const EDOMParseError& e) {
            ASSERT_TRUE(whole.hasError()) << size;
            // Line and column must match too, so reading in blocks may not shift the position that
            // is reported.
            EXPECT_EQ(e.Message(), QStringLiteral("%1 (line %2, column %3)")
                                       .arg(whole.errorString())
                                       .arg(whole.lineNumber())
                                       .arg(whole.columnNumber()))
                << size;
        }
    }
}

TEST(XMLDocument, DeeplyNestedElementsAreRefused)
{
    auto nested = [](int depth) {
        return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
    };
    auto doc = NewDoc();
    // The limit is inclusive: 256 open elements are accepted and one more is refused.
    doc->LoadFromBytes(nested(256));
    EXPECT_FALSE(doc->DocumentElement().isNull());
    try {
        doc->LoadFromBytes(nested(257));
        ADD_FAILURE() << "a document nested 257 deep was read";
    } catch (const EDOMParseError& e) {
        EXPECT_TRUE(e.Message().startsWith("Elements are nested more than 256 deep"))
            << e.Message().toStdString();
    }
    EXPECT_TRUE(doc->DocumentElement().isNull());
    // Depth, not size, is what is limited.
    doc->LoadFromBytes("<r>" + QByteArray("<a><b/></a>").repeated(100000) + "</r>");
    // There are 200001 elements here, but they go only three deep: r, a and b.
    EXPECT_EQ(doc->DocumentElement().childNodes().count(), 100000);
}

// An element taken by a reader of its own reaches it token by token, at the depth below the
// element, with blank text only where the tree would keep it; the rest of the document is the
// tree it would be without the element, and the nesting limit still holds inside it.
TEST(XMLDocument, ElementsTakenByAReaderAreLeftOutOfTheTree)
{
    struct TRecorder : IXMLDocumentEx::IElementReader
    {
        // One entry for each token: the level, Qt's token name, then the element name or the text
        // where there is one, as in "1 StartElement b". A processing instruction leaves only its
        // token name.
        QStringList Tokens;
        void Read(const QXmlStreamReader& r, int level) override
        {
            QString what = r.tokenString();
            if (r.isStartElement() || r.isEndElement())
                what += QLatin1Char(' ') + r.qualifiedName().toString();
            else if (r.isCharacters() || r.isComment())
                what += QLatin1Char(' ') + r.text().toString();
            Tokens.append(QString::number(level) + QLatin1Char(' ') + what);
        }
    };
    // The a inside k has the same name as the taken ones but another parent, so it must stay in
    // the tree.
    const QByteArray xml = "<r><a n=\"1\">t <b> </b><!--c--><?p d?><![CDATA[ ]]></a>"
                           "<k><a>in k</a></k><a n=\"2\"/></r>";
    for (const bool keepBlanks : {true, false}) {
        auto doc = NewDoc(keepBlanks);
        TRecorder recorder;
        std::vector<int> askedAt;
        // The callback decides for each element: a returned reader takes it with all its content,
        // while nullptr leaves it in the tree. Nothing inside a taken element is asked about, so b
        // does not appear in askedAt.
        doc->LoadFromBytes(xml, [&](const QXmlStreamReader& r, const QDomNode& parent, int depth) {
            askedAt.push_back(depth);
            const bool take = r.qualifiedName() == QLatin1String("a") && parent.nodeName() == "r";
            return take ? &recorder : nullptr;
        });
        // Asked for every element outside the taken ones: r, a, k, a in k, a.
        EXPECT_EQ(askedAt, (std::vector<int>{1, 2, 2, 3, 2}));
        // Levels count from the taken element: its own start and end are 0, its content is 1, and
        // the blank inside b is 2.
        QStringList expected = {"0 StartElement a",        "1 Characters t ", "1 StartElement b",
                                "2 Characters  ",          "1 EndElement b",  "1 Comment c",
                                "1 ProcessingInstruction", "1 Characters  ",  "0 EndElement a",
                                "0 StartElement a",        "0 EndElement a"};
        if (!keepBlanks)
            expected.removeAt(3); // the blank text in <b>; CDATA is always kept
        EXPECT_EQ(recorder.Tokens, expected) << keepBlanks;
        const QDomElement root = doc->DocumentElement();
        // Both taken elements are gone and only k remains. The check is fatal because the next
        // lines rely on that child.
        ASSERT_EQ(root.childNodes().count(), 1);
        EXPECT_EQ(root.firstChild().nodeName(), "k");
        EXPECT_EQ(root.firstChild().firstChild().toElement().text(), "in k");
    }
    auto doc = NewDoc();
    TRecorder recorder;
    // With r at depth 1, the nested elements run from 2 to 257, one past the limit. The first of
    // them is taken, so the excess depth lies wholly inside the reader's element.
    const QByteArray deep =
        "<r>" + QByteArray("<a>").repeated(256) + QByteArray("</a>").repeated(256) + "</r>";
    EXPECT_THROW(
        doc->LoadFromBytes(deep, [&](const QXmlStreamReader&, const QDomNode&,
                                     int depth) { return depth == 2 ? &recorder : nullptr; }),
        EDOMParseError);
}

TEST(XMLDocument, PathLookupAndChildLists)
{
    auto doc = NewDoc();
    doc->LoadFromBytes("<?xml version=\"1.0\"?><a><b><c/></b><Snippet/><snippet id=\"1\"/>"
                       "<snippet id=\"2\"/><!-- snippet --><snippet/></a>");
    // A path starts with the root's own name and uses backslashes. That is why "b" alone finds
    // nothing below, although such an element exists.
    EXPECT_EQ(doc->FindNode("a\\b").nodeName(), "b");
    EXPECT_EQ(doc->FindNode("a\\b\\c").nodeName(), "c");
    EXPECT_TRUE(doc->FindNode("a\\x").isNull());
    EXPECT_TRUE(doc->FindNode("b").isNull());
    EXPECT_TRUE(doc->FindNode("").isNull());

    const QDomNode a = doc->FindNode("a");
    const auto all = doc->FindChildNodes(a, "snippet");
    // Names are compared with case, and the comment that contains the word does not count.
    ASSERT_EQ(all->Count(), 3); // not "Snippet"
    EXPECT_EQ(all->GetItem(1).toElement().attribute("id"), "2");
    // The number 2 is matched against the attribute's text "2".
    const auto two = doc->FindChildNodes(a, "snippet", "id", 2);
    ASSERT_EQ(two->Count(), 1);
    // Comparing QDomNode values tests whether both refer to the same node, so the list must hand
    // out nodes of the tree and not copies.
    EXPECT_EQ(two->GetItem(0), all->GetItem(1));
    // No match gives an empty list, whereas the single-node lookups below give a null node.
    EXPECT_EQ(doc->FindChildNodes(a, "snippet", "id", QStringLiteral("3"))->Count(), 0);
    EXPECT_EQ(doc->FindFirstChildNode(a, "snippet"), all->GetItem(0));
    EXPECT_EQ(doc->FindFirstChildNode(a, "snippet", "id", "2"), all->GetItem(1));
    EXPECT_TRUE(doc->FindFirstChildNode(a, "snippet", "id", "9").isNull());
    EXPECT_TRUE(doc->FindFirstChildNode(a, "none").isNull());

    // A null parent is a caller's mistake and raises an error instead of giving an empty list.
    // Both overloads are tried, each with its exact message.
    try {
        doc->FindChildNodes(QDomNode(), "x");
        ADD_FAILURE();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), "TXMLDocumentEx.FindChildNodes: ParentNode is nil");
    }
    try {
        doc->FindChildNodes(QDomNode(), "x", "id", 1);
        ADD_FAILURE();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), "TXMLDocumentExFindChildNodes: ParentNode is nil");
    }
}

TEST(XMLDocument, EncodingIsNamedInTheDeclaration)
{
    auto doc = NewDoc();
    doc->CreateElement(doc->Document(), "r", "caf\u00e9");
    // Without a declaration the encoding is an empty string, not an assumed default.
    EXPECT_EQ(doc->Encoding(), "");
    doc->SetEncoding("UTF-8"); // adds the declaration
    EXPECT_EQ(doc->Encoding(), "UTF-8");
    const QByteArray utf8 = doc->SaveToBytes();
    EXPECT_EQ(utf8, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>caf\xC3\xA9</r>\n"));
    EXPECT_EQ(XmlLintErrors(utf8), QString());

    auto loaded = NewDoc();
    loaded->LoadFromBytes("<?xml version='1.0' standalone='yes'?><r/>");
    // The declaration already has a standalone part, which must be kept. XML fixes the order, so
    // encoding has to go in before it.
    loaded->SetEncoding("UTF-16");
    const QByteArray utf16 = loaded->SaveToBytes();
    EXPECT_TRUE(utf16.startsWith("\xFF\xFE<\0?\0x\0"));
    // Skips the two bytes of the byte-order mark and decodes the rest, so the declaration and
    // layout can be compared as text.
    EXPECT_EQ(QStringDecoder(QStringDecoder::Utf16LE).decode(utf16.mid(2)),
              QString("<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\"?>\n<r/>\n"));
    EXPECT_EQ(XmlLintErrors(utf16), QString());

    // Setting the name raises nothing here; an encoding the writer does not support is refused
    // only when saving.
    loaded->SetEncoding("KOI8-R");
    EXPECT_THROW(loaded->SaveToBytes(), EXMLDocError);
}
