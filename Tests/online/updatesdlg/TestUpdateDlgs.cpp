// The program-update and proxy dialogs.
#include "../web/WebTestServer.h"

#include "FmProgramUpdatesDlg.h"
#include "FmProxyServerDlg.h"
#include "ModalDialogs.h"
#include "RefProgUpdateService.h"
#include "RefServerFixture.h"
#include "UAppInfo.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "UProtocols.h"
#include "USettings.h"
#include "UVersionInfo.h"
#include "Web.UInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace
{
// Records the URLs handed to the desktop and the errors the program's handler gets.
class ProgramUpdatesDlgTest : public WebTest
{
protected:
    void SetUp() override
    {
        WebTest::SetUp();
        // A failed assertion here keeps the test body from running without a server.
        ASSERT_TRUE(fSession.Listening());
        fService = fSession->Find<TRefProgUpdateService>();
        // Returning true reports the page as opened, so no browser starts. The previous opener
        // comes back from the call and is kept for TearDown.
        fOldOpener = TBrowseProtocol::SetURLOpener([this](const QUrl& url) {
            fOpened.append(url.toString());
            return true;
        });
        // Rethrowing is the way to reach the message, as an exception_ptr gives no access to its
        // content.
        TExceptionHandler::SetHandler([this](const std::exception_ptr& e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                fErrors.append(ExceptionMessage(ex));
            }
        });
    }
    void TearDown() override
    {
        // Both hooks capture this fixture and are global, so they have to go before it is
        // destroyed.
        TBrowseProtocol::SetURLOpener(fOldOpener);
        TExceptionHandler::SetHandler(nullptr);
        WebTest::TearDown();
    }

    // Opens the dialog and runs Drive once the check has ended.
    static void Run(const std::function<void(QDialog*)>& drive)
    {
        // The second argument tells when the dialog is ready for Drive, the third opens it.
        // Execute is modal, so Drive has to run from inside its event loop.
        EXPECT_TRUE(WithModalDialog(
            "TProgramUpdatesDlg",
            [](QDialog* dlg) {
                // The label keeps this text while the check runs, so any other text means that it
                // has ended, with or without success.
                return dlg->findChild<QLabel*>(QStringLiteral("lblProgram"))->text() !=
                       QLatin1String("Checking...");
            },
            [] { TProgramUpdatesDlg::Execute(nullptr); }, drive));
    }

    TRefServerSession fSession;
    // Found in the session's server and not owned here. Tests set its answers before a run and
    // read the caller afterwards.
    TRefProgUpdateService* fService = nullptr;
    TBrowseProtocol::TURLOpener fOldOpener;
    QStringList fOpened;
    // A check that goes well leaves this empty; a failed one is expected to add exactly one
    // message.
    QStringList fErrors;
};
} // namespace

TEST_F(ProgramUpdatesDlgTest, NewerSameAndOlderReleases)
{
    const QString same = TAppInfo::ProgramReleaseVersion();
    struct
    {
        QString Latest;
        const char* Program;
        bool Download;
    } cases[] = {
        {QStringLiteral("999.2.1"), "Pelorin version 999.2.1.0 is available.", true},
        // The running release, and an older one: no update, and the note about previews.
        {same, "Pelorin is up to date.", false},
        {QStringLiteral("0.9"), "Pelorin is up to date.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Latest.toStdString());
        fService->SetVersion(c.Latest);
        Run([&](QDialog* dlg) {
            EXPECT_EQ(dlg->findChild<QLabel*>(QStringLiteral("lblProgram"))->text(),
                      QString::fromLatin1(c.Program));
            // A widget counts as visible only while its dialog is on screen, so this can be tested
            // only inside Run.
            EXPECT_EQ(dlg->findChild<QPushButton*>(QStringLiteral("btnProgUpdate"))->isVisible(),
                      c.Download);
            EXPECT_EQ(dlg->findChild<QLabel*>(QStringLiteral("lblPreReleaseMsg"))->isVisible(),
                      !c.Download);
        });
        // The user opened the dialog, so the service has to see "Manual" here and not the name the
        // background check uses.
        EXPECT_EQ(fService->LastCaller(), QStringLiteral("Manual"));
    }
    EXPECT_TRUE(fErrors.isEmpty()) << fErrors.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QApplication::overrideCursor()) << "the hourglass goes with the check";
}

