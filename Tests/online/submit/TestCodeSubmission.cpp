// Code submission: the e-mail rule, the export document built from the chosen snippets and the
// user's details, and the post to a loopback server playing the submission service.

#include "../../database/dbobject/DBTestHelpers.h"
#include "../web/WebTestServer.h"

#include "UCodeImportExport.h"
#include "UCodeSubmission.h"
#include "UEmailHelper.h"
#include "Web.UCodeSubmitter.h"
#include "Web.UExceptions.h"

namespace
{
// The settings of the test's own folders, so that no proxy or web host of the user's is used.
class TSettingsEnv : public SettingsTest
{
public:
    // Test declares TestBody as pure virtual, so this empty override is what lets the class be
    // created as a plain member of another fixture.
    void TestBody() override {}
    using SettingsTest::SetUp;
    using SettingsTest::TearDown;
};

// Makes ScriptURI callable from a test, so the address can be checked without sending anything.
class TURIOpener : public TCodeSubmitter
{
public:
    using TBaseWebService::ScriptURI;
    using TCodeSubmitter::TCodeSubmitter;
};

// Only the address is replaced by the loopback server's. The user agent and media type stay those
// of TCodeSubmitter, so the header checks below test the real values.
TWebServiceInfo InfoFor(const TWebTestServer& server)
{
    return TWebServiceInfo(server.URL(QStringLiteral("/websvc/pelorin-submitter")),
                           QString::fromLatin1(TCodeSubmitter::UserAgent),
                           QString::fromLatin1(TCodeSubmitter::MediaType));
}

// Runs the call and answers the text of the assertion it raises. The marker returned when none is
// raised equals no expected message, so a missing assertion shows up as a failed comparison; other
// exceptions pass through.
QString AssertionText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EAssertionFailed& e) {
        return e.Message();
    }
    return QStringLiteral("<no assertion>");
}
} // namespace

class CodeSubmissionTest : public dbtest::DatabaseTest
{
protected:
    void SetUp() override
    {
        // The framework calls SetUp only on the fixture itself, so the member's is called by hand.
        // It comes before the database's set-up, and TearDown undoes the two in reverse order.
        fEnv.SetUp();
        DatabaseTest::SetUp();
        // The angle brackets and quotes in this source have to survive being written into the
        // export document and read back.
        dbtest::Edit()->AddSnippet(
            "Greet",
            dbtest::EditData("user", "procedure Greet;\r\nbegin\r\n  WriteLn('<hi>');\r\nend;"));
        dbtest::Edit()->AddSnippet("Helper",
                                   dbtest::EditData("user", "procedure Helper;\r\nbegin\r\nend;"));
        // Added against ID order on purpose of the check further down: Helper goes in first, yet
        // Greet is expected first in the export.
        fChosen.Add(dbtest::Find("Helper"));
        fChosen.Add(dbtest::Find("Greet"));
    }
    void TearDown() override
    {
        DatabaseTest::TearDown();
        fEnv.TearDown();
    }

    TSettingsEnv fEnv;
    TSnippetList fChosen; // does not own its snippets
};

