#include "Web.USWAGRESTMgr.h"

#include "UDelphiRTL.h"
#include "UFormat.h"
#include "UStrUtils.h"
#include "UURIEncode.h"
#include "UURIParams.h"
#include "UXMLDocHelper.h"
#include "UXMLDocumentEx.h"
#include "Web.UExceptions.h"
#include "Web.UXMLRequestor.h"

#include <QDomNode>
#include <QXmlStreamReader>

namespace
{
const QString cRoot = QStringLiteral("response");

// A decimal number of at most 32 bits, digits only: the archive writes nothing else, and a sign,
// a blank or hexadecimal would only hide a broken answer.
bool TryStrToUInt32(const QString& s, quint32& value)
{
    if (s.isEmpty() || s.size() > 10)
        return false;
    quint64 v = 0;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    if (v > 0xFFFFFFFFu)
        return false;
    value = quint32(v);
    return true;
}

// "yyyy-mm-dd hh:nn:ss" read by position, any one character between the parts.
bool TryReadDateStamp(const QString& s, QDateTime& value)
{
    if (s.size() != 19)
        return false;
    auto part = [&s](int pos, int len, int& n) {
        n = 0;
        for (int i = pos; i < pos + len; ++i) {
            if (s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9'))
                return false;
            n = n * 10 + (s[i].unicode() - '0');
        }
        return true;
    };
    int y, mo, d, h, mi, sec;
    if (!part(0, 4, y) || !part(5, 2, mo) || !part(8, 2, d) || !part(11, 2, h) ||
        !part(14, 2, mi) || !part(17, 2, sec))
        return false;
    const QDate date(y, mo, d);
    const QTime time(h, mi, sec);
    if (!date.isValid() || !time.isValid())
        return false;
    // Held as UTC only because that has no clock changes: a local time could fall into a gap and
    // come out as a different time.
    value = QDateTime(date, time, Qt::UTC);
    return true;
}

// A category ID as one path segment. The IDs come from the archive, and "." or ".." as a segment
// is resolved away by the URL handling (encoded dots too), which would send the request to
// another resource; no category of the archive can be named so, so such an ID is refused.
QString PathSegment(const QString& id)
{
    if (id == QLatin1String(".") || id == QLatin1String(".."))
        throw EWebServiceFailure("Invalid value for category id");
    return URIEncode(id);
}

// The archive's answers nest four elements deep. Building a document costs time that grows with
// the square of its depth, so an answer of a few megabytes of nested elements would hold the
// program for minutes: depth is checked by a quick scan before the document is built.
constexpr int cMaxDepth = 32;

void CheckNesting(const QString& text)
{
    QXmlStreamReader r(text);
    int depth = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            if (++depth > cMaxDepth)
                throw EWebServiceFailure("Response is nested too deeply");
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            // Errors are left to the parser, which reports them in full.
            break;
        }
    }
}

