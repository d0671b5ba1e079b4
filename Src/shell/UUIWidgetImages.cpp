/*
 * Keeps a list of control pictures and draws it again when the theme services report a change. The
 * base class handles registration and the rebuild, and its descendants supply the pictures through
 * AddImages. Painting code then picks a picture from the list by index.
 */
#include "UUIWidgetImages.h"

#include "UThemesEx.h"

#include <QPainter>

TUIWidgetImages::TUIWidgetImages(QObject* parent) : QObject(parent)
{
    ThemeServicesEx().AddChangeEventHandler(
        TNotifyEvent::Bind<&TUIWidgetImages::ThemeChanged>(this));
}

TUIWidgetImages::~TUIWidgetImages()
{
    ThemeServicesEx().RemoveChangeEventHandler(
        TNotifyEvent::Bind<&TUIWidgetImages::ThemeChanged>(this));
}

void TUIWidgetImages::ThemeChanged(void* /*sender*/)
{
    Rebuild();
}

void TUIWidgetImages::Rebuild()
{
    // Drawing with the style can send events that report another change; the rebuild under way
    // already draws with what is current.
    if (fRebuilding)
        return;
    fRebuilding = true;
    QList<QPixmap> images;
    try {
        // Filled into a local list, so a failure leaves the old pictures in use. The flag must be
        // cleared before rethrowing, or every later rebuild would be skipped.
        AddImages(images);
    } catch (...) {
        fRebuilding = false;
        throw;
    }
    fImages = images;
    fRebuilding = false;
    Q_EMIT changed();
}

TDropDownButtons::TDropDownButtons(QObject* parent) : TUIWidgetImages(parent)
{
    setObjectName(QStringLiteral("DropDownButtons"));
    Rebuild();
}

QSize TDropDownButtons::ImageSize() const
{
    return ThemeServicesEx().ComboDropDownSize();
}

void TDropDownButtons::AddImages(QList<QPixmap>& images) const
{
    // The nesting must agree with ImageIndex: hot changes fastest, so focused without hot is 0 + 2
    // x 1 = 2, the third picture.
    for (bool focused : {false, true})
        for (bool hot : {false, true})
            images.append(ThemeServicesEx().DrawComboDropDown(hot, focused));
}

void TDropDownButtons::Draw(QPainter& painter, const QPoint& topLeft, bool focussed, bool hot) const
{
    const int idx = ImageIndex(focussed, hot);
    if (idx < Images().size())
        painter.drawPixmap(topLeft, Images().at(idx));
}
