// The command-bar manager and its wrappers, the image lists and the donation action: what needs
// no page.
#include "UCommandBars.h"
#include "UDonateAction.h"
#include "UExceptions.h"
#include "UGIFImageList.h"
#include "UPlatformErrors.h"
#include "UProtocols.h"
#include "UToolButtonEx.h"
#include "UWBCommandBars.h"

#include "Assertions.h"
#include <QMenu>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>
#include <vector>

namespace
{
// One flat colour per picture, so a test can tell from a single pixel which picture a list hands
// back.
QIcon Solid(Qt::GlobalColor colour)
{
    QPixmap pm(16, 16);
    pm.fill(colour);
    return QIcon(pm);
}

// What a menu would show: the captions of its visible items, "-" for a separator.
QStringList VisibleItems(const QMenu& menu)
{
    // The captions come in the menu's own order, so comparing the result also checks the order in
    // which items were added.
    QStringList result;
    for (const QAction* item : menu.actions())
        if (item->isVisible())
            result << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return result;
}

// An action that keeps count of its updates and takes its enabled state from a flag.
class TCountingAction : public QAction, public IUpdatableAction
{
public:
    using QAction::QAction;
    // The state is written on each call, so whatever the previous showing left behind is
    // overwritten.
    void Update() override
    {
        ++Updates;
        setEnabled(EnableOnUpdate);
    }
    int Updates = 0;
    // Takes effect at the next Update, not when it is set: changing it leaves the action as it is
    // until the menu is about to show.
    bool EnableOnUpdate = true;
};
} // namespace

