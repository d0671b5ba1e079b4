// The browser's pop-up menus over real pages: which commands show for the element under the
// mouse, the page's own commands and their pictures, and the link action.
#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"
#include "Browser.UIOMgr.h"
#include "UActionFactory.h"
#include "UGIFImageList.h"
#include "UHTMLDOMHelper.h"
#include "ULinkAction.h"
#include "UWBCommandBars.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// Links of every kind, plain text and a picture inside a snippet link whose click shows in the
// title. No link leads anywhere: their onclick handlers stand in for the program's.
const char* const kLinksPage = R"html(<html><head><title>start</title></head><body>
<p id="text">Plain text</p>
<a id="external" class="external-link" href="javascript:void(0)">e</a>
<a id="snippet" class="snippet-link" href="javascript:void(0)"
   onclick="document.title='snippet followed'"><img id="img" src="editsnippet.gif"></a>
<a id="category" class="category-link" href="javascript:void(0)">c</a>
<a id="command" class="command-link" href="javascript:void(0)">x</a>
<a id="help" class="help-link" href="javascript:void(0)">h</a>
<a id="unknown" href="javascript:void(0)">u</a>
<a id="both" class="help-link command-link" href="javascript:void(0)">b</a>
</body></html>)html";

// Page commands: two command links, one of them hidden, and a link of another kind that is not
// offered.
const char* const kHiddenCommandPage = R"html(<html><body><p id="text">Text</p>
<div class="option"><img class="option-img" src="editsnippet.gif"
  ><a class="command-link menu-item" href="javascript:void(0)">Run &amp; Check</a></div>
<div class="option" style="display:none"><img class="option-img" src="editsnippet.gif"
  ><a class="command-link menu-item" href="javascript:void(0)">Hidden</a></div>
<a class="snippet-link menu-item" href="javascript:void(0)">Not offered</a>
</body></html>)html";

// Page commands of both kinds, in page order within each kind; the two command links share a
// picture, the help link's parent is no option and so it has none.
const char* const kSharedPicturePage = R"html(<html><body><p id="text">Text</p>
<a class="help-link menu-item" href="javascript:void(0)">Help First</a>
<span class="option"><img class="option-img" src="editsnippet.gif"
  ><a class="command-link menu-item" href="javascript:void(0)">Add</a></span>
<div class="option"><img class="option-img" src="./EditSnippet.gif"
  ><a class="command-link menu-item" href="javascript:void(0)">Edit</a></div>
</body></html>)html";

QStringList VisibleItems(const QMenu& menu)
{
    QStringList result;
    for (const QAction* item : menu.actions())
        if (item->isVisible())
            result << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return result;
}

QList<TWBTempMenuItem*> TempItems(const QMenu& menu)
{
    QList<TWBTempMenuItem*> result;
    for (QAction* item : menu.actions())
        if (auto* temp = qobject_cast<TWBTempMenuItem*>(item))
            result << temp;
    return result;
}

struct TBrowserMenus : ::testing::Test
{
    TWebBrowser wb;
    TWBIOMgr io{&wb};
    QObject owner;
    TWBPopupMenuMgr menus;
    TWBCommandBarMgr bars;
    QAction* actCopy = new QAction(QStringLiteral("&Copy"), &owner);
    QAction* actSelectAll = new QAction(QStringLiteral("Select &All"), &owner);
    QAction* actLink = TActionFactory::CreateLinkAction(&owner);

