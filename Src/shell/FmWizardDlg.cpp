/*
 * Drives a dialog through a stack of pages by way of hooks that descendants override. InitForm
 * opens the first page; after that a click on Back or Next asks MoveBackward or MoveForward for
 * permission, gets the target from PrevPage or NextPage and hands it to MoveToPage. The stack's
 * current index is the only record of the position. Button states follow from FirstPage and
 * LastPage, and Esc follows the state of Cancel.
 */
#include "FmWizardDlg.h"

#include "UExceptions.h"
#include "UFontHelper.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{
constexpr int kHeadHeight = 33;

// Puts Ctrl Margin pixels left of RefCtrl, wherever RefCtrl is and whether or not it shows.
void MoveToLeftOf(const QWidget* refCtrl, QWidget* ctrl, int margin)
{
    ctrl->move(refCtrl->x() - margin - ctrl->width(), ctrl->y());
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->resize(75, 25);
    // In a dialog, an auto-default button takes over the Enter key while it has the focus.
    button->setAutoDefault(false);
    return button;
}
} // namespace

TWizardDlg::TWizardDlg(QWidget* owner) : TGenericModalDlg(owner)
{
    btnBack = NewButton(this, "btnBack", tr("&< Back"));
    btnBack->setEnabled(false);
    btnNext = NewButton(this, "btnNext", tr("Next &>"));
    btnCancel = NewButton(this, "btnCancel", tr("Cancel"));
    SetButtonModalResult(btnCancel, TModalResult::mrCancel);
    connect(btnBack, &QPushButton::clicked, this, &TWizardDlg::btnBackClick);
    connect(btnNext, &QPushButton::clicked, this, &TWizardDlg::btnNextClick);

    pnlHead = new QFrame(pnlBody);
    pnlHead->setObjectName(QStringLiteral("pnlHead"));
    pnlHead->setFrameShape(QFrame::NoFrame);
    pnlHead->setFixedHeight(kHeadHeight);
    pnlHead->setBackgroundRole(QPalette::Base);
    pnlHead->setAutoFillBackground(true);
    lblHead = new QLabel(pnlHead);
    lblHead->setObjectName(QStringLiteral("lblHead"));
    QFont headFont = lblHead->font();
    headFont.setBold(true);
    lblHead->setFont(headFont);

    pcWizard = new QStackedWidget(pnlBody);
    pcWizard->setObjectName(QStringLiteral("pcWizard"));

    auto* layout = new QVBoxLayout(pnlBody);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlHead);
    layout->addWidget(pcWizard, 1);
}

int TWizardDlg::CurrentPage() const
{
    return pcWizard->currentIndex();
}

void TWizardDlg::MoveToPage(int pageIdx)
{
    pcWizard->setCurrentIndex(pageIdx);
    lblHead->setText(HeadingText(pageIdx));
    UpdateButtons(pageIdx);
    // BeginPage runs last so that a descendant can still change the heading or the button states
    // just set. If it disables Next, UpdateButtons enables it again on the following move.
    BeginPage(pageIdx);
}

void TWizardDlg::UpdateButtons(int pageIdx)
{
    btnBack->setEnabled(pageIdx != FirstPage());
    btnCancel->setEnabled(pageIdx != LastPage());
    btnNext->setEnabled(true);
    btnNext->setText(pageIdx == LastPage() ? tr("&Finish") : tr("Next &>"));
}

int TWizardDlg::LastPage() const
{
    // Counted on each call, so pages that descendants add later are included; an empty stack gives
    // -1.
    return pcWizard->count() - 1;
}

int TWizardDlg::NextPage(int pageIdx) const
{
    // The last page has no successor, so a caller tests for it first, as btnNextClick does.
    Assert(pageIdx != LastPage(),
           QString::fromLatin1(metaObject()->className()) + ".NextPage: PageIdx = LastPage");
    return pageIdx + 1;
}

int TWizardDlg::PrevPage(int pageIdx) const
{
    Assert(pageIdx != FirstPage(),
           QString::fromLatin1(metaObject()->className()) + ".PrevPage: PageIdx = FirstPage");
    return pageIdx - 1;
}

void TWizardDlg::ConfigForm()
{
    TGenericModalDlg::ConfigForm();
    QFont headFont = lblHead->font();
    TFontHelper::SetDefaultBaseFont(headFont);
    headFont.setBold(true);
    lblHead->setFont(headFont);
}

void TWizardDlg::ArrangeForm()
{
    TGenericModalDlg::ArrangeForm();
    // Each button is placed against the one before it, so the order matters: with Help at x = 400
    // and buttons 75 wide, Cancel lands at 309, Next at 230 and Back at 151.
    MoveToLeftOf(btnHelp, btnCancel, 16);
    MoveToLeftOf(btnCancel, btnNext, 4);
    MoveToLeftOf(btnNext, btnBack, 4);
    for (QPushButton* button : {btnCancel, btnNext, btnBack})
        button->move(button->x(), btnHelp->y());
    // The heading is one line, whatever page's text it will show.
    const int labelHeight = QFontMetrics(lblHead->font()).height();
    lblHead->setGeometry(8, (kHeadHeight - labelHeight) / 2, pnlBody->width() - 16, labelHeight);
}

void TWizardDlg::InitForm()
{
    TGenericModalDlg::InitForm();
    MoveToPage(FirstPage());
}

TModalResult TWizardDlg::ModalResultOnEsc()
{
    // UpdateButtons disables Cancel on the last page, so Esc gives mrNone there.
    return btnCancel->isEnabled() ? TModalResult::mrCancel : TModalResult::mrNone;
}

void TWizardDlg::btnBackClick()
{
    const int current = CurrentPage();
    if (current == FirstPage())
        return;
    bool canMove = true;
    MoveBackward(current, canMove);
    if (canMove)
        MoveToPage(PrevPage(current));
}

void TWizardDlg::btnNextClick()
{
    const int current = CurrentPage();
    if (current == LastPage()) {
        // Finish does not call MoveForward, so a descendant gets no validation hook for the last
        // page.
        close();
        return;
    }
    // Starts true, so a descendant that leaves the hook alone lets the move through.
    bool canMove = true;
    MoveForward(current, canMove);
    if (canMove)
        MoveToPage(NextPage(current));
}
