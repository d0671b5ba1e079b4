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
        QString Link;
        QString Description;
        QDateTime Published;
    };

    // Three items of our own, one, ten and forty days old.
    TRefNewsFeed();

    QString Prefix() const override { return QStringLiteral("/feeds/site-news-feed"); }
    TRefResponse Handle(const TRefRequest& request) override;

    QList<TItem>& Items() { return fItems; }

private:
    QList<TItem> fItems;
};
