/*
 * Gives the test program its application object by passing argc and argv straight to
 * MakeWebTestApplication.
 */
#include "WebTestApp.h"

std::unique_ptr<QApplication> MakeTestApplication(int& argc, char** argv)
{
    return MakeWebTestApplication(argc, argv);
}
