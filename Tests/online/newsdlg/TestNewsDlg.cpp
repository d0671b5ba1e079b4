// The news dialog against the reference news feed: the items of the news age with their dates
// in local time, text from the feed shown as text and links only to web addresses, the failures
// shown inside the page, the preferences and feed buttons, and a page with no way into the
// program.
#include "../../foundation/settings/SettingsTestEnv.h"

#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"
#include "Browser.UController.h"
#include "Browser.UUIMgr.h"
#include "FmNewsDlg.h"
#include "FrRSSNews.h"
#include "ModalDialogs.h"
#include "RefNewsFeed.h"
#include "RefServerFixture.h"
#include "UPreferencePages.h"
#include "UPreferences.h"
#include "UProtocols.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimeZone>

namespace
{
// A news feed handler that always gives the same answer.
class TFixedFeed : public TRefHandler
{
public:
    // Keeps the response by value, so the same answer can be given to any number of requests.
    explicit TFixedFeed(TRefResponse response) : fResponse(std::move(response)) {}
    // This is the path the dialog asks for its news, which lets the handler stand in for the
    // regular feed once it is added to the server.
    QString Prefix() const override { return QStringLiteral("/feeds/site-news-feed"); }
    TRefResponse Handle(const TRefRequest&) override { return fResponse; }

private:
    TRefResponse fResponse;
};

// RunDialog opens the dialog and runs a test's lambda once the page has settled. The helpers below
// it look into that page by running JavaScript through Script and turning the result into Qt
// types, so tests compare what the browser really built rather than the HTML that was generated.
// Each test starts with a news age of 14 days.
class NewsDlgTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ASSERT_TRUE(fSession.Listening());
        fFeed = fSession->Find<TRefNewsFeed>();
        // A known starting age, on which the label text, the "days" value of the request and the
        // item counts in the tests depend.
        Preferences()->SetNewsAge(14);
    }

    // Opens the dialog, waits until the news (or the error) replaced "Loading..." and runs
    // Drive.
    static void RunDialog(const std::function<void(QDialog*)>& drive)
    {
        EXPECT_TRUE(WithModalDialog(
            "TNewsDlg",
            // The page may show the news while the dialog, waiting for the page, has yet to
            // write the label: an error heading or the label tells that it is done.
            [](QDialog* dlg) {
                // Polled while the page is still loading. A failure leaves the days label empty,
                // so the error heading has to count as finished too, or the wait would not end for
                // a failed load.
                const QString body = BodyText(dlg);
                return !body.isEmpty() && !body.contains("Loading...") &&
                       (!Days(dlg).isEmpty() || body.contains("Error loading news:"));
            },
            [] { TNewsDlg::Execute(nullptr); }, drive));
    }

    static TWebBrowser* Browser(QDialog* dlg)
    {
        return dlg->findChild<TRSSNewsFrame*>(QStringLiteral("frmHTML"))->Browser();
    }
    // The body becomes the inside of a function with one parameter, so it must use "return" to
    // give a value. It is placed on one line with the closing brace, which a "//" comment in the
    // body would swallow.
    static QVariant Script(QDialog* dlg, const QString& body, const QVariantList& args = {})
    {
        return TWBControlHelper::CallFunction(Browser(dlg), QStringLiteral("NewsTest"),
                                              QStringLiteral("function (a) { %1 }").arg(body),
                                              args);
    }
    static QString BodyText(QDialog* dlg)
    {
        // The page may not have a body yet when RunDialog polls, hence the test before reading its
        // text.
        return Script(dlg, QStringLiteral("return document.body ? document.body.innerText : '';"))
            .toString();
    }
    // Per "dt": the title's text, its link (or "-") and the date line (or "-").
    static QStringList Titles(QDialog* dlg)
    {
        // Reads the link with getAttribute, which gives the address as written and not as resolved
        // by the browser. A link counts only as a direct child of the title's "strong", and a
        // second "div" exists only when there is a date. An undated item without a link gives
        // "Undated|-|-".
        return Script(dlg, QStringLiteral(
                               "var r = []; document.querySelectorAll('dt').forEach(function (dt) {"
                               " var divs = dt.querySelectorAll('div');"
                               " var a = divs[0].querySelector('strong > a');"
                               " r.push(divs[0].querySelector('strong').textContent + '|' +"
                               "  (a ? a.getAttribute('href') + ' ' + a.className : '-') + '|' +"
                               "  (divs.length > 1 ? divs[1].textContent : '-')); });"
                               " return r;"))
            .toStringList();
    }
    static QString Days(QDialog* dlg)
    {
        return dlg->findChild<QLabel*>(QStringLiteral("lblDays"))->text();
    }

    // Converts with a fixed offset of three hours instead of the system's zone, so the expected
    // text does not rest on the local time setting that the dialog uses.
    static QString LocalDate(const QDateTime& utc, bool withTime)
    {
        const QDateTime local = utc.toTimeZone(QTimeZone(3 * 3600));
        QString text = QLocale().toString(local.date(), QLocale::ShortFormat);
        if (withTime)
            text += QLatin1Char(' ') + local.time().toString(QStringLiteral("HH:mm:ss"));
        return text;
    }

    TRefServerSession fSession;
    // Points into the server of fSession and is not deleted here.
    TRefNewsFeed* fFeed = nullptr;
};
} // namespace

