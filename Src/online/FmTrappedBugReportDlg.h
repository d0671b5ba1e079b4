#pragma once

#include "FmBugReportBaseDlg.h"

#include <exception>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

// "Unexpected Error": shown for an exception that is a fault of the program. It shows the
// error, puts what is known about it on the clipboard for a report when the user goes to the
// tracker, and offers to end the program.
class TTrappedBugReportDlg : public TBugReportBaseDlg
{
    Q_OBJECT

public:
    TTrappedBugReportDlg(QWidget* owner, const std::exception_ptr& errorObj);

    // Shows the dialog modally for ErrorObj, which must not be null.
    static void Execute(QWidget* owner, const std::exception_ptr& errorObj);

    // What "Terminate" does once the user has confirmed: by default it ends the application's
    // event loops, and the main window's normal shutdown saves the user's data. Tests replace it;
    // answers the previous one.
    using TTerminateFn = std::function<void()>;
    static TTerminateFn SetTerminator(TTerminateFn terminate);

    // Makes the program's exception handler show errors in the error box and everything else in
    // this dialog, both without an owner. The program does this once at start-up.
    static void InstallExceptionHandler();

protected:
    void ConfigForm() override;
    void ArrangeForm() override;
    // Puts the bug information on the clipboard first, so it is there to paste into the report.
    void GoToBugTracker() override;

private:
    void TerminateClicked();

    std::exception_ptr fErrorObj;
    QLabel* lblIntro;
    QFrame* bvlBugDesc;
    QScrollArea* scrBugInfo;
    QLabel* lblBugInfo;
    QLabel* lblInstruct1;
    QLabel* lblInstruct2;
    QLabel* lblInstruct3;
    QLabel* lblInstruct4;
    QPushButton* btnTerminate;
    QAction* actTerminate;
};
