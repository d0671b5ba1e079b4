// The SWAG archive's client, against a loopback server playing the archive: the requests it
// sends, how it reads and checks the answers, and the reader's lists, cache and error messages.

#include "../web/WebTestServer.h"

#include "SWAG.UReader.h"
#include "Web.UExceptions.h"
#include "Web.USWAGRESTMgr.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>
#include <optional>

namespace
{
// Expected targets are built as the path, then this text, then the fields and the limit, and are
// compared as whole byte strings, so a change in parameter order fails the tests too.
const QByteArray cQuery = "?format=xml&suppressResponseCodes=true";

// Wraps a body in the envelope the client expects. The XML declaration matters, as an answer
// without one is refused (see the "no declaration" case). The status is a parameter so that error
// answers and odd spellings can use the same envelope.
QByteArray OkAnswer(const QByteArray& body, const QByteArray& status = "ok")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response><status>" + status + "</status>" +
           body + "</response>";
}

QByteArray SnippetXML(quint32 id, const QByteArray& extra = {})
{
    return "<snippet><id>" + QByteArray::number(id) + "</id><title>Snippet " +
           QByteArray::number(id) + "</title>" + extra + "</snippet>";
}

// Answers like the archive: categories, the snippets of any category (two, named after it) and
// any single snippet by its number.
QByteArray Archive(const TTestRequest& req)
{
    // The target holds the path and the query together; parsing it as a URL drops the query, so
    // the routes below match whatever fields or limit are asked for.
    const QString path = QUrl(QString::fromLatin1(req.Target)).path();
    if (path == QLatin1String("/api/v1/categories"))
        return TWebTestServer::Ok(OkAnswer("<categories><category><id>a</id><title>Alpha</title>"
                                           "</category><category><id>b</id><title>Beta</title>"
                                           "</category></categories>"));
    if (path.startsWith(QLatin1String("/api/v1/snippets/")))
        return TWebTestServer::Ok(
            OkAnswer("<snippets>" + SnippetXML(1) + SnippetXML(2) + "</snippets>"));
    if (path.startsWith(QLatin1String("/api/v1/snippet/"))) {
        // The prefix "/api/v1/snippet/" is 16 characters long, so "/api/v1/snippet/7" leaves "7",
        // which is echoed in the id and the title. Its final slash keeps it from matching the
        // "snippets" paths.
        const QByteArray id = path.mid(16).toLatin1();
        return TWebTestServer::Ok(
            OkAnswer("<snippet><id>" + id + "</id><category>c</category><title>Snippet " + id +
                     "</title><source_code>begin end.</source_code></snippet>"));
    }
    // Other paths, "snippet-count" among them, get a 404, which is why the count test runs a
    // server of its own.
    return TWebTestServer::Response(404, "Not Found", "no such resource");
}

// Only the address is the test's own: the user agent and media type are the manager's constants,
// so the header checks cover the values the client really uses.
TWebServiceInfo InfoFor(const TWebTestServer& server)
{
    return TWebServiceInfo(server.URL(QStringLiteral("/api/v1")),
                           QString::fromLatin1(TSWAGRESTMgr::UserAgent),
                           QString::fromLatin1(TSWAGRESTMgr::MediaType));
}

// The reader takes its manager as a unique_ptr and so owns it, while tests that call the manager
// directly keep one on the stack.
std::unique_ptr<TSWAGRESTMgr> MgrFor(const TWebTestServer& server)
{
    return std::make_unique<TSWAGRESTMgr>(InfoFor(server));
}

// Keeps order and duplicates, so one comparison with a list such as {1, 2, 1, 2} checks the count,
// the order and any repeated appending.
QList<quint32> IDs(const QList<TSWAGSnippet>& snippets)
{
    QList<quint32> ids;
    for (const TSWAGSnippet& s : snippets)
        ids.append(s.ID);
    return ids;
}

// Fills in just the number and a title derived from it, 11 giving "T11", so a test can tell which
// entry it got back. The other fields keep their defaults.
TSWAGSnippet Partial(quint32 id)
{
    TSWAGSnippet s;
    s.ID = id;
    s.Title = QStringLiteral("T%1").arg(id);
    return s;
}

// The using-declarations make ScriptURI callable from a test and bring in the manager's
// constructors; no behaviour is changed.
class TURIOpener : public TSWAGRESTMgr
{
public:
    using TBaseWebService::ScriptURI;
    using TSWAGRESTMgr::TSWAGRESTMgr;
};
} // namespace

