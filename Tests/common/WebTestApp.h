#pragma once

// The application object for test programs that show pages: the program's scheme is registered
// before it exists, and the engine's sandbox is switched off only when the tests run as root,
// where the engine refuses to start with it.
#include "Browser.UEngine.h"

#include <QApplication>
#include <memory>
#include <unistd.h>

inline std::unique_ptr<QApplication> MakeWebTestApplication(int& argc, char** argv)
{
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    TWBEngine::RegisterSchemes();
    return std::make_unique<QApplication>(argc, argv);
}
