/*
 * Leads the user through keeping or dropping the data of an earlier installation. Pages whose old
 * file does not exist are passed over in both directions, and the check boxes are only read, with
 * no file touched, until the summary page is confirmed. MoveForward then applies the choices
 * through fFirstRun, which collects the lost settings in fCfgChanges, and builds the finish page
 * from that set. From there the user can no longer go back, and only there can the window be
 * closed.
 */
#include "FmV4ConfigDlg.h"

#include "UCtrlArranger.h"
#include "UMessageBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>

namespace
{
constexpr int kPageWidth = 380;
constexpr int kPageHeight = 196;
// Marks the labels made for a list, so that laying the page out again drops them.
const char* const kListLabel = "pelorinListLabel";

// There is no main window yet to centre on: the wizard goes to the middle of the work area.
class TAligner : public IFormAligner
{
public:
    void AlignForm(QWidget* form) override
    {
        // A form without a screen of its own falls back to the primary one; with no screen at all
        // it stays where it is.
        const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QSize size = form->frameGeometry().size();
        // The frame size includes the title bar, so the whole window is centred. A 500 by 400
        // frame in a 1920 by 1040 area at the origin goes to 710, 320; the area's own left and top
        // matter when it starts elsewhere, as on a second monitor.
        form->move(area.left() + (area.width() - size.width()) / 2,
                   area.top() + (area.height() - size.height()) / 2);
    }
};

void StackLabels(const QList<QWidget*>& ctrls, int top, int gap)
{
    for (QWidget* ctrl : ctrls) {
        // A label needs its wrapped height before its bottom edge can position the next control.
        // Controls that are not labels keep their size.
        if (auto* lbl = qobject_cast<QLabel*>(ctrl))
            TCtrlArranger::SetLabelHeight(lbl);
        ctrl->move(0, top);
        top = TCtrlArranger::BottomOf(ctrl, gap);
    }
}
} // namespace

void TV4ConfigDlg::Execute(QWidget* owner, TFirstRun& firstRun)
{
    TV4ConfigDlg dlg(owner, firstRun);
    // The modal result is not used: whatever the user chose has already been carried out through
    // firstRun.
    dlg.ShowModal();
}

QLabel* TV4ConfigDlg::NewLabel(QWidget* page, const char* name, const QString& text)
{
    auto* lbl = new QLabel(text, page);
    lbl->setObjectName(QString::fromLatin1(name));
    lbl->setWordWrap(true);
    lbl->setTextFormat(Qt::PlainText);
    // The width is set at creation because the wrapped height, worked out later, depends on it.
    lbl->resize(kPageWidth, lbl->height());
    return lbl;
}

