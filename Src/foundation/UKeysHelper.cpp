/*
 * Reduces keyboard modifiers to Shift, Alt and Ctrl before testing or comparing them, and filters
 * typed characters for decimal input.
 */
#include "UKeysHelper.h"

#include <QGuiApplication>
#include <QLocale>

namespace
{
// Other flags, such as the keypad modifier, are masked out, so they cannot make two combinations
// differ.
constexpr Qt::KeyboardModifiers kShiftKeys =
    Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier;
}

Qt::KeyboardModifiers ShiftKeysPressed()
{
    return ExtractShiftKeys(QGuiApplication::queryKeyboardModifiers());
}

Qt::KeyboardModifiers ExtractShiftKeys(Qt::KeyboardModifiers shift)
{
    return shift & kShiftKeys;
}

bool HasShiftKeys(Qt::KeyboardModifiers shift)
{
    return ExtractShiftKeys(shift) != Qt::NoModifier;
}

bool IsKeyCombination(int key1, Qt::KeyboardModifiers shift1, int key2,
                      Qt::KeyboardModifiers shift2)
{
    return key1 == key2 && ExtractShiftKeys(shift1) == ExtractShiftKeys(shift2);
}

bool IsValidDecimalNumberKey(const QString& text, QChar& key)
{
    if ((key >= QLatin1Char('0') && key <= QLatin1Char('9')) || key == QChar(u'\b'))
        return true;
    // With "." as separator, "." passes for "15" but not for "1.5".
    const QString sep = QLocale().decimalPoint();
    if (sep.size() == 1 && key == sep[0] && !text.contains(sep))
        return true;
    key = QChar(u'\0');
    return false;
}