// Adds nothing to WebTest but gives these tests their own suite name. The cache test further down
// uses plain TEST and therefore needs another suite name, since GoogleTest does not allow TEST and
// TEST_F to be mixed in one suite.
class SWAGTest : public WebTest
{
};

TEST_F(SWAGTest, ServiceLivesOnTheSWAGSubDomainOfTheWebHost)
{
    // No service info is passed here, so the address compared is the one the manager works out by
    // itself.
    EXPECT_EQ(TURIOpener().ScriptURI(), QStringLiteral("http://swag.pelorin.example/api/v1"));
}

TEST_F(SWAGTest, RequestsCarryTheResourcePathsParametersAndHeaders)
{
    TWebTestServer server(Archive, 20);
    ASSERT_TRUE(server.IsListening());
    TSWAGRESTMgr mgr(InfoFor(server));
    const QStringList idTitle = {QStringLiteral("id"), QStringLiteral("title")};
    // Both lists just collect results across the cases; their contents are not checked here, only
    // the requests that went out.
    QList<TSWAGCategory> cats;
    QList<TSWAGSnippet> snips;
    // Pairs a call with the exact target it must produce. In "A B&C/.." the space, ampersand and
    // slash are percent-encoded, so the id stays one path segment and cannot start a new
    // parameter. The commas between field names become %2C, and the overload without a category
    // asks for "*".
    struct
    {
        std::function<void()> Call;
        QByteArray Target;
    } cases[] = {
        {[&] { mgr.GetCategories(cats); }, "/api/v1/categories" + cQuery},
        {[&] { mgr.GetSnippets(QStringLiteral("A B&C/.."), idTitle, snips); },
         "/api/v1/snippets/A%20B%26C%2F.." + cQuery + "&fields=id%2Ctitle"},
        {[&] {
             // The pair is sent in the order given: {10, 5} becomes "limit=10%2C5".
             mgr.GetSnippets(QStringLiteral("x"), idTitle, snips, {10, 5});
         },
         "/api/v1/snippets/x" + cQuery + "&fields=id%2Ctitle&limit=10%2C5"},
        {[&] {
             // A second number of 0 leaves the limit parameter out altogether, even though the
             // first is 10.
             mgr.GetSnippets(QStringLiteral("x"), idTitle, snips, {10, 0});
         },
         "/api/v1/snippets/x" + cQuery + "&fields=id%2Ctitle"},
        {[&] { mgr.GetSnippets({QStringLiteral("title")}, snips); },
         "/api/v1/snippets/*" + cQuery + "&fields=title"},
        {[&] {
             // A first number of 0 is still sent, so it is the second number that decides whether
             // there is a limit.
             mgr.GetSnippets(idTitle, snips, {0, 100});
         },
         "/api/v1/snippets/*" + cQuery + "&fields=id%2Ctitle&limit=0%2C100"},
        {[&] { mgr.GetSnippet(4294967295u, TSWAGRESTMgr::AllSnippetFields()); },
         "/api/v1/snippet/4294967295" + cQuery +
             "&fields=id%2Ccategory%2Cfile_name%2Cdatestamp%2Ctitle%2Cauthor%2Csource_code%2C"
             "is_document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target.toStdString());
        // The server's request list grows across the cases, so the check is for exactly one more
        // than before. It is an ASSERT because last() must not be called on an empty list.
        const qsizetype before = server.Requests().size();
        c.Call();
        ASSERT_EQ(server.Requests().size(), before + 1);
        const TTestRequest& req = server.Requests().last();
        EXPECT_EQ(req.Method, "GET");
        EXPECT_EQ(req.Target, c.Target);
        EXPECT_EQ(req.Headers.value("user-agent"), "Pelorin");
        EXPECT_TRUE(req.Headers.value("accept").startsWith("text/*"));
    }

    // A dot segment would move the request to another resource: nothing is sent for it.
    const qsizetype sent = server.Requests().size();
    // Dots are unreserved in URLs, so percent-encoding leaves them as they are and cannot protect
    // a segment that is just "." or "..". The earlier "A B&C/.." passes because its slash is
    // encoded and the dots are only part of a longer segment.
    for (const char* id : {".", ".."}) {
        SCOPED_TRACE(id);
        // Written as a try block rather than EXPECT_THROW so that the message can be compared as
        // well.
        try {
            mgr.GetSnippets(QString::fromLatin1(id), idTitle, snips);
            ADD_FAILURE() << "sent";
        } catch (const EWebServiceFailure& e) {
            EXPECT_EQ(e.Message(), "Invalid value for category id");
        }
        // The count request also puts the category in its path, so it has to refuse the same ids.
        EXPECT_THROW(mgr.GetSnippetCount(QString::fromLatin1(id)), EWebServiceFailure);
    }
    EXPECT_EQ(server.Requests().size(), sent);

    // The snippet-count answer is read only after its own request.
    TWebTestServer counter([](const TTestRequest&) {
        // 4294967295 is the largest unsigned 32-bit value, so reading the count through a signed
        // type would show up here. One more is refused in the broken-answer table.
        return TWebTestServer::Ok(OkAnswer("<snippetCount>4294967295</snippetCount>"));
    });
    EXPECT_EQ(TSWAGRESTMgr(InfoFor(counter)).GetSnippetCount(QStringLiteral("a&b c")), 4294967295u);
    // value(0) yields a default entry if nothing was requested, so a missing request shows as a
    // failed comparison rather than as an index out of range.
    EXPECT_EQ(counter.Requests().value(0).Target, "/api/v1/snippet-count/a%26b%20c" + cQuery);
}

TEST_F(SWAGTest, AnswersAreReadIntoCategoriesAndSnippets)
{
    // One entry with every field set, each with something to get wrong: a file name that climbs
    // directories, a leap day, an escaped ampersand, CDATA with a bare "<" and a CRLF, and an
    // upper-case YES.
    const QByteArray full =
        "<snippet><id>17</id><category>strings</category><file_name>../../etc/passwd</file_name>"
        "<datestamp>1996-02-29 23:59:58</datestamp><title>Trim &amp; pad</title>"
        "<author>J. Doe</author><source_code><![CDATA[if a < b then\r\n  Exit;]]></source_code>"
        "<is_document>YES</is_document></snippet>";
    // The handler captures this variable by reference, so each assignment below changes what the
    // next request is answered with, and one server and manager serve the whole test.
    QByteArray answer;
    TWebTestServer server([&answer](const TTestRequest&) { return TWebTestServer::Ok(answer); });
    TSWAGRESTMgr mgr(InfoFor(server));

    // The status is upper case here and must still count as success. The second category has no id
    // but is kept as an entry, while the unknown element between the categories is skipped.
    answer = OkAnswer("<categories><category><id>z 1</id><title>Zed</title></category>"
                      "<category><title>No id</title></category><other/>"
                      "<category><id>a</id><title>Alpha</title></category></categories>",
                      "OK");
    // Starts with one entry to show that results are appended: 1 kept plus 3 read makes the 4
    // checked below.
    QList<TSWAGCategory> cats = {{QStringLiteral("kept"), QStringLiteral("Kept")}};
    mgr.GetCategories(cats);
    ASSERT_EQ(cats.size(), 4);
    EXPECT_EQ(cats[0].ID, "kept");
    EXPECT_EQ(cats[1].ID, "z 1");
    EXPECT_EQ(cats[1].Title, "Zed");
    EXPECT_EQ(cats[2].ID, "");
    EXPECT_EQ(cats[3].Title, "Alpha");

    // mid(9) cuts off the nine characters of the opening "<snippet>" tag, which is put back in
    // front, so the body equals the full entry.
    answer = OkAnswer("<snippet>" + full.mid(9));
    const TSWAGSnippet s = mgr.GetSnippet(17, TSWAGRESTMgr::AllSnippetFields());
    EXPECT_EQ(s.ID, 17u);
    EXPECT_EQ(s.Category, "strings");
    // A name from the archive is carried as text only; nothing here touches the file system.
    EXPECT_EQ(s.FileName, "../../etc/passwd");
    // The stamp in the answer names no time zone; it must be taken as UTC, whatever the zone of
    // the machine running the test.
    EXPECT_EQ(s.DateStamp, QDateTime(QDate(1996, 2, 29), QTime(23, 59, 58), Qt::UTC));
    EXPECT_EQ(s.Title, "Trim & pad");
    EXPECT_EQ(s.Author, "J. Doe");
    // XML itself turns every line break into LF.
    EXPECT_EQ(s.SourceCode, "if a < b then\n  Exit;");
    EXPECT_TRUE(s.IsDocument);

    // Partial entries: a missing field is empty, a missing id is 0, and "is_document" is true
    // only for the four words that say so.
    answer = OkAnswer("<snippets>"
                      "<snippet><title>No id</title></snippet>"
                      "<snippet><id>3</id><is_document>1</is_document></snippet>"
                      "<snippet><id>4</id><is_document>y</is_document></snippet>"
                      "<snippet><id>5</id><is_document>True</is_document></snippet>"
                      "<snippet><id>6</id><is_document>no</is_document></snippet>"
                      "<snippet><id>7</id><is_document>2</is_document></snippet>"
                      "</snippets>");
    QList<TSWAGSnippet> snips;
    mgr.GetSnippets(QStringLiteral("x"), {QStringLiteral("id")}, snips);
    // The first entry has no id and reads as 0. This is an ASSERT because the loop below indexes
    // six entries.
    ASSERT_EQ(IDs(snips), (QList<quint32>{0, 3, 4, 5, 6, 7}));
    EXPECT_EQ(snips[0].Title, "No id");
    EXPECT_TRUE(snips[0].Category.isEmpty());
    EXPECT_TRUE(snips[0].SourceCode.isEmpty());
    // A missing stamp gives an invalid date and no error, unlike a stamp that is present but
    // malformed, which makes the whole answer fail.
    EXPECT_FALSE(snips[0].DateStamp.isValid());
    // In entry order: absent, "1", "y", "True", "no", "2". Upper and lower case are treated alike,
    // and a number other than 1 does not count as yes.
    const bool docs[] = {false, true, true, true, false, false};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(snips[i].IsDocument, docs[i]) << i;

    // An empty list element is a good answer with nothing in it: no error is raised and the six
    // entries already there stay.
    answer = OkAnswer("<snippets/>");
    mgr.GetSnippets({QStringLiteral("id")}, snips);
    EXPECT_EQ(snips.size(), 6);
}

TEST_F(SWAGTest, BrokenAnswersAreWebServiceErrorsNeverCrashes)
{
    // Selects which manager method a case calls, since each one looks for a different element in
    // the answer.
    enum TOp
    {
        Cats,
        Count,
        Snips,
        Snip
    };
    // Failure stands for an answer that cannot be used and expects EWebServiceFailure; Error
    // stands for a well-formed error reported by the service and expects EWebServiceError with its
    // code.
    enum TOutcome
    {
        Failure,
        Error
    };
    // Each entity from b to e repeats the one before it 16 times, so one e is 65536 copies of a
    // and the title's four make 262144. A document of a few hundred bytes would thus grow into
    // megabytes if it were expanded.
    const QByteArray bomb =
        "<?xml version=\"1.0\"?><!DOCTYPE response [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
        "<response><status>ok</status><snippet><title>&e;&e;&e;&e;</title></snippet></response>";
    // It is sent with an HTTP success, so the client can learn of the error only from the XML.
    const QByteArray err = "<error><status>404</status><code>404</code>"
                           "<message>No snippet with that number</message></error>";
    // Code is compared only for Error cases, so the others leave it at 0. The "not text" bytes are
    // given with their length because they start with a NUL, which would end a plain C string. An
    // error whose own code is 0 is expected as a Failure that keeps the service's message, not as
    // an Error.
    struct
    {
        const char* Name;
        TOp Op;
        QByteArray Answer;
        TOutcome Outcome;
        const char* Message; // null: any message
        int Code = 0;
    } cases[] = {
        {"not XML", Cats, "<response><status>ok", Failure, nullptr},
        {"not text", Cats, QByteArray("\x00\xff\xfe<", 4), Failure, nullptr},
        {"no declaration", Cats, "<response><status>ok</status><categories/></response>", Failure,
         nullptr},
        {"entity bomb", Snip, bomb, Failure, nullptr},
        {"nested deep", Snip,
         OkAnswer(QByteArray("<a>").repeated(200000) + QByteArray("</a>").repeated(200000)),
         Failure, "Response is nested too deeply"},
        {"other root", Cats, "<?xml version=\"1.0\"?><answer><status>ok</status></answer>", Failure,
         "Response root node not found"},
        {"no status", Cats, OkAnswer("").replace("<status>ok</status>", ""), Failure,
         "Response status missing or invalid"},
        {"odd status", Cats, OkAnswer("<categories/>", "fine"), Failure,
         "Response status missing or invalid"},
        {"no error element", Cats, OkAnswer("", "Error"), Failure, "Error information missing"},
        {"bad error status", Cats,
         OkAnswer("<error><status>x</status><code>1</code><message>m</message></error>", "error"),
         Failure, "Error status code missing or mal-formed"},
        {"no error code", Cats,
         OkAnswer("<error><status>1</status><message>m</message></error>", "error"), Failure,
         "Error code missing or mal-formed"},
        {"huge error code", Cats,
         OkAnswer("<error><status>1</status><code>99999999999999</code><message>m</message>"
                  "</error>",
                  "error"),
         Failure, "Error code missing or mal-formed"},
        {"blank message", Cats,
         OkAnswer("<error><status>1</status><code>5</code><message> </message></error>", "error"),
         Failure, "Error message missing"},
        {"code 0 keeps the message", Cats,
         OkAnswer("<error><status>1</status><code>0</code><message>Busy</message></error>",
                  "error"),
         Failure, "Busy"},
        {"service error", Snip, OkAnswer(err, "ERROR"), Error, "No snippet with that number", 404},
        {"no categories", Cats, OkAnswer("<snippets/>"), Failure,
         "Response has no category information"},
        {"no count", Count, OkAnswer(""), Failure,
         "Response has missing or invalid count information"},
        {"count not a number", Count, OkAnswer("<snippetCount>12a</snippetCount>"), Failure,
         "Response has missing or invalid count information"},
        {"negative count", Count, OkAnswer("<snippetCount>-1</snippetCount>"), Failure,
         "Response has missing or invalid count information"},
        {"count past 32 bits", Count, OkAnswer("<snippetCount>4294967296</snippetCount>"), Failure,
         "Response has missing or invalid count information"},
        {"no snippets", Snips, OkAnswer("<snippet/>"), Failure,
         "Response has no snippets information"},
        {"no snippet", Snip, OkAnswer("<snippets/>"), Failure,
         "Response has no snippet information"},
        {"id not a number", Snips,
         OkAnswer("<snippets>" + SnippetXML(1) + "<snippet><id>0x10</id></snippet></snippets>"),
         Failure, "Invalid value for snippet id"},
        {"id past 32 bits", Snip, OkAnswer("<snippet><id>99999999999999999999</id></snippet>"),
         Failure, "Invalid value for snippet id"},
        {"bad date stamp", Snip,
         OkAnswer("<snippet><id>1</id><datestamp>1999-02-30 10:00:00</datestamp></snippet>"),
         Failure, "Invalid value for snippet datestamp"},
    };
    QByteArray answer;
    TWebTestServer server([&answer](const TTestRequest&) { return TWebTestServer::Ok(answer); },
                          100);
    TSWAGRESTMgr mgr(InfoFor(server));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        answer = c.Answer;
        QList<TSWAGCategory> cats;
        // The seeded 99 shows whether a failed call has cleared or extended the list. In "id not a
        // number" a good entry 1 comes before the bad one, and it must not be left behind.
        QList<TSWAGSnippet> snips = {Partial(99)};
        try {
            switch (c.Op) {
            case Cats:
                mgr.GetCategories(cats);
                break;
            case Count:
                mgr.GetSnippetCount(QStringLiteral("a"));
                break;
            case Snips:
                mgr.GetSnippets(QStringLiteral("a"), {QStringLiteral("id")}, snips);
                break;
            case Snip:
                mgr.GetSnippet(1, {QStringLiteral("id")});
                break;
            }
            // Reached only when the call did not throw; it records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "no error";
        } catch (const EWebServiceError& e) {
            // Getting the wrong kind of exception ends the test here, and the text of its message
            // is printed to help find out why.
            ASSERT_EQ(c.Outcome, Error) << e.Message().toStdString();
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.Message));
            EXPECT_EQ(e.ErrorCode(), c.Code);
        } catch (const EWebServiceFailure& e) {
            ASSERT_EQ(c.Outcome, Failure) << e.Message().toStdString();
            EXPECT_FALSE(e.Message().isEmpty());
            if (c.Message) {
                EXPECT_EQ(e.Message(), QString::fromLatin1(c.Message));
            }
        }
        // A list is appended to only by a whole good answer.
        EXPECT_TRUE(cats.isEmpty());
        EXPECT_EQ(IDs(snips), QList<quint32>{99});
    }
    // Deeper than any answer of the archive, yet within the limit.
    answer = OkAnswer("<snippet><id>1</id>" + QByteArray("<a>").repeated(30) +
                      QByteArray("</a>").repeated(30) + "</snippet>");
    // The field list only shapes the request, so an empty one still reads the id. The 30 nested
    // elements are unknown to the reader and must be passed over without an error.
    EXPECT_EQ(mgr.GetSnippet(1, {}).ID, 1u);
}

