#pragma once

#include "UHelpMgr.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

// Records the topics it is asked for.
class TFakeHelpMgr : public IHelpMgr
{
public:
    void ShowHelp(const QString& keyword) override { Topics.append(keyword); }
    void ShowContents() override { Topics.append(QStringLiteral("<contents>")); }
    QStringList Topics;
};

// Installs a fresh fake help manager for one test.
inline std::shared_ptr<TFakeHelpMgr> InstallFakeHelpMgr()
{
    auto mgr = std::make_shared<TFakeHelpMgr>();
    RegisterHelpMgr(mgr);
    return mgr;
}

// Shows Form and waits until it is the active window, so that keys and focus reach it.
inline bool ShowActive(QWidget& form)
{
    form.show();
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}

// Runs Drive on the modal window as soon as one is up, from a zero-delay timer, retrying for a
// limited time; then the caller's exec returns.
inline void WhenModal(std::function<void(QWidget*)> drive)
{
    auto* timer = new QTimer;
    const QDeadlineTimer deadline(10000);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, drive, deadline] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr && !deadline.hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        if (modal != nullptr)
            drive(modal);
    });
    timer->start();
}
