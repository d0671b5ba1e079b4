/*
 * Shows a message to the user in a modal box and answers which button ended it. The public calls
 * differ in kind, buttons, title and icon, and all go through Show, which splits the message into
 * lines, builds the form, ties it to the caller's window, places it and runs it. The form does its
 * whole layout while it is constructed: buttons and labels are created and measured first, then
 * Arrange positions them and fixes the size of the box. Each button carries its own modal result,
 * which reaches the caller through done and ShowModal.
 */
#include "UMessageBox.h"

#include "UDlgHelper.h"
#include "UExceptions.h"
#include "UFontHelper.h"
#include "UGraphicUtils.h"
#include "UStrUtils.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

namespace
{
// Sizes of the layout, in logical pixels.
constexpr int cMargin = 16;           // around the content
constexpr int cIconGap = 16;          // between the icon and the labels
constexpr int cButtonGap = 8;         // between buttons
// Arrange adds cMargin to this when it places the buttons, so they start 40 below the content.
constexpr int cContentToButtons = 24; // between the content and the buttons
// The height an empty line takes in the stack; its label itself has no size.
constexpr int cEmptyLineHeight = 8;
constexpr int cMaxLabelWidth = 512;
// The padding is the total added to the widest and the tallest caption, not an amount for each
// side.
constexpr int cButtonPadX = 12;
constexpr int cButtonPadY = 10;
// These two are lower limits: a larger caption makes all the buttons larger.
constexpr int cDefaultButtonWidth = 75;
constexpr int cDefaultButtonHeight = 25;

// Gives an empty string for mkCustom, which makes the form's constructor fall back to the
// application's name.
QString DefaultTitle(TMessageBoxKind kind)
{
    switch (kind) {
    case TMessageBoxKind::mkWarning:
        return QStringLiteral("Warning");
    case TMessageBoxKind::mkError:
        return QStringLiteral("Error");
    case TMessageBoxKind::mkInformation:
        return QStringLiteral("Information");
    case TMessageBoxKind::mkConfirmation:
        return QStringLiteral("Confirm");
    case TMessageBoxKind::mkCustom:
        break;
    }
    return QString();
}

// A null icon, as for mkCustom, means that the form creates no image and Arrange reserves no room
// beside the labels.
QIcon DefaultIcon(TMessageBoxKind kind, const QWidget* form)
{
    QStyle::StandardPixmap sp;
    switch (kind) {
    case TMessageBoxKind::mkWarning:
        sp = QStyle::SP_MessageBoxWarning;
        break;
    case TMessageBoxKind::mkError:
        sp = QStyle::SP_MessageBoxCritical;
        break;
    case TMessageBoxKind::mkInformation:
        sp = QStyle::SP_MessageBoxInformation;
        break;
    case TMessageBoxKind::mkConfirmation:
        sp = QStyle::SP_MessageBoxQuestion;
        break;
    default:
        return QIcon();
    }
    return form->style()->standardIcon(sp, nullptr, form);
}

// The screen the box will be shown on: that of the window it is placed over.
const QScreen* ScreenFor(QObject* parent)
{
    const std::shared_ptr<IWindowInfo> host = TWindowInfoFactory::Instance(parent);
    // The host may have no widget, or the widget no screen; the primary screen then stands in.
    if (const QWidget* w = host->Handle(); w && w->screen())
        return w->screen();
    return QGuiApplication::primaryScreen();
}

int MaxLabelWidthFor(QObject* parent)
{
    const QScreen* screen = ScreenFor(parent);
    // A screen 1920 wide gives 960, which is capped at 512; one 800 wide gives 400. With no screen
    // at all the cap itself is used.
    const int half = screen ? screen->geometry().width() / 2 : cMaxLabelWidth;
    return std::min(half, cMaxLabelWidth);
}

const TMessageBoxButton cOKButton(QStringLiteral("OK"), TModalResult::mrOk, true, true);
} // namespace

QStringList TMessageBox::MessageLines(const QString& msg)
{
    // Line feeds are trimmed before the sentence is made, so that the full stop follows the last
    // text: "Done" and a line break become "Done." on one line, not a second line holding just a
    // stop.
    const QString text = StrMakeSentence(StrTrimChars(StrUnixLineBreaks(msg), QLatin1Char('\n')));
    QStringList lines;
    StrExplode(text, QStringLiteral("\n"), lines, true, false);
    return lines;
}

void TMessageBox::Information(QObject* parent, const QString& msg)
{
    Show(parent, msg, TMessageBoxKind::mkInformation, {cOKButton}, QString(), QIcon(), false);
}

void TMessageBox::Error(QObject* parent, const QString& msg)
{
    QApplication::beep();
    Show(parent, msg, TMessageBoxKind::mkError, {cOKButton}, QString(), QIcon(), false);
}