TEST_F(NewsDlgTest, ShowsTheItemsOfTheNewsAgeAsTextWithWebLinksAndLocalDates)
{
    // The expected dates are worked out for this offset, so any other zone stops the test here
    // instead of giving puzzling differences below.
    ASSERT_EQ(QDateTime::currentDateTime().offsetFromUtc(), 3 * 3600) << "the test's time zone";
    const QDate yesterday = QDate::currentDate().addDays(-1);
    // 21:30 and 21:00 in Universal Time are 00:30 and midnight here, the next day.
    const QDateTime late(yesterday.addDays(-1), QTime(21, 30), Qt::UTC);
    // Three days ago at 21:00 becomes two days ago at 00:00 in local time. A time of exactly
    // midnight is shown as a date alone, unlike the 00:30 of the item before.
    const QDateTime midnight(yesterday.addDays(-2), QTime(21, 0), Qt::UTC);
    // The items cover mark-up in the text, links that are not web addresses, surrounding blanks, a
    // missing date, an unreadable date and an age of 20 days, which is beyond the 14 asked for.
    fFeed->Items() = {
        {"Main <b>news</b>", "http://127.0.0.1/url/a", "Uses <script>x()</script> & more", late},
        {"", "javascript:alert(1)", "", midnight},
        {"  Undated  ", "file:///etc/passwd", "  Plain.  ", QDateTime()},
        {"Bad date", "https://127.0.0.1/url/b", "D", QDateTime::currentDateTimeUtc(), "Someday"},
        {"Too old", "http://127.0.0.1/url/c", "Old", QDateTime::currentDateTimeUtc().addDays(-20)},
    };

    RunDialog([&](QDialog* dlg) {
        EXPECT_EQ(Days(dlg), QStringLiteral("Pelorin news from the last 14 days."));
        // The items keep the feed's order and are not sorted by date. An unreadable date is shown
        // as 1 January 1900, while a missing one gives no date line at all. "Too old" must not
        // appear.
        EXPECT_EQ(Titles(dlg), (QStringList{
                                   "Main <b>news</b>|http://127.0.0.1/url/a external-link|" +
                                       LocalDate(late, true),
                                   "Untitled|-|" + LocalDate(midnight, false),
                                   "Undated|-|-",
                                   "Bad date|https://127.0.0.1/url/b external-link|" +
                                       QLocale().toString(QDate(1900, 1, 1), QLocale::ShortFormat),
                               }));
        EXPECT_EQ(
            Script(dlg, QStringLiteral("return Array.from(document.querySelectorAll("
                                       "'dd')).map(function (d) { return d.textContent"
                                       ".trim(); });"))
                .toStringList(),
            (QStringList{"Uses <script>x()</script> & more", "No description.", "Plain.", "D"}));
        // Counts elements that could exist only if feed text had been parsed as HTML or a refused
        // link had been kept. The page must have no "script" element of its own either, as that
        // would be counted too.
        EXPECT_EQ(Script(dlg, QStringLiteral("return document.querySelectorAll('b, script, "
                                             "a[href^=\"javascript\"], a[href^=\"file\"]')"
                                             ".length;"))
                      .toInt(),
                  0)
            << "mark-up from the feed stays text";
    });
    const QList<TRefRequest> requests = fSession->RequestsTo(QStringLiteral("/feeds"));
    // One opening makes one request, and its "days" value comes from the preference set in SetUp.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].Query.queryItemValue(QStringLiteral("days")), QStringLiteral("14"));
}

TEST_F(NewsDlgTest, TheNewsPageHasNoWayIntoTheProgram)
{
    RunDialog([](QDialog* dlg) {
        TWebBrowser* wb = Browser(dlg);
        // Without an external object and, below, without a script for one, JavaScript in the page
        // has nothing through which to call the program.
        EXPECT_EQ(wb->External(), nullptr);
        auto* frame = dlg->findChild<TRSSNewsFrame*>(QStringLiteral("frmHTML"));
        EXPECT_EQ(frame->WBController()->UIMgr()->ExternScript(), nullptr);
        EXPECT_NE(wb->DropTarget(), nullptr) << "drops go to a target that refuses them";
    });
}

