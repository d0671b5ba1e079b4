// The about and donate dialogs on the real engine, and the one web host that every address the
// program shows or opens lies on.
#include "Browser.UControlHelper.h"
#include "FmAboutDlg.h"
#include "FmDonateDlg.h"
#include "FmEasterEgg.h"
#include "FrBrowserBase.h"
#include "FrFixedHTMLDlg.h"
#include "FrHTMLTpltDlg.h"
#include "UAppInfo.h"
#include "UBugReportInfo.h"
#include "UDetailPageHTML.h"
#include "UDonateAction.h"
#include "UEncodings.h"
#include "UIOUtils.h"
#include "UProtocols.h"
#include "USettings.h"
#include "UWebHost.h"
#include "Web.UInfo.h"
#include "WebTestApp.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "ModalDialogs.h"

// GoogleTest finds this through the namespace of QString, the global one, so it has to stay
// outside the unnamed namespace below. Failed comparisons then print readable text in quotes.
inline void PrintTo(const QString& str, std::ostream* os)
{
    *os << '"' << str.toStdString() << '"';
}

namespace
{
// An upper limit, not a delay: the waits end as soon as their condition holds, so only a failing
// run takes this long.
constexpr int cWaitMs = 10000;

// Writes the host straight into the settings store, with no check on the way, so a test can also
// store a value that is no valid host.
void SetWebHostSetting(const QString& host)
{
    auto section = Settings()->ReadSection(TSettingsSectionId::ssApplication);
    section->SetString(QString::fromLatin1(TWebHost::SettingItem), host);
    // Without saving, the change would stay in this section object and not reach code that reads
    // the section for itself.
    section->Save();
}

// Leaves the host as every other test expects it: the default, with nothing overriding it.
struct TWebHostGuard
{
    // Being a destructor, this also runs when an ASSERT leaves the test early. Both places a host
    // can come from are emptied: the override for the run and the saved setting.
    ~TWebHostGuard()
    {
        TWebHost::SetHost(QString());
        SetWebHostSetting(QString());
    }
};

// Has to return void because ASSERT_TRUE returns from the function it stands in. A failure ends
// only this helper, and the calling test goes on. The file is flushed and closed when f goes out
// of scope.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// Asks the page itself for its rendered text. Runs of white space and line breaks become single
// spaces, so expected strings can be written on one line whatever the page's layout.
QString PageText(QWidget* dlg, const char* frameName)
{
    auto* frame = dlg->findChild<TBrowserBaseFrame*>(QString::fromLatin1(frameName));
    // The marker text ends up in the failure message, which tells an absent frame from an empty
    // page.
    if (!frame)
        return QStringLiteral("<no frame %1>").arg(QString::fromLatin1(frameName));
    return TWBControlHelper::CallFunction(
               frame->Browser(), QStringLiteral("test.Text"),
               QStringLiteral("function () { return document.body.innerText; }"))
        .toString()
        .simplified();
}

// The expression is pasted into a return statement, so it has to be a single expression; longer
// scripts are wrapped in a function that is called at once. String() turns the result into text,
// so a width arrives as "32" and a condition as "true". An absent frame gives an empty string,
// which toInt() reads as 0.
QString PageValue(QWidget* dlg, const char* frameName, const QString& expr)
{
    auto* frame = dlg->findChild<TBrowserBaseFrame*>(QString::fromLatin1(frameName));
    if (!frame)
        return QString();
    return TWBControlHelper::CallFunction(
               frame->Browser(), QStringLiteral("test.Value"),
               QStringLiteral("function () { return String(%1); }").arg(expr))
        .toString();
}

// The text of the message box that Act opens, which is closed.
QString MessageOf(const std::function<void()>& act)
{
    QString text;
    // Set up before the action runs, because a modal box keeps the action from returning until the
    // box is closed.
    QPointer<QTimer> waiting = WhenModalUp("TMessageBoxForm", [&](QDialog* box) {
        // Joins the text of every label without a separator, so the caller gets the bare message
        // only if no other label in the box has text.
        for (QLabel* lbl : box->findChildren<QLabel*>())
            text += lbl->text();
        // Closing the box is what lets the action return.
        box->reject();
    });
    act();
    // If no box came up the timer is still waiting, and its callback refers to local variables of
    // this function, so it must not outlive the call. If it has already gone the pointer is null
    // and the delete does nothing.
    delete waiting.data();
    return text;
}

// Records the URLs the protocols would open, in place of the desktop.
struct TOpenedURLs
{
    // Declared before Previous so that the list exists by the time the opener is installed.
    QList<QUrl> URLs;
    // Creating the object installs the recorder and keeps the opener it replaces. The lambda holds
    // this, so the object must stay where it is and not be copied while installed. Returning true
    // reports the URL as opened.
    TBrowseProtocol::TURLOpener Previous = TBrowseProtocol::SetURLOpener([this](const QUrl& url) {
        URLs << url;
        return true;
    });
    ~TOpenedURLs() { TBrowseProtocol::SetURLOpener(Previous); }
};

} // namespace

