/*
 * Turns the lexer's tokens into highlighter elements, using a small set of states in fState for
 * what a token alone cannot tell. Parse wraps the class's own event methods in a sink and runs
 * ParseTo, which first has BeginParse make the lexer that the other methods read from. ParseTo
 * classes the commonest tokens itself and leaves the rest to ParsePascalElem or, in an assembler
 * block, to ParseASMElem; both read the lexer's current token and may change fState for those that
 * follow. Two tables built on first use, indexed by the lexer's word numbers, say which words
 * change the state and which directives depend on it.
 */
#include "Hiliter.UPasParser.h"

#include "Hiliter.UPasLexer.h"

#include <array>

namespace
{

using enum THilitePasToken;
using TParserState = THilitePasParser::TParserState;
using TParserStates = THilitePasParser::TParserStates;

// Whether two texts are the same but for case, as Qt's comparison decides it. Tokens are ASCII
// as a rule, and for ASCII that comparison is the plain folding of capitals, done here in line.
bool SameText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        // The OR reaches 128 as soon as either character is not ASCII. Qt then compares the whole
        // texts again from the start, so what the loop has matched so far does not matter.
        if ((x | y) >= 128)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (x != y) {
            // The same letter in the other case differs in one bit; other characters never
            // match another one.
            const char16_t lower = x | 0x20;
            // The range test is needed because pairs that are not letters can differ in that bit
            // too: '[' is 0x5B and '{' is 0x7B, both give 0x7B, and 0x7B - 'a' is 26, so they are
            // told apart. A value below 'a' wraps to a large one and fails the same test.
            if (lower != (y | 0x20) || char16_t(lower - u'a') >= 26)
                return false;
        }
    }
    return true;
}

char16_t AsciiLower(char16_t c)
{
    // One comparison checks both ends of the range: a character below 'A' wraps round to a large
    // unsigned value and is left as it is.
    return char16_t(c - u'A') < 26 ? char16_t(c + 32) : c;
}

bool IsChar(QStringView text, char16_t c)
{
    // The size is tested first, so an empty text is never indexed.
    return text.size() == 1 && text.at(0).unicode() == c;
}

} // namespace

const THilitePasParser::TContextDirectives& THilitePasParser::TContextDirectives::Instance()
{
    static const TContextDirectives table = [] {
        using enum TParserState;
        TContextDirectives t;
        for (const char* d :
             {"read", "write", "nodefault", "stored", "implements", "readonly", "writeonly"})
            t.Add(QString::fromLatin1(d), {psInProperty});
        // The ; that ends the property proper turns psInProperty into psAfterProperty, so both are
        // listed to cover the word before and after it.
        t.Add(QStringLiteral("default"), {psInProperty, psAfterProperty});
        t.Add(QStringLiteral("index"), {psInProperty, psInExports, psInExternal});
        t.Add(QStringLiteral("name"), {psInExports, psInExternal});
        t.Add(QStringLiteral("resident"), {psInExports});
        t.Add(QStringLiteral("delayed"), {psInExternal});
        for (const char* d : {"contains", "requires", "package"})
            t.Add(QString::fromLatin1(d), {psInPackage});
        // An empty set shares a state with no other, so this word is never reserved. Leaving the
        // entry out would do the opposite, since a directive missing from the table is reserved
        // everywhere.
        t.Add(QStringLiteral("local"), {});
        return t;
    }();
    return table;
}

void THilitePasParser::TContextDirectives::Add(const QString& dir, TParserStates supportedStates)
{
    // Word 0 stands for every text the lexer has no number for, so slot 0 must stay unlisted; a
    // directive without a number is kept in fEntries only.
    if (const int word = THilitePasLexer::WordOf(dir); word != 0) {
        fWordListed[std::size_t(word)] = true;
        fWordStates[std::size_t(word)] = supportedStates;
    }
    const QString key = dir.toLower();
    // Adding a directive again replaces its states, as the arrays by word do, so both forms of the
    // table agree and no key is in the list twice.
    for (TEntry& e : fEntries)
        if (e.Dir == key) {
            e.States = supportedStates;
            return;
        }
    fEntries.append({key, supportedStates});
}

bool THilitePasParser::TContextDirectives::IsReserved(QStringView dir, TParserStates states) const
{
    // The words are kept in lower case and a directive is matched in lower case; an ASCII one
    // is lowered as it is compared.
    bool ascii = true;
    for (const QChar c : dir)
        ascii = ascii && c.unicode() < 128;
    // Kept in a variable of its own because key is a view into it when the text is not ASCII.
    const QString lower = ascii ? QString() : dir.toString().toLower();
    const QStringView key = ascii ? dir : QStringView(lower);
    for (const TEntry& e : fEntries) {
        if (e.Dir.size() != key.size())
            continue;
        qsizetype i = 0;
        while (i < key.size() &&
               (ascii ? AsciiLower(key[i].unicode()) : key[i].unicode()) == e.Dir.at(i).unicode())
            ++i;
        // Reaching the end means that every character matched. Keys are unique, so this entry
        // alone decides.
        if (i == key.size())
            return e.States.Intersects(states);
    }
    return true;
}

const std::array<THilitePasParser::TWordRole, THilitePasLexer::MaxWord + 1>&
THilitePasParser::WordRoles()
{
    static const std::array<TWordRole, THilitePasLexer::MaxWord + 1> roles = [] {
        std::array<TWordRole, THilitePasLexer::MaxWord + 1> r{};
        r[std::size_t(THilitePasLexer::WordOf(u"asm"))] = wrASM;
        r[std::size_t(THilitePasLexer::WordOf(u"property"))] = wrProperty;
        r[std::size_t(THilitePasLexer::WordOf(u"exports"))] = wrExports;
        r[std::size_t(THilitePasLexer::WordOf(u"external"))] = wrExternal;
        r[std::size_t(THilitePasLexer::WordOf(u"end"))] = wrEnd;
        // Must come last: if WordOf knew none of a text above it would give 0, and that role would
        // then fall to every token without a word.
        r[0] = wrNone;
        return r;
    }();
    return roles;
}

