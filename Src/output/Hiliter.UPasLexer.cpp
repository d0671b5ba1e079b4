#include "Hiliter.UPasLexer.h"

#include "UExceptions.h"
#include "UStringReader.h"

#include <QHash>
#include <QStringList>

namespace
{

using enum THilitePasToken;

const QChar LF(u'\n');
const QChar NUL(0);

// The keywords, directives and symbols, keyed in lower case. Built once, on first use, which is
// before any lexer reads a token.
const QHash<QString, THilitePasToken>& EntityMap()
{
    static const QHash<QString, THilitePasToken> map = [] {
        QHash<QString, THilitePasToken> m;
        const char* const keywords[] = {"and",         "array",      "as",
                                        "asm",         "at",         "begin",
                                        "case",        "class",      "const",
                                        "constructor", "destructor", "dispinterface",
                                        "div",         "do",         "downto",
                                        "else",        "end",        "except",
                                        "exports",     "file",       "finalization",
                                        "finally",     "for",        "function",
                                        "goto",        "if",         "implementation",
                                        "in",          "inherited",  "initialization",
                                        "inline",      "interface",  "is",
                                        "label",       "library",    "mod",
                                        "nil",         "not",        "object",
                                        "of",          "on",         "or",
                                        "out",         "packed",     "procedure",
                                        "program",     "property",   "raise",
                                        "record",      "repeat",     "resourcestring",
                                        "set",         "shl",        "shr",
                                        "string",      "then",       "threadvar",
                                        "to",          "try",        "type",
                                        "unit",        "until",      "uses",
                                        "var",         "while",      "with",
                                        "xor"};
        const char* const directives[] = {
            "absolute",   "abstract",  "assembler",  "automated",   "cdecl",     "contains",
            "default",    "delayed",   "deprecated", "dispid",      "dynamic",   "experimental",
            "export",     "external",  "far",        "final",       "forward",   "helper",
            "implements", "index",     "local",      "message",     "name",      "near",
            "nodefault",  "operator",  "overload",   "override",    "package",   "pascal",
            "platform",   "private",   "protected",  "public",      "published", "read",
            "readonly",   "reference", "register",   "reintroduce", "requires",  "resident",
            "safecall",   "sealed",    "static",     "stdcall",     "stored",    "strict",
            "unsafe",     "varargs",   "virtual",    "winapi",      "write",     "writeonly"};
        struct TSymbolEntry
        {
            const char* Symbol;
            THilitePasToken Token;
        };
        const TSymbolEntry symbols[] = {
            {"$", tkHex},      {"#", tkChar},     {"'", tkString},  {"{", tkComment},
            {"(*", tkComment}, {"//", tkComment}, {"}", tkError},   {"*)", tkError},
            {"&", tkSymbol},   {"(", tkSymbol},   {")", tkSymbol},  {"*", tkSymbol},
            {"+", tkSymbol},   {",", tkSymbol},   {"-", tkSymbol},  {".", tkSymbol},
            {"/", tkSymbol},   {":", tkSymbol},   {";", tkSymbol},  {"<", tkSymbol},
            {"=", tkSymbol},   {">", tkSymbol},   {"@", tkSymbol},  {"[", tkSymbol},
            {"]", tkSymbol},   {"^", tkSymbol},   {"(.", tkSymbol}, {".)", tkSymbol},
            {"..", tkSymbol},  {":=", tkSymbol},  {"<=", tkSymbol}, {">=", tkSymbol},
            {"<>", tkSymbol}};
        for (const char* k : keywords)
            m.insert(QString::fromLatin1(k), tkKeyword);
        for (const char* d : directives)
            m.insert(QString::fromLatin1(d), tkDirective);
        for (const TSymbolEntry& s : symbols)
            m.insert(QString::fromLatin1(s.Symbol), s.Token);
        return m;
    }();
    return map;
}

bool IsWhiteSpace(QChar c)
{
    return c != NUL && c != LF && c != QChar(u'\r') && c.isSpace();
}

bool IsSymbolChar(QChar c)
{
    switch (c.unicode()) {
    case u'#':
    case u'$':
    case u'&':
    case u'\'':
    case u'(':
    case u')':
    case u'*':
    case u'+':
    case u',':
    case u'-':
    case u'.':
    case u'/':
    case u':':
    case u';':
    case u'<':
    case u'=':
    case u'>':
    case u'@':
    case u'[':
    case u']':
    case u'^':
    case u'{':
    case u'}':
        return true;
    default:
        return false;
    }
}

bool IsTwoCharSymbol(QChar first, QChar second)
{
    const char16_t a = first.unicode();
    const char16_t b = second.unicode();
    return (a == u'(' && (b == u'*' || b == u'.')) || (a == u'*' && b == u')') ||
           (a == u'.' && (b == u')' || b == u'.')) || (a == u'/' && b == u'/') ||
           ((a == u':' || a == u'>') && b == u'=') || (a == u'<' && (b == u'=' || b == u'>'));
}

bool IsHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

bool IsIdentStart(QChar c)
{
    return c.isLetter() || c == QChar(u'_');
}

bool IsIdentChar(QChar c)
{
    return c.isLetter() || c.isDigit() || c == QChar(u'_');
}

} // namespace

