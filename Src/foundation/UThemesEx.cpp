#include "UThemesEx.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

TThemeServicesEx& TThemeServicesEx::Instance()
{
    static TThemeServicesEx* instance = new TThemeServicesEx(); // lives until the program ends
    return *instance;
}

TThemeServicesEx::TThemeServicesEx() = default;

bool TThemeServicesEx::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() &&
        (event->type() == QEvent::ApplicationPaletteChange ||
         event->type() == QEvent::ThemeChange || event->type() == QEvent::ApplicationFontChange))
        DoOnThemeChange();
    return false; // everyone else still sees the event
}

void TThemeServicesEx::DoOnThemeChange()
{
    if (fThemeChanges)
        fThemeChanges->TriggerEvents();
}

void TThemeServicesEx::AddChangeEventHandler(const TNotifyEvent& evt)
{
    // Listen from the first registration on, so that the object may be made before the
    // application object exists.
    if (!fListening) {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            app->installEventFilter(this);
            fListening = true;
        }
    }
    if (!fThemeChanges)
        fThemeChanges = std::make_unique<TMultiCastEvents>(nullptr);
    fThemeChanges->AddHandler(evt);
}

void TThemeServicesEx::RemoveChangeEventHandler(const TNotifyEvent& evt)
{
    if (!fThemeChanges)
        return;
    fThemeChanges->RemoveHandler(evt);
    if (fThemeChanges->Count() == 0)
        fThemeChanges.reset();
}

QColor TThemeServicesEx::GetTabBodyColour() const
{
    // Tab pages are drawn in the window colour of the palette, so dark themes work.
    return QGuiApplication::palette().color(QPalette::Window);
}
