#pragma once

#include "UBaseObjects.h"

#include <QString>
#include <memory>

class IPreferences;
class TRSS20;

// The program's news feed: the URL for a news age and the feed read from it.
class TNewsFeed : public TNoConstructObject
{
public:
    // The news age is the number of days of news to show.
    static constexpr int MinNewsAge = 14;
    static constexpr int MaxNewsAge = 365;

    // Age brought into MinNewsAge..MaxNewsAge. The preferences store whatever the settings file
    // holds, and the feed URL takes a 16-bit count, so a hand-edited value could otherwise wrap
    // round to a number of days nobody asked for.
    static int ValidNewsAge(int age);
    // The news age of the preferences, made valid.
    static int NewsAge(const IPreferences& prefs);

    // The feed of the last Age days (made valid) on the program's web host.
    static QString URL(int age);
    static QString URL(const IPreferences& prefs);

    // Fetches the document at URI and reads it as a feed. Every failure - the web, a document
    // that is not well-formed XML, one that is no RSS feed - is an EPelorin with a message fit to
    // show the user.
    static std::unique_ptr<TRSS20> Fetch(const QString& uri);
    // The feed of the last Age days.
    static std::unique_ptr<TRSS20> FetchNews(int age);
};
