/*
 * Lets the user choose a printer and two print options, and stores the choices only when the
 * dialog is accepted. The constructor makes the controls, ConfigForm sizes them, ArrangeForm
 * places them from those sizes, and InitForm fills them from TPrinterService and PrintInfo(). On
 * OK, done writes the boxes and the chosen printer back to the same two places. Each printer item
 * carries a flag under cIsDefaultRole, which the item delegate reads to pick the picture and the
 * bold font, so InitForm and the delegate have to agree on that role.
 */
#include "FmPrintDlg.h"

#include "FmPreferencesDlg.h"
#include "UCtrlArranger.h"
#include "UMessageBox.h"
#include "UPageSetupDlgMgr.h"
#include "UPrintInfo.h"
#include "UPrinterFactory.h"
#include "UStrUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace
{

// Row height that sizeHint forces on every printer item, whatever the font; it leaves room for a
// 16-pixel picture with a little space around it.
constexpr int cItemHeight = 21;
// Marks the item of the default printer, drawn in bold with its own picture.
constexpr int cIsDefaultRole = Qt::UserRole + 1;

// A printer drawn in code at 16 by 16: the theme has no fitting picture everywhere. The default
// printer carries a green tick.
QIcon PrinterPicture(bool isDefault)
{
    // A new pixmap holds undefined pixels, so it is cleared before drawing. The half-pixel
    // coordinates below put the one-pixel outlines on pixel centres; on whole coordinates
    // antialiasing would spread each line over two pixels.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 0.5, 7, 5)); // paper going in
    p.setBrush(QColor(0xA0, 0xA0, 0xA8));
    p.drawRoundedRect(QRectF(0.5, 5.5, 15, 7), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 10.5, 9, 5)); // paper coming out
    // The tick comes last so that it lies over the printer. The brush is switched off because
    // drawPath would otherwise fill the open path with the white left from the paper.
    if (isDefault) {
        QPainterPath tick;
        tick.moveTo(8.5, 11.5);
        tick.lineTo(11, 14.5);
        tick.lineTo(15.5, 8);
        p.setPen(QPen(QColor(0x00, 0x90, 0x20), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    return QIcon(pm);
}

// Draws a printer item: the default printer in bold with its own picture, 2 pixels in, the name
// 4 pixels beyond the picture, cut short with an ellipsis when it does not fit.
class TPrinterItemDelegate : public QStyledItemDelegate
{
public:
    // Keeps a reference to the images, not a copy, so the list has to exist for as long as items
    // are painted; here it is the dialog's own ilPrinters.
    TPrinterItemDelegate(QObject* parent, const TImageList& images)
        : QStyledItemDelegate(parent), fImages(images)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const bool isDefault = index.data(cIsDefaultRole).toBool();
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        // The view uses one painter for many items, so the pen and font set here are put back by
        // the restore at the end; without it a bold font could carry over to the next item.
        painter->save();
        painter->fillRect(option.rect,
                          selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        if (selected) {
            painter->setPen(pal.color(QPalette::HighlightedText));
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        const QIcon icon =
            fImages.Icon(isDefault ? TPrintDlg::cDefaultPrinterImage : TPrintDlg::cPrinterImage);
        const QSize size = fImages.Size();
        // Centres the picture vertically: with a 16-pixel picture in a row of 21, (21 - 16) / 2
        // puts it 2 pixels below the top of the row.
        const QRect iconRect(option.rect.left() + 2,
                             option.rect.top() + (option.rect.height() - size.height()) / 2,
                             size.width(), size.height());
        icon.paint(painter, iconRect);
        // The bold setting has to be made before the text is measured: bold letters are usually
        // wider, and eliding with the plain font could let the name run past the edge.
        QFont font = option.font;
        font.setBold(isDefault);
        painter->setFont(font);
        painter->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // QRect::right() is the last pixel inside, hence the + 1. For a row starting at 0 and 200
        // wide with a 16-pixel picture, the picture ends at 17, the text starts at 22 and is 199 -
        // 17 - 4 = 178 wide, which ends exactly at the row's edge.
        const QRect textRect(iconRect.right() + 1 + 4, option.rect.top(),
                             option.rect.right() - iconRect.right() - 4, option.rect.height());
        const QString text = QFontMetrics(font).elidedText(index.data().toString(), Qt::ElideRight,
                                                           textRect.width());
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(cItemHeight);
        return size;
    }

private:
    const TImageList& fImages;
};

} // namespace

bool TPrintDlg::Execute(QWidget* owner)
{
    // By the time ShowModal returns mrOk, done has already stored the options and the printer, so
    // nothing has to be read from the dialog here.
    TPrintDlg dlg(owner);
    return dlg.ShowModal() == TModalResult::mrOk;
}

TPrintDlg::TPrintDlg(QWidget* owner) : TGenericOKDlg(owner)
{
    setObjectName(QStringLiteral("PrintDlg"));
    setWindowTitle(tr("Print"));
    SetHelpKeyword(QStringLiteral("PrintDlg"));

    // The pictures sit at the indexes the items name; the other places stay empty.
    for (int i = 0; i <= cDefaultPrinterImage; ++i)
        ilPrinters.Add(i == cDefaultPrinterImage ? PrinterPicture(true)
                       : i == cPrinterImage      ? PrinterPicture(false)
                                                 : QIcon());

    gpPrinter = new QGroupBox(tr(" Printer "), pnlBody);
    gpPrinter->setObjectName(QStringLiteral("gpPrinter"));
    cbPrinters = new QComboBox(gpPrinter);
    cbPrinters->setObjectName(QStringLiteral("cbPrinters"));
    // The combo box owns the delegate. The delegate paints the rows of the list, while the icon
    // given to each item in InitForm serves the closed box.
    cbPrinters->setItemDelegate(new TPrinterItemDelegate(cbPrinters, ilPrinters));
    cbPrinters->setIconSize(ilPrinters.Size());
    lblPrinters = new QLabel(tr("&Installed printers:"), gpPrinter);
    lblPrinters->setObjectName(QStringLiteral("lblPrinters"));
    lblPrinters->setBuddy(cbPrinters);
    btnSetup = new QPushButton(tr("Page Set&up..."), gpPrinter);
    btnSetup->setObjectName(QStringLiteral("btnSetup"));
    // Without this the button would become the default one on getting the focus, and Enter would
    // press it instead of the dialog's own default button.
    btnSetup->setAutoDefault(false);

    gpDocFormat = new QGroupBox(tr(" Document Formatting Options "), pnlBody);
    gpDocFormat->setObjectName(QStringLiteral("gpDocFormat"));
    chkSyntaxPrint = new QCheckBox(tr("&Syntax highlight source code"), gpDocFormat);
    chkSyntaxPrint->setObjectName(QStringLiteral("chkSyntaxPrint"));
    chkUseColor = new QCheckBox(tr("Use &colour"), gpDocFormat);
    chkUseColor->setObjectName(QStringLiteral("chkUseColor"));

    // A child of the dialog itself, not of pnlBody, since ArrangeForm puts it in the row of the OK
    // button.
    btnPreferences = new QPushButton(tr("P&references..."), this);
    btnPreferences->setObjectName(QStringLiteral("btnPreferences"));
    btnPreferences->setAutoDefault(false);

    connect(btnSetup, &QPushButton::clicked, this, [this] { SetupClick(); });
    connect(btnPreferences, &QPushButton::clicked, this, [this] { PreferencesClick(); });
}

void TPrintDlg::ConfigForm()
{
    TGenericOKDlg::ConfigForm();
    lblPrinters->adjustSize();
    // The width follows the caption, which can grow in translation, but is at least 75.
    for (QPushButton* btn : {btnSetup, btnPreferences})
        btn->resize(qMax(btn->sizeHint().width(), 75), 25);
    for (QCheckBox* chk : {chkSyntaxPrint, chkUseColor})
        chk->adjustSize();
    cbPrinters->resize(240, qMax(cbPrinters->sizeHint().height(), 23));
}

void TPrintDlg::ArrangeForm()
{
    // Inside each group the controls start below its caption.
    const int groupTop = QFontMetrics(gpPrinter->font()).height() + 6;
    lblPrinters->move(8, groupTop);
    TCtrlArranger::MoveBelow(lblPrinters, cbPrinters, 4);
    // Only the y that MoveBelow gave is kept; x is set to the common left margin.
    cbPrinters->move(8, cbPrinters->y());
    TCtrlArranger::MoveToRightOf(cbPrinters, btnSetup, 8);
    // Centres the button on the combo box. The offset may be negative: a box 23 high and a button
    // 25 high give (23 - 25) / 2 = -1, so the button starts one pixel higher.
    btnSetup->move(btnSetup->x(),
                   cbPrinters->y() + (cbPrinters->height() - btnSetup->height()) / 2);
    // The printer row decides the width of both groups and of the body, so it has to be laid out
    // before the second group.
    const int width = TCtrlArranger::RightOf(btnSetup, 8);
    gpPrinter->setGeometry(0, 0, width, TCtrlArranger::BottomOf({cbPrinters, btnSetup}, 10));

    chkSyntaxPrint->move(8, groupTop);
    TCtrlArranger::MoveBelow(chkSyntaxPrint, chkUseColor, 6);
    chkUseColor->move(8, chkUseColor->y());
    gpDocFormat->setGeometry(0, TCtrlArranger::BottomOf(gpPrinter, 8), width,
                             TCtrlArranger::BottomOf(chkUseColor, 10));

    pnlBody->resize(width, TCtrlArranger::BottomOf(gpDocFormat));
    TGenericOKDlg::ArrangeForm();
    // Done after the inherited arrangement so that the y taken is the one btnOK ends up with.
    btnPreferences->move(8, btnOK->y());
}

void TPrintDlg::InitForm()
{
    TGenericOKDlg::InitForm();
    const QStringList names = TPrinterService::PrinterNames();
    const QString defaultName = TPrinterService::DefaultPrinterName();
    cbPrinters->clear();
    for (const QString& name : names) {
        // An empty default name marks no printer at all. The comparison ignores letter case, so a
        // default of "office" marks an item named "Office".
        const bool isDefault =
            !defaultName.isEmpty() && name.compare(defaultName, Qt::CaseInsensitive) == 0;
        cbPrinters->addItem(ilPrinters.Icon(isDefault ? cDefaultPrinterImage : cPrinterImage),
                            name);
        // The item just added is the last one, so its index is count() - 1: 0 for the first
        // printer.
        cbPrinters->setItemData(cbPrinters->count() - 1, isDefault, cIsDefaultRole);
    }
    // indexOf gives -1 when the current printer is not in the list. The box then shows no
    // selection, and done leaves the current printer as it is unless the user picks one.
    cbPrinters->setCurrentIndex(names.indexOf(TPrinterService::CurrentPrinterName()));
    UpdateOptionBoxes();
}

// Sets the boxes from what PrintInfo() holds now, replacing any ticks not yet stored. Used when
// the dialog is filled and again after new preferences are loaded.
void TPrintDlg::UpdateOptionBoxes()
{
    const TPrintOptions options = PrintInfo()->GetPrintOptions();
    chkSyntaxPrint->setChecked(options.testFlag(TPrintOption::poSyntaxPrint));
    chkUseColor->setChecked(options.testFlag(TPrintOption::poUseColor));
}

void TPrintDlg::done(int result)
{
    if (result == int(TModalResult::mrOk)) {
        // Starts from an empty set, so a box without a tick switches its option off.
        TPrintOptions options;
        if (chkUseColor->isChecked())
            options |= TPrintOption::poUseColor;
        if (chkSyntaxPrint->isChecked())
            options |= TPrintOption::poSyntaxPrint;
        PrintInfo()->SetPrintOptions(options);
        if (cbPrinters->currentIndex() >= 0)
            TPrinterService::SetCurrentPrinterName(cbPrinters->currentText());
    }
    // The inherited call ends the dialog, so the values are stored before it. With any other
    // result they are not stored.
    TGenericOKDlg::done(result);
}

void TPrintDlg::SetupClick()
{
    TPageSetupDlgMgr::Execute();
}

void TPrintDlg::PreferencesClick()
{
    if (!TPreferencesDlg::Execute(this, QStringList{QStringLiteral("TPrintingPrefsFrame")}))
        return;
    if (TMessageBox::Confirm(this, tr("Do you want to apply these preferences now?\n\n"
                                      "Click Yes to apply your preferences now.\n"
                                      "Click No to apply your preferences the next time the "
                                      "program starts."))) {
        // The boxes show what PrintInfo() holds, so the defaults have to be loaded first and the
        // boxes set afterwards.
        PrintInfo()->LoadDefaults();
        UpdateOptionBoxes();
    } else {
        TMessageBox::Information(
            this, tr("Your preferences will take effect the next time you start the application"));
    }
}
