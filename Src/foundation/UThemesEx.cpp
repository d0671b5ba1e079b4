#include "UThemesEx.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QMetaObject>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOption>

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
    // A new application style reaches only the widgets, each of them: one notice for all of
    // them, once they have all heard of it.
    else if (event->type() == QEvent::StyleChange && watched->isWidgetType() &&
             static_cast<QWidget*>(watched)->style() == QApplication::style() &&
             !fStyleChangePending) {
        fStyleChangePending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                fStyleChangePending = false;
                DoOnThemeChange();
            },
            Qt::QueuedConnection);
    }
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

namespace
{
// Pixmaps at the screen's pixel ratio, so the pictures stay sharp on dense screens.
QPixmap NewTransparentPixmap(const QSize& size)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(size * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    return pm;
}
} // namespace

QSize TThemeServicesEx::ComboDropDownSize() const
{
    QComboBox model;
    QStyleOptionComboBox opt;
    opt.initFrom(&model);
    opt.rect = QRect(QPoint(0, 0), model.sizeHint());
    const QRect arrow = QApplication::style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                              QStyle::SC_ComboBoxArrow, &model);
    // Some styles give no separate arrow area: a square as high as the box stands in.
    if (arrow.isEmpty())
        return QSize(opt.rect.height(), opt.rect.height());
    return arrow.size();
}

QPixmap TThemeServicesEx::DrawComboDropDown(bool hot, bool focused) const
{
    const QSize size = ComboDropDownSize();
    QPixmap pm = NewTransparentPixmap(size);
    QComboBox model;
    QStyleOptionButton btn;
    btn.initFrom(&model);
    btn.rect = QRect(QPoint(0, 0), size);
    btn.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Raised;
    if (hot)
        btn.state |= QStyle::State_MouseOver;
    QPainter painter(&pm);
    QStyle* style = QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelButtonTool, &btn, &painter, &model);
    QStyleOption arrow = btn;
    const int inset = std::max(2, size.width() / 4);
    arrow.rect = btn.rect.adjusted(inset, inset, -inset, -inset);
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, &model);
    if (focused) {
        QStyleOptionFocusRect focus;
        focus.initFrom(&model);
        focus.rect = btn.rect.adjusted(2, 2, -2, -2);
        focus.state = btn.state | QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        focus.backgroundColor = model.palette().color(QPalette::Button);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &model);
    }
    return pm;
}