TEST_F(ProgramUpdatesDlgTest, DownloadNowOpensOnlyAWebPage)
{
    // Stays in force for the rest of the test, so each later run finds an update and goes on to
    // the download URL.
    fService->SetVersion(QStringLiteral("999.0"));
    Run([&](QDialog* dlg) {
        dlg->findChild<QPushButton*>(QStringLiteral("btnProgUpdate"))->click();
    });
    // Comparing the whole list also proves that one click opened the page just once.
    EXPECT_EQ(fOpened, QStringList{fSession->URL(QStringLiteral("/url/pelorin-download"))});

    // Anything but an http or https address is an error of the check, and nothing opens.
    fOpened.clear();
    // Three addresses have a scheme other than http or https, and the last is a bare path without
    // scheme or host.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://127.0.0.1/x",
                            "/url/pelorin-download"}) {
        SCOPED_TRACE(url);
        // Cleared for each address, so the single error expected below belongs to this one.
        fErrors.clear();
        fService->SetDownloadURL(QString::fromLatin1(url));
        Run([&](QDialog* dlg) {
            // With the button hidden, the user has no way to open the refused address.
            EXPECT_FALSE(
                dlg->findChild<QPushButton*>(QStringLiteral("btnProgUpdate"))->isVisible());
        });
        EXPECT_EQ(fErrors.size(), 1);
    }
    EXPECT_TRUE(fOpened.isEmpty());
}

TEST_F(ProgramUpdatesDlgTest, AFailedCheckReachesTheHandlerAndTheDialogCloses)
{
    fService->SetVersion(QStringLiteral("not a version"));
    // The dialog reports the failure in its label and stays open until the user closes it; the
    // error itself goes to the handler.
    Run([&](QDialog* dlg) {
        EXPECT_EQ(dlg->findChild<QLabel*>(QStringLiteral("lblProgram"))->text(),
                  QStringLiteral("The check for updates failed."));
        dlg->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
        EXPECT_FALSE(dlg->isVisible());
    });
    EXPECT_EQ(fErrors.size(), 1);
    // The hourglass has to be removed on the way out of a failed check too, or it would stay for
    // the whole program.
    EXPECT_FALSE(QApplication::overrideCursor());
}

// ---------------------------------------------------------------------------------------------

namespace
{
class ProxyServerDlgTest : public WebTest
{
protected:
    // What the user enters, field by field. The port is text so that a value out of range can be
    // entered as well.
    struct TEntry
    {
        bool Use;
        const char* Address;
        const char* Port;
        const char* User;
        const char* Password1;
        const char* Password2;
    };

    // Finds an edit by its object name. The result is null when the name is wrong, and callers use
    // it without a check.
    static QLineEdit* Edit(QDialog* dlg, const char* name)
    {
        return dlg->findChild<QLineEdit*>(QString::fromLatin1(name));
    }

    static void Fill(QDialog* dlg, const TEntry& e)
    {
        dlg->findChild<QCheckBox*>(QStringLiteral("cbUseProxy"))->setChecked(e.Use);
        Edit(dlg, "edIPAddress")->setText(QString::fromLatin1(e.Address));
        Edit(dlg, "edPort")->setText(QString::fromLatin1(e.Port));
        Edit(dlg, "edUserName")->setText(QString::fromLatin1(e.User));
        Edit(dlg, "edPassword1")->setText(QString::fromLatin1(e.Password1));
        Edit(dlg, "edPassword2")->setText(QString::fromLatin1(e.Password2));
    }

