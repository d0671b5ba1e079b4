#pragma once

#include "../web/WebTestServer.h"

#include "Notifications.UData.h"
#include "Notifications.UQueue.h"
#include "Web.UInfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QUrlQuery>
#include <functional>

// Runs the event loop of the test's thread (which serves the loopback server and the calls
// threads synchronise with it) until Done holds or Ms milliseconds have passed.
inline bool PumpUntil(const std::function<bool()>& done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Empties the process-wide notification queue, leaving its event reset.
inline void DrainNotificationQueue()
{
    TNotificationData n;
    while (TNotificationQueue().Pop(n)) {
    }
}

// The form parameters of a posted request.
inline QUrlQuery FormOf(const TTestRequest& req)
{
    QString body = QString::fromLatin1(req.Body);
    body.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrlQuery(body);
}

inline QString ParamOf(const TTestRequest& req, const char* name)
{
    return FormOf(req).queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

inline TWebServiceInfo TestServiceInfo(const TWebTestServer& server)
{
    return TWebServiceInfo(server.URL(QStringLiteral("/websvc/test")), QStringLiteral("Pelorin"),
                           QStringLiteral("text/*"));
}
