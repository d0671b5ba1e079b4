/*
 * Shows one document in a modal dialog, using the text, RTF or HTML frame that suits its type.
 * Each frame sits on its own page of a stacked widget, and InitForm() picks the page, points
 * fViewer at the frame and loads the document. Copy and Select All reach the frame through
 * fViewer, by asking whether it supports the clipboard or selection interface. Their enabled state
 * is polled by a timer that runs from InitForm() until done().
 */
#include "FmPreviewDlg.h"

#include "FrHTMLPreview.h"
#include "FrRTFPreview.h"
#include "FrTextPreview.h"
#include "IntfFrameMgrs.h"
#include "UExceptions.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
// Big enough to read a unit's worth of source without scrolling sideways.
constexpr int kBodyWidth = 620;
constexpr int kBodyHeight = 420;
// In milliseconds: a new selection is reflected in Copy after about a tenth of a second.
constexpr int kIdleInterval = 100;

// The page belongs to the stack and gets a layout without margins, so a frame added to that layout
// later fills the whole page.
QWidget* NewPage(QStackedWidget* pages, const char* name)
{
    auto* page = new QWidget(pages);
    page->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    pages->addWidget(page);
    return page;
}
} // namespace

void TPreviewDlg::Execute(QWidget* owner, const TEncodedData& docContent, const QString& dlgTitle,
                          TPreviewDocType docType)
{
    TPreviewDlg dlg(owner, docContent, dlgTitle, docType);
    // The document goes in before the dialog shows: one that cannot be shown raises here, to
    // the caller, and no empty dialog appears.
    dlg.InitForm();
    // InitForm() has set fDisplayed by now, so a further call while showing does not load the
    // document again.
    dlg.ShowModal();
}

TPreviewDlg::TPreviewDlg(QWidget* owner, const TEncodedData& docContent, const QString& dlgTitle,
                         TPreviewDocType docType)
    : TGenericViewDlg(owner), fDocContent(docContent), fDocType(docType), fDlgTitle(dlgTitle)
{
    setObjectName(QStringLiteral("PreviewDlg"));
    setWindowTitle(tr("Preview"));
    btnHelp->hide();

    pcViews = new QStackedWidget(pnlBody);
    pcViews->setObjectName(QStringLiteral("pcViews"));
    // Makes the stack follow the size that ConfigForm() gives pnlBody.
    auto* bodyLayout = new QVBoxLayout(pnlBody);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(pcViews);
    tsText = NewPage(pcViews, "tsText");
    tsRTF = NewPage(pcViews, "tsRTF");
    tsHTML = NewPage(pcViews, "tsHTML");
    frText = new TTextPreviewFrame(tsText);
    frText->setObjectName(QStringLiteral("frText"));
    tsText->layout()->addWidget(frText);
    frRTF = new TRTFPreviewFrame(tsRTF);
    frRTF->setObjectName(QStringLiteral("frRTF"));
    tsRTF->layout()->addWidget(frRTF);

    actCopy = new QAction(tr("&Copy"), this);
    actCopy->setObjectName(QStringLiteral("actCopy"));
    actCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    actSelectAll = new QAction(tr("Select All"), this);
    actSelectAll->setObjectName(QStringLiteral("actSelectAll"));
    actSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    for (QAction* action : {actCopy, actSelectAll}) {
        // The viewers take these keys before the window does.
        action->setShortcutContext(Qt::WindowShortcut);
        // Holding the actions on the dialog makes their shortcuts work without the pop-up menu
        // being open.
        addAction(action);
    }
    // The handlers look at fViewer on each run. While it is null, before InitForm() and after
    // done(), the cast gives null and the action is disabled; the same happens for a viewer that
    // lacks the interface.
    CtrlStateMgr().SetUpdateHandler(actCopy, [this] {
        auto* clipMgr = dynamic_cast<IClipboardMgr*>(fViewer);
        actCopy->setEnabled(clipMgr && clipMgr->CanCopy());
    });
    CtrlStateMgr().SetUpdateHandler(actSelectAll, [this] {
        auto* selMgr = dynamic_cast<ISelectionMgr*>(fViewer);
        actSelectAll->setEnabled(selMgr && selMgr->CanSelectAll());
    });
    connect(actCopy, &QAction::triggered, this, [this] {
        if (auto* clipMgr = dynamic_cast<IClipboardMgr*>(fViewer))
            clipMgr->CopyToClipboard();
    });
    connect(actSelectAll, &QAction::triggered, this, [this] {
        if (auto* selMgr = dynamic_cast<ISelectionMgr*>(fViewer))
            selMgr->SelectAll();
    });

    mnuPreview = new QMenu(this);
    mnuPreview->setObjectName(QStringLiteral("mnuPreview"));
    // The menu shows the actions themselves: items of their own would be items of the form
    // without update handlers, and the form's state manager would enable them whatever the
    // document allows.
    mnuPreview->addActions({actCopy, actSelectAll});
    // Refreshes the actions at once, as the last timer tick may be older than the latest
    // selection.
    connect(mnuPreview, &QMenu::aboutToShow, this, &TPreviewDlg::UpdateActions);

    fIdleTimer = new QTimer(this);
    fIdleTimer->setInterval(kIdleInterval);
    connect(fIdleTimer, &QTimer::timeout, this, &TPreviewDlg::UpdateActions);
    // There is no viewer yet, so both actions start disabled.
    UpdateActions();
}

