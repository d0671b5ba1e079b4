#pragma once

#include "Hiliter.UGlobals.h"
#include "Hiliter.UPasLexer.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

// Classes the tokens of Pascal source as highlighter elements, with the little context that
// changes a token's meaning: assembler blocks, property declarations, exports and external
// clauses, packages and the & escape that makes a reserved word an identifier.
class THilitePasParser
{
public:
    enum class TParserState : uint8_t
    {
        psPreamble,      // nothing but comments, directives, white space and errors read yet
        psInPackage,     // the source is a package
        psBetweenLines,  // a line end was seen and the next line has not begun
        psInASM,         // inside an asm block
        psInProperty,    // inside a property declaration, up to its ;
        psAfterProperty, // from the ; of a property declaration to the next ;
        psInExports,     // inside an exports clause, up to ;
        psInExternal,    // after external, up to ;
        psKeywordEscape  // the previous token was &
    };

    // A set of parser states.
    class TParserStates
    {
    public:
        constexpr TParserStates() = default;
        constexpr TParserStates(std::initializer_list<TParserState> states)
        {
            for (const TParserState s : states)
                fBits |= Bit(s);
        }
        constexpr bool Contains(TParserState s) const { return (fBits & Bit(s)) != 0; }
        constexpr bool Intersects(TParserStates other) const { return (fBits & other.fBits) != 0; }
        constexpr bool IsEmpty() const { return fBits == 0; }
        constexpr void Include(TParserState s) { fBits |= Bit(s); }
        constexpr void Exclude(TParserState s) { fBits &= uint16_t(~Bit(s)); }
        constexpr bool operator==(const TParserStates&) const = default;

    private:
        static constexpr uint16_t Bit(TParserState s) { return uint16_t(1u << unsigned(s)); }
        uint16_t fBits = 0;
    };

    // The directives that are reserved words only in some contexts, with those contexts. Every
    // other directive is always reserved.
    class TContextDirectives
    {
    public:
        // The one table of the process, filled on first use.
        static const TContextDirectives& Instance();

        void Add(const QString& dir, TParserStates supportedStates);
        // True when Dir is not in the table, or when States shares a state with Dir's.
        bool IsReserved(QStringView dir, TParserStates states) const;
        // The same for a directive known by its word (THilitePasLexer::TokenWord).
        bool IsReserved(int word, TParserStates states) const
        {
            return !fWordListed[std::size_t(word)] ||
                   fWordStates[std::size_t(word)].Intersects(states);
        }

    private:
        struct TEntry
        {
            QString Dir;
            TParserStates States;
        };
        // A handful of words, asked about for every directive of the source: a short list
        // searched by length first beats hashing a lower-case copy of each.
        QList<TEntry> fEntries;
        // The entries again by word, for the directives the lexer knows.
        std::array<bool, THilitePasLexer::MaxWord + 1> fWordListed{};
        std::array<TParserStates, THilitePasLexer::MaxWord + 1> fWordStates{};
    };

    using TParseElementEvent =
        std::function<void(THilitePasParser& parser, THiliteElement elem, const QString& elemText)>;
    using TParseLineEvent = std::function<void(THilitePasParser& parser)>;

    THilitePasParser();
    virtual ~THilitePasParser();
    THilitePasParser(const THilitePasParser&) = delete;
    THilitePasParser& operator=(const THilitePasParser&) = delete;

    // Parses the whole of Source, raising the events as it goes. May be called again for
    // another source: each call starts afresh.
    void Parse(const QString& source);

    TParseElementEvent OnElement;
    TParseLineEvent OnLineBegin;
    TParseLineEvent OnLineEnd;

protected:
    // Raise the events. ElemText is valid until the next token is read.
    virtual void DoElement(THiliteElement elem, QStringView elemText);
    virtual void DoLineBegin();
    virtual void DoLineEnd();
    // The current element's text as a string, for what needs one: it is copied out of the
    // source only when asked for.
    const QString& ElemStr() const;
    // The text being parsed, as the parser holds it while Parse runs: an ElemText that lies
    // inside it stays valid, unchanged, until Parse is called again or the parser is destroyed.
    QStringView SourceText() const { return fSourceText; }

    // Parse with the events handed to Sink in place of DoElement, DoLineBegin and DoLineEnd: its
    // Element(elem, elemText), LineBegin() and LineEnd(), called in line. The highlighter calls
    // them for every token of whole files, where a virtual call apiece is a good part of the time.
    template <typename TSink> void ParseTo(const QString& source, TSink& sink);

private:
    // Makes the lexer for Source and sets the state of a fresh parse.
    void BeginParse(const QString& source);
    // Follows the token while only comments, directives, white space and errors have been read.
    void ReadPreamble(THilitePasToken token);
    // Escaped: the token follows an &.
    THiliteElement ParsePascalElem(bool escaped);
    THiliteElement ParseASMElem();

