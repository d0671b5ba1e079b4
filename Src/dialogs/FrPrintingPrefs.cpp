/*
 * Edits the print options and page margins, with a preview of a short document printed that way.
 * Margins are kept in millimetres and shown in the user's unit; each edit remembers the stored
 * value and the text shown for it, so a margin nobody touched is written back without rounding.
 * Activate fills everything from the preferences and Deactivate reads it back. A click on either
 * check box rebuilds the preview, and an event filter limits what can be typed into the margins.
 */
#include "FrPrintingPrefs.h"

#include "FrRTFShowCase.h"
#include "Hiliter.UAttrs.h"
#include "Hiliter.UHiliters.h"
#include "UExceptions.h"
#include "UPreferences.h"
#include "URTFBuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>

namespace
{

// Holds reserved words, a comment and a string literal, so that highlighting has something to show
// in the preview.
const QString cSampleSource = QStringLiteral("procedure Foo;\r\nbegin\r\n  // sample comment\r\n  "
                                             "ShowMessage('Bar');\r\nend;");

// Value rounded to Places decimal places, halves to even.
double RoundTo(double value, int places)
{
    // With three places, 0.98425 is scaled to 984.25, rounded to 984 and returned as 0.984. Halves
    // go to even under the default rounding mode.
    const double scale = std::pow(10.0, places);
    return std::nearbyint(value * scale) / scale;
}

} // namespace

TPrintingPrefsPreview::TPrintingPrefsPreview(QTextEdit* re,
                                             const std::shared_ptr<IHiliteAttrs>& hiliteAttrs)
    : fRE(re), fHiliteAttrs(hiliteAttrs)
{
    // Generate dereferences this pointer, which the class holds without owning it.
    Assert(re != nullptr, "TPrintingPrefsPreview.Create: RE is nil");
}

// Builds the sample as RTF: a bold heading, a line of plain text and the highlighted source. It
// uses no state of the preview object.
TRTF TPrintingPrefsPreview::Document(const std::shared_ptr<IHiliteAttrs>& hiliteAttrs,
                                     bool useColor, bool syntaxPrint)
{
    TRTFBuilder builder(0);
    builder.FontTable().Add(QStringLiteral("Tahoma"), TRTFGenericFont::rgfSwiss, 0);
    builder.SetParaSpacing(TRTFParaSpacing(0.0, 2.0));
    // The group confines the heading's size and bold type; after EndGroup the text is no longer
    // bold.
    builder.BeginGroup();
    builder.SetFontSize(10);
    builder.SetFontStyle(TFontStyle::fsBold);
    builder.AddText(QStringLiteral("Sample"));
    builder.EndPara();
    builder.EndGroup();
    builder.SetFontSize(9);
    builder.AddText(QStringLiteral("Lorem ipsum dolor sit diam amet."));
    builder.EndPara();
    // The user's style is passed on only when source is to be highlighted; otherwise a null
    // pointer goes in its place. The colour choice is passed separately.
    const auto printAttrs = THiliteAttrsFactory::CreatePrintAttrs(
        syntaxPrint ? hiliteAttrs : std::shared_ptr<IHiliteAttrs>(), useColor);
    // The renderer writes into the same builder, so the source follows the text above it.
    TRTFHiliteRenderer renderer(&builder, printAttrs);
    TSyntaxHiliter::Hilite(cSampleSource, &renderer);
    builder.EndPara();
    return builder.Render();
}

void TPrintingPrefsPreview::Generate(bool useColor, bool syntaxPrint)
{
    LoadRTFIntoRichEdit(*fRE, Document(fHiliteAttrs, useColor, syntaxPrint));
}

QString TPrintingPrefsFrame::DisplayName()
{
    return tr("Printing");
}

// Converts a margin for display: 25.4 mm is shown as 1 inch, 25 mm as 0.984 inches. Millimetres
// keep two decimals.
double TPrintingPrefsFrame::DisplayedMargin(double mm, TMeasurementUnits units)
{
    return units == TMeasurementUnits::muInches ? RoundTo(MMToInches(mm), 3) : RoundTo(mm, 2);
}

