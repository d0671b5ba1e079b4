#pragma once

#include "RefServer.h"

#include <QDateTime>

// The news feed: an RSS 2.0 channel of the items published within the "days" asked for.
class TRefNewsFeed : public TRefHandler
{
public:
    struct TItem
    {
        QString Title;
        QString Link; // "%1" stands for the server's host
        QString Description;
        // Null: the item has no date and is in every feed.
        QDateTime Published;
        // When set, the date is written as this text (which need not be a date).
        QString PubDateText = {};
    };

    // Three items of our own, one, ten and forty days old.
    TRefNewsFeed();

    QString Prefix() const override { return QStringLiteral("/feeds/site-news-feed"); }
    TRefResponse Handle(const TRefRequest& request) override;

    QList<TItem>& Items() { return fItems; }

private:
    QList<TItem> fItems;
};