// The table is a static that outlives every parser, so the bare pointer stays good.
THilitePasParser::THilitePasParser() : fWordRoles(WordRoles().data()) {}

THilitePasParser::~THilitePasParser() = default;

void THilitePasParser::DoElement(THiliteElement elem, QStringView)
{
    // The view is ignored because the handler takes a QString; with no handler set, the text is
    // never copied out.
    if (OnElement)
        OnElement(*this, elem, ElemStr());
}

const QString& THilitePasParser::ElemStr() const
{
    // Needs the lexer that BeginParse makes, so it must not be called before the first parse.
    return fLexer->TokenStr();
}

void THilitePasParser::DoLineBegin()
{
    if (OnLineBegin)
        OnLineBegin(*this);
}

void THilitePasParser::DoLineEnd()
{
    if (OnLineEnd)
        OnLineEnd(*this);
}

void THilitePasParser::BeginParse(const QString& source)
{
    using enum TParserState;
    // The highlighted source is shown whole: a NUL in it is shown as other control characters
    // are, and the text goes on after it.
    fLexer = std::make_unique<THilitePasLexer>(source, THilitePasLexer::TNulChar::IsControlChar);
    // A view into the new lexer's copy of the source. Views kept from an earlier parse died with
    // the lexer replaced above.
    fSourceText = fLexer->Text();
    // Starting between lines makes the first token raise a line begin; an empty source raises no
    // event at all.
    fState = {psPreamble, psBetweenLines};
}

void THilitePasParser::ReadPreamble(THilitePasToken token)
{
    switch (token) {
    case tkComment:
    case tkCompilerDir:
    case tkWhitespace:
    case tkEOL:
    case tkError:
        break;
    // The first token of any other kind ends the preamble, so only that token can mark the source
    // as a package. The mark then holds until the next BeginParse.
    default:
        fState.Exclude(TParserState::psPreamble);
        if (SameText(fLexer->TokenView(), u"package"))
            fState.Include(TParserState::psInPackage);
    }
}

void THilitePasParser::Parse(const QString& source)
{
    // The events of the parser's own interface.
    struct TEvents
    {
        // The calls go through the virtual methods, so a derived class that overrides them is
        // still reached by Parse.
        THilitePasParser& Parser;
        void Element(THiliteElement elem, QStringView elemText)
        {
            Parser.DoElement(elem, elemText);
        }
        void LineBegin() { Parser.DoLineBegin(); }
        void LineEnd() { Parser.DoLineEnd(); }
    };
    TEvents events{*this};
    ParseTo(source, events);
}

THiliteElement THilitePasParser::ParsePascalElem(bool escaped)
{
    using enum TParserState;
    using enum THiliteElement;
    const THilitePasToken token = fLexer->Token();
    if (token == tkSymbol) {
        const QStringView text = fLexer->TokenView();
        if (IsChar(text, u';')) {
            // In "property P: T read F; default;" the first ; moves the state on to
            // psAfterProperty, where default is still reserved, and the second ; clears that too.
            if (fState.Contains(psInProperty)) {
                fState.Exclude(psInProperty);
                fState.Include(psAfterProperty);
            } else
                fState.Exclude(psAfterProperty);
            fState.Exclude(psInExports);
            fState.Exclude(psInExternal);
        } else if (IsChar(text, u'&'))
            fState.Include(psKeywordEscape);
        return heSymbol;
    }
    // Keywords and directives are known by their words, which the lexer found.
    if (token == tkKeyword) {
        switch (fWordRoles[fLexer->TokenWord()]) {
        case wrASM:
            fState.Include(psInASM);
            break;
        case wrProperty:
            fState.Include(psInProperty);
            break;
        case wrExports:
            fState.Include(psInExports);
            break;
        default:
            break;
        }
        return escaped ? heIdentifier : heReserved;
    }
    if (token == tkDirective) {
        const int word = fLexer->TokenWord();
        // Recorded before the lookup below, so in "external 'a' name 'b';" the word name finds
        // psInExternal set and is reserved; after the ; it is an identifier again.
        if (fWordRoles[word] == wrExternal)
            fState.Include(psInExternal);
        if (escaped)
            return heIdentifier;
        return TContextDirectives::Instance().IsReserved(word, fState) ? heReserved : heIdentifier;
    }
    // Error tokens arrive here from ParseTo's short path, because heError in the table also marks
    // the kinds that need a closer look.
    return cFixedPascalElems[std::size_t(token)];
}

THiliteElement THilitePasParser::ParseASMElem()
{
    using enum THiliteElement;
    switch (fLexer->Token()) {
    case tkKeyword:
        // The state is dropped at once but end itself is still reserved; the next token is classed
        // as Pascal. The opening asm was likewise classed by ParsePascalElem, before the state
        // took effect.
        if (fWordRoles[fLexer->TokenWord()] == wrEnd) {
            fState.Exclude(TParserState::psInASM);
            return heReserved;
        }
        return heAssembler;
    case tkComment:
        return heComment;
    case tkCompilerDir:
        return hePreProcessor;
    case tkWhitespace:
        return heWhitespace;
    case tkError:
        return heError;
    // Numbers, strings, symbols, identifiers and directives all look alike inside the block.
    default:
        return heAssembler;
    }
}
