/*
 * Shows the three log prefixes of a compiler in a table of three rows and two columns, message
 * types on the left and prefixes on the right. The constructor makes every cell, so Initialise
 * only copies the compiler's prefixes into column 1 and UpdateCompiler copies them back. Both need
 * fCompiler to be set, and rows 0 to 2 stand for the same indexes of TCompLogPrefixes.
 * ArrangeControls works out the sizes from the fonts, and a private delegate draws the cells.
 */
#include "FmCompilersDlg.FrLog.h"

#include "UCtrlArranger.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace
{
// Draws the cells: the message types as fixed cells with an arrow by the current row, the
// prefixes on the editor's colour, both 2 pixels in from the left and centred vertically.
class TLogPrefixDelegate : public QStyledItemDelegate
{
public:
    explicit TLogPrefixDelegate(QTableWidget* table) : QStyledItemDelegate(table), fTable(table) {}

    // Paints the whole cell without the base class, so a selected prefix gets no selection colours
    // and the arrow alone shows the current row. The painter's state is saved and restored because
    // the view goes on to use the same painter for other cells.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QPalette& pal = option.palette;
        const QRect r = option.rect;
        const bool fixed = index.column() == 0;
        painter->save();
        painter->fillRect(r, pal.color(fixed ? QPalette::Button : QPalette::Base));
        if (fixed) {
            painter->setPen(pal.color(QPalette::Dark));
            painter->drawLine(r.topRight(), r.bottomRight());
        }
        painter->setPen(pal.color(fixed ? QPalette::ButtonText : QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data().toString());
        if (fixed && index.row() == fTable->currentRow()) {
            // A small arrow pointing at the prefix being edited.
            constexpr int size = 4;
            const int x = r.right() - 8;
            const int y = r.center().y();
            const QPolygon arrow{{x - size, y - size}, {x, y}, {x - size, y + size}};
            painter->setPen(Qt::NoPen);
            painter->setBrush(pal.color(QPalette::Highlight));
            painter->drawPolygon(arrow);
        }
        painter->restore();
    }

private:
    QTableWidget* fTable;
};
} // namespace

TCompilersDlgLogFrame::TCompilersDlgLogFrame(QWidget* parent) : TCompilersDlgBaseFrame(parent)
{
    setObjectName(QStringLiteral("frmLog"));
    lblLogPrefixes = new QLabel(tr("Edit log &prefixes:"), this);
    lblLogPrefixes->setObjectName(QStringLiteral("lblLogPrefixes"));
    vleLogPrefixes = new QTableWidget(3, 2, this);
    vleLogPrefixes->setObjectName(QStringLiteral("vleLogPrefixes"));
    lblLogPrefixes->setBuddy(vleLogPrefixes);
    vleLogPrefixes->setHorizontalHeaderLabels({tr("Message Type"), tr("Prefix")});
    vleLogPrefixes->verticalHeader()->hide();
    vleLogPrefixes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    vleLogPrefixes->horizontalHeader()->setStretchLastSection(true);
    vleLogPrefixes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vleLogPrefixes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vleLogPrefixes->setSelectionMode(QAbstractItemView::SingleSelection);
    vleLogPrefixes->setEditTriggers(QAbstractItemView::AllEditTriggers);
    vleLogPrefixes->setItemDelegate(new TLogPrefixDelegate(vleLogPrefixes));
    // The arrow is in column 0 while the current cell may be in column 1, so repainting just the
    // cells that changed would leave an old arrow behind. The whole viewport is repainted instead.
    connect(vleLogPrefixes, &QTableWidget::currentCellChanged, vleLogPrefixes->viewport(),
            qOverload<>(&QWidget::update));
    const QStringList keys{tr("Fatal Error"), tr("Error"), tr("Warning")};
    for (int row = 0; row < keys.size(); ++row) {
        auto* key = new QTableWidgetItem(keys[row]);
        // With neither the editable nor the selectable flag, a message type stays fixed although
        // the table starts editing on every trigger.
        key->setFlags(Qt::ItemIsEnabled);
        key->setBackground(palette().button());
        vleLogPrefixes->setItem(row, 0, key);
        // An empty item must exist here: item() returns null for a cell that was never set, and
        // Initialise and UpdateCompiler call straight through it.
        vleLogPrefixes->setItem(row, 1, new QTableWidgetItem);
    }
}

void TCompilersDlgLogFrame::Initialise()
{
    const TCompLogPrefixes prefixes = fCompiler->GetLogFilePrefixes();
    for (int row = 0; row < 3; ++row)
        vleLogPrefixes->item(row, 1)->setText(prefixes[row]);
}

void TCompilersDlgLogFrame::UpdateCompiler()
{
    // An editor still open holds the latest text; it is committed first.
    if (QWidget* editor = vleLogPrefixes->indexWidget(vleLogPrefixes->currentIndex()))
        QMetaObject::invokeMethod(vleLogPrefixes, "commitData", Q_ARG(QWidget*, editor));
    TCompLogPrefixes prefixes;
    for (int row = 0; row < 3; ++row)
        prefixes[row] = vleLogPrefixes->item(row, 1)->text();
    fCompiler->SetLogFilePrefixes(prefixes);
}

void TCompilersDlgLogFrame::ArrangeControls()
{
    TCtrlArranger::SetLabelHeight(lblLogPrefixes);
    lblLogPrefixes->move(0, 0);
    const QFontMetrics fm(vleLogPrefixes->font());
    // The column's title must fit too, or it is cut.
    int keyWidth = vleLogPrefixes->horizontalHeader()->fontMetrics().horizontalAdvance(
        vleLogPrefixes->horizontalHeaderItem(0)->text());
    for (int row = 0; row < 3; ++row)
        keyWidth = qMax(keyWidth, fm.horizontalAdvance(vleLogPrefixes->item(row, 0)->text()));
    // The extra 16 pixels hold the left margin and the arrow: an 80 pixel text gives a column of
    // 96, where the text ends near 82 and the arrow spans about 83 to 87.
    vleLogPrefixes->setColumnWidth(0, keyWidth + 16);
    const int rowHeight =
        qMax(fm.height() + 8, vleLogPrefixes->verticalHeader()->defaultSectionSize());
    for (int row = 0; row < 3; ++row)
        vleLogPrefixes->setRowHeight(row, rowHeight);
    // With both scroll bars off the table must show all its rows, so header, rows and both frame
    // edges are added up: 24 + 3 * 30 + 2 * 1 gives 116.
    const int tableHeight = vleLogPrefixes->horizontalHeader()->sizeHint().height() +
                            3 * rowHeight + 2 * vleLogPrefixes->frameWidth();
    vleLogPrefixes->setGeometry(0, TCtrlArranger::BottomOf(lblLogPrefixes, 4), width(),
                                tableHeight);
}