// ---- The web host -----------------------------------------------------------------------------

TEST(WebHost, EveryAddressFollowsTheOneHost)
{
    TWebHostGuard guard;
    struct
    {
        const char* Name;
        // A function rather than a string, since the address has to be built anew after each
        // change of host.
        std::function<QString()> URL;
        const char* Path;
        // Rows that give no scheme use this one; only the donation page sets its own, https.
        const char* Scheme = "http://";
    } addresses[] = {
        {"web site", &TWebHost::WebSiteURL, "/"},
        {"home page", &TWebHost::HomePageURL, "/url/pelorin-home"},
        {"FAQs", &TWebHost::FAQsURL, "/url/pelorin-faq"},
        {"bug tracker", &TBugReportInfo::BugTrackerURL, "/url/pelorin-bugs"},
        {"main database page", &TWelcomePageHTML::MainDBWebPageURL, "/url/pelorin-database"},
        {"donation page", &TPaypalDonateAction::DonationURL, "/url/pelorin-donate", "https://"},
        {"web service",
         [] { return TWebInfo::WebServiceURL(QStringLiteral("http://%s/websvc/x"), {}); },
         "/websvc/x"},
    };
    const auto expectAllOn = [&](const QString& host) {
        for (const auto& a : addresses)
            EXPECT_EQ(a.URL(), QString::fromLatin1(a.Scheme) + host + QString::fromLatin1(a.Path))
                << a.Name;
    };
    // The steps from here show the order of precedence: the override for the run comes first, then
    // the saved setting, then the default.
    expectAllOn(QString::fromLatin1(TWebHost::DefaultHost));
    SetWebHostSetting(QStringLiteral("www.other.test"));
    expectAllOn(QStringLiteral("www.other.test"));
    // A test server overrides the setting for the run, without changing what is saved.
    TWebHost::SetHost(QStringLiteral("127.0.0.1:8080"));
    expectAllOn(QStringLiteral("127.0.0.1:8080"));
    // Reads the store directly, because the host that TWebHost reports is the override at this
    // point.
    EXPECT_EQ(Settings()
                  ->ReadSection(TSettingsSectionId::ssApplication)
                  ->GetString(QString::fromLatin1(TWebHost::SettingItem)),
              QStringLiteral("www.other.test"));
    // Clearing the override uncovers the saved setting again, not the default.
    TWebHost::SetHost(QString());
    expectAllOn(QStringLiteral("www.other.test"));
    // A setting that is no host gives the default rather than a broken address.
    SetWebHostSetting(QStringLiteral("http://evil.test/x?"));
    // The value was stored unchecked, so it has to be judged when the host is read. With its
    // scheme, path and query it is no host.
    expectAllOn(QString::fromLatin1(TWebHost::DefaultHost));
}

