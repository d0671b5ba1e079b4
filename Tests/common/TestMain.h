#pragma once

#include <QApplication>
#include <memory>

// The application object every test runs under. The shared main makes a plain QApplication; a
// test program that defines this function itself runs under the application class it returns
// (the shell's tests use the program's own, with its guard at the event loop). Argc must stay
// alive as long as the application does.
std::unique_ptr<QApplication> MakeTestApplication(int& argc, char** argv);
