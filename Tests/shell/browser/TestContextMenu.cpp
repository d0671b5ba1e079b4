// Right-clicks in a page, as a user makes them: the menu of the kind of thing under the mouse
// shows, built from the page at once, and the engine's own menu never does.
#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"
#include "Browser.UController.h"
#include "Browser.UIOMgr.h"
#include "Browser.UUIMgr.h"
#include "FrBrowserBase.h"
#include "UActionFactory.h"
#include "UCommandBars.h"
#include "UImageList.h"
#include "ULinkAction.h"
#include "UWBCommandBars.h"

#include "WebTestApp.h"
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{
// Offers one target for each kind of menu. The image sits inside a snippet link, so it is an image
// and part of a link at once. The onclick handlers write to the title, which shows that a link was
// followed, and return false to stop the navigation. The "option" block supplies the page's own
// command, Run It, with its picture.
const QString kPage = QStringLiteral(R"html(<html><body style="margin: 10px">
<p id="text">Plain text to click on, and more text after it.</p>
<p><a id="snippet" class="snippet-link" href="javascript:void(0)"
      onclick="document.title = 'snippet followed'; return false;"><img id="img"
      src="editsnippet.gif" width="32" height="32"></a></p>
<p><a id="help" class="help-link" href="javascript:void(0)">a help link</a></p>
<p><input id="edit" type="text" value="editable"></p>
<div class="option"><img class="option-img" src="editsnippet.gif"><a class="command-link menu-item"
   href="javascript:void(0)" onclick="document.title = 'command run'; return false;">Run It</a></div>
</body></html>)html");

// Joins a browser frame to real popup menus through the handler set in the constructor. The kind
// number the page reports doubles as the ID of the command bar and its menu, and kinds keeps the
// numbers in the order they came.
struct TContextMenuTest : ::testing::Test
{
    QWidget window;
    TBrowserBaseFrame* frame = new TBrowserBaseFrame(&window);
    TWebBrowser* wb = frame->Browser();
    TWBPopupMenuMgr menus;
    TWBCommandBarMgr bars;
    QAction* actLink = TActionFactory::CreateLinkAction(&window);
    QAction* actSelectAll = new QAction(QStringLiteral("Select &All"), &window);
    QList<int> kinds;

    TContextMenuTest()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(frame);
        window.resize(500, 400);
        window.show();
        // Each ID from 0 to 6 gets a menu and a bar under the same number, so the handler can pass
        // on whichever of these kinds arrives. IDs 0 and 4 use the default wrapper.
        for (int kind = 0; kind <= 6; ++kind) {
            TWBPopupMenu* menu = menus.AddMenu(TCommandBarID(kind));
            menu->setObjectName(QStringLiteral("mnuBrowser%1").arg(kind));
            bars.AddCommandBar(TCommandBarID(kind), kind == 0 || kind == 4
                                                        ? new TWBDefaultPopupMenuWrapper(menu)
                                                        : new TWBPopupMenuWrapper(menu));
        }
        TImageList images;
        bars.SetImages(&images);
        // The link action goes to bars 1 and 5 and Select All to 0, 2 and 4, so the two do not
        // meet in one menu.
        bars.AddAction(actLink, TCommandBarIDs{1, 5});
        bars.AddAction(actSelectAll, TCommandBarIDs{0, 2, 4});
        // The kind is recorded before the menu is popped up, so a test that has seen the kind
        // still has to wait for the menu. Setting handled marks the request as dealt with.
        frame->WBController()->UIMgr()->SetOnMenuPopup(
            [this](QObject*, const QPoint& pt, int kind, const THTMLElem& elem, bool& handled) {
                kinds << kind;
                menus.Popup(TCommandBarID(kind), pt, elem);
                handled = true;
            });
        frame->WBController()->IOMgr()->LoadFromString(kPage);
    }

    // Gives the first visible menu by ID, or null when there is none. Tests hide a menu before the
    // next click so that an earlier one is not found here.
    QMenu* ShownMenu()
    {
        for (int kind = 0; kind <= 6; ++kind)
            if (menus.Menu(TCommandBarID(kind))->isVisible())
                return menus.Menu(TCommandBarID(kind));
        return nullptr;
    }

    // Right-clicks at Pt and answers the kind of menu the page asked for.
    int RightClick(const QPoint& pt)
    {
        // Emptied first, so that the entry returned below belongs to this click. When no request
        // arrives within five seconds the answer is -1, which is outside the range 0 to 6 set up
        // above.
        kinds.clear();
        QTest::mouseClick(wb->focusProxy(), Qt::RightButton, {}, pt);
        if (!QTest::qWaitFor([&] { return !kinds.isEmpty(); }, 5000))
            return -1;
        return kinds.first();
    }
};
} // namespace

