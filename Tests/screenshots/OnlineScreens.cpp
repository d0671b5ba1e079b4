// The online windows, against the reference web service of the tests.
#include "FmDBUpdateDlg.h"
#include "FmProgramUpdatesDlg.h"
#include "FmProxyServerDlg.h"
#include "Notifications.UWindow.h"
#include "RefDBUpdateService.h"
#include "RefProgUpdateService.h"
#include "RefServer.h"
#include "Screens.h"
#include "UAppInfo.h"
#include "USettings.h"
#include "Web.UInfo.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace
{
// The server lives for the rest of the run: a dialog asks it once it is on screen.
TRefServer& Server()
{
    // The lambda runs only on the first call of Server(), so the server starts listening and its
    // host is set exactly once, and every later call returns the same object. Listen() comes
    // before Host() is read, so the host handed on is that of a server already listening.
    static std::unique_ptr<TRefServer> server = [] {
        auto s = TRefServer::CreateStandard();
        s->Listen();
        TWebInfo::SetTestServerHost(s->Host());
        return s;
    }();
    return *server;
}

// This subclass adds only a public constructor without a parent, which std::make_unique can call.
class TShotDBUpdateDlg : public TDBUpdateDlg
{
public:
    TShotDBUpdateDlg() : TDBUpdateDlg(nullptr) {}
};

class TShotProgramUpdatesDlg : public TProgramUpdatesDlg
{
public:
    TShotProgramUpdatesDlg() : TProgramUpdatesDlg(nullptr) {}
};

class TShotProxyServerDlg : public TProxyServerDlg
{
public:
    TShotProxyServerDlg() : TProxyServerDlg(nullptr) {}
};

// The dialog after an update against the server, with Download the getdatabase answer.
std::unique_ptr<QWidget> UpdatedDlg(std::optional<QByteArray> download)
{
    // An empty main-database folder, so that there is always something to download.
    QDir mainDir(TAppInfo::AppDataDir());
    // The names are gathered into a list before the loop starts, so removing files does not
    // disturb the iteration. They are bare file names, which mainDir resolves against its own
    // folder, and subfolders are left alone.
    for (const QString& name : mainDir.entryList(QDir::Files))
        mainDir.remove(name);
    auto* service = Server().Find<TRefDBUpdateService>();
    // The answer has to be in place before the click below, because the click is what starts the
    // update.
    service->SetDownload(std::move(download));
    auto dlg = std::make_unique<TShotDBUpdateDlg>();
    dlg->findChild<QPushButton*>(QStringLiteral("btnDoUpdate"))->click();
    // The service is shared by every picture that uses Server(), so an answer set for one must not
    // stay for the next. The value put back is the same one MakeDBUpdateDoneScreen passes in.
    service->SetDownload(std::nullopt);
    return dlg;
}

std::unique_ptr<QWidget> ProgramUpdates(const QString& latest)
{
    // The version stays set on the shared service after this returns, so each caller passes the
    // one it needs and it is set before the dialog exists.
    Server().Find<TRefProgUpdateService>()->SetVersion(latest);
    return std::make_unique<TShotProgramUpdatesDlg>();
}
} // namespace

std::unique_ptr<QWidget> MakeDBUpdateScreen()
{
    // Called for its effect alone: it starts the server and sets the test host before the dialog
    // can ask for anything.
    Server();
    return std::make_unique<TShotDBUpdateDlg>();
}

std::unique_ptr<QWidget> MakeDBUpdateDoneScreen()
{
    return UpdatedDlg(std::nullopt);
}

std::unique_ptr<QWidget> MakeDBUpdateErrorScreen()
{
    return UpdatedDlg(QByteArray("0002ZZ"));
}

std::unique_ptr<QWidget> MakeProgramUpdateAvailableScreen()
{
    return ProgramUpdates(QStringLiteral("99.1.2"));
}

std::unique_ptr<QWidget> MakeProgramUpToDateScreen()
{
    // The version is read from a fresh service object, not from the shared one, which may still
    // hold the 99.1.2 of the update picture.
    return ProgramUpdates(TRefProgUpdateService().Version());
}

std::unique_ptr<QWidget> MakeProxyServerScreen()
{
    // Starting from an emptied section means that no value of an earlier picture remains. The
    // section is saved before the dialog is made.
    auto section = Settings()->EmptySection(TSettingsSectionId::ssProxyServer);
    section->SetBoolean(QStringLiteral("UseProxy"), true);
    section->SetString(QStringLiteral("IPAddress"), QStringLiteral("192.168.10.1"));
    section->SetString(QStringLiteral("Port"), QStringLiteral("3128"));
    section->SetString(QStringLiteral("UserName"), QStringLiteral("alice"));
    section->SetEncryptedString(QStringLiteral("Password"), QStringLiteral("secret"));
    section->Save();
    return std::make_unique<TShotProxyServerDlg>();
}

std::unique_ptr<QWidget> MakeNotificationScreen()
{
    // A stand-in for the main window's lower right corner, the notification fully slid in.
    auto parent = std::make_unique<QWidget>();
    parent->setObjectName(QStringLiteral("MainCorner"));
    parent->resize(420, 260);
    // The parent owns this window through Qt's object tree, so the raw pointer needs no delete:
    // destroying the returned widget destroys the notification too.
    auto* window = new TNotificationWindow(parent.get());
    window->SetDisplayTime(0);
    window->SlideIn(TNotificationData(
        QStringLiteral("Database Update Available"),
        {QStringLiteral("The online Code Snippets Database has been updated."),
         QStringLiteral("You can update your local copy of the database to reflect the changes.")},
        QStringLiteral("DatabaseUpdateNotification"), [] {}, QStringLiteral("Update Now")));
    (void)QTest::qWaitFor([&] { return window->State() == TNotificationWindow::TState::nwsOpen; },
                          5000);
    // The result of the wait is dropped, so after five seconds the widget is returned even if the
    // window has not reached nwsOpen.
    return parent;
}