TV4ConfigDlg::TV4ConfigDlg(QWidget* owner, TFirstRun& firstRun)
    : TWizardDlg(owner), fFirstRun(firstRun)
{
    setObjectName(QStringLiteral("V4ConfigDlg"));
    setWindowTitle(tr("First Run Wizard"));
    auto newPage = [this](const char* name) {
        auto* page = new QWidget(pcWizard);
        page->setObjectName(QString::fromLatin1(name));
        pcWizard->addWidget(page);
        return page;
    };
    // The stack numbers its pages in the order they are added, so these five calls must keep the
    // order of TPage.
    tsIntro = newPage("tsIntro");
    tsConfig = newPage("tsConfig");
    tsUserDB = newPage("tsUserDB");
    tsSummary = newPage("tsSummary");
    tsFinish = newPage("tsFinish");

    // The order in this list is also the order from top to bottom in which ArrangeForm stacks the
    // labels.
    fIntroLabels = {
        NewLabel(tsIntro, "lblIntro1",
                 tr("This appears to be the first time you have run Pelorin since updating to "
                    "version 4.")),
        NewLabel(tsIntro, "lblIntro2",
                 tr("A little configuration is needed before the program starts.")),
        NewLabel(tsIntro, "lblIntro3",
                 tr("This is a one-time only operation. You should not see this dialogue box "
                    "again unless you run the program again when logged on as a different "
                    "user.")),
        NewLabel(tsIntro, "lblIntro4", tr("For more information click \"Help\".")),
        NewLabel(tsIntro, "lblIntro5", tr("When you are ready to start click \"Next\".")),
    };

    lblConfig = NewLabel(tsConfig, "lblConfig",
                         tr("You can keep many of your preferences from your previous version of "
                            "Pelorin. If you don't want to do this just clear the check box "
                            "below."));
    chkCopyConfig = new QCheckBox(tr("Preserve &preferences from previous version"), tsConfig);
    chkCopyConfig->setObjectName(QStringLiteral("chkCopyConfig"));
    // Both check boxes start checked, so a user who merely clicks through keeps the old data.
    chkCopyConfig->setChecked(true);

    lblUserDB1 = NewLabel(tsUserDB, "lblUserDB1",
                          tr("A user defined snippets database that was created by an earlier "
                             "version of Pelorin has been found. This database can be copied for "
                             "use by Pelorin 4. Clear the following check box if you do not want "
                             "to do this."));
    chkCopyDB = new QCheckBox(tr("Copy existing &database"), tsUserDB);
    chkCopyDB->setObjectName(QStringLiteral("chkCopyDB"));
    chkCopyDB->setChecked(true);
    lblUserDB2 = NewLabel(tsUserDB, "lblUserDB2",
                          tr("Any changes you make to the new copy of the database will not "
                             "affect the previous version and vice-versa."));

    lblSummary1 = NewLabel(tsSummary, "lblSummary1", tr("You have chosen to:"));
    lblSummary2 = NewLabel(tsSummary, "lblSummary2",
                           tr("If you wish to change anything, use the \"Back\" button to go "
                              "back to the relevant page."));
    lblSummary3 = NewLabel(tsSummary, "lblSummary3",
                           tr("When you are content, click \"Confirm\". Once you do this you "
                              "can't change your mind."));

    lblFinish1 = NewLabel(tsFinish, "lblFinish1", tr("Pelorin 4 is now configured."));
    lblFinish2 = NewLabel(tsFinish, "lblFinish2",
                          tr("Your old preferences have been kept, with the following changes:"));
    lblFinish3 = NewLabel(tsFinish, "lblFinish3",
                          tr("Click \"Finish\" to close this Wizard and start Pelorin."));
}

QString TV4ConfigDlg::HeadingText(int pageIdx)
{
    switch (pageIdx) {
    case cIntroPage:
        return tr("New version of Pelorin");
    case cConfigPage:
        return tr("Preferences");
    case cUserDBPage:
        return tr("Snippets database");
    case cSummaryPage:
        return tr("Summary");
    case cFinishPage:
        return tr("Finished");
    default:
        return QString();
    }
}

void TV4ConfigDlg::UpdateButtons(int pageIdx)
{
    // The base class goes first so that the changes below have the last word on the buttons.
    TWizardDlg::UpdateButtons(pageIdx);
    btnCancel->setEnabled(false);
    btnCancel->hide();
    if (pageIdx == cSummaryPage)
        btnNext->setText(tr("&Confirm"));
    // The choices have been applied by now, so there is nothing to go back and change.
    if (pageIdx == cFinishPage)
        btnBack->setEnabled(false);
}

bool TV4ConfigDlg::Skipped(int pageIdx) const
{
    return (pageIdx == cConfigPage && !fFirstRun.HaveOldUserCfgFile()) ||
           (pageIdx == cUserDBPage && !fFirstRun.HaveOldUserDB());
}

int TV4ConfigDlg::NextPage(int pageIdx) const
{
    int next = TWizardDlg::NextPage(pageIdx);
    // Starting from the base's answer, this walks on past skipped pages. With an old database but
    // no old configuration file, page 1 becomes 2; with neither, it becomes 3, the summary, which
    // is never skipped.
    while (next != LastPage() && Skipped(next))
        ++next;
    return next;
}

