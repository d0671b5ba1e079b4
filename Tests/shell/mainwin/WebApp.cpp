// The main window's tests run under the program's own application object, with the program's
// scheme registered before it exists.
#include "TestMain.h"
#include "UApplication.h"
#include "WebTestApp.h"

std::unique_ptr<QApplication> MakeTestApplication(int& argc, char** argv)
{
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    TWBEngine::RegisterSchemes();
    return std::make_unique<TApplication>(argc, argv);
}