TEST(WebHost, OnlyAHostWithAnOptionalPortIsAccepted)
{
    TWebHostGuard guard;
    struct
    {
        const char* Host;
        bool Valid;
    } cases[] = {
        {"localhost", true},
        {"127.0.0.1:8080", true},
        {"www.pelorin.test", true},
        {"[::1]:80", true},
        {"", false},
        {"http://host", false},
        {"host/path", false},
        {"user@host", false},
        {"host?q=1", false},
        {"host#frag", false},
        {"two words", false},
        {" host", false},
        {"host:port", false},
        {"host\\x", false},
    };
    // A known host is in force before the loop, so that each refused value can be shown to leave
    // it unchanged.
    TWebHost::SetHost(QStringLiteral("before.test"));
    for (const auto& c : cases) {
        const QString host = QString::fromLatin1(c.Host);
        EXPECT_EQ(TWebHost::IsValidHost(host), c.Valid) << c.Host;
        // The empty string is not a valid host, but SetHost takes it as the request to drop the
        // override, so it must not be expected to throw.
        if (!c.Valid && !host.isEmpty()) {
            EXPECT_THROW(TWebHost::SetHost(host), EWebHost) << c.Host;
            EXPECT_EQ(TWebHost::Host(), QStringLiteral("before.test")) << c.Host;
        }
    }
}

// ---- Contributor lists ------------------------------------------------------------------------

TEST(Contributors, ListsTheNamesOrSaysTheListIsNotAvailable)
{
    const QString db = TAppInfo::AppDataDir();
    const QString contrib = db + QStringLiteral("/contrib.txt");
    const QString testers = db + QStringLiteral("/testers.txt");
    // Both lists are read from the application data folder, so files left there by an earlier run
    // would spoil the first check.
    QFile::remove(contrib);
    QFile::remove(testers);
    const QString warning =
        QStringLiteral("<div class=\"warning\">List not available, please update database.</div>");

    EXPECT_TRUE(TCodeContributors().IsError()) << "no file";
    EXPECT_EQ(TCodeContributors().ListHTML(), warning);
    // A line of spaces counts as blank, so this file holds no name and is reported like an absent
    // one.
    WriteFile(testers, "\r\n  \r\n");
    EXPECT_TRUE(TTesters().IsError()) << "only blank lines";
    EXPECT_EQ(TTesters().ListHTML(), warning);

    // UTF-8 with its mark, mixed line breaks, a name that is not safe HTML.
    WriteFile(contrib, "\xEF\xBB\xBF"
                       "Ana \xC3\x81lvarez\r\nBo <Bob> & Co\n\nCy\r");
    // The byte order mark is dropped, the bytes C3 81 become the single letter U+00C1, and CRLF,
    // LF and CR each end a line. The empty line between the second and third name yields no entry,
    // which leaves three names.
    const TCodeContributors names;
    EXPECT_FALSE(names.IsError());
    EXPECT_EQ(names.Names(), (QStringList{QStringLiteral("Ana \u00c1lvarez"),
                                          QStringLiteral("Bo <Bob> & Co"), QStringLiteral("Cy")}));
    // Escaping belongs to the HTML form only: Names returns "<Bob> &" as written, while ListHTML
    // turns the same characters into entities. Each name gets a div of its own, followed by CRLF.
    EXPECT_EQ(names.ListHTML(), QStringLiteral("<div>Ana \u00c1lvarez</div>\r\n"
                                               "<div>Bo &lt;Bob&gt; &amp; Co</div>\r\n"
                                               "<div>Cy</div>\r\n"));
    QFile::remove(contrib);
    QFile::remove(testers);
}

// ---- The about dialog -------------------------------------------------------------------------

class AboutDlgTest : public ::testing::Test
{
protected:
    // Starts each test without config files, with ten contributors and without a testers file, so
    // the database page has to show a filled list and the notice for an unavailable one side by
    // side.
    void SetUp() override
    {
        QFile::remove(TAppInfo::AppConfigFileName());
        QFile::remove(TAppInfo::UserConfigFileName());
        QDir().mkpath(TAppInfo::AppDataDir());
        WriteFile(TAppInfo::AppDataDir() + QStringLiteral("/contrib.txt"),
                  "Ana\r\nBo <Bob>\r\nCy\r\nDi\r\nEd\r\nFay\r\nGus\r\nHal\r\nIvy\r\nJo\r\n");
        QFile::remove(TAppInfo::AppDataDir() + QStringLiteral("/testers.txt"));
    }
    // Undoes what is shared across the whole program: the folder opener, the user data folder that
    // one test redirects, and the contributors file.
    void TearDown() override
    {
        TPathInfoBox::SetFolderOpener(fPreviousOpener);
        TAppInfo::ChangeUserDataDir(TAppInfo::DefaultUserDataDir());
        QFile::remove(TAppInfo::AppDataDir() + QStringLiteral("/contrib.txt"));
    }