TEST_F(NewsDlgTest, FailuresAndAnEmptyFeedAreShownInThePage)
{
    struct TCase
    {
        const char* Name;
        TRefResponse Response;
        QString Expected;
        // Tells a failed load from a feed that was read but holds no items, which counts as
        // success.
        bool Error;
    };
    const TCase cases[] = {
        {"not a feed",
         TRefResponse::Text("<?xml version=\"1.0\"?><rss><nochannel/></rss>", "application/xml"),
         "Invalid RSS document", true},
        {"server error", TRefResponse::HTTPError(500, "Internal Server Error"), "500", true},
        {"not XML", TRefResponse::Text("<rss><channel>", "application/xml"), "", true},
        {"no items",
         TRefResponse::Text("<?xml version=\"1.0\"?><rss><channel><title>T</title></channel>"
                            "</rss>",
                            "application/xml"),
         "There are no news items to display.", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case adds another handler for the same path, so the checks count on the newest one
        // being asked.
        fSession->Add(std::make_unique<TFixedFeed>(c.Response));
        RunDialog([&](QDialog* dlg) {
            // A message box would itself be the active modal widget, so finding the dialog here
            // shows that the failure was reported only in the page.
            EXPECT_EQ(QApplication::activeModalWidget(), dlg) << "no message box";
            const QString heading =
                Script(dlg, QStringLiteral("var e = document.querySelector('.error-heading');"
                                           " return e ? e.textContent : '';"))
                    .toString();
            const QString text = BodyText(dlg);
            if (c.Error) {
                EXPECT_EQ(heading, QStringLiteral("Error loading news:"));
                EXPECT_TRUE(Days(dlg).isEmpty());
                const QString message =
                    Script(dlg, QStringLiteral("var e = document.querySelector('.error-message');"
                                               " return e ? e.textContent : '';"))
                        .toString();
                EXPECT_FALSE(message.isEmpty());
                EXPECT_TRUE(message.contains(c.Expected)) << message.toStdString();
            } else {
                EXPECT_TRUE(heading.isEmpty());
                EXPECT_TRUE(text.contains(c.Expected)) << text.toStdString();
                // An empty feed still gets its days label, and that is what ends the wait in
                // RunDialog for this case.
                EXPECT_EQ(Days(dlg), QStringLiteral("Pelorin news from the last 14 days."));
            }
        });
    }
}

TEST_F(NewsDlgTest, ChangeReloadsForANewAgeAndTheFeedButtonOpensTheFeed)
{
    // The preferences dialog needs its pages registered before it opens, or there would be no
    // "seAge" box to find.
    RegisterPreferencePages();
    QList<QUrl> opened;
    // The opener is shared by the whole program and this one refers to the local list, so the
    // previous opener must be put back before the test returns.
    const TBrowseProtocol::TURLOpener previous =
        TBrowseProtocol::SetURLOpener([&](const QUrl& url) {
            opened << url;
            return true;
        });
    RunDialog([&](QDialog* dlg) {
        EXPECT_EQ(Titles(dlg).size(), 2);
        // Must be arranged before the click below, since that click does not return until the
        // preferences dialog has been closed.
        WhenModalUp("TPreferencesDlg", [](QDialog* prefs) {
            auto* age = prefs->findChild<QSpinBox*>(QStringLiteral("seAge"));
            ASSERT_NE(age, nullptr);
            EXPECT_EQ(age->value(), 14);
            age->setValue(60);
            prefs->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
        dlg->findChild<QPushButton*>(QStringLiteral("btnConfig"))->click();
        // The reload has finished by the time the click returns, so the label and the page can be
        // checked at once.
        EXPECT_EQ(Days(dlg), QStringLiteral("Pelorin news from the last 60 days."));
        EXPECT_EQ(Titles(dlg).size(), 3) << "the forty days old item too";

        // The same age again fetches nothing.
        WhenModalUp("TPreferencesDlg", [](QDialog* prefs) {
            prefs->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
        dlg->findChild<QPushButton*>(QStringLiteral("btnConfig"))->click();

        // Goes to the opener set above and not to the server, so it adds nothing to the requests
        // counted below.
        dlg->findChild<QPushButton*>(QStringLiteral("btnRSSFeed"))->click();
    });
    TBrowseProtocol::SetURLOpener(previous);
    EXPECT_EQ(Preferences()->GetNewsAge(), 60);
    // One request for the opening with 14 days and one for the change to 60. Confirming the same
    // age made no third.
    EXPECT_EQ(fSession->RequestsTo(QStringLiteral("/feeds")).size(), 2);
    ASSERT_EQ(opened.size(), 1);
    // The address carries 60 days, so the button uses the age as changed and not the one the
    // dialog opened with.
    EXPECT_EQ(opened[0].toString(),
              fSession->URL(QStringLiteral("/feeds/site-news-feed?id=pelorin&days=60")));
}
