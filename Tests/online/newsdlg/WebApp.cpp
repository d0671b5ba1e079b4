#include "WebTestApp.h"

#include <cstdlib>
#include <ctime>

std::unique_ptr<QApplication> MakeTestApplication(int& argc, char** argv)
{
    // Local time three hours ahead of Universal Time, so that the dialog's dates show whether
    // they were converted.
    qputenv("TZ", "PLT-3");
    ::tzset();
    return MakeWebTestApplication(argc, argv);
}
