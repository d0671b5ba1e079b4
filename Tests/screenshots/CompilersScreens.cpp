// The compilers dialog on each of its pages.
#include "Compilers.UCompilers.h"
#include "Compilers.USearchDirs.h"
#include "FmCompilersDlg.h"
#include "Screens.h"

#include <QFileInfo>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>

namespace
{
// The dialog is made only by its Execute; the pictures need it shown without a modal loop.
class TScreenCompilersDlg : public TCompilersDlg
{
public:
    TScreenCompilersDlg(const std::shared_ptr<ICompilers>& compilers) : TCompilersDlg(nullptr)
    {
        SetCompilers(compilers);
    }
};
} // namespace

std::unique_ptr<QWidget> MakeCompilersScreen(TCompilerID compiler, const char* page)
{
    auto compilers = TCompilersFactory::CreateCompilers();
    const QString fpc = QStringLiteral("/usr/bin/fpc");
    auto fpcCompiler = compilers->GetCompiler(TCompilerID::ciFPC);
    // Where Free Pascal is not installed, the shell serves as an executable file that exists, so
    // the compiler has a path to show on either kind of machine.
    fpcCompiler->SetExecFile(QFileInfo::exists(fpc) ? fpc : QStringLiteral("/bin/sh"));
    fpcCompiler->SetSearchDirs(std::make_shared<TSearchDirs>(
        QStringList{QStringLiteral("/usr/lib/fpc/units"), QStringLiteral("/home/me/pascal/lib")}));
    auto dlg = std::make_unique<TScreenCompilersDlg>(compilers);
    // The enum's value is used as the row, so the list must keep the order of TCompilerID: value 0
    // selects the first row.
    dlg->findChild<QListWidget*>(QStringLiteral("lbCompilers"))
        ->setCurrentRow(static_cast<int>(compiler));
    auto* pc = dlg->findChild<QTabWidget*>(QStringLiteral("pcCompiler"));
    // The page is found by its object name, not by its caption or index.
    pc->setCurrentWidget(pc->findChild<QWidget*>(QString::fromLatin1(page)));
    // Cells count from zero, so this is the second column of the second row.
    if (auto* vle = dlg->findChild<QTableWidget*>(QStringLiteral("vleLogPrefixes")))
        vle->setCurrentCell(1, 1);
    return dlg;
}
