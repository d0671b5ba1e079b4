#include "UApplication.h"

#include "UExceptionHandler.h"

#include <QIcon>
#include <exception>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Outside a desktop session (a bare X server, a window manager without settings) Qt knows no
    // icon theme, and every command's picture falls back to the few generic ones of the style.
    // The freedesktop theme that every Debian desktop ships stands in then, and fills the gaps of
    // a desktop theme that lacks a picture.
    const QString adwaita = QStringLiteral("Adwaita");
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(adwaita);
    else
        QIcon::setFallbackThemeName(adwaita);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        TExceptionHandler::Handle(std::current_exception());
        return false;
    }
}