TEST_F(SWAGTest, ExternalEntitiesAreNeverRead)
{
    // The archive is outside input: a document naming a local file must not bring its content.
    QTemporaryDir dir;
    const QString secret = QDir(dir.path()).filePath(QStringLiteral("secret.txt"));
    {
        // The inner block closes the file, and so writes its buffer to disk, before the request is
        // made. Otherwise the parser might find an empty file and the test would pass for the
        // wrong reason.
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("TOP-SECRET");
    }
    // The system id is a file URL in encoded form, so odd characters in the temporary path do not
    // spoil the document. The entity stands between "a" and "b", so if it were read the title
    // would be "aTOP-SECRETb".
    const QByteArray answer = "<?xml version=\"1.0\"?><!DOCTYPE response [<!ENTITY x SYSTEM \"" +
                              QUrl::fromLocalFile(secret).toEncoded() +
                              "\">]><response><status>ok</status><snippet><id>1</id>"
                              "<title>a&x;b</title></snippet></response>";
    TWebTestServer server([&answer](const TTestRequest&) { return TWebTestServer::Ok(answer); });
    try {
        const TSWAGSnippet s = TSWAGRESTMgr(InfoFor(server)).GetSnippet(1, {});
        EXPECT_FALSE(s.Title.contains(QLatin1String("TOP-SECRET")));
    } catch (const EWebServiceFailure&) {
        // Refusing the document is as good.
    }
}

