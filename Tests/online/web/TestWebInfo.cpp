/*
 * Checks, without sending any request, how service addresses are built, how proxy settings are
 * read, how character set names are looked up and how web exceptions are copied. The address and
 * proxy tests share the user's settings: they save a section first and then call the static
 * functions of TWebInfo, which pick up the saved values. A parameter list passed as an argument
 * stands in for the command line, so the test server switch can be tried without restarting the
 * program.
 */
#include "WebTestServer.h"

#include "UEncodings.h"
#include "USettings.h"
#include "Web.UCharEncodings.h"
#include "Web.UExceptions.h"
#include "Web.UInfo.h"

#include <QStringList>
#include <optional>

class WebInfoTest : public WebTest
{
protected:
    // Changes the host for the calls that follow. Only this item is set in the section that was
    // read, and nothing takes effect for the address functions until it is saved.
    static void SetWebHost(const QString& host)
    {
        auto section = Settings()->ReadSection(TSettingsSectionId::ssApplication);
        section->SetString(QString::fromLatin1(TWebInfo::WebHostItem), host);
        section->Save();
    }
};

TEST_F(WebInfoTest, TestServerHostIsTheFirstSwitchWithAHost)
{
    const QString s = QStringLiteral("--test-server");
    struct
    {
        // A switch with nothing after the equals sign is skipped in favour of a later one, and of
        // two filled ones the first wins. The name must match in case, a bare switch gives no
        // host, and only the first equals sign separates: "--test-server=a=b" gives "a=b".
        QStringList Params;
        QString Host;
    } cases[] = {
        {{}, QString()},
        {{QStringLiteral("--test-server=localhost:8080")}, QStringLiteral("localhost:8080")},
        {{QStringLiteral("--test-server="), QStringLiteral("--test-server=later")},
         QStringLiteral("later")},
        {{QStringLiteral("--test-server=first"), QStringLiteral("--test-server=second")},
         QStringLiteral("first")},
        {{QStringLiteral("--TEST-SERVER=upper"), s}, QString()},
        {{s, QStringLiteral("other=1"), QStringLiteral("--test-server=a=b")},
         QStringLiteral("a=b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Params.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(TWebInfo::TestServerHost(c.Params), c.Host);
    }
    // This test program is not started with the switch.
    EXPECT_FALSE(TWebInfo::UsingTestServer());
}

TEST_F(WebInfoTest, ServiceURLsUseTheTestHostOrTheConfiguredHost)
{
    // The %s marks the place of the host.
    const QString tplt = QStringLiteral("http://%s/websvc/dbupdate");
    // No host has been saved yet, so this shows the default one.
    EXPECT_EQ(TWebInfo::WebServiceURL(tplt),
              QStringLiteral("http://pelorin.example/websvc/dbupdate"));
    // The switch takes precedence over the configured host.
    EXPECT_EQ(TWebInfo::WebServiceURL(tplt, {QStringLiteral("--test-server=localhost")}),
              QStringLiteral("http://localhost/websvc/dbupdate"));
    // A template without the placeholder is a programming error, not something to pass through
    // unchanged.
    EXPECT_THROW(TWebInfo::WebServiceURL(QStringLiteral("http://host/websvc")), EAssertionFailed);

    SetWebHost(QStringLiteral("www.pelorin.test"));
    EXPECT_EQ(TWebInfo::WebServiceURL(tplt),
              QStringLiteral("http://www.pelorin.test/websvc/dbupdate"));
    // The template is already filled in when the record is created, so ScriptURI holds a usable
    // address.
    EXPECT_EQ(
        TWebServiceInfo::Create(tplt, QStringLiteral("UA"), QStringLiteral("text/*")).ScriptURI,
        QStringLiteral("http://www.pelorin.test/websvc/dbupdate"));
    EXPECT_EQ(TWebInfo::NewsFeedURL(65535),
              QStringLiteral("http://www.pelorin.test/feeds/site-news-feed?id=pelorin&days=65535"));
}

TEST_F(WebInfoTest, TheTestServerTakesEveryRequest)
{
    // A test server is one address: sub-domains of the web host fall away, and the news feed and
    // the pages on the web host go there too.
    SetWebHost(QStringLiteral("www.pelorin.test"));
    // The port is part of the host text and is inserted together with it.
    const QStringList test{QStringLiteral("--test-server=127.0.0.1:8080")};
    struct
    {
        // In the first two cases the label and dot in front of the placeholder are removed, so
        // "pelorin.%s" becomes just the address. In the last case the placeholder follows a slash
        // in the path, and the text before it must stay.
        const char* Tplt;
        const char* URL;
    } cases[] = {
        {"http://pelorin.%s/websvc/prog-update", "http://127.0.0.1:8080/websvc/prog-update"},
        {"http://swag.%s/api/v1", "http://127.0.0.1:8080/api/v1"},
        {"http://%s/websvc/pelorin-updt", "http://127.0.0.1:8080/websvc/pelorin-updt"},
        {"http://a/path/%s", "http://a/path/127.0.0.1:8080"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TWebInfo::WebServiceURL(QString::fromLatin1(c.Tplt), test),
                  QString::fromLatin1(c.URL));
    // The configured host is still stored at this point, but the switch overrides it for the plain
    // host and for the news feed too.
    EXPECT_EQ(TWebInfo::WebHost(test), QStringLiteral("127.0.0.1:8080"));
    EXPECT_EQ(TWebInfo::NewsFeedURL(7, test),
              QStringLiteral("http://127.0.0.1:8080/feeds/site-news-feed?id=pelorin&days=7"));
}

TEST_F(WebInfoTest, ProxySettingsAreReadOnlyWhenUsedAndThePasswordIsStoredEnciphered)
{
    // Stores no port, so that reading falls back to the default. The other values are written
    // whether or not the proxy is to be used.
    auto write = [](bool use) {
        auto section = Settings()->EmptySection(TSettingsSectionId::ssProxyServer);
        section->SetBoolean(QStringLiteral("UseProxy"), use);
        section->SetString(QStringLiteral("IPAddress"), QStringLiteral("10.0.0.1"));
        section->SetString(QStringLiteral("UserName"), QStringLiteral("bob"));
        section->SetEncryptedString(QStringLiteral("Password"), QStringLiteral("Pa55word!"));
        section->Save();
    };
    // With no proxy section saved by this test yet, the answer must be "no proxy" and not an
    // error.
    TWebProxyInfo none = TWebInfo::WebProxyInfo();
    EXPECT_FALSE(none.UseProxy);

    // The address, name and password are now in the settings, yet they must come back empty
    // because the proxy is switched off.
    write(false);
    none = TWebInfo::WebProxyInfo();
    EXPECT_FALSE(none.UseProxy);
    EXPECT_TRUE(none.IPAddress.isEmpty());
    EXPECT_TRUE(none.UserName.isEmpty());
    EXPECT_TRUE(none.Password.isEmpty());

    write(true);
    const TWebProxyInfo used = TWebInfo::WebProxyInfo();
    EXPECT_TRUE(used.UseProxy);
    EXPECT_EQ(used.IPAddress, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(used.Port, 80); // the default when no port is stored
    EXPECT_EQ(used.UserName, QStringLiteral("bob"));
    EXPECT_EQ(used.Password, QStringLiteral("Pa55word!"));

    // Looks at the file itself instead of reading through the settings classes, which would
    // decipher the password.
    const QByteArray raw = Bytes(UserFile());
    // Finding the user name proves that the file holds text in this encoding. Without it, the
    // failed search for the password would prove nothing.
    EXPECT_TRUE(raw.contains(TEncoding::Unicode()->GetBytes(QStringLiteral("bob"))));
    EXPECT_FALSE(raw.contains(TEncoding::Unicode()->GetBytes(QStringLiteral("Pa55word!"))));
    // The same search for the password as single bytes, in case it was written in another form
    // than the rest.
    EXPECT_FALSE(raw.contains("Pa55word!"));
}

TEST(WebCharEncodings, OnlyTheSixWebCharSetsAreOffered)
{
    // The aliases are understood but never asked for.
    EXPECT_EQ(TWebCharEncodings::AcceptCharSet(),
              QStringLiteral("ASCII, ISO-8859-1, UTF-8, UTF-16BE, UTF-16LE, Windows-1252"));
    // The set that text is read in when an answer names none.
    EXPECT_EQ(TWebCharEncodings::DefaultCharSet(), QStringLiteral("ISO-8859-1"));
}

TEST(WebCharEncodings, CommonAliasesAreReadAndOtherNamesAreWebErrors)
{
    using E = TEncodingType;
    struct
    {
        const char* Name;
        // Case is ignored, but a name must otherwise be in the table: "utf8" is found, while "utf
        // 8" with a blank is not. An empty name is unknown too and does not fall back to the
        // default set.
        std::optional<TEncodingType> Type; // none: not a character set the program reads
    } cases[] = {
        {"UTF-8", E::etUTF8},
        {"utf8", E::etUTF8},
        {"UTF8", E::etUTF8},
        {"unicode-1-1-utf-8", E::etUTF8},
        {"ASCII", E::etASCII},
        {"US-ASCII", E::etASCII},
        {"us-ascii", E::etASCII},
        {"ANSI_X3.4-1968", E::etASCII},
        {"ISO-8859-1", E::etISO88591},
        {"latin1", E::etISO88591},
        {"Latin-1", E::etISO88591},
        {"ISO8859-1", E::etISO88591},
        {"iso_8859-1", E::etISO88591},
        {"l1", E::etISO88591},
        {"Windows-1252", E::etWindows1252},
        {"cp1252", E::etWindows1252},
        {"utf-16le", E::etUTF16LE},
        {"UTF-16BE", E::etUTF16BE},
        // UTF-16 of no stated byte order, and names of sets the table does not hold.
        {"UTF-16", std::nullopt},
        {"KOI8-R", std::nullopt},
        {"utf-7", std::nullopt},
        {"latin2", std::nullopt},
        {"utf 8", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString name = QString::fromLatin1(c.Name);
        EXPECT_EQ(TWebCharEncodings::IsSupportedCharSet(name), c.Type.has_value());
        if (c.Type) {
            EXPECT_EQ(TWebCharEncodings::GetEncodingType(name), *c.Type);
            // Compares code pages because the two lookups need not return the same object.
            EXPECT_EQ(TWebCharEncodings::GetEncoding(name)->CodePage(),
                      TEncodingHelper::GetEncoding(*c.Type)->CodePage());
            continue;
        }
        // The plus sign turns both lambdas into plain function pointers. They then share one type,
        // which the braced list needs. Both lookups must report an unknown name in the same way.
        for (const auto& lookup : {+[](const QString& n) { TWebCharEncodings::GetEncodingType(n); },
                                   +[](const QString& n) { TWebCharEncodings::GetEncoding(n); }}) {
            try {
                lookup(name);
                ADD_FAILURE() << "no error";
            } catch (const EWebError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("The web server answered in the character "
                                                      "set \"%1\", which the program cannot read")
                                           .arg(name));
            }
        }
    }

    // A header may hold anything: the message shows a bounded, single-line name.
    try {
        TWebCharEncodings::GetEncoding(QStringLiteral("x\r\ny") + QString(100, QLatin1Char('z')));
        ADD_FAILURE() << "no error";
    } catch (const EWebError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\"x??y") + QString(60, QLatin1Char('z')) +
                                         QStringLiteral("...\"")))
            << e.Message().toStdString();
    }
}

TEST(WebErrors, CopiesKeepTheirCodesAndRefuseOtherClasses)
{
    const EHTTPError http(QStringLiteral("HTTP/1.1 404 Not Found"), 404);
    EHTTPError httpCopy;
    // Starts without a code, so the 404 found later can only come from Assign.
    httpCopy.Assign(http);
    EXPECT_EQ(httpCopy.HTTPErrorCode(), 404);
    EXPECT_EQ(httpCopy.Message(), http.Message());
    // An error of another class has no status code to copy, so it is refused rather than leaving a
    // half-filled copy.
    EXPECT_THROW(httpCopy.Assign(EWebError("other")), EAssertionFailed);

    const EWebServiceError svc(QStringLiteral("Bad key"), 7);
    EWebServiceError svcCopy;
    svcCopy.Assign(svc);
    EXPECT_EQ(svcCopy.ErrorCode(), 7);
    EXPECT_EQ(svcCopy.Message(), QStringLiteral("Bad key"));
    EXPECT_THROW(svcCopy.Assign(http), EAssertionFailed);

    // The last argument is the error code and takes no part in the formatting, which gives "n 2".
    EXPECT_EQ(
        EWebServiceError::CreateFmt(QStringLiteral("%s %d"), {QStringLiteral("n"), 2}, 9).Message(),
        QStringLiteral("n 2"));
    // Zero is the status with which a service reports success, so an error must not carry it. Both
    // ways of creating one enforce this.
    EXPECT_THROW(EWebServiceError(QStringLiteral("x"), 0), EAssertionFailed);
    EXPECT_THROW(EWebServiceError::CreateFmt(QStringLiteral("x"), {}, 0), EAssertionFailed);

    // A clone made through the base keeps the class and the code.
    const auto clone = TExceptionHelper::Clone(http);
    // The clone is returned as a base class pointer. The cast succeeds only if the real class was
    // kept and not cut down to the base.
    auto* cloned = dynamic_cast<const EHTTPError*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->HTTPErrorCode(), 404);
}
