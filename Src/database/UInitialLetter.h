#pragma once

#include <QChar>
#include <QString>

// The initial letter of a snippet's display name, as the overview groups snippets and as a view
// shows one letter's snippets. The letter is kept in upper case, and letters compare ignoring
// case with the user's locale, so "a" and "A" are one letter.
class TInitialLetter
{
public:
    TInitialLetter() = default;
    explicit TInitialLetter(QChar letter);

    QChar ToChar() const { return fLetter; }

    // Negative, zero or positive as Left sorts before, level with or after Right.
    static int Compare(const TInitialLetter& left, const TInitialLetter& right);

    friend bool operator==(const TInitialLetter& left, const TInitialLetter& right)
    {
        return Compare(left, right) == 0;
    }

private:
    QChar fLetter;
};