    // The element each kind of token is outside an assembler block where its text and the
    // parser's state change nothing; heError for the kinds that need ParsePascalElem.
    static constexpr std::array<THiliteElement, std::size_t(THilitePasToken::tkError) + 1>
        cFixedPascalElems = [] {
            using enum THilitePasToken;
            using enum THiliteElement;
            std::array<THiliteElement, std::size_t(tkError) + 1> elems{};
            elems.fill(heError);
            elems[std::size_t(tkComment)] = heComment;
            elems[std::size_t(tkCompilerDir)] = hePreProcessor;
            elems[std::size_t(tkIdentifier)] = heIdentifier;
            elems[std::size_t(tkString)] = heString;
            elems[std::size_t(tkChar)] = heString;
            elems[std::size_t(tkNumber)] = heNumber;
            elems[std::size_t(tkFloat)] = heFloat;
            elems[std::size_t(tkHex)] = heHex;
            elems[std::size_t(tkWhitespace)] = heWhitespace;
            return elems;
        }();

    // What a keyword or directive does to the parser's state, by its word.
    enum TWordRole : std::uint8_t
    {
        wrNone,
        wrASM,
        wrProperty,
        wrExports,
        wrExternal,
        wrEnd
    };
    // Indexed by THilitePasLexer::TokenWord; one table for the process.
    static const std::array<TWordRole, THilitePasLexer::MaxWord + 1>& WordRoles();

    std::unique_ptr<THilitePasLexer> fLexer;
    QStringView fSourceText; // the lexer's
    TParserStates fState;
    const TWordRole* fWordRoles;
};

template <typename TSink> void THilitePasParser::ParseTo(const QString& source, TSink& sink)
{
    using enum TParserState;
    BeginParse(source);
    THilitePasLexer& lexer = *fLexer;
    // Outside these states a token's element depends on the token alone, and the line is under
    // way: the most of the source, read with the fewest tests.
    constexpr TParserStates cOtherStates{psPreamble, psBetweenLines, psInASM, psKeywordEscape};
    THilitePasToken token;
    while ((token = lexer.NextToken()) != THilitePasToken::tkEOF) {
        if (!fState.Intersects(cOtherStates)) [[likely]] {
            THiliteElement elem = cFixedPascalElems[std::size_t(token)];
            if (elem == THiliteElement::heError) {
                if (token == THilitePasToken::tkKeyword && fWordRoles[lexer.TokenWord()] == wrNone)
                    elem = THiliteElement::heReserved;
                else if (token == THilitePasToken::tkSymbol && !lexer.TokenIs(u';') &&
                         !lexer.TokenIs(u'&'))
                    elem = THiliteElement::heSymbol;
                else if (token == THilitePasToken::tkEOL) {
                    sink.LineEnd();
                    fState.Include(psBetweenLines);
                    continue;
                } else
                    elem = ParsePascalElem(false);
            }
            sink.Element(elem, lexer.TokenView());
            continue;
        }
        if (fState.Contains(psPreamble)) [[unlikely]]
            ReadPreamble(token);
        if (token == THilitePasToken::tkEOL) {
            // The line end itself is not an element.
            if (fState.Contains(psBetweenLines)) {
                sink.LineBegin();
                fState.Exclude(psBetweenLines);
            }
            sink.LineEnd();
            fState.Include(psBetweenLines);
            continue;
        }
        // An escape covers exactly the one token after the &: it is dropped here and only an &
        // classed now sets it again.
        const bool escaped = fState.Contains(psKeywordEscape);
        fState.Exclude(psKeywordEscape);
        // Most tokens are classed by their kind alone, looked up here; the few that can change
        // the state, or be changed by it, take the call.
        THiliteElement elem;
        if (fState.Contains(psInASM))
            elem = ParseASMElem();
        else if (const THiliteElement fixed = cFixedPascalElems[std::size_t(token)];
                 fixed != THiliteElement::heError || token == THilitePasToken::tkError)
            elem = fixed;
        else if (token == THilitePasToken::tkKeyword && fWordRoles[lexer.TokenWord()] == wrNone)
            // Most keywords leave the state as it is.
            elem = escaped ? THiliteElement::heIdentifier : THiliteElement::heReserved;
        else if (const QStringView text = lexer.TokenView();
                 token == THilitePasToken::tkSymbol &&
                 (text.size() != 1 || (text[0] != u';' && text[0] != u'&')))
            // So do all symbols but ; and &.
            elem = THiliteElement::heSymbol;
        else
            elem = ParsePascalElem(escaped);
        if (fState.Contains(psBetweenLines)) {
            sink.LineBegin();
            fState.Exclude(psBetweenLines);
        }
        sink.Element(elem, lexer.TokenView());
    }
}
