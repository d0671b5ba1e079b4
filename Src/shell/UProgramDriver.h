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
#include <QByteArray>
#include <QObject>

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

private:
    explicit TProgramDriver(QObject* parent);
    void ReadInput();
    void Execute(const QByteArray& line);
    static void Answer(bool ok, const QByteArray& text);

    QSocketNotifier* fNotifier = nullptr;
    QByteArray fPending;
};