// The default style serves until the first Activate replaces it with a clone of the user's.
TPrintingPrefsFrame::TPrintingPrefsFrame(QWidget* parent)
    : TPrefsBaseFrame(parent), fHiliteAttrs(THiliteAttrsFactory::CreateDefaultAttrs())
{
    setObjectName(QStringLiteral("PrintingPrefsFrame"));
    SetHelpKeyword(QStringLiteral("PrintingPrefs"));

    gpDocFormat = new QGroupBox(tr(" Document Formatting Options "), this);
    gpDocFormat->setObjectName(QStringLiteral("gpDocFormat"));
    chkSyntaxPrint = new QCheckBox(tr("&Syntax highlight source code"), gpDocFormat);
    chkSyntaxPrint->setObjectName(QStringLiteral("chkSyntaxPrint"));
    chkUseColor = new QCheckBox(tr("Use &colour"), gpDocFormat);
    chkUseColor->setObjectName(QStringLiteral("chkUseColor"));
    frmPreview = new TRTFShowCaseFrame(gpDocFormat);
    frmPreview->setObjectName(QStringLiteral("frmPreview"));
    frmPreview->setMinimumSize(200, 130);

    gpMargins = new QGroupBox(this);
    gpMargins->setObjectName(QStringLiteral("gpMargins"));
    // Creates one margin edit and its label. Both are filled in through references, so the members
    // are set by the calls below.
    const auto newMargin = [this](TMarginEdit& margin, QLabel*& label, const char* name,
                                  const char* labelName, const QString& caption) {
        margin.Edit = new QLineEdit(gpMargins);
        margin.Edit->setObjectName(QString::fromLatin1(name));
        margin.Edit->setFixedWidth(64);
        // Sends the edit's key presses through eventFilter first.
        margin.Edit->installEventFilter(this);
        label = new QLabel(caption, gpMargins);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setBuddy(margin.Edit);
    };
    newMargin(fLeft, lblLeft, "edLeft", "lblLeft", tr("&Left:"));
    newMargin(fTop, lblTop, "edTop", "lblTop", tr("&Top:"));
    newMargin(fRight, lblRight, "edRight", "lblRight", tr("&Right:"));
    newMargin(fBottom, lblBottom, "edBottom", "lblBottom", tr("&Bottom:"));

    lblInfo = new QLabel(tr("Your changes will take effect the next time you start the "
                            "application."),
                         this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setAlignment(Qt::AlignHCenter);
    lblInfo->setWordWrap(true);

    auto* docLayout = new QGridLayout(gpDocFormat);
    docLayout->addWidget(chkSyntaxPrint, 0, 0);
    docLayout->addWidget(chkUseColor, 1, 0);
    docLayout->addWidget(frmPreview, 0, 1, 3, 1);
    docLayout->setRowStretch(2, 1);
    docLayout->setColumnStretch(1, 1);
    auto* marginLayout = new QGridLayout(gpMargins);
    marginLayout->addWidget(lblLeft, 0, 0);
    marginLayout->addWidget(fLeft.Edit, 0, 1);
    marginLayout->addWidget(lblTop, 0, 3);
    marginLayout->addWidget(fTop.Edit, 0, 4);
    marginLayout->addWidget(lblRight, 1, 0);
    marginLayout->addWidget(fRight.Edit, 1, 1);
    marginLayout->addWidget(lblBottom, 1, 3);
    marginLayout->addWidget(fBottom.Edit, 1, 4);
    // An empty column separates the two pairs of edits, and the last column takes the spare width
    // so that they stay to the left.
    marginLayout->setColumnMinimumWidth(2, 24);
    marginLayout->setColumnStretch(5, 1);
    auto* pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(gpDocFormat, 1);
    pageLayout->addWidget(gpMargins);
    pageLayout->addWidget(lblInfo);

    // The clicked signal is not raised by setChecked, so Activate can set both boxes and then draw
    // the preview once.
    for (QCheckBox* box : {chkSyntaxPrint, chkUseColor})
        connect(box, &QCheckBox::clicked, this, [this] { UpdatePreview(); });
}

TPrintingPrefsFrame::~TPrintingPrefsFrame() = default;

// Shows a margin and records both the exact value and its text, which EditedMargin compares later.
// fCurrentUnits must be set before.
void TPrintingPrefsFrame::ShowMargin(TMarginEdit& margin, double mm)
{
    margin.StoredMM = mm;
    margin.ShownText =
        QLocale().toString(DisplayedMargin(mm, fCurrentUnits), 'g', QLocale::FloatingPointShortest);
    margin.Edit->setText(margin.ShownText);
}

double TPrintingPrefsFrame::EditedMargin(const TMarginEdit& margin) const
{
    const QString text = margin.Edit->text();
    if (text == margin.ShownText)
        return margin.StoredMM;
    bool ok = false;
    const double value = QLocale().toDouble(text, &ok);
    if (!ok)
        return 0.0;
    return fCurrentUnits == TMeasurementUnits::muInches ? InchesToMM(value) : value;
}

void TPrintingPrefsFrame::Activate(const std::shared_ptr<IPreferences>& prefs)
{
    // Read first, since the title and the margins below depend on it. It is also the unit in which
    // Deactivate reads the edits, even if the unit in the preferences has changed since they were
    // filled.
    fCurrentUnits = prefs->GetMeasurementUnits();
    gpMargins->setTitle(tr(" Page Margins (%1) ").arg(UnitName(fCurrentUnits).toLower()));
    const TPageMargins margins = prefs->GetPrinterPageMargins();
    ShowMargin(fLeft, margins.Left);
    ShowMargin(fTop, margins.Top);
    ShowMargin(fRight, margins.Right);
    ShowMargin(fBottom, margins.Bottom);
    const TPrintOptions options = prefs->GetPrinterOptions();
    chkSyntaxPrint->setChecked(options.testFlag(TPrintOption::poSyntaxPrint));
    chkUseColor->setChecked(options.testFlag(TPrintOption::poUseColor));
    fHiliteAttrs = THiliteAttrsFactory::CloneAttrs(prefs->GetHiliteAttrs());
    // Comes last, because the preview is drawn from the two boxes and the cloned style.
    UpdatePreview();
}

void TPrintingPrefsFrame::Deactivate(const std::shared_ptr<IPreferences>& prefs)
{
    // Starts empty, so an option whose box is not ticked is cleared in the preferences.
    TPrintOptions options;
    if (chkSyntaxPrint->isChecked())
        options |= TPrintOption::poSyntaxPrint;
    if (chkUseColor->isChecked())
        options |= TPrintOption::poUseColor;
    prefs->SetPrinterOptions(options);
    const TPageMargins margins(EditedMargin(fLeft), EditedMargin(fTop), EditedMargin(fRight),
                               EditedMargin(fBottom));
    prefs->SetPrinterPageMargins(margins);
    // What the preferences hold now is what the edits show.
    fLeft.StoredMM = margins.Left;
    fTop.StoredMM = margins.Top;
    fRight.StoredMM = margins.Right;
    fBottom.StoredMM = margins.Bottom;
    // The typed text now counts as the text shown. A second Deactivate then returns the stored
    // millimetres instead of converting the text again.
    for (TMarginEdit* margin : {&fLeft, &fTop, &fRight, &fBottom})
        margin->ShownText = margin->Edit->text();
}

void TPrintingPrefsFrame::UpdatePreview()
{
    // Colour comes first and highlighting second; both are bool, so the compiler would not notice
    // a swap.
    TPrintingPrefsPreview(frmPreview->RichEdit(), fHiliteAttrs)
        .Generate(chkUseColor->isChecked(), chkSyntaxPrint->isChecked());
}

// Lets only digits and one decimal separator be typed into a margin. Returning true swallows the
// key, false passes it on to the edit. Pasted text does not come through here as typed characters,
// so EditedMargin still handles text that is no number.
bool TPrintingPrefsFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return TPrefsBaseFrame::eventFilter(watched, event);
    auto* edit = qobject_cast<QLineEdit*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Keys that type nothing (arrows, Tab, Delete, shortcuts) do what they always do.
    if (!edit || text.isEmpty() || !text.at(0).isPrint() ||
        key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return TPrefsBaseFrame::eventFilter(watched, event);
    const QString decimal = QLocale().decimalPoint();
    // What remains once the key has replaced the selection. With "2.5" fully selected, a new
    // decimal point is accepted, as the old one is about to go; with nothing selected it is
    // refused. The removal works on a copy of the text.
    const QString kept = edit->hasSelectedText() ? edit->text().remove(edit->selectionStart(),
                                                                       edit->selectedText().size())
                                                 : edit->text();
    // isDigit also accepts digits of other scripts, so the comparison with 128 restricts it to 0
    // to 9. A minus sign is refused as well. The decimal separator is that of the user's locale,
    // which EditedMargin also reads with.
    const bool accepted =
        (text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128) ||
        (text == decimal && !kept.contains(decimal));
    if (accepted)
        return false;
    QApplication::beep();
    return true;
}

void TPrintingPrefsFrame::ArrangeControls()
{
    // The page's layout places the controls within whatever size the dialog gives.
}

QSize TPrintingPrefsFrame::MinimumPageSize() const
{
    // The page grows with its layout, for longer translations say, but is not smaller than the
    // default size.
    return layout()->sizeHint().expandedTo(DefaultPageSize());
}
