#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>

// Splits Pascal source into tokens for the highlighter and for reading routine headers. It never
// fails: whatever it cannot classify becomes a tkError token, and the texts of all tokens joined
// in order give back the text with every line break written as one LF. A character outside the
// Basic Multilingual Plane is one character: no token ends between the two halves of a surrogate
// pair.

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
    // What a NUL in the source is. Readers of routine headers and unit names take it as the end
    // of the text; the highlighter, which must show all of the source, takes it as a control
    // character like any other: an error token of its own, or part of a comment or string.
    enum class TNulChar
    {
        EndsText,
        IsControlChar
    };

    // How runs of one kind of character are scanned: in blocks of eight where the processor has
    // SSE2 (the default; the same as Plain elsewhere), or one character at a time. Both give the
    // same tokens: Plain is there so that tests can hold the block scan to it.
    enum class TScan
    {
        Blocks,
        Plain
    };

    explicit THilitePasLexer(const QString& source, TNulChar nul = TNulChar::EndsText,
                             TScan scan = TScan::Blocks);
    ~THilitePasLexer();
    THilitePasLexer(const THilitePasLexer&) = delete;
    THilitePasLexer& operator=(const THilitePasLexer&) = delete;

    // Reads the next token, remembers its kind and text and returns the kind. After the end of
    // the text every call answers tkEOF with an empty text.
    THilitePasToken NextToken()
    {
        // The commonest tokens of one character, a space between words, a symbol that pairs with
        // nothing after it and a lone LF, are read here, in line where whole texts are read
        // token by token, and a word goes straight to its own scanner, without the choices of
        // ReadToken. The plain scan reads them the long way, so that tests can hold the two to
        // each other.
        const char16_t c = fText[fPos];
        if (c < 128 && !fCommentState.InComment && fBlockEnd != 0) {
            const std::uint8_t first = cQuickFirst[c];
            if (first == cqWordStart)
                return ReadWord();
            if (first != 0) {
                const char16_t next = fText[fPos + 1];
                const std::uint8_t after = next < 128 ? cQuickNext[next] : cqNotASCII;
                if ((first & after) == 0)
                    return QuickToken(THilitePasToken(first >> cqKindShift));
                if (c == u' ')
                    return ReadSpaces();
            }
        }
        return ReadToken();
    }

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
    // The lexer's own copy of the source, which every TokenView that is a stretch of the source
    // lies in, followed by a NUL; it stays as it is for the lexer's life.
    QStringView Text() const { return QStringView(fText, fSource.size()); }
    // Where the current token lies in the source: the index of its first character and one past
    // its last. A line end token covers the whole CR LF pair when the source has one.
    qsizetype TokenStart() const { return fStart; }
    qsizetype TokenEnd() const { return fPos; }
    // Whether the current token is the one character C, which is not a line break: told without
    // making its view.
    bool TokenIs(char16_t c) const { return fPos - fStart == 1 && fText[fStart] == c; }

    // Which keyword or directive the current token is, a number from 1 that WordOf gives for
    // the same word in any case; 0 for a token of any other kind. A reader that acts on a few
    // words compares numbers, without reading the text again.
    int TokenWord() const { return fWord; }

    // The kind a keyword, directive or symbol text stands for, ignoring case; tkError for any
    // other text.
    static THilitePasToken LookupEntity(const QString& text);
    // The number TokenWord gives for a keyword or directive, ignoring case; 0 for any other text.
    static int WordOf(QStringView text);
    // The greatest number TokenWord and WordOf give.
    static constexpr int MaxWord = 255;
    // Every word LookupEntity answers tkDirective for, in lower case.
    static QStringList DirectiveWords();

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
    // The source's characters; the text is always followed by a NUL, which the scanners stop at
    // as they stop at any character outside their class. A NUL before fLength is a character of
    // the text, unless NULs end the text: fLength is then cut back to the first NUL met.
    const char16_t* fText = nullptr;
    qsizetype fLength = 0; // of the text
    // Where blocks of characters may be read up to: the text's length, so that they are read only
    // inside it, or 0 for the plain scan, which then never reads one.
    qsizetype fBlockEnd = 0;
    qsizetype fPos = 0;   // the current character
    qsizetype fStart = 0; // where the current token starts
    THilitePasToken fToken = THilitePasToken::tkError;
    int fWord = 0; // of the current token
    TTextForm fTextForm = TTextForm::Slice;
    TCommentState fCommentState;
    bool fNulEndsText = true;
    // The text of the current token once TokenStr or TokenView has needed a copy.
    mutable QString fTokenStr;
    mutable bool fTokenStrReady = false;

    // What NextToken reads in line. For each character below 128 that is such a token by itself:
    // its kind, above cqKindShift, and the bits of cQuickNext that a character after it must not
    // have; cqWordStart for the first character of a word; 0 for the others.
    static constexpr int cqKindShift = 4;
    static constexpr std::uint8_t cqPairs = 1;      // a symbol's second character
    static constexpr std::uint8_t cqWhiteSpace = 2; // ASCII white space, which a space goes on in
    static constexpr std::uint8_t cqNotASCII = 4;   // which may be white space
    // An ASCII letter or '_', which starts a word: the one entry that is not such a token, and
    // no other entry's value.
    static constexpr std::uint8_t cqWordStart = 8;
    static constexpr std::array<std::uint8_t, 128> cQuickFirst = [] {
        std::array<std::uint8_t, 128> first{};
        const auto kind = [](THilitePasToken token) {
            return std::uint8_t(std::uint8_t(token) << cqKindShift);
        };
        // Never the first of a pair, a comment, a string or anything else.
        for (const char16_t c : u",;)[]+-=^@&")
            if (c != 0)
                first[c] = kind(THilitePasToken::tkSymbol);
        // The first of a pair only with a second character of one.
        for (const char16_t c : u"(*./:<>")
            if (c != 0)
                first[c] = kind(THilitePasToken::tkSymbol) | cqPairs;
        first[u' '] = kind(THilitePasToken::tkWhitespace) | cqWhiteSpace | cqNotASCII;
        first[u'\n'] = kind(THilitePasToken::tkEOL);
        for (char16_t c = u'A'; c <= u'Z'; ++c)
            first[c] = first[c + (u'a' - u'A')] = cqWordStart;
        first[u'_'] = cqWordStart;
        return first;
    }();
    static constexpr std::array<std::uint8_t, 128> cQuickNext = [] {
        std::array<std::uint8_t, 128> next{};
        for (const char16_t c : u"*.)/=>")
            if (c != 0)
                next[c] = cqPairs;
        for (const char16_t c : u" \t\v\f")
            if (c != 0)
                next[c] = cqWhiteSpace;
        return next;
    }();
    static_assert(std::uint8_t(THilitePasToken::tkError) < (256 >> cqKindShift));

    THilitePasToken QuickToken(THilitePasToken kind)
    {
        fStart = fPos;
        ++fPos;
        fTextForm = kind == THilitePasToken::tkEOL ? TTextForm::LineEnd : TTextForm::Slice;
        fTokenStrReady = false;
        fWord = 0;
        fToken = kind;
        return kind;
    }
    THilitePasToken ReadToken();
    // Reads a word that starts with an ASCII letter or '_': most of them in line, the rest with
    // ReadOtherWord, which is kept out of line so that ReadWord has little to save and restore.
    THilitePasToken ReadWord();
    Q_NEVER_INLINE THilitePasToken ReadOtherWord();
    // Reads white space that starts with a space and goes on, indentation the most of it.
    THilitePasToken ReadSpaces();
    void MakeTokenStr() const;
    QStringView OtherTokenView() const;
    char16_t Ch() const { return fText[fPos]; }
    bool AtEnd() const { return fPos == fLength; }
    // Whether the text ends at Pos, where a scanner has stopped at a NUL. No scanner goes past
    // a NUL without asking, so the first NUL of a text that a NUL ends is found here, with no
    // search of its own through the source.
    bool EndsAt(qsizetype pos)
    {
        if (fNulEndsText && pos < fLength) {
            fLength = pos;
            fBlockEnd = qMin(fBlockEnd, pos);
        }
        return pos == fLength;
    }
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