THilitePasLexer::THilitePasLexer(const QString& source)
    : fReader(std::make_unique<TStringReader>(source))
{
}

THilitePasLexer::~THilitePasLexer() = default;

THilitePasToken THilitePasLexer::LookupEntity(const QString& text)
{
    const auto& map = EntityMap();
    const auto it = map.constFind(text.toLower());
    return it == map.constEnd() ? tkError : it.value();
}

void THilitePasLexer::TakeChar()
{
    fTokenStr.append(fReader->Ch());
    fReader->NextChar();
}

THilitePasToken THilitePasLexer::NextToken()
{
    fTokenStr.clear();
    const QChar c = fReader->Ch();
    if (fCommentState.InComment) {
        if (c == LF)
            fToken = ParseEOL();
        else if (c == NUL) {
            // The text ended inside a comment whose last piece was already returned.
            fCommentState = TCommentState();
            fToken = tkEOF;
        } else
            fToken = ParseCommentInterior();
    } else if (IsWhiteSpace(c))
        fToken = ParseWhiteSpace();
    else if (IsIdentStart(c))
        fToken = ParseIdent();
    else if (IsSymbolChar(c))
        fToken = ParseSymbol();
    else if (c.isDigit())
        fToken = ParseNumber();
    else if (c == LF)
        fToken = ParseEOL();
    else if (c == NUL)
        fToken = tkEOF;
    else {
        TakeChar();
        fToken = tkError;
    }
    return fToken;
}

THilitePasToken THilitePasLexer::ParseEOL()
{
    TakeChar();
    return tkEOL;
}

THilitePasToken THilitePasLexer::ParseWhiteSpace()
{
    Assert(IsWhiteSpace(fReader->Ch()), ".ParseWhiteSpace: current char not whitespace");
    while (IsWhiteSpace(fReader->Ch()))
        TakeChar();
    return tkWhitespace;
}

THilitePasToken THilitePasLexer::ParseIdent()
{
    Assert(IsIdentStart(fReader->Ch()), ".ParseIdent: current char not valid ident char");
    while (IsIdentChar(fReader->Ch()))
        TakeChar();
    const THilitePasToken kind = LookupEntity(fTokenStr);
    return kind == tkKeyword || kind == tkDirective ? kind : tkIdentifier;
}

THilitePasToken THilitePasLexer::ParseSymbol()
{
    const QChar first = fReader->Ch();
    Assert(IsSymbolChar(first), ".ParseSymbol: current char not valid symbol char");
    TakeChar();
    if (IsTwoCharSymbol(first, fReader->Ch()))
        TakeChar();
    switch (LookupEntity(fTokenStr)) {
    case tkComment:
        return ParseCommentStart();
    case tkString:
        return ParseString();
    case tkChar:
        return ParseChar();
    case tkHex:
        return ParseHex();
    case tkSymbol:
        return tkSymbol;
    default:
        return tkError; // a closer without its opener
    }
}