TEST(CommandBarMgr, NumbersNeverRegisteredFailTheirAssertion)
{
    QMenu menu;
    TCommandBarMgr mgr;
    // Number 1 is the one bar registered here; the calls below use 2, 0, 200 and 255, which have
    // no bar.
    mgr.AddCommandBar(1, new TPopupMenuWrapper(&menu));
    QAction action(QStringLiteral("Copy"));
    const struct
    {
        const char* Name;
        // Held as a closure so that the call is made inside AssertionOf, whose result is then
        // compared with Expected.
        std::function<void()> Call;
        const char* Expected;
    } cases[] = {
        {"action", [&] { mgr.AddAction(&action, 2); }, "TCommandBarMgr.AddAction: ID not found"},
        {"spacer", [&] { mgr.AddSpacer(0); }, "TCommandBarMgr.AddSpacer: ID not found"},
        {"action in a set",
         [&] {
             // Bar 1 exists and 200 does not: one unknown member is enough for the call with the
             // whole set to assert.
             mgr.AddAction(&action, TCommandBarIDs{1, 200});
         },
         "TCommandBarMgr.AddAction: ID not found"},
        {"spacer in a set", [&] { mgr.AddSpacer(TCommandBarIDs{255}); },
         "TCommandBarMgr.AddSpacer: ID not found"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AssertionOf(c.Call), QString::fromLatin1(c.Expected)) << c.Name;
}

TEST(CommandBarMgr, SetsReachEveryMemberAndImagesReachEveryBar)
{
    QMenu menu1, menu2, menu3;
    menu1.setObjectName(QStringLiteral("mnu1"));
    auto* w1 = new TPopupMenuWrapper(&menu1);
    auto* w2 = new TPopupMenuWrapper(&menu2);
    auto* w3 = new TPopupMenuWrapper(&menu3);
    TImageList images;
    TCommandBarMgr mgr;
    mgr.SetImages(&images);
    // The numbers are far apart, 0, 7 and 255, so a set has to be matched by bar number and not by
    // the order of registration.
    mgr.AddCommandBar(0, w1);
    mgr.AddCommandBar(7, w2);
    mgr.AddCommandBar(255, w3);
    // A bar registered after the images were set gets them too.
    EXPECT_EQ(w1->Images(), &images);

    QAction copy(QStringLiteral("&Copy"));
    copy.setObjectName(QStringLiteral("actCopy"));
    // This set leaves out bar 7 and the spacer's set leaves out bar 0, so the three menus differ:
    // the action alone, the separator alone, and both in the order of the two calls.
    mgr.AddAction(&copy, TCommandBarIDs{0, 255});
    mgr.AddSpacer(TCommandBarIDs{7, 255});
    EXPECT_EQ(VisibleItems(menu1), QStringList{QStringLiteral("&Copy")});
    EXPECT_EQ(VisibleItems(menu2), QStringList{QStringLiteral("-")});
    EXPECT_EQ(VisibleItems(menu3), (QStringList{QStringLiteral("&Copy"), QStringLiteral("-")}));
    // The menu item is found under a name derived from the action's, with the act prefix
    // exchanged: actCopy gives miCopy.
    EXPECT_NE(menu1.findChild<QAction*>(QStringLiteral("miCopy")), nullptr);

    TImageList other;
    // Setting a second list has to replace the first in bars that are already registered.
    mgr.SetImages(&other);
    for (const TPopupMenuWrapper* w : {w1, w2, w3})
        EXPECT_EQ(w->Images(), &other);
}

// A disabled command is left out, not greyed; the form's hook and each action's own update run
// before the states are read, every time the menu is about to show.
TEST(PopupMenuWrapper, ShowsExactlyTheItemsWhoseActionIsEnabled)
{
    QMenu menu;
    auto* wrapper = new TPopupMenuWrapper(&menu);
    QAction plain(QStringLiteral("Plain"));
    QAction hooked(QStringLiteral("Hooked"));
    TCountingAction own(QStringLiteral("Own"));
    wrapper->AddAction(&plain);
    wrapper->AddSpacer();
    wrapper->AddAction(&hooked);
    wrapper->AddAction(&own);
    // The hook reads this through a reference, so a row changes what the hook does without
    // installing another one.
    bool hookEnables = false;
    int hookRuns = 0;
    wrapper->SetUpdateActionsHook([&] {
        ++hookRuns;
        hooked.setEnabled(hookEnables);
    });

    // A separator stays whatever happens to the items around it: with Plain disabled, the second
    // row still begins with "-".
    const struct
    {
        bool PlainEnabled, HookEnables, OwnEnables;
        QStringList Expected;
    } cases[] = {
        {true, false, false, {"Plain", "-"}},
        {false, true, false, {"-", "Hooked"}},
        {false, false, true, {"-", "Own"}},
        {true, true, true, {"Plain", "-", "Hooked", "Own"}},
    };
    int showings = 0;
    for (const auto& c : cases) {
        // Plain is set directly, Hooked by the hook and Own by its Update. Hooked is left enabled
        // by the second row, so the third row's result holds only if the hook has run again before
        // the states are read.
        plain.setEnabled(c.PlainEnabled);
        hookEnables = c.HookEnables;
        own.EnableOnUpdate = c.OwnEnables;
        // Shown for real: the update runs from the menu's own about-to-show.
        menu.popup(QPoint(10, 10));
        ++showings;
        EXPECT_EQ(VisibleItems(menu), c.Expected) << showings;
        // Hidden again so that the next popup is a new showing and raises about-to-show once more.
        menu.hide();
    }
    // Four rows make four showings, and the hook and the action's Update must each have run four
    // times; a second run within one showing would fail here as well.
    EXPECT_EQ(hookRuns, showings);
    EXPECT_EQ(own.Updates, showings);
}

TEST(ToolBarWrapper, AddsOurButtonsAndFixedSeparatorsAndTakesTheImageSize)
{
    QToolBar bar;
    auto* wrapper = new TToolBarWrapper(&bar);
    TCommandBarMgr mgr;
    mgr.AddCommandBar(1, wrapper);
    QAction collapse(QStringLiteral("Collapse"));
    collapse.setObjectName(QStringLiteral("actCollapseTree"));
    mgr.AddAction(&collapse, 1);
    mgr.AddSpacer(1);
    // The size is given explicitly, because the bar has to take its icon size from the list.
    TImageList images(QSize(20, 20));
    mgr.SetImages(&images);
    bar.show();
    // Widths and positions are settled when the bar is laid out and on screen, so the geometry
    // checks below have to wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

    // The button's name follows the action's in the same way as in menus: actCollapseTree gives
    // tbCollapseTree.
    auto* button = bar.findChild<TToolButtonEx*>(QStringLiteral("tbCollapseTree"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->defaultAction(), &collapse);
    auto* sep = bar.findChild<QWidget*>(QStringLiteral("tbSeparator"));
    ASSERT_NE(sep, nullptr);
    EXPECT_EQ(sep->width(), TToolButtonEx::SeparatorSize);
    // The separator was added after the button, so it has to lie to its right.
    EXPECT_GT(sep->x(), button->x());
    EXPECT_EQ(bar.iconSize(), QSize(20, 20));
}

TEST(WBPopupMenu, QueryDecidesWhetherTheMenuShows)
{
    TWBPopupMenu menu;
    menu.addAction(QStringLiteral("Item"));
    for (const bool cancel : {true, false}) {
        int asked = 0;
        // The hook is set anew in both passes, since it refers to a counter that lives for one
        // pass.
        menu.SetOnQueryPopup([&](QObject* sender, bool& c) {
            ++asked;
            EXPECT_EQ(sender, &menu);
            // The hook answers through its reference parameter: true cancels, in which case Popup
            // returns false and the menu stays hidden.
            c = cancel;
        });
        EXPECT_EQ(menu.Popup(QPoint(5, 5)), !cancel);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(menu.isVisible(), !cancel);
        menu.hide();
    }
}

TEST(WBPopupMenuMgr, OneMenuPerKindAndPopupOfAnUnknownKindDoesNothing)
{
    TWBPopupMenuMgr mgr;
    TWBPopupMenu* image = mgr.AddMenu(WBMenuKind::Image);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->objectName(), QStringLiteral("mnuWBImage"));
    EXPECT_EQ(mgr.Menu(WBMenuKind::Image), image);
    EXPECT_EQ(mgr.Menu(WBMenuKind::Anchor), nullptr);
    EXPECT_EQ(AssertionOf([&] { mgr.AddMenu(WBMenuKind::Image); }),
              QStringLiteral("TWBPopupMenuMgr.AddMenu: ID already exists"));
    image->addAction(QStringLiteral("Item"));
    // Anchor has no menu here, so the call must neither open the image menu in its place nor fail.
    mgr.Popup(WBMenuKind::Anchor, QPoint(5, 5), THTMLElem());
    EXPECT_FALSE(image->isVisible());
    mgr.Popup(WBMenuKind::Image, QPoint(5, 5), THTMLElem());
    EXPECT_TRUE(image->isVisible());
    image->hide();
}

TEST(GIFImageList, EachPictureOnceByNameIgnoringCase)
{
    TGIFImageList list;
    // With one picture already in the list, the first GIF must get index 1. A list that numbered
    // its GIFs apart from its other pictures would answer 0.
    list.Add(Solid(Qt::red));
    const int first = list.AddGIFImage(QStringLiteral("editsnippet.gif"));
    EXPECT_EQ(first, 1);
    // The same name in other letter case returns the index it already has, and the count stays at
    // 2.
    EXPECT_EQ(list.AddGIFImage(QStringLiteral("EditSnippet.GIF")), first);
    EXPECT_EQ(list.ImageIndex(QStringLiteral("EDITSNIPPET.gif")), first);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.ImageIndex(QStringLiteral("other.gif")), -1);

    // The top-left pixel's colour is the transparent one, wherever it occurs.
    const QImage image = list.Icon(first).pixmap(16, 16).toImage();
    const QImage gif(QStringLiteral(":/html/editsnippet.gif"));
    ASSERT_FALSE(gif.isNull());
    // Read as a 32-bit ARGB value, the same form as in the loop below, so that the two compare
    // exactly.
    const QRgb key = gif.convertToFormat(QImage::Format_ARGB32).pixel(0, 0);
    int keyed = 0;
    for (int y = 0; y < gif.height(); ++y)
        for (int x = 0; x < gif.width(); ++x) {
            const bool isKey = gif.convertToFormat(QImage::Format_ARGB32).pixel(x, y) == key;
            keyed += isKey;
            EXPECT_EQ(qAlpha(image.pixel(x, y)) == 0, isKey) << x << "," << y;
        }
    // Shows that the loop compared something: the pixel at 0,0 matches itself, so the count is at
    // least 1.
    EXPECT_GT(keyed, 0);

    // Clearing has to drop the names along with the pictures, or a lookup would return the index
    // of a picture that is gone.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ImageIndex(QStringLiteral("editsnippet.gif")), -1);
}

