/*
 * Keeps a row of tabs, each with its view, over a single browser frame that shows one page at a
 * time. The tab bar and fViews are parallel lists, so every insertion, removal or move is made in
 * both, with fSettingIndex set to keep the tab bar's change signal from being taken for the user's
 * choice. A choice by the user goes to the notifier instead of loading a page directly; SelectTab
 * is the call that sets the index and shows the page. An event filter on the tab bar adds the
 * pop-up menu and reordering by dragging.
 */
#include "FrDetail.h"

#include "Browser.UControl.h"
#include "FrDetailView.h"
#include "UExceptionHandler.h"
#include "UExceptions.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace
{
// Runs a handler of a user's action on the tabs: its errors go to the application's handler
// rather than through the tab control's own code.
template <typename F> void Guarded(F&& handler)
{
    try {
        handler();
    } catch (...) {
        TExceptionHandler::Handle(std::current_exception());
    }
}

// Identifies the tab bar by its address written as a number, so a tab dragged from another detail
// pane of this program does not match.
QByteArray TabBarToken(const QTabBar* tabBar)
{
    return QByteArray::number(reinterpret_cast<quintptr>(tabBar));
}
} // namespace

TDetailFrame::TDetailFrame(QWidget* parent)
    : TTitledFrame(parent), tcViews(new QTabBar(this)), frmDetailView(nullptr),
      mnuTabs(new QMenu(this)), fTabSetCmdBar(nullptr)
{
    setObjectName(QStringLiteral("frmDetail"));
    SetTitle(QStringLiteral("Details"));
    tcViews->setObjectName(QStringLiteral("tcViews"));
    tcViews->setExpanding(false);
    tcViews->setElideMode(Qt::ElideRight);
    tcViews->setUsesScrollButtons(true);
    tcViews->setFocusPolicy(Qt::StrongFocus);
    tcViews->setAcceptDrops(true);
    // Mouse and drag events of the tab bar pass through eventFilter before the tab bar handles
    // them.
    tcViews->installEventFilter(this);
    mnuTabs->setObjectName(QStringLiteral("mnuTabs"));
    fTabSetCmdBar = new TPopupMenuWrapper(mnuTabs);
    frmDetailView = new TDetailViewFrame(this);
    ClientLayout()->addWidget(tcViews);
    ClientLayout()->addWidget(frmDetailView, 1);
    // The signal comes for changes made by code as well as by the user; the flag tells them apart.
    connect(tcViews, &QTabBar::currentChanged, this, [this](int tabIdx) {
        if (!fSettingIndex)
            Guarded([&] { tcViewsChange(tabIdx); });
    });
}

TDetailFrame::~TDetailFrame() = default;

QString TDetailFrame::TabDragMimeType()
{
    return QStringLiteral("application/x-pelorin-detail-tab");
}

int TDetailFrame::TabCount() const
{
    // Tab indexes are used directly as indexes into fViews, so the two counts must agree.
    Assert(tcViews->count() == fViews.count(),
           "TDetailFrame.TabCount: Tabs.Count differs from fViews.Count");
    return tcViews->count();
}

void TDetailFrame::SetTabIndex(int tabIdx)
{
    // The former value is put back rather than false, so that a nested call does not clear the
    // flag for its caller.
    const bool old = std::exchange(fSettingIndex, true);
    tcViews->setCurrentIndex(tabIdx);
    fSettingIndex = old;
}

void TDetailFrame::RemoveTab(int tabIdx)
{
    // Removing the selected tab makes the tab bar choose another and signal it. The flag keeps
    // that from reaching the notifier while tabs are being closed.
    const bool old = std::exchange(fSettingIndex, true);
    fViews.removeAt(tabIdx);
    tcViews->removeTab(tabIdx);
    fSettingIndex = old;
}

void TDetailFrame::ShowView(const IViewPtr& view)
{
    // Whatever is shown now replaces the new tab's page, so the shortcut in SelectTab no longer
    // holds.
    fNewTabView.reset();
    frmDetailView->Display(view);
}

int TDetailFrame::CreateTab(const IViewPtr& view)
{
    Assert(view != nullptr, "TDetailFrame.CreateTab: View is nil");
    // The first tab added to an empty tab bar becomes current and signals it, hence the flag.
    const bool old = std::exchange(fSettingIndex, true);
    fViews.append(view);
    const int tabIdx = tcViews->addTab(view->GetDescription());
    fSettingIndex = old;
    ShowView(view);
    // A new tab is shown and then selected in one go: the selection need not load the same page
    // again. Anything the user does afterwards comes through the event loop, where this ends.
    fNewTabView = view;
    QTimer::singleShot(0, this, [this] { fNewTabView.reset(); });
    return tabIdx;
}

void TDetailFrame::Display(const IViewPtr& view, int tabIdx)
{
    Assert(view != nullptr, "TDetailFrame.Display: View is nil");
    Assert(tabIdx >= 0 && tabIdx < TabCount(), "TDetailFrame.Display: TabIdx out of range");
    fViews[tabIdx] = TViewFactory::Clone(view);
    tcViews->setTabText(tabIdx, fViews[tabIdx]->GetDescription());
    // A tab in the background only gets its new view and caption; its page is made when it is
    // selected.
    if (tabIdx == SelectedTab())
        ShowView(fViews[tabIdx]);
}