int TV4ConfigDlg::PrevPage(int pageIdx) const
{
    int prev = TWizardDlg::PrevPage(pageIdx);
    // Mirrors NextPage: with neither old file, a step back to page 2 goes on to 1 and ends at 0,
    // the introduction.
    while (prev != FirstPage() && Skipped(prev))
        --prev;
    return prev;
}

bool TV4ConfigDlg::CopyConfig() const
{
    // The file test is needed because the box is checked from the start: on a skipped page it
    // would otherwise count as a yes the user never gave. CopyUserDB follows the same rule.
    return fFirstRun.HaveOldUserCfgFile() && chkCopyConfig->isChecked();
}

bool TV4ConfigDlg::CopyUserDB() const
{
    return fFirstRun.HaveOldUserDB() && chkCopyDB->isChecked();
}

void TV4ConfigDlg::BeginPage(int pageIdx)
{
    // The summary is rebuilt on each visit, since the user may have gone back and changed a check
    // box.
    if (pageIdx == cSummaryPage)
        BuildSummary();
}

void TV4ConfigDlg::MoveForward(int pageIdx, bool& /*canMove*/)
{
    if (pageIdx != cSummaryPage)
        return;
    // BuildFinish reads fCfgChanges, which ApplyChoices fills, so the two calls cannot be swapped.
    // Leaving any other page changes nothing.
    ApplyChoices();
    BuildFinish();
}

void TV4ConfigDlg::ApplyChoices()
{
    // Both choices are read before any file changes: bringing one file forward must not change
    // whether the other is offered.
    const bool copyConfig = CopyConfig();
    const bool copyDB = CopyUserDB();
    if (copyConfig) {
        fFirstRun.BringForwardUserCfgFile();
        // When the preferences are not copied this is not reached, and fCfgChanges keeps the empty
        // value set in InitForm.
        fFirstRun.UpdateUserCfgFile(fCfgChanges);
    }
    if (copyDB)
        fFirstRun.BringForwardUserDB();
}

void TV4ConfigDlg::BuildSummary()
{
    QStringList entries;
    // An entry appears only for data that exists, and a cleared box is spelled out as its
    // consequence instead of being left out.
    if (fFirstRun.HaveOldUserCfgFile())
        entries.append(CopyConfig() ? tr("Bring forward preferences from earlier version")
                                    : tr("Use default settings, ignoring earlier preferences"));
    if (fFirstRun.HaveOldUserDB())
        entries.append(CopyUserDB() ? tr("Copy user snippets database from earlier version")
                                    : tr("Start program with an empty user snippets database"));
    ArrangeListPage(tsSummary, {lblSummary1}, entries, {lblSummary2, lblSummary3});
}

void TV4ConfigDlg::BuildFinish()
{
    // With nothing lost there is no list to introduce, so the middle label is hidden and the
    // closing one moves up below the first.
    if (!fCfgChanges) {
        lblFinish2->hide();
        TCtrlArranger::SetLabelHeight(lblFinish1);
        lblFinish1->move(0, 4);
        TCtrlArranger::SetLabelHeight(lblFinish3);
        TCtrlArranger::MoveBelow(lblFinish1, lblFinish3, 12);
        return;
    }
    lblFinish2->show();
    QStringList entries;
    if (fCfgChanges.testFlag(TFirstRunCfgChanges::frcHiliter))
        entries.append(tr("Syntax highlighter customisations have been lost."));
    if (fCfgChanges.testFlag(TFirstRunCfgChanges::frcProxyPwd))
        entries.append(tr("Your proxy server password needs to be re-entered."));
    if (fCfgChanges.testFlag(TFirstRunCfgChanges::frcSourceFormat))
        entries.append(tr("Source code formatting preferences may have been lost."));
    ArrangeListPage(tsFinish, {lblFinish1, lblFinish2}, entries, {lblFinish3});
}

