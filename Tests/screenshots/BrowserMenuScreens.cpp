// The browser's pop-up menus, each shown over a small page as the user sees it: the picture is
// the page with the open menu drawn where it opened.
#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"
#include "Browser.UIOMgr.h"
#include "Screens.h"
#include "UActionFactory.h"
#include "UHTMLDOMHelper.h"
#include "UImageList.h"
#include "UWBCommandBars.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QTest>
#include <stdexcept>

namespace
{
// The ids in this page are a contract with the functions at the end of the file: "text", "img",
// "link" and "sel" are looked up by name when a menu is opened, so an id renamed here must be
// renamed there. The text is read as Latin-1, so keep it to plain ASCII.
const char* const kPage = R"html(<html><head><style>
body { font-family: sans-serif; font-size: 10pt; margin: 10px; }
h1 { font-size: 14pt; margin: 0 0 8px 0; }
.option { float: right; }
.option img { vertical-align: middle; margin-right: 4px; }
</style></head><body>
<div class="option"><img class="option-img" src="editsnippet.gif" width="16" height="16"
  ><a class="command-link menu-item" href="javascript:void(0)">Edit Snippet</a></div>
<h1 id="title">ArrayToStringList</h1>
<p id="text">Copies the elements of a string array to an existing string list, replacing
any existing content. <span id="sel">Returns the string list.</span></p>
<p>Required snippets: <a id="link" class="snippet-link" href="javascript:void(0)">StrJoin</a>
<a class="snippet-link" href="javascript:void(0)"><img id="img" src="editsnippet.gif"
  width="16" height="16"></a></p>
<p><a class="help-link menu-item" href="javascript:void(0)">Help on snippet pages</a></p>
</body></html>)html";

// The fallback comes from the application's style, so this can run only once the application
// object exists.
QIcon ThemeIcon(const char* name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name),
                            QApplication::style()->standardIcon(fallback));
}

// A page in a browser, the browser menus filled as the main window fills them, and one menu
// opened over an element of the page.
class TMenuScene
{
public:
    TMenuScene()
    {
        fWB.setObjectName(QStringLiteral("wbScreen"));
        fWB.resize(460, 340);
        fWB.show();
        // The exception ends this one picture only: the loop in Main.cpp catches it, counts a
        // failure and goes on to the next window.
        if (!QTest::qWaitForWindowExposed(&fWB, 10000))
            throw std::runtime_error("the browser was never shown");
        fIO.LoadFromString(QString::fromLatin1(kPage));

        auto* link = TActionFactory::CreateLinkAction(&fOwner);
        auto* viewDeps = Action("actViewDependencies", "View &Dependencies...",
                                ThemeIcon("view-list-tree", QStyle::SP_FileDialogListView));
        auto* copy = Action("actCopy", "&Copy", ThemeIcon("edit-copy", QStyle::SP_FileIcon));
        auto* copySnippet = Action("actCopySnippet", "Copy &Snippet", QIcon());
        auto* save = Action("actSaveSnippet", "Sa&ve Annotated Snippet...",
                            ThemeIcon("document-save", QStyle::SP_DialogSaveButton));
        auto* print =
            Action("actPrint", "&Print...", ThemeIcon("document-print", QStyle::SP_FileIcon));
        auto* selectAll = Action("actSelectAll", "Select &All", QIcon());
        auto* closeTab = Action("actCloseDetailsTab", "Close &Tab",
                                ThemeIcon("window-close", QStyle::SP_TitleBarCloseButton));

        using namespace WBMenuKind;
        // Each kind needs its menu and command bar before the AddAction and AddSpacer calls below
        // can name it. Image, Anchor and Unknown get the plain wrapper, the other four the default
        // one.
        for (TCommandBarID id : {Default, Image, Control, Table, TextSelect, Anchor, Unknown}) {
            TWBPopupMenu* menu = fMenus.AddMenu(id);
            const bool pageCommands =
                id == Default || id == Control || id == Table || id == TextSelect;
            fBars.AddCommandBar(id, pageCommands ? new TWBDefaultPopupMenuWrapper(menu)
                                                 : new TWBPopupMenuWrapper(menu));
        }
        const TCommandBarIDs all{Default, Image, Control, Table, TextSelect, Anchor, Unknown};
        // Entries are added from the top of the menu down, so the order of these calls matters. An
        // Anchor menu gets the link action first, then View Dependencies, Copy Snippet, Save and
        // Print, Select All and Close Tab, with spacers between the groups; a TextSelect menu
        // lacks the link action but has Copy just before Select All.
        fBars.AddAction(link, TCommandBarIDs{Anchor, Image});
        fBars.AddSpacer(TCommandBarIDs{Anchor, Image});
        fBars.AddAction(viewDeps, all);
        fBars.AddSpacer(all);
        fBars.AddAction(copySnippet, all);
        fBars.AddSpacer(all);
        fBars.AddAction(save, all);
        fBars.AddAction(print, all);
        fBars.AddSpacer(all);
        fBars.AddAction(copy, TextSelect);
        fBars.AddAction(selectAll, all);
        fBars.AddSpacer(all);
        fBars.AddAction(closeTab, all);
        TImageList images;
        fBars.SetImages(&images);
        // Copying needs a selection: only the text-selection menu offers it.
        copy->setEnabled(false);
        fCopy = copy;
    }

