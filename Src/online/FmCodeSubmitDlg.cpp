/*
 * Runs the six-page wizard in which the user selects snippets, gives a name and email address,
 * agrees to the license and sends the result to the online database. MoveForward validates the
 * page being left and, on the submit page, sends the data; BeginPage prepares the page being
 * entered. The two share fData: BeginPage builds it when the submit page opens, and both the
 * preview and the submission use it, so the user is shown the same data that is sent. A failed
 * check or submission keeps the wizard on its page.
 */
#include "FmCodeSubmitDlg.h"

#include "DB.USnippet.h"
#include "FmPreviewDlg.h"
#include "FrFixedHTMLDlg.h"
#include "FrSelectUserSnippets.h"
#include "UCodeShareMgr.h"
#include "UCodeSubmission.h"
#include "UCtrlArranger.h"
#include "UEmailHelper.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "UFontHelper.h"
#include "UMessageBox.h"
#include "UStrUtils.h"
#include "UUserDetails.h"
#include "Web.UCodeSubmitter.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <algorithm>

namespace
{
// The area in pixels in which each page is laid out. A long document can make the pages higher,
// but not wider.
constexpr int kPageWidth = 420;
constexpr int kPageHeight = 280;

QLabel* NewLabel(QWidget* page, const char* name, const QString& text)
{
    auto* lbl = new QLabel(text, page);
    lbl->setObjectName(QString::fromLatin1(name));
    return lbl;
}

// A negative width stands for the label's natural width. The width is set first, because the
// height that wrapped text needs depends on it.
void SizeLabel(QLabel* lbl, int width = -1)
{
    lbl->resize(width < 0 ? lbl->sizeHint().width() : width, lbl->height());
    TCtrlArranger::SetLabelHeight(lbl);
}

// A frame's height: its document's, and at least a few lines while no page has been measured.
int FrameHeight(const TFixedHTMLDlgFrame* frame)
{
    return std::max(frame->DocHeight(), 40);
}
} // namespace

void TCodeSubmitDlg::Execute(QWidget* owner, const TSnippet* snippet)
{
    TCodeSubmitDlg dlg(owner, snippet);
    dlg.ShowModal();
}

void TCodeSubmitDlg::Install()
{
    // The current set is read, changed and written back, so that dialogs installed by others keep
    // their entries.
    TCodeShareMgr::TDialogs dialogs = TCodeShareMgr::GetDialogs();
    // Opened over the active window, as every dialog of the program is when no owner is given.
    dialogs.Submit = [](const TSnippet* preselect) { TCodeSubmitDlg::Execute(nullptr, preselect); };
    TCodeShareMgr::SetDialogs(dialogs);
}

