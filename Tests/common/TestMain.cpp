// Shared main for every test executable: an application object exists for the whole run, on the
// offscreen platform unless the caller chose another, so units that touch fonts, the clipboard or
// the event loop behave as they do in the program. The configuration and data folders point into
// a private temporary folder, so no test can read or change the real user's settings; tests that
// need a fresh store set their own folders on top.
#include "TestMain.h"

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Weak, so that a test program's own definition replaces it.
__attribute__((weak)) std::unique_ptr<QApplication> MakeTestApplication(int& argc, char** argv)
{
    return std::make_unique<QApplication>(argc, argv);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    QDir(home.path()).mkpath(QStringLiteral("config"));
    QDir(home.path()).mkpath(QStringLiteral("data"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    ::testing::InitGoogleTest(&argc, argv);
    const std::unique_ptr<QApplication> app = MakeTestApplication(argc, argv);
    return RUN_ALL_TESTS();
}
