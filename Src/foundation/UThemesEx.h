#pragma once

#include "UMultiCastEvents.h"

#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <memory>

// Notice of changes to the desktop's look. Qt tells the application object when the palette or
// the theme changes; this object turns those events into notifications for whoever registered.
// Controls are drawn by the application's widget style, which knows the theme; the few pictures
// of controls that the program keeps (drop-down arrows on owner-drawn buttons) come from the
// style too, through the drawing helpers below.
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

    // The size of a combo box's drop-down button: the style's arrow area of a combo box.
    QSize ComboDropDownSize() const;
    // A combo box's drop-down button in the normal or the hot look, with a focus rectangle inset
    // by 2 pixels when Focused, on a transparent background.
    QPixmap DrawComboDropDown(bool hot, bool focused) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void DoOnThemeChange();

private:
    TThemeServicesEx();
    std::unique_ptr<TMultiCastEvents> fThemeChanges;
    bool fListening = false;
    bool fStyleChangePending = false;
};

inline TThemeServicesEx& ThemeServicesEx()
{
    return TThemeServicesEx::Instance();
}
