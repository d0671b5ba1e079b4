#include "TestMain.h"
#include "UApplication.h"

// The forms run under the program's own application object, so that a hook that throws ends in
// its handler as in the program.
std::unique_ptr<QApplication> MakeTestApplication(int& argc, char** argv)
{
    return std::make_unique<TApplication>(argc, argv);
}