TEST(GIFImageList, NamesThatAreNoGIFOfOursAreRefused)
{
    TGIFImageList list;
    // The second name leads out of the folder and back to a picture that does exist, and the last
    // has no GIF extension; both are refused like a missing or an empty name.
    for (const char* name : {"missing.gif", "../html/editsnippet.gif", "", "detail.css"}) {
        EXPECT_THROW(list.AddGIFImage(QString::fromLatin1(name)), EResNotFound) << name;
        EXPECT_EQ(list.Count(), 0) << name;
    }
}

TEST(WBCommandBarMgr, ActionPicturesComeFirstInTheSharedList)
{
    TImageList actions;
    actions.Add(Solid(Qt::red));
    actions.Add(Solid(Qt::blue));
    QMenu menu;
    auto* wrapper = new TPopupMenuWrapper(&menu);
    TWBCommandBarMgr mgr;
    mgr.AddCommandBar(0, wrapper);
    // The shared list belongs to the whole program, so this picture is in it before the manager is
    // given the action pictures.
    WBSharedImageList().AddGIFImage(QStringLiteral("editsnippet.gif"));

    // Unlike the plain manager, this one does not hand the given list to its bars: they get the
    // shared list, filled with the pictures of this one.
    mgr.SetImages(&actions);
    TGIFImageList& shared = WBSharedImageList();
    EXPECT_EQ(wrapper->Images(), &shared);
    // The page picture of before is forgotten; a new one goes after the action pictures.
    EXPECT_EQ(shared.Count(), 2);
    // Blue was added second and must still be at index 1, so that an image index into the action
    // list is valid in the shared list too.
    EXPECT_EQ(shared.Icon(1).pixmap(16, 16).toImage().pixel(0, 0), QColor(Qt::blue).rgb());
    EXPECT_EQ(shared.AddGIFImage(QStringLiteral("editsnippet.gif")), 2);
}

TEST(PaypalDonateAction, OpensTheDonationPageOnTheDesktop)
{
    std::vector<QUrl> opened;
    // Replacing the opener keeps a real browser from starting. The call returns the former opener,
    // which is needed to put it back.
    const auto previous = TBrowseProtocol::SetURLOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    TPaypalDonateAction action(nullptr);
    action.trigger();
    // Put back before the checks: a failing ASSERT_EQ leaves the test at once, and the closure
    // refers to a local variable of this test.
    TBrowseProtocol::SetURLOpener(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(TPaypalDonateAction::DonationURL()));
    EXPECT_EQ(opened[0].scheme(), QStringLiteral("https"));
}
