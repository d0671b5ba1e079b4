/*
 * Supplies popup menus for a browser control, with items that depend on an HTML element.
 * TWBPopupMenuMgr finds a menu by ID, stores the element in it and asks it to pop up; the menu
 * first queries its wrapper, which updates the items and cancels when no command would be visible.
 * The wrapper for the default menu also adds temporary items for links marked in the page, and
 * removes them at the next update. Pictures come from one shared GIF list, which grows as pages
 * name new ones.
 */
#include "UWBCommandBars.h"

#include "UExceptions.h"
#include "UGIFImageList.h"
#include "ULinkAction.h"
#include "UMenus.h"

#include <QCoreApplication>
#include <QUrl>
#include <iterator>

namespace
{
TGIFImageList* gSharedImages = nullptr;

void FreeSharedImages()
{
    // Pictures must go while the application object still exists.
    delete gSharedImages;
    // Reset so that a later request makes a new list and does not use the deleted one.
    gSharedImages = nullptr;
}

QString MenuName(TCommandBarID id)
{
    static const char* const names[] = {"mnuWBDefault", "mnuWBImage",  "mnuWBControl", "mnuWBTable",
                                        "mnuWBTextSel", "mnuWBAnchor", "mnuWBUnknown"};
    // IDs 0 to 6 pick a name from the table; others get their number, so 9 gives mnuWB9.
    if (id < std::size(names))
        return QString::fromLatin1(names[id]);
    return QStringLiteral("mnuWB") + QString::number(id);
}

// A page's text as a menu caption: an ampersand is shown, not taken as a mnemonic.
QString CaptionFromText(const QString& text)
{
    QString caption = text;
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}
} // namespace

TGIFImageList& WBSharedImageList()
{
    if (gSharedImages == nullptr) {
        gSharedImages = new TGIFImageList;
        // The routine runs when the application object is destroyed. Without such an object
        // nothing is registered, and the list stays until the process ends.
        if (QCoreApplication::instance() != nullptr)
            qAddPostRoutine(FreeSharedImages);
    }
    return *gSharedImages;
}

void TWBCommandBarMgr::SetImages(TImageList* images)
{
    TGIFImageList& shared = WBSharedImageList();
    shared.Clear();
    if (images != nullptr && images != &shared)
        shared.Assign(*images);
    // The base class gets the shared list, not the caller's, because OptionImageIndex can add a
    // page's pictures only to a TGIFImageList.
    TCommandBarMgr::SetImages(&shared);
}

TWBPopupMenu::TWBPopupMenu(QWidget* parent) : QMenu(parent) {}

// True means that the menu was opened, not that a command was chosen, since popup returns without
// waiting. A menu without a query handler is shown as it is.
bool TWBPopupMenu::Popup(const QPoint& pt)
{
    bool cancel = false;
    if (fOnQueryPopup)
        fOnQueryPopup(this, cancel);
    if (cancel)
        return false;
    popup(pt);
    return true;
}

TWBPopupMenuMgr::TWBPopupMenuMgr(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("WBPopupMenuMgr"));
}

TWBPopupMenuMgr::~TWBPopupMenuMgr() = default;

TWBPopupMenu* TWBPopupMenuMgr::AddMenu(TCommandBarID id)
{
    Assert(fMenus.count(id) == 0, "TWBPopupMenuMgr.AddMenu: ID already exists");
    // The menu has no parent widget and belongs to the map; callers get a plain pointer that they
    // must not delete.
    auto menu = std::make_unique<TWBPopupMenu>();
    menu->setObjectName(MenuName(id));
    TWBPopupMenu* result = menu.get();
    fMenus.emplace(id, std::move(menu));
    return result;
}

TWBPopupMenu* TWBPopupMenuMgr::Menu(TCommandBarID id) const
{
    const auto it = fMenus.find(id);
    return it == fMenus.end() ? nullptr : it->second.get();
}

void TWBPopupMenuMgr::Popup(TCommandBarID id, const QPoint& pt, const THTMLElem& elem)
{
    TWBPopupMenu* menu = Menu(id);
    if (menu == nullptr)
        return;
    // Must come before Popup, whose query makes the wrapper read the element back through
    // HTMLElem. An ID without a menu is ignored.
    menu->SetHTMLElem(elem);
    menu->Popup(pt);
}

TWBPopupMenuWrapper::TWBPopupMenuWrapper(QMenu* menu) : TPopupMenuWrapper(menu)
{
    if (auto* wbMenu = qobject_cast<TWBPopupMenu*>(menu)) {
        // The handler captures this wrapper, so the wrapper must exist whenever the menu is asked
        // to pop up.
        wbMenu->SetOnQueryPopup([this](QObject*, bool& cancel) {
            UpdateItems();
            cancel = !HasVisibleCommand();
            // Set only when the menu will really open. A cancelled popup never reaches
            // AboutToShow, and a flag left set would make the next showing skip its update.
            fUpdatedForShow = !cancel;
        });
    }
}

THTMLElem TWBPopupMenuWrapper::HTMLElem() const
{
    const auto* wbMenu = qobject_cast<const TWBPopupMenu*>(Menu());
    return wbMenu != nullptr ? wbMenu->HTMLElem() : THTMLElem();
}

void TWBPopupMenuWrapper::PopupHook()
{
    const THTMLElem elem = HTMLElem();
    const QList<QAction*> items = Menu()->actions();
    // Items whose action is not a TLinkAction are left as they are.
    for (QAction* item : items)
        if (auto* link = qobject_cast<TLinkAction*>(ItemAction(item)))
            link->SetLink(elem);
}

