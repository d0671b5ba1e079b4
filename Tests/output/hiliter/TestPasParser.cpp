#include "Hiliter.UPasParser.h"

#include <gtest/gtest.h>

namespace
{

// One letter per element, in element order: the classing of a whole source reads as one line.
QString Code(THiliteElement e)
{
    return QString(QLatin1Char("WCRISTNFHPAE"[int(e)]));
}

// Elements as Letter[text]; white space as "_" since its text tells nothing.
QString Classes(const QString& source)
{
    QStringList parts;
    THilitePasParser parser;
    parser.OnElement = [&](THilitePasParser&, THiliteElement e, const QString& text) {
        parts << (e == THiliteElement::heWhitespace ? QStringLiteral("_")
                                                    : Code(e) + u'[' + text + u']');
    };
    parser.Parse(source);
    return parts.join(u' ');
}

// Line begins as "B", line ends as "E", elements as "e".
QString Events(const QString& source)
{
    QString events;
    THilitePasParser parser;
    parser.OnElement = [&](THilitePasParser&, THiliteElement, const QString&) { events += u'e'; };
    parser.OnLineBegin = [&](THilitePasParser&) { events += u'B'; };
    parser.OnLineEnd = [&](THilitePasParser&) { events += u'E'; };
    parser.Parse(source);
    return events;
}

struct TCase
{
    const char* Source;
    const char* Expected;
};

} // namespace

