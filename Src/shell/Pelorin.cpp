// The program: the start-up check, the splash, then the main window until it closes.
#include "Browser.UEngine.h"
#include "FmMain.h"
#include "FmTrappedBugReportDlg.h"
#include "UApplication.h"
#include "UExceptionHandler.h"
#include "UStartUp.h"

#include <QPointer>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// A request to end the program (the session ending, or kill) arrives as SIGTERM. The handler may
// only write to a pipe; the event loop reads it and closes the main window, so the program ends
// the way it does when the user closes it, saving the user's work and the window's place.
int gTermPipe[2] = {-1, -1};

void TermSignalHandler(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gTermPipe[0], &byte, 1);
}

void InstallTermHandler(QWidget* mainForm)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gTermPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(gTermPipe[1], QSocketNotifier::Read, qApp);
    QPointer<QWidget> form(mainForm);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [notifier, form] {
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(gTermPipe[1], &byte, 1);
        notifier->setEnabled(false);
        if (form)
            form->close();
        else
            QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = TermSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}
} // namespace

int main(int argc, char** argv)
{
    // The engine's schemes must be known before the application object exists.
    TWBEngine::RegisterSchemes();
    TApplication app(argc, argv);
    TTrappedBugReportDlg::InstallExceptionHandler();
    try {
        if (!TStartUp::Run())
            return 1;
        TMainForm mainForm;
        InstallTermHandler(&mainForm);
        mainForm.show();
        return app.exec();
    } catch (...) {
        TExceptionHandler::Handle(std::current_exception());
        return 1;
    }
}
