#pragma once

#include "FmBugReportBaseDlg.h"

class QLabel;

// "Report Bug Online", from the help menu: tells the user how to report a bug and leads to the
// tracker.
class TUserBugReportDlg : public TBugReportBaseDlg
{
    Q_OBJECT

public:
    explicit TUserBugReportDlg(QWidget* owner = nullptr);

    static void Execute(QWidget* owner);

protected:
    void ArrangeForm() override;

private:
    QLabel* lblInstruct1;
    QLabel* lblInstruct2;
    QLabel* lblInstruct3;
};