TEST_F(SWAGTest, ReaderTurnsWebErrorsIntoMessagesForTheUser)
{
    // Listening on port 0 makes the system pick a free port. The probe is destroyed at the end of
    // the block, leaving a port number where nobody listens, so connecting to it is refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    const QByteArray serviceError = OkAnswer("<error><status>404</status><code>404</code>"
                                             "<message>Unknown category</message></error>",
                                             "error");
    // Messages are checked at both ends, because the text between them may vary. An empty Starts
    // or Ends matches any message, so it switches that check off.
    struct
    {
        const char* Name;
        QByteArray Answer; // empty: no server at all
        const char* Starts;
        const char* Ends;
    } cases[] = {
        {"HTTP error", TWebTestServer::Response(500, "Internal Server Error", "oops"),
         "The SWAG web server returned the following error:\r\n\r\n", ""},
        {"connection", "", "There was a problem accessing the internet.", "Connection refused."},
        {"corrupt",
         TWebTestServer::Ok(OkAnswer("<categories/>"), {"Content-MD5: AAAAAAAAAAAAAAAAAAAAAA=="}),
         "The data received from the SWAG web service was corrupt", ""},
        {"failure", TWebTestServer::Ok(OkAnswer("")),
         "The following error was detected in the response received from the SWAG web "
         "service:\r\n\r\nResponse has no category information",
         ""},
        {"service error", TWebTestServer::Ok(serviceError),
         "The SWAG web service reported the following error:\r\n\r\nUnknown category", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A server is started for the connection case as well, but that case never contacts it, as
        // its address is replaced below.
        TWebTestServer server([&c](const TTestRequest&) { return c.Answer; });
        TWebServiceInfo info = InfoFor(server);
        if (c.Answer.isEmpty())
            info.ScriptURI = QStringLiteral("http://127.0.0.1:%1/api/v1").arg(closedPort);
        // No default wrapper is given, so the reader has to make the call without one.
        TSWAGReader reader(nullptr, std::make_unique<TSWAGRESTMgr>(info));
        QList<TSWAGCategory> cats;
        try {
            reader.GetCategories(cats);
            ADD_FAILURE() << "no error";
        } catch (const ESWAGReader& e) {
            EXPECT_TRUE(e.Message().startsWith(QString::fromLatin1(c.Starts)))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().endsWith(QString::fromLatin1(c.Ends)))
                << e.Message().toStdString();
        }
        EXPECT_TRUE(cats.isEmpty());
    }

    // What is not a web error passes unchanged.
    TWebTestServer server(Archive);
    TSWAGReader reader(nullptr, MgrFor(server));
    QList<TSWAGCategory> cats;
    // The wrapper throws instead of running the call. The reader must not turn this into an
    // ESWAGReader, or callers could no longer stop a call with an exception of their own.
    EXPECT_THROW(
        reader.GetCategories(cats, [](const std::function<void()>&) { throw EValidation("stop"); }),
        EValidation);
}

