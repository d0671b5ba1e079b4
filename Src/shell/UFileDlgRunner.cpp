#include "UFileDlgRunner.h"

#include "UMessageBox.h"

#include <QDir>
#include <QFileInfo>

namespace
{

// The questions and errors of the check, in message boxes over the dialog.
class TDialogUI : public IFileDlgUI
{
public:
    explicit TDialogUI(QWidget* dlg) : fDlg(dlg) {}
    void ShowError(const QString& message) override { TMessageBox::Error(fDlg, message); }
    bool Confirm(const QString& question) override { return TMessageBox::Confirm(fDlg, question); }

private:
    QWidget* fDlg;
};

} // namespace

// TCheckedFileDialog

TCheckedFileDialog::TCheckedFileDialog(QWidget* aOwner, TFileDlgKind kind)
    : TFileDialogEx(aOwner, kind == TFileDlgKind::fdOpen ? QFileDialog::AcceptOpen
                                                         : QFileDialog::AcceptSave)
{
    setObjectName(kind == TFileDlgKind::fdOpen ? QStringLiteral("dlgOpen")
                                               : QStringLiteral("dlgSave"));
}

void TCheckedFileDialog::SetCanClose(TCanClose canClose)
{
    fCanClose = std::move(canClose);
    // The check decides which names will do: an open dialog must let a name that names no file
    // reach it (for its message), and a save dialog must not ask about replacing a file a
    // second time.
    const bool checked = fCanClose != nullptr;
    if (acceptMode() == QFileDialog::AcceptOpen)
        setFileMode(checked ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    setOption(QFileDialog::DontConfirmOverwrite, checked);
}

QString TCheckedFileDialog::TypedFileName() const
{
    const QString typed = EditedText().trimmed();
    if (typed.isEmpty())
        return {};
    return QDir::cleanPath(directory().absoluteFilePath(typed));
}

void TCheckedFileDialog::accept()
{
    const QString fileName = TypedFileName();
    // Nothing typed, or a folder to go into: the dialog itself deals with those.
    if (fCanClose && !fileName.isEmpty() && !QFileInfo(fileName).isDir()) {
        TDialogUI ui(this);
        if (!fCanClose(ui, fileName, FilterIndex()))
            return;
    }
    TFileDialogEx::accept();
}

// TFileDlgUIRunner

bool TFileDlgUIRunner::Run(TFileDlgParams& params, QWidget* aOwner, const TCustomiser& customise)
{
    TCheckedFileDialog dlg(aOwner, params.Kind);
    dlg.SetTitle(params.Title);
    dlg.SetHelpKeyword(params.HelpKeyword);
    dlg.SetFilter(params.Filter);
    dlg.SetFilterIndex(params.FilterIndex);
    dlg.SetInitialDir(params.InitialDir);
    dlg.SetFileName(params.FileName);
    dlg.SetCanClose(params.CanClose);
    if (customise)
        customise(dlg);
    if (!dlg.Execute())
        return false;
    params.FileName = dlg.FileName();
    params.FilterIndex = dlg.FilterIndex();
    return true;
}

TFileDlgRunner TFileDlgUIRunner::Runner(const TCustomiser& customise)
{
    return [customise](TFileDlgParams& params) { return Run(params, nullptr, customise); };
}
