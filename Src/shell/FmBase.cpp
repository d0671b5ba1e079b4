#include "FmBase.h"

#include "UExceptions.h"
#include "UFontHelper.h"
#include "UKeysHelper.h"
#include "UMenus.h"
#include "UNulFormAligner.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QShowEvent>

namespace
{
const QString kWindowClassPrefix = QStringLiteral("Corvane.Pelorin.");
constexpr int kMaxWindowClassName = 63;
// Where Alt+F10 opens a menu, in the control's own coordinates.
const QPoint kKeyboardPopupPoint(40, 40);
} // namespace

TControlStateMgr::TControlStateMgr(QWidget* form) : fForm(form)
{
    Assert(form != nullptr, "TControlStateMgr.Create: Form is nil");
}

void TControlStateMgr::Update()
{
    const bool enabled = fForm->isEnabled();
    const QList<QAction*> actions = fForm->findChildren<QAction*>();
    for (QAction* action : actions) {
        if (!BelongsToForm(action))
            continue;
        if (!enabled) {
            action->setEnabled(false);
            continue;
        }
        auto handler = fUpdateHandlers.find(action);
        if (handler != fUpdateHandlers.end())
            handler->second();
        else
            action->setEnabled(true);
    }
}

void TControlStateMgr::SetUpdateHandler(QAction* action, std::function<void()> handler)
{
    if (!handler) {
        fUpdateHandlers.erase(action);
        return;
    }
    const bool known = fUpdateHandlers.count(action) != 0;
    fUpdateHandlers[action] = std::move(handler);
    if (!known)
        QObject::connect(action, &QObject::destroyed, &fConnections,
                         [this, action] { fUpdateHandlers.erase(action); });
}

bool TControlStateMgr::BelongsToForm(const QAction* action) const
{
    // Menus are windows of their own but belong to the form; any other window between the action
    // and the form (a child dialog) has actions of its own.
    for (const QObject* p = action->parent(); p != nullptr && p != fForm; p = p->parent()) {
        const auto* w = qobject_cast<const QWidget*>(p);
        if (w != nullptr && w->isWindow() && qobject_cast<const QMenu*>(w) == nullptr)
            return false;
    }
    return true;
}

TBaseForm::TBaseForm(QWidget* owner)
    : QDialog(owner), fCtrlStateMgr(std::make_unique<TControlStateMgr>(this))
{
    QFont f = font();
    TFontHelper::SetDefaultFont(f);
    setFont(f);
    // Keys reach FormKeyDown before the control with the focus. The filter sees only what is
    // sent to widgets of this window, so forms do not see each other's keys.
    qApp->installEventFilter(this);
}

TBaseForm::~TBaseForm() = default;

QString TBaseForm::WindowClassName() const
{
    const QString className = QString::fromLatin1(metaObject()->className());
    return kWindowClassPrefix +
           (className.startsWith(QLatin1Char('T')) ? className.mid(1) : className);
}

QString TBaseForm::PlatformWindowClassName() const
{
    return WindowClassName().left(kMaxWindowClassName);
}

void TBaseForm::SetModalResult(TModalResult result)
{
    if (result != TModalResult::mrNone)
        done(static_cast<int>(result));
}

TModalResult TBaseForm::ModalResult() const
{
    return static_cast<TModalResult>(result());
}

TModalResult TBaseForm::ShowModal()
{
    return static_cast<TModalResult>(exec());
}

void TBaseForm::reject()
{
    done(static_cast<int>(TModalResult::mrCancel));
}

IFormAlignerPtr TBaseForm::GetAligner()
{
    return std::make_shared<TNulAligner>();
}

bool TBaseForm::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F10 &&
        ExtractShiftKeys(event->modifiers()) == Qt::KeyboardModifiers(Qt::AltModifier)) {
        PopupActiveControlMenu();
        return true;
    }
    return false;
}

void TBaseForm::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        // Before QDialog's own handling, which centres a form that nothing has placed: it then
        // centres the form at the size CustomiseForm gave it.
        CustomiseForm();
        if (IFormAlignerPtr aligner = GetAligner())
            aligner->AlignForm(this);
        InitForm();
        // Queued, so that it runs once the window is on screen; a form destroyed before then
        // never runs it, and one hidden again before then has nothing to follow up.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isVisible())
                    AfterShowForm();
            },
            Qt::QueuedConnection);
    }
    QDialog::showEvent(event);
}

void TBaseForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        fCtrlStateMgr->Update();
}

void TBaseForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !HasShiftKeys(event->modifiers())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TBaseForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != this)
            return QDialog::eventFilter(watched, event);
        const bool passedOn = event == fPreviewedKey && fPreviewedKeyReceiver != nullptr &&
                              widget != fPreviewedKeyReceiver &&
                              widget->isAncestorOf(fPreviewedKeyReceiver);
        if (passedOn)
            return QDialog::eventFilter(watched, event);
        fPreviewedKey = event;
        fPreviewedKeyReceiver = widget;
        if (FormKeyDown(static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TBaseForm::PopupActiveControlMenu()
{
    QWidget* target = focusWidget();
    if (target == nullptr || target->window() != this)
        target = this;
    while (target != this && PopupMenu(target) == nullptr) {
        auto* popup = dynamic_cast<IPopupMenu*>(target);
        if (popup != nullptr && popup->HasPopup())
            break;
        target = target->parentWidget();
    }
    const QPoint pt = target->mapToGlobal(kKeyboardPopupPoint);
    if (QMenu* menu = PopupMenu(target)) {
        menu->popup(pt);
        return;
    }
    auto* popup = dynamic_cast<IPopupMenu*>(target);
    if (popup != nullptr && popup->HasPopup())
        popup->Popup(pt);
}
