#pragma once

#include "FmGenericModalDlg.h"

class QLabel;
class QStackedWidget;

// A modal wizard: a heading over a stack of pages, and Back, Next (Finish on the last page) and
// Cancel left of Help. It starts on the first page each time it is shown. Descendants add their
// pages to pcWizard, validate and do each page's work in MoveForward, clearing CanMove to stay.
//
// Finish and the window's close box both end the wizard with mrCancel, and Cancel is disabled
// on the last page: a descendant that must know whether the wizard was completed records that
// itself.
class TWizardDlg : public TGenericModalDlg
{
    Q_OBJECT

public:
    explicit TWizardDlg(QWidget* owner = nullptr);

    int CurrentPage() const;
    void MoveToPage(int pageIdx);

protected:
    virtual QString HeadingText(int pageIdx) = 0;
    virtual void UpdateButtons(int pageIdx);
    virtual void BeginPage(int /*pageIdx*/) {}
    virtual void MoveForward(int /*pageIdx*/, bool& /*canMove*/) {}
    virtual void MoveBackward(int /*pageIdx*/, bool& /*canMove*/) {}
    virtual int FirstPage() const { return 0; }
    virtual int LastPage() const;
    virtual int NextPage(int pageIdx) const;
    virtual int PrevPage(int pageIdx) const;

    void ConfigForm() override;
    void ArrangeForm() override;
    void InitForm() override;
    TModalResult ModalResultOnEsc() override;

    QPushButton* btnBack;
    QPushButton* btnNext;
    QPushButton* btnCancel;
    QFrame* pnlHead;
    QLabel* lblHead;
    QStackedWidget* pcWizard;

private:
    void btnBackClick();
    void btnNextClick();
};
