/*
 * Runs text commands from standard input inside the application's own event loop. A socket
 * notifier calls ReadInput, which collects bytes in fPending and passes each complete line to
 * Execute; that finds the window, widget or action by object name, acts on it and replies through
 * Answer. Most work is finished before Execute returns, but a triggered action runs later from a
 * timer and a script's value arrives in a callback. Commands that open nested event loops can
 * therefore cause ReadInput to be entered again while an earlier call is still active.
 */
#include "UProgramDriver.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <cstdio>
#include <unistd.h>

namespace
{
// Visibility is tested on the top-level window only, so a child found by name may itself be
// hidden. When two windows hold the same name, the first in Qt's list wins.
QWidget* FindWidget(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (top->objectName() == name)
            return top;
        if (auto* found = top->findChild<QWidget*>(name))
            return found;
    }
    return nullptr;
}

// Finds only actions that are object descendants of a visible window; one owned by the application
// object, for instance, is not reached.
QAction* FindAction(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        if (auto* found = top->findChild<QAction*>(name))
            return found;
    }
    return nullptr;
}

// The commands of Menu and of its submenus, depth first; separators are left out.
void ListMenu(const QMenu* menu, QJsonArray& out)
{
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        // A submenu's own entry comes before its commands, and "menu" names the menu holding each
        // entry, so the nesting can be rebuilt from the flat list.
        out.append(QJsonObject{{QStringLiteral("name"), action->objectName()},
                               {QStringLiteral("menu"), menu->objectName()},
                               {QStringLiteral("text"), action->text()},
                               {QStringLiteral("enabled"), action->isEnabled()},
                               {QStringLiteral("submenu"), action->menu() != nullptr}});
        if (const QMenu* sub = action->menu())
            ListMenu(sub, out);
    }
}

QJsonObject Describe(const QWidget* window)
{
    return QJsonObject{
        {QStringLiteral("name"), window->objectName()},
        {QStringLiteral("class"), QString::fromLatin1(window->metaObject()->className())},
        {QStringLiteral("title"), window->windowTitle()}};
}

QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& text)
{
    // The iterator also visits items in collapsed branches. The text must equal column 0 exactly,
    // including case.
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

// A press and a release at the point, through the application as the window system delivers
// them, so focus, selection and the tree's own click handling all take part.
void Click(QWidget* target, const QPoint& pos)
{
    const QPointF local(pos);
    const QPointF global(target->mapToGlobal(pos));
    // The last button argument is the state after the event: left is held after the press, nothing
    // after the release.
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}
} // namespace

bool TProgramDriver::Requested()
{
    return QCoreApplication::arguments().contains(QString::fromLatin1(cSwitch));
}

void TProgramDriver::Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    // The application object becomes the owner, so it must exist before Start is called.
    new TProgramDriver(QCoreApplication::instance());
}

TProgramDriver::TProgramDriver(QObject* parent) : QObject(parent)
{
    fNotifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(fNotifier, &QSocketNotifier::activated, this, &TProgramDriver::ReadInput);
}

// QDesktopServices calls this by its name through the meta-object system, so it must remain a slot
// taking a QUrl.
void TProgramDriver::RecordUrl(const QUrl& url)
{
    fUrls << url;
}

void TProgramDriver::ReadInput()
{
    char buffer[4096];
    // One read for each activation: a second could block the user interface when no more input is
    // waiting. The notifier fires again if bytes remain.
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // At end of input the descriptor stays readable, so a notifier left enabled would keep firing.
    if (got <= 0) {
        // The driving process has gone: nothing more will come.
        fNotifier->setEnabled(false);
        return;
    }
    fPending.append(buffer, int(got));
    // A read may end inside a line: "windows\nmod" runs "windows" and keeps "mod" until a later
    // read brings "al\n".
    for (qsizetype end = fPending.indexOf('\n'); end >= 0; end = fPending.indexOf('\n')) {
        const QByteArray line = fPending.left(end).trimmed();
        // Removed before it runs, because a command may open a nested loop that re-enters
        // ReadInput, which would otherwise run the same line again. The search for the next
        // newline starts afresh for the same reason.
        fPending.remove(0, end + 1);
        if (!line.isEmpty())
            Execute(line);
    }
}

void TProgramDriver::Answer(bool ok, const QByteArray& text)
{
    // The newline ends the reply, so the text must not contain one; compact JSON escapes those
    // inside strings.
    const QByteArray line = (ok ? QByteArray("ok ") : QByteArray("error ")) + text + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    // Output to a pipe is buffered, so without the flush the driving process could wait for a
    // reply still held here.
    std::fflush(stdout);
}

