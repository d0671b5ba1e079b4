/*
 * Runs a database update from a modal dialog and reports it in a log with a progress bar drawn
 * inside. DoUpdate swaps the buttons and calls RunUpdate, which blocks in the update manager while
 * its callbacks add log lines, move the bar and pump the event queue. Cancelling is cooperative: a
 * click, Esc or closing the window only sets fCancelled, and the next callback hands that flag to
 * the manager. The existence of fUpdateMgr is what marks an update as running, so it must be reset
 * before the dialog can close.
 */
#include "FmDBUpdateDlg.h"

#include "UAppInfo.h"
#include "UCtrlArranger.h"
#include "UDBUpdateMgr.h"
#include "UExceptions.h"
#include "UFontHelper.h"
#include "UMemoHelper.h"
#include "UMessageBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

namespace
{
constexpr int BodyWidth = 400;
constexpr int MemoHeight = 160;

// Holds the hook in a function-local static, built on first use, so SetNewsHook can be called at
// any time before a dialog is created.
TDBUpdateDlg::TNewsHook& NewsHook()
{
    static TDBUpdateDlg::TNewsHook hook;
    return hook;
}

// The two texts that end in blanks are the ones after which RunUpdate shows the progress bar on
// the same line. The switch has no default, and a value outside the enum gives an empty string.
QString StatusLine(TDBUpdateMgr::TStatus status)
{
    using S = TDBUpdateMgr::TStatus;
    switch (status) {
    case S::usLogOn:
        return QStringLiteral("Logging on to web server");
    case S::usCheckForUpdates:
        return QStringLiteral("Checking for updates");
    case S::usDownloadStart:
        return QStringLiteral("Downloading database  ");
    case S::usDownloadEnd:
        return QStringLiteral("Database downloaded");
    case S::usUpdating:
        return QStringLiteral("Updating local database  ");
    case S::usNoUpdate:
        return QStringLiteral("Database is up to date");
    case S::usLogOff:
        return QStringLiteral("Logging off");
    case S::usCompleted:
        return QStringLiteral("Update completed");
    case S::usCancelled:
        return QStringLiteral("Update cancelled");
    }
    return QString();
}
} // namespace

// ---------------------------------------------------------------------------------------------

TMemoProgBarMgr::TMemoProgBarMgr(QPlainTextEdit* memo) : fMemo(memo)
{
    Assert(memo != nullptr, "TMemoProgBarMgr.Create: Memo is nil");
}

// The bar is a child of the memo's viewport, so it must be deleted while the memo still exists. In
// the dialog that holds because members are destroyed before the base class deletes the child
// widgets.
TMemoProgBarMgr::~TMemoProgBarMgr()
{
    Hide();
}

// Replaces any bar already shown, then applies the remembered maximum and position. The place is
// worked out only here, so the bar does not follow the text if the memo scrolls or gains lines
// later.
void TMemoProgBarMgr::Show(int memoLine)
{
    Hide();
    fProgressBar = new QProgressBar(fMemo->viewport());
    fProgressBar->setObjectName(QStringLiteral("pbProgress"));
    fProgressBar->setTextVisible(false);
    fProgressBar->setMinimum(0);
    fProgressBar->setMaximum(fMax);
    fProgressBar->setValue(fPosition);
    SetBounds(memoLine);
    fProgressBar->show();
}

void TMemoProgBarMgr::Hide()
{
    // Deleting null does nothing, so hiding twice is harmless. The pointer must be cleared because
    // Showing and the setters test it.
    delete fProgressBar;
    fProgressBar = nullptr;
}

void TMemoProgBarMgr::SetMax(int max)
{
    fMax = max;
    if (fProgressBar)
        fProgressBar->setMaximum(max);
}

void TMemoProgBarMgr::SetPosition(int position)
{
    fPosition = position;
    // QProgressBar ignores a value outside its range, so the bar is given at most its maximum:
    // position 120 with a maximum of 100 shows as full. fPosition keeps the 120.
    if (fProgressBar)
        fProgressBar->setValue(std::min(position, fProgressBar->maximum()));
}

