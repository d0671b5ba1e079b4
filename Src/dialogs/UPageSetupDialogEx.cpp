/*
 * Lets the user set page margins against a small picture of the paper. The installed runner calls
 * Execute, which builds the dialog over the default printer's page size, shows it modally and
 * writes the margins back only on OK. Margins travel as whole dialog units, while the spin boxes
 * hold inches or millimetres and the preview takes millimetres; Scale and DlgUnits convert between
 * the first two. ConfigForm fills the boxes and draws the first preview, and each later edit
 * redraws it. On OK, done refuses margins that use up the paper and keeps the dialog open.
 */
#include "UPageSetupDialogEx.h"

#include "UMessageBox.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <cmath>

// The paper drawn to scale with the margins as a dashed frame round grey lines of text.
class TMarginsPreview : public QWidget
{
public:
    explicit TMarginsPreview(QWidget* parent) : QWidget(parent) { setFixedSize(150, 170); }

    // Paper and margins in millimetres.
    void SetPage(const QSizeF& paper, const QMarginsF& margins)
    {
        fPaper = paper;
        fMargins = margins;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Until SetPage is called the size is invalid and counts as empty, so nothing is drawn and
        // the scale below never divides by zero.
        if (fPaper.isEmpty())
            return;
        QPainter painter(this);
        // The smaller ratio makes the whole sheet fit, with at least 6 pixels free on each side,
        // which also leaves room for the shadow. A4 in the 150 by 170 widget gives min(138/210,
        // 158/297), about 0.53 pixels a millimetre, so a sheet of about 112 by 158.
        const qreal scale =
            qMin((width() - 12) / fPaper.width(), (height() - 12) / fPaper.height());
        const QSizeF size = fPaper * scale;
        const QRectF page(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2),
                          size);
        painter.fillRect(page.translated(3, 3), palette().color(QPalette::Shadow));
        painter.fillRect(page, Qt::white);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(page);
        const QRectF body = page.adjusted(fMargins.left() * scale, fMargins.top() * scale,
                                          -fMargins.right() * scale, -fMargins.bottom() * scale);
        // Margins that meet or cross leave no body; the sheet is already painted by then, so it
        // shows blank.
        if (body.width() <= 0 || body.height() <= 0)
            return;
        painter.setPen(Qt::lightGray);
        for (qreal y = body.top() + 3; y < body.bottom() - 1; y += 4)
            painter.drawLine(QPointF(body.left() + 1, y), QPointF(body.right() - 1, y));
        painter.setPen(QPen(Qt::gray, 1, Qt::DashLine));
        painter.drawRect(body);
    }

private:
    QSizeF fPaper;
    QMarginsF fMargins;
};

