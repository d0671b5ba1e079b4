// Shows every window of the table in Screens.cpp, waits until it is on the screen, and saves a
// picture of it: pelorin_screenshots OUTDIR [NAME...] (no names: every window). Run it under a
// virtual X server (scripts/screenshots does) so that real windows are drawn.
#include "Browser.UEngine.h"
#include "Screens.h"
#include "UApplication.h"

#include <QDir>
#include <QFileDialog>
#include <QPixmap>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <exception>

namespace
{
bool Take(const TScreen& screen, const QDir& outDir)
{
    std::unique_ptr<QWidget> window = screen.Make();
    if (!window) {
        std::fprintf(stderr, "%s: no window made\n", screen.Name);
        return false;
    }
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get(), 10000)) {
        std::fprintf(stderr, "%s: the window was never shown\n", screen.Name);
        return false;
    }
    // Let queued layout and paint work finish before the picture is taken.
    QTest::qWait(50);
    // A file dialog lists its folder from a thread of its own: wait for the folder's files (some
    // folders shown are empty, hence the short limit).
    if (auto* list = window->findChild<QTreeView*>(QStringLiteral("treeView"));
        list && qobject_cast<QFileDialog*>(window.get()))
        (void)QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) > 0; }, 2000);
    // A page loaded while its window was hidden is drawn only once the window shows, a few frames
    // later than the window itself.
    const QList<QWebEngineView*> views = window->findChildren<QWebEngineView*>();
    if (!views.isEmpty()) {
        (void)QTest::qWaitFor(
            [&] {
                return std::none_of(views.begin(), views.end(),
                                    [](QWebEngineView* v) { return v->page()->isLoading(); });
            },
            10000);
        QTest::qWait(500);
    }
    const QString path = outDir.filePath(QString::fromUtf8(screen.Name) + QStringLiteral(".png"));
    if (!window->grab().save(path)) {
        std::fprintf(stderr, "%s: cannot write %s\n", screen.Name, qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTDIR [NAME...]\n", argv[0]);
        return 2;
    }
    // The program's settings go to a folder of their own, never to the user's.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    QDir(home.path()).mkpath(QStringLiteral("config"));
    QDir(home.path()).mkpath(QStringLiteral("data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));

    // Pages of ours need their scheme before the application object exists.
    TWBEngine::RegisterSchemes();
    TApplication app(argc, argv);
    const QDir outDir(QString::fromLocal8Bit(argv[1]));
    if (!outDir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 2;
    }
    QSet<QString> wanted;
    for (int i = 2; i < argc; ++i)
        wanted.insert(QString::fromLocal8Bit(argv[i]));

    int failures = 0;
    QSet<QString> found;
    for (const TScreen& screen : Screens()) {
        const QString name = QString::fromUtf8(screen.Name);
        if (!wanted.isEmpty() && !wanted.contains(name))
            continue;
        found.insert(name);
        try {
            if (!Take(screen, outDir))
                ++failures;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", screen.Name, e.what());
            ++failures;
        }
    }
    for (const QString& name : wanted - found) {
        std::fprintf(stderr, "%s: no such window\n", qPrintable(name));
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