    // Runs the dialog, calling Drive once its pages have loaded.
    void WithAboutDlg(const std::function<void(QDialog*)>& drive)
    {
        // Execute does not return while the dialog is open, so the checks are handed over to be
        // run from inside it once the page is ready.
        const bool driven = WithModalDialog(
            "TAboutDlg",
            [](QDialog* dlg) {
                // The program's name in the text shows that the page has loaded. The marker text
                // for an absent frame does not contain that name, so it cannot be taken for a
                // loaded page.
                return PageText(dlg, "frmProgram").contains(QLatin1String("Pelorin"));
            },
            [] { TAboutDlg::Execute(nullptr); }, drive);
        // The checks live in the callback. If the dialog never came up none of them would run, and
        // without this line the test would pass.
        EXPECT_TRUE(driven) << "the about dialog did not come up with its pages";
    }

    // Folders the dialog asked to open, in order. Declared before the opener below, which writes
    // to it.
    QStringList fOpened;
    // Installed while the fixture is constructed, so no test opens a real folder window.
    // GoogleTest makes a new fixture for each test, and TearDown puts the previous opener back.
    TPathInfoBox::TFolderOpener fPreviousOpener =
        TPathInfoBox::SetFolderOpener([this](const QString& folder) {
            fOpened << folder;
            return true;
        });
};

TEST_F(AboutDlgTest, PagesShowTheReleaseTheNoticeAndTheDatabaseCredits)
{
    WithAboutDlg([](QDialog* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("About Pelorin"));
        auto* pages = dlg->findChild<QTabWidget*>(QStringLiteral("pcDetail"));
        // Inside the lambda an ASSERT leaves only the lambda, which skips the rest of the checks
        // and lets the dialog be closed.
        ASSERT_NE(pages, nullptr);
        ASSERT_EQ(pages->count(), 3);
        EXPECT_EQ(pages->currentWidget()->objectName(), QStringLiteral("tsProgram"));
        // Qt reads a single ampersand in a tab title as a shortcut mark; the doubled one is shown
        // as one "&".
        EXPECT_EQ(pages->tabText(2), QStringLiteral("Paths && Files"));

        const QString title = PageText(dlg, "frmTitle");
        EXPECT_TRUE(title.contains(QLatin1String("Code snippets database manager and viewer")))
            << title.toStdString();
        EXPECT_TRUE(title.contains(TAppInfo::ProgramReleaseInfo())) << title.toStdString();
        // The icon is the program's own resource, loaded.
        EXPECT_EQ(PageValue(dlg, "frmTitle",
                            QStringLiteral("document.getElementById('icon')"
                                           ".naturalWidth")),
                  QStringLiteral("32"));
        EXPECT_EQ(PageValue(dlg, "frmTitle",
                            QStringLiteral("document.getElementById('icon')"
                                           ".title")),
                  QStringLiteral("Ctrl click me!"));

        EXPECT_TRUE(PageText(dlg, "frmProgram").contains(QLatin1String("copyright")));
        // The text has its white space collapsed, so headings, names and the notice for the
        // testers run together in one line below.
        const QString db = PageText(dlg, "frmDatabase");
        EXPECT_TRUE(db.contains(
            QStringLiteral("Contributors Ana Bo <Bob> Cy Di Ed Fay Gus Hal Ivy Jo Testers List not "
                           "available, please update database.")))
            << db.toStdString();
        EXPECT_TRUE(db.contains(QString::number(QDate::currentDate().year())));
        EXPECT_TRUE(db.contains(QLatin1String("MIT")));

        // Every page fits: shown on its tab, nothing of its document is cut off.
        for (const char* name : {"frmDatabase", "frmProgram"}) {
            auto* frame = dlg->findChild<THTMLTpltDlgFrame*>(QString::fromLatin1(name));
            // The frame's parent is the tab page. It has to be current for the layout to give the
            // frame its real size before anything is measured.
            pages->setCurrentWidget(frame->parentWidget());
            // Asks the page afresh on each call, so it can be polled while the page adapts to a
            // new size.
            const auto view = [&] {
                return PageValue(dlg, name, QStringLiteral("window.innerHeight")).toInt();
            };
            // The page takes on its widget's size with some delay. Measuring before both heights
            // agree would compare the content with an outdated window height.
            ASSERT_TRUE(QTest::qWaitFor([&] { return view() == frame->height(); }, cWaitMs))
                << name << ": the page is " << view() << " high in a frame of " << frame->height();
            // A document taller than the window would have a larger scroll height and so lose its
            // lower part.
            EXPECT_LE(PageValue(dlg, name, QStringLiteral("document.documentElement.scrollHeight"))
                          .toInt(),
                      view())
                << name;
            // The page may fit its frame and still be cut off if the tab around the frame is lower
            // than the frame.
            EXPECT_GE(frame->parentWidget()->height(), frame->height()) << name;
        }
        // A list longer than its box scrolls, with a bar that shows there is more.
        EXPECT_EQ(PageValue(dlg, "frmDatabase",
                            QStringLiteral("(function () { var b = document.getElementById("
                                           "'people'); for (var i = 0; i < 40; ++i) "
                                           "b.appendChild(document.createElement('div'))"
                                           ".textContent = 'Name ' + i; return b.scrollHeight "
                                           "> b.clientHeight && b.offsetWidth - b.clientWidth "
                                           "> 8; })()")),
                  QStringLiteral("true"));
    });
}