TEST_F(SWAGTest, ReaderFetchesListsOnceThroughTheCallWrapper)
{
    TWebTestServer server(Archive, 20);
    int defaultCalls = 0;
    int ownCalls = 0;
    // A wrapper is handed the network call and has to run it itself. Counting here shows how often
    // the reader really needed the network.
    TSWAGReader reader(
        [&defaultCalls](const std::function<void()>& call) {
            ++defaultCalls;
            call();
        },
        MgrFor(server));
    const TSWAGReader::TRESTCallWrapper own = [&ownCalls](const std::function<void()>& call) {
        ++ownCalls;
        call();
    };

    QList<TSWAGCategory> cats;
    reader.GetCategories(cats);
    // The categories are already held, so this call appends them a second time without a request.
    // Its wrapper is never run, which is why ownCalls stays 0 and cats[2] is again the first
    // category.
    reader.GetCategories(cats, own);
    ASSERT_EQ(cats.size(), 4);
    EXPECT_EQ(cats[2].ID, "a");
    EXPECT_EQ(cats[3].Title, "Beta");
    EXPECT_EQ(server.Requests().size(), 1);
    EXPECT_EQ(defaultCalls, 1);
    EXPECT_EQ(ownCalls, 0);

    QList<TSWAGSnippet> snips;
    // This time the first call brings its own wrapper, which is used in place of the default one.
    // The second call is served from the stored list.
    reader.GetPartialSnippets(QStringLiteral("a"), snips, own);
    reader.GetPartialSnippets(QStringLiteral("a"), snips);
    EXPECT_EQ(IDs(snips), (QList<quint32>{1, 2, 1, 2}));
    EXPECT_EQ(snips[1].Title, "Snippet 2");
    ASSERT_EQ(server.Requests().size(), 2);
    EXPECT_EQ(server.Requests()[1].Target, "/api/v1/snippets/a" + cQuery + "&fields=id%2Ctitle");
    EXPECT_EQ(ownCalls, 1);
    // Category keys are compared with their case.
    snips.clear();
    // The list held for "a" does not serve "A", so a third request goes out.
    reader.GetPartialSnippets(QStringLiteral("A"), snips);
    EXPECT_EQ(server.Requests().size(), 3);
    EXPECT_EQ(snips.size(), 2);
}

