#pragma once

#include "UBaseObjects.h"
#include "UExceptions.h"

#include <QString>

// A web host that is not a plain "host" or "host:port".
class EWebHost : public EPelorin
{
    PELORIN_EXCEPTION_CLASS(EWebHost, EPelorin)
};

// The one web host that every address the program shows or opens lies on: the home page, the
// FAQ, the bug tracker, the main database's page, the donation page and the web services. A test
// server or a move to another host changes them all at once.
class TWebHost : public TNoConstructObject
{
public:
    // Item of section "Application" that names the host when nothing overrides it.
    static constexpr const char* SettingItem = "WebHost";
    static constexpr const char* DefaultHost = "pelorin.example";

    // "host" or "host:port": the host given to SetHost, else the setting, else DefaultHost. A
    // setting that is not a valid host is ignored.
    static QString Host();
    // Makes Host (e.g. a test server's "127.0.0.1:8080") the host of every address until the
    // program ends or the next call; it is not saved. An empty Host returns to the setting. Raises
    // EWebHost, leaving the host as it was, when Host is not a plain host with an optional port.
    static void SetHost(const QString& host);
    // True when Host has the form of a web host.
    static bool IsValidHost(const QString& host);

    // "http://", Host and Path (which starts with "/").
    static QString URL(const QString& path);
    // The same over "https://", for pages that lead to a payment.
    static QString SecureURL(const QString& path);

    // The program's pages on the host.
    static QString WebSiteURL();       // "/"
    static QString HomePageURL();      // "/url/pelorin-home"
    static QString FAQsURL();          // "/url/pelorin-faq"
    static QString BugTrackerURL();    // "/url/pelorin-bugs"
    static QString DonateURL();        // "/url/pelorin-donate", secure
    static QString MainDBWebPageURL(); // "/url/pelorin-database"
};
