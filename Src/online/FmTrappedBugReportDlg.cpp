/*
 * Builds and runs the modal dialog that reports an unexpected exception and lets the user carry on
 * or end the application. InstallExceptionHandler registers two callbacks, one of which leads here
 * through Execute. The constructor creates the controls without positions; the ConfigForm and
 * ArrangeForm overrides set up the buttons and lay everything out from top to bottom. The
 * exception is kept as a member because it is needed twice: for the message on show and for the
 * details copied when the user goes to the tracker. The action run on termination is shared by
 * every instance and can be replaced.
 */
#include "FmTrappedBugReportDlg.h"

#include "UBugReportInfo.h"
#include "UCtrlArranger.h"
#include "UExceptionHandlerUI.h"
#include "UExceptions.h"
#include "UMessageBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>

namespace
{
// Width in pixels of the body and of the labels that span it. Heights are not fixed: they follow
// from the text wrapped to this width.
constexpr int BodyWidth = 400;
// The most lines of the error message shown at once.
constexpr int MaxInfoLines = 20;

// Makes a wrapping label without a position; PlaceWrapped gives it one later. Parent may be null
// if the caller hands the label to another owner.
QLabel* NewLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Exception messages carry whatever the failing code put in them: never mark-up.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Holds the shared terminate function in a local static, so it exists from the first call on,
// whichever code asks first. The reference returned lets SetTerminator replace the function in
// place.
TTrappedBugReportDlg::TTerminateFn& Terminator()
{
    static TTrappedBugReportDlg::TTerminateFn terminate = [] { QCoreApplication::exit(0); };
    return terminate;
}

// Sizes Label to its text wrapped within Width, at Left, Top; answers its bottom.
int PlaceWrapped(QLabel* label, int left, int top, int width)
{
    // The width has to be set before the height is worked out, because it decides how many lines
    // the text takes. The height of 0 is only a placeholder.
    label->setGeometry(left, top, width, 0);
    TCtrlArranger::SetLabelHeight(label);
    return TCtrlArranger::BottomOf(label);
}
} // namespace

TTrappedBugReportDlg::TTrappedBugReportDlg(QWidget* owner, const std::exception_ptr& errorObj)
    : TBugReportBaseDlg(owner), fErrorObj(errorObj)
{
    setObjectName(QStringLiteral("TrappedBugReportDlg"));
    setWindowTitle(QStringLiteral("Unexpected Error"));

    lblIntro =
        NewLabel("lblIntro", QStringLiteral("Pelorin has detected the following unexpected error:"),
                 pnlBody);
    QFont bold = lblIntro->font();
    bold.setBold(true);
    lblIntro->setFont(bold);

    bvlBugDesc = new QFrame(pnlBody);
    bvlBugDesc->setObjectName(QStringLiteral("bvlBugDesc"));
    bvlBugDesc->setFrameShape(QFrame::Box);
    bvlBugDesc->setFrameShadow(QFrame::Sunken);
    // A message of a few lines grows the frame to fit; a longer one scrolls inside it, so that
    // the buttons stay on the screen whatever a failing piece of code put in its message.
    scrBugInfo = new QScrollArea(bvlBugDesc);
    scrBugInfo->setObjectName(QStringLiteral("scrBugInfo"));
    scrBugInfo->setFrameShape(QFrame::NoFrame);
    scrBugInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area must leave the label at the size ArrangeForm gives it; a label taller than
    // the view is what makes it scroll.
    scrBugInfo->setWidgetResizable(false);
    // Made without a parent because setWidget below hands the label to the scroll area, which then
    // owns it.
    lblBugInfo = NewLabel("lblBugInfo", TBugReportInfo::ErrorMessage(fErrorObj), nullptr);
    scrBugInfo->setWidget(lblBugInfo);
    // Over the body's window colour a label draws in the text role, elsewhere in the window
    // text role: purple in both.
    QPalette purple = lblBugInfo->palette();
    purple.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x80));
    purple.setColor(QPalette::Text, QColor(0x80, 0x00, 0x80));
    lblBugInfo->setPalette(purple);
    lblBugInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);

    lblInstruct1 = NewLabel("lblInstruct1",
                            QStringLiteral("It will be helpful if you can take the time to report "
                                           "this bug using the online Pelorin bug tracker."),
                            pnlBody);
    lblInstruct2 = NewLabel(
        "lblInstruct2",
        QStringLiteral("Please use the link below to display the bug tracker and then review the "
                       "existing bug reports to see if anything similar has been reported "
                       "already. If not please create a new bug report and provide as much "
                       "information as you can."),
        pnlBody);
    lblInstruct3 = NewLabel(
        "lblInstruct3",
        QStringLiteral("Pelorin has gathered some information about the bug that will be placed "
                       "on the clipboard. When you are reporting the bug please paste the "
                       "information after your description of the problem."),
        pnlBody);
    lblInstruct4 = NewLabel(
        "lblInstruct4",
        QStringLiteral("This bug may have left the program in an unstable state. You are advised "
                       "to terminate the application and restart it. Click \"Terminate Pelorin\" "
                       "to close the program now. Pelorin will attempt to save any database "
                       "changes before closing. If you prefer to leave the application open "
                       "click \"Continue\"."),
        pnlBody);

    actTerminate = new QAction(QStringLiteral("&Terminate Pelorin"), this);
    actTerminate->setObjectName(QStringLiteral("actTerminate"));
    connect(actTerminate, &QAction::triggered, this, [this] { TerminateClicked(); });
    // The text is copied from the action once, so a later change to the action's text does not
    // reach the button. A click triggers the action, and the action calls TerminateClicked, which
    // gives both the same path.
    btnTerminate = new QPushButton(actTerminate->text(), this);
    btnTerminate->setObjectName(QStringLiteral("btnTerminate"));
    QFont boldButton = btnTerminate->font();
    boldButton.setBold(true);
    btnTerminate->setFont(boldButton);
    connect(btnTerminate, &QPushButton::clicked, actTerminate, &QAction::trigger);
}