    TBrowserMenus()
    {
        wb.resize(400, 300);
        wb.show();
        // As the main window fills them: the link action into the anchor and image menus, the
        // commands into every menu.
        for (TCommandBarID id : {WBMenuKind::Default, WBMenuKind::Image, WBMenuKind::Anchor}) {
            TWBPopupMenu* menu = menus.AddMenu(id);
            if (id == WBMenuKind::Default)
                bars.AddCommandBar(id, new TWBDefaultPopupMenuWrapper(menu));
            else
                bars.AddCommandBar(id, new TWBPopupMenuWrapper(menu));
        }
        bars.AddAction(actLink, TCommandBarIDs{WBMenuKind::Image, WBMenuKind::Anchor});
        bars.AddSpacer(TCommandBarIDs{WBMenuKind::Image, WBMenuKind::Anchor});
        bars.AddAction(actCopy, TCommandBarIDs{WBMenuKind::Default, WBMenuKind::Anchor});
        bars.AddAction(actSelectAll, TCommandBarIDs{WBMenuKind::Default, WBMenuKind::Anchor});
        TImageList images;
        images.Add(QIcon());
        bars.SetImages(&images);
    }

    ~TBrowserMenus() override
    {
        for (TCommandBarID id : {WBMenuKind::Default, WBMenuKind::Image, WBMenuKind::Anchor})
            menus.Menu(id)->hide();
    }

    THTMLElem Elem(const char* id)
    {
        return THTMLDOMHelper::GetElementById(THTMLDOMHelper::GetDocument(&wb),
                                              QString::fromLatin1(id));
    }

    // Asks for the menu of the kind over the element; the menu that shows, or null.
    TWBPopupMenu* Show(TCommandBarID kind, const char* elemId)
    {
        TWBPopupMenu* menu = menus.Menu(kind);
        menu->hide();
        menus.Popup(kind, QPoint(20, 20), Elem(elemId));
        return menu->isVisible() ? menu : nullptr;
    }
};
} // namespace

TEST_F(TBrowserMenus, DisabledCommandsAreLeftOutAndANoCommandMenuNeverShows)
{
    io.LoadFromString(QString::fromLatin1(kLinksPage));
    const struct
    {
        bool Copy, SelectAll;
        QStringList Expected; // empty: no menu at all
    } cases[] = {
        {false, false, {}},
        {false, true, {"Select &All"}},
        {true, true, {"&Copy", "Select &All"}},
    };
    for (const auto& c : cases) {
        actCopy->setEnabled(c.Copy);
        actSelectAll->setEnabled(c.SelectAll);
        const TWBPopupMenu* menu = Show(WBMenuKind::Default, "text");
        if (c.Expected.isEmpty())
            EXPECT_EQ(menu, nullptr);
        else
            EXPECT_EQ(menu ? VisibleItems(*menu) : QStringList(), c.Expected);
    }
    // Over plain text the anchor menu has only separators once its link command hides.
    actCopy->setEnabled(false);
    actSelectAll->setEnabled(false);
    EXPECT_EQ(Show(WBMenuKind::Anchor, "text"), nullptr);
    EXPECT_FALSE(actLink->isVisible());
    EXPECT_FALSE(actLink->isEnabled());
}

TEST_F(TBrowserMenus, LinkCommandSaysWhatTheEnclosingLinkDoes)
{
    io.LoadFromString(QString::fromLatin1(kLinksPage));
    actCopy->setEnabled(false);
    actSelectAll->setEnabled(false);
    const struct
    {
        const char* ElemId;
        const char* Caption; // null: the command is not offered and the menu does not show
    } cases[] = {
        {"external", "Open Link In Browser"},
        {"snippet", "Display Snippet"},
        {"img", "Display Snippet"},
        {"category", "Display Category"},
        {"command", "Execute Command"},
        {"help", "Show Help Topic"},
        {"unknown", "Open Link"},
        {"both", "Execute Command"},
        {"text", nullptr},
    };
    for (const auto& c : cases) {
        const TWBPopupMenu* menu = Show(WBMenuKind::Anchor, c.ElemId);
        if (c.Caption == nullptr) {
            EXPECT_EQ(menu, nullptr) << c.ElemId;
            EXPECT_EQ(actLink->text(), QString()) << c.ElemId;
            continue;
        }
        ASSERT_NE(menu, nullptr) << c.ElemId;
        EXPECT_EQ(VisibleItems(*menu), (QStringList{QString::fromLatin1(c.Caption), "-"}))
            << c.ElemId;
    }
}

