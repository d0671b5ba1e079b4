// The selection files' load and save dialogs, over a folder that holds a few selection files.
#include "Screens.h"

#include "UFileDlgRunner.h"
#include "UOpenDialogHelper.h"
#include "USelectionIOMgr.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>

namespace
{

// A folder of its own with two selection files and a text file that the filter hides.
QString SelectionFolder()
{
    const QString dir = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                            .filePath(QStringLiteral("pelorin-screens-selections"));
    QDir().mkpath(dir);
    for (const char* name : {"string-routines.plsel", "my-favourites.plsel", "notes.txt"}) {
        QFile f(QDir(dir).filePath(QString::fromLatin1(name)));
        if (f.open(QIODevice::WriteOnly))
            f.write(TSelectionIOMgr::Watermark().toUtf8() + "\r\n");
    }
    return dir;
}

// The dialog as TFileDlgUIRunner sets it up, shown without its modal loop.
std::unique_ptr<QWidget> MakeSelectionDlg(TFileDlgKind kind, const QString& title,
                                          const QString& fileName)
{
    auto dlg = std::make_unique<TCheckedFileDialog>(nullptr, kind);
    dlg->SetTitle(title);
    dlg->setNameFilters(TFileFilters::ToNameFilters(TSelectionIOMgr::FilterString()));
    dlg->setDirectory(SelectionFolder());
    dlg->selectFile(fileName);
    dlg->HelpButton()->show();
    dlg->resize(760, 420);
    return dlg;
}

} // namespace

std::unique_ptr<QWidget> MakeLoadSelectionScreen()
{
    return MakeSelectionDlg(TFileDlgKind::fdOpen, QStringLiteral("Load Selection"),
                            QStringLiteral("string-routines.plsel"));
}

std::unique_ptr<QWidget> MakeSaveSelectionScreen()
{
    return MakeSelectionDlg(TFileDlgKind::fdSave, QStringLiteral("Save Selection"),
                            QStringLiteral("hex-routines"));
}
