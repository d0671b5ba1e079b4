#include "TestMain.h"
#include "UApplication.h"

// Under the program's own application object, so that a handler that throws ends in its guard
// as in the program.
std::unique_ptr<QApplication> MakeTestApplication(int& argc, char** argv)
{
    return std::make_unique<TApplication>(argc, argv);
}
