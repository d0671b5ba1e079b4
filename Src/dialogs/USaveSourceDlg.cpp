#include "USaveSourceDlg.h"

#include "FmPreviewDlg.h"
#include "UMessageBox.h"
#include "USourceFileInfo.h"
#include "USourceGen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace
{
const TCommentStyle cCommentStyles[] = {TCommentStyle::csNone, TCommentStyle::csAfter,
                                        TCommentStyle::csBefore};
} // namespace

TSaveSourceDlg::TSaveSourceDlg(QWidget* aOwner) : TSaveDialogEx(aOwner)
{
    setObjectName(QStringLiteral("dlgSaveSource"));
    // Whether an existing file may be replaced is asked by the manager's check, with the name
    // that will really be written (the filter's extension added).
    setOption(QFileDialog::DontConfirmOverwrite, true);
    BuildControls();
}

void TSaveSourceDlg::BuildControls()
{
    chkSyntaxHilite = new QCheckBox(tr("Use syntax highlighting"), this);
    chkSyntaxHilite->setObjectName(QStringLiteral("chkSyntaxHilite"));
    lblCommentStyle = new QLabel(tr("Comment style:"), this);
    lblCommentStyle->setObjectName(QStringLiteral("lblCommentStyle"));
    cmbCommentStyle = new QComboBox(this);
    cmbCommentStyle->setObjectName(QStringLiteral("cmbCommentStyle"));
    for (TCommentStyle style : cCommentStyles)
        cmbCommentStyle->addItem(TSourceComments::CommentStyleDesc(style), int(style));
    lblCommentStyle->setBuddy(cmbCommentStyle);
    chkTruncateComment = new QCheckBox(tr("Truncate comments to 1st paragraph"), this);
    chkTruncateComment->setObjectName(QStringLiteral("chkTruncateComment"));
    lblEncoding = new QLabel(tr("File Encoding:"), this);
    lblEncoding->setObjectName(QStringLiteral("lblEncoding"));
    cmbEncoding = new QComboBox(this);
    cmbEncoding->setObjectName(QStringLiteral("cmbEncoding"));
    lblEncoding->setBuddy(cmbEncoding);
    btnPreview = new QPushButton(tr("&Preview..."), this);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    btnPreview->setAutoDefault(false);

    connect(cmbEncoding, &QComboBox::currentIndexChanged, this, [this] {
        EncodingChange();
        fChosenEncoding = fSelectedEncoding;
    });
    connect(btnPreview, &QPushButton::clicked, this, [this] { PreviewClick(); });
    connect(this, &QFileDialog::filterSelected, this, [this] { DoTypeChange(); });

    // The extra controls go into the file dialog's own grid, under the file-type row, so that
    // their labels line up with its labels and their boxes with its boxes; Preview and Help
    // stand in the column of the Save and Cancel buttons.
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid) {
        // Without the dialog's grid the controls still work, in a plain column.
        auto* column = new QVBoxLayout;
        const std::initializer_list<QWidget*> controls = {
            chkSyntaxHilite, lblCommentStyle, cmbCommentStyle, chkTruncateComment,
            lblEncoding,     cmbEncoding,     btnPreview};
        for (QWidget* w : controls)
            column->addWidget(w);
        if (layout())
            layout()->addItem(column);
        else
            setLayout(column);
        return;
    }
    int row = 0;
    for (int i = 0; i < grid->count(); ++i) {
        int r, c, rs, cs;
        grid->getItemPosition(i, &r, &c, &rs, &cs);
        row = std::max(row, r + rs);
    }
    grid->addWidget(chkSyntaxHilite, row, 1);
    grid->addWidget(btnPreview, row, 2);
    grid->addWidget(lblCommentStyle, row + 1, 0);
    grid->addWidget(cmbCommentStyle, row + 1, 1);
    // Help sits under Preview rather than among Save and Cancel.
    if (auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
        box->removeButton(HelpButton());
        grid->addWidget(HelpButton(), row + 1, 2);
    }
    HelpButton()->setVisible(WantsHelpButton());
    grid->addWidget(chkTruncateComment, row + 2, 1);
    grid->addWidget(lblEncoding, row + 3, 0);
    // The encoding names are short: three quarters of the file-type box is enough.
    auto* encodingRow = new QHBoxLayout;
    encodingRow->setContentsMargins(0, 0, 0, 0);
    encodingRow->addWidget(cmbEncoding, 3);
    encodingRow->addStretch(1);
    grid->addLayout(encodingRow, row + 3, 1);
}

bool TSaveSourceDlg::WantsHelpButton() const
{
    // The button always shows in its place; it is enabled only when there is a topic.
    return true;
}

int TSaveSourceDlg::CurrentFilterIndex() const
{
    const int i = nameFilters().indexOf(selectedNameFilter());
    return i >= 0 ? i + 1 : 1;
}

TCommentStyle TSaveSourceDlg::SelectedCommentStyle() const
{
    const QVariant data = cmbCommentStyle->currentData();
    return data.isValid() ? TCommentStyle(data.toInt()) : TCommentStyle::csNone;
}

