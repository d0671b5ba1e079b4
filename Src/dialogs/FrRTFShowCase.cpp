#include "FrRTFShowCase.h"

#include "URTFUtils.h"
#include "UShowCaseCtrl.h"

#include <QResizeEvent>
#include <QTextEdit>

TRTFShowCaseFrame::TRTFShowCaseFrame(QWidget* parent) : QFrame(parent)
{
    reView = new QTextEdit(this);
    reView->setObjectName(QStringLiteral("reView"));
    reView->setReadOnly(true);
    reView->setLineWrapMode(QTextEdit::NoWrap);
    reView->setTextInteractionFlags(Qt::NoTextInteraction);
    reView->setFocusPolicy(Qt::NoFocus);
    reView->setFrameStyle(QFrame::Box | QFrame::Plain);
    reView->setLineWidth(1);
    reView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    reView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fShowCase = new TShowCaseCtrl(this);
    fShowCase->raise();
}

void TRTFShowCaseFrame::Load(const TRTF& rtf)
{
    LoadRTFIntoRichEdit(*reView, rtf);
}

void TRTFShowCaseFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    reView->setGeometry(rect());
    fShowCase->setGeometry(rect());
}
