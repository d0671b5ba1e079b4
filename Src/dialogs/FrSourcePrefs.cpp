#include "FrSourcePrefs.h"

#include "FrRTFShowCase.h"
#include "Hiliter.UAttrs.h"
#include "Hiliter.UFileHiliter.h"
#include "Hiliter.UHiliters.h"
#include "UFormat.h"
#include "UPreferences.h"
#include "URTFUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

QString ExampleTemplate(TCommentStyle style)
{
    switch (style) {
    case TCommentStyle::csNone:
        return QStringLiteral("procedure %0:s;\r\nbegin\r\n  %1:s;\r\nend;");
    case TCommentStyle::csAfter:
        return QStringLiteral("procedure %0:s;\r\n  {%2:s}\r\nbegin\r\n  %1:s;\r\nend;");
    case TCommentStyle::csBefore:
        return QStringLiteral("{\r\n  %2:s\r\n}\r\nprocedure %0:s;\r\nbegin\r\n  %1:s;\r\nend;");
    }
    return {};
}

// Selects the item that carries Value, none when no item does.
template <typename T> void SelectValue(QComboBox* cb, T value)
{
    cb->setCurrentIndex(cb->findData(int(value)));
}

} // namespace

TSourcePrefsPreview::TSourcePrefsPreview(TCommentStyle commentStyle,
                                         const std::shared_ptr<IHiliteAttrs>& attrs)
    : fCommentStyle(commentStyle), fHiliteAttrs(attrs)
{
}

QString TSourcePrefsPreview::Source() const
{
    return Format(ExampleTemplate(fCommentStyle),
                  {QStringLiteral("Example"), QStringLiteral("DoSomethingHere"),
                   QStringLiteral("Description goes here.")});
}

TRTF TSourcePrefsPreview::Generate() const
{
    return TRTF(TRTFDocumentHiliter::Hilite(Source(), fHiliteAttrs, QString()));
}

QString TSourcePrefsFrame::DisplayName()
{
    return tr("Code Formatting");
}

TSourcePrefsFrame::TSourcePrefsFrame(QWidget* parent)
    : TPrefsBaseFrame(parent), fHiliteAttrs(THiliteAttrsFactory::CreateDefaultAttrs())
{
    setObjectName(QStringLiteral("SourcePrefsFrame"));
    SetHelpKeyword(QStringLiteral("SourceCodePrefs"));

    gbSourceCode = new QGroupBox(tr(" Source code formatting "), this);
    gbSourceCode->setObjectName(QStringLiteral("gbSourceCode"));
    cbCommentStyle = new QComboBox(gbSourceCode);
    cbCommentStyle->setObjectName(QStringLiteral("cbCommentStyle"));
    for (TCommentStyle style :
         {TCommentStyle::csNone, TCommentStyle::csAfter, TCommentStyle::csBefore})
        cbCommentStyle->addItem(TSourceComments::CommentStyleDesc(style), int(style));
    lblCommentStyle = new QLabel(tr("&Commenting style:"), gbSourceCode);
    lblCommentStyle->setObjectName(QStringLiteral("lblCommentStyle"));
    lblCommentStyle->setBuddy(cbCommentStyle);
    frmPreview = new TRTFShowCaseFrame(gbSourceCode);
    frmPreview->setObjectName(QStringLiteral("frmPreview"));
    frmPreview->setMinimumHeight(110);
    chkTruncateComments = new QCheckBox(tr("&Truncate comments to one paragraph"), gbSourceCode);
    chkTruncateComments->setObjectName(QStringLiteral("chkTruncateComments"));

    gbFileFormat = new QGroupBox(tr(" File formatting "), this);
    gbFileFormat->setObjectName(QStringLiteral("gbFileFormat"));
    cbSnippetFileType = new QComboBox(gbFileFormat);
    cbSnippetFileType->setObjectName(QStringLiteral("cbSnippetFileType"));
    const std::pair<TSourceFileType, QString> fileTypes[] = {
        {TSourceFileType::sfText, tr("Plain text")},
        {TSourceFileType::sfPascal, tr("Pascal")},
        {TSourceFileType::sfHTML, tr("HTML")},
        {TSourceFileType::sfRTF, tr("Rich text")},
    };
    for (const auto& [type, desc] : fileTypes)
        cbSnippetFileType->addItem(desc, int(type));
    lblSnippetFileType = new QLabel(tr("&Output file type:"), gbFileFormat);
    lblSnippetFileType->setObjectName(QStringLiteral("lblSnippetFileType"));
    lblSnippetFileType->setBuddy(cbSnippetFileType);
    chkSyntaxHighlighting = new QCheckBox(tr("Enable &syntax highlighting"), gbFileFormat);
    chkSyntaxHighlighting->setObjectName(QStringLiteral("chkSyntaxHighlighting"));

    auto* sourceLayout = new QGridLayout(gbSourceCode);
    sourceLayout->addWidget(lblCommentStyle, 0, 0);
    sourceLayout->addWidget(cbCommentStyle, 0, 1);
    sourceLayout->addWidget(frmPreview, 1, 0, 1, 2);
    sourceLayout->addWidget(chkTruncateComments, 2, 0, 1, 2);
    sourceLayout->setColumnStretch(1, 1);
    auto* fileLayout = new QGridLayout(gbFileFormat);
    fileLayout->addWidget(lblSnippetFileType, 0, 0);
    fileLayout->addWidget(cbSnippetFileType, 0, 1);
    fileLayout->addWidget(chkSyntaxHighlighting, 1, 0, 1, 2);
    fileLayout->setColumnStretch(1, 1);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(gbSourceCode, 1);
    pageLayout->addWidget(gbFileFormat);

    connect(cbCommentStyle, &QComboBox::currentIndexChanged, this, [this] {
        UpdateControlStates();
        UpdatePreview();
    });
    connect(cbSnippetFileType, &QComboBox::currentIndexChanged, this,
            [this] { UpdateControlStates(); });
}

