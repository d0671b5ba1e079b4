#pragma once

#include "FmBase.h"
#include "UBaseObjects.h"

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QString>

class QLabel;
class QObject;
class QPushButton;

// One button of a message box: its caption (with an & mnemonic), the modal result it gives, and
// whether it is the one Enter presses (Default) and the one Esc presses (Cancel).
struct TMessageBoxButton
{
    QString Caption;
    TModalResult ModalResult = TModalResult::mrNone;
    bool Default = false;
    bool Cancel = false;

    TMessageBoxButton(const QString& caption, TModalResult modalResult, bool isDefault = false,
                      bool isCancel = false)
        : Caption(caption), ModalResult(modalResult), Default(isDefault), Cancel(isCancel)
    {
    }
};

// What a message box is for: it decides the default title and icon.
enum class TMessageBoxKind
{
    mkWarning,
    mkError,
    mkInformation,
    mkConfirmation,
    mkCustom // no default title (the application's) and no icon
};

// The program's message box, through which every message to the user goes. The box is laid out
// to fit the message in the program's default font, owned by and placed over the window of Parent
// (the active form, else the main form, when Parent is null), shown modally and freed.
//
// A message is shown as plain text, never as mark-up, with its line breaks; it is made a sentence
// first (a full stop is added unless it ends in ".", "!" or "?").
class TMessageBox : public TNoConstructObject
{
public:
    // One "OK" button, which Enter and Esc press.
    static void Information(QObject* parent, const QString& msg);
    // Beeps first; one "OK" button, which Enter and Esc press.
    static void Error(QObject* parent, const QString& msg);
    static void Warning(QObject* parent, const QString& msg);
    // "&Yes" (Enter) and "&No" (Esc); true exactly when the answer is Yes.
    static bool Confirm(QObject* parent, const QString& msg);
    // The given buttons, the given title (else the application's) and icon (else none); with
    // NoSysMenu the window has no close box. Answers the modal result of the button pressed, or
    // mrCancel when the box is closed otherwise.
    static TModalResult Custom(QObject* parent, const QString& msg,
                               const QList<TMessageBoxButton>& buttons,
                               const QString& title = QString(), const QIcon& icon = QIcon(),
                               bool noSysMenu = false);

    // The lines a message is shown as: line breaks made uniform, line feeds trimmed from both
    // ends, made a sentence, then split at every line feed with empty lines kept.
    static QStringList MessageLines(const QString& msg);

private:
    static TModalResult Show(QObject* parent, const QString& msg, TMessageBoxKind kind,
                             const QList<TMessageBoxButton>& buttons, const QString& title,
                             const QIcon& icon, bool noSysMenu);
};

// The box itself, built and laid out in code (every size in logical pixels):
// - the icon ("Image") at 16, 16 in the style's message-box icon size;
// - one label per line ("Label0", ...), word-wrapped within the smaller of half the screen's
//   width and 512; an empty line is an empty label that counts as 8 pixels high; the labels stack
//   from the top at 16, left of them 16, or the icon's width + 32 beside an icon;
// - the buttons ("Button0", ...) all of one size: the widest caption + 12 (at least 75) by the
//   tallest + 10 (at least 25), 8 apart, centred in a row 40 below the content (the labels or the
//   icon, whichever is taller);
// - a client area 32 wider than the widest of the row of buttons and the labels (with the icon and
//   16 beside it), and 56 higher than the content and the buttons.
class TMessageBoxForm : public QDialog
{
    Q_OBJECT

public:
    // Buttons and Lines must not be empty. Parent is where the box goes: see TMessageBox.
    TMessageBoxForm(QObject* parent, const QStringList& lines, TMessageBoxKind kind,
                    const QList<TMessageBoxButton>& buttons, const QString& title,
                    const QIcon& icon, bool noSysMenu);

    TModalResult ShowModal();

    // Closing the box other than by a button answers mrCancel.
    void reject() override;

protected:
    // Esc presses the cancel button, and does nothing in a box that has none.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateButtons(const QList<TMessageBoxButton>& buttons);
    void CreateLabels(const QStringList& lines, int maxLabelWidth);
    void Arrange();

    QLabel* fImage = nullptr;
    QList<QPushButton*> fButtons;
    QList<TModalResult> fResults;
    QPushButton* fCancelButton = nullptr;
    QList<QLabel*> fLabels;
};
