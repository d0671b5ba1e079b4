/*
 * Tests the web service classes from the parsing of an answer up to whole exchanges with a server
 * in the test process. A command travels as a form post; the text that comes back is split into
 * lines, its first line is taken as a status number, and the rest is left in the caller's list or
 * raised as an error. The parsing tests need no server, as they call static functions. The later
 * tests have the server echo what it got or switch its answer, so one service object can be
 * followed over several calls.
 */
#include "WebTestServer.h"

#include "UEncodings.h"
#include "UURIParams.h"
#include "UXMLDocumentEx.h"
#include "Web.UExceptions.h"
#include "Web.UHTTPEx.h"
#include "Web.UStdWebService.h"
#include "Web.UXMLRequestor.h"

namespace
{
// Opens the protected members of the protocol classes to the tests.
class TTestService : public TStdWebService
{
public:
    using TBaseWebService::BuildURI;
    using TBaseWebService::GetText;
    using TBaseWebService::PostText;
    using TBaseWebService::SetWantProgress;
    using TBaseWebService::SplitResponse;
    using TStdWebService::PostCommand;
    using TStdWebService::PostStdData;
    using TStdWebService::ProcessResponse;
    using TStdWebService::TStdWebService;
    // The client inside the service, so a test can set its content type between calls and read it
    // back afterwards.
    THTTPEx& Client() { return HTTP(); }
};

// The address holds the port of this particular server, so the record is of use only while that
// server exists.
TWebServiceInfo InfoFor(const TWebTestServer& server)
{
    return TWebServiceInfo(server.URL(QStringLiteral("/websvc/test")),
                           QStringLiteral("Pelorin-Test"), QStringLiteral("text/*"));
}
} // namespace

class WebServiceTest : public WebTest
{
};

TEST(StdWebService, StandardAnswersAreParsed)
{
    // Failure means an answer that cannot be used as sent, Error one in which the service itself
    // reports a code and a text. They arrive as different exception classes.
    enum TOutcome
    {
        Ok,
        Failure,
        Error
    };
    struct
    {
        // Outer white space is dropped, and CR LF, CR and LF alike end a line. The second case
        // thus gives 0 and three lines, while a blank line inside the payload of the third is
        // kept. "1.5" is no whole number and counts as a bad status. A nonzero status without text
        // is a failure, not an error with an empty message.
        const char* Answer;
        TOutcome Outcome;
        QStringList Payload; // Ok
        const char* Message; // Failure, Error
        int Code;            // Error
    } cases[] = {
        {"0", Ok, {}, nullptr, 0},
        {" \r\n\r\n\t0\r\nline 1\rline 2\nline 3\r\n\r\n",
         Ok,
         {"line 1", "line 2", "line 3"},
         nullptr,
         0},
        {"0\r\n\r\nafter blank", Ok, {"", "after blank"}, nullptr, 0},
        {"", Failure, {}, "Empty response received from web service", 0},
        {" \r\n \n", Failure, {}, "Empty response received from web service", 0},
        {"OK\r\nall fine", Failure, {}, "Web service returned response with bad status code", 0},
        {"1.5", Failure, {}, "Web service returned response with bad status code", 0},
        {"3\r\n\r\n   \r\n", Failure, {}, "Unrecognized error notified by web service", 0},
        {"3\r\nThe program key is not known", Error, {}, "The program key is not known", 3},
        {"-2\r\n  first\r\nsecond  ", Error, {}, "first\r\nsecond", -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Answer);
        QStringList response = TTestService::SplitResponse(QString::fromLatin1(c.Answer));
        try {
            // Works on the list in place: on success the status line is gone and only the payload
            // remains.
            TTestService::ProcessResponse(response);
            // Reached without an exception, so any case that expects one stops here.
            ASSERT_EQ(c.Outcome, Ok);
            EXPECT_EQ(response, c.Payload);
        } catch (const EWebServiceError& e) {
            ASSERT_EQ(c.Outcome, Error) << e.Message().toStdString();
            // The lines after the status are joined again with CR LF and trimmed at both ends, so
            // the last case gives "first", a line break and "second", with the code -2.
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.Message));
            EXPECT_EQ(e.ErrorCode(), c.Code);
        } catch (const EWebServiceFailure& e) {
            ASSERT_EQ(c.Outcome, Failure) << e.Message().toStdString();
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.Message));
        }
    }
}