TSaveSourceDlgParams TSaveSourceDlg::CurrentChoices() const
{
    TSaveSourceDlgParams current = *fParams;
    current.FilterIndex = CurrentFilterIndex();
    current.CommentStyle = SelectedCommentStyle();
    current.TruncateComments = chkTruncateComment->isChecked();
    current.UseSyntaxHiliting = chkSyntaxHilite->isChecked();
    current.SelectedEncoding = fSelectedEncoding;
    return current;
}

void TSaveSourceDlg::DoTypeChange()
{
    if (!fParams)
        return;
    fSelectedFilterIdx = CurrentFilterIndex();
    const QString ext = TFileDlgHelper::FilterExtension(Filter(), fSelectedFilterIdx);
    chkSyntaxHilite->setEnabled(fParams->HiliteQuery && fParams->HiliteQuery(ext));
    const TSourceFileEncodings offered = TSourceFileInfo::OfferedEncodings(
        fParams->EncodingQuery ? fParams->EncodingQuery(ext) : TSourceFileEncodings());
    // The encoding the user chose is kept while other types are looked at, so that going from
    // text to HTML (UTF-8 only) and back gives the text its encoding again.
    {
        const QSignalBlocker block(cmbEncoding);
        cmbEncoding->clear();
        for (const TSourceFileEncoding& encoding : offered)
            cmbEncoding->addItem(encoding.DisplayName, int(encoding.EncodingType));
        cmbEncoding->setCurrentIndex(
            TSourceFileInfo::EncodingIndexToSelect(offered, fChosenEncoding));
    }
    EncodingChange();
}

void TSaveSourceDlg::EncodingChange()
{
    const QVariant data = cmbEncoding->currentData();
    fSelectedEncoding = data.isValid() ? TEncodingType(data.toInt()) : TEncodingType::etSysDefault;
}

void TSaveSourceDlg::PreviewClick()
{
    if (fParams && fParams->Preview)
        fParams->Preview(*this, CurrentChoices());
}

void TSaveSourceDlg::showEvent(QShowEvent* event)
{
    TSaveDialogEx::showEvent(event);
    DoTypeChange();
}

void TSaveSourceDlg::accept()
{
    const QStringList files = selectedFiles();
    const QString fileName = files.value(0);
    // An empty name or a folder is the file dialog's own business (a folder is opened).
    if (fileName.isEmpty() || QFileInfo(fileName).isDir()) {
        TSaveDialogEx::accept();
        return;
    }
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        ShowError(tr("The folder \"%1\" does not exist").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    if (fParams && fParams->CanClose && !fParams->CanClose(*this, fileName, CurrentFilterIndex()))
        return;
    TSaveDialogEx::accept();
}

void TSaveSourceDlg::LoadParams(TSaveSourceDlgParams& params)
{
    fParams = &params;
    SetTitle(params.Title);
    SetHelpKeyword(params.HelpKeyword);
    SetFilter(params.Filter);
    SetFilterIndex(params.FilterIndex);
    SetFileName(params.FileName);
    SetInitialDir(params.InitialDir);
    HelpButton()->setEnabled(!params.HelpKeyword.isEmpty());
    const int styleIdx = cmbCommentStyle->findData(int(params.CommentStyle));
    cmbCommentStyle->setCurrentIndex(std::max(styleIdx, 0));
    chkTruncateComment->setChecked(params.TruncateComments);
    chkSyntaxHilite->setChecked(params.UseSyntaxHiliting);
    fSelectedEncoding = params.SelectedEncoding;
    fChosenEncoding = params.SelectedEncoding;
}

bool TSaveSourceDlg::Execute(TSaveSourceDlgParams& params)
{
    LoadParams(params);
    const bool accepted = TSaveDialogEx::Execute();
    const TSaveSourceDlgParams chosen = CurrentChoices();
    params.TruncateComments = chosen.TruncateComments;
    params.UseSyntaxHiliting = chosen.UseSyntaxHiliting;
    if (accepted) {
        params.FileName = FileName();
        params.FilterIndex = FilterIndex();
        params.CommentStyle = chosen.CommentStyle;
        params.SelectedEncoding = fSelectedEncoding;
    }
    fParams = nullptr;
    return accepted;
}

bool TSaveSourceDlg::Run(TSaveSourceDlgParams& params)
{
    TSaveSourceDlg dlg(QApplication::activeWindow());
    return dlg.Execute(params);
}

void TSaveSourceDlg::ShowError(const QString& message)
{
    TMessageBox::Error(this, message);
}

bool TSaveSourceDlg::Confirm(const QString& question)
{
    return TMessageBox::Confirm(this, question);
}

void TSaveSourceDlg::ShowPreview(const TEncodedData& document, const QString& title,
                                 TPreviewDocType docType)
{
    TPreviewDlg::Execute(this, document, title, docType);
}

void InstallSaveSourceDlg()
{
    TSaveSourceMgr::SetDialogRunner(&TSaveSourceDlg::Run);
}
