#pragma once

#include "Hiliter.UPasLexer.h"

#include <QString>

// Reads Pascal source token by token, as the highlighter's lexer does, and keeps the position in
// the source where each token starts and ends. The lexer hands back every line break as one LF;
// the cursor follows the source's own line breaks (CR LF, CR or LF), so a position is always an
// index into the source as given and slicing the source there loses and moves nothing.
class TPasTokenCursor
{
public:
    explicit TPasTokenCursor(const QString& source);

    // Reads the next token and answers its kind.
    THilitePasToken Next();
    // Reads tokens until one that is not white space, a line end, a comment or (with
    // SkipDirectives) a compiler directive.
    THilitePasToken NextSignificant(bool skipDirectives = true);

    THilitePasToken Token() const { return fLexer.Token(); }
    const QString& TokenStr() const { return fLexer.TokenStr(); }
    // Index in the source of the first character of the current token, and one past its last.
    qsizetype TokenStart() const { return fTokenStart; }
    qsizetype TokenEnd() const { return fPos; }

private:
    QString fSource;
    THilitePasLexer fLexer;
    qsizetype fTokenStart = 0;
    qsizetype fPos = 0;
};
