/*
 * Shows a modal dialog with three wrapped instructions above the base dialog's link. The
 * constructor only creates the labels; ArrangeForm wraps and stacks them, then places the link
 * below. The body gets its size before the base class arranges the rest of the window.
 */
#include "FmUserBugReportDlg.h"

#include "UCtrlArranger.h"

#include <QLabel>

namespace
{
// Wide enough for the instructions to wrap into a few lines each.
constexpr int BodyWidth = 380;

QLabel* NewInstruction(const char* name, const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}
} // namespace

TUserBugReportDlg::TUserBugReportDlg(QWidget* owner) : TBugReportBaseDlg(owner)
{
    setObjectName(QStringLiteral("UserBugReportDlg"));
    setWindowTitle(QStringLiteral("Report Bug Online"));
    lblInstruct1 =
        NewInstruction("lblInstruct1", "Thanks for taking the time to report a bug.", pnlBody);
    lblInstruct2 = NewInstruction(
        "lblInstruct2",
        "Please use the link below to display Pelorin's online bug tracker then review the "
        "existing bug reports to see if anything similar has been reported already, or maybe "
        "even fixed.",
        pnlBody);
    lblInstruct3 = NewInstruction("lblInstruct3",
                                  "If the bug has not been reported please create a new bug "
                                  "report and provide as much information as you can.",
                                  pnlBody);
}

// Returns once the dialog is closed; no answer is passed back to the caller.
void TUserBugReportDlg::Execute(QWidget* owner)
{
    TUserBugReportDlg dlg(owner);
    dlg.ShowModal();
}

void TUserBugReportDlg::ArrangeForm()
{
    // Null only for the first label, which therefore stays at the top. With labels 16 and 32 high,
    // the second starts at 16 + 6 = 22 and the third at 22 + 32 + 6 = 60.
    QWidget* previous = nullptr;
    for (QLabel* label : {lblInstruct1, lblInstruct2, lblInstruct3}) {
        // The width comes first because the height depends on how the text wraps within it.
        label->setGeometry(0, 0, BodyWidth, 0);
        TCtrlArranger::SetLabelHeight(label);
        if (previous)
            TCtrlArranger::MoveBelow(previous, label, 6);
        previous = label;
    }
    PlaceLink(TCtrlArranger::BottomOf(lblInstruct3, 6));
    pnlBody->resize(BodyWidth, TCtrlArranger::TotalControlHeight(pnlBody) + 4);
    TBugReportBaseDlg::ArrangeForm();
}