TEST_F(SWAGTest, FailedOrEmptyListsAreFetchedAgain)
{
    // The handler picks its answer by request number: an HTTP error, an empty category list, a
    // snippet list with a bad entry, and from the fourth on the normal archive. The calls below
    // depend on this order.
    int request = 0;
    TWebTestServer server(
        [&request](const TTestRequest& req) {
            ++request;
            if (request == 1)
                return TWebTestServer::Response(503, "Unavailable", "later");
            if (request == 2)
                return TWebTestServer::Ok(OkAnswer("<categories/>"));
            if (request == 3) // a bad entry after a good one
                return TWebTestServer::Ok(OkAnswer("<snippets>" + SnippetXML(1) +
                                                   "<snippet><id>x</id></snippet></snippets>"));
            return Archive(req);
        },
        20);
    TSWAGReader reader(nullptr, MgrFor(server));
    QList<TSWAGCategory> cats;
    EXPECT_THROW(reader.GetCategories(cats), ESWAGReader);
    // An empty list is a valid answer, so nothing is thrown, but it is not remembered either: the
    // GetCategories call further down asks the server again.
    reader.GetCategories(cats);
    EXPECT_TRUE(cats.isEmpty());
    QList<TSWAGSnippet> snips;
    EXPECT_THROW(reader.GetPartialSnippets(QStringLiteral("a"), snips), ESWAGReader);
    // Entry 1 was read before the bad one, yet the caller gets nothing from an answer that failed.
    EXPECT_TRUE(snips.isEmpty());
    reader.GetPartialSnippets(QStringLiteral("a"), snips);
    reader.GetCategories(cats);
    EXPECT_EQ(cats.size(), 2);
    EXPECT_EQ(snips.size(), 2);
    // Five calls and five requests: none of the failed or empty results was served from memory.
    EXPECT_EQ(server.Requests().size(), 5);
}

