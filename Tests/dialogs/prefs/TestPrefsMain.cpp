#include "TestMain.h"
#include "UApplication.h"

// The dialog runs under the program's own application object, as in the program.
std::unique_ptr<QApplication> MakeTestApplication(int& argc, char** argv)
{
    return std::make_unique<TApplication>(argc, argv);
}
