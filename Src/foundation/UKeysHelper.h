#pragma once

#include <QChar>
#include <QString>
#include <Qt>

// Shift, Alt and Ctrl held now, as read from the keyboard.
Qt::KeyboardModifiers ShiftKeysPressed();
// Keeps only Shift, Alt and Ctrl.
Qt::KeyboardModifiers ExtractShiftKeys(Qt::KeyboardModifiers shift);
bool HasShiftKeys(Qt::KeyboardModifiers shift);
// Same key code and same Shift, Alt and Ctrl.
bool IsKeyCombination(int key1, Qt::KeyboardModifiers shift1, int key2,
                      Qt::KeyboardModifiers shift2);
// For an edit that takes a decimal number: digits and backspace pass, and the locale's decimal
// separator when Text has none yet. Anything else sets Key to NUL and answers False.
bool IsValidDecimalNumberKey(const QString& text, QChar& key);
