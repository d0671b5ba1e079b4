#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// What the start-up check asks of the system. On Linux the Windows facts stand in as the
// supported answers: the kernel's version is no Windows version and is never compared with one.
struct TStartUpFacts
{
    bool NTFamily = true;
    // The Windows version the system reports, packed as TOSInfo::PackVersion packs it.
    uint32_t ReportedWindowsVersion = 0;
    int BrowserMajorVersion = 0;

    // The facts of this system.
    static TStartUpFacts System();
};

class TStartUp
{
public:
    TStartUp() = delete;

    // Shows the fatal start-up message. The program's windows do not exist yet, so the message
    // box has no owner.
    using TErrorReporter = std::function<void(const QString& reason)>;

    // Refuses an unsuitable system, telling the user why (through Report, else
    // ShowStartupError), then creates or upgrades the configuration, offering the first-run
    // wizard when an earlier installation is found. True when the program may go on. A failure
    // of the configuration step is thrown to the caller.
    static bool CheckCanStart(const TStartUpFacts& facts = TStartUpFacts::System(),
                              const TErrorReporter& report = {});
    // The refusal of CheckCanStart, or an empty text when Facts are suitable.
    static QString RefusalOf(const TStartUpFacts& facts);
    static void ShowStartupError(const QString& reason);
    // The full text of the fatal message.
    static QString StartupErrorText(const QString& reason);

    // The program's start-up before the main window: the check, then the splash, shown and
    // painted. False when the program must end (no window was made). The main window calls
    // TSplashForm::Instance()->RequestClose() once it is ready, or when it failed.
    static bool Run();
};
