#pragma once

#include <QString>

// Reads a string one character at a time with put-back, for hand-written lexers. Line breaks of
// any kind (CR LF, CR, LF) read as a single LF.
class TStringReader
{
public:
    explicit TStringReader(const QString& str);

    // The current character: LF for CR or LF, NUL past the end.
    QChar Ch() const;
    // Moves on one character (a CR LF pair counts as one) and returns the new current character.
    QChar NextChar();
    // Moves back one character (a CR LF pair counts as one); nothing on the first character.
    void PutBackChar();

private:
    QString fBuffer;
    qsizetype fIdx; // 1-based; one past the end at the end
};
