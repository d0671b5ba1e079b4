#pragma once

#include "FmWizardDlg.h"
#include "UEncodings.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TFixedHTMLDlgFrame;
class TSelectUserSnippetsFrame;
class TSnippet;

// The wizard that offers the user's own snippets for the online database: the user picks
// snippets, gives a name, an e-mail address and comments, agrees to the licence statements, may
// preview the document and sends it to the code-submission service.
class TCodeSubmitDlg : public TWizardDlg
{
    Q_OBJECT

public:
    enum TPage
    {
        cIntroPage = 0,
        cSnippetsPage = 1,
        cUserInfoPage = 2,
        cLicensePage = 3,
        cSubmitPage = 4,
        cFinishedPage = 5
    };

    // Runs the wizard with Snippet ticked when it is user-defined (nothing ticked otherwise).
    static void Execute(QWidget* owner, const TSnippet* snippet);
    // Makes this wizard the code-share manager's submission dialog; the export and import
    // dialogs installed already stay.
    static void Install();

    // The document built for sending (after the submit page was entered).
    const TEncodedData& SubmissionData() const { return fData; }

protected:
    TCodeSubmitDlg(QWidget* owner, const TSnippet* snippet);

    QString HeadingText(int pageIdx) override;
    void UpdateButtons(int pageIdx) override;
    void BeginPage(int pageIdx) override;
    void MoveForward(int pageIdx, bool& canMove) override;
    void ConfigForm() override;
    void ArrangeForm() override;
    void InitForm() override;
    QString DefaultHelpKeyword() const override;

private:
    void ValidatePage(int pageIdx);
    void BuildSubmission();
    void Submit();
    void SelectionChanged();
    void PreviewData();

    TEncodedData fData;

    QWidget* tsIntro;
    QWidget* tsSnippets;
    QWidget* tsUserInfo;
    QWidget* tsLicense;
    QWidget* tsSubmit;
    QWidget* tsFinished;
    TFixedHTMLDlgFrame* frmIntro;
    QLabel* lblSnippets;
    TSelectUserSnippetsFrame* frmSnippets;
    QLabel* lblSelectSnippetsPrompt;
    QLabel* lblName;
    QLineEdit* edName;
    QLabel* lblEMail;
    QLineEdit* edEMail;
    TFixedHTMLDlgFrame* frmPrivacy;
    QLabel* lblComments;
    QPlainTextEdit* edComments;
    TFixedHTMLDlgFrame* frmLicenseTerms;
    QCheckBox* chkAgreed;
    TFixedHTMLDlgFrame* frmSubmit;
    QPushButton* btnPreview;
    TFixedHTMLDlgFrame* frmFinished;
};