TEST(StdWebService, SafeParameterValuesHaveBlanksForControlCharacters)
{
    // The literal is split because the d after \x7f would otherwise be read as a further
    // hexadecimal digit. Each control character gives one blank, so CR LF becomes two, and
    // characters from U+00FF upwards are left alone.
    EXPECT_EQ(TStdWebService::MakeSafeParamValue(QStringLiteral("a\tb\r\nc\x7f"
                                                                "d\u00ff\u0100\u20ac")),
              QStringLiteral("a b  c d\u00ff\u0100\u20ac"));
    // A null character is replaced as well and does not end the text.
    EXPECT_EQ(TStdWebService::MakeSafeParamValue(QString(QChar(0))), QStringLiteral(" "));
}

TEST_F(WebServiceTest, URIsAreBuiltFromPathAndParameters)
{
    TTestService svc(
        TWebServiceInfo(QStringLiteral("http://pelorin.example/rest"), QString(), QString()));
    EXPECT_EQ(svc.BuildURI(QString()), QStringLiteral("http://pelorin.example/rest"));
    // An empty parameter list must give the same address as no list at all, without a trailing
    // question mark.
    TURIParams empty;
    EXPECT_EQ(svc.BuildURI(QString(), &empty), QStringLiteral("http://pelorin.example/rest"));
    TURIParams params;
    params.Add(QStringLiteral("id"), QStringLiteral("a b&c"));
    params.Add(QStringLiteral("flag"), QString());
    // A slash joins the path to the base address. In the query the blank becomes a plus sign, the
    // ampersand %26, and a parameter with an empty value appears as its bare name without an
    // equals sign.
    EXPECT_EQ(svc.BuildURI(QStringLiteral("snippets/12"), &params),
              QStringLiteral("http://pelorin.example/rest/snippets/12?id=a+b%26c&flag"));
}

