/*
 * Builds a link label, a key hint and an Alt+B action; a click and the shortcut both end in
 * BugTrackerClicked, which calls the virtual GoToBugTracker and shows a failure in a message box.
 * The constructor leaves the label and hint unplaced: PlaceLink sizes and positions them when a
 * derived dialog lays out its body.
 */
#include "FmBugReportBaseDlg.h"

#include "UBugReportInfo.h"
#include "UCtrlArranger.h"
#include "UExceptions.h"
#include "UFontHelper.h"
#include "UMessageBox.h"
#include "UProtocols.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <functional>

namespace
{
// A label that acts as a link: a left click runs Clicked.
class TLinkLabel : public QLabel
{
public:
    using QLabel::QLabel;
    std::function<void()> Clicked;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release reaches the label that was pressed even when the pointer has since left it;
        // testing the position lets the user cancel by dragging away.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            Clicked)
            Clicked();
        QLabel::mouseReleaseEvent(event);
    }
};
} // namespace

TBugReportBaseDlg::TBugReportBaseDlg(QWidget* owner) : TGenericViewDlg(owner)
{
    pnlBody->setAutoFillBackground(true);
    pnlBody->setBackgroundRole(QPalette::Base);

    auto* link = new TLinkLabel(QStringLiteral("Go to the Bug Tracker"), pnlBody);
    link->setObjectName(QStringLiteral("lblBugTracker"));
    link->setTextFormat(Qt::PlainText);
    QFont font = link->font();
    TFontHelper::SetDefaultBaseFont(font);
    font.setUnderline(true);
    link->setFont(font);
    link->setForegroundRole(QPalette::Link);
    link->setCursor(Qt::PointingHandCursor);
    link->Clicked = [this] { BugTrackerClicked(); };
    lblBugTracker = link;

    lblBugTrackerKey = new QLabel(QStringLiteral("(Alt+B)"), pnlBody);
    lblBugTrackerKey->setObjectName(QStringLiteral("lblBugTrackerKey"));
    lblBugTrackerKey->setTextFormat(Qt::PlainText);

    actBugTracker = new QAction(QStringLiteral("Go to the Bug Tracker"), this);
    actBugTracker->setObjectName(QStringLiteral("actBugTracker"));
    actBugTracker->setShortcut(QKeySequence(Qt::ALT | Qt::Key_B));
    actBugTracker->setShortcutContext(Qt::WindowShortcut);
    connect(actBugTracker, &QAction::triggered, this, [this] { BugTrackerClicked(); });
    // An action's shortcut works only once the action belongs to a widget, here the dialog.
    addAction(actBugTracker);
}

void TBugReportBaseDlg::GoToBugTracker()
{
    TBrowseProtocol(TBugReportInfo::BugTrackerURL()).Execute();
}

int TBugReportBaseDlg::PlaceLink(int top)
{
    // Both labels need their final sizes before they are placed side by side and centred.
    lblBugTracker->adjustSize();
    lblBugTrackerKey->adjustSize();
    lblBugTracker->move(0, top);
    TCtrlArranger::MoveToRightOf(lblBugTracker, lblBugTrackerKey, 6);
    return top + TCtrlArranger::AlignVCentres(top, {lblBugTracker, lblBugTrackerKey});
}

void TBugReportBaseDlg::BugTrackerClicked()
{
    // Both callers run inside Qt's event handling, which exceptions must not pass through, so the
    // program's own exceptions end here.
    try {
        GoToBugTracker();
    } catch (const EPelorin& e) {
        TMessageBox::Error(this, e.Message());
    }
}
