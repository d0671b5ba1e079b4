// The news dialog and the SWAG import and code submission wizards on each page, against the
// reference web service of the tests.
#include "DB.UMain.h"
#include "FmCodeSubmitDlg.h"
#include "FmNewsDlg.h"
#include "FmSWAGImportDlg.h"
#include "RefServer.h"
#include "Screens.h"
#include "UReservedCategories.h"
#include "USettings.h"
#include "UUserDetails.h"
#include "Web.UInfo.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace
{
// A standard reference server of these windows' own, which lives for the rest of the run. Every
// window of this file sends its requests there; the other online windows' server speaks the same
// protocols, so a window that finds the host set to either is answered alike.
void UseService()
{
    static std::unique_ptr<TRefServer> server = [] {
        auto s = TRefServer::CreateStandard();
        s->Listen();
        return s;
    }();
    TWebInfo::SetTestServerHost(server->Host());
    // The proxy server's own picture leaves a made-up proxy in the settings: these windows talk
    // to the loopback server directly.
    Settings()->EmptySection(TSettingsSectionId::ssProxyServer)->Save();
}

void PrepareDatabase()
{
    LoadScreenshotDatabase();
    if (!Database()->GetCategories()->Find(TReservedCategories::SWAGCatID)) {
        TCategoryData data;
        data.Desc = QStringLiteral("SWAG Imports");
        std::dynamic_pointer_cast<IDatabaseEdit>(Database())
            ->AddCategory(TReservedCategories::SWAGCatID, data);
    }
}

class TScreenNewsDlg : public TNewsDlg
{
public:
    TScreenNewsDlg() : TNewsDlg(nullptr) {}

protected:
    // The page draws the news a little after the dialog put them in.
    void AfterShowForm() override
    {
        TNewsDlg::AfterShowForm();
        QTest::qWait(500);
    }
};

class TScreenSWAGImportDlg : public TSWAGImportDlg
{
public:
    explicit TScreenSWAGImportDlg(int page) : TSWAGImportDlg(nullptr), fPage(page) {}

protected:
    void AfterShowForm() override
    {
        TSWAGImportDlg::AfterShowForm();
        if (fPage == cFinishPage) {
            MoveToPage(cFinishPage);
            return;
        }
        if (fPage < cCategoriesPage)
            return;
        MoveToPage(cCategoriesPage);
        auto* cats = findChild<QListWidget*>(QStringLiteral("lbCategories"));
        cats->setCurrentRow(2); // "String Handling"
        findChild<QAction*>(QStringLiteral("actDisplayCategory"))->trigger();
        auto* snippets = findChild<QListWidget*>(QStringLiteral("clbSelectSnippets"));
        snippets->item(0)->setCheckState(Qt::Checked);
        snippets->setCurrentRow(1);
        if (fPage == cUpdatePage)
            btnNext->click();
    }

private:
    int fPage;
};

class TScreenCodeSubmitDlg : public TCodeSubmitDlg
{
public:
    TScreenCodeSubmitDlg(int page, const TSnippet* snippet)
        : TCodeSubmitDlg(nullptr, snippet), fPage(page)
    {
    }

protected:
    void InitForm() override
    {
        TCodeSubmitDlg::InitForm();
        findChild<QPlainTextEdit*>(QStringLiteral("edComments"))
            ->setPlainText(QStringLiteral("A logger I have used for years."));
        findChild<QCheckBox*>(QStringLiteral("chkAgreed"))->setChecked(fPage > cLicensePage);
        MoveToPage(fPage);
    }

private:
    int fPage;
};
} // namespace

std::unique_ptr<QWidget> MakeNewsScreen()
{
    UseService();
    return std::make_unique<TScreenNewsDlg>();
}

std::unique_ptr<QWidget> MakeSWAGImportScreen(int page)
{
    UseService();
    PrepareDatabase();
    return std::make_unique<TScreenSWAGImportDlg>(page);
}

std::unique_ptr<QWidget> MakeCodeSubmitScreen(int page)
{
    UseService();
    PrepareDatabase();
    TUserDetailsPersist::Save(
        TUserDetails(QStringLiteral("Jo Coder"), QStringLiteral("jo@pelorin.example")));
    return std::make_unique<TScreenCodeSubmitDlg>(
        page, Database()->GetSnippets()->Find(QStringLiteral("MyLogger"), true));
}