void TMessageBox::Warning(QObject* parent, const QString& msg)
{
    Show(parent, msg, TMessageBoxKind::mkWarning, {cOKButton}, QString(), QIcon(), false);
}

bool TMessageBox::Confirm(QObject* parent, const QString& msg)
{
    const QList<TMessageBoxButton> buttons = {
        TMessageBoxButton(QStringLiteral("&Yes"), TModalResult::mrYes, true, false),
        TMessageBoxButton(QStringLiteral("&No"), TModalResult::mrNo, false, true)};
    // Any other result counts as a refusal, including the mrCancel given when the box is closed
    // without a button.
    return Show(parent, msg, TMessageBoxKind::mkConfirmation, buttons, QString(), QIcon(), false) ==
           TModalResult::mrYes;
}

TModalResult TMessageBox::Custom(QObject* parent, const QString& msg,
                                 const QList<TMessageBoxButton>& buttons, const QString& title,
                                 const QIcon& icon, bool noSysMenu)
{
    return Show(parent, msg, TMessageBoxKind::mkCustom, buttons, title, icon, noSysMenu);
}

TModalResult TMessageBox::Show(QObject* parent, const QString& msg, TMessageBoxKind kind,
                               const QList<TMessageBoxButton>& buttons, const QString& title,
                               const QIcon& icon, bool noSysMenu)
{
    // The form is a local object and goes when this method returns. Its constructor has already
    // fixed its size, which has to be settled before the box is aligned over the window.
    TMessageBoxForm form(parent, MessageLines(msg), kind, buttons, title, icon, noSysMenu);
    TDlgHelper::SetDlgParent(&form, parent);
    TDlgAligner::Align(&form, parent);
    return form.ShowModal();
}

TMessageBoxForm::TMessageBoxForm(QObject* parent, const QStringList& lines, TMessageBoxKind kind,
                                 const QList<TMessageBoxButton>& buttons, const QString& title,
                                 const QIcon& icon, bool noSysMenu)
    : QDialog(nullptr)
{
    // At least one button is needed, because CreateButtons and Arrange both take the first of the
    // list.
    Assert(!buttons.isEmpty(), "TMessageBoxForm.Create: Buttons array is empty");
    Assert(!lines.isEmpty(), "TMessageBoxForm.Ctreate: No message text provided");
    setObjectName(QStringLiteral("MessageBoxForm"));
    // Owned and placed by the caller's window, not Qt's centring over a parent widget; the box is
    // freed by whoever built it.
    Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
    // CustomizeWindowHint turns off Qt's default title bar hints, so that only the title named
    // here is shown.
    if (noSysMenu)
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    else
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setModal(true);
    // The font is set before any child is created: the buttons and labels take it over from the
    // form and are measured with it.
    QFont f = font();
    TFontHelper::SetDefaultFont(f);
    setFont(f);

    QString caption = title;
    // The caller's title comes first, then the kind's own, then the application's name.
    if (caption.isEmpty())
        caption = DefaultTitle(kind);
    if (caption.isEmpty())
        caption = QGuiApplication::applicationDisplayName();
    setWindowTitle(caption);

    const QIcon image = icon.isNull() ? DefaultIcon(kind, this) : icon;
    if (!image.isNull()) {
        // The style decides the icon's size; the pixmap is asked for at the screen's pixel ratio
        // so that it stays sharp on a scaled display.
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        fImage = new QLabel(this);
        fImage->setObjectName(QStringLiteral("Image"));
        fImage->setPixmap(image.pixmap(QSize(size, size), devicePixelRatio()));
        fImage->setGeometry(cMargin, cMargin, size, size);
    }
    // Arrange must come last, since it works from the sizes that the other two give the buttons
    // and labels.
    CreateButtons(buttons);
    CreateLabels(lines, MaxLabelWidthFor(parent));
    Arrange();
}

