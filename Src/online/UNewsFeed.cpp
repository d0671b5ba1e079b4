/*
 * Turns a news age into a feed URL and a URL into a loaded feed, with each age clamped on the way.
 */
#include "UNewsFeed.h"

#include "UPreferences.h"
#include "URSS20.h"
#include "Web.UInfo.h"
#include "Web.UXMLRequestor.h"

#include <algorithm>

int TNewsFeed::ValidNewsAge(int age)
{
    return std::clamp(age, MinNewsAge, MaxNewsAge);
}

int TNewsFeed::NewsAge(const IPreferences& prefs)
{
    return ValidNewsAge(prefs.GetNewsAge());
}

QString TNewsFeed::URL(int age)
{
    // Clamping has to precede the cast: 65537 would wrap to 1 in 16 bits, but here becomes 365.
    return TWebInfo::NewsFeedURL(quint16(ValidNewsAge(age)));
}

QString TNewsFeed::URL(const IPreferences& prefs)
{
    return URL(prefs.GetNewsAge());
}

std::unique_ptr<TRSS20> TNewsFeed::Fetch(const QString& uri)
{
    TXMLRequestor requestor;
    auto feed = std::make_unique<TRSS20>();
    feed->Load(requestor.GetDocument(uri));
    return feed;
}

std::unique_ptr<TRSS20> TNewsFeed::FetchNews(int age)
{
    return Fetch(URL(age));
}
