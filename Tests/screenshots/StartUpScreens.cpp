// The splash window and each page of the first-run wizard.
#include "DBIO.UXMLDataIO.h"
#include "FmSplash.h"
#include "FmV4ConfigDlg.h"
#include "Screens.h"
#include "UAppInfo.h"
#include "USystemInfo.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <memory>

namespace
{
// What an earlier installation leaves in the per-user folder: a configuration file and a user
// database, so that the wizard has every page to show.
void PlaceEarlierInstallation()
{
    const QString oldDir = TSystemFolders::PerUserAppData() + QStringLiteral("/Corvane/Pelorin");
    QDir().mkpath(oldDir + QStringLiteral("/UserData.3"));
    QFile cfg(oldDir + QStringLiteral("/User.3.ini"));
    if (!cfg.exists() && cfg.open(QIODevice::WriteOnly))
        cfg.write("[IniFile]\r\nVersion=6\r\n[ProxyServer]\r\nHost=proxy.example\r\n"
                  "Password=c2VjcmV0\r\n[Prefs:Hiliter]\r\nAttr=1\r\n");
    // A real, empty database: the finished wizard copies it into this version's user database,
    // which the main window reads later on.
    const QString dbDir = oldDir + QStringLiteral("/UserData.3");
    if (!QFile::exists(dbDir + QStringLiteral("/database.xml"))) {
        TXMLDataWriter writer(dbDir);
        writer.Initialise();
        writer.Finalise();
    }
}

// The first run after an upgrade: the earlier installation's files are there and this version's
// own configuration file is not yet. The windows taken before this one have written that file,
// and with it in place the wizard takes the program for configured and skips the database page,
// so it is put aside while the wizard looks at what is installed.
std::unique_ptr<TFirstRun> MakeFirstRunAfterUpgrade()
{
    PlaceEarlierInstallation();
    const QString cfgName = TAppInfo::UserConfigFileName();
    const QString asideName = cfgName + QStringLiteral(".aside");
    QFile::remove(asideName);
    const bool putAside = QFile::exists(cfgName) && QFile::rename(cfgName, asideName);
    auto firstRun = std::make_unique<TFirstRun>();
    if (putAside)
        QFile::rename(asideName, cfgName);
    return firstRun;
}

struct TFirstRunHolder
{
    TFirstRunHolder() : FirstRun(MakeFirstRunAfterUpgrade()) {}
    std::unique_ptr<TFirstRun> FirstRun;
};

// The wizard walked forward to one page as it opens.
class TScreenV4ConfigDlg : private TFirstRunHolder, public TV4ConfigDlg
{
public:
    explicit TScreenV4ConfigDlg(int page) : TV4ConfigDlg(nullptr, *FirstRun), fPage(page) {}

protected:
    void InitForm() override
    {
        TV4ConfigDlg::InitForm();
        auto* next = findChild<QPushButton*>(QStringLiteral("btnNext"));
        while (CurrentPage() < fPage)
            next->click();
    }

private:
    int fPage;
};

class TScreenSplash : public TSplashForm
{
public:
    TScreenSplash() : TSplashForm(nullptr) { setAttribute(Qt::WA_DeleteOnClose, false); }
};
} // namespace

std::unique_ptr<QWidget> MakeSplashScreen()
{
    return std::make_unique<TScreenSplash>();
}

std::unique_ptr<QWidget> MakeV4ConfigScreen(int page)
{
    return std::make_unique<TScreenV4ConfigDlg>(page);
}
