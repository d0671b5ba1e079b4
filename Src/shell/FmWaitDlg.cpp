#include "FmWaitDlg.h"

#include "UDlgHelper.h"
#include "UFontHelper.h"
#include "UFormAligner.h"
#include "UMarquee.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>

namespace
{
constexpr int cMargin = 12;    // the marquee's distance from the panel's sides
constexpr int cMarqueeGap = 8; // between the caption and the marquee
constexpr int cMarqueeHeight = 13;
} // namespace

TWaitDlg::TWaitDlg(QWidget* aOwner)
    : TBaseForm(aOwner), pnlMain(new QFrame(this)), lblCaption(new QLabel(pnlMain))
{
    setObjectName(QStringLiteral("WaitDlg"));
    // No frame, no title bar and nothing to close it with: it goes when the work is done.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    TDlgHelper::SetDlgParentToOwner(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    pnlMain->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlMain->setAutoFillBackground(true);
    pnlMain->setBackgroundRole(QPalette::Button);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setAlignment(Qt::AlignCenter);
    fMarquee = TMarquee::CreateInstance(pnlMain);
    setFixedSize(cMinWidth, cHeight);
}

TWaitDlg::~TWaitDlg()
{
    Finish();
}

TWaitDlg* TWaitDlg::CreateAutoFree(QWidget* aOwner, const QString& aCaption)
{
    auto* dlg = new TWaitDlg(aOwner);
    dlg->setWindowTitle(aCaption);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    return dlg;
}

IFormAlignerPtr TWaitDlg::GetAligner()
{
    // It belongs to no dialog: centred both ways on its owner.
    return std::make_shared<TSimpleFormAligner>();
}

void TWaitDlg::CustomiseForm()
{
    TBaseForm::CustomiseForm();
    QFont f = lblCaption->font();
    TFontHelper::SetDefaultBaseFont(f);
    f.setBold(true);
    lblCaption->setFont(f);
    lblCaption->setText(windowTitle());
    lblCaption->adjustSize();

    const int labelWidth = lblCaption->width();
    const int width = labelWidth >= cMinLabelWidth ? labelWidth + 2 * cMargin : cMinWidth;
    setFixedSize(width, cHeight);
    pnlMain->setGeometry(0, 0, width, cHeight);
    // Caption and marquee together sit in the middle of the panel.
    const int blockHeight = lblCaption->height() + cMarqueeGap + cMarqueeHeight;
    lblCaption->move((pnlMain->width() - labelWidth) / 2, (cHeight - blockHeight) / 2);
    fMarquee->setGeometry(cMargin, lblCaption->y() + lblCaption->height() + cMarqueeGap,
                          pnlMain->width() - 2 * cMargin, cMarqueeHeight);
}

void TWaitDlg::InitForm()
{
    TBaseForm::InitForm();
    if (!fBusyCursor) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        fBusyCursor = true;
    }
    fMarquee->Start();
}

void TWaitDlg::changeEvent(QEvent* event)
{
    TBaseForm::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange)
        lblCaption->setText(windowTitle());
}

void TWaitDlg::closeEvent(QCloseEvent* event)
{
    // Only the program closes it; the window system's close request would leave the user
    // working while the worker still runs.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    TBaseForm::closeEvent(event);
}

void TWaitDlg::hideEvent(QHideEvent* event)
{
    Finish();
    TBaseForm::hideEvent(event);
}

void TWaitDlg::Finish()
{
    fMarquee->Stop();
    if (fBusyCursor) {
        QApplication::restoreOverrideCursor();
        fBusyCursor = false;
    }
}