    // Fills the dialog, presses OK and answers the error box's text (empty when none came up)
    // and whether the dialog closed.
    static std::pair<QString, bool> Submit(const TEntry& e, QString* focused = nullptr)
    {
        QString message;
        bool accepted = false;
        // The dialog needs no time to get ready, so the condition holds at once.
        EXPECT_TRUE(WithModalDialog(
            "TProxyServerDlg", [](QDialog*) { return true; },
            [&] { accepted = TProxyServerDlg::Execute(nullptr); },
            [&](QDialog* dlg) {
                Fill(dlg, e);
                // Armed before the click, because an error box is modal and the click does not
                // return until it has closed. The callback collects the box's text and dismisses
                // it.
                QPointer<QTimer> box = WhenModalUp("TMessageBoxForm", [&](QDialog* msg) {
                    for (QLabel* l : msg->findChildren<QLabel*>())
                        message += l->text();
                    msg->reject();
                });
                dlg->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
                if (dlg->isVisible()) {
                    // The error box came and went inside the click.
                    EXPECT_FALSE(message.isEmpty());
                    // Read before the dialog is rejected, while the focus is still where the error
                    // left it.
                    if (focused && dlg->focusWidget())
                        *focused = dlg->focusWidget()->objectName();
                    // Ends the modal loop, so that Execute can return, with accepted left false.
                    dlg->reject();
                } else {
                    // No box came up, so the timer may still be looking for one. Left alive, it
                    // could close the box of a later case and write to a message that no longer
                    // exists. Deleting is harmless if it has gone already, as the QPointer is then
                    // null.
                    delete box.data();
                }
            }));
        return {message, accepted};
    }
};
} // namespace

TEST_F(ProxyServerDlgTest, EntriesAreCheckedInOrderAndABadOneKeepsTheDialogOpen)
{
    struct
    {
        TEntry Entry;
        // The first bad entry is the one reported.
        const char* Message; // null: accepted
        // Object name of the edit that should have the focus after the error, so that the user can
        // correct it there.
        const char* Control;
    } cases[] = {
        {{true, "192.168.0.1", "8080", "", "", ""}, nullptr, nullptr},
        {{true, "0.0.0.0", "0", "bob", "", ""}, nullptr, nullptr},
        {{true, "255.255.255.255", "65535", "bob", "s3cret", "s3cret"}, nullptr, nullptr},
        {{true, "1..2.3.4", "80", "", "", ""}, nullptr, nullptr}, // empty pieces do not count
        {{true, "", "80", "", "", ""}, "IP address must be specified.", "edIPAddress"},
        {{true, "10.0.0.256", "80", "", "", ""}, "Invalid IP address.", "edIPAddress"},
        {{true, "10.0.0", "80", "", "", ""}, "Invalid IP address.", "edIPAddress"},
        {{true, "10.0.0.1", "", "", "", ""}, "Port must be specified.", "edPort"},
        {{true, "10.0.0.1", "70000", "", "", ""}, "Port must be in range 0..65535.", "edPort"},
        {{true, "10.0.0.1", "80", "", "pw", "pw"}, "User name must be specified.", "edUserName"},
        {{true, "10.0.0.1", "80", "bob", "pw", "px"},
         "Passwords are not the same. Please re-enter.",
         "edPassword1"},
        // Switched off: nothing is checked.
        {{false, "999.1", "70000", "", "pw", "px"}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Entry.Address);
        QString focused;
        const auto [message, accepted] = Submit(c.Entry, &focused);
        if (!c.Message) {
            EXPECT_TRUE(accepted);
            EXPECT_TRUE(message.isEmpty()) << message.toStdString();
            // An accepted entry names no message and no control, so there is nothing more to
            // compare.
            continue;
        }
        EXPECT_FALSE(accepted);
        EXPECT_EQ(message, QString::fromLatin1(c.Message));
        EXPECT_EQ(focused, QString::fromLatin1(c.Control));
        EXPECT_FALSE(message.contains(QLatin1String("pw"))) << "the password is never shown";
    }
}