TEST(EmailHelper, AddressesNeedTextAroundTheAtAndTwoCharactersAfterTheLastDot)
{
    struct
    {
        const char* Email;
        bool Valid;
    } cases[] = {
        {"a@b.cd", true},   {"jo.bloggs@mail.example.org", true},
        {"a@b.c.de", true}, {"@b.cd", false},
        {"a@.cd", false},   {"a@b.c", false},
        {"a.b@cd", false}, // the last dot comes before the "@"
        {"a@bcd", false},   {"abc.de", false},
        {"", false},        {" a@b.c ", true}, // blanks count: the caller trims first
        {"a@b.c ", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidEmailAddress(QString::fromLatin1(c.Email)), c.Valid) << c.Email;
}

TEST_F(CodeSubmissionTest, ServiceLivesOnTheWebHost)
{
    // The submitter is made without service details, so it has to work out the address itself from
    // the web host in force.
    EXPECT_EQ(TURIOpener().ScriptURI(),
              QStringLiteral("http://pelorin.example/websvc/pelorin-submitter"));
}

TEST_F(CodeSubmissionTest, TheRequestCarriesTheExportOfTheChosenSnippetsAndTheUsersDetails)
{
    // Each text is padded with different white space (blanks, a tab, line breaks) to show that
    // Build trims all three before they enter the document.
    const TEncodedData data = TCodeSubmission::Build(&fChosen, QStringLiteral("  Jo Bloggs "),
                                                     QStringLiteral(" jo@example.com\t"),
                                                     QStringLiteral("\r\n Two snippets. \r\n"));
    EXPECT_EQ(data.EncodingType(), TEncodingType::etUTF8);

    // The first line of the answer is the status, where 0 means success; the text after it must
    // not disturb that.
    TWebTestServer server([](const TTestRequest&) {
        return TWebTestServer::Ok("0\r\nThank you", {"Content-Type: text/plain; charset=utf-8"});
    });
    TCodeSubmitter submitter(InfoFor(server));
    TCodeSubmission::Submit(submitter, data);

    ASSERT_EQ(server.Requests().size(), 1);
    const TTestRequest& req = server.Requests()[0];
    EXPECT_EQ(req.Method, "POST");
    EXPECT_EQ(req.Target, "/websvc/pelorin-submitter");
    EXPECT_EQ(req.Headers.value("user-agent"), "Corvane-PLSubmitter-v1");
    EXPECT_TRUE(req.Headers.value("accept").startsWith("text/xml"))
        << req.Headers.value("accept").toStdString();
    // The body has to be the built document byte for byte, with no re-encoding on the way.
    EXPECT_EQ(req.Body, data.Data());

    // What arrives is an export file that reads back whole.
    TUserInfo info;
    TSnippetInfoList snippets;
    // Reading the body with the importer checks its meaning rather than its layout, so the test
    // does not depend on how the document is formatted.
    TCodeImporter::ImportData(info, snippets, req.Body);
    EXPECT_EQ(info.Details.Name(), "Jo Bloggs");
    EXPECT_EQ(info.Details.Email(), "jo@example.com");
    EXPECT_EQ(info.Comments, "Two snippets.");
    ASSERT_EQ(snippets.size(), 2);
    // The list keeps its snippets in ID order, and the file follows the list.
    EXPECT_EQ(snippets[0].Name, "Greet");
    EXPECT_EQ(snippets[1].Name, "Helper");
    EXPECT_EQ(snippets[0].Data.Props.SourceCode,
              "procedure Greet;\r\nbegin\r\n  WriteLn('<hi>');\r\nend;");
}

TEST_F(CodeSubmissionTest, AnswersAndErrorsOfTheService)
{
    // The four ways a submission can end. Each but Ok corresponds to one exception type caught
    // below.
    enum TOutcome
    {
        Ok,
        Failure,
        ServiceError,
        HTTPError
    };
    struct
    {
        const char* Name;
        QByteArray Response;
        TOutcome Outcome;
        const char* Message;
        // Compared only for ServiceError, the one outcome that carries a code from the service;
        // the other cases leave it at 0.
        int Code = 0;
    } cases[] = {
        {"success", TWebTestServer::Ok("0"), Ok, nullptr},
        {"success with payload", TWebTestServer::Ok("\r\n0\r\nqueued as 17\r\n"), Ok, nullptr},
        {"refused", TWebTestServer::Ok("101\r\nToo many submissions today"), ServiceError,
         "Too many submissions today", 101},
        {"empty", TWebTestServer::Ok(""), Failure, "Empty response received from web service"},
        {"not a status", TWebTestServer::Ok("<html>Welcome</html>"), Failure,
         "Web service returned response with bad status code"},
        {"HTTP 500", TWebTestServer::Response(500, "Internal Server Error", "broken"), HTTPError,
         "Submission failed because web server reported HTTP Error 500: HTTP/1.1 500 Internal "
         "Server Error"},
        {"HTTP 404", TWebTestServer::Response(404, "Not Found", ""), HTTPError,
         "Submission failed because web server reported HTTP Error 404: HTTP/1.1 404 Not Found"},
    };
    // Built once and posted in every case, since only the answer varies. The empty comments are
    // accepted, unlike an empty name or address.
    const TEncodedData data = TCodeSubmission::Build(&fChosen, QStringLiteral("Jo"),
                                                     QStringLiteral("jo@example.com"), {});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TWebTestServer server([&c](const TTestRequest&) { return c.Response; });
        TCodeSubmitter submitter(InfoFor(server));
        try {
            TCodeSubmission::Submit(submitter, data);
            // Reached only when Submit returns normally, so a case that should have raised an
            // error fails here.
            EXPECT_EQ(c.Outcome, Ok);
        } catch (const ECodeSubmitDlg& e) {
            // An HTTP status such as 500 arrives as the dialogue's own exception, with the status
            // line in its message, and not as a web service error.
            EXPECT_EQ(c.Outcome, HTTPError);
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.Message));
        } catch (const EWebServiceError& e) {
            // The service answered properly but refused: for "101" followed by a text, the number
            // becomes the error code and the text the message.
            EXPECT_EQ(c.Outcome, ServiceError) << e.Message().toStdString();
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.Message));
            EXPECT_EQ(e.ErrorCode(), c.Code);
        } catch (const EWebServiceFailure& e) {
            // The answer could not be understood at all, being empty or not starting with a
            // number.
            EXPECT_EQ(c.Outcome, Failure) << e.Message().toStdString();
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.Message));
        }
        // Exactly one request whatever the outcome: the submitter does not retry by itself, and
        // each error above really followed a post.
        EXPECT_EQ(server.Requests().size(), 1);
    }
}

