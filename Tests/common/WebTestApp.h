#pragma once

// The application object for test programs that show pages: the program's scheme is registered
// before it exists, and the engine's sandbox is switched off only when the tests run as root,
// where the engine refuses to start with it.
#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"
#include "Browser.UEngine.h"

#include <QApplication>
#include <QPoint>
#include <memory>
#include <unistd.h>

inline std::unique_ptr<QApplication> MakeWebTestApplication(int& argc, char** argv)
{
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    TWBEngine::RegisterSchemes();
    return std::make_unique<QApplication>(argc, argv);
}

// The centre of the element with the given id, in the browser's coordinates: where a user's click
// on it lands.
inline QPoint ElementCentre(TWebBrowser* wb, const QString& id)
{
    const QVariantList r =
        TWBControlHelper::CallFunction(wb, QStringLiteral("ElementCentre"),
                                       QStringLiteral("function (id) { var b = document"
                                                      ".getElementById(id).getBoundingClientRect();"
                                                      " return [b.left + b.width / 2,"
                                                      " b.top + b.height / 2]; }"),
                                       {id})
            .toList();
    return QPoint(qRound(r.value(0).toDouble()), qRound(r.value(1).toDouble()));
}
