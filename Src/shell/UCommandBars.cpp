/*
 * Lets a pane's menus and tool bars be filled by number. TCommandBarMgr looks up the wrapper for a
 * number and passes actions, spacers and pictures on to it; the wrapper turns them into menu items
 * or tool buttons. A menu item is separate from the action it runs and carries a guarded pointer
 * to it, which UpdateItems follows to set the item's visibility. Bars must be registered before
 * actions or spacers are added to them, whereas pictures may be set before or after.
 */
#include "UCommandBars.h"

#include "UExceptions.h"
#include "UImageList.h"
#include "UMenus.h"
#include "UToolButtonEx.h"

#include <QMenu>
#include <QToolBar>

namespace
{
// The action an item runs, kept on the item: guarded, since the action may go first.
constexpr const char* kItemAction = "_pelorin_itemAction";
} // namespace

TCommandBarIDs::TCommandBarIDs(std::initializer_list<TCommandBarID> ids)
{
    for (TCommandBarID id : ids)
        Include(id);
}

TCommandBarWrapper::TCommandBarWrapper(QObject* commandBar) : QObject(commandBar) {}

TPopupMenuWrapper::TPopupMenuWrapper(QMenu* menu) : TCommandBarWrapper(menu), fMenu(menu)
{
    Assert(menu != nullptr, "TPopupMenuWrapper.Create: Menu is nil");
    setObjectName(menu->objectName() + QStringLiteral("Wrapper"));
    connect(menu, &QMenu::aboutToShow, this, [this] { AboutToShow(); });
}

void TPopupMenuWrapper::AddAction(QAction* action)
{
    Assert(action != nullptr, "TPopupMenuWrapper.AddAction: Action is nil");
    QAction* item = CreateMenuItem(fMenu, action);
    // Named as the tool buttons are: "mi" + the action's name without its "act".
    QString name = action->objectName();
    // An action named actOpen gives miOpen; a name without the prefix is kept whole, so Open gives
    // miOpen too.
    if (name.startsWith(QLatin1String("act")))
        name = name.mid(3);
    item->setObjectName(QStringLiteral("mi") + name);
    BindItem(item, action);
    fMenu->addAction(item);
}

void TPopupMenuWrapper::AddSpacer()
{
    QAction* item = CreateSpacer(fMenu);
    item->setObjectName(QStringLiteral("miSpacer"));
    fMenu->addAction(item);
}

void TPopupMenuWrapper::SetImages(TImageList* images)
{
    // The items show their actions' own pictures; the list is where pictures of items made
    // later, for one showing, come from.
    fImages = images;
}

void TPopupMenuWrapper::UpdateItems()
{
    PopupHook();
    if (fUpdateActions)
        fUpdateActions();
    // Taken after the hooks, so items they add are covered. The list holds plain pointers, so no
    // action's update may delete an item.
    const QList<QAction*> items = fMenu->actions();
    for (QAction* item : items) {
        QAction* action = ItemAction(item);
        if (action == nullptr)
            continue;
        if (auto* updatable = dynamic_cast<IUpdatableAction*>(action))
            updatable->Update();
    }
    // Read the states only when every update has run: one action's update may change another.
    for (QAction* item : items) {
        if (const QAction* action = ItemAction(item))
            item->setVisible(action->isEnabled());
    }
}

QAction* TPopupMenuWrapper::ItemAction(const QAction* item)
{
    if (item == nullptr)
        return nullptr;
    // An item that was never bound has no such property, and one whose action was destroyed holds
    // a cleared pointer; both come out null, and UpdateItems leaves their visibility alone.
    return item->property(kItemAction).value<QPointer<QAction>>().data();
}

void TPopupMenuWrapper::BindItem(QAction* item, QAction* action)
{
    item->setProperty(kItemAction, QVariant::fromValue(QPointer<QAction>(action)));
}

void TPopupMenuWrapper::AboutToShow()
{
    UpdateItems();
}

TToolBarWrapper::TToolBarWrapper(QToolBar* toolBar) : TCommandBarWrapper(toolBar), fToolBar(toolBar)
{
    Assert(toolBar != nullptr, "TToolBarWrapper.Create: ToolBar is nil");
    setObjectName(toolBar->objectName() + QStringLiteral("Wrapper"));
}

void TToolBarWrapper::AddAction(QAction* action)
{
    TToolButtonEx::NewHostedButton(fToolBar, action);
}

void TToolBarWrapper::AddSpacer()
{
    TToolButtonEx::NewHostedSeparator(fToolBar);
}

void TToolBarWrapper::SetImages(TImageList* images)
{
    // No list, or a size with a side of zero or less, leaves the bar's icon size as it is.
    if (images != nullptr && images->Size().isValid() && !images->Size().isEmpty())
        fToolBar->setIconSize(images->Size());
}

void TCommandBarMgr::AddCommandBar(TCommandBarID id, TCommandBarWrapper* commandBar)
{
    Assert(commandBar != nullptr, "TCommandBarMgr.AddCommandBar: CommandBar is nil");
    fCommandBars.insert(id, commandBar);
    commandBar->SetImages(fImageList);
}

TCommandBarWrapper* TCommandBarMgr::Find(TCommandBarID id) const
{
    // An unknown number and a wrapper destroyed with its bar both give null, so the callers'
    // assertions catch either.
    return fCommandBars.value(id).data();
}

void TCommandBarMgr::AddAction(QAction* action, TCommandBarID id)
{
    TCommandBarWrapper* bar = Find(id);
    Assert(bar != nullptr, "TCommandBarMgr.AddAction: ID not found");
    bar->AddAction(action);
}

void TCommandBarMgr::AddAction(QAction* action, const TCommandBarIDs& ids)
{
    // Counts in an int because a TCommandBarID would wrap from 255 to 0 and never end the loop.
    // Bars are served in rising order, once each: {3, 1, 3} reaches 1, then 3.
    for (int id = 0; id <= 255; ++id)
        if (ids.Contains(TCommandBarID(id)))
            AddAction(action, TCommandBarID(id));
}

void TCommandBarMgr::AddSpacer(TCommandBarID id)
{
    TCommandBarWrapper* bar = Find(id);
    Assert(bar != nullptr, "TCommandBarMgr.AddSpacer: ID not found");
    bar->AddSpacer();
}

void TCommandBarMgr::AddSpacer(const TCommandBarIDs& ids)
{
    for (int id = 0; id <= 255; ++id)
        if (ids.Contains(TCommandBarID(id)))
            AddSpacer(TCommandBarID(id));
}

void TCommandBarMgr::SetImages(TImageList* images)
{
    fImageList = images;
    // Destroyed bars stay in the table as null pointers.
    for (const QPointer<TCommandBarWrapper>& bar : std::as_const(fCommandBars))
        if (bar)
            bar->SetImages(images);
}