TCodeSubmitDlg::TCodeSubmitDlg(QWidget* owner, const TSnippet* snippet) : TWizardDlg(owner)
{
    setObjectName(QStringLiteral("CodeSubmitDlg"));
    setWindowTitle(tr("Code Submission Wizard"));
    auto newPage = [this](const char* name) {
        auto* page = new QWidget(pcWizard);
        page->setObjectName(QString::fromLatin1(name));
        pcWizard->addWidget(page);
        return page;
    };
    // The order of these calls is the order in which pcWizard holds the pages, so the page index
    // constants must agree with it.
    tsIntro = newPage("tsIntro");
    tsSnippets = newPage("tsSnippets");
    tsUserInfo = newPage("tsUserInfo");
    tsLicense = newPage("tsLicense");
    tsSubmit = newPage("tsSubmit");
    tsFinished = newPage("tsFinished");

    auto newFrame = [](QWidget* page, const char* name) {
        auto* frame = new TFixedHTMLDlgFrame(page);
        frame->setObjectName(QString::fromLatin1(name));
        return frame;
    };
    frmIntro = newFrame(tsIntro, "frmIntro");

    lblSnippets =
        NewLabel(tsSnippets, "lblSnippets", tr("&Select the snippet(s) you want to submit:"));
    frmSnippets = new TSelectUserSnippetsFrame(tsSnippets);
    frmSnippets->setObjectName(QStringLiteral("frmSnippets"));
    frmSnippets->SetCanCollapse(true);
    // The label's shortcut key moves the focus to its buddy, so the buddy is the tree that takes
    // the keys and not the frame around it.
    lblSnippets->setBuddy(frmSnippets->Tree());
    lblSelectSnippetsPrompt = NewLabel(tsSnippets, "lblSelectSnippetsPrompt",
                                       tr("One or more snippets must be selected"));
    connect(frmSnippets, &TCheckedTVFrame::changed, this, &TCodeSubmitDlg::SelectionChanged);

    lblName = NewLabel(tsUserInfo, "lblName", tr("&Name:"));
    edName = new QLineEdit(tsUserInfo);
    edName->setObjectName(QStringLiteral("edName"));
    lblName->setBuddy(edName);
    lblEMail = NewLabel(tsUserInfo, "lblEMail", tr("&Email Address:"));
    edEMail = new QLineEdit(tsUserInfo);
    edEMail->setObjectName(QStringLiteral("edEMail"));
    lblEMail->setBuddy(edEMail);
    frmPrivacy = newFrame(tsUserInfo, "frmPrivacy");
    lblComments = NewLabel(tsUserInfo, "lblComments", tr("Your &Comments:"));
    edComments = new QPlainTextEdit(tsUserInfo);
    edComments->setObjectName(QStringLiteral("edComments"));
    lblComments->setBuddy(edComments);

    frmLicenseTerms = newFrame(tsLicense, "frmLicenseTerms");
    chkAgreed =
        new QCheckBox(tr("I confirm my &agreement with statements 1 and 2 above"), tsLicense);
    chkAgreed->setObjectName(QStringLiteral("chkAgreed"));

    frmSubmit = newFrame(tsSubmit, "frmSubmit");
    btnPreview = new QPushButton(tr("&Preview Data..."), tsSubmit);
    btnPreview->setObjectName(QStringLiteral("btnPreview"));
    // A push button in a dialog is auto-default unless told otherwise, and could then take the
    // Enter key from the wizard's own buttons.
    btnPreview->setAutoDefault(false);
    connect(btnPreview, &QPushButton::clicked, this, &TCodeSubmitDlg::PreviewData);

    frmFinished = newFrame(tsFinished, "frmFinished");

    TSnippetList preselect;
    // Only a user-defined snippet is preselected. With a null pointer or any other snippet the
    // list stays empty and the user starts with no selection from here.
    if (snippet && snippet->UserDefined())
        preselect.Add(const_cast<TSnippet*>(snippet));
    frmSnippets->SetSelectedSnippets(&preselect);
}

QString TCodeSubmitDlg::DefaultHelpKeyword() const
{
    return QStringLiteral("CodeSubmitDlg");
}

QString TCodeSubmitDlg::HeadingText(int pageIdx)
{
    switch (pageIdx) {
    case cIntroPage:
        return tr("Submit code to the online database");
    case cSnippetsPage:
        return tr("Select snippets");
    case cUserInfoPage:
        return tr("About you");
    case cLicensePage:
        return tr("License agreement");
    case cSubmitPage:
        return tr("Ready to submit");
    case cFinishedPage:
        return tr("Submission complete");
    default:
        return QString();
    }
}

void TCodeSubmitDlg::InitForm()
{
    // The stored details save the user from typing them again; BeginPage writes them back once a
    // submission has gone through.
    const TUserDetails details = TUserDetailsPersist::Load();
    edName->setText(details.Name());
    edEMail->setText(details.Email());
    TWizardDlg::InitForm();
}

void TCodeSubmitDlg::ConfigForm()
{
    TWizardDlg::ConfigForm();
    // A page measures its document only while its page is the one shown.
    const struct
    {
        QWidget* Page;
        TFixedHTMLDlgFrame* Frame;
        const char* Res;
    } frames[] = {{tsUserInfo, frmPrivacy, "frm-emailprivacy.html"},
                  {tsLicense, frmLicenseTerms, "dlg-codesubmit-license.html"},
                  {tsSubmit, frmSubmit, "dlg-codesubmit-submit.html"},
                  {tsFinished, frmFinished, "dlg-codesubmit-finished.html"},
                  {tsIntro, frmIntro, "dlg-codesubmit-intro.html"}};
    // The introduction is last in the table, so the loop ends with the wizard's first page shown.
    for (const auto& f : frames) {
        pcWizard->setCurrentWidget(f.Page);
        // The width must be set before the document is loaded, since its height depends on where
        // the lines wrap. The height of 40 only serves until ArrangeForm sets the real one.
        f.Frame->resize(kPageWidth, 40);
        f.Frame->Initialise(QString::fromLatin1(f.Res));
    }
    QFont base = chkAgreed->font();
    TFontHelper::SetDefaultBaseFont(base);
    chkAgreed->setFont(base);
    lblSelectSnippetsPrompt->setFont(base);
}

