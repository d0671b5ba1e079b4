#include "UPasTokenCursor.h"

#include "UExceptions.h"

TPasTokenCursor::TPasTokenCursor(const QString& source) : fSource(source), fLexer(source) {}

THilitePasToken TPasTokenCursor::Next()
{
    const THilitePasToken token = fLexer.NextToken();
    fTokenStart = fPos;
    // The token's text is the source's own characters except that each line break reads as one
    // LF: step over the source's CR LF, CR or LF for each LF.
    const QString& text = fLexer.TokenStr();
    for (const QChar ch : text) {
        if (fPos >= fSource.size())
            throw EBug("TPasTokenCursor: token text runs past the source");
        const QChar src = fSource.at(fPos);
        if (ch == u'\n' && src == u'\r') {
            ++fPos;
            if (fPos < fSource.size() && fSource.at(fPos) == u'\n')
                ++fPos;
            continue;
        }
        // Checked so that no caller ever slices at a position that has slipped.
        if (src != ch)
            throw EBug("TPasTokenCursor: token text does not match the source");
        ++fPos;
    }
    return token;
}

THilitePasToken TPasTokenCursor::NextSignificant(bool skipDirectives)
{
    for (;;) {
        const THilitePasToken token = Next();
        switch (token) {
        case THilitePasToken::tkWhitespace:
        case THilitePasToken::tkEOL:
        case THilitePasToken::tkComment:
            continue;
        case THilitePasToken::tkCompilerDir:
            if (skipDirectives)
                continue;
            return token;
        default:
            return token;
        }
    }
}
