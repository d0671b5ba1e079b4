/*
 * Shows a modal dialog that runs one update check after it has appeared and offers a download
 * button when a newer release is found. AfterShowForm starts CheckForUpdates once; that fills the
 * status label, shows either the button or the note on pre-releases, and lays the form out again
 * for the new text. The checker is kept in fUpdateChecker after the check, since DownloadClicked
 * takes the address from it.
 */
#include "FmProgramUpdatesDlg.h"

#include "UCtrlArranger.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"
#include "UMessageBox.h"
#include "UProgramUpdateChecker.h"
#include "UProtocols.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace
{
constexpr int NoteWidth = 320;

// Restores the cursor however the check ends.
class TWaitCursor
{
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

void TProgramUpdatesDlg::Execute(QWidget* owner)
{
    TProgramUpdatesDlg dlg(owner);
    dlg.ShowModal();
}

TProgramUpdatesDlg::TProgramUpdatesDlg(QWidget* owner) : TGenericViewDlg(owner)
{
    setObjectName(QStringLiteral("ProgramUpdatesDlg"));
    setWindowTitle(QStringLiteral("Check For Program Updates"));
    btnHelp->hide();

    lblProgram = new QLabel(QStringLiteral("Checking..."), pnlBody);
    lblProgram->setObjectName(QStringLiteral("lblProgram"));
    lblProgram->setTextFormat(Qt::PlainText);

    lblPreReleaseMsg =
        new QLabel(QStringLiteral("New preview and beta releases are not reported here - they "
                                  "are announced in the Pelorin news feed."),
                   pnlBody);
    lblPreReleaseMsg->setObjectName(QStringLiteral("lblPreReleaseMsg"));
    lblPreReleaseMsg->setTextFormat(Qt::PlainText);
    lblPreReleaseMsg->setWordWrap(true);
    QPalette grey = lblPreReleaseMsg->palette();
    // The label borrows the disabled text colour but stays enabled, so it merely looks dimmed.
    grey.setColor(QPalette::WindowText, grey.color(QPalette::Disabled, QPalette::WindowText));
    lblPreReleaseMsg->setPalette(grey);
    lblPreReleaseMsg->hide();

    btnProgUpdate = new QPushButton(QStringLiteral("&Download Now"), pnlBody);
    btnProgUpdate->setObjectName(QStringLiteral("btnProgUpdate"));
    btnProgUpdate->setAutoDefault(false);
    btnProgUpdate->hide();
    connect(btnProgUpdate, &QPushButton::clicked, this, &TProgramUpdatesDlg::DownloadClicked);
}

// Defined here, where TProgramUpdateChecker is complete: the unique_ptr in the class has to delete
// it, and the header only declares the type.
TProgramUpdatesDlg::~TProgramUpdatesDlg() = default;

// The button and the note both go under the status label, 12 and 8 pixels down. While both are
// hidden, during the check and after a failed one, the button's place sets the height.
void TProgramUpdatesDlg::ArrangeForm()
{
    lblProgram->adjustSize();
    lblProgram->move(0, 0);
    btnProgUpdate->adjustSize();
    btnProgUpdate->resize(std::max(btnProgUpdate->width(), 100), btnProgUpdate->height());
    TCtrlArranger::MoveBelow(lblProgram, btnProgUpdate, 12);
    // The zero height is provisional: SetLabelHeight works out the real one for text wrapped at
    // 320 pixels.
    lblPreReleaseMsg->setGeometry(0, 0, NoteWidth, 0);
    TCtrlArranger::SetLabelHeight(lblPreReleaseMsg);
    TCtrlArranger::MoveBelow(lblProgram, lblPreReleaseMsg, 8);
    // Only one of the two shows; the body is as high as the one that does.
    const int bottom = TCtrlArranger::BottomOf(lblPreReleaseMsg->isVisibleTo(pnlBody)
                                                   ? static_cast<QWidget*>(lblPreReleaseMsg)
                                                   : btnProgUpdate,
                                               8);
    pnlBody->resize(std::max(TCtrlArranger::TotalControlWidth(pnlBody), NoteWidth), bottom);
    TGenericViewDlg::ArrangeForm();
}

void TProgramUpdatesDlg::Rearrange()
{
    ArrangeForm();
}

void TProgramUpdatesDlg::AfterShowForm()
{
    TGenericViewDlg::AfterShowForm();
    if (fChecked)
        return;
    // Set before the check, which processes events and so could bring control back here.
    fChecked = true;
    CheckForUpdates();
}

void TProgramUpdatesDlg::CheckForUpdates()
{
    TWaitCursor cursor;
    btnProgUpdate->hide();
    lblPreReleaseMsg->hide();
    lblProgram->setText(QStringLiteral("Checking..."));
    Rearrange();
    // Lets the "Checking..." text be painted before the request holds up this thread.
    QCoreApplication::processEvents();
    try {
        fUpdateChecker = std::make_unique<TProgramUpdateChecker>(QStringLiteral("Manual"));
        if (fUpdateChecker->Execute()) {
            lblProgram->setText(QStringLiteral("Pelorin version %1 is available.")
                                    .arg(fUpdateChecker->LatestVersion().ToString()));
            btnProgUpdate->show();
        } else {
            lblProgram->setText(QStringLiteral("Pelorin is up to date."));
            lblPreReleaseMsg->show();
        }
    } catch (...) {
        // The handler shows the error as it shows any other; the dialog stays to be closed.
        lblProgram->setText(QStringLiteral("The check for updates failed."));
        // Laid out before the handler runs, so the failure text is in place behind its message.
        Rearrange();
        TExceptionHandler::Handle(std::current_exception());
        return;
    }
    Rearrange();
}

void TProgramUpdatesDlg::DownloadClicked()
{
    const QString url = fUpdateChecker ? fUpdateChecker->DownloadURL() : QString();
    const QUrl parsed(url, QUrl::StrictMode);
    // Only a web page is handed to the desktop: whatever else the answer holds is not opened.
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (parsed.scheme() != QLatin1String("http") && parsed.scheme() != QLatin1String("https"))) {
        TMessageBox::Error(this, QStringLiteral("The download address is not a web page."));
        return;
    }
    try {
        TBrowseProtocol(url).Execute();
    } catch (const EPelorin& e) {
        TMessageBox::Error(this, e.Message());
    }
}