// Blocks until the dialog closes. The dialog lives on the stack, so its controls and its hold on
// the exception go when this returns.
void TTrappedBugReportDlg::Execute(QWidget* owner, const std::exception_ptr& errorObj)
{
    Assert(static_cast<bool>(errorObj), "TTrappedBugReportDlg.Execute: ErrorObj is nil");
    TTrappedBugReportDlg dlg(owner, errorObj);
    dlg.ShowModal();
}

TTrappedBugReportDlg::TTerminateFn TTrappedBugReportDlg::SetTerminator(TTerminateFn terminate)
{
    // Moving out leaves the stored function in an unspecified state, so the next line must assign
    // it at once. An empty replacement is accepted: TerminateClicked then does nothing after the
    // confirmation.
    TTerminateFn previous = std::move(Terminator());
    Terminator() = std::move(terminate);
    return previous;
}

void TTrappedBugReportDlg::InstallExceptionHandler()
{
    // Neither lambda captures anything, so both stay valid however long the handler keeps them.
    TExceptionHandlerUI::Install(
        [](const std::exception_ptr& e) {
            TMessageBox::Error(nullptr, TBugReportInfo::ErrorMessage(e));
        },
        [](const std::exception_ptr& e) { Execute(nullptr, e); });
}

void TTrappedBugReportDlg::ConfigForm()
{
    // The base class goes first so that the settings below have the last word on its close button.
    TBugReportBaseDlg::ConfigForm();
    btnClose->setText(QStringLiteral("&Continue"));
    btnClose->setDefault(false);
    // In a QDialog an auto-default button becomes the default while it has the focus. Turning that
    // off as well keeps Enter from moving back to this button.
    btnClose->setAutoDefault(false);
    btnTerminate->setDefault(true);
}

// Stacks the controls downwards, each taking its top from the bottom of the one before. The body
// must have its final size before the base class arranges the window, and the terminate button
// comes last because it is placed from the finished geometry of btnClose.
void TTrappedBugReportDlg::ArrangeForm()
{
    const int introBottom = PlaceWrapped(lblIntro, 0, 0, BodyWidth);
    // Leaves 6 pixels on each side within the frame: 400 - 12 = 388.
    const int infoWidth = BodyWidth - 12;
    int infoHeight = PlaceWrapped(lblBugInfo, 0, 0, infoWidth);
    const int maxInfoHeight = lblBugInfo->fontMetrics().lineSpacing() * MaxInfoLines;
    // A message over the limit is wrapped again, narrower, to make room for the vertical scroll
    // bar. With a line spacing of 16 the limit is 20 * 16 = 320: a message 480 high gets a view of
    // 320, while the label keeps its full height and scrolls. A message of exactly 320 is not
    // narrowed.
    if (infoHeight > maxInfoHeight) {
        PlaceWrapped(lblBugInfo, 0, 0,
                     infoWidth - scrBugInfo->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        infoHeight = maxInfoHeight;
    }
    scrBugInfo->setGeometry(6, 6, infoWidth, infoHeight);
    // The 12 extra pixels are the 6 above and 6 below the view, so a view of 320 gives a frame of
    // 332.
    bvlBugDesc->setGeometry(0, introBottom + 8, BodyWidth, infoHeight + 12);
    int top = PlaceWrapped(lblInstruct1, 0, TCtrlArranger::BottomOf(bvlBugDesc, 8), BodyWidth);
    top = PlaceWrapped(lblInstruct2, 0, top + 6, BodyWidth);
    top = PlaceWrapped(lblInstruct3, 0, top + 6, BodyWidth);
    top = PlaceLink(top + 6);
    // The bottom is not needed here, as the body's height is taken from its controls on the next
    // line.
    PlaceWrapped(lblInstruct4, 0, top + 12, BodyWidth);
    pnlBody->resize(BodyWidth, TCtrlArranger::TotalControlHeight(pnlBody) + 4);
    TBugReportBaseDlg::ArrangeForm();
    // Wide enough for its own bold text but never narrower than the close button, whose height it
    // shares. With a hint of 110, a close button 75 wide and its left edge at 300, it becomes 110
    // wide and starts at 300 - 4 - 110 = 186.
    btnTerminate->resize(std::max(btnTerminate->sizeHint().width(), btnClose->width()),
                         btnClose->height());
    btnTerminate->move(btnClose->x() - 4 - btnTerminate->width(), btnClose->y());
}

void TTrappedBugReportDlg::GoToBugTracker()
{
    TBugReportInfo::CopyBugInfo(fErrorObj);
    TBugReportBaseDlg::GoToBugTracker();
}

void TTrappedBugReportDlg::TerminateClicked()
{
    const TModalResult answer = TMessageBox::Custom(
        this,
        QStringLiteral("Please confirm that you want to terminate the application.\r\n\r\n"
                       "Pelorin will attempt to save any unsaved changes to the database."),
        {TMessageBoxButton(QStringLiteral("Terminate"), TModalResult::mrOk, false, false),
         TMessageBoxButton(QStringLiteral("Cancel"), TModalResult::mrCancel, true, true)},
        QStringLiteral("Confirm"), style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    // Any answer but mrOk leaves the application running and this dialog open.
    if (answer != TModalResult::mrOk)
        return;
    // Looked up at the moment of the click, so a function set while the dialog is open is the one
    // that runs. An empty one is skipped, since calling it would throw.
    if (const TTerminateFn& terminate = Terminator())
        terminate();
}