void TDetailFrame::SelectTab(int tabIdx)
{
    SetTabIndex(tabIdx);
    const IViewPtr view = SelectedView();
    if (fNewTabView && view == fNewTabView) {
        fNewTabView.reset();
        return;
    }
    ShowView(view);
}

int TDetailFrame::SelectedTab()
{
    return IsEmptyTabSet() ? -1 : tcViews->currentIndex();
}

IViewPtr TDetailFrame::SelectedView()
{
    const int tabIdx = SelectedTab();
    // With no tabs the null view stands in, so Reload can show the result without a check.
    if (tabIdx < 0)
        return TViewFactory::CreateNulView();
    return fViews[tabIdx];
}

int TDetailFrame::FindTab(const IViewKeyPtr& viewKey)
{
    for (int i = 0; i < fViews.count(); ++i)
        if (fViews[i]->GetKey()->IsEqual(viewKey))
            return i;
    return -1;
}

void TDetailFrame::Reload()
{
    ShowView(SelectedView());
}

void TDetailFrame::StartBrowser()
{
    frmDetailView->StartEngine();
}

// Empties the browser only; the tabs and their views stay.
void TDetailFrame::Clear()
{
    ShowView(TViewFactory::CreateNulView());
}

bool TDetailFrame::IsEmptyTabSet()
{
    return TabCount() == 0;
}

// Closes a tab and keeps the same view selected where it can. With tabs 0 to 3 and 2 selected,
// closing 0 moves the selection to 1, where the same view now is; closing 2 leaves index 2, the
// former tab 3. If 3 is selected and closed, min(3, 2) gives 2. Only the index is set here: no
// page is loaded and the notifier is not told.
void TDetailFrame::CloseTab(int tabIdx)
{
    if (IsEmptyTabSet())
        return;
    Assert(tabIdx >= 0 && tabIdx < TabCount(), "TDetailFrame.CloseTab: TabIdx out of range");
    const int selected = SelectedTab();
    RemoveTab(tabIdx);
    if (IsEmptyTabSet())
        return;
    int newSelected = selected;
    if (tabIdx == selected)
        newSelected = std::min(selected, TabCount() - 1);
    else if (tabIdx < selected)
        newSelected = selected - 1;
    SetTabIndex(newSelected);
}

void TDetailFrame::CloseMultipleTabs(bool keepSelected)
{
    if (IsEmptyTabSet())
        return;
    const int selected = SelectedTab();
    // Going down keeps the indexes still to be visited, and selected itself, valid. With four tabs
    // and 2 selected, 3 goes, 2 is passed over, then 1 and 0 go, which leaves the kept tab at
    // index 0.
    for (int i = TabCount() - 1; i >= 0; --i)
        if (!keepSelected || i != selected)
            RemoveTab(i);
    SetTabIndex(keepSelected ? 0 : -1);
}

void TDetailFrame::NextTab()
{
    if (IsEmptyTabSet())
        return;
    SelectTab((SelectedTab() + 1) % TabCount());
}

void TDetailFrame::PreviousTab()
{
    if (IsEmptyTabSet())
        return;
    // Adding the count keeps the value from going negative: from tab 0 of 4, (0 + 4 - 1) % 4 is 3.
    SelectTab((SelectedTab() + TabCount() - 1) % TabCount());
}

bool TDetailFrame::IsInteractive()
{
    if (IsEmptyTabSet())
        return false;
    if (frmDetailView->IsInteractive())
        return true;
    // The focus may be on the tab bar rather than in the browser; that counts too, provided the
    // window is active.
    const QWidget* focus = QApplication::focusWidget();
    return focus && isAncestorOf(focus) && window()->isActiveWindow();
}

bool TDetailFrame::CanCopy()
{
    return !IsEmptyTabSet() && frmDetailView->CanCopy();
}

void TDetailFrame::CopyToClipboard()
{
    if (!IsEmptyTabSet())
        frmDetailView->CopyToClipboard();
}

bool TDetailFrame::CanSelectAll()
{
    return !IsEmptyTabSet() && frmDetailView->CanSelectAll();
}

void TDetailFrame::SelectAll()
{
    if (!IsEmptyTabSet())
        frmDetailView->SelectAll();
}

void TDetailFrame::AddAction(QAction* action, TCommandBarID id)
{
    if (id == cTabSetMenu)
        fTabSetCmdBar->AddAction(action);
    else
        frmDetailView->AddAction(action, id);
}

void TDetailFrame::AddAction(QAction* action, const TCommandBarIDs& ids)
{
    // The counter is an int because one of a single byte would wrap from 255 to 0 and the loop
    // would not end.
    for (int id = 0; id <= 255; ++id)
        if (ids.Contains(TCommandBarID(id)))
            AddAction(action, TCommandBarID(id));
}

