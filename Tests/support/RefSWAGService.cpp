/*
 * Serves a small snippet archive as XML from two lists held in memory. Handle checks the format,
 * cuts the resource name out of the path, selects entries and has the helper functions turn them
 * into text. Escaping happens once, in Tag and Error, and Answer then adds the outer element
 * unescaped. The lists are read afresh for each request, so a change made through Categories or
 * Snippets shows in the next answer.
 */
#include "RefSWAGService.h"

namespace
{
// The parts are joined with + and not with arg, so a percent sign in a snippet's source stays as
// it is. The inner text must already be escaped XML.
QByteArray Answer(const QString& inner)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response><status>ok"
                           "</status>") +
            inner + QStringLiteral("</response>"))
        .toUtf8();
}

TRefResponse XML(const QByteArray& body)
{
    return TRefResponse::Text(body, "application/xml; charset=UTF-8");
}

// One arg call fills both places of %1, so status and code carry the same number. That number is
// only in the XML: the HTTP status keeps its default of 200.
TRefResponse Error(int status, const QString& message)
{
    return XML(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response><status>"
                              "error</status><error><status>%1</status><code>%1</code><message>"
                              "%2</message></error></response>")
                   .arg(status)
                   .arg(message.toHtmlEscaped())
                   .toUtf8());
}

// Both values go into a single arg call, so a value that itself contains "%1" is not substituted
// again.
QString Tag(const QString& name, const QString& value)
{
    return QStringLiteral("<%1>%2</%1>").arg(name, value.toHtmlEscaped());
}

QString SnippetXML(const TRefSWAGService::TSnippet& s, const QStringList& fields)
{
    // An empty field list means all fields. Names are compared exactly, unknown ones are ignored,
    // and the order of the elements is fixed here, not by the request.
    const auto want = [&](const char* f) {
        return fields.isEmpty() || fields.contains(QString::fromLatin1(f));
    };
    QString x = QStringLiteral("<snippet>");
    if (want("id"))
        x += Tag(QStringLiteral("id"), QString::number(s.ID));
    if (want("category"))
        x += Tag(QStringLiteral("category"), s.Category);
    if (want("file_name"))
        x += Tag(QStringLiteral("file_name"), s.FileName);
    if (want("datestamp"))
        x += Tag(QStringLiteral("datestamp"), s.DateStamp);
    if (want("title"))
        x += Tag(QStringLiteral("title"), s.Title);
    if (want("author"))
        x += Tag(QStringLiteral("author"), s.Author);
    if (want("source_code"))
        x += Tag(QStringLiteral("source_code"), s.SourceCode);
    if (want("is_document"))
        x += Tag(QStringLiteral("is_document"),
                 s.IsDocument ? QStringLiteral("1") : QStringLiteral("0"));
    return x + QStringLiteral("</snippet>");
}
} // namespace

TRefSWAGService::TRefSWAGService()
{
    fCategories = {{QStringLiteral("strings"), QStringLiteral("String Handling")},
                   {QStringLiteral("maths"), QStringLiteral("Maths Routines")},
                   {QStringLiteral("docs"), QStringLiteral("Articles")}};
    const auto src = [](const char* s) { return QString::fromUtf8(s); };
    // The third value of a snippet's first row must be the ID of a category above. Snippet 2 has
    // an ampersand in its title, which exercises the escaping, and snippet 5 is the one document.
    fSnippets = {
        {1, QStringLiteral("strings"), QStringLiteral("upcase.pas"),
         QStringLiteral("1994-05-12 10:20:30"), QStringLiteral("Upper-case a string"),
         QStringLiteral("A. Writer"),
         src("function UpStr(const S: string): string;\r\nvar\r\n  I: Integer;\r\nbegin\r\n"
             "  Result := S;\r\n  for I := 1 to Length(S) do\r\n"
             "    Result[I] := UpCase(S[I]);\r\nend;\r\n"),
         false},
        {2, QStringLiteral("strings"), QStringLiteral("trim.pas"),
         QStringLiteral("1995-01-02 03:04:06"), QStringLiteral("Trim blanks & tabs"),
         QStringLiteral("B. Coder"),
         src("function TrimAll(const S: string): string;\r\nbegin\r\n"
             "  Result := Trim(S);\r\nend;\r\n"),
         false},
        {3, QStringLiteral("maths"), QStringLiteral("power.pas"),
         QStringLiteral("1993-11-30 23:59:58"), QStringLiteral("Integer power"),
         QStringLiteral("C. Adder"),
         src("function IntPower(B, E: Integer): Integer;\r\nbegin\r\n  Result := 1;\r\n"
             "  while E > 0 do\r\n  begin\r\n    Result := Result * B;\r\n    Dec(E);\r\n"
             "  end;\r\nend;\r\n"),
         false},
        {4, QStringLiteral("maths"), QStringLiteral("sqr.pas"),
         QStringLiteral("1996-02-29 12:00:00"), QStringLiteral("Square of a real"),
         QStringLiteral("C. Adder"),
         src("function Square(X: Real): Real;\r\nbegin\r\n  Result := X * X;\r\nend;\r\n"), false},
        {5, QStringLiteral("docs"), QStringLiteral("faq.txt"),
         QStringLiteral("1997-07-07 07:07:08"), QStringLiteral("Frequently asked questions"),
         QStringLiteral("D. Author"), src("Q: Why Pascal?\r\nA: Because it reads well.\r\n"), true},
    };
}

