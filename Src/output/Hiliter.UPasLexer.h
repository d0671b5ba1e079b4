#pragma once

#include <QString>
#include <memory>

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

class TStringReader;

class THilitePasLexer
{
public:
    explicit THilitePasLexer(const QString& source);
    ~THilitePasLexer();
    THilitePasLexer(const THilitePasLexer&) = delete;
    THilitePasLexer& operator=(const THilitePasLexer&) = delete;

    // Reads the next token, remembers its kind and text and returns the kind. After the end of
    // the text every call answers tkEOF with an empty text.
    THilitePasToken NextToken();

    THilitePasToken Token() const { return fToken; }
    const QString& TokenStr() const { return fTokenStr; }

    // The kind a keyword, directive or symbol text stands for, ignoring case; tkError for any
    // other text.
    static THilitePasToken LookupEntity(const QString& text);

private:
    // A comment may span lines: it is returned one line at a time, so what is open must be
    // remembered from one call to the next.
    struct TCommentState
    {
        bool InComment = false;
        THilitePasToken CommentType = THilitePasToken::tkComment;
        QString CommentCloser;
    };

    QString fTokenStr;
    THilitePasToken fToken = THilitePasToken::tkError;
    TCommentState fCommentState;
    std::unique_ptr<TStringReader> fReader;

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
    THilitePasToken ParseCommentStart();
    THilitePasToken ParseCommentInterior();

    static QString MatchingCommentCloser(const QString& opener);
};
