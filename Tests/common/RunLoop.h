#pragma once

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Runs an event loop until the function handed to Start is called, or fails after a generous
// limit. An exception that got past the application's guard would come out of exec.
inline void RunLoopUntil(const std::function<void(const std::function<void()>& done)>& start)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&loop] { loop.exit(-1); });
    limit.start(30000);
    start([&loop] { QMetaObject::invokeMethod(&loop, [&loop] { loop.exit(7); }); });
    int code = 0;
    try {
        code = loop.exec();
    } catch (...) {
        FAIL() << "an exception unwound through the event loop";
    }
    EXPECT_EQ(code, 7) << "the loop did not finish";
}
