#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Runs Drive on the first modal widget other than NotThis once it is up, from the loop that
// runs it.
inline void WhenModal(std::function<void(QWidget*)> drive, QWidget* notThis = nullptr)
{
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [drive = std::move(drive), tries, poll, notThis] {
        QWidget* dlg = QApplication::activeModalWidget();
        if (dlg && dlg != notThis && dlg->isVisible()) {
            drive(dlg);
            *poll = nullptr;
            return;
        }
        if (++*tries > 500) {
            ADD_FAILURE() << "no modal dialog";
            *poll = nullptr;
            return;
        }
        QTimer::singleShot(10, [poll] {
            if (*poll)
                (*poll)();
        });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}
