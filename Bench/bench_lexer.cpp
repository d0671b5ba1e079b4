// How fast the Pascal lexer gets through a large body of real source: every unit of the Free
// Pascal compiler, joined into one text.
#include "Hiliter.UPasLexer.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace
{

const QString& CompilerSources()
{
    static const QString text = [] {
        QString all;
        const QDir dir(QStringLiteral("/usr/share/fpcsrc/3.2.2/compiler"));
        for (const QString& name :
             dir.entryList({QStringLiteral("*.pas")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                all += QString::fromLatin1(f.readAll());
        }
        return all;
    }();
    return text;
}

void BM_LexCompilerSources(benchmark::State& state)
{
    const QString& source = CompilerSources();
    if (source.isEmpty()) {
        state.SkipWithError("the Free Pascal compiler sources are not installed");
        return;
    }
    qint64 tokens = 0;
    for (auto _ : state) {
        THilitePasLexer lexer(source);
        while (lexer.NextToken() != THilitePasToken::tkEOF)
            ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(state.iterations() * source.size() * qint64(sizeof(QChar)));
    state.counters["tokens"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_LexCompilerSources)->Unit(benchmark::kMillisecond);