void TPreviewDlg::ConfigForm()
{
    TGenericViewDlg::ConfigForm();
    pnlBody->resize(kBodyWidth, kBodyHeight);
}

QWidget* TPreviewDlg::ViewerFrame()
{
    switch (fDocType) {
    case TPreviewDocType::dtPlainText:
        return frText;
    case TPreviewDocType::dtRTF:
        return frRTF;
    case TPreviewDocType::dtHTML:
        // The browser is costly to start: only an HTML document gets one.
        if (!frHTML) {
            frHTML = new THTMLPreviewFrame(tsHTML);
            frHTML->setObjectName(QStringLiteral("frHTML"));
            tsHTML->layout()->addWidget(frHTML);
        }
        return frHTML;
    }
    // Reached only when fDocType is none of the three kinds above.
    Assert(false, QStringLiteral("%1.GetViewerInfo: No frame assigned")
                      .arg(QString::fromLatin1(metaObject()->className())));
    return nullptr;
}

QWidget* TPreviewDlg::FindParentTabSheet(QWidget* frame) const
{
    QWidget* ctrl = frame;
    // Climbs until the parent is pcViews, since setCurrentWidget() needs a direct child of the
    // stack. From frText the first step reaches tsText, whose parent is pcViews, and the loop ends
    // there. A frame outside the stack runs out of parents and ends at null.
    while (ctrl && ctrl->parentWidget() != pcViews)
        ctrl = ctrl->parentWidget();
    Assert(ctrl != nullptr, QStringLiteral("%1.FindParentTabSheet: Tab sheet not found.")
                                .arg(QString::fromLatin1(metaObject()->className())));
    return ctrl;
}

void TPreviewDlg::InitForm()
{
    TGenericViewDlg::InitForm();
    if (!fDisplayed) {
        fDisplayed = true;
        QWidget* frame = ViewerFrame();
        pcViews->setCurrentWidget(FindParentTabSheet(frame));
        // A cross-cast from the widget to its viewer interface; every frame ViewerFrame() returns
        // must implement IPreview. The frame stays owned by its page, so fViewer is never deleted
        // here.
        fViewer = dynamic_cast<IPreview*>(frame);
        fViewer->SetPopupMenu(mnuPreview);
        fViewer->Display(fDocContent);
        if (!fDlgTitle.isEmpty())
            setWindowTitle(fDlgTitle);
        // Now that fViewer is set, the actions can show what this document allows without waiting
        // for the timer.
        UpdateActions();
    }
    // The keys go to the document: Ctrl+A selects its text, the arrows scroll it.
    if (auto* frame = dynamic_cast<QWidget*>(fViewer))
        frame->setFocus();
    // Runs on repeated calls too; starting an active timer merely restarts its interval.
    fIdleTimer->start();
}

void TPreviewDlg::UpdateActions()
{
    CtrlStateMgr().Update();
}

void TPreviewDlg::done(int result)
{
    // Polling ends and fViewer is cleared before the base class closes the dialog, so the actions
    // no longer reach the frame. As fDisplayed stays set, a later InitForm() would not restore
    // fViewer: each dialog object serves one showing.
    fIdleTimer->stop();
    fViewer = nullptr;
    TGenericViewDlg::done(result);
}
