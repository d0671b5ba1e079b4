/*
 * Exercises the HTTP client against a server in the test process: a handler turns a parsed request
 * into raw answer bytes, and the test then reads the recorded requests to see what was sent.
 * Except in the worker test at the end, client and server share one thread, so the blocking client
 * call must let that thread's events run or no answer would come. Failures are caught as
 * exceptions and their message texts compared. The loops over case tables build a new server and
 * client in each pass, so request counts, headers and limits do not carry over.
 */
#include "WebTestServer.h"

#include "QvMD5.h"
#include "UEncodings.h"
#include "USettings.h"
#include "Web.UCharEncodings.h"
#include "Web.UExceptions.h"
#include "Web.UHTTPEx.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QThread>
#include <functional>
#include <gmock/gmock.h>

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace
{
// Gives the matchers and failure messages a type that they can compare and print as readable text.
std::string S(const QString& s)
{
    return s.toStdString();
}

// Encodes the raw digest bytes, not their hexadecimal text. The length is not checked here, which
// lets a test build a header from a truncated digest.
QByteArray MD5Header(const QByteArray& digestBytes)
{
    return "Content-MD5: " + digestBytes.toBase64();
}
} // namespace

class HTTPExTest : public WebTest
{
};

TEST_F(HTTPExTest, GetAndPostSendTheProgramsHeadersAndBodies)
{
    // The answer tells the two methods apart, and a POST gets its own body back, so the client's
    // return value also proves that the body arrived.
    TWebTestServer server([](const TTestRequest& r) {
        return TWebTestServer::Ok(r.Method == "POST" ? "posted:" + r.Body : "got it");
    });
    ASSERT_TRUE(server.IsListening());
    THTTPEx http;
    http.SetUserAgent(QStringLiteral("Pelorin-Test/1.0"));
    http.SetMediaType(QStringLiteral("text/*"));

    EXPECT_EQ(http.GetRaw(server.URL(QStringLiteral("/a?x=1"))), QByteArray("got it"));
    // Set between the two calls on purpose: the GET must go out without a content type, the POST
    // with this one, while the user agent set earlier applies to both.
    http.SetContentType(QStringLiteral("application/octet-stream"));
    // The length 7 is two control bytes, one blank and four letters. The answer names no character
    // set, so it is read as ISO-8859-1, where bytes 1 and 2 become the characters of the same
    // number.
    EXPECT_EQ(http.PostText(server.URL(QStringLiteral("/b")), QByteArray("\x01\x02 data", 7)),
              QStringLiteral("posted:\x01\x02 data"));

    // Stops the test here if a request is absent, because the indexing below would run past the
    // end of the list.
    ASSERT_EQ(server.Requests().size(), 2);
    const TTestRequest& get = server.Requests()[0];
    EXPECT_EQ(get.Method, "GET");
    EXPECT_EQ(get.Target, "/a?x=1");
    EXPECT_EQ(get.Headers.value("user-agent"), "Pelorin-Test/1.0");
    EXPECT_EQ(get.Headers.value("accept"), "text/*, */*");
    EXPECT_EQ(get.Headers.value("accept-charset"),
              "ASCII, ISO-8859-1, UTF-8, UTF-16BE, UTF-16LE, Windows-1252");
    EXPECT_EQ(get.Headers.value("accept-language"), "en-gb, en;q=0.8");
    EXPECT_FALSE(get.Headers.contains("content-type"));
    const TTestRequest& post = server.Requests()[1];
    EXPECT_EQ(post.Method, "POST");
    EXPECT_EQ(post.Target, "/b");
    EXPECT_EQ(post.Body, QByteArray("\x01\x02 data", 7));
    EXPECT_EQ(post.Headers.value("content-type"), "application/octet-stream");
    EXPECT_EQ(post.Headers.value("user-agent"), "Pelorin-Test/1.0");
}