TEST_F(CodeSubmissionTest, NothingIsBuiltOrSentWithoutSnippetsDetailsOrData)
{
    TSnippetList none;
    // Each call below has one bad argument and good ones otherwise, so the message shows which
    // check stopped it.
    EXPECT_EQ(AssertionText([&] {
                  TCodeSubmission::Build(&none, QStringLiteral("Jo"), QStringLiteral("jo@ex.com"),
                                         {});
              }),
              "TCodeSubmitDlg.BuildSubmission: No snippets selected");
    EXPECT_EQ(AssertionText([&] {
                  TCodeSubmission::Build(&fChosen, QStringLiteral(" \t"),
                                         QStringLiteral("jo@ex.com"), {});
              }),
              "TCodeSubmitDlg.BuildSubmission: No user name provided");
    // Judged after trimming: " a@b.c " passes the rule only thanks to its blank.
    for (const char* email : {"", " a@b.c ", "jo.example.com"}) {
        EXPECT_EQ(AssertionText([&] {
                      TCodeSubmission::Build(&fChosen, QStringLiteral("Jo"),
                                             QString::fromLatin1(email), {});
                  }),
                  "TCodeSubmitDlg.BuildSubmission: Invalid or no email address specified")
            << email;
    }

    // This server would accept anything, so the empty request list at the end can only mean that
    // nothing was posted.
    TWebTestServer server([](const TTestRequest&) { return TWebTestServer::Ok("0"); });
    TCodeSubmitter submitter(InfoFor(server));
    // Data without bytes is refused by the submitter itself, independently of the checks in Build.
    EXPECT_EQ(AssertionText([&] { submitter.SubmitData(QByteArray()); }),
              "TCodeSubmitter.Subscribe: Data stream is nil");
    EXPECT_TRUE(server.Requests().isEmpty());
}
