#include "FmCompilersDlg.FrLog.h"

#include "UCtrlArranger.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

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
    const QStringList keys{tr("Fatal Error"), tr("Error"), tr("Warning")};
    for (int row = 0; row < keys.size(); ++row) {
        auto* key = new QTableWidgetItem(keys[row]);
        key->setFlags(Qt::ItemIsEnabled);
        key->setBackground(palette().button());
        vleLogPrefixes->setItem(row, 0, key);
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
    vleLogPrefixes->setColumnWidth(0, keyWidth + 16);
    const int rowHeight =
        qMax(fm.height() + 8, vleLogPrefixes->verticalHeader()->defaultSectionSize());
    for (int row = 0; row < 3; ++row)
        vleLogPrefixes->setRowHeight(row, rowHeight);
    const int tableHeight = vleLogPrefixes->horizontalHeader()->sizeHint().height() +
                            3 * rowHeight + 2 * vleLogPrefixes->frameWidth();
    vleLogPrefixes->setGeometry(0, TCtrlArranger::BottomOf(lblLogPrefixes, 4), width(),
                                tableHeight);
}