TEST_F(HTTPExTest, FailingStatusesRaiseHTTPErrorWithCodeAndStatusLine)
{
    struct
    {
        // A redirect counts as a failure just like 404 and 500. The Location header is sent with
        // all three, but only for 302 would a client be tempted to follow it.
        int Status;
        QByteArray Reason;
    } cases[] = {{404, "Not Found"}, {500, "Internal Server Error"}, {302, "Found"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Status);
        TWebTestServer server([&](const TTestRequest&) {
            return TWebTestServer::Response(c.Status, c.Reason, "nope",
                                            {"Location: http://127.0.0.1:1/elsewhere"});
        });
        THTTPEx http;
        // The try block is used instead of EXPECT_THROW because the code and message of the
        // exception are examined too. ADD_FAILURE throws nothing by default, so reaching it is
        // reported as a missing exception.
        try {
            http.GetText(server.URL());
            ADD_FAILURE() << "no error";
        } catch (const EHTTPError& e) {
            EXPECT_EQ(e.HTTPErrorCode(), c.Status);
            // For the first case this is "HTTP/1.1 404 Not Found": the status line as sent,
            // without the body "nope".
            EXPECT_EQ(S(e.Message()),
                      "HTTP/1.1 " + std::to_string(c.Status) + " " + c.Reason.toStdString());
        }
        // The redirect is not followed.
        EXPECT_EQ(server.Requests().size(), 1);
    }
}

