/*
 * Lets the user check snippets and name a file, then encodes the checked snippets and writes them
 * there. Browsing only fills in the file name; all checks and the writing happen in DoExport when
 * OK is pressed. DoExport reports a faulty entry by throwing EDataEntry with the control at fault,
 * and btnOKClick shows the message and moves the focus to that control.
 */
#include "FmCodeExportDlg.h"

#include "DB.USnippet.h"
#include "FrSelectUserSnippets.h"
#include "UCodeImportExport.h"
#include "UCommonDlg.h"
#include "UCtrlArranger.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "UFormat.h"
#include "UIOUtils.h"
#include "UMessageBox.h"
#include "UOpenDialogHelper.h"
#include "UStrUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{
constexpr int kBodyWidth = 360;
constexpr int kTreeHeight = 240;

QString ExportFilter()
{
    return QCoreApplication::translate(
        "TCodeExportDlg", "Pelorin export files (*.plexp)|*.plexp|All files (*.*)|*.*");
}
} // namespace

void TCodeExportDlg::Execute(QWidget* owner, const TSnippet* snippet)
{
    TCodeExportDlg dlg(owner);
    dlg.SelectSnippet(snippet);
    dlg.ShowModal();
}

TCodeExportDlg::TCodeExportDlg(QWidget* owner) : TGenericOKDlg(owner)
{
    setObjectName(QStringLiteral("CodeExportDlg"));
    setWindowTitle(tr("Export Snippets"));

    lblSnippets = new QLabel(tr("Select &snippets to be exported:"), pnlBody);
    lblSnippets->setObjectName(QStringLiteral("lblSnippets"));
    frmSnippets = new TSelectUserSnippetsFrame(pnlBody);
    frmSnippets->setObjectName(QStringLiteral("frmSnippets"));
    frmSnippets->SetCanCollapse(true);
    lblSnippets->setBuddy(frmSnippets->Tree());

    lblFile = new QLabel(tr("Save to &file: (click button to browse for file)"), pnlBody);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    edFile = new QLineEdit(pnlBody);
    edFile->setObjectName(QStringLiteral("edFile"));
    lblFile->setBuddy(edFile);
    btnBrowse = new QPushButton(QStringLiteral("..."), pnlBody);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setAutoDefault(false);
    btnBrowse->setToolTip(tr("Browse for export file"));
    connect(btnBrowse, &QPushButton::clicked, this, &TCodeExportDlg::btnBrowseClick);

    // OK closes the dialog only once the export succeeded, so it does its own ending.
    QObject::disconnect(btnOK, &QPushButton::clicked, this, nullptr);
    connect(btnOK, &QPushButton::clicked, this, &TCodeExportDlg::btnOKClick);
}

void TCodeExportDlg::SelectSnippet(const TSnippet* snippet)
{
    TSnippetList list;
    if (snippet && snippet->UserDefined())
        list.Add(const_cast<TSnippet*>(snippet));
    frmSnippets->SetSelectedSnippets(&list);
}

void TCodeExportDlg::ArrangeForm()
{
    lblSnippets->resize(kBodyWidth, lblSnippets->height());
    TCtrlArranger::SetLabelHeight(lblSnippets);
    lblSnippets->move(0, 0);
    frmSnippets->setGeometry(0, TCtrlArranger::BottomOf(lblSnippets, 4), kBodyWidth, kTreeHeight);
    lblFile->resize(kBodyWidth, lblFile->height());
    TCtrlArranger::SetLabelHeight(lblFile);
    TCtrlArranger::MoveBelow(frmSnippets, lblFile, 8);
    // The button is 4 pixels wider than it is high and the edit box takes the rest of the row.
    // With a height of 24 the button is 28 wide and the edit 360 - 28 - 6 = 326.
    btnBrowse->resize(btnBrowse->sizeHint().height() + 4, btnBrowse->sizeHint().height());
    edFile->resize(kBodyWidth - btnBrowse->width() - 6, edFile->sizeHint().height());
    edFile->move(0, edFile->y());
    TCtrlArranger::MoveToRightOf(edFile, btnBrowse, 6);
    TCtrlArranger::AlignVCentres(TCtrlArranger::BottomOf(lblFile, 4), {edFile, btnBrowse});
    pnlBody->resize(kBodyWidth, TCtrlArranger::BottomOf({edFile, btnBrowse}, 8));
    TGenericOKDlg::ArrangeForm();
}

// Overwriting is not confirmed here because DoExport asks about an existing file whether its name
// was typed or browsed for; asking here too would put the question twice.
void TCodeExportDlg::btnBrowseClick()
{
    TSaveDialogEx dlg(this);
    dlg.SetTitle(tr("Export File"));
    dlg.SetFilter(ExportFilter());
    dlg.SetFilterIndex(1);
    dlg.SetHelpKeyword(QStringLiteral("ExportFileDlg"));
    // No test file is made, the dialog can be resized and offers help: Qt's dialog does all
    // of that as it stands.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.SetFileName(StrTrim(edFile->text()));
    if (dlg.Execute())
        edFile->setText(FileOpenFileNameWithExt(dlg));
}

void TCodeExportDlg::btnOKClick()
{
    try {
        // False means the user declined to overwrite: the dialog stays open without a message.
        if (DoExport())
            SetModalResult(TModalResult::mrOk);
    } catch (const EDataEntry& e) {
        TMessageBox::Error(this, e.Message());
        if (auto* ctrl = qobject_cast<QWidget*>(e.Ctrl()))
            ctrl->setFocus();
    } catch (...) {
        // Anything else is not the user's entry: the program's handler reports it.
        TExceptionHandler::Handle(std::current_exception());
    }
}

// The entries are checked from the top of the dialog down and the first fault throws, so nothing
// is written until all of them have passed.
bool TCodeExportDlg::DoExport()
{
    const TSnippetList* snippets = frmSnippets->SelectedSnippets();
    if (snippets->Count() == 0)
        throw EDataEntry(tr("Please select one or more snippets"), frmSnippets->Tree());
    const QString fileName = StrTrim(edFile->text());
    if (fileName.isEmpty())
        throw EDataEntry(tr("Please specify a file name"), edFile);
    const QFileInfo file(fileName);
    // Only the parent folder has to exist. A bare name such as "my.plexp" is resolved against the
    // current folder, so that is the folder tested.
    if (!file.absoluteDir().exists())
        throw EDataEntry(tr("The specified file path does not exist"), edFile);
    if (file.exists() && !TMessageBox::Confirm(
                             this, Format(tr("%s already exists. OK to overwrite?"), {fileName}))) {
        edFile->setFocus();
        return false;
    }
    // The whole export is built in memory before the file is touched, so a failure while encoding
    // leaves an existing file as it was.
    const TEncodedData data = TCodeExporter::ExportSnippets(TUserInfo::CreateNul(), snippets);
    TFileIO::WriteAllBytes(fileName, data.Data());
    return true;
}