TEST_F(AboutDlgTest, FolderButtonsOpenExistingFoldersAndExplainMissingOnes)
{
    // Short enough to show whole.
    const QString missing = QStringLiteral("/tmp/no-such-pelorin-db");
    // Removes any folder an earlier run left there, since the test depends on the path not
    // existing.
    QDir(missing).removeRecursively();
    // Done before the dialog opens, so the dialog is built with the redirected folder.
    TAppInfo::ChangeUserDataDir(missing);
    WithAboutDlg([&](QDialog* dlg) {
        auto* pages = dlg->findChild<QTabWidget*>(QStringLiteral("pcDetail"));
        // The boxes have to be on the visible tab for the simulated clicks to reach their buttons.
        pages->setCurrentWidget(dlg->findChild<QWidget*>(QStringLiteral("tsPaths")));
        struct
        {
            const char* Box;
            QString Title;
            QString Path;
            bool Exists;
        } boxes[] = {
            {"gpInstallPath", QStringLiteral("Install Directory"), TAppInfo::AppExeDir(), true},
            {"gpMainDBPath", QStringLiteral("Main Database Directory"), TAppInfo::AppDataDir(),
             true},
            {"gpUserDBPath", QStringLiteral("User Database Directory"), missing, false},
        };
        for (const auto& b : boxes) {
            auto* box = dlg->findChild<TPathInfoBox*>(QString::fromLatin1(b.Box));
            ASSERT_NE(box, nullptr) << b.Box;
            EXPECT_EQ(box->title(), b.Title);
            EXPECT_EQ(box->Path(), b.Path);
            auto* btn = box->findChild<QToolButton*>(QStringLiteral("btnView"));
            auto* lbl = box->findChild<QLabel*>(QStringLiteral("lblPath"));
            EXPECT_EQ(btn->isEnabled(), b.Exists) << b.Box;
            EXPECT_EQ(btn->toolTip(), QStringLiteral("Explore..."));
            // Only the absent folder has a hint that is known beforehand: the hint of an existing
            // path depends on whether the path fits its label.
            if (!b.Exists) {
                EXPECT_EQ(lbl->toolTip(), QStringLiteral("Path does not exist"));
            }
            // Cleared for each box so that the comparison sees this click alone. A click on the
            // disabled button must leave the list empty.
            fOpened.clear();
            QTest::mouseClick(btn, Qt::LeftButton);
            EXPECT_EQ(fOpened, b.Exists ? QStringList{b.Path} : QStringList{}) << b.Box;
        }

        // A path too wide for its label is cut in the middle and given whole in the hint.
        auto* box = dlg->findChild<TPathInfoBox*>(QStringLiteral("gpUserDBPath"));
        auto* lbl = box->findChild<QLabel*>(QStringLiteral("lblPath"));
        // Two hundred letters make the path too wide for the label, and it does not exist either,
        // so the hint has to report both.
        const QString longPath = QStringLiteral("/tmp/") + QString(200, QLatin1Char('x'));
        box->SetPath(longPath);
        // U+2026 is the ellipsis character that takes the place of the part cut out.
        EXPECT_TRUE(lbl->text().contains(QChar(0x2026))) << lbl->text().toStdString();
        EXPECT_EQ(lbl->toolTip(), QStringLiteral("Path \"%1\"\ndoes not exist").arg(longPath));
        // An existing path that fits must also clear the hint left over from the long one.
        box->SetPath(TAppInfo::AppDataDir());
        EXPECT_EQ(lbl->toolTip(), QString());
    });
}

