// The Pascal lexer never fails: the texts of its tokens, joined, give back the source (up to a
// NUL, which ends the text) with each line break as one LF; the tokens cover the source without
// gaps; and the block scan gives the same tokens as the plain one.

#include "FuzzCommon.h"

#include "Hiliter.UPasLexer.h"

namespace
{
struct TToken
{
    THilitePasToken Kind;
    QString Text;
    qsizetype Start;
    qsizetype End;
    bool operator==(const TToken&) const = default;
};

QList<TToken> Tokens(const QString& source, THilitePasLexer::TScan scan)
{
    THilitePasLexer lexer(source, scan);
    QList<TToken> tokens;
    for (;;) {
        const THilitePasToken kind = lexer.NextToken();
        fuzz::Check(lexer.TokenView() == lexer.TokenStr(), "a token's view and text differ",
                    fuzz::Escaped(lexer.TokenStr()));
        if (kind == THilitePasToken::tkEOF)
            break;
        tokens.append({kind, lexer.TokenStr(), lexer.TokenStart(), lexer.TokenEnd()});
        fuzz::Check(tokens.size() <= source.size(), "the lexer gives more tokens than characters");
    }
    // After the end every call answers the end again.
    fuzz::Check(lexer.NextToken() == THilitePasToken::tkEOF && lexer.TokenStr().isEmpty(),
                "the lexer goes on after the end");
    return tokens;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, fuzz::TAppKind::Core);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString source = QString::fromUtf8(fuzz::Bytes(data, size));
    fuzz::NeverThrows([&] {
        const QList<TToken> blocks = Tokens(source, THilitePasLexer::TScan::Blocks);
        const QList<TToken> plain = Tokens(source, THilitePasLexer::TScan::Plain);
        fuzz::Check(blocks == plain, "the block scan and the plain scan differ",
                    fuzz::Escaped(source));

        QString joined;
        qsizetype pos = 0;
        for (const TToken& t : blocks) {
            fuzz::Check(t.Start == pos && t.End > t.Start && t.End <= source.size(),
                        "tokens do not cover the source in order",
                        QStringLiteral("token at %1..%2, expected start %3 in ")
                                .arg(t.Start)
                                .arg(t.End)
                                .arg(pos) +
                            fuzz::Escaped(source));
            pos = t.End;
            joined += t.Text;
        }
        QString expected =
            source.left(source.indexOf(QChar(0)) < 0 ? source.size() : source.indexOf(QChar(0)));
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        expected.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        fuzz::Check(joined == expected, "the tokens do not give back the source",
                    QStringLiteral("source: ") + fuzz::Escaped(source) +
                        QStringLiteral("\ntokens: ") + fuzz::Escaped(joined));
    });
    return 0;
}
