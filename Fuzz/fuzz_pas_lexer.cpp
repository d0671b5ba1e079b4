// The Pascal lexer never fails: the texts of its tokens, joined, give back the source (up to the
// first NUL when a NUL ends the text, all of it when a NUL is a control character) with each line
// break as one LF; the tokens cover the source without gaps; and the block scan gives the same
// tokens as the plain one.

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

using TNulChar = THilitePasLexer::TNulChar;
using TScan = THilitePasLexer::TScan;

QList<TToken> Tokens(const QString& source, TNulChar nul, TScan scan)
{
    THilitePasLexer lexer(source, nul, scan);
    QList<TToken> tokens;
    for (;;) {
        const THilitePasToken kind = lexer.NextToken();
        // The details are built only for a failure: this runs for every token.
        if (lexer.TokenView() != lexer.TokenStr())
            fuzz::Check(false, "a token's view and text differ", fuzz::Escaped(lexer.TokenStr()));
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
        for (const TNulChar nul : {TNulChar::EndsText, TNulChar::IsControlChar}) {
            const QList<TToken> blocks = Tokens(source, nul, TScan::Blocks);
            const QList<TToken> plain = Tokens(source, nul, TScan::Plain);
            fuzz::Check(blocks == plain, "the block scan and the plain scan differ",
                        fuzz::Escaped(source));

            QString joined;
            qsizetype pos = 0;
            for (const TToken& t : blocks) {
                if (t.Start != pos || t.End <= t.Start || t.End > source.size())
                    fuzz::Check(false, "tokens do not cover the source in order",
                                QStringLiteral("token at %1..%2, expected start %3 in ")
                                        .arg(t.Start)
                                        .arg(t.End)
                                        .arg(pos) +
                                    fuzz::Escaped(source));
                pos = t.End;
                joined += t.Text;
            }
            const qsizetype nulAt = source.indexOf(QChar(0));
            QString expected =
                nul == TNulChar::EndsText && nulAt >= 0 ? source.left(nulAt) : source;
            expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            expected.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            fuzz::Check(joined == expected, "the tokens do not give back the source",
                        QStringLiteral("source: ") + fuzz::Escaped(source) +
                            QStringLiteral("\ntokens: ") + fuzz::Escaped(joined));
        }
    });
    return 0;
}