TEST_F(AboutDlgTest, ConfigFilesShowInThePreviewWithoutTheProxyPassword)
{
    // As the settings store writes it: UTF-16 LE with its mark.
    const QString config = QStringLiteral("[Application]\r\nWebHost=pelorin.example\r\n"
                                          "[ProxyServer]\r\nUseProxy=True\r\nPassword=c3VwZXI=\r\n"
                                          "UserName=me\r\n[Other]\r\nPassword=kept\r\n");
    // The two bytes of the UTF-16 little-endian byte order mark.
    QByteArray bytes("\xFF\xFE");
    // Each UTF-16 unit takes two bytes, hence the doubled size. The units are copied in the
    // machine's own byte order, which has to be little-endian to agree with the mark.
    bytes += QByteArray(reinterpret_cast<const char*>(config.utf16()), config.size() * 2);
    WriteFile(TAppInfo::AppConfigFileName(), bytes);

    WithAboutDlg([&](QDialog* dlg) {
        auto* pages = dlg->findChild<QTabWidget*>(QStringLiteral("pcDetail"));
        pages->setCurrentWidget(dlg->findChild<QWidget*>(QStringLiteral("tsPaths")));
        QString shown, title;
        // Waits for the preview before the button is clicked, because the click does not return
        // until the modal preview closes.
        QPointer<QTimer> preview = WhenModalUp("TPreviewDlg", [&](QDialog* p) {
            title = p->windowTitle();
            // Reads the text through its Qt property, so the editor's class need not be known.
            // Without such a widget the text stays empty and the checks below fail.
            if (QWidget* ed = p->findChild<QWidget*>(QStringLiteral("edDisplay")))
                shown = ed->property("plainText").toString();
            p->reject();
        });
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("btnViewAppConfig")),
                          Qt::LeftButton);
        // Removes the watcher if no preview came up; its callback refers to local variables that
        // end with this lambda.
        delete preview.data();
        EXPECT_EQ(title, QStringLiteral("Application Config File"));
        EXPECT_TRUE(shown.contains(QLatin1String("WebHost=pelorin.example")))
            << shown.toStdString();
        // The user name sits in the same section as the password, so this shows that a single item
        // is withheld and not the whole section.
        EXPECT_TRUE(shown.contains(QLatin1String("UserName=me")));
        EXPECT_FALSE(shown.contains(QLatin1String("c3VwZXI="))) << "the proxy password shows";
        // The same item name in another section must stay, so the filter has to go by section and
        // name together.
        EXPECT_TRUE(shown.contains(QLatin1String("Password=kept")));

        // Reading any setting makes the store's files; this one is taken away again.
        ASSERT_TRUE(!QFile::exists(TAppInfo::UserConfigFileName()) ||
                    QFile::remove(TAppInfo::UserConfigFileName()));
        // With no file to show, the button must bring up a message in place of the preview.
        EXPECT_EQ(MessageOf([&] {
                      QTest::mouseClick(
                          dlg->findChild<QPushButton*>(QStringLiteral("btnViewUserConfig")),
                          Qt::LeftButton);
                  }),
                  QStringLiteral("Sorry, this config file does not (yet) exist."));
    });
}