// Places the controls of all pages by coordinates. ConfigForm must have loaded the frames before,
// because their measured heights decide where the controls below them go.
void TCodeSubmitDlg::ArrangeForm()
{
    // The introduction and the last page have nothing below them: they take the page, and more
    // when their documents need it.
    frmIntro->setGeometry(0, 0, kPageWidth, std::max(FrameHeight(frmIntro), kPageHeight));

    SizeLabel(lblSnippets, kPageWidth);
    lblSnippets->move(0, 0);
    SizeLabel(lblSelectSnippetsPrompt, kPageWidth);
    // The prompt keeps its place at the foot of the page even while hidden, so the tree does not
    // change size with the selection.
    lblSelectSnippetsPrompt->move(0, kPageHeight - lblSelectSnippetsPrompt->height());
    const int treeTop = TCtrlArranger::BottomOf(lblSnippets, 4);
    // The tree fills the space between the two labels, less a gap of 8: a prompt at 264 and a tree
    // top of 20 give a height of 236.
    frmSnippets->setGeometry(0, treeTop, kPageWidth, lblSelectSnippetsPrompt->y() - 8 - treeTop);

    for (QLabel* lbl : {lblName, lblEMail, lblComments})
        SizeLabel(lbl);
    // The wider label sets the left edge of both fields, which keeps them in line: labels 30 and
    // 90 wide put the fields at 98, with a width of 322.
    const int fieldLeft = TCtrlArranger::RightOf({lblName, lblEMail}, 8);
    edName->setGeometry(fieldLeft, 0, kPageWidth - fieldLeft, edName->sizeHint().height());
    edEMail->setGeometry(fieldLeft, 0, kPageWidth - fieldLeft, edEMail->sizeHint().height());
    lblName->move(0, 0);
    lblEMail->move(0, 0);
    // The result serves as the height of the name row, so a row of 24 puts the email row at 32.
    const int nameHeight = TCtrlArranger::AlignVCentres(0, {lblName, edName});
    TCtrlArranger::AlignVCentres(nameHeight + 8, {lblEMail, edEMail});
    frmPrivacy->setGeometry(0, TCtrlArranger::BottomOf({lblEMail, edEMail}, 8), kPageWidth,
                            FrameHeight(frmPrivacy));
    lblComments->move(0, TCtrlArranger::BottomOf(frmPrivacy, 8));
    const int memoTop = TCtrlArranger::BottomOf(lblComments, 4);
    edComments->setGeometry(0, memoTop, kPageWidth, kPageHeight - memoTop);

    frmLicenseTerms->setGeometry(0, 0, kPageWidth, FrameHeight(frmLicenseTerms));
    chkAgreed->resize(kPageWidth, chkAgreed->sizeHint().height());
    chkAgreed->move(0, TCtrlArranger::BottomOf(frmLicenseTerms, 16));

    frmSubmit->setGeometry(0, 0, kPageWidth, FrameHeight(frmSubmit));
    btnPreview->resize(btnPreview->sizeHint());
    btnPreview->move((kPageWidth - btnPreview->width()) / 2, TCtrlArranger::BottomOf(frmSubmit, 8));

    frmFinished->setGeometry(0, 0, kPageWidth, std::max(FrameHeight(frmFinished), kPageHeight));

    // All pages share one size, so the tallest decides it, with kPageHeight as the least.
    const int bodyHeight =
        std::max(kPageHeight, TCtrlArranger::MaxContainerHeight({tsIntro, tsSnippets, tsUserInfo,
                                                                 tsLicense, tsSubmit, tsFinished}));
    // The margins take 8 pixels on the left and right and 4 above and below, hence the extra 16
    // and 8 in the sizes that follow.
    pcWizard->setContentsMargins(8, 4, 8, 4);
    pcWizard->setFixedSize(kPageWidth + 16, bodyHeight + 8);
    pnlBody->resize(kPageWidth + 16, bodyHeight + 8 + pnlHead->height());
    TWizardDlg::ArrangeForm();
    // Makes the prompt agree with the constructor's preselection before the user has changed
    // anything.
    SelectionChanged();
}

void TCodeSubmitDlg::UpdateButtons(int pageIdx)
{
    // The base class goes first, so that it cannot overwrite the caption and state set here.
    TWizardDlg::UpdateButtons(pageIdx);
    if (pageIdx == cSubmitPage)
        btnNext->setText(tr("&Submit"));
    // The data has been sent by now, and going back could not recall it.
    if (pageIdx == cFinishedPage)
        btnBack->setEnabled(false);
}