TEST_F(HTTPExTest, RefusedConnectionAndTimeOutAreConnectionErrors)
{
    const QString prefix = QStringLiteral(
        "There was a problem accessing the internet. Please check your web connection. If you "
        "are using a proxy server please check its configuration.\r\n\r\nThe error reported by "
        "the system was: ");
    // Port 0 lets the system pick a free port. The probe is destroyed at the end of the block,
    // which closes the port, so the connection made next finds nobody listening there.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    THTTPEx http;
    try {
        http.GetRaw(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
        ADD_FAILURE() << "no error";
    } catch (const EWebConnectionError& e) {
        // Only the start and the end are compared, which leaves room for other words between the
        // fixed introduction and the system's reason.
        EXPECT_THAT(S(e.Message()), StartsWith(S(prefix)));
        EXPECT_THAT(S(e.Message()), EndsWith("Connection refused."));
    }

    // The handler returns no bytes, so the client connects and sends its request but gets no
    // answer.
    TWebTestServer silent([](const TTestRequest&) { return QByteArray(); });
    // The time-out is in milliseconds, while the message counts whole seconds: 300 is reported as
    // 1, not as 0.
    http.SetTimeout(300);
    try {
        http.GetRaw(silent.URL());
        ADD_FAILURE() << "no error";
    } catch (const EWebConnectionError& e) {
        EXPECT_EQ(S(e.Message()), S(prefix) + "The server did not answer within 1 seconds.");
    }
    // The request did arrive, so the error came from waiting for the answer and not from
    // connecting. It was also not sent a second time.
    EXPECT_EQ(silent.Requests().size(), 1);
}

TEST_F(HTTPExTest, ContentMD5IsCheckedWhenSent)
{
    const QByteArray body = "the payload";
    const QByteArray good = TQvMD5::Calculate(body).ToBytes();
    // A well-formed digest of other content: it passes the format check and differs only in value.
    const QByteArray wrong = TQvMD5::Calculate(QByteArray("another")).ToBytes();
    // Two different errors: this one for a header that does not yield a whole digest, the next for
    // a whole digest that does not match the body.
    const char* notSent = "Validation error: checksum not transmitted correctly.";
    const char* failed =
        "Validation error: checksum failed. This may have been a transmission error.";
    // The last case drops one of the 16 digest bytes. The remaining 15 still form valid Base64 of
    // 20 characters, so only a check of the decoded length can reject it.
    struct
    {
        const char* Name;
        QList<QByteArray> Headers;
        const char* Error; // nullptr: accepted
    } cases[] = {
        {"no header", {}, nullptr},
        {"right digest", {MD5Header(good)}, nullptr},
        {"wrong digest", {MD5Header(wrong)}, failed},
        {"not Base64", {"Content-MD5: ***not base64***"}, notSent},
        {"too short", {MD5Header(good.left(15))}, notSent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TWebTestServer server(
            [&](const TTestRequest&) { return TWebTestServer::Ok(body, c.Headers); });
        THTTPEx http;
        try {
            // Both checks run when no exception came. The second one then catches a case that
            // should have been refused but was accepted.
            EXPECT_EQ(http.GetRaw(server.URL()), body);
            EXPECT_EQ(c.Error, nullptr) << "accepted";
        } catch (const EWebTransmissionError& e) {
            // Must come before the comparison below, which would otherwise build a string from a
            // null pointer.
            ASSERT_NE(c.Error, nullptr) << S(e.Message());
            EXPECT_EQ(S(e.Message()), c.Error);
        }
    }
}

TEST_F(HTTPExTest, TextIsDecodedByTheResponsesCharSet)
{
    // The euro sign separates the sets: it is byte 80 in Windows-1252 but has no place in
    // ISO-8859-1. The cases that fall back to ISO-8859-1 therefore use byte A4, which reads as the
    // currency sign U+00A4.
    const QString text = QStringLiteral("caf\u00e9 \u20ac");
    struct
    {
        QByteArray ContentType;
        QByteArray Body;
        // The name as the server spelled it, with quotes removed but case and alias kept. Without
        // a charset in the answer, it is the default ISO-8859-1.
        QString CharSet;
    } cases[] = {
        {"text/plain; charset=UTF-16LE", TEncoding::Unicode()->GetBytes(text), "UTF-16LE"},
        {"text/plain; charset=\"utf-8\"", text.toUtf8(), "utf-8"},
        {"text/plain; charset=windows-1252", "caf\xe9 \x80", "windows-1252"},
        // The other names servers send for the same sets.
        {"text/html; charset=utf8", text.toUtf8(), "utf8"},
        {"text/plain; charset=cp1252", "caf\xe9 \x80", "cp1252"},
        {"text/plain", "caf\xe9 \xa4", "ISO-8859-1"},
        {"", "caf\xe9 \xa4", "ISO-8859-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ContentType.toStdString());
        TWebTestServer server([&](const TTestRequest&) {
            // An empty type means that the handler adds no Content-Type header, which is a
            // different case from a header without a charset.
            return TWebTestServer::Ok(c.Body,
                                      c.ContentType.isEmpty()
                                          ? QList<QByteArray>{}
                                          : QList<QByteArray>{"Content-Type: " + c.ContentType});
        });
        THTTPEx http;
        const QString got = http.GetText(server.URL());
        EXPECT_EQ(http.ResponseCharSet(), c.CharSet);
        EXPECT_EQ(got, c.CharSet == QLatin1String("ISO-8859-1") ? QStringLiteral("caf\u00e9 \u00a4")
                                                                : text);
    }

    // ASCII and Latin-1 under their common aliases: each byte as its own set reads it.
    const struct
    {
        const char* CharSet;
        // Bytes E9 and 80 lie outside ASCII and become question marks. Latin-1 maps a byte to the
        // code point of equal value, so 80 gives U+0080 here and not the euro sign of
        // Windows-1252.
        QString Text;
    } aliases[] = {
        {"US-ASCII", QStringLiteral("caf? ?")},
        {"latin1", QStringLiteral("caf\u00e9 \u0080")},
    };
    for (const auto& a : aliases) {
        SCOPED_TRACE(a.CharSet);
        TWebTestServer server([&](const TTestRequest&) {
            return TWebTestServer::Ok(
                "caf\xe9 \x80", {"Content-Type: text/plain; charset=" + QByteArray(a.CharSet)});
        });
        THTTPEx http;
        EXPECT_EQ(http.GetText(server.URL()), a.Text);
    }
}

TEST_F(HTTPExTest, AnUnknownCharSetIsAWebErrorNamingIt)
{
    TWebTestServer koi(
        [](const TTestRequest&) {
            return TWebTestServer::Ok("x", {"Content-Type: text/plain; charset=\"KOI8-R\""});
        },
        3);
    THTTPEx http;
    EXPECT_EQ(http.GetRaw(koi.URL()), QByteArray("x")); // bytes need no character set
    // Wrapping the calls as functions without a result lets one loop apply the same check to GET
    // and POST, since both must decode the answer.
    const std::function<void()> calls[] = {[&] { http.GetText(koi.URL()); },
                                           [&] { http.PostText(koi.URL(), "q"); }};
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const EWebError& e) {
            // The header's own quotes are stripped before the message puts its quotes around the
            // name, so they do not appear twice.
            EXPECT_EQ(S(e.Message()), "The web server answered in the character set \"KOI8-R\", "
                                      "which the program cannot read");
        }
    }
}

TEST_F(HTTPExTest, OversizedAndMalformedAnswersAreRefusedWithWebErrors)
{
    struct
    {
        const char* Name;
        // The complete answer as it goes over the wire. The first case announces 5000 bytes but
        // sends ten, so it must be refused on the announcement. The second sends 1500 bytes with
        // no announced length, so the excess shows only while reading.
        QByteArray Raw;
        const char* Message; // nullptr: any message (the network layer's own words)
    } cases[] = {
        {"announced too large", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n0123456789",
         "The web server's answer is larger than 1000 bytes and was refused"},
        {"grows too large",
         TWebTestServer::Ok(QByteArray(1500, 'x'))
             .replace("Content-Length: 1500\r\n", "Connection: close\r\n"),
         "The web server's answer is larger than 1000 bytes and was refused"},
        {"bad status line", "HTTP/1.1 abc\r\n\r\n", nullptr},
        {"no HTTP at all", "garbage garbage\r\n\r\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TWebTestServer server([&](const TTestRequest&) { return c.Raw; });
        THTTPEx http;
        http.SetMaxResponseSize(1000);
        // Bounds the wait if a malformed answer leaves the client expecting more data.
        http.SetTimeout(5000);
        try {
            http.GetRaw(server.URL());
            ADD_FAILURE() << "no error";
        } catch (const EWebError& e) {
            EXPECT_FALSE(e.Message().isEmpty());
            if (c.Message) {
                EXPECT_EQ(S(e.Message()), c.Message);
            }
        }
    }
}

TEST_F(HTTPExTest, ProgressStartsAtZeroAndEndsAtExpected)
{
    const QByteArray body(200000, 'p');
    TWebTestServer server([&](const TTestRequest&) { return TWebTestServer::Ok(body); });
    QList<std::pair<qint64, qint64>> calls;
    THTTPEx http([&](qint64 received, qint64 expected) { calls.append({received, expected}); });
    EXPECT_EQ(http.GetRaw(server.URL()).size(), body.size());
    // The first and last calls are examined separately, so a single call at the end would not be
    // enough.
    ASSERT_GE(calls.size(), 2);
    // The full size is already known when nothing has been received: the pair is (0, 200000), and
    // the last one is (200000, 200000).
    EXPECT_EQ(calls.first(), std::make_pair(qint64(0), qint64(body.size())));
    EXPECT_EQ(calls.last(), std::make_pair(qint64(body.size()), qint64(body.size())));
    // Equal neighbours are allowed, as a handler may be called twice with the same count, but the
    // count must not go back.
    for (qsizetype i = 1; i < calls.size(); ++i)
        EXPECT_LE(calls[i - 1].first, calls[i].first);

    // An error in the progress handler ends the request and reaches the caller unchanged.
    THTTPEx failing([](qint64, qint64) { throw EValidation("cancelled by handler"); });
    EXPECT_THROW(failing.GetRaw(server.URL()), EValidation);
}

TEST_F(HTTPExTest, ProxyFromTheSettingsCarriesTheRequestAndCredentials)
{
    // The test server plays the proxy: it asks for credentials, then answers when they are right.
    const QByteArray right = "Basic " + QByteArray("alice:s3cret pass").toBase64();
    // Answers 407 until the expected credentials arrive. The client may thus need two requests for
    // one page, a first one without credentials and a repeat with them.
    TWebTestServer proxy([&](const TTestRequest& r) {
        if (r.Headers.value("proxy-authorization") != right)
            return TWebTestServer::Response(407, "Proxy Authentication Required", "",
                                            {"Proxy-Authenticate: Basic realm=\"test\""});
        return TWebTestServer::Ok("via proxy");
    });
    // Replaces the stored proxy settings. It is called before a client is created, so that the
    // client finds the new values saved.
    const auto useProxy = [&](const QString& password) {
        auto section = Settings()->EmptySection(TSettingsSectionId::ssProxyServer);
        section->SetBoolean(QStringLiteral("UseProxy"), true);
        section->SetString(QStringLiteral("IPAddress"), QStringLiteral("127.0.0.1"));
        section->SetInteger(QStringLiteral("Port"), proxy.Port());
        section->SetString(QStringLiteral("UserName"), QStringLiteral("alice"));
        section->SetEncryptedString(QStringLiteral("Password"), password);
        section->Save();
    };
    useProxy(QStringLiteral("s3cret pass"));
    {
        THTTPEx http;
        // The host is never resolved: the proxy is asked for it.
        EXPECT_EQ(http.GetText(QStringLiteral("http://pelorin.example/feed")),
                  QStringLiteral("via proxy"));
        // No exact count is required because of the possible challenge round. The last request is
        // the one that was let through.
        ASSERT_FALSE(proxy.Requests().isEmpty());
        const TTestRequest& last = proxy.Requests().last();
        // A proxy receives the full address in the request line, whereas a direct request carries
        // just the path, as in "/a?x=1".
        EXPECT_EQ(last.Target, "http://pelorin.example/feed");
        EXPECT_EQ(last.Headers.value("proxy-authorization"), right);
    }

    // Refused credentials are a web error that does not give the password away.
    useProxy(QStringLiteral("wrong secret"));
    THTTPEx http;
    try {
        http.GetText(QStringLiteral("http://pelorin.example/feed"));
        ADD_FAILURE() << "no error";
    } catch (const EWebError& e) {
        EXPECT_FALSE(e.Message().contains(QStringLiteral("secret"))) << S(e.Message());
    }
}

TEST_F(HTTPExTest, AClientWorksInTheThreadThatCreatedIt)
{
    TWebTestServer server([](const TTestRequest&) { return TWebTestServer::Ok("from a worker"); });
    QString got;
    // The client is created inside the function and not outside it, so that it belongs to the
    // worker thread.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        THTTPEx http;
        // Also keeps the test from hanging: without an answer the call ends with an exception, the
        // worker finishes and the loop below quits.
        http.SetTimeout(10000);
        try {
            got = http.GetText(server.URL());
        } catch (const std::exception& e) {
            // An exception must not leave the thread function, as that would end the program. Its
            // text goes into the result, where the final comparison shows it.
            got = ExceptionMessage(e);
        }
    }));
    // This thread's loop must run meanwhile: it serves the requests.
    QEventLoop loop;
    // Connected before the start so that the signal cannot be missed. It comes from another thread
    // and is queued, so it still ends the loop if the worker finishes before exec is entered.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // The signal is sent shortly before the thread has fully ended. Waiting makes it certain that
    // the result is written and that the thread object may be destroyed.
    worker->wait();
    EXPECT_EQ(got, QStringLiteral("from a worker"));
}