TEST_F(AboutDlgTest, CtrlClickOnTheIconFadesThePictureWindowInAndEscOrItsCloseButtonFadeItOut)
{
    // The two ways of closing the picture window, each tried in a round of its own.
    struct
    {
        const char* How;
        std::function<void(TEasterEggForm*)> Close;
    } closes[] = {
        {"Esc", [](TEasterEggForm* f) { QTest::keyClick(f, Qt::Key_Escape); }},
        {"the page's close button",
         [](TEasterEggForm* f) {
             // Only the effect of the event matters here, so the returned value is ignored. The
             // event bubbles, so a handler on a parent element would get it too.
             PageValue(f, "frmEasterEgg",
                       QStringLiteral("document.getElementById('cancel-btn').dispatchEvent("
                                      "new MouseEvent('click', {bubbles: true, cancelable: "
                                      "true}))"));
         }},
    };
    WithAboutDlg([&](QDialog* dlg) {
        auto* title = dlg->findChild<THTMLTpltDlgFrame*>(QStringLiteral("frmTitle"));
        // The browser widget passes its input on to an inner widget, its focus proxy, so simulated
        // clicks have to be sent there to reach the page.
        QWidget* target = title->Browser()->focusProxy();
        ASSERT_NE(target, nullptr);
        const QPoint icon = ElementCentre(title->Browser(), QStringLiteral("icon"));

        // A plain click does nothing.
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, icon);
        // That nothing opens cannot be waited for as a condition, so the test allows a fixed time
        // and then checks that the dialog is still the active one.
        QTest::qWait(300);
        EXPECT_EQ(QApplication::activeModalWidget(), dlg);

        for (const auto& c : closes) {
            // Set inside the callback and checked after it, so a window that never appears is
            // reported and does not merely skip its checks.
            bool sawForm = false, fadedIn = false, fadedOut = false;
            QPointer<QTimer> egg = WhenModalUp("TEasterEggForm", [&](QDialog* form) {
                sawForm = true;
                // Relies on the class name given to WhenModalUp having picked a form of exactly
                // this type.
                auto* f = static_cast<TEasterEggForm*>(form);
                EXPECT_TRUE(f->windowFlags().testFlag(Qt::FramelessWindowHint));
                EXPECT_EQ(f->size(), QSize(542, 630));
                // Full opacity alone is not enough: the window is closed only after the fade in
                // has also stopped.
                fadedIn =
                    QTest::qWaitFor([&] { return f->Alpha() == 255 && !f->IsFading(); }, cWaitMs);
                EXPECT_TRUE(
                    PageText(f, "frmEasterEgg").contains(QLatin1String("Click the handle!")));
                // The form may be deleted once it closes. This pointer turns null in that case,
                // while the plain one would be left dangling.
                QPointer<TEasterEggForm> guard(f);
                c.Close(f);
                // Still there while it fades out, gone once the fade has ended.
                EXPECT_TRUE(QTest::qWaitFor([&] { return guard && guard->IsFading(); }, cWaitMs))
                    << c.How;
                // Either end counts: the form has been deleted, or it still exists but is hidden.
                // Its opacity can be checked only in the second case.
                fadedOut = QTest::qWaitFor([&] { return !guard || !guard->isVisible(); }, cWaitMs);
                if (guard) {
                    EXPECT_EQ(guard->Alpha(), 0) << c.How;
                }
            });
            QTest::mouseClick(target, Qt::LeftButton, Qt::ControlModifier, icon);
            // Waits until the watcher has gone before the flags are read, as its callback is what
            // sets them.
            EXPECT_TRUE(QTest::qWaitFor([&] { return egg.isNull(); }, cWaitMs));
            delete egg.data();
            // The about dialog must be the active modal window again, or the click of the next
            // round would not reach it.
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return QApplication::activeModalWidget() == dlg; }, cWaitMs));
            EXPECT_TRUE(sawForm) << "a Ctrl click on the icon did not open the picture window";
            EXPECT_TRUE(fadedIn) << c.How;
            EXPECT_TRUE(fadedOut) << c.How;
        }
    });
}

