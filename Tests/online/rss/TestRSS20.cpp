#include "../../foundation/settings/SettingsTestEnv.h" // PrintTo(QString)

#include "RSSFixtures.h"
#include "URSS20.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace
{
QDateTime UTC(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// The message of the ERSS20 that loading Bytes raises; "" when it loads.
QString LoadError(TRSS20& feed, const QByteArray& bytes)
{
    try {
        feed.LoadFromBytes(bytes);
    } catch (const ERSS20& e) {
        return e.Message();
    }
    return QString();
}
} // namespace

TEST(RSS20, ReadsChannelAndItemsOfAFeed)
{
    TRSS20 feed;
    feed.LoadFromBytes(RSSFixture("news.xml"));

    EXPECT_EQ(feed.Title(), S("Pelorin News"));
    // The Atom self-link before it is a different element.
    EXPECT_EQ(feed.Link(), S("https://pelorin.example/news/"));
    EXPECT_EQ(feed.Description(), S("News about Pelorin & its snippets"));
    EXPECT_EQ(feed.Language(), S("en-gb"));
    EXPECT_EQ(feed.Copyright(), S("Copyright 2026, the Pelorin team"));
    EXPECT_EQ(feed.Docs(), S("https://feeds.example/rss-format"));
    EXPECT_EQ(feed.PubDateAsText(), S("Mon, 14 Dec 2026 09:30:00 +0100"));
    EXPECT_EQ(feed.PubDate(), UTC(2026, 12, 14, 8, 30, 0));

    ASSERT_EQ(feed.Count(), 4);
    std::vector<QString> guids;
    for (const TRSS20Item& item : feed)
        guids.push_back(item.GUID());
    EXPECT_EQ(guids,
              (std::vector<QString>{S("https://pelorin.example/news/4.2"), S("news-2026-06"),
                                    S("res://detail.html"), S("https://pelorin.example/news/5")}));

    // Texts stand as written (the news page trims them); CDATA mark-up is text.
    const TRSS20Item& first = feed.Items(0);
    EXPECT_EQ(first.Title(), S("  Version 4.2 released  "));
    EXPECT_EQ(first.Link(), S("https://pelorin.example/news/4.2"));
    EXPECT_EQ(first.Description(), S("Fixes <b>many</b> bugs."));
    EXPECT_EQ(first.PubDate(), UTC(2026, 12, 13, 23, 0, 0));
    EXPECT_TRUE(first.GUIDIsPermalink()); // a guid without isPermaLink is one
    EXPECT_EQ(first.Permalink(), first.GUID());

    // A script "link", a guid that is no permalink and a date of a day that does not exist.
    const TRSS20Item& second = feed.Items(1);
    EXPECT_EQ(second.Title(), S("Déjà vu: new snippets"));
    EXPECT_EQ(second.Link(), QString());
    EXPECT_FALSE(second.GUIDIsPermalink());
    EXPECT_EQ(second.Permalink(), QString());
    EXPECT_EQ(second.PubDateAsText(), S("Thursday, 31 Jun 2026 10:00 GMT"));
    EXPECT_EQ(second.PubDate(), UTC(1900, 1, 1, 0, 0, 0));

    // Nothing but a description, and a "permalink" into the program's own pages.
    const TRSS20Item& third = feed.Items(2);
    EXPECT_EQ(third.Title(), QString());
    EXPECT_EQ(third.Link(), QString());
    EXPECT_EQ(third.PubDateAsText(), QString());
    EXPECT_EQ(third.PubDate(), UTC(1900, 1, 1, 0, 0, 0));
    EXPECT_TRUE(third.GUIDIsPermalink());
    EXPECT_EQ(third.Permalink(), QString());

    // A title holding mark-up is no text; a relative link is no link; "TRUE" is not "true".
    const TRSS20Item& fourth = feed.Items(3);
    EXPECT_EQ(fourth.Title(), QString());
    EXPECT_EQ(fourth.Link(), QString());
    EXPECT_EQ(fourth.Description(), QString());
    EXPECT_FALSE(fourth.GUIDIsPermalink());
    EXPECT_EQ(fourth.Permalink(), QString());
}

TEST(RSS20, OnlyHttpAndHttpsURLsAreLinks)
{
    const struct
    {
        const char* written;
        const char* link; // what Link and Permalink answer
    } cases[] = {
        {"http://pelorin.example/news?id=1&amp;p=2", "http://pelorin.example/news?id=1&p=2"},
        {"https://pelorin.example/", "https://pelorin.example/"},
        {"HTTPS://pelorin.example/", "HTTPS://pelorin.example/"},
        {"\n   https://pelorin.example/x  \n", "https://pelorin.example/x"},
        {"javascript:alert(document.cookie)", ""},
        {"JavaScript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"res://detail.html", ""},
        {"help://contents", ""},
        {"ftp://pelorin.example/file", ""},
        {"mailto:news@pelorin.example", ""},
        {"data:text/html,&lt;script&gt;alert(1)&lt;/script&gt;", ""},
        {"//pelorin.example/news", ""},
        {"/news/1", ""},
        {"news/1", ""},
        {"http://", ""},
        {"http:///news", ""},
        {"https://pelorin.example/a b", ""},
        {"https://pelorin.example/\"onmouseover=\"alert(1)", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const QByteArray xml = QByteArray("<rss version=\"2.0\"><channel><link>") + c.written +
                               "</link><item><link>" + c.written + "</link><guid>" + c.written +
                               "</guid></item></channel></rss>";
        TRSS20 feed;
        feed.LoadFromBytes(xml);
        ASSERT_EQ(feed.Count(), 1) << c.written;
        EXPECT_EQ(feed.Link(), S(c.link)) << c.written;
        EXPECT_EQ(feed.Items(0).Link(), S(c.link)) << c.written;
        EXPECT_EQ(feed.Items(0).Permalink(), S(c.link)) << c.written;
    }
}

TEST(RSS20, DocumentsThatAreNoFeedRaiseERSS20)
{
    const struct
    {
        QByteArray bytes;
        const char* message; // nullptr: the parser's message, which names the line
    } cases[] = {
        {RSSFixture("no-channel.xml"), "Invalid RSS document"},
        {"<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Atom</title></feed>",
         "Invalid RSS document"},
        {"<rdf><channel><item/></channel></rdf>", "Invalid RSS document"},
        {RSSFixture("malformed.xml"), nullptr},
        {"", nullptr},
        {"<?xml version=\"1.0\"?><!-- no root element -->", nullptr},
        {"Service unavailable", nullptr},
        {QByteArray("<rss><channel>\0</channel></rss>", 30), nullptr},
    };
    for (const auto& c : cases) {
        TRSS20 feed;
        feed.LoadFromBytes(RSSFixture("news.xml"));
        const QString msg = LoadError(feed, c.bytes);
        if (c.message)
            EXPECT_EQ(msg.toStdString(), c.message) << c.bytes.constData();
        else
            EXPECT_TRUE(msg.contains(QStringLiteral("line"))) << msg.toStdString();
        // What was read before is gone: a failed load never shows an older feed.
        EXPECT_EQ(feed.Count(), 0);
        EXPECT_EQ(feed.Title(), QString());
    }
    // ERSS20 is what the news shows as an error, so it must be an EPelorin.
    TRSS20 feed;
    EXPECT_THROW(feed.LoadFromBytes(RSSFixture("no-channel.xml")), EPelorin);
}

TEST(RSS20, EntityExpansionIsBounded)
{
    // A hundred-million-fold entity expansion is refused by the parser instead of filling memory.
    TRSS20 feed;
    const QString msg = LoadError(feed, RSSFixture("entities.xml"));
    EXPECT_TRUE(msg.contains(QStringLiteral("line"))) << msg.toStdString();
    EXPECT_EQ(feed.Count(), 0);
}

TEST(RSS20, EncodingOfTheDeclarationIsHonoured)
{
    TRSS20 feed;
    feed.LoadFromBytes(RSSFixture("latin1.xml"));
    EXPECT_EQ(feed.Title(), S("Café"));
    EXPECT_EQ(feed.Count(), 0);
}
