/*
 * Serves a small RSS feed whose items are dated relative to the moment the object is made, so
 * their ages do not depend on the calendar. Handle checks the query, leaves out items older than
 * the days asked for and joins the rest into XML. Links keep a "%1" until a request arrives,
 * because only then is the host known.
 */
#include "RefNewsFeed.h"

#include <QLocale>

namespace
{
QString Escaped(const QString& s)
{
    return s.toHtmlEscaped();
}

QString RFC2822(const QDateTime& t)
{
    // The C locale gives English day and month names on any system, and the fixed "+0000" is right
    // only because the time is first turned into UTC.
    return QLocale::c().toString(t.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")) +
           QStringLiteral(" +0000");
}
} // namespace

TRefNewsFeed::TRefNewsFeed()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Ages of 1, 10 and 40 days: a request for 30 days gets the first two, one for 60 gets all
    // three.
    fItems = {
        {QStringLiteral("Main database updated"), QStringLiteral("http://%1/url/news-db"),
         QStringLiteral("Six routines for dates and times were added."), now.addDays(-1)},
        {QStringLiteral("Release 4.16.1"), QStringLiteral("https://%1/url/news-release"),
         QStringLiteral("Faster searches & a fixed print preview."), now.addDays(-10)},
        {QStringLiteral("Older news"), QStringLiteral("http://%1/url/news-old"),
         QStringLiteral("Shown only for a long enough feed age."), now.addDays(-40)},
    };
}

TRefResponse TRefNewsFeed::Handle(const TRefRequest& request)
{
    bool ok = false;
    // A missing or non-numeric value leaves ok false and leads to the 400 answer.
    const int days = request.Query.queryItemValue(QStringLiteral("days")).toInt(&ok);
    if (!ok || request.Query.queryItemValue(QStringLiteral("id")) != QLatin1String("pelorin"))
        return TRefResponse::HTTPError(400, "Bad Request");
    const QDateTime oldest = QDateTime::currentDateTimeUtc().addDays(-days);
    // Links lead to this server's pages: "%1" in a link is the host the request named.
    const QString host = QString::fromLatin1(request.Headers.value("host"));
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<rss version=\"2.0\"><channel>"
                                 "<title>Pelorin News</title>"
                                 "<link>http://%1/url/news</link>"
                                 "<description>News of Pelorin and its database</description>"
                                 "<language>en-gb</language>")
                      .arg(host);
    for (const TItem& item : fItems) {
        // An item without a valid date is never too old and stays in the feed.
        if (item.Published.isValid() && item.Published < oldest)
            continue;
        // A given text goes out in place of the formatted date, whatever its form. With neither
        // text nor valid date the item has no pubDate element.
        QString date = item.PubDateText;
        if (date.isEmpty() && item.Published.isValid())
            date = RFC2822(item.Published);
        // The four values are passed in one arg call, which fills all places at once, so a "%2"
        // inside a title is not taken for a place. The host goes into the link before escaping, so
        // it is escaped too.
        xml +=
            QStringLiteral("<item><title>%1</title><link>%2</link><description>%3"
                           "</description>%4</item>")
                .arg(Escaped(item.Title),
                     Escaped(QString(item.Link).replace(QLatin1String("%1"), host)),
                     Escaped(item.Description),
                     date.isEmpty() ? QString()
                                    : QStringLiteral("<pubDate>%1</pubDate>").arg(Escaped(date)));
    }
    xml += QStringLiteral("</channel></rss>");
    return TRefResponse::Text(xml.toUtf8(), "application/xml; charset=UTF-8");
}