TEST(SWAGSnippetCache, KeepsTheMostRecentlyUsedWithinItsCapacity)
{
    // A capacity of zero or less falls back to 10, and one above 200 is cut to 200; values
    // between, such as 50, are taken as they are.
    EXPECT_EQ(TSWAGSnippetCache(0).Capacity(), 10);
    EXPECT_EQ(TSWAGSnippetCache(-5).Capacity(), 10);
    EXPECT_EQ(TSWAGSnippetCache(50).Capacity(), 50);
    EXPECT_EQ(TSWAGSnippetCache(201).Capacity(), 200);

    TSWAGSnippetCache cache(10);
    for (quint32 id = 1; id <= 10; ++id)
        cache.Add(Partial(id));
    TSWAGSnippet s;
    ASSERT_TRUE(cache.Retrieve(1, s)); // 1 is now the most recent, 2 the least
    EXPECT_EQ(s.Title, "T1");
    // The eleventh entry pushes out 2 rather than 1, as the retrieval above renewed 1. An eviction
    // by age of insertion alone would have dropped 1.
    cache.Add(Partial(11));
    EXPECT_EQ(cache.Count(), 10);
    EXPECT_FALSE(cache.Retrieve(2, s));
    for (quint32 id : {1u, 3u, 10u, 11u})
        EXPECT_TRUE(cache.Retrieve(id, s)) << id;
    // An id that was never added is reported as not found, even though 0 is also the default
    // number of an entry without an id.
    EXPECT_FALSE(cache.Retrieve(0, s));
}

