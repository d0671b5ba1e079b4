// Web tests need the "res" scheme registered before the application object exists.
#include "TestMain.h"
#include "WebTestApp.h"

std::unique_ptr<QApplication> MakeTestApplication(int& argc, char** argv)
{
    return MakeWebTestApplication(argc, argv);
}
