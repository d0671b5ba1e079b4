/*
 * Draws a captioned progress bar on an opaque panel and lays it over another control. The owner
 * sets the caption and position, then calls Show, which works out the layout afresh from the
 * target's current size. Positions are kept within the bar's range by both setters.
 */
#include "FmUserDataPathDlg.FrProgress.h"

#include "UCtrlArranger.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TUserDataPathDlgProgressFrame::TUserDataPathDlgProgressFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("frmProgress"));
    pnlBody = new QFrame(this);
    pnlBody->setObjectName(QStringLiteral("pnlBody"));
    pnlBody->setFrameShape(QFrame::Box);
    pnlBody->setFrameShadow(QFrame::Plain);
    // The filled background hides whatever lies beneath the panel.
    pnlBody->setBackgroundRole(QPalette::Window);
    pnlBody->setAutoFillBackground(true);
    lblDescription = new QLabel(pnlBody);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setTextFormat(Qt::PlainText);
    prgProgress = new QProgressBar(pnlBody);
    prgProgress->setObjectName(QStringLiteral("prgProgress"));
    prgProgress->setTextVisible(false);
    prgProgress->setRange(0, 100);
    prgProgress->setValue(0);
}

QString TUserDataPathDlgProgressFrame::Description() const
{
    return lblDescription->text();
}

void TUserDataPathDlgProgressFrame::SetDescription(const QString& value)
{
    lblDescription->setText(value);
}

int TUserDataPathDlgProgressFrame::Progress() const
{
    return prgProgress->value();
}

void TUserDataPathDlgProgressFrame::SetProgress(int value)
{
    // QProgressBar ignores a value outside its range, so it is clamped first: 130 in a range of 0
    // to 100 becomes 100.
    prgProgress->setValue(Range().Constrain(value));
}

TRange TUserDataPathDlgProgressFrame::Range() const
{
    return TRange(prgProgress->minimum(), prgProgress->maximum());
}

void TUserDataPathDlgProgressFrame::SetRange(const TRange& range)
{
    // Worked out before the range changes, because QProgressBar resets itself when its value falls
    // outside the new range.
    const int position = range.Constrain(prgProgress->value());
    prgProgress->setRange(range.Min, range.Max);
    prgProgress->setValue(position);
}

void TUserDataPathDlgProgressFrame::Show(const QWidget* alignTo)
{
    // A sibling's position is already in the parent's coordinates; the parent itself has to count
    // as the origin.
    const bool isParent = alignTo == parentWidget();
    // Leaves 8 pixels either side of the panel and 4 either side of its contents: 400 gives 384
    // and 376.
    const int width = alignTo->contentsRect().width() - 16;
    const int innerWidth = width - 8;
    lblDescription->resize(innerWidth, lblDescription->height());
    TCtrlArranger::SetLabelHeight(lblDescription);
    lblDescription->move(4, 8);
    prgProgress->setGeometry(4, TCtrlArranger::BottomOf(lblDescription, 8), innerWidth,
                             prgProgress->sizeHint().height());
    const int height = TCtrlArranger::BottomOf(prgProgress, 16);
    pnlBody->setGeometry(0, 0, width, height);
    const QPoint origin = isParent ? QPoint(0, 0) : alignTo->pos();
    // Centred vertically: a panel 60 high over a control 160 high starts 50 below its top.
    setGeometry(origin.x() + 8, origin.y() + (alignTo->height() - height) / 2, width, height);
    setEnabled(true);
    // Lifts the frame above siblings that would otherwise cover it.
    raise();
    show();
}
