#pragma once

// Drives the running program from its standard input, so that a test can work the real program
// the way a user does: clicking an item in a tree, reading what a browser pane shows, listing the
// windows on screen. Only the process that started the program holds its standard input, so the
// driver gives that process nothing it could not do already; it is off unless the program is
// started with "--test-driver".
//
// One command a line; every command is answered by one line on standard output, "ok <JSON>" or
// "error <message>":
//   windows                      the visible top-level windows: [{name, class, title, enabled}]
//   click-item <tree> <text>     a left click on the first item of the tree widget named <tree>
//                                whose text is <text> (its branch opened and scrolled into view)
//   click <widget>               a left click in the middle of the widget
//   property <widget> <name>     the value of the widget's property (text, checked, enabled ...)
//   eval <widget> <script>       the value of the script in the browser within the widget named
//                                <widget>, once the page has answered
//   menu <window>                the commands of the window's main menu, depth first:
//                                [{name, menu, text, enabled, submenu}] (a submenu's commands
//                                follow it)
//   trigger <action>             runs the command named <action>, answering first: a dialog the
//                                command opens runs a loop of its own, in which the driver goes on
//                                answering
//   modal                        the active modal window: {name, class, title}, or null
//   close-modal                  closes the active modal window (a dialog is cancelled): its
//                                class
//   record-urls <scheme>...      web addresses of the schemes the program would hand to the
//                                desktop are recorded instead
//   urls                         the addresses recorded so far
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QUrl>

class QSocketNotifier;

class TProgramDriver : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* cSwitch = "--test-driver";

    // True when the program was started with the driver's switch.
    static bool Requested();
    // Starts reading commands, once; the driver lives as long as the application object.
    static void Start();

private Q_SLOTS:
    // The desktop's handler of the recorded schemes.
    void RecordUrl(const QUrl& url);

private:
    explicit TProgramDriver(QObject* parent);
    void ReadInput();
    void Execute(const QByteArray& line);
    static void Answer(bool ok, const QByteArray& text);

    QSocketNotifier* fNotifier = nullptr;
    QByteArray fPending;
    QList<QUrl> fUrls;
};
