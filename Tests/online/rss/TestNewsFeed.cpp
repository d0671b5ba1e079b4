/*
 * Checks how TNewsFeed turns a news age into a feed URL and how it fetches that feed over HTTP.
 * The URL test needs no server: it compares addresses built from a plain age and from preferences
 * with FeedURL. The fetching tests start a loopback server, write its host and port into the
 * application settings with SetWebHost and then call FetchNews, which takes its host from there.
 * That order matters, because the port is known only once the server listens.
 */
#include "../web/WebTestServer.h" // TWebTestServer, WebTest (fresh settings per test)

#include "RSSFixtures.h"
#include "UNewsFeed.h"
#include "UPreferences.h"
#include "URSS20.h"
#include "USettings.h"
#include "Web.UInfo.h"

#include <QFile>
#include <climits>

namespace
{
QString FeedURL(const QString& host, int days)
{
    return QStringLiteral("http://") + host +
           QStringLiteral("/feeds/site-news-feed?id=pelorin&days=") + QString::number(days);
}
} // namespace

class NewsFeedTest : public WebTest
{
protected:
    // The section is saved at once, so a later FetchNews in the same test goes to this host.
    static void SetWebHost(const QString& host)
    {
        auto section = Settings()->ReadSection(TSettingsSectionId::ssApplication);
        section->SetString(QString::fromLatin1(TWebInfo::WebHostItem), host);
        section->Save();
    }

    // The message of the EPelorin that fetching the feed of Age days raises; "" when it loads.
    static QString FetchError(int age)
    {
        try {
            TNewsFeed::FetchNews(age);
        } catch (const EPelorin& e) {
            // Only EPelorin is turned into text. An exception of another type passes through and
            // fails the test, which is how the failure test proves its claim about the type.
            return e.Message();
        }
        return QString();
    }
};

TEST_F(NewsFeedTest, URLAsksForTheNewsAgeInDays)
{
    const QString host = QString::fromLatin1(TWebInfo::DefaultWebHost);
    const struct
    {
        int age;
        int days;
    } cases[] = {
        {14, 14},
        {92, 92},
        {365, 365},
        // A settings file edited by hand can hold any number: it is brought into the range the
        // preferences page allows instead of wrapping round in the URL's 16-bit count.
        {13, 14},
        {0, 14},
        {-1, 14},
        {366, 365},
        {65536 + 30, 365},
        {INT_MAX, 365},
        {INT_MIN, 14},
    };
    TPreferences prefs;
    for (const auto& c : cases) {
        EXPECT_EQ(TNewsFeed::URL(c.age), FeedURL(host, c.days)) << c.age;
        // The raw age goes into the preferences, so the two checks below cover the route through
        // settings too. For 65536 + 30, keeping only 16 bits would give a plausible 30; the
        // expected 365 shows that the range is applied before the number is narrowed.
        prefs.SetNewsAge(c.age);
        EXPECT_EQ(TNewsFeed::NewsAge(prefs), c.days) << c.age;
        EXPECT_EQ(TNewsFeed::URL(prefs), FeedURL(host, c.days)) << c.age;
    }
}

TEST_F(NewsFeedTest, FetchesAndReadsTheFeed)
{
    TWebTestServer server([](const TTestRequest&) {
        return TWebTestServer::Ok(RSSFixture("news.xml"),
                                  {"Content-Type: application/rss+xml; charset=UTF-8"});
    });
    ASSERT_TRUE(server.IsListening());
    const QString host = QStringLiteral("127.0.0.1:") + QString::number(server.Port());
    SetWebHost(host);

    const auto feed = TNewsFeed::FetchNews(30);
    // Fatal, because the next lines index the first request.
    ASSERT_EQ(server.Requests().size(), 1);
    EXPECT_EQ(server.Requests()[0].Method, QByteArray("GET"));
    EXPECT_EQ(server.Requests()[0].Target, QByteArray("/feeds/site-news-feed?id=pelorin&days=30"));
    EXPECT_EQ(feed->Title(), QStringLiteral("Pelorin News"));
    ASSERT_EQ(feed->Count(), 4);
    EXPECT_EQ(feed->Items(1).Title(), QString::fromUtf8("Déjà vu: new snippets"));
}

TEST_F(NewsFeedTest, EveryFailureOfFetchingIsAnEPelorin)
{
    const struct
    {
        QByteArray answer;
        const char* message; // nullptr: any message that is not empty
    } cases[] = {
        {TWebTestServer::Response(404, "Not Found", "gone"), nullptr},
        {TWebTestServer::Ok("<html><body>Not a feed</body></html>",
                            {"Content-Type: text/html; charset=UTF-8"}),
         "Invalid RSS document"},
        {TWebTestServer::Ok(RSSFixture("no-channel.xml"), {"Content-Type: application/xml"}),
         "Invalid RSS document"},
        {TWebTestServer::Ok(RSSFixture("malformed.xml"), {"Content-Type: application/xml"}),
         nullptr},
        {TWebTestServer::Ok(RSSFixture("entities.xml"), {"Content-Type: application/xml"}),
         nullptr},
    };
    for (const auto& c : cases) {
        // Each case has a server of its own, and so possibly another port, which is why the host
        // is stored again before every fetch.
        TWebTestServer server([&c](const TTestRequest&) { return c.answer; });
        ASSERT_TRUE(server.IsListening());
        SetWebHost(QStringLiteral("127.0.0.1:") + QString::number(server.Port()));
        const QString msg = FetchError(92);
        if (c.message)
            EXPECT_EQ(msg, QString::fromLatin1(c.message)) << c.answer.left(40).constData();
        else
            EXPECT_FALSE(msg.isEmpty()) << c.answer.left(40).constData();
    }
}