TCommentStyle TSourcePrefsFrame::SelectedCommentStyle() const
{
    return TCommentStyle(cbCommentStyle->currentData().toInt());
}

TSourceFileType TSourcePrefsFrame::SelectedFileType() const
{
    return TSourceFileType(cbSnippetFileType->currentData().toInt());
}

void TSourcePrefsFrame::Activate(const std::shared_ptr<IPreferences>& prefs)
{
    {
        const QSignalBlocker blockType(cbSnippetFileType);
        const QSignalBlocker blockStyle(cbCommentStyle);
        SelectValue(cbSnippetFileType, prefs->GetSourceDefaultFileType());
        SelectValue(cbCommentStyle, prefs->GetSourceCommentStyle());
    }
    chkTruncateComments->setChecked(prefs->GetTruncateSourceComments());
    chkSyntaxHighlighting->setChecked(prefs->GetSourceSyntaxHilited());
    fHiliteAttrs = THiliteAttrsFactory::CloneAttrs(prefs->GetHiliteAttrs());
    fHiliteAttrs->ResetDefaultFont();
    UpdateControlStates();
    UpdatePreview();
}

void TSourcePrefsFrame::Deactivate(const std::shared_ptr<IPreferences>& prefs)
{
    prefs->SetSourceCommentStyle(SelectedCommentStyle());
    prefs->SetTruncateSourceComments(chkTruncateComments->isChecked());
    prefs->SetSourceDefaultFileType(SelectedFileType());
    prefs->SetSourceSyntaxHilited(chkSyntaxHighlighting->isChecked());
}

void TSourcePrefsFrame::UpdateControlStates()
{
    chkSyntaxHighlighting->setEnabled(TFileHiliter::IsHilitingSupported(SelectedFileType()));
    chkTruncateComments->setEnabled(SelectedCommentStyle() != TCommentStyle::csNone);
}

void TSourcePrefsFrame::UpdatePreview()
{
    // The example is as large as the page's own text, whatever size the style prints at.
    fHiliteAttrs->SetFontSize(qMax(1, font().pointSize()));
    frmPreview->Load(TSourcePrefsPreview(SelectedCommentStyle(), fHiliteAttrs).Generate());
}

void TSourcePrefsFrame::ArrangeControls()
{
    // The page's layout places the controls within whatever size the dialog gives.
}

QSize TSourcePrefsFrame::MinimumPageSize() const
{
    return layout()->sizeHint().expandedTo(DefaultPageSize());
}