TEST_F(TBrowserMenus, LinkCommandFollowsTheLinkUnlessAHandlerTakesOver)
{
    io.LoadFromString(QString::fromLatin1(kLinksPage));
    ASSERT_NE(Show(WBMenuKind::Image, "img"), nullptr);
    EXPECT_EQ(actLink->text(), QStringLiteral("Display Snippet"));
    menus.Menu(WBMenuKind::Image)->findChild<QAction*>(QStringLiteral("miLink"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return (THTMLDOMHelper::GetDocTitle(THTMLDOMHelper::GetDocument(&wb))) ==
                   (QStringLiteral("snippet followed"));
        },
        5000));

    // With a handler of the program's own, the page's link handling does not run.
    io.LoadFromString(QString::fromLatin1(kLinksPage));
    int handled = 0;
    auto* own =
        qobject_cast<TLinkAction*>(TActionFactory::CreateLinkAction(&owner, [&](QAction* sender) {
            ++handled;
            EXPECT_EQ(sender->text(), QStringLiteral("Display Snippet"));
        }));
    ASSERT_NE(own, nullptr);
    own->SetLink(Elem("img"));
    own->Update();
    ASSERT_TRUE(own->isEnabled());
    own->trigger();
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(THTMLDOMHelper::GetDocTitle(THTMLDOMHelper::GetDocument(&wb)),
              QStringLiteral("start"));
}

TEST_F(TBrowserMenus, VisiblePageCommandsFollowASeparatorAndAreNotRepeated)
{
    io.LoadFromString(QString::fromLatin1(kHiddenCommandPage));
    const QStringList expected{"&Copy", "Select &All", "-", "Run && Check"};
    for (int showing = 1; showing <= 2; ++showing) {
        const TWBPopupMenu* menu = Show(WBMenuKind::Default, "text");
        ASSERT_NE(menu, nullptr) << showing;
        EXPECT_EQ(VisibleItems(*menu), expected) << showing;
        EXPECT_EQ(TempItems(*menu).size(), 2) << showing; // the separator and the one command
    }
    // Nothing of the program's is enabled: the page's command alone still makes a menu.
    actCopy->setEnabled(false);
    actSelectAll->setEnabled(false);
    const TWBPopupMenu* menu = Show(WBMenuKind::Default, "text");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(VisibleItems(*menu), (QStringList{"-", "Run && Check"}));

    // A page without commands takes the last page's away.
    io.LoadFromString(QString::fromLatin1(kLinksPage));
    EXPECT_EQ(Show(WBMenuKind::Default, "text"), nullptr);
    EXPECT_TRUE(TempItems(*menus.Menu(WBMenuKind::Default)).isEmpty());
}

TEST_F(TBrowserMenus, PageCommandsSharingAPictureShareOneImage)
{
    io.LoadFromString(QString::fromLatin1(kSharedPicturePage));
    const int before = WBSharedImageList().Count();
    for (int showing = 1; showing <= 2; ++showing) {
        const TWBPopupMenu* menu = Show(WBMenuKind::Default, "text");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(VisibleItems(*menu),
                  (QStringList{"&Copy", "Select &All", "-", "Add", "Edit", "-", "Help First"}));
        const QList<TWBTempMenuItem*> temps = TempItems(*menu);
        ASSERT_EQ(temps.size(), 5);
        EXPECT_EQ(temps[1]->ImageIndex(), before);
        EXPECT_EQ(temps[2]->ImageIndex(), before);
        EXPECT_FALSE(temps[1]->icon().isNull());
        EXPECT_EQ(temps[4]->ImageIndex(), -1);
        EXPECT_EQ(WBSharedImageList().Count(), before + 1);
    }
}
