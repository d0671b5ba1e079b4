// The program: the start-up check, the splash, then the main window until it closes.
#include "Browser.UControlHelper.h"
#include "Browser.UEngine.h"
#include "FmMain.h"
#include "FmTrappedBugReportDlg.h"
#include "UApplication.h"
#include "UExceptionHandler.h"
#include "UPreferencePages.h"
#include "UProgramDriver.h"
#include "UStartUp.h"
#include "Web.UInfo.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <cstdio>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// A request to end the program (the session ending, or kill) arrives as SIGTERM. The handler may
// only write to a socket; the event loop reads it and ends the program the way it ends when the
// user closes the main window, saving the user's work and the window's place. A request that
// comes before the main window exists (during the start-up checks, the first-run wizard or the
// splash) ends the start-up instead.
int gTermPipe[2] = {-1, -1};
bool gTermRequested = false;
QPointer<QWidget> gMainForm;

void TermSignalHandler(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gTermPipe[0], &byte, 1);
}

void SetTermAction()
{
    struct sigaction action = {};
    action.sa_handler = TermSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

// Ends the program once that is safe: never from inside a wait for the browser (whatever waits
// would resume on a torn-down window), and only once modal dialogs have been dismissed.
void EndWhenSafe()
{
    if (TWBControlHelper::Waiting()) {
        QTimer::singleShot(50, qApp, EndWhenSafe);
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (gMainForm) {
            modal->close();
            QTimer::singleShot(50, qApp, EndWhenSafe);
            return;
        }
    }
    if (gMainForm)
        gMainForm->close();
    else
        // Before the main window, only the start-up's dialogs run loops of their own (the
        // first-run wizard refuses to close): every loop ends and the start-up is abandoned.
        QCoreApplication::exit(0);
}

// The main window closing ends the program, also while the splash still shows (a splash does not
// count as a window that keeps the program going, nor does its closing end it). It ends by
// exit(), not quit(): quitting first asks every window to close, and the splash refuses until
// its minimum time is up.
class TEndWithMainForm : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            QTimer::singleShot(0, qApp, [form = QPointer<QObject>(watched)] {
                if (auto* widget = qobject_cast<QWidget*>(form); widget && !widget->isVisible())
                    QCoreApplication::exit(0);
            });
        return false;
    }
};

// --test-server=HOST[:PORT] sends every web request of the program to that server (the reference
// web service of the tests). A value that is no host and port ends the program at once rather
// than let requests go somewhere unintended.
bool UseTestServer()
{
    const QString host = TWebInfo::TestServerHost(QCoreApplication::arguments().mid(1));
    if (host.isEmpty())
        return true;
    const QUrl url(QStringLiteral("http://") + host);
    if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty() || url.hasQuery() ||
        !url.userInfo().isEmpty()) {
        std::fprintf(stderr, "pelorin: --test-server=%s is not a host and port\n",
                     qPrintable(host));
        return false;
    }
    TWebInfo::SetTestServerHost(host);
    return true;
}

void InstallTermHandler()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gTermPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(gTermPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [notifier] {
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(gTermPipe[1], &byte, 1);
        notifier->setEnabled(false);
        gTermRequested = true;
        EndWhenSafe();
    });
    SetTermAction();
}
} // namespace

int main(int argc, char** argv)
{
    // The engine's schemes must be known before the application object exists.
    TWBEngine::RegisterSchemes();
    TApplication app(argc, argv);
    if (!UseTestServer())
        return 2;
    TTrappedBugReportDlg::InstallExceptionHandler();
    InstallTermHandler();
    if (TProgramDriver::Requested())
        TProgramDriver::Start();
    // Before any window: the first-run wizard and the main window both open the preferences.
    RegisterPreferencePages();
    try {
        if (!TStartUp::Run())
            return 1;
        if (gTermRequested)
            return 0;
        TMainForm mainForm;
        gMainForm = &mainForm;
        mainForm.installEventFilter(new TEndWithMainForm(&app));
        // The browser engine, started with the main window's panes, sets handlers of its own.
        SetTermAction();
        mainForm.show();
        if (gTermRequested)
            return 0;
        return app.exec();
    } catch (...) {
        TExceptionHandler::Handle(std::current_exception());
        return 1;
    }
}