TEST_F(SWAGTest, CompleteSnippetsComeFromTheCacheWithoutANetworkCall)
{
    TWebTestServer server(Archive, 100);
    int wrapperCalls = 0;
    TSWAGReader reader(
        [&wrapperCalls](const std::function<void()>& call) {
            ++wrapperCalls;
            call();
        },
        MgrFor(server));

    const TSWAGSnippet first = reader.GetCompleteSnippet(7);
    EXPECT_EQ(first.Title, "Snippet 7");
    EXPECT_EQ(first.SourceCode, "begin end.");
    ASSERT_EQ(server.Requests().size(), 1);
    EXPECT_TRUE(server.Requests()[0].Target.startsWith("/api/v1/snippet/7" + cQuery +
                                                       "&fields=id%2Ccategory%2C"));
    // Served from the cache, so neither the request count nor the wrapper count moves.
    const TSWAGSnippet again = reader.GetCompleteSnippet(7);
    EXPECT_EQ(again.Title, first.Title);
    EXPECT_EQ(server.Requests().size(), 1);
    EXPECT_EQ(wrapperCalls, 1);

    // The cached ones first, then those fetched, in the order asked, in one wrapped call.
    QList<TSWAGSnippet> snips;
    // Only 7 is cached, so it comes first, followed by 5 and 6 as fetched: {5, 7, 6} gives {7, 5,
    // 6}. The two fetches are two requests but share one wrapper call.
    reader.GetCompleteSnippets({5, 7, 6}, snips);
    EXPECT_EQ(IDs(snips), (QList<quint32>{7, 5, 6}));
    EXPECT_EQ(server.Requests().size(), 3);
    EXPECT_EQ(wrapperCalls, 2);
    snips.clear();
    // With all three cached the order asked is kept, and the wrapper is not called at all.
    reader.GetCompleteSnippets({6, 5, 7}, snips);
    EXPECT_EQ(IDs(snips), (QList<quint32>{6, 5, 7}));
    EXPECT_EQ(server.Requests().size(), 3);
    EXPECT_EQ(wrapperCalls, 2);

    // 50 are kept: with 5, 6 and 7 cached, 47 more fill the cache, and the 51st pushes out the
    // least recently used, which is 7 once 5 and 6 have been asked for again.
    for (quint32 id = 100; id < 147; ++id)
        reader.GetCompleteSnippet(id);
    // After the list call above, 6 was the oldest of the three and 7 the newest. Asking for 6 and
    // then 5 renews them both and leaves 7 as the next to go.
    reader.GetCompleteSnippet(6);
    reader.GetCompleteSnippet(5);
    const qsizetype before = server.Requests().size();
    // The loop runs from 100 to 146, which is 47 fetches on top of the 3 before it. The two
    // renewals add none, which proves that 5 and 6 were still cached.
    EXPECT_EQ(before, 3 + 47);
    // Number 148 is not cached, so this is the 51st snippet and the only request among these three
    // calls.
    reader.GetCompleteSnippet(148);
    reader.GetCompleteSnippet(5);
    reader.GetCompleteSnippet(6);
    EXPECT_EQ(server.Requests().size(), before + 1);
    // The extra request shows that 7 was the one pushed out.
    reader.GetCompleteSnippet(7);
    EXPECT_EQ(server.Requests().size(), before + 2);
}