TEST(PasParser, ClassesTokensInContext)
{
    const TCase cases[] = {
        // Property specifiers are reserved only in a declaration, default also up to the next ;.
        {"property Count: Integer read FCount write SetCount default 0;",
         "R[property] _ I[Count] S[:] _ I[Integer] _ R[read] _ I[FCount] _ R[write] _ "
         "I[SetCount] _ R[default] _ N[0] S[;]"},
        {"x := read + write + default + stored;",
         "I[x] _ S[:=] _ I[read] _ S[+] _ I[write] _ S[+] _ I[default] _ S[+] _ I[stored] S[;]"},
        {"property X: Integer read F; default; default;",
         "R[property] _ I[X] S[:] _ I[Integer] _ R[read] _ I[F] S[;] _ R[default] S[;] _ "
         "I[default] S[;]"},
        {"property P[I: Integer]: Integer index 1 read Get;",
         "R[property] _ I[P] S[[] I[I] S[:] _ I[Integer] S[]] S[:] _ I[Integer] _ R[index] _ "
         "N[1] _ R[read] _ I[Get] S[;]"},
        // External clauses.
        {"procedure P; external 'lib.dll' name 'Q' index 3;",
         "R[procedure] _ I[P] S[;] _ R[external] _ T['lib.dll'] _ R[name] _ T['Q'] _ R[index] _ "
         "N[3] S[;]"},
        {"external 'l' delayed; name := delayed;",
         "R[external] _ T['l'] _ R[delayed] S[;] _ I[name] _ S[:=] _ I[delayed] S[;]"},
        {"external 'l' local; local := 1;",
         "R[external] _ T['l'] _ I[local] S[;] _ I[local] _ S[:=] _ N[1] S[;]"},
        // Exports clauses.
        {"exports F name 'G' index 2 resident; resident := 0;",
         "R[exports] _ I[F] _ R[name] _ T['G'] _ R[index] _ N[2] _ R[resident] S[;] _ "
         "I[resident] _ S[:=] _ N[0] S[;]"},
        // Directives outside any context stay reserved.
        {"procedure P; virtual; abstract;",
         "R[procedure] _ I[P] S[;] _ R[virtual] S[;] _ R[abstract] S[;]"},
        // The escape covers exactly the one next token, white space included.
        {"&begin", "S[&] I[begin]"},
        {"& begin", "S[&] _ R[begin]"},
        {"&&begin", "S[&] S[&] I[begin]"},
        {"&virtual virtual", "S[&] I[virtual] _ R[virtual]"},
        // Assembler blocks end at end.
        {"asm mov eax, 1 end; x", "R[asm] _ A[mov] _ A[eax] A[,] _ A[1] _ R[end] S[;] _ I[x]"},
        {"asm {c} db 'x' end", "R[asm] _ C[{c}] _ A[db] _ A['x'] _ R[end]"},
        // Packages make contains and requires reserved, also after leading comments.
        {"{c} package P; requires B; contains A;",
         "C[{c}] _ R[package] _ I[P] S[;] _ R[requires] _ I[B] S[;] _ R[contains] _ I[A] S[;]"},
        {"unit U; contains requires", "R[unit] _ I[U] S[;] _ I[contains] _ I[requires]"},
        // The words that change the state are known in any case.
        {"ASM mov eax, 1 End; x", "R[ASM] _ A[mov] _ A[eax] A[,] _ A[1] _ R[End] S[;] _ I[x]"},
        {"Property P: T Read F Default 1; DEFAULT; Default;",
         "R[Property] _ I[P] S[:] _ I[T] _ R[Read] _ I[F] _ R[Default] _ N[1] S[;] _ R[DEFAULT] "
         "S[;] _ I[Default] S[;]"},
        {"EXPORTS F Name 'G'; External 'l' NAME 'x'; Name",
         "R[EXPORTS] _ I[F] _ R[Name] _ T['G'] S[;] _ R[External] _ T['l'] _ R[NAME] _ T['x'] "
         "S[;] _ I[Name]"},
        {"&Property Read; &ASM End", "S[&] I[Property] _ R[Read] S[;] _ S[&] I[ASM] _ R[End]"},
        // A capital outside ASCII whose lower case is an ASCII letter spells the word too.
        {"package P; pac\xE2\x84\xAA"
         "age",
         "R[package] _ I[P] S[;] _ R[pac\xE2\x84\xAA"
         "age]"},
        {"unit U; pac\xE2\x84\xAA"
         "age",
         "R[unit] _ I[U] S[;] _ I[pac\xE2\x84\xAA"
         "age]"},
        // Every other kind of token.
        {"{$IFDEF X} // c\n'a'#13 1.5 $FF 12 }",
         "P[{$IFDEF X}] _ C[// c] T['a'] T[#13] _ F[1.5] _ H[$FF] _ N[12] _ E[}]"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Classes(QString::fromUtf8(c.Source)).toStdString(), c.Expected) << c.Source;
}

TEST(PasParser, LineEvents)
{
    const TCase cases[] = {
        {"", ""},
        {"a", "Be"},
        {"a\n", "BeE"},
        {"a\nb", "BeEBe"},
        {"\n\n", "BEBE"},
        {"a\r\nb\rc", "BeEBeEBe"},
        {"{a\nb}", "BeEBe"},
        {" a \n", "BeeeE"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Events(QString::fromLatin1(c.Source)).toStdString(), c.Expected) << c.Source;
}

// Each parse starts afresh: a source that ends inside an assembler block or a package leaves
// nothing behind for the next.
TEST(PasParser, ParsesAgainFromScratch)
{
    QStringList parts;
    THilitePasParser parser;
    parser.OnElement = [&](THilitePasParser&, THiliteElement e, const QString& text) {
        if (e != THiliteElement::heWhitespace)
            parts << Code(e) + u'[' + text + u']';
    };
    parser.Parse(QStringLiteral("package P; asm"));
    parts.clear();
    parser.Parse(QStringLiteral("mov contains"));
    EXPECT_EQ(parts.join(u' ').toStdString(), "I[mov] I[contains]");
}

TEST(PasParser, ContextDirectiveTable)
{
    using enum THilitePasParser::TParserState;
    const auto& table = THilitePasParser::TContextDirectives::Instance();
    EXPECT_TRUE(table.IsReserved(QStringLiteral("virtual"), {}));
    EXPECT_TRUE(table.IsReserved(QStringLiteral("DEFAULT"), {psAfterProperty}));
    EXPECT_FALSE(table.IsReserved(QStringLiteral("default"), {psInExports}));
    EXPECT_FALSE(table.IsReserved(QStringLiteral("local"),
                                  {psInPackage, psInProperty, psInExports, psInExternal}));
}