void TV4ConfigDlg::ArrangeListPage(QWidget* page, const QList<QLabel*>& leading,
                                   const QStringList& entries, const QList<QLabel*>& trailing)
{
    // findChildren returns a list of its own, so deleting labels does not upset the loop.
    for (QLabel* old : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        // The fixed labels never get this property; reading it from them gives an invalid variant,
        // which converts to false, so they stay.
        if (old->property(kListLabel).toBool())
            delete old;
    }
    StackLabels({leading.begin(), leading.end()}, 4, 6);
    // The leading labels must already be stacked, as the list starts at the bottom of the last
    // one. Leading must not be empty, because last() needs an element.
    int top = TCtrlArranger::BottomOf(leading.last());
    int index = 0;
    for (const QString& entry : entries) {
        auto* lbl = new QLabel(page);
        lbl->setObjectName(QStringLiteral("lblListItem%1").arg(index++));
        lbl->setProperty(kListLabel, true);
        lbl->setTextFormat(Qt::PlainText);
        lbl->setWordWrap(true);
        lbl->setText(QChar(0x2022) + QStringLiteral("  ") + entry);
        // The bulleted labels are 12 pixels narrower and start 12 pixels further in: 12 + 368 =
        // 380, the same right edge as the other labels.
        lbl->resize(kPageWidth - 12, lbl->height());
        TCtrlArranger::SetLabelHeight(lbl);
        lbl->move(12, top);
        // A child created after its parent has been shown stays hidden until it is shown itself,
        // which is the case when the list is rebuilt in an open wizard.
        lbl->show();
        top = TCtrlArranger::BottomOf(lbl);
    }
    StackLabels({trailing.begin(), trailing.end()}, top + 6, 6);
}

IFormAlignerPtr TV4ConfigDlg::GetAligner()
{
    return std::make_shared<TAligner>();
}

void TV4ConfigDlg::ArrangeForm()
{
    StackLabels({fIntroLabels.begin(), fIntroLabels.end()}, 4, 6);
    TCtrlArranger::SetLabelHeight(lblConfig);
    lblConfig->move(0, 4);
    chkCopyConfig->adjustSize();
    TCtrlArranger::MoveBelow(lblConfig, chkCopyConfig, 12);
    TCtrlArranger::SetLabelHeight(lblUserDB1);
    lblUserDB1->move(0, 4);
    chkCopyDB->adjustSize();
    TCtrlArranger::MoveBelow(lblUserDB1, chkCopyDB, 12);
    TCtrlArranger::SetLabelHeight(lblUserDB2);
    TCtrlArranger::MoveBelow(chkCopyDB, lblUserDB2, 12);
    // The summary gets a first layout here and BeginPage renews it later. The finish page is left
    // out because its content is known only after the choices are applied.
    BuildSummary();
    // The pages keep the heading's 8-pixel margins.
    pcWizard->setContentsMargins(8, 4, 8, 0);
    // With the present constants the stack is 396 by 200 pixels and the body panel 396 by 233. The
    // extra 16 is the two 8-pixel side margins, the extra 4 the top margin.
    pcWizard->setFixedSize(kPageWidth + 16, kPageHeight + 4);
    pnlBody->resize(kPageWidth + 16, kPageHeight + 4 + 33);
    TWizardDlg::ArrangeForm();
}

void TV4ConfigDlg::InitForm()
{
    fCfgChanges = {};
    TWizardDlg::InitForm();
}

void TV4ConfigDlg::closeEvent(QCloseEvent* event)
{
    // Reaching the finish page means the summary was confirmed and the choices applied; before
    // that, ignoring the event keeps the window open.
    if (CurrentPage() != cFinishPage) {
        event->ignore();
        TMessageBox::Error(this, tr("Sorry, you can't close this wizard prematurely.\r\n\r\n"
                                    "Please continue until the \"Finished\" page is reached."));
        return;
    }
    TWizardDlg::closeEvent(event);
}
