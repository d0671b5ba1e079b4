#pragma once

// Drives modal dialogs from inside their own loops, as a user would answer them: the test code
// runs once the dialog is up, and the dialog is closed afterwards if the test left it open.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Calls Drive with the first modal window of class ClassName that comes up within five seconds
// (a failure when none does). Answers the timer that waits, which lives until then.
inline QPointer<QTimer> WhenModalUp(const char* className, std::function<void(QDialog*)> drive)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    auto deadline = std::make_shared<QElapsedTimer>();
    deadline->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        const bool up = dlg && dlg->inherits(className) && dlg->isVisible();
        if (!up && !deadline->hasExpired(5000))
            return;
        timer->stop();
        timer->deleteLater();
        if (!up) {
            ADD_FAILURE() << "no " << className << " came up";
            return;
        }
        drive(dlg);
    });
    timer->start();
    return timer;
}

// Runs Show, checking the dialog of class ClassName it opens with Check, then closing it.
inline void WithModal(const char* className, const std::function<void()>& show,
                      const std::function<void(QDialog*)>& check)
{
    bool checked = false;
    QPointer<QTimer> waiting = WhenModalUp(className, [&](QDialog* dlg) {
        QPointer<QDialog> guard(dlg);
        check(dlg);
        checked = true;
        if (guard && guard->isVisible())
            guard->reject();
    });
    show();
    // A dialog that never came up leaves the timer waiting on this frame's variables.
    delete waiting.data();
    EXPECT_TRUE(checked) << className << " was not checked";
}

// Calls Drive on the first modal dialog of class ClassName that comes up while Show runs, once
// Ready holds for it, then closes it if Drive left it open. False when none was ready within
// WaitMs. Drive runs from the dialog's own loop, with no other wait below it on the stack.
inline bool WithModalDialog(const char* className, const std::function<bool(QDialog*)>& ready,
                            const std::function<void()>& show,
                            const std::function<void(QDialog*)>& drive, int waitMs = 15000)
{
    bool driven = false;
    QElapsedTimer clock;
    clock.start();
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!(dlg && dlg->inherits(className) && dlg->isVisible() && ready(dlg))) {
            if (clock.hasExpired(waitMs)) {
                timer.stop();
                if (dlg && dlg->inherits(className))
                    dlg->reject();
            }
            return;
        }
        timer.stop();
        QPointer<QDialog> guard(dlg);
        drive(dlg);
        driven = true;
        if (guard && guard->isVisible())
            guard->reject();
    });
    timer.start();
    show();
    return driven;
}