TEST_F(TContextMenuTest, TheMenuFitsWhatIsUnderTheMouse)
{
    // The image row expects the image kind although a link encloses it, and also the caption for
    // that link, "Display Snippet". A null caption skips the link check.
    const struct
    {
        const char* Id;
        int Kind;
        const char* LinkCaption; // of the link action, in the menus that have it
    } cases[] = {
        {"text", TWBUIMgr::mkDefault, nullptr},
        {"img", TWBUIMgr::mkImage, "Display Snippet"},
        {"edit", TWBUIMgr::mkControl, nullptr},
        {"help", TWBUIMgr::mkAnchor, "Show Help Topic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Id);
        ASSERT_EQ(RightClick(ElementCentre(wb, QLatin1String(c.Id))), c.Kind);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ShownMenu() != nullptr; }, 5000));
        QMenu* menu = ShownMenu();
        EXPECT_EQ(menu, menus.Menu(TCommandBarID(c.Kind)));
        if (c.Kind == TWBUIMgr::mkDefault) {
            // The page's own command, with its picture, from what the page gave with the request.
            QAction* run = nullptr;
            for (QAction* a : menu->actions())
                if (a->isVisible() && a->text() == QLatin1String("Run It"))
                    run = a;
            // The handler in the fixture adds no such action, so finding it shows that the page's
            // option block was turned into a menu item.
            ASSERT_NE(run, nullptr);
            EXPECT_FALSE(run->icon().isNull());
        }
        if (c.LinkCaption) {
            // One link action serves all menus, so its caption has to be updated for the element
            // under the mouse at each popup.
            EXPECT_EQ(actLink->text(), QLatin1String(c.LinkCaption));
            EXPECT_TRUE(actLink->isVisible());
        }
        // Leaves no menu open, so the next round finds its own.
        menu->hide();
    }

    // Selected text under the mouse gives the selection's menu.
    TWBControlHelper::CallFunction(
        wb, QStringLiteral("test"),
        QStringLiteral("function () { var r = document.createRange();"
                       " r.selectNodeContents(document.getElementById('text'));"
                       " var s = window.getSelection(); s.removeAllRanges(); s.addRange(r); }"));
    // The same paragraph gave the default kind in the first case above; the selection is the sole
    // difference.
    EXPECT_EQ(RightClick(ElementCentre(wb, QStringLiteral("text"))), TWBUIMgr::mkTextSelect);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownMenu() != nullptr; }, 5000));
    ShownMenu()->hide();
}

// Goes from the click on the image, through the shared link action, back to the onclick of the
// enclosing link.
TEST_F(TContextMenuTest, ChoosingTheLinkCommandFollowsTheLink)
{
    ASSERT_EQ(RightClick(ElementCentre(wb, QStringLiteral("img"))), TWBUIMgr::mkImage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownMenu() != nullptr; }, 5000));
    QMenu* menu = ShownMenu();
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
        if (a->isVisible() && a->text() == QLatin1String("Display Snippet"))
            item = a;
    ASSERT_NE(item, nullptr);
    menu->hide();
    // Triggered after the menu is hidden, so the action must still know its link once the menu is
    // gone.
    item->trigger();
    // The page runs the click in its own time, so the title is polled for up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return THTMLDOMHelper::GetDocTitle(THTMLDOMHelper::GetDocument(wb)) ==
                   QLatin1String("snippet followed");
        },
        5000));
}

// Calls the frame's Popup with no mouse event. The kind and the menu are checked at once, without
// waiting, so the request has to be complete when Popup returns.
TEST_F(TContextMenuTest, TheKeyboardAsksForThePagesDefaultMenu)
{
    kinds.clear();
    ASSERT_TRUE(frame->HasPopup());
    // Popup takes a screen position, hence the mapping from the browser's coordinates.
    frame->Popup(wb->mapToGlobal(QPoint(20, 20)));
    ASSERT_EQ(kinds, QList<int>{TWBUIMgr::mkDefault});
    QMenu* menu = ShownMenu();
    ASSERT_NE(menu, nullptr);
    QStringList items;
    // Hidden actions are left out. The result shows the order: the bar's action first, then a
    // separator, then the page's command.
    for (QAction* a : menu->actions())
        if (a->isVisible())
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{QStringLiteral("Select &All"), QStringLiteral("-"),
                                  QStringLiteral("Run It")}));
    menu->hide();
}

TEST_F(TContextMenuTest, WithoutAHandlerTheControlsOwnMenuShowsAndNeverTheEngines)
{
    // Removing the handler leaves the browser control's own menu as the one source, and HasPopup
    // must still say yes.
    frame->WBController()->UIMgr()->SetOnMenuPopup({});
    QMenu own;
    own.addAction(QStringLiteral("Own"));
    SetPopupMenu(wb, &own);
    ASSERT_TRUE(frame->HasPopup());
    QTest::mouseClick(wb->focusProxy(), Qt::RightButton, {},
                      ElementCentre(wb, QStringLiteral("text")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return own.isVisible(); }, 5000));
    own.hide();

    // Takes the local menu off the control before it goes out of scope, and leaves nothing to
    // show.
    SetPopupMenu(wb, nullptr);
    EXPECT_FALSE(frame->HasPopup()) << "no handler and no menu: nothing to show";
}