namespace
{

// The range, decimals and suffix depend on the units and the paper, so ConfigForm sets them later.
QDoubleSpinBox* NewMarginEdit(QWidget* parent, const char* name)
{
    auto* edit = new QDoubleSpinBox(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimum(0);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

// The label becomes a sibling of its buddy, which must therefore already have a parent. The buddy
// link makes the caption's & shortcut move the focus to that edit.
QLabel* NewLabel(const QString& caption, QWidget* buddy, const char* name)
{
    auto* label = new QLabel(caption, buddy->parentWidget());
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

bool IsInches(const TPageSetupDlgParams& params)
{
    return params.Units == TMeasurementUnits::muInches;
}

} // namespace

bool TPageSetupDialogEx::Execute(QWidget* owner, TPageSetupDlgParams& params)
{
    // The paper the next print job goes on: the default printer's, or the locale's.
    const QPrinter printer;
    TPageSetupDialogEx dlg(owner, params, printer.pageLayout().pageSize());
    if (dlg.ShowModal() != TModalResult::mrOk)
        return false;
    params = dlg.Params();
    return true;
}

// An invalid page size is replaced by A4, so the preview and the upper limits of the margins have
// a real paper to work from.
TPageSetupDialogEx::TPageSetupDialogEx(QWidget* owner, const TPageSetupDlgParams& params,
                                       const QPageSize& paper)
    : TGenericOKDlg(owner), fParams(params),
      fPaper(paper.isValid() ? paper : QPageSize(QPageSize::A4))
{
    setObjectName(QStringLiteral("PageSetupDialogEx"));
    setWindowTitle(tr("Page Setup"));
    SetHelpKeyword(params.HelpKeyword);

    gbPaper = new QGroupBox(tr("Paper"), pnlBody);
    gbPaper->setObjectName(QStringLiteral("gbPaper"));
    lblPaperSize = new QLabel(gbPaper);
    lblPaperSize->setObjectName(QStringLiteral("lblPaperSize"));
    pbPreview = new TMarginsPreview(gbPaper);
    pbPreview->setObjectName(QStringLiteral("pbPreview"));
    auto* paperLayout = new QVBoxLayout(gbPaper);
    paperLayout->addWidget(lblPaperSize);
    paperLayout->addWidget(pbPreview, 0, Qt::AlignHCenter);
    paperLayout->addStretch();

    gbMargins = new QGroupBox(gbPaper->parentWidget());
    gbMargins->setObjectName(QStringLiteral("gbMargins"));
    edLeft = NewMarginEdit(gbMargins, "edLeft");
    edRight = NewMarginEdit(gbMargins, "edRight");
    edTop = NewMarginEdit(gbMargins, "edTop");
    edBottom = NewMarginEdit(gbMargins, "edBottom");
    lblLeft = NewLabel(tr("&Left:"), edLeft, "lblLeft");
    lblRight = NewLabel(tr("&Right:"), edRight, "lblRight");
    lblTop = NewLabel(tr("&Top:"), edTop, "lblTop");
    lblBottom = NewLabel(tr("&Bottom:"), edBottom, "lblBottom");
    auto* marginLayout = new QGridLayout(gbMargins);
    marginLayout->addWidget(lblLeft, 0, 0);
    marginLayout->addWidget(edLeft, 0, 1);
    marginLayout->addWidget(lblRight, 0, 2);
    marginLayout->addWidget(edRight, 0, 3);
    marginLayout->addWidget(lblTop, 1, 0);
    marginLayout->addWidget(edTop, 1, 1);
    marginLayout->addWidget(lblBottom, 1, 2);
    marginLayout->addWidget(edBottom, 1, 3);
    marginLayout->setColumnMinimumWidth(1, 90);
    marginLayout->setColumnMinimumWidth(3, 90);

    auto* bodyLayout = new QVBoxLayout(pnlBody);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(gbPaper);
    bodyLayout->addWidget(gbMargins);

    for (QDoubleSpinBox* edit : {edLeft, edRight, edTop, edBottom})
        connect(edit, &QDoubleSpinBox::valueChanged, this, &TPageSetupDialogEx::UpdatePreview);
}

// For example, 1.25 inches are 1250 dialog units and 12.5 mm are also 1250.
int TPageSetupDialogEx::Scale() const
{
    return IsInches(fParams) ? 1000 : 100;
}

void TPageSetupDialogEx::ConfigForm()
{
    TGenericOKDlg::ConfigForm();
    const bool inches = IsInches(fParams);
    const QPageSize::Unit paperUnit = inches ? QPageSize::Inch : QPageSize::Millimeter;
    const QSizeF paper = fPaper.size(paperUnit);
    lblPaperSize->setText(tr("Size: %1 (%2 \u00d7 %3 %4)")
                              .arg(fPaper.name(), QLocale().toString(paper.width(), 'g', 4),
                                   QLocale().toString(paper.height(), 'g', 4),
                                   inches ? tr("in") : tr("mm")));
    gbMargins->setTitle(inches ? tr("Margins (inches)") : tr("Margins (millimetres)"));
    const auto setUp = [&](QDoubleSpinBox* edit, int value, qreal paperExtent) {
        // Without the blocker each setValue could fire UpdatePreview while other boxes are still
        // unset; the single call at the end of ConfigForm draws them all together.
        const QSignalBlocker blocker(edit);
        // Decimals must be set before the value, because a spin box rounds what it is given: with
        // the default two, 1125 thousandths of an inch would not survive as 1.125. Three decimals
        // for inches and two for millimetres match one dialog unit exactly.
        edit->setDecimals(inches ? 3 : 2);
        edit->setSingleStep(inches ? 0.1 : 1.0);
        edit->setSuffix(inches ? tr(" in") : tr(" mm"));
        // This too must precede the value, which is clamped to the range: the default maximum of
        // 99.99 would cut a margin of 150 mm short.
        edit->setMaximum(paperExtent);
        edit->setValue(double(value) / Scale());
    };
    setUp(edLeft, fParams.Left, paper.width());
    setUp(edRight, fParams.Right, paper.width());
    setUp(edTop, fParams.Top, paper.height());
    setUp(edBottom, fParams.Bottom, paper.height());
    // Hidden boxes are still filled, so Params can read them whether or not the margins are shown.
    gbMargins->setVisible(fParams.ShowMargins);
    btnHelp->setVisible(fParams.ShowHelp);
    UpdatePreview();
}

void TPageSetupDialogEx::ArrangeForm()
{
    // A hidden margins group takes no space in the layout, so the hint is smaller once ConfigForm
    // has hidden it.
    pnlBody->resize(pnlBody->sizeHint());
    TGenericOKDlg::ArrangeForm();
}

// Rounding matters because decimal fractions are inexact in binary: 0.29 * 100 comes out just
// below 29, and plain truncation would give 28.
int TPageSetupDialogEx::DlgUnits(const QDoubleSpinBox* edit) const
{
    return int(std::lround(edit->value() * Scale()));
}

TPageSetupDlgParams TPageSetupDialogEx::Params() const
{
    // Starting from the copy passed in carries the settings that the dialog does not edit through
    // unchanged.
    TPageSetupDlgParams params = fParams;
    params.Left = DlgUnits(edLeft);
    params.Right = DlgUnits(edRight);
    params.Top = DlgUnits(edTop);
    params.Bottom = DlgUnits(edBottom);
    return params;
}

void TPageSetupDialogEx::UpdatePreview()
{
    // Going through DlgUnits makes the preview show the same rounded margins that Params returns.
    const auto mm = [this](const QDoubleSpinBox* edit) {
        return TPageSetupDlgMgr::DlgUnitsToMM(DlgUnits(edit), fParams.Units);
    };
    pbPreview->SetPage(fPaper.size(QPageSize::Millimeter),
                       QMarginsF(mm(edLeft), mm(edTop), mm(edRight), mm(edBottom)));
}

// Returning without calling the inherited done keeps the dialog open. Only OK is checked, so
// Cancel works whatever the boxes hold, and hidden margins are not checked since the user could
// not correct them.
void TPageSetupDialogEx::done(int result)
{
    if (result == int(TModalResult::mrOk) && fParams.ShowMargins) {
        // Margins that meet leave nothing to print on: better said here than by a failed print.
        const TPageSetupDlgParams params = Params();
        // The paper is scaled to dialog units to compare like with like. A4 is 210 mm wide, so
        // 21000: margins of 10000 and 11000 are refused, 10000 and 10999 pass. The width is tested
        // first, so if both directions fail the focus goes to the left margin.
        const QSizeF paper =
            fPaper.size(IsInches(fParams) ? QPageSize::Inch : QPageSize::Millimeter) * Scale();
        QDoubleSpinBox* faulty = nullptr;
        if (params.Left + params.Right >= paper.width())
            faulty = edLeft;
        else if (params.Top + params.Bottom >= paper.height())
            faulty = edTop;
        if (faulty) {
            TMessageBox::Error(this, tr("The margins leave no room on the paper."));
            faulty->setFocus();
            faulty->selectAll();
            return;
        }
    }
    TGenericOKDlg::done(result);
}

void InstallPageSetupDlg()
{
    // The active window is looked up at each call, so the dialog belongs to whichever window is
    // active when the command runs.
    TPageSetupDlgMgr::SetDialogRunner([](TPageSetupDlgParams& params) {
        return TPageSetupDialogEx::Execute(QApplication::activeWindow(), params);
    });
}