    // The page with the menu of the kind open over the element, as one picture.
    std::unique_ptr<QWidget> Picture(TCommandBarID kind, const char* elemId, const QPoint& at)
    {
        fCopy->setEnabled(kind == WBMenuKind::TextSelect);
        const THTMLElem elem = THTMLDOMHelper::GetElementById(THTMLDOMHelper::GetDocument(&fWB),
                                                              QString::fromLatin1(elemId));
        // The selection is made before the menu opens and the page is grabbed, so that the
        // highlighted text is in the picture.
        if (kind == WBMenuKind::TextSelect)
            TWBControlHelper::CallFunction(
                &fWB, QStringLiteral("select"),
                QStringLiteral("function (h) { const r = document.createRange(); "
                               "r.selectNodeContents(__pelorinHost.elem(h)); "
                               "getSelection().removeAllRanges(); getSelection().addRange(r); }"),
                {elem.ToScript()});
        // The point is in the browser's own coordinates and only places the menu; the kind and the
        // element are given outright, not worked out from what lies under the point.
        const QPoint screenPt = fWB.mapToGlobal(at);
        fMenus.Popup(kind, screenPt, elem);
        TWBPopupMenu* menu = fMenus.Menu(kind);
        // Visibility is tested first so that a menu that did not open fails at once instead of
        // after the ten second wait.
        if (!menu->isVisible() || !QTest::qWaitForWindowExposed(menu, 10000))
            throw std::runtime_error("the menu was never shown");
        QTest::qWait(100);
        const QPixmap menuPic = menu->grab();
        // A menu is a window of its own with a position on the screen; mapped back, it tells where
        // to draw the menu over the page.
        const QPoint menuAt = fWB.mapFromGlobal(menu->pos());
        menu->hide();
        const QPixmap pagePic = fWB.grab();

        // The picture grows when the menu reaches past the page. With a page of 460 by 340 and a
        // menu of 200 by 300 at (240, 82), the union is 460 wide and 82 + 300 = 382 high.
        QPixmap picture(QRect(QPoint(0, 0), pagePic.deviceIndependentSize().toSize())
                            .united(QRect(menuAt, menuPic.deviceIndependentSize().toSize()))
                            .size());
        // A new pixmap has undefined content, and the strips beside a menu that overhangs the page
        // are painted by neither drawing below.
        picture.fill(QApplication::palette().color(QPalette::Window));
        QPainter p(&picture);
        p.drawPixmap(0, 0, pagePic);
        p.drawPixmap(menuAt, menuPic);
        // Painting must be finished before the pixmap is handed to the label.
        p.end();
        auto label = std::make_unique<QLabel>();
        label->setObjectName(QStringLiteral("lblBrowserMenu"));
        label->setPixmap(picture);
        return label;
    }

private:
    QAction* Action(const char* name, const char* caption, const QIcon& icon)
    {
        auto* action = new QAction(icon, QString::fromUtf8(caption), &fOwner);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    }

    // Members are destroyed in reverse order, so the browser outlives the manager that points to
    // it.
    TWebBrowser fWB;
    TWBIOMgr fIO{&fWB};
    // Owns every action. Being declared before the menus and bars, it is destroyed after them, so
    // no menu is left holding a deleted action.
    QObject fOwner;
    TWBPopupMenuMgr fMenus;
    TWBCommandBarMgr fBars;
    QAction* fCopy = nullptr;
};

// The scene, browser and menus included, is gone on return; the label survives because it holds a
// finished picture.
std::unique_ptr<QWidget> MenuScreen(TCommandBarID kind, const char* elemId, const QPoint& at)
{
    TMenuScene scene;
    return scene.Picture(kind, elemId, at);
}
} // namespace

std::unique_ptr<QWidget> MakeBrowserDefaultMenuScreen()
{
    return MenuScreen(WBMenuKind::Default, "text", QPoint(120, 60));
}

std::unique_ptr<QWidget> MakeBrowserImageMenuScreen()
{
    return MenuScreen(WBMenuKind::Image, "img", QPoint(150, 100));
}

std::unique_ptr<QWidget> MakeBrowserAnchorMenuScreen()
{
    return MenuScreen(WBMenuKind::Anchor, "link", QPoint(140, 100));
}

std::unique_ptr<QWidget> MakeBrowserTextSelMenuScreen()
{
    return MenuScreen(WBMenuKind::TextSelect, "sel", QPoint(240, 82));
}
