/*
 * Checks the client of the program-update service, and the checker built on it, against a loopback
 * web server. The handler chooses its reply by the "cmd" form parameter; a reply starts with a
 * status line, where 0 means success and is followed by the value, and another number is an error
 * code followed by its message. Tests then read the recorded requests to see which commands were
 * sent, in what order and with what parameters. Versions to compare are derived from the running
 * program, so the cases hold whatever its release is.
 */
#include "UpdatesTestEnv.h"

#include "UAppInfo.h"
#include "UDelphiRTL.h"
#include "UProgramUpdateChecker.h"
#include "USettings.h"
#include "Web.UExceptions.h"
#include "Web.UProgramUpdateMgr.h"

namespace
{
TVersionNumber Running()
{
    return TVersionNumber::Parse(TAppInfo::ProgramReleaseVersion());
}

TVersionNumber Next(TVersionNumber v)
{
    ++v.V3;
    return v;
}

// A program-update service answering "version" with Version and "downloadurl" with URL.
TWebTestServer::THandler Service(const QString& version, const QString& url)
{
    // Captured by value, because the server calls the handler after this function has returned.
    return [version, url](const TTestRequest& req) {
        const QString cmd = ParamOf(req, "cmd");
        if (cmd == QLatin1String("version"))
            return TWebTestServer::Ok("0\r\n" + version.toUtf8() + "\r\n");
        // The blanks around the URL make the client trim it: the tests expect the bare address
        // back.
        if (cmd == QLatin1String("downloadurl"))
            return TWebTestServer::Ok("0\r\n " + url.toUtf8() + " \r\n");
        // Commands without a value, such as "stats", get a bare success.
        return TWebTestServer::Ok("0\r\n");
    };
}

QStringList Commands(const TWebTestServer& server)
{
    QStringList cmds;
    for (const TTestRequest& r : server.Requests())
        cmds << ParamOf(r, "cmd");
    return cmds;
}
} // namespace

class ProgramUpdateTest : public WebTest
{
};

TEST_F(ProgramUpdateTest, CommandsCarryTheServiceParameters)
{
    TWebTestServer server(Service(QStringLiteral("1.2.3.4"), QStringLiteral("http://x.test/d")));
    TProgramUpdateMgr mgr(TestServiceInfo(server));
    // The tab must not reach the service as it is: "Ma<tab>nual" is expected to arrive as "Ma
    // nual".
    mgr.SignOn(QStringLiteral("Ma\tnual"));
    EXPECT_EQ(mgr.LatestProgramVersion(), QStringLiteral("1.2.3.4"));
    EXPECT_EQ(mgr.DownloadURL(), QStringLiteral("http://x.test/d"));
    // Asserted, not just expected, because requests 0 to 2 are indexed below.
    ASSERT_EQ(server.Requests().size(), 3);

    for (const TTestRequest& r : server.Requests()) {
        SCOPED_TRACE(ParamOf(r, "cmd").toStdString());
        EXPECT_EQ(r.Method, "POST");
        EXPECT_EQ(ParamOf(r, "api"), QStringLiteral("2"));
        EXPECT_EQ(ParamOf(r, "key"), QString::fromLatin1(TProgramUpdateMgr::cDefaultAPIKey));
        EXPECT_EQ(ParamOf(r, "prog-id"), TAppInfo::ProgramKey());
    }
    const TTestRequest& stats = server.Requests()[0];
    EXPECT_EQ(ParamOf(stats, "cmd"), QStringLiteral("stats"));
    EXPECT_EQ(ParamOf(stats, "prog-ver"), TAppInfo::ProgramReleaseVersion());
    EXPECT_EQ(ParamOf(stats, "caller"), QStringLiteral("Ma nual"));
    EXPECT_FALSE(ParamOf(stats, "os").isEmpty());
    int ieVer = 0;
    // Only the form is checked: the parameter has to be a number, whichever it is.
    EXPECT_TRUE(TryStrToInt(ParamOf(stats, "ie-ver"), ieVer));
    // Signing on sends no channel, while the two queries after it send both channel and edition.
    EXPECT_FALSE(FormOf(stats).hasQueryItem(QStringLiteral("channel")));
    for (int i : {1, 2}) {
        EXPECT_EQ(ParamOf(server.Requests()[i], "channel"), QStringLiteral("4"));
        EXPECT_EQ(ParamOf(server.Requests()[i], "edition"), QStringLiteral("standard"));
    }
    EXPECT_EQ(Commands(server), (QStringList{QStringLiteral("stats"), QStringLiteral("version"),
                                             QStringLiteral("downloadurl")}));
}

