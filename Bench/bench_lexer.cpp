// How fast the Pascal lexer gets through a large body of real source: every unit of the Free
// Pascal compiler, joined into one text.
#include "Hiliter.UPasLexer.h"

#include "FreePascalSources.h"

#include <benchmark/benchmark.h>

namespace
{

const QString& CompilerSources()
{
    static const QString text = FreePascalCompilerSource();
    return text;
}

// What the caller reads of each token: only its kind (as a parser skipping most tokens does), or
// its text as well, through the view or as a string (as a highlighter does).
enum class TRead
{
    Kind,
    View,
    String
};

template <TRead Read, THilitePasLexer::TScan Scan = THilitePasLexer::TScan::Blocks>
void BM_Lex(benchmark::State& state)
{
    const QString& source = CompilerSources();
    if (source.isEmpty()) {
        state.SkipWithError("the Free Pascal compiler sources are not installed");
        return;
    }
    qint64 tokens = 0;
    qint64 chars = 0;
    for (auto _ : state) {
        THilitePasLexer lexer(source, THilitePasLexer::TNulChar::EndsText, Scan);
        while (lexer.NextToken() != THilitePasToken::tkEOF) {
            ++tokens;
            if constexpr (Read == TRead::View)
                chars += lexer.TokenView().size();
            else if constexpr (Read == TRead::String)
                chars += lexer.TokenStr().size();
        }
        benchmark::DoNotOptimize(tokens);
        benchmark::DoNotOptimize(chars);
    }
    state.SetBytesProcessed(state.iterations() * source.size() * qint64(sizeof(QChar)));
    state.counters["tokens"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_Lex<TRead::Kind>)->Name("BM_LexCompilerSources")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lex<TRead::View>)
    ->Name("BM_LexCompilerSourcesTokenView")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lex<TRead::String>)
    ->Name("BM_LexCompilerSourcesTokenStr")
    ->Unit(benchmark::kMillisecond);
// What the block scan gains over reading one character at a time.
BENCHMARK(BM_Lex<TRead::Kind, THilitePasLexer::TScan::Plain>)
    ->Name("BM_LexCompilerSourcesPlainScan")
    ->Unit(benchmark::kMillisecond);
