#pragma once

#include "UMultiCastEvents.h"

#include <QColor>
#include <QObject>
#include <memory>

// Notice of changes to the desktop's look. Qt tells the application object when the palette or
// the theme changes; this object turns those events into notifications for whoever registered.
// Themed drawing of controls is the widget style's business and is not done here.
class TThemeServicesEx : public QObject
{
public:
    // The one object of the process; made on first use on the user-interface thread.
    static TThemeServicesEx& Instance();

    // Handlers are called with a null sender and no event information.
    void AddChangeEventHandler(const TNotifyEvent& evt);
    void RemoveChangeEventHandler(const TNotifyEvent& evt);
    // True while at least one handler is registered: the list exists only then.
    bool HasChangeHandlers() const { return fThemeChanges != nullptr; }

    // The colour behind the pages of a tab control.
    QColor GetTabBodyColour() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void DoOnThemeChange();

private:
    TThemeServicesEx();
    std::unique_ptr<TMultiCastEvents> fThemeChanges;
    bool fListening = false;
};

inline TThemeServicesEx& ThemeServicesEx()
{
    return TThemeServicesEx::Instance();
}