bool IsTrueText(const QString& s)
{
    for (const char* t : {"1", "yes", "y", "true"}) {
        if (s.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
} // namespace

const QStringList& TSWAGRESTMgr::AllSnippetFields()
{
    static const QStringList cFields = {
        QStringLiteral("id"),          QStringLiteral("category"),   QStringLiteral("file_name"),
        QStringLiteral("datestamp"),   QStringLiteral("title"),      QStringLiteral("author"),
        QStringLiteral("source_code"), QStringLiteral("is_document")};
    return cFields;
}

TSWAGRESTMgr::TSWAGRESTMgr()
    : TSWAGRESTMgr(TWebServiceInfo::Create(QString::fromLatin1(URLTemplate),
                                           QString::fromLatin1(UserAgent),
                                           QString::fromLatin1(MediaType)))
{
}

TSWAGRESTMgr::TSWAGRESTMgr(const TWebServiceInfo& webInfo) : TBaseWebService(webInfo) {}

std::shared_ptr<IXMLDocumentEx>
TSWAGRESTMgr::Request(const QString& resourcePath, const QStringList& fields, const TLimit& limit)
{
    TURIParams params;
    params.Add(QStringLiteral("format"), QStringLiteral("xml"));
    params.Add(QStringLiteral("suppressResponseCodes"), QStringLiteral("true"));
    if (!fields.isEmpty())
        params.Add(QStringLiteral("fields"), fields.join(QLatin1Char(',')));
    if (limit.Count != 0)
        params.Add(QStringLiteral("limit"),
                   Format(QStringLiteral("%d,%d"), {limit.Start, limit.Count}));
    const QString text = GetText(resourcePath, &params);

    std::shared_ptr<IXMLDocumentEx> doc;
    CheckNesting(text);
    try {
        doc = TXMLRequestor::ParseDocument(text);
        TXMLDocHelper::ValidateProcessingInstr(doc);
    } catch (const EPelorin& e) {
        // Not XML, or not a document the service writes.
        throw EWebServiceFailure(e.Message());
    }
    const QDomNode root = doc->FindNode(cRoot);
    if (root.isNull() || !root.isElement())
        throw EWebServiceFailure("Response root node not found");
    const QString status = TXMLDocHelper::GetSubTagText(doc, root, QStringLiteral("status"));
    if (status.compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0)
        return doc;
    if (status.compare(QLatin1String("error"), Qt::CaseInsensitive) != 0)
        throw EWebServiceFailure("Response status missing or invalid");

    const QDomNode error = doc->FindNode(cRoot + QStringLiteral("\\error"));
    if (error.isNull() || !error.isElement())
        throw EWebServiceFailure("Error information missing");
    int errStatus = 0;
    if (!TryStrToInt(TXMLDocHelper::GetSubTagText(doc, error, QStringLiteral("status")), errStatus))
        throw EWebServiceFailure("Error status code missing or mal-formed");
    int errCode = 0;
    if (!TryStrToInt(TXMLDocHelper::GetSubTagText(doc, error, QStringLiteral("code")), errCode))
        throw EWebServiceFailure("Error code missing or mal-formed");
    const QString message =
        StrTrim(TXMLDocHelper::GetSubTagText(doc, error, QStringLiteral("message")));
    if (message.isEmpty())
        throw EWebServiceFailure("Error message missing");
    // A service error needs a non-zero code; an error answer with code 0 contradicts itself, so
    // it counts as a broken answer, still carrying what the service had to say.
    if (errCode == 0)
        throw EWebServiceFailure(message);
    throw EWebServiceError(message, errCode);
}

void TSWAGRESTMgr::GetCategories(QList<TSWAGCategory>& catList)
{
    const auto doc = Request(QStringLiteral("categories"), {}, TLimit());
    const QDomNode catsNode = doc->FindNode(cRoot + QStringLiteral("\\categories"));
    if (catsNode.isNull() || !catsNode.isElement())
        throw EWebServiceFailure("Response has no category information");
    const auto catNodes = doc->FindChildNodes(catsNode, QStringLiteral("category"));
    for (const QDomNode& node : *catNodes) {
        TSWAGCategory cat;
        cat.ID = TXMLDocHelper::GetSubTagText(doc, node, QStringLiteral("id"));
        cat.Title = TXMLDocHelper::GetSubTagText(doc, node, QStringLiteral("title"));
        catList.append(cat);
    }
}

quint32 TSWAGRESTMgr::GetSnippetCount(const QString& catID)
{
    const auto doc = Request(QStringLiteral("snippet-count/") + PathSegment(catID), {}, TLimit());
    const QDomNode countNode = doc->FindNode(cRoot + QStringLiteral("\\snippetCount"));
    quint32 count = 0;
    if (countNode.isNull() || !countNode.isElement() ||
        !TryStrToUInt32(TXMLNodeHelper::Text(countNode), count))
        throw EWebServiceFailure("Response has missing or invalid count information");
    return count;
}

void TSWAGRESTMgr::GetSnippets(const QString& catID, const QStringList& fields,
                               QList<TSWAGSnippet>& snipList)
{
    GetSnippets(catID, fields, snipList, TLimit());
}

void TSWAGRESTMgr::GetSnippets(const QString& catID, const QStringList& fields,
                               QList<TSWAGSnippet>& snipList, const TLimit& limit)
{
    FetchSnippets(QStringLiteral("snippets/") + PathSegment(catID), fields, snipList, limit);
}

void TSWAGRESTMgr::GetSnippets(const QStringList& fields, QList<TSWAGSnippet>& snipList)
{
    GetSnippets(fields, snipList, TLimit());
}

void TSWAGRESTMgr::GetSnippets(const QStringList& fields, QList<TSWAGSnippet>& snipList,
                               const TLimit& limit)
{
    FetchSnippets(QStringLiteral("snippets/*"), fields, snipList, limit);
}

void TSWAGRESTMgr::FetchSnippets(const QString& resourcePath, const QStringList& fields,
                                 QList<TSWAGSnippet>& snipList, const TLimit& limit)
{
    const auto doc = Request(resourcePath, fields, limit);
    const QDomNode snippetsNode = doc->FindNode(cRoot + QStringLiteral("\\snippets"));
    if (snippetsNode.isNull() || !snippetsNode.isElement())
        throw EWebServiceFailure("Response has no snippets information");
    // Read whole before anything is appended, so that a bad entry leaves the list as it was.
    QList<TSWAGSnippet> read;
    const auto snippetNodes = doc->FindChildNodes(snippetsNode, QStringLiteral("snippet"));
    for (const QDomNode& node : *snippetNodes)
        read.append(ReadSnippet(doc, node));
    snipList.append(read);
}

TSWAGSnippet TSWAGRESTMgr::GetSnippet(quint32 snippetID, const QStringList& fields)
{
    const auto doc =
        Request(QStringLiteral("snippet/") + QString::number(snippetID), fields, TLimit());
    const QDomNode snippetNode = doc->FindNode(cRoot + QStringLiteral("\\snippet"));
    if (snippetNode.isNull() || !snippetNode.isElement())
        throw EWebServiceFailure("Response has no snippet information");
    return ReadSnippet(doc, snippetNode);
}

TSWAGSnippet TSWAGRESTMgr::ReadSnippet(const std::shared_ptr<IXMLDocumentEx>& doc,
                                       const QDomNode& snippetNode)
{
    auto text = [&doc, &snippetNode](const char* name) {
        return TXMLDocHelper::GetSubTagText(doc, snippetNode, QString::fromLatin1(name));
    };
    TSWAGSnippet snippet;
    const QString id = text("id");
    if (!id.isEmpty() && !TryStrToUInt32(id, snippet.ID))
        throw EWebServiceFailure("Invalid value for snippet id");
    snippet.Category = text("category");
    snippet.FileName = text("file_name");
    const QString dateStamp = text("datestamp");
    if (!dateStamp.isEmpty() && !TryReadDateStamp(dateStamp, snippet.DateStamp))
        throw EWebServiceFailure("Invalid value for snippet datestamp");
    snippet.Title = text("title");
    snippet.Author = text("author");
    snippet.SourceCode = text("source_code");
    snippet.IsDocument = IsTrueText(text("is_document"));
    return snippet;
}