void TCodeSubmitDlg::SelectionChanged()
{
    // ArrangeForm calls this too, while another page is shown; without the test the buttons would
    // then be set for the wrong page.
    if (CurrentPage() == cSnippetsPage)
        UpdateButtons(cSnippetsPage);
    lblSelectSnippetsPrompt->setVisible(frmSnippets->SelectedSnippets()->IsEmpty());
}

void TCodeSubmitDlg::BeginPage(int pageIdx)
{
    try {
        switch (pageIdx) {
        case cSnippetsPage:
            frmSnippets->Tree()->setFocus();
            break;
        case cUserInfoPage:
            edName->setFocus();
            break;
        case cSubmitPage:
            // Built again on each arrival, so that changes made after going back are included.
            BuildSubmission();
            break;
        case cFinishedPage:
            // Only a submission that went through changes the stored details.
            TUserDetailsPersist::Update(
                TUserDetails(StrTrim(edName->text()), StrTrim(edEMail->text())));
            break;
        default:
            break;
        }
    } catch (...) {
        TExceptionHandler::Handle(std::current_exception());
    }
}

void TCodeSubmitDlg::MoveForward(int pageIdx, bool& canMove)
{
    // Set to true only after the checks and any submission have succeeded, so an exception from
    // either keeps the wizard on this page.
    canMove = false;
    try {
        ValidatePage(pageIdx);
        if (pageIdx == cSubmitPage)
            Submit();
        canMove = true;
    } catch (const EDataEntry& e) {
        TMessageBox::Error(this, e.Message());
        // The focus moves after the message box has closed. An error that names no widget leaves
        // it where it was.
        if (auto* ctrl = qobject_cast<QWidget*>(e.Ctrl()))
            ctrl->setFocus();
    } catch (...) {
        // The server's answer, or the network: the program's handler shows it and the page
        // stays, so that the user can try again.
        TExceptionHandler::Handle(std::current_exception());
    }
}

// Checks the fields from top to bottom and throws at the first failure, naming the control that
// MoveForward then focuses. Names and addresses are trimmed first, so one made of spaces counts as
// empty. Pages without a case have nothing to check.
void TCodeSubmitDlg::ValidatePage(int pageIdx)
{
    switch (pageIdx) {
    case cSnippetsPage:
        if (frmSnippets->SelectedSnippets()->IsEmpty())
            throw EDataEntry(tr("Please select at least one snippet"), frmSnippets->Tree());
        break;
    case cUserInfoPage:
        if (StrTrim(edName->text()).isEmpty())
            throw EDataEntry(tr("Please enter your name or nickname"), edName);
        if (StrTrim(edEMail->text()).isEmpty())
            throw EDataEntry(tr("Please enter an email address"), edEMail);
        if (!IsValidEmailAddress(StrTrim(edEMail->text())))
            throw EDataEntry(tr("Email address is not valid"), edEMail);
        break;
    case cLicensePage:
        if (!chkAgreed->isChecked())
            throw EDataEntry(
                tr("You can't submit the snippet(s) unless you agree to the licensing and "
                   "authority conditions on this page.\r\n\r\nIf you agree please tick the "
                   "checkbox the press Next.\r\n\r\nIf you are unable to agree please click "
                   "Cancel to abort your submission."),
                chkAgreed);
        break;
    default:
        break;
    }
}

void TCodeSubmitDlg::BuildSubmission()
{
    // The comments may be empty, as ValidatePage does not ask for them.
    fData = TCodeSubmission::Build(frmSnippets->SelectedSnippets(), edName->text(), edEMail->text(),
                                   edComments->toPlainText());
}

void TCodeSubmitDlg::Submit()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A disabled dialog ignores clicks and keys, so the same data cannot be submitted again while
    // this call is running.
    setEnabled(false);
    // The destructor undoes both steps on return and when the submission throws. It runs before
    // the handlers in MoveForward, so an error is shown with the normal cursor and over an enabled
    // dialog.
    struct TRestore
    {
        TCodeSubmitDlg* Dlg;
        ~TRestore()
        {
            Dlg->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } restore{this};
    TCodeSubmitter submitter;
    TCodeSubmission::Submit(submitter, fData);
}

void TCodeSubmitDlg::PreviewData()
{
    try {
        // The button is on the submit page, and BeginPage builds fData on arrival there, before
        // the user can click it.
        TPreviewDlg::Execute(this, fData, tr("Submission Data"), TPreviewDocType::dtPlainText);
    } catch (...) {
        TExceptionHandler::Handle(std::current_exception());
    }
}