void TProgramDriver::Execute(const QByteArray& line)
{
    const QString text = QString::fromUtf8(line);
    // "click-item tree Some text" gives "click-item", "tree" and "Some text". Only the last part
    // may hold spaces, so a widget name with a space cannot be given.
    const QString command = text.section(QLatin1Char(' '), 0, 0);
    const QString target = text.section(QLatin1Char(' '), 1, 1);
    const QString rest = text.section(QLatin1Char(' '), 2);

    if (command == QLatin1String("windows")) {
        QJsonArray windows;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            windows.append(QJsonObject{
                {QStringLiteral("name"), top->objectName()},
                {QStringLiteral("class"), QString::fromLatin1(top->metaObject()->className())},
                {QStringLiteral("title"), top->windowTitle()},
                {QStringLiteral("enabled"), top->isEnabled()}});
        }
        Answer(true, QJsonDocument(windows).toJson(QJsonDocument::Compact));
        return;
    }

    if (command == QLatin1String("modal")) {
        const QWidget* modal = QApplication::activeModalWidget();
        // QJsonDocument holds an object or an array, so the null reply is written out directly.
        Answer(true, modal ? QJsonDocument(Describe(modal)).toJson(QJsonDocument::Compact)
                           : QByteArray("null"));
        return;
    }

    if (command == QLatin1String("close-modal")) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            Answer(false, "no modal window");
            return;
        }
        const QByteArray cls = modal->metaObject()->className();
        // Answered first: the window's loop ends only once this command has returned.
        Answer(true, '"' + cls + '"');
        if (auto* dlg = qobject_cast<QDialog*>(modal))
            dlg->reject();
        else
            modal->close();
        return;
    }

    if (command == QLatin1String("record-urls")) {
        // Takes every word after the command, not just the target. For these schemes
        // QDesktopServices::openUrl then calls RecordUrl instead of the desktop.
        for (const QString& scheme :
             text.section(QLatin1Char(' '), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QDesktopServices::setUrlHandler(scheme, this, "RecordUrl");
        Answer(true, "true");
        return;
    }

    if (command == QLatin1String("urls")) {
        QJsonArray urls;
        for (const QUrl& url : fUrls)
            urls.append(url.toString());
        Answer(true, QJsonDocument(urls).toJson(QJsonDocument::Compact));
        return;
    }

    if (command == QLatin1String("trigger")) {
        QAction* action = FindAction(target);
        if (!action) {
            Answer(false, "no action named " + target.toUtf8());
            return;
        }
        if (!action->isEnabled()) {
            Answer(false, target.toUtf8() + " is disabled");
            return;
        }
        Answer(true, "true");
        // From the event loop, so that the command's own loops do not run inside this one.
        QTimer::singleShot(0, action, [action = QPointer<QAction>(action)] {
            // The action may have been freed or disabled between the reply and this call, so both
            // are checked again.
            if (action && action->isEnabled())
                action->trigger();
        });
        return;
    }

    // The commands below all work on a named widget, so they share this lookup and may use the
    // pointer without a null check.
    QWidget* widget = target.isEmpty() ? nullptr : FindWidget(target);
    if (!widget && command != QLatin1String("windows")) {
        Answer(false, "no visible widget named " + target.toUtf8());
        return;
    }

    if (command == QLatin1String("click")) {
        if (!widget->isEnabled()) {
            Answer(false, target.toUtf8() + " is disabled");
            return;
        }
        // The events are handled before Click returns, so if the click opens a dialog with its own
        // loop, the reply waits until that loop ends; "trigger" replies first.
        Click(widget, widget->rect().center());
        Answer(true, "true");
        return;
    }

    if (command == QLatin1String("property")) {
        const QVariant value = widget->property(rest.toLatin1().constData());
        if (!value.isValid()) {
            Answer(false, target.toUtf8() + " has no property " + rest.toUtf8());
            return;
        }
        // The array lets QJsonDocument carry a bare value: true becomes "[true]", six characters,
        // and taking four from position 1 leaves "true".
        const QJsonArray wrapped{QJsonValue::fromVariant(value)};
        const QByteArray json = QJsonDocument(wrapped).toJson(QJsonDocument::Compact);
        Answer(true, json.mid(1, json.size() - 2));
        return;
    }

    if (command == QLatin1String("click-item")) {
        // A widget that is not a tree gives null here and gets the same error as a missing item.
        auto* tree = qobject_cast<QTreeWidget*>(widget);
        QTreeWidgetItem* item = tree ? FindItem(tree, rest) : nullptr;
        if (!item) {
            Answer(false, "no item " + rest.toUtf8() + " in " + target.toUtf8());
            return;
        }
        // An item in a collapsed branch has no rectangle on screen, so its ancestors are opened
        // and it is scrolled into view before its position is read.
        for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        tree->scrollToItem(item);
        // visualItemRect is in viewport coordinates, so the viewport must receive the click.
        Click(tree->viewport(), tree->visualItemRect(item).center());
        Answer(true, "true");
        return;
    }

    if (command == QLatin1String("menu")) {
        auto* bar = qobject_cast<QMenuBar*>(widget);
        // The target may be the menu bar itself or a window containing one.
        if (!bar)
            bar = widget->findChild<QMenuBar*>();
        if (!bar) {
            Answer(false, target.toUtf8() + " has no main menu");
            return;
        }
        QJsonArray actions;
        for (QAction* item : bar->actions())
            if (const QMenu* menu = item->menu())
                ListMenu(menu, actions);
        Answer(true, QJsonDocument(actions).toJson(QJsonDocument::Compact));
        return;
    }

    if (command == QLatin1String("eval")) {
        auto* view = qobject_cast<QWebEngineView*>(widget);
        if (!view) {
            // A window may hold several browsers; the first visible one is used.
            for (QWebEngineView* child : widget->findChildren<QWebEngineView*>())
                if (child->isVisible()) {
                    view = child;
                    break;
                }
        }
        if (!view) {
            Answer(false, "no browser in " + target.toUtf8());
            return;
        }
        // Returns at once and replies from the callback, so a command read meanwhile may be
        // answered first. A script without a value gives "null".
        view->page()->runJavaScript(rest, [](const QVariant& value) {
            const QJsonArray wrapped{QJsonValue::fromVariant(value)};
            const QByteArray json = QJsonDocument(wrapped).toJson(QJsonDocument::Compact);
            // The value without the array that carried it.
            Answer(true, json.mid(1, json.size() - 2));
        });
        return;
    }

    Answer(false, "unknown command " + command.toUtf8());
}
