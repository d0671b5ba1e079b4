/*
 * Builds a dialog's shared frame and lays it out again on each showing. CustomiseForm runs the
 * descendant's ConfigForm first and ArrangeForm after it, so that the layout sees final sizes and
 * hidden controls; InitForm then settles whether help is on offer.
 */
#include "FmGenericDlg.h"

#include "UNulFormAligner.h"

#include <QFrame>
#include <QPushButton>

namespace
{
// The aligner that places a dialog on screen: the window system's choice, over the owner.
IFormAlignerPtr NewDialogAligner()
{
    return std::make_shared<TNulAligner>();
}
} // namespace

int ControlBottom(const QWidget* control)
{
    return control->y() + control->height();
}

TGenericDlg::TGenericDlg(QWidget* owner) : THelpAwareForm(owner)
{
    pnlBody = new QFrame(this);
    pnlBody->setObjectName(QStringLiteral("pnlBody"));
    pnlBody->setFrameShape(QFrame::NoFrame);
    pnlBody->setGeometry(8, 8, 377, 241);

    bvlBottom = new QFrame(this);
    bvlBottom->setObjectName(QStringLiteral("bvlBottom"));
    bvlBottom->setFrameShape(QFrame::HLine);
    bvlBottom->setFrameShadow(QFrame::Sunken);
    bvlBottom->setGeometry(8, 255, 377, 2);

    btnHelp = new QPushButton(tr("&Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setGeometry(310, 263, 75, 25);
    btnHelp->setAutoDefault(false);
    connect(btnHelp, &QPushButton::clicked, this, &TGenericDlg::ShowHelp);
}

// Works downwards from the body panel. With the built-in 377 by 241 panel at 8, 8 its bottom is
// 249, so the line goes to 255, Help to 263, and the dialog becomes 393 by 294. With the line
// hidden, Help moves up to 255.
void TGenericDlg::ArrangeForm()
{
    bvlBottom->setGeometry(8, ControlBottom(pnlBody) + 6, pnlBody->width(), 2);
    const int helpTop = IsShown(bvlBottom) ? ControlBottom(bvlBottom) + 6 : bvlBottom->y();
    const int clientWidth = pnlBody->width() + 16;
    btnHelp->move(clientWidth - btnHelp->width() - 8, helpTop);
    setFixedSize(clientWidth, ControlBottom(btnHelp) + 6);
}

IFormAlignerPtr TGenericDlg::GetAligner()
{
    return NewDialogAligner();
}

void TGenericDlg::CustomiseForm()
{
    THelpAwareForm::CustomiseForm();
    ConfigForm();
    ArrangeForm();
}

void TGenericDlg::InitForm()
{
    THelpAwareForm::InitForm();
    fDisableHelp = !IsShown(btnHelp);
}

bool TGenericDlg::IsShown(const QWidget* control) const
{
    // isVisible would answer false for every control until the dialog is on screen.
    return control->isVisibleTo(this);
}

void TGenericDlg::SetButtonModalResult(QPushButton* button, TModalResult result)
{
    connect(button, &QPushButton::clicked, this, [this, result] { SetModalResult(result); });
}