TEST_F(ProgramUpdateTest, APIKeyComesFromTheSettings)
{
    // A stored key of 32 hexadecimal digits is accepted and given back in upper case; text that is
    // not a key falls back to the default.
    struct
    {
        const char* Stored;
        const char* Sent;
    } cases[] = {
        {"0123456789abcdef0123456789ABCDEF", "0123456789ABCDEF0123456789ABCDEF"},
        {"", TProgramUpdateMgr::cDefaultAPIKey},
        {"not a key", TProgramUpdateMgr::cDefaultAPIKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        auto section = Settings()->ReadSection(TSettingsSectionId::ssApplication);
        section->SetString(QString::fromLatin1(TProgramUpdateMgr::cAPIKeyItem),
                           QString::fromLatin1(c.Stored));
        section->Save();
        EXPECT_EQ(TProgramUpdateMgr::APIKey(), QString::fromLatin1(c.Sent));
    }
}

TEST_F(ProgramUpdateTest, CheckerComparesTheLatestReleaseWithTheRunningOne)
{
    const TVersionNumber running = Running();
    const TVersionNumber newer = Next(running);
    // The running release as the service may write it, without a zero build part.
    const QString shortRunning =
        running.V4 != 0
            ? running.ToString()
            : QStringLiteral("%1.%2.%3").arg(running.V1).arg(running.V2).arg(running.V3);
    struct
    {
        QString Reported;
        bool Update;
    } cases[] = {
        {running.ToString(), false},
        {shortRunning, false},
        {newer.ToString(), true},
        {QStringLiteral("0.9"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reported.toStdString());
        // A new server for each case, so its request list holds this check alone.
        TWebTestServer server(Service(c.Reported, QStringLiteral("https://dl.test/get")));
        TProgramUpdateChecker checker(QStringLiteral("Manual"), TestServiceInfo(server));
        EXPECT_EQ(checker.Execute(), c.Update);
        EXPECT_EQ(checker.IsUpdateAvailable(), c.Update);
        EXPECT_EQ(checker.LatestVersion(), TVersionNumber::Parse(c.Reported));
        // Without an update the URL stays empty, as it was never requested.
        EXPECT_EQ(checker.DownloadURL(),
                  c.Update ? QStringLiteral("https://dl.test/get") : QString());
        // The download URL is asked for only when there is something to download.
        EXPECT_EQ(Commands(server).contains(QStringLiteral("downloadurl")), c.Update);
        EXPECT_EQ(ParamOf(server.Requests()[0], "caller"), QStringLiteral("Manual"));
    }
}

TEST_F(ProgramUpdateTest, CheckerFailures)
{
    const QString newer = Next(Running()).ToString();
    {
        SCOPED_TRACE("service error");
        TWebTestServer server(
            [](const TTestRequest&) { return TWebTestServer::Ok("5\r\nUnknown program"); });
        TProgramUpdateChecker checker(QStringLiteral("Manual"), TestServiceInfo(server));
        // Caught by hand instead of with EXPECT_THROW, because the code and message inside the
        // error are checked too.
        try {
            checker.Execute();
            ADD_FAILURE() << "no error";
        } catch (const EWebServiceError& e) {
            EXPECT_EQ(e.ErrorCode(), 5);
            EXPECT_EQ(e.Message(), QStringLiteral("Unknown program"));
        }
    }
    {
        SCOPED_TRACE("not a version");
        // The status is 0, so the service itself reports success; the error comes from reading the
        // text as a version and therefore has another type.
        TWebTestServer server(Service(QStringLiteral("four point sixteen"), QString()));
        TProgramUpdateChecker checker(QStringLiteral("Manual"), TestServiceInfo(server));
        EXPECT_THROW(checker.Execute(), EConvertError);
    }
    // The URL goes to the user's browser: only web pages are accepted.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "dl.test/get", ""}) {
        SCOPED_TRACE(url);
        // The version has to be newer, or the checker would end without asking for the URL under
        // test.
        TWebTestServer server(Service(newer, QString::fromLatin1(url)));
        TProgramUpdateChecker checker(QStringLiteral("Manual"), TestServiceInfo(server));
        EXPECT_THROW(checker.Execute(), EWebServiceFailure);
        // A refused URL is not kept, so a caller that carries on after the error finds nothing to
        // open.
        EXPECT_TRUE(checker.DownloadURL().isEmpty());
    }
}