TEST_F(WebServiceTest, CommandsArePostedAsFormsAndTheFormTypeIsClearedAfterwards)
{
    // The handler captures this by reference, so changing it later switches the server between
    // success and failure.
    int status = 200;
    TWebTestServer server([&](const TTestRequest& r) {
        if (status != 200)
            return TWebTestServer::Response(status, "Internal Server Error", "");
        // Echoes the body after a zero status, so the parsed response shows exactly what was
        // posted.
        return TWebTestServer::Ok("\r\n0\r\nreceived " + r.Body + "\r\n",
                                  {"Content-Type: text/plain; charset=UTF-8"});
    });
    TTestService svc(InfoFor(server));

    TURIParams params;
    // The accented letter is encoded as the two UTF-8 bytes C3 and A9, the ampersand as %26 so
    // that it cannot be taken for a separator.
    params.Add(QStringLiteral("name"), QStringLiteral("Caf\u00e9 & co"));
    params.Add(QStringLiteral("empty"), QString());
    QStringList response;
    // The command name is added behind the given parameters as "cmd=info".
    svc.PostCommand(QStringLiteral("info"), params, response);
    EXPECT_EQ(response,
              QStringList{QStringLiteral("received name=Caf%C3%A9+%26+co&empty&cmd=info")});
    EXPECT_EQ(svc.ResponseCharSet(), QStringLiteral("UTF-8"));

    // A raw post uses the type that the client holds, in contrast to a command, which sets the
    // form type itself.
    svc.Client().SetContentType(QStringLiteral("text/plain"));
    svc.PostStdData("raw\x01", response);
    EXPECT_EQ(response, QStringList{QStringLiteral("received raw\x01")});

    status = 500;
    TURIParams again;
    // A bad HTTP status is raised as such, before the body is looked at as a service answer.
    EXPECT_THROW(svc.PostCommand(QStringLiteral("fails"), again, response), EHTTPError);
    status = 200;
    svc.PostStdData("later", response);

    // The failed post was received too, so it counts as the third of the four.
    ASSERT_EQ(server.Requests().size(), 4);
    const TTestRequest& form = server.Requests()[0];
    EXPECT_EQ(form.Method, "POST");
    EXPECT_EQ(form.Target, "/websvc/test");
    EXPECT_EQ(form.Headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(form.Headers.value("accept"), "text/*, */*");
    EXPECT_EQ(form.Headers.value("user-agent"), "Pelorin-Test");
    EXPECT_EQ(server.Requests()[1].Headers.value("content-type"), "text/plain");
    EXPECT_EQ(server.Requests()[2].Headers.value("content-type"),
              "application/x-www-form-urlencoded");
    // The failed form post still cleared its type: the raw post is not sent as a form.
    EXPECT_EQ(server.Requests()[3].Headers.value("content-type"), "application/octet-stream");
    // The text/plain set by hand is not brought back after a command: the type is left empty, and
    // a post with an empty type goes out as application/octet-stream.
    EXPECT_EQ(svc.Client().ContentType(), QString());
}

TEST_F(WebServiceTest, ServiceErrorsAndGetRequestsOverTheWire)
{
    TWebTestServer server([](const TTestRequest& r) {
        // A GET is answered without a status line, since its text is handed to the caller
        // unparsed.
        if (r.Method == "GET")
            return TWebTestServer::Ok("got " + r.Target);
        return TWebTestServer::Ok("42\r\nUnknown command");
    });
    TTestService svc(InfoFor(server));
    TURIParams query;
    query.Add(QStringLiteral("q"), QStringLiteral("x y"));
    // The path is appended to the service address and the query encoded as in a built URI.
    EXPECT_EQ(svc.GetText(QStringLiteral("item"), &query),
              QStringLiteral("got /websvc/test/item?q=x+y"));

    TURIParams params;
    QStringList response;
    try {
        svc.PostCommand(QStringLiteral("nonsense"), params, response);
        ADD_FAILURE() << "no error";
    } catch (const EWebServiceError& e) {
        // The exchange itself succeeded with status 200. The error lies in the answer's first
        // line, 42, and its message in the second.
        EXPECT_EQ(e.ErrorCode(), 42);
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown command"));
    }
}

TEST_F(WebServiceTest, ProgressIsReportedOnlyWhileWanted)
{
    TWebTestServer server(
        [](const TTestRequest&) { return TWebTestServer::Ok("0\r\n" + QByteArray(5000, 'z')); });
    TTestService svc(InfoFor(server));
    QList<qint64> received;
    svc.SetOnProgress([&](TBaseWebService* sender, qint64 toDate, qint64 expected) {
        EXPECT_EQ(sender, &svc);
        // Three bytes for "0" and its line end plus 5000 for the filler give 5003.
        EXPECT_EQ(expected, 5003);
        received.append(toDate);
    });
    QStringList response;
    svc.PostStdData("x", response);
    // Setting a handler is not enough: without the wish for progress, it is not called.
    EXPECT_TRUE(received.isEmpty());

    // Takes effect for the next call on the same service, with no need to create it again.
    svc.SetWantProgress(true);
    svc.PostStdData("x", response);
    ASSERT_FALSE(received.isEmpty());
    EXPECT_EQ(received.first(), 0);
    EXPECT_EQ(received.last(), 5003);
}

TEST_F(WebServiceTest, XMLRequestorParsesTheDecodedDocumentAndWrapsErrors)
{
    // The declaration claims ISO-8859-1, while the bytes are UTF-16LE as the header says. The
    // header must win, and the declaration must not matter once the text is decoded. The euro
    // sign, absent from ISO-8859-1, would reveal a mistake.
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                       "<rss><title>Caf\u00e9 \u20ac</title></rss>");
    TWebTestServer server([&](const TTestRequest& r) {
        if (r.Target == "/good")
            return TWebTestServer::Ok(TEncoding::Unicode()->GetBytes(xml),
                                      {"Content-Type: application/xml; charset=UTF-16LE"});
        // The title is not closed before the outer element ends, so the answer arrives with status
        // 200 but cannot be parsed.
        if (r.Target == "/bad")
            return TWebTestServer::Ok("<rss><title>unclosed</rss>");
        return TWebTestServer::Response(404, "Not Found", "");
    });
    TXMLRequestor requestor;
    const auto doc = requestor.GetDocument(server.URL(QStringLiteral("/good")));
    EXPECT_EQ(doc->DocumentElement().firstChildElement(QStringLiteral("title")).text(),
              QStringLiteral("Caf\u00e9 \u20ac"));
    ASSERT_FALSE(server.Requests().isEmpty());
    EXPECT_EQ(server.Requests()[0].Headers.value("accept"), "application/xml, */*");
    // The content type is sent although this request has no body.
    EXPECT_EQ(server.Requests()[0].Headers.value("content-type"), "application/xml");

    try {
        requestor.GetDocument(server.URL(QStringLiteral("/missing")));
        ADD_FAILURE() << "no error";
    } catch (const EXMLRequestor& e) {
        // The HTTP error is turned into the requestor's own class with its message unchanged, so a
        // caller needs to catch just one type.
        EXPECT_EQ(e.Message(), QStringLiteral("HTTP/1.1 404 Not Found"));
    }
    try {
        requestor.GetDocument(server.URL(QStringLiteral("/bad")));
        ADD_FAILURE() << "no error";
    } catch (const EXMLRequestor& e) {
        // The wording comes from the XML parser, so the test asks only that there is some.
        EXPECT_FALSE(e.Message().isEmpty());
    }
}