void TWBPopupMenuWrapper::AboutToShow()
{
    // The query before showing has just brought the items up to date; a second round would
    // only ask the page the same questions again.
    if (fUpdatedForShow) {
        // Good for one showing only: a menu opened later without the query still gets its update
        // from the base class.
        fUpdatedForShow = false;
        return;
    }
    TPopupMenuWrapper::AboutToShow();
}

// Separators and items captioned "-" do not count, so a menu left with nothing but spacers is
// treated as empty.
bool TWBPopupMenuWrapper::HasVisibleCommand() const
{
    const QList<QAction*> items = Menu()->actions();
    for (const QAction* item : items)
        if (item->isVisible() && !item->isSeparator() && item->text() != QLatin1String("-"))
            return true;
    return false;
}

TWBTempMenuItem::TWBTempMenuItem(QObject* menu) : QAction(menu)
{
    setObjectName(QStringLiteral("miPageCommand"));
}

// Makes the item the owner, so that deleting the temporary item also deletes its action.
void TWBTempMenuItem::TakeAction(QAction* action)
{
    action->setParent(this);
}

// The order matters. Old page items go first, so the inherited hook does not touch them; new ones
// come last, because that hook would point their link actions at the menu's element and not at
// their own anchors.
void TWBDefaultPopupMenuWrapper::PopupHook()
{
    RemoveTempItems();
    TWBPopupMenuWrapper::PopupHook();
    AddPageCommands();
}

void TWBDefaultPopupMenuWrapper::RemoveTempItems()
{
    // Works on a copy of the list, because deleting an action also takes it out of the menu. The
    // cast picks out temporary items by type, so the permanent ones stay.
    const QList<QAction*> items = Menu()->actions();
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (auto* temp = qobject_cast<TWBTempMenuItem*>(*it))
            delete temp;
}

void TWBDefaultPopupMenuWrapper::AddPageCommands()
{
    const THTMLDoc doc = THTMLDOMHelper::DocumentFromElem(HTMLElem());
    if (doc.IsNil())
        return;
    THTMLElemList commands;
    THTMLElemList helps;
    const THTMLElemList anchors = TAnchors::GetAllAnchors(doc);
    // Commands and help links are gathered separately so that commands come first, whatever their
    // order in the page. An anchor needs the menu-item class and one of these two kinds; the rest
    // are passed over.
    for (const THTMLElem& anchor : anchors) {
        if (!THTMLDOMHelper::ElemHasClass(anchor, QStringLiteral("menu-item")))
            continue;
        switch (TAnchors::AnchorKind(anchor)) {
        case TAnchorKind::akCommand:
            commands.append(anchor);
            break;
        case TAnchorKind::akHelp:
            helps.append(anchor);
            break;
        default:
            break;
        }
    }
    AddTempItems(commands);
    AddTempItems(helps);
}

void TWBDefaultPopupMenuWrapper::AddTempItems(const THTMLElemList& anchors)
{
    if (anchors.isEmpty())
        return;
    // The spacer is a TWBTempMenuItem as well, so RemoveTempItems clears it together with the
    // items it introduces.
    auto* spacer = CreateSpacer<TWBTempMenuItem>(Menu());
    spacer->setObjectName(QStringLiteral("miPageSpacer"));
    Menu()->addAction(spacer);
    for (const THTMLElem& anchor : anchors) {
        if (!THTMLDOMHelper::ElemIsVisible(anchor))
            continue;
        auto* item = CreateMenuItem<TWBTempMenuItem>(Menu());
        auto* action = new TLinkAction(item);
        item->TakeAction(action);
        action->SetLink(anchor);
        action->setText(CaptionFromText(TAnchors::GetInnerText(anchor)));
        const int imageIndex = OptionImageIndex(anchor);
        item->SetImageIndex(imageIndex);
        // An index of -1 means that no picture was found, and the action then stays without an
        // icon.
        if (imageIndex >= 0 && Images() != nullptr)
            action->setIcon(Images()->Icon(imageIndex));
        LinkMenuItem(item, action);
        BindItem(item, action);
        Menu()->addAction(item);
    }
}

// Looks for an enclosing div of class option, then for a span, and uses the first image in it with
// the class option-img. A result of -1 stands for no picture at every step that fails.
int TWBDefaultPopupMenuWrapper::OptionImageIndex(const THTMLElem& anchor) const
{
    const QString option = QStringLiteral("option");
    THTMLElem parent = THTMLDOMHelper::ParentElem(anchor, QStringLiteral("div"), option);
    if (parent.IsNil())
        parent = THTMLDOMHelper::ParentElem(anchor, QStringLiteral("span"), option);
    if (parent.IsNil())
        return -1;
    // Adding a picture by name needs a GIF list; with another kind of list, or none, the cast
    // gives null.
    auto* gifs = dynamic_cast<TGIFImageList*>(Images());
    if (gifs == nullptr)
        return -1;
    const THTMLElemList images = TImageTags::GetAllImageTags(parent);
    for (const THTMLElem& img : images) {
        if (!THTMLDOMHelper::ElemHasClass(img, QStringLiteral("option-img")))
            continue;
        const QString src = TImageTags::GetSrc(img);
        // Takes what follows the last slash and decodes it: icons/my%20pic.gif gives "my pic.gif".
        // Without a slash lastIndexOf returns -1, so mid starts at 0 and keeps the whole text.
        const QString name =
            QUrl::fromPercentEncoding(src.mid(src.lastIndexOf(QLatin1Char('/')) + 1).toUtf8());
        return gifs->AddGIFImage(name);
    }
    return -1;
}