// Each pair holds an opacity and the one that follows it, from 0 for invisible to 255 for opaque.
// The chosen values lie at the ends and on both sides of the points where the step changes.
TEST(EasterEggForm, FadesInAndOutInTheGivenSteps)
{
    // Fast at first and slower near opaque coming in; the reverse going out.
    const int reveal[][2] = {{0, 6}, {196, 202}, {197, 200}, {248, 251}, {249, 255}, {255, 255}};
    // Coming in, the step is 6 up to 196 (196 to 202) and 3 from 197 on (197 to 200). From 249 it
    // goes straight to 255, where it stays.
    for (const auto& r : reveal)
        EXPECT_EQ(TEasterEggForm::NextRevealAlpha(r[0]), r[1]) << r[0];
    const int fade[][2] = {{255, 243}, {197, 185}, {196, 172}, {25, 1}, {24, 0}, {0, 0}};
    // Going out, the step is 12 above 196 (197 to 185) and 24 from there down (196 to 172). At 24
    // or less the result is 0 and never goes below it.
    for (const auto& f : fade)
        EXPECT_EQ(TEasterEggForm::NextFadeAlpha(f[0]), f[1]) << f[0];
}

// ---- The donate dialog ------------------------------------------------------------------------

TEST(DonateDlg, TheButtonOpensTheDonationPageOnTheWebHost)
{
    TWebHostGuard guard;
    // A host other than the default shows that the button follows the host in force and not a
    // fixed address.
    TWebHost::SetHost(QStringLiteral("127.0.0.1:9"));
    // Records the address in place of opening a browser, and puts the previous opener back when
    // the test ends.
    TOpenedURLs opened;
    const bool driven = WithModalDialog(
        "TDonateDlg",
        [](QDialog* dlg) {
            // An image has a natural width of 0 until it has loaded, so waiting for 135 shows that
            // both the page and its picture are there.
            return PageValue(dlg, "frmContent",
                             QStringLiteral("document.getElementById('pound').naturalWidth")) ==
                   QLatin1String("135");
        },
        [] { TDonateDlg::Execute(nullptr); },
        [&](QDialog* dlg) {
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Donate"));
            auto* donate = dlg->findChild<QPushButton*>(QStringLiteral("btnDoDonate"));
            auto* close = dlg->findChild<QPushButton*>(QStringLiteral("btnClose"));
            ASSERT_NE(donate, nullptr);
            EXPECT_EQ(donate->text(), QStringLiteral("Make &Donation"));
            // The default button is the one Enter presses, so it has to be the donation button and
            // not the one that closes.
            EXPECT_TRUE(donate->isDefault());
            EXPECT_FALSE(close->isDefault());
            EXPECT_FALSE(dlg->findChild<QPushButton*>(QStringLiteral("btnHelp"))->isVisible());
            // Both buttons stand on one row, with the donation button to the left.
            EXPECT_EQ(donate->y(), close->y());
            EXPECT_LT(donate->x(), close->x());
            const QString text = PageText(dlg, "frmContent");
            EXPECT_TRUE(text.contains(QLatin1String("free to use"))) << text.toStdString();
            QTest::mouseClick(donate, Qt::LeftButton);
            // Checked straight after the click: opening the page must not close the dialog.
            EXPECT_TRUE(dlg->isVisible()) << "the dialog stays open";
        });
    EXPECT_TRUE(driven) << "the donate dialog did not come up with its page";
    // Compares the whole list, so the click has to open exactly one address, with https and the
    // port of the overriding host.
    EXPECT_EQ(opened.URLs,
              QList<QUrl>{QUrl(QStringLiteral("https://127.0.0.1:9/url/pelorin-donate"))});
}
