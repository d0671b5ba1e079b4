// The export dialog, each page of the import wizard, and the user data folder dialog idle and in
// the middle of a move.
#include "DB.UMain.h"
#include "FmCodeExportDlg.h"
#include "FmCodeImportDlg.h"
#include "FmUserDataPathDlg.FrProgress.h"
#include "FmUserDataPathDlg.h"
#include "Screens.h"
#include "UCodeImportExport.h"
#include "UCodeImportMgr.h"
#include "UIOUtils.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace
{
// The snippet tree is filled when the dialog is built: the database must be there first.
struct TScreenDatabase
{
    TScreenDatabase() { LoadScreenshotDatabase(); }
};

class TScreenCodeExportDlg : private TScreenDatabase, public TCodeExportDlg
{
public:
    TScreenCodeExportDlg() : TCodeExportDlg(nullptr)
    {
        SelectSnippet(Database()->GetSnippets()->Find(QStringLiteral("MyLogger"), true));
        findChild<QLineEdit*>(QStringLiteral("edFile"))
            ->setText(QStringLiteral("/home/user/Documents/MySnippets.plexp"));
    }
};

// The wizard over a file of the screenshot database's user snippets, from a named contributor,
// shown on one page. The pages after the file page are reached without updating the database.
struct TImportMgrHolder
{
    TCodeImportMgr fMgrHolder;
};

class TScreenCodeImportDlg : private TImportMgrHolder, public TCodeImportDlg
{
public:
    explicit TScreenCodeImportDlg(int page) : TCodeImportDlg(nullptr, fMgrHolder), fPage(page)
    {
        LoadScreenshotDatabase();
        TSnippetList snippets;
        for (TSnippet* snippet : *Database()->GetSnippets())
            if (snippet->UserDefined())
                snippets.Add(snippet);
        const TUserInfo info(
            TUserDetails(QStringLiteral("Ann Author"), QStringLiteral("ann@example.com")),
            QStringLiteral("Some routines I find useful.\r\nThe logger needs a console."));
        fFile = fDir.filePath(QStringLiteral("Shared.plexp"));
        TFileIO::WriteAllBytes(fFile, TCodeExporter::ExportSnippets(info, &snippets).Data());
    }

protected:
    void InitForm() override
    {
        TCodeImportDlg::InitForm();
        if (fPage >= cFilePage)
            findChild<QLineEdit*>(QStringLiteral("edFile"))->setText(fFile);
        if (fPage > cFilePage) {
            fMgrHolder.Import(fFile);
            // One entry skipped, as a user would leave one out.
            TImportInfoList& list = fMgrHolder.ImportInfo();
            if (list.Count() > 1) {
                TImportInfo first = list.Items(0);
                first.SetSkip(true);
                list.SetItem(0, first);
            }
        }
        MoveToPage(fPage);
    }

private:
    QTemporaryDir fDir;
    QString fFile;
    int fPage;
};

// The data folder dialog, idle or as it looks while the database is being copied.
class TScreenUserDataPathDlg : public TUserDataPathDlg
{
public:
    explicit TScreenUserDataPathDlg(bool moving) : TUserDataPathDlg(nullptr), fMoving(moving)
    {
        findChild<QLineEdit*>(QStringLiteral("edPath"))
            ->setText(QStringLiteral("/home/user/Pelorin Data"));
    }

protected:
    void InitForm() override
    {
        TUserDataPathDlg::InitForm();
        if (!fMoving)
            return;
        auto* group = findChild<QGroupBox*>(QStringLiteral("gbMove"));
        for (QWidget* ctrl : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            ctrl->hide();
        for (QWidget* ctrl : pnlBody->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            ctrl->setEnabled(false);
        btnClose->setEnabled(false);
        btnHelp->setEnabled(false);
        auto* progress = findChild<TUserDataPathDlgProgressFrame*>(QStringLiteral("frmProgress"));
        progress->SetDescription(tr("Copying files..."));
        progress->SetProgress(60);
        progress->Show(group);
    }

private:
    bool fMoving;
};
} // namespace

std::unique_ptr<QWidget> MakeCodeExportScreen()
{
    return std::make_unique<TScreenCodeExportDlg>();
}

std::unique_ptr<QWidget> MakeCodeImportScreen(int page)
{
    return std::make_unique<TScreenCodeImportDlg>(page);
}

std::unique_ptr<QWidget> MakeUserDataPathScreen(bool moving)
{
    return std::make_unique<TScreenUserDataPathDlg>(moving);
}
