// The main window on the example database: each overview style, with a snippet's page, a
// category's page and the welcome page.
#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"
#include "FmMain.h"
#include "FrDetailView.h"
#include "FrOverview.h"
#include "Screens.h"
#include "UAppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

namespace
{
// The source tree, as the build folder's cache records it: the screenshot program runs from the
// build folder's Tests folder.
QString SourceDir()
{
    QFile cache(QCoreApplication::applicationDirPath() + QStringLiteral("/../CMakeCache.txt"));
    if (!cache.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QByteArray key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    while (!cache.atEnd()) {
        const QByteArray line = cache.readLine().trimmed();
        if (line.startsWith(key))
            return QString::fromLocal8Bit(line.mid(key.size()));
    }
    return {};
}

// The page's first heading, empty while no page shows.
QString ShownHeading(TMainForm* form)
{
    auto* view = form->findChild<TDetailViewFrame*>(QStringLiteral("frmDetailView"));
    return TWBControlHelper::CallFunction(
               view->Browser(), QStringLiteral("screens.Heading"),
               QStringLiteral("function () { var h = document.getElementById('snippetname')"
                              " || document.querySelector('h1');"
                              " return h ? h.textContent : ''; }"))
        .toString();
}

// The main window with the overview on the style of the action named, and the page of the node
// with the given text (none: the welcome page).
std::unique_ptr<QWidget> MakeMainWindow(const char* styleAction, const QString& node)
{
    // The program reads its main database from its data folder, which is private to this run.
    const QDir src(SourceDir() + QStringLiteral("/Data/example-db"));
    if (!src.exists(QStringLiteral("categories.ini")))
        return nullptr;
    const QString dest = TAppInfo::AppDataDir();
    QDir().mkpath(dest);
    for (const QString& name : src.entryList(QDir::Files)) {
        QFile::remove(dest + QLatin1Char('/') + name);
        QFile::copy(src.filePath(name), dest + QLatin1Char('/') + name);
    }
    auto form = std::make_unique<TMainForm>();
    form->resize(1000, 680);
    form->show();
    QTreeWidget* tree = form->findChild<TOverviewFrame*>(QStringLiteral("frmOverview"))->Tree();
    // The welcome page opens once the window is on screen; a node's page then takes its tab.
    auto* tabs = form->findChild<QTabBar*>(QStringLiteral("tcViews"));
    (void)QTest::qWaitFor([&] { return tree->topLevelItemCount() > 0 && tabs->count() > 0; },
                          15000);
    (void)QTest::qWaitFor(
        [&] { return ShownHeading(form.get()).contains(QStringLiteral("Pelorin")); }, 15000);
    if (QAction* style = form->findChild<QAction*>(QString::fromLatin1(styleAction)))
        style->trigger();
    if (node.isEmpty())
        return form;
    const QList<QTreeWidgetItem*> found =
        tree->findItems(node, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return form;
    if (found.first()->parent())
        found.first()->parent()->setExpanded(true);
    tree->scrollToItem(found.first());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      tree->visualItemRect(found.first()).center());
    (void)QTest::qWaitFor([&] { return ShownHeading(form.get()).contains(node); }, 15000);
    return form;
}
} // namespace

std::unique_ptr<QWidget> MakeMainWindowScreen()
{
    return MakeMainWindow("actViewCategorised", QStringLiteral("StrReverse"));
}

std::unique_ptr<QWidget> MakeMainWindowCategoryScreen()
{
    return MakeMainWindow("actViewCategorised", QStringLiteral("String Routines"));
}

std::unique_ptr<QWidget> MakeMainWindowAlphabeticalScreen()
{
    return MakeMainWindow("actViewAlphabetical", QStringLiteral("GCD"));
}

std::unique_ptr<QWidget> MakeMainWindowKindsScreen()
{
    return MakeMainWindow("actViewSnippetKinds", QString());
}

std::unique_ptr<QWidget> MakeMainMenuScreen(const char* menuName)
{
    std::unique_ptr<QWidget> form = MakeMainWindow("actViewCategorised", QStringLiteral("GCD"));
    if (!form)
        return nullptr;
    auto* bar = form->findChild<QMenuBar*>(QStringLiteral("mnuMain"));
    auto* menu = form->findChild<QMenu*>(QString::fromLatin1(menuName));
    if (!bar || !menu)
        return nullptr;
    // The menu opens under its title, as a click on the title opens it; the picture is the window
    // with the open menu drawn where it lies.
    bar->setActiveAction(menu->menuAction());
    if (!QTest::qWaitForWindowExposed(menu, 5000))
        return nullptr;
    QTest::qWait(100);
    const QPixmap window = form->grab();
    const QPixmap popup = menu->grab();
    const QPoint at = menu->mapToGlobal(QPoint(0, 0)) - form->mapToGlobal(QPoint(0, 0));
    menu->hide();
    QPixmap picture(qMax(window.width(), at.x() + popup.width()),
                    qMax(window.height(), at.y() + popup.height()));
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, window);
    painter.drawPixmap(at, popup);
    painter.end();
    auto label = std::make_unique<QLabel>();
    label->setWindowTitle(form->windowTitle());
    label->setPixmap(picture);
    label->setFixedSize(picture.size());
    return label;
}