void THilitePasLexer::ParseWholeNumber()
{
    Assert(fReader->Ch().isDigit(), ".ParseWholeNumber: current char not a digit");
    while (fReader->Ch().isDigit())
        TakeChar();
}

THilitePasToken THilitePasLexer::ParseNumber()
{
    Assert(fReader->Ch().isDigit(), ".ParseNumber: current char not a digit");
    ParseWholeNumber();
    THilitePasToken kind = tkNumber;
    if (fReader->Ch() == QChar(u'.')) {
        const QChar after = fReader->NextChar();
        if (after == QChar(u'.') || after == QChar(u')')) {
            // A range (1..9) or the end of a (. .) index: the point belongs to the symbol.
            fReader->PutBackChar();
            return tkNumber;
        }
        fTokenStr.append(QChar(u'.'));
        while (fReader->Ch().isDigit())
            TakeChar();
        kind = tkFloat;
    }
    const QChar e = fReader->Ch();
    if (e == QChar(u'E') || e == QChar(u'e')) {
        TakeChar();
        if (fReader->Ch() == QChar(u'+') || fReader->Ch() == QChar(u'-'))
            TakeChar();
        if (!fReader->Ch().isDigit())
            return tkError;
        ParseWholeNumber();
        return tkFloat;
    }
    return kind;
}

THilitePasToken THilitePasLexer::ParseHex()
{
    while (IsHexDigit(fReader->Ch()))
        TakeChar();
    const QChar c = fReader->Ch();
    return IsWhiteSpace(c) || IsSymbolChar(c) || c == LF ? tkHex : tkError;
}

THilitePasToken THilitePasLexer::ParseString()
{
    const QChar quote(u'\'');
    while (fReader->Ch() != NUL) {
        if (fReader->Ch() == quote) {
            TakeChar();
            if (fReader->Ch() != quote)
                break; // the closing quote
        }
        TakeChar();
    }
    return tkString;
}

THilitePasToken THilitePasLexer::ParseChar()
{
    const QChar c = fReader->Ch();
    if (c == QChar(u'$')) {
        TakeChar();
        ParseHex();
        return tkChar;
    }
    if (c.isDigit()) {
        ParseWholeNumber();
        return tkChar;
    }
    return tkError;
}

QString THilitePasLexer::MatchingCommentCloser(const QString& opener)
{
    if (opener == QLatin1String("{"))
        return QStringLiteral("}");
    if (opener == QLatin1String("(*"))
        return QStringLiteral("*)");
    if (opener == QLatin1String("//"))
        return QString(LF);
    Assert(false, "MatchingCommentCloser: invalid comment opener");
    return {};
}

THilitePasToken THilitePasLexer::ParseCommentStart()
{
    fCommentState.InComment = true;
    fCommentState.CommentCloser = MatchingCommentCloser(fTokenStr);
    const bool canBeDirective = fTokenStr != QLatin1String("//");
    fCommentState.CommentType =
        canBeDirective && fReader->Ch() == QChar(u'$') ? tkCompilerDir : tkComment;
    return ParseCommentInterior();
}

THilitePasToken THilitePasLexer::ParseCommentInterior()
{
    Assert(fCommentState.InComment, ".ParseCommentInterior: called when not in comment");
    const QString& closer = fCommentState.CommentCloser;
    bool closed = false;
    while (!closed && fReader->Ch() != NUL) {
        const QChar c = fReader->Ch();
        if (c == closer.at(0)) {
            if (closer.size() == 1) {
                fCommentState.InComment = false;
                if (c != LF)
                    TakeChar(); // a line end closing a // comment is the next token
                closed = true;
            } else {
                TakeChar();
                if (fReader->Ch() == closer.at(1)) {
                    TakeChar();
                    fCommentState.InComment = false;
                    closed = true;
                }
            }
        } else if (c == LF)
            break; // the comment goes on after the line end
        else
            TakeChar();
    }
    const THilitePasToken kind = fCommentState.CommentType;
    if (fReader->Ch() == NUL)
        fCommentState = TCommentState();
    return kind;
}