void TDetailFrame::AddSpacer(TCommandBarID id)
{
    if (id == cTabSetMenu)
        fTabSetCmdBar->AddSpacer();
    else
        frmDetailView->AddSpacer(id);
}

void TDetailFrame::AddSpacer(const TCommandBarIDs& ids)
{
    for (int id = 0; id <= 255; ++id)
        if (ids.Contains(TCommandBarID(id)))
            AddSpacer(TCommandBarID(id));
}

void TDetailFrame::SetImages(TImageList* images)
{
    fTabSetCmdBar->SetImages(images);
    frmDetailView->SetImages(images);
}

void TDetailFrame::SetExternalObj(const IWBExternal12Ptr& obj)
{
    frmDetailView->SetExternalObj(obj);
}

void TDetailFrame::SetDragDropHandler(const std::shared_ptr<IDropTarget>& obj)
{
    frmDetailView->SetDragDropHandler(obj);
}

void TDetailFrame::SetNotifier(const INotifierPtr& notifier)
{
    fNotifier = notifier;
}

void TDetailFrame::tcViewsChange(int tabIdx)
{
    Assert(tabIdx >= 0, "TDetailFrame.tcViewsChange: tab index < 0");
    // The main window selects the tab through the display manager, which also loads the page
    // and selects the matching node of the overview.
    if (fNotifier)
        fNotifier->ChangeDetailPane(tabIdx);
}

void TDetailFrame::tcViewsMouseDown(Qt::MouseButton button, const QPoint& pos,
                                    const QPoint& globalPos)
{
    tcViews->setFocus(Qt::MouseFocusReason);
    const int tabIdx = tcViews->tabAt(pos);
    if (button == Qt::LeftButton) {
        fDragPending = tabIdx >= 0;
        fDragStart = pos;
        return;
    }
    if (button != Qt::RightButton)
        return;
    // The menu's commands act on the selected tab, so the tab under the mouse is selected first.
    if (tabIdx >= 0 && tabIdx != tcViews->currentIndex()) {
        // The index is set silently and the notifier then told once, by the direct call.
        SetTabIndex(tabIdx);
        tcViewsChange(tabIdx);
    }
    // The menu also opens for a click beside the tabs, and then acts on the tab already selected.
    mnuTabs->popup(globalPos);
}

void TDetailFrame::tcViewsMouseMove(Qt::MouseButtons buttons, const QPoint& pos)
{
    if (!fDragPending || !(buttons & Qt::LeftButton))
        return;
    // A small movement during a click is not a drag. With a drag distance of 10, a move by (6, 3)
    // gives 9 and waits; (6, 4) gives 10 and starts.
    if ((pos - fDragStart).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before exec, which runs its own event loop until the drop, so that further moves
    // cannot start a second drag.
    fDragPending = false;
    auto* drag = new QDrag(tcViews);
    auto* data = new QMimeData;
    data->setData(TabDragMimeType(), TabBarToken(tcViews));
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
    drag->deleteLater();
}

bool TDetailFrame::tcViewsDragOver(const QMimeData* data) const
{
    // Data without this format gives an empty array, which does not equal the token. A single tab
    // has nowhere to go.
    return data && data->data(TabDragMimeType()) == TabBarToken(tcViews) && tcViews->count() > 1;
}

// The dragged data names the tab bar but not the tab, so the selected tab is the one moved. With
// tabs A, B, C, D and A selected, a drop on C gives B, C, A, D. The same view stays selected, so
// no page is loaded.
void TDetailFrame::tcViewsDragDrop(const QPoint& pos)
{
    const int target = tcViews->tabAt(pos);
    const int selected = SelectedTab();
    if (target < 0 || selected < 0 || target == selected)
        return;
    const bool old = std::exchange(fSettingIndex, true);
    fViews.move(selected, target);
    tcViews->moveTab(selected, target);
    tcViews->setCurrentIndex(target);
    fSettingIndex = old;
}

bool TDetailFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != tcViews)
        return TTitledFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        Guarded([&] {
            tcViewsMouseDown(e->button(), e->position().toPoint(), e->globalPosition().toPoint());
        });
        // A right click is ours: the tab control would not select the tab.
        return e->button() == Qt::RightButton;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        Guarded([&] { tcViewsMouseMove(e->buttons(), e->position().toPoint()); });
        // The tab bar still gets the move for its own handling.
        return false;
    }
    case QEvent::MouseButtonRelease:
        fDragPending = false;
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Serves both event types, as QDragEnterEvent derives from QDragMoveEvent.
        auto* e = static_cast<QDragMoveEvent*>(event);
        if (tcViewsDragOver(e->mimeData()))
            e->acceptProposedAction();
        else
            e->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        // Checked again at the drop, so that foreign data cannot reorder the tabs.
        if (!tcViewsDragOver(e->mimeData())) {
            e->ignore();
            return true;
        }
        Guarded([&] { tcViewsDragDrop(e->position().toPoint()); });
        e->acceptProposedAction();
        return true;
    }
    default:
        return TTitledFrame::eventFilter(watched, event);
    }
}