void TMemoProgBarMgr::SetBounds(int memoLine)
{
    Assert(fProgressBar != nullptr, "TMemoProgBarMgr.SetBounds: fProgressBar is nil");
    const TMemoHelper helper(fMemo);
    const int left = helper.LineLeft(memoLine) + helper.LineWidth(memoLine);
    const int top = helper.LineTop(memoLine) + 1;
    // The width runs from the end of the text to 2 pixels short of the viewport's edge: a viewport
    // of 380 and a left of 150 give 228. Text that nearly fills the line, say a left of 375, would
    // leave 3, so 8 is the least.
    const int width = std::max(8, fMemo->viewport()->width() - 2 - left);
    fProgressBar->setGeometry(left, top, width, helper.LineHeight(memoLine));
}

// ---------------------------------------------------------------------------------------------

void TDBUpdateDlg::SetNewsHook(TNewsHook hook)
{
    NewsHook() = std::move(hook);
}

// The result is read after the modal loop ends. It stays false when the user closes the dialog
// without updating, or when the update fails, is cancelled or finds nothing new.
bool TDBUpdateDlg::Execute(QWidget* owner)
{
    TDBUpdateDlg dlg(owner);
    dlg.ShowModal();
    return dlg.DataUpdated();
}

TDBUpdateDlg::TDBUpdateDlg(QWidget* owner) : TGenericViewDlg(owner)
{
    setObjectName(QStringLiteral("DBUpdateDlg"));
    setWindowTitle(QStringLiteral("Update From Web"));
    btnHelp->hide();

    lblIntro = new QLabel(QStringLiteral("To download or update the code snippets database please "
                                         "connect to the internet and then click the \"Update "
                                         "from Web\" button."),
                          pnlBody);
    lblIntro->setObjectName(QStringLiteral("lblIntro"));
    lblIntro->setTextFormat(Qt::PlainText);
    lblIntro->setWordWrap(true);

    btnDoUpdate = new QPushButton(QStringLiteral("&Update from Web"), pnlBody);
    btnDoUpdate->setObjectName(QStringLiteral("btnDoUpdate"));
    connect(btnDoUpdate, &QPushButton::clicked, this, &TDBUpdateDlg::DoUpdate);

    lblHeadline = new QLabel(pnlBody);
    lblHeadline->setObjectName(QStringLiteral("lblHeadline"));
    lblHeadline->setTextFormat(Qt::PlainText);
    QFont bold = lblHeadline->font();
    bold.setBold(true);
    lblHeadline->setFont(bold);
    lblHeadline->hide();

    lblError = new QLabel(QStringLiteral("details below"), pnlBody);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setTextFormat(Qt::PlainText);
    lblError->setCursor(Qt::PointingHandCursor);
    lblError->hide();

    edProgress = new QPlainTextEdit(pnlBody);
    edProgress->setObjectName(QStringLiteral("edProgress"));
    edProgress->setReadOnly(true);
    edProgress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edProgress->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edProgress->hide();

    btnNews = new QPushButton(QStringLiteral("Latest &News..."), this);
    btnNews->setObjectName(QStringLiteral("btnNews"));
    btnNews->setAutoDefault(false);
    // The state is read once, while the dialog is built, so a hook installed later does not enable
    // the button of an open dialog. The click handler tests the hook again before calling it.
    btnNews->setEnabled(bool(NewsHook()));
    connect(btnNews, &QPushButton::clicked, this, [this] {
        if (NewsHook())
            NewsHook()(this);
    });

    btnCancel = new QPushButton(QStringLiteral("Cancel Update"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    btnCancel->hide();
    connect(btnCancel, &QPushButton::clicked, this, &TDBUpdateDlg::CancelUpdate);

    fProgressBarMgr = std::make_unique<TMemoProgBarMgr>(edProgress);
}

TDBUpdateDlg::~TDBUpdateDlg() = default;

void TDBUpdateDlg::ArrangeForm()
{
    // The width has to be set first, since the height of the word-wrapped label depends on it.
    lblIntro->setGeometry(0, 0, BodyWidth, 0);
    TCtrlArranger::SetLabelHeight(lblIntro);
    btnDoUpdate->adjustSize();
    btnDoUpdate->resize(std::max(btnDoUpdate->width(), 120), btnDoUpdate->height());
    btnDoUpdate->move((BodyWidth - btnDoUpdate->width()) / 2, 0);
    TCtrlArranger::MoveBelow(lblIntro, btnDoUpdate, 16);
    lblHeadline->adjustSize();
    lblError->adjustSize();
    PlaceHeadline();
    edProgress->setGeometry(0, TCtrlArranger::BottomOf(lblHeadline, 8), BodyWidth, MemoHeight);
    pnlBody->resize(BodyWidth, TCtrlArranger::TotalControlHeight(pnlBody));
    TGenericViewDlg::ArrangeForm();
    // Close and Cancel share the same right edge because DoUpdate shows only one of them at a
    // time. This comes after the base class call because it reads the final place and size of
    // btnClose.
    btnCancel->resize(std::max(btnCancel->sizeHint().width(), btnClose->width()),
                      btnClose->height());
    btnCancel->move(btnClose->x() + btnClose->width() - btnCancel->width(), btnClose->y());
    btnNews->resize(std::max(btnNews->sizeHint().width(), 100), btnClose->height());
    btnNews->move(8, btnClose->y());
}

void TDBUpdateDlg::PlaceHeadline()
{
    // Centred in the body, with "details below" right after it when it shows.
    lblHeadline->adjustSize();
    // isVisibleTo tells whether the label would show once its parent does, so it also works before
    // the dialog is on screen. A headline of 140 with an error label of 80 makes 220, which puts
    // the headline at (400 - 220) / 2 = 90.
    const int width =
        lblHeadline->width() + (lblError->isVisibleTo(pnlBody) ? lblError->width() : 0);
    lblHeadline->move(std::max(0, (BodyWidth - width) / 2), 0);
    TCtrlArranger::MoveToRightOf(lblHeadline, lblError);
    TCtrlArranger::AlignTops({lblHeadline, lblError});
}

void TDBUpdateDlg::SetHeadline(const QString& text, THeadingStyle style)
{
    // Starting from the body's palette each time drops the red of an earlier warning or error.
    QPalette palette = pnlBody->palette();
    if (style != THeadingStyle::Normal)
        palette.setColor(QPalette::WindowText, Qt::red);
    lblHeadline->setPalette(palette);
    lblError->setPalette(palette);
    if (style == THeadingStyle::Error) {
        // The trailing blank keeps "details below" off the headline's last character.
        QString trimmed = text;
        while (!trimmed.isEmpty() && trimmed.back().isSpace())
            trimmed.chop(1);
        lblHeadline->setText(trimmed + QLatin1Char(' '));
        lblError->show();
    } else {
        lblHeadline->setText(text);
        lblError->hide();
    }
    lblHeadline->show();
    PlaceHeadline();
}

void TDBUpdateDlg::AddLine(const QString& line)
{
    edProgress->appendPlainText(line);
    edProgress->verticalScrollBar()->setValue(edProgress->verticalScrollBar()->maximum());
}

// Clicks are handled inside this call, so CancelUpdate can run while the manager's Execute is
// still on the stack. Handlers reachable from here must therefore not destroy fUpdateMgr.
void TDBUpdateDlg::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TDBUpdateDlg::DoUpdate()
{
    // One update per opening: the button stays hidden afterwards.
    lblIntro->hide();
    lblError->hide();
    btnDoUpdate->hide();
    btnClose->hide();
    btnCancel->show();
    // Enter now presses Cancel; the default goes back to Close when the update has ended.
    btnCancel->setDefault(true);
    edProgress->show();
    SetHeadline(QStringLiteral("Performing update"), THeadingStyle::Normal);
    fCancelled = false;
    fDataUpdated = false;
    try {
        RunUpdate();
    } catch (const std::exception& e) {
        // Whatever escaped the update manager: the files are back as they were (the file
        // updater restores them on any failure), so the user gets the reason and a dialog
        // that still closes.
        fProgressBarMgr->Hide();
        AddLine(QString());
        AddLine(ExceptionMessage(e));
        SetHeadline(QStringLiteral("Update Error:"), THeadingStyle::Error);
    }
    // Reached after success and after a caught exception alike. Until the manager is gone,
    // Updating stays true and the dialog refuses to close.
    fUpdateMgr.reset();
    fCancelled = false;
    btnCancel->hide();
    btnClose->show();
    btnClose->setDefault(true);
    btnClose->setFocus();
}

void TDBUpdateDlg::RunUpdate()
{
    using TResult = TDBUpdateMgr::TUpdateResult;
    fUpdateMgr = std::make_unique<TDBUpdateMgr>(TAppInfo::AppDataDir(), QStringLiteral("Manual"));
    fUpdateMgr->SetOnStatus([this](TDBUpdateMgr*, TDBUpdateMgr::TStatus status, bool& cancel) {
        using S = TDBUpdateMgr::TStatus;
        // The bar goes before the next line is added, as it belongs to the line of the stage that
        // has just ended.
        if (status == S::usDownloadEnd || status == S::usCompleted)
            fProgressBarMgr->Hide();
        AddLine(StatusLine(status));
        if (status == S::usDownloadStart || status == S::usUpdating) {
            fProgressBarMgr->SetPosition(0);
            // The line just added is the last block, so its index from 0 is the block count less
            // one. AddLine has already scrolled to the end, which the bar's place depends on.
            fProgressBarMgr->Show(edProgress->blockCount() - 1);
        }
        ProcessMessages();
        // Read after the events are processed, so a click taken during this very callback already
        // counts.
        cancel = fCancelled;
    });
    fUpdateMgr->SetOnDownloadProgress(
        [this](TDBUpdateMgr*, int64_t handled, int64_t total, bool& cancel) {
            // The bar counts in kilobytes: a download may be larger than an int holds in bytes.
            if (handled == 0)
                fProgressBarMgr->SetMax(int(std::max<int64_t>(total / 1024, 1)));
            fProgressBarMgr->SetPosition(int(handled / 1024));
            ProcessMessages();
            cancel = fCancelled;
        });
    fUpdateMgr->SetOnFileUpdateProgress([this](TDBUpdateMgr*, uint8_t progress, bool& cancel) {
        // File progress is a percentage, so the first report replaces the kilobyte maximum left by
        // the download.
        if (progress == 0)
            fProgressBarMgr->SetMax(100);
        fProgressBarMgr->SetPosition(progress);
        ProcessMessages();
        cancel = fCancelled;
    });

    switch (fUpdateMgr->Execute()) {
    case TResult::urUpdated:
        SetHeadline(QStringLiteral("Files updated successfully"), THeadingStyle::Normal);
        // The only place that sets the flag, so Execute reports true for this outcome alone.
        fDataUpdated = true;
        break;
    case TResult::urNoUpdate:
        SetHeadline(QStringLiteral("Database is up to date"), THeadingStyle::Normal);
        break;
    case TResult::urCancelled:
        SetHeadline(QStringLiteral("Update cancelled"), THeadingStyle::Warning);
        break;
    case TResult::urError:
        fProgressBarMgr->Hide();
        AddLine(QString());
        AddLine(fUpdateMgr->LongError());
        SetHeadline(EAssignable::Fmt(QStringLiteral("%0:s:"), {fUpdateMgr->ShortError()}),
                    THeadingStyle::Error);
        break;
    }
}

// Only asks for the stop; the update ends when the manager acts on the flag. Repeated requests are
// ignored, so "Cancelling..." is logged once.
void TDBUpdateDlg::CancelUpdate()
{
    if (!Updating() || fCancelled)
        return;
    fCancelled = true;
    AddLine(QStringLiteral("Cancelling..."));
}

// mrNone keeps the dialog open, so Esc during an update acts like the Cancel button.
TModalResult TDBUpdateDlg::ModalResultOnEsc()
{
    if (Updating()) {
        CancelUpdate();
        return TModalResult::mrNone;
    }
    return TGenericViewDlg::ModalResultOnEsc();
}

void TDBUpdateDlg::closeEvent(QCloseEvent* event)
{
    // While the update runs the window cannot go: closing it asks the update to stop instead.
    if (Updating()) {
        event->ignore();
        CancelUpdate();
        return;
    }
    TGenericViewDlg::closeEvent(event);
}

// Guards the QDialog way of closing, as closeEvent does for the window itself.
void TDBUpdateDlg::reject()
{
    if (Updating()) {
        CancelUpdate();
        return;
    }
    TGenericViewDlg::reject();
}