TRefResponse TRefSWAGService::Handle(const TRefRequest& request)
{
    if (request.Query.queryItemValue(QStringLiteral("format")) != QLatin1String("xml"))
        return Error(400, QStringLiteral("Only XML is served"));
    // The 1 skips the slash after the prefix: "/api/v1/snippets/docs" gives "snippets/docs". The
    // bare prefix gives an empty name, which ends as an unknown resource.
    const QString resource = request.Path.mid(Prefix().size() + 1);
    const QString fieldList =
        request.Query.queryItemValue(QStringLiteral("fields"), QUrl::FullyDecoded);
    const QStringList fields =
        fieldList.isEmpty() ? QStringList() : fieldList.split(QLatin1Char(','));
    // The limit is "start,count": "1,2" skips one snippet and returns the next two. Without
    // exactly two non-empty parts both stay 0, which means the whole list, and a part that is no
    // number also counts as 0.
    int start = 0;
    int count = 0;
    const QStringList limit =
        request.Query.queryItemValue(QStringLiteral("limit"), QUrl::FullyDecoded)
            .split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (limit.size() == 2) {
        start = limit[0].toInt();
        count = limit[1].toInt();
    }

    if (resource == QLatin1String("categories")) {
        QString x = QStringLiteral("<categories>");
        for (const TCategory& c : fCategories)
            x += QStringLiteral("<category>") + Tag(QStringLiteral("id"), c.ID) +
                 Tag(QStringLiteral("title"), c.Title) + QStringLiteral("</category>");
        return XML(Answer(x + QStringLiteral("</categories>")));
    }
    // An unknown category gives an empty list, so its count is 0 and its snippet list is empty
    // rather than an error. With the built-in data "strings" gives 2 and "*" gives 5.
    const auto inCategory = [&](const QString& id) {
        QList<TSnippet> result;
        for (const TSnippet& s : fSnippets)
            if (id == QLatin1String("*") || s.Category == id)
                result.append(s);
        return result;
    };
    if (resource.startsWith(QLatin1String("snippet-count/"))) {
        const QString id = resource.mid(14);
        return XML(
            Answer(Tag(QStringLiteral("snippetCount"), QString::number(inCategory(id).size()))));
    }
    if (resource.startsWith(QLatin1String("snippets/"))) {
        QList<TSnippet> list = inCategory(resource.mid(9));
        // A length of -1 takes everything from start on, and a start beyond the end leaves an
        // empty list.
        list = list.mid(start, count > 0 ? count : -1);
        QString x = QStringLiteral("<snippets>");
        for (const TSnippet& s : list)
            x += SnippetXML(s, fields);
        return XML(Answer(x + QStringLiteral("</snippets>")));
    }
    if (resource.startsWith(QLatin1String("snippet/"))) {
        // Text that is no number becomes ID 0, which none of the built-in snippets has, so it ends
        // in the 404 answer.
        const quint32 id = resource.mid(8).toUInt();
        for (const TSnippet& s : fSnippets)
            if (s.ID == id)
                return XML(Answer(SnippetXML(s, fields)));
        return Error(404, QStringLiteral("There is no snippet %1").arg(id));
    }
    return Error(404, QStringLiteral("Unknown resource"));
}