TEST_F(ProxyServerDlgTest, SettingsAreSavedWithThePasswordEncipheredAndReadBack)
{
    // The second of the pair says whether the dialog closed with OK, which is what saves the
    // settings.
    ASSERT_TRUE(Submit({true, "10.1.2.3", "3128", "alice", "Pa55word!", "Pa55word!"}).second);
    // Looked for twice: in the raw bytes, which match only an encoding of one byte for each
    // character, and in the file's text, compared character by character.
    EXPECT_FALSE(Bytes(UserFile()).contains("Pa55word!"));
    EXPECT_FALSE(Text(UserFile()).contains(QLatin1String("Pa55word!")));
    // The program's own reader has to give the password back in clear, so the enciphering can be
    // undone.
    const TWebProxyInfo info = TWebInfo::WebProxyInfo();
    EXPECT_TRUE(info.UseProxy);
    EXPECT_EQ(info.IPAddress, QStringLiteral("10.1.2.3"));
    EXPECT_EQ(info.Port, 3128);
    EXPECT_EQ(info.UserName, QStringLiteral("alice"));
    EXPECT_EQ(info.Password, QStringLiteral("Pa55word!"));

    // Reopened: the saved details, the group enabled with the check box; switching the proxy off
    // keeps the details.
    EXPECT_TRUE(WithModalDialog(
        "TProxyServerDlg", [](QDialog*) { return true; }, [] { TProxyServerDlg::Execute(nullptr); },
        [](QDialog* dlg) {
            EXPECT_EQ(Edit(dlg, "edPassword2")->text(), QStringLiteral("Pa55word!"));
            EXPECT_EQ(Edit(dlg, "edPassword1")->echoMode(), QLineEdit::Password);
            auto* use = dlg->findChild<QCheckBox*>(QStringLiteral("cbUseProxy"));
            EXPECT_TRUE(use->isChecked());
            EXPECT_TRUE(Edit(dlg, "edPort")->isEnabled());
            // Unchecking disables the group box, and Qt disables the edits inside along with it;
            // their texts stay and are saved by OK.
            use->setChecked(false);
            EXPECT_FALSE(Edit(dlg, "edPort")->isEnabled());
            EXPECT_FALSE(dlg->findChild<QGroupBox*>(QStringLiteral("gbProxy"))->isEnabled());
            dlg->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        }));
    const auto section = Settings()->ReadSection(TSettingsSectionId::ssProxyServer);
    // The default is true, so an item that is absent fails this as surely as a wrong one.
    EXPECT_FALSE(section->GetBoolean(QStringLiteral("UseProxy"), true));
    EXPECT_EQ(section->GetString(QStringLiteral("IPAddress")), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(section->GetEncryptedString(QStringLiteral("Password")), QStringLiteral("Pa55word!"));
}

TEST_F(ProxyServerDlgTest, TheAddressAndPortTakeOnlyTheirCharacters)
{
    EXPECT_TRUE(WithModalDialog(
        "TProxyServerDlg", [](QDialog*) { return true; }, [] { TProxyServerDlg::Execute(nullptr); },
        [](QDialog* dlg) {
            // The edits are disabled while the proxy is off and would take no keys.
            dlg->findChild<QCheckBox*>(QStringLiteral("cbUseProxy"))->setChecked(true);
            QLineEdit* address = Edit(dlg, "edIPAddress");
            address->setFocus();
            QTest::keyClicks(address, QStringLiteral(".1a.2.3.4.5"));
            EXPECT_EQ(address->text(), QStringLiteral("1.2.3.45"));
            QLineEdit* port = Edit(dlg, "edPort");
            // The x and the dot are dropped, and typing stops at five digits, so 2 and 3 are lost.
            // The result, 80801, is above 65535: the range is checked only on OK, not while
            // typing.
            QTest::keyClicks(port, QStringLiteral("80x8.0123"));
            EXPECT_EQ(port->text(), QStringLiteral("80801"));
        }));
}