void TMessageBoxForm::CreateButtons(const QList<TMessageBoxButton>& buttons)
{
    int textWidth = 0;
    int textHeight = 0;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const TMessageBoxButton& b = buttons[i];
        auto* btn = new QPushButton(b.Caption, this);
        btn->setObjectName(QStringLiteral("Button") + QString::number(i));
        // Measured as the button shows it: a mnemonic's & takes no room.
        const QSize text = QFontMetrics(btn->font()).size(Qt::TextShowMnemonic, b.Caption);
        textWidth = std::max(textWidth, text.width());
        textHeight = std::max(textHeight, text.height());
        btn->setDefault(b.Default);
        // When several buttons are marked Cancel, Esc presses the first of them.
        if (b.Cancel && !fCancelButton)
            fCancelButton = btn;
        // Copied into a local so that the click handler keeps the value itself and not a reference
        // into the caller's list.
        const TModalResult result = b.ModalResult;
        connect(btn, &QPushButton::clicked, this, [this, result] {
            // A button with mrNone leaves the box open.
            if (result != TModalResult::mrNone)
                done(static_cast<int>(result));
        });
        fButtons.append(btn);
        fResults.append(result);
    }
    // All buttons share one size. A largest caption of 90 by 18 gives 102 by 28; one of 40 by 13
    // gives 52 by 23, which is raised to 75 by 25.
    const QSize size(std::max(textWidth + cButtonPadX, cDefaultButtonWidth),
                     std::max(textHeight + cButtonPadY, cDefaultButtonHeight));
    for (QPushButton* btn : fButtons)
        btn->resize(size);
    // Enter presses the default button, so it starts with the focus; Tab still moves between all.
    auto def = std::find_if(fButtons.cbegin(), fButtons.cend(),
                            [](const QPushButton* b) { return b->isDefault(); });
    (def != fButtons.cend() ? *def : fButtons.first())->setFocus(Qt::OtherFocusReason);
}

void TMessageBoxForm::CreateLabels(const QStringList& lines, int maxLabelWidth)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        auto* lbl = new QLabel(this);
        lbl->setObjectName(QStringLiteral("Label") + QString::number(i));
        // Messages come from files, the web and the user: never read as mark-up, and an & is
        // just an &.
        lbl->setTextFormat(Qt::PlainText);
        lbl->setTextInteractionFlags(Qt::NoTextInteraction);
        lbl->setWordWrap(true);
        lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lbl->setText(lines[i]);
        if (!lines[i].isEmpty()) {
            // The width given is the limit for wrapping, and the height of 0 is a starting value.
            // The label takes the measured size, from which Arrange works out the size of the box.
            const TRectEx needed =
                CalcTextRect(lines[i], lbl->font(), TRectEx(0, 0, maxLabelWidth, 0),
                             Qt::TextWordWrap | Qt::TextExpandTabs);
            lbl->resize(needed.GetWidth(), needed.GetHeight());
        } else
            lbl->resize(0, 0);
        fLabels.append(lbl);
    }
}

void TMessageBoxForm::Arrange()
{
    // Example: one label of 200 by 16, an icon of 32 and one button of 75 by 25. The content is 32
    // high and 200 + 32 + 16 = 248 wide, so the client area is 280 by 113. The label starts at 64,
    // the button at 102, 72.
    int labelsHeight = 0;
    int labelsWidth = 0;
    for (const QLabel* lbl : fLabels) {
        labelsHeight += lbl->text().isEmpty() ? cEmptyLineHeight : lbl->height();
        labelsWidth = std::max(labelsWidth, lbl->width());
    }
    int contentHeight = labelsHeight;
    if (fImage) {
        contentHeight = std::max(contentHeight, fImage->height());
        labelsWidth += fImage->width() + cIconGap;
    }
    const int buttonCount = int(fButtons.size());
    const QSize buttonSize = fButtons.first()->size();
    // There is one gap fewer than there are buttons: two of 75 take 158.
    const int buttonsWidth = buttonCount * buttonSize.width() + (buttonCount - 1) * cButtonGap;
    const int clientWidth = std::max(buttonsWidth, labelsWidth) + 2 * cMargin;
    const int clientHeight = contentHeight + buttonSize.height() + 2 * cMargin + cContentToButtons;

    const int labelLeft = fImage ? fImage->width() + 2 * cMargin : cMargin;
    int top = cMargin;
    for (QLabel* lbl : fLabels) {
        lbl->move(labelLeft, top);
        // Must advance by the same heights as the sum above, or the labels would not fit the
        // content height.
        top += lbl->text().isEmpty() ? cEmptyLineHeight : lbl->height();
    }
    int left = (clientWidth - buttonsWidth) / 2;
    const int buttonTop = contentHeight + cMargin + cContentToButtons;
    for (QPushButton* btn : fButtons) {
        btn->move(left, buttonTop);
        left += buttonSize.width() + cButtonGap;
    }
    setFixedSize(clientWidth, clientHeight);
}

TModalResult TMessageBoxForm::ShowModal()
{
    // exec returns the number passed to done, which is a button's result or the mrCancel from
    // reject.
    return static_cast<TModalResult>(exec());
}

void TMessageBoxForm::reject()
{
    // QDialog's own reject would end with its Rejected code, which is not a TModalResult chosen
    // here. The window's close box arrives here too.
    done(static_cast<int>(TModalResult::mrCancel));
}

void TMessageBoxForm::keyPressEvent(QKeyEvent* event)
{
    // Esc is caught before QDialog sees it, as that would call reject and answer mrCancel.
    // Clicking the button gives its own result instead, so Esc in Confirm answers mrNo.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (fCancelButton)
            fCancelButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
