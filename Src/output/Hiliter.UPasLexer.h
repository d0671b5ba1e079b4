#pragma once

#include <QString>
#include <QStringView>

// Splits Pascal source into tokens for the highlighter and for reading routine headers. It never
// fails: whatever it cannot classify becomes a tkError token, and the texts of all tokens joined
// in order give back the source with every line break written as one LF.

enum class THilitePasToken
{
    tkKeyword,
    tkComment,
    tkCompilerDir,
    tkDirective,
    tkIdentifier,
    tkString,
    tkChar,
    tkNumber,
    tkFloat,
    tkHex,
    tkSymbol,
    tkWhitespace,
    tkEOL,
    tkEOF,
    tkError
};

class THilitePasLexer
{
public:
    // How runs of one kind of character are scanned: in blocks of eight where the processor has
    // SSE2 (the default; the same as Plain elsewhere), or one character at a time. Both give the
    // same tokens: Plain is there so that tests can hold the block scan to it.
    enum class TScan
    {
        Blocks,
        Plain
    };

    explicit THilitePasLexer(const QString& source, TScan scan = TScan::Blocks);
    ~THilitePasLexer();
    THilitePasLexer(const THilitePasLexer&) = delete;
    THilitePasLexer& operator=(const THilitePasLexer&) = delete;

    // Reads the next token, remembers its kind and text and returns the kind. After the end of
    // the text every call answers tkEOF with an empty text.
    THilitePasToken NextToken();

    THilitePasToken Token() const { return fToken; }
    // The current token's text. It is only copied out of the source when first asked for, so a
    // caller that can work with a view should prefer TokenView.
    const QString& TokenStr() const
    {
        if (!fTokenStrReady)
            MakeTokenStr();
        return fTokenStr;
    }
    // The same text as TokenStr without copying it: a view into the source (or, for the few
    // tokens whose text differs from the source because a line break in them is not a lone LF,
    // into the lexer's own copy). Valid until the next call of NextToken.
    QStringView TokenView() const
    {
        return fTextForm == TTextForm::Slice ? QStringView(fText + fStart, fPos - fStart)
                                             : OtherTokenView();
    }
    // Where the current token lies in the source: the index of its first character and one past
    // its last. A line end token covers the whole CR LF pair when the source has one.
    qsizetype TokenStart() const { return fStart; }
    qsizetype TokenEnd() const { return fPos; }

    // The kind a keyword, directive or symbol text stands for, ignoring case; tkError for any
    // other text.
    static THilitePasToken LookupEntity(const QString& text);

private:
    // How the current token's text is got from the source.
    enum class TTextForm
    {
        Slice,     // the source characters as they stand
        LineEnd,   // one LF, whatever line break the source has
        Normalised // the source characters with each CR LF or lone CR made one LF
    };

    // A comment may span lines: it is returned one line at a time, so what is open must be
    // remembered from one call to the next.
    struct TCommentState
    {
        bool InComment = false;
        THilitePasToken CommentType = THilitePasToken::tkComment;
        // The character that ends the comment: '}', '*' (of "*)") or LF (a line end).
        char16_t CommentCloser = u'}';
    };

    QString fSource;
    // The source's characters; always followed by a NUL, which the scanners use as the end.
    const char16_t* fText = nullptr;
    // Where blocks of characters may be read up to: the text's length, so that they are read only
    // inside it, or 0 for the plain scan, which then never reads one.
    qsizetype fBlockEnd = 0;
    qsizetype fPos = 0;   // the current character
    qsizetype fStart = 0; // where the current token starts
    THilitePasToken fToken = THilitePasToken::tkError;
    TTextForm fTextForm = TTextForm::Slice;
    TCommentState fCommentState;
    // The text of the current token once TokenStr or TokenView has needed a copy.
    mutable QString fTokenStr;
    mutable bool fTokenStrReady = false;

    void MakeTokenStr() const;
    QStringView OtherTokenView() const;
    char16_t Ch() const { return fText[fPos]; }
    void TakeChar();
    THilitePasToken ParseEOL();
    THilitePasToken ParseWhiteSpace();
    THilitePasToken ParseIdent();
    THilitePasToken ParseSymbol();
    THilitePasToken ParseNumber();
    void ParseWholeNumber();
    THilitePasToken ParseHex();
    THilitePasToken ParseString();
    THilitePasToken ParseChar();
    THilitePasToken ParseCommentStart(char16_t opener);
    THilitePasToken ParseCommentInterior();

    static char16_t MatchingCommentCloser(char16_t opener);
};
