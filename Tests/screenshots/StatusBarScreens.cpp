// The main window's status bar, in a small window of its own.
#include "Screens.h"
#include "UQuery.h"
#include "USearch.h"
#include "UStatusBarMgr.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

std::unique_ptr<QWidget> MakeStatusBarScreen()
{
    LoadScreenshotDatabase();
    auto window = std::make_unique<QMainWindow>();
    window->setObjectName(QStringLiteral("StatusBarWindow"));
    auto* body = new QLabel(QStringLiteral("A text search for \"reverse\" is active."));
    body->setObjectName(QStringLiteral("lblBody"));
    body->setMargin(8);
    window->setCentralWidget(body);
    window->resize(560, 90);

    // The bar as it shows a search and unsaved changes of the user database.
    Query()->ApplySearch(TSearchFactory::CreateSearch(TSearchFilterFactory::CreateTextSearchFilter(
                             QStringLiteral("reverse"), TSearchLogic::slOr, {})),
                         false);
    TStatusBarMgr mgr(window->statusBar());
    mgr.Update();
    Query()->Reset();
    // The database of the pictures is never edited, so the marker is shown as an edit would.
    if (auto* modified = window->findChild<TStatusBarPanel*>(QStringLiteral("pnlUserDBInfo")))
        modified->SetShowing(true);
    return window;
}
