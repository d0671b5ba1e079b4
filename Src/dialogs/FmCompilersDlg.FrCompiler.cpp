/*
 * Lets the user type, pick or clear the path of a compiler's executable and choose whether its
 * results are displayed. Initialise copies the compiler's settings into the controls and
 * UpdateCompiler copies them back; until then an edit lives only in the controls, and DoChange
 * merely reports that the path has changed. Browse picks the file through a dialog that stays open
 * while IsCompilerExecutable rejects the choice.
 */
#include "FmCompilersDlg.FrCompiler.h"

#include "UCommonDlg.h"
#include "UCtrlArranger.h"
#include "UExeFileType.h"
#include "UMessageBox.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

bool IsCompilerExecutable(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (!info.isFile())
        return false;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    f.close();
    // The literal is split because a hex escape takes every hex digit that follows: the E of "ELF"
    // would otherwise become part of "\x7f". Files of these two kinds also need execute
    // permission; a Windows program is judged by its type alone.
    if (head == QByteArrayLiteral("\x7f"
                                  "ELF") ||
        head.startsWith("#!"))
        return info.isExecutable();
    return ExeType(fileName) == TExeFileKind::fkExe32;
}

namespace
{
// The open dialog that picks a compiler: it stays open until the chosen file is one.
class TCompilerOpenDlg : public TOpenDialogEx
{
public:
    explicit TCompilerOpenDlg(QWidget* owner) : TOpenDialogEx(owner)
    {
        setObjectName(QStringLiteral("dlgSelectCompiler"));
        setOption(QFileDialog::ReadOnly, false);
    }

protected:
    // Returning without calling the inherited method is what keeps the dialog open. Cancelling
    // skips the checks, and an empty selection yields an empty name, which fails the first of
    // them.
    void done(int result) override
    {
        if (result == QDialog::Accepted) {
            const QString file = selectedFiles().value(0);
            if (!QFileInfo(file).isFile()) {
                TMessageBox::Error(this, tr("File does not exist."));
                return;
            }
            if (!IsCompilerExecutable(file)) {
                TMessageBox::Error(this, tr("File is not executable."));
                return;
            }
        }
        TOpenDialogEx::done(result);
    }
};
} // namespace

TCompilersDlgCompilerFrame::TCompilersDlgCompilerFrame(QWidget* parent)
    : TCompilersDlgBaseFrame(parent)
{
    setObjectName(QStringLiteral("frmCompiler"));
    lblCompilerPath = new QLabel(tr("Enter compiler &executable file name:"), this);
    lblCompilerPath->setObjectName(QStringLiteral("lblCompilerPath"));
    edCompilerPath = new QLineEdit(this);
    edCompilerPath->setObjectName(QStringLiteral("edCompilerPath"));
    lblCompilerPath->setBuddy(edCompilerPath);
    btnBrowse = new QPushButton(QStringLiteral("..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    QFont bold = btnBrowse->font();
    bold.setBold(true);
    btnBrowse->setFont(bold);
    // Without this, a push button in a dialog can become the default one and be pressed by Enter,
    // for instance while the user is typing a path.
    btnBrowse->setAutoDefault(false);
    btnClear = new QPushButton(tr("&Clear"), this);
    btnClear->setObjectName(QStringLiteral("btnClear"));
    btnClear->setAutoDefault(false);
    chkShowInMain = new QCheckBox(tr("Display &results for this compiler in details pane"), this);
    chkShowInMain->setObjectName(QStringLiteral("chkShowInMain"));

    connect(btnBrowse, &QPushButton::clicked, this, &TCompilersDlgCompilerFrame::Browse);
    connect(btnClear, &QPushButton::clicked, this, &TCompilersDlgCompilerFrame::Clear);
    // This signal comes when Enter is pressed or the field loses focus, not on each keystroke and
    // not from setText. Loading the page thus reports no change, while Browse and Clear have to
    // call DoChange themselves.
    connect(edCompilerPath, &QLineEdit::editingFinished, this,
            &TCompilersDlgCompilerFrame::EditLeft);
}

void TCompilersDlgCompilerFrame::Initialise()
{
    edCompilerPath->setText(fCompiler->GetExecFile());
    chkShowInMain->setChecked(fCompiler->GetDisplayable());
}

void TCompilersDlgCompilerFrame::ArrangeControls()
{
    TCtrlArranger::SetLabelHeight(lblCompilerPath);
    lblCompilerPath->move(0, 0);
    btnBrowse->resize(27, edCompilerPath->sizeHint().height() + 2);
    // The edit fills what the button and a gap of 4 leave: on a page 400 wide it gets 400 - 27 - 4
    // = 369, and the button starts at 373. The vertical positions are set by AlignVCentres below,
    // so the button's later move keeps its y.
    edCompilerPath->setGeometry(0, 0, width() - btnBrowse->width() - 4,
                                edCompilerPath->sizeHint().height());
    const int top = TCtrlArranger::BottomOf(lblCompilerPath, 4);
    TCtrlArranger::AlignVCentres(top, {edCompilerPath, btnBrowse});
    btnBrowse->move(width() - btnBrowse->width(), btnBrowse->y());
    btnClear->resize(qMax(75, btnClear->sizeHint().width()), 25);
    btnClear->move(0, TCtrlArranger::BottomOf({edCompilerPath, btnBrowse}, 8));
    chkShowInMain->resize(qMin(width(), chkShowInMain->sizeHint().width()),
                          chkShowInMain->sizeHint().height());
    chkShowInMain->move(0, TCtrlArranger::BottomOf(btnClear, 24));
}

void TCompilersDlgCompilerFrame::UpdateCompiler()
{
    fCompiler->SetExecFile(edCompilerPath->text().trimmed());
    fCompiler->SetDisplayable(chkShowInMain->isChecked());
}

void TCompilersDlgCompilerFrame::Browse()
{
    TCompilerOpenDlg dlg(this);
    dlg.SetTitle(tr("Select Compiler"));
    dlg.SetHelpKeyword(QStringLiteral("SelectCompilerDlg"));
    dlg.SetFilter(tr("Executable files (*.exe)|*.exe|All files (*.*)|*.*"));
    // Native compilers have no ".exe": they are found under the second filter.
    const QString current = edCompilerPath->text().trimmed();
    // Filter indexes count from 1. An empty path also selects the second filter.
    dlg.SetFilterIndex(current.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive) ? 1 : 2);
    if (QFileInfo(current).isFile())
        dlg.SetFileName(current);
    if (!dlg.Execute())
        return;
    edCompilerPath->setText(dlg.FileName());
    DoChange();
}

void TCompilersDlgCompilerFrame::Clear()
{
    edCompilerPath->clear();
    DoChange();
}

void TCompilersDlgCompilerFrame::EditLeft()
{
    // The compiler is null until SetCompiler is called. Both sides are compared as UpdateCompiler
    // would store them, so leaving the field untouched, or adding only spaces around the path,
    // does not count as a change.
    if (fCompiler && edCompilerPath->text().trimmed() != fCompiler->GetExecFile())
        DoChange();
}
