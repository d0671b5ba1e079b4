// How fast source is highlighted: a large body of real source (every unit of the Free Pascal
// compiler, joined into one text) and a snippet of the size the program shows most often, both
// to a complete XHTML document in the default style; the RTF document of the large text too.
#include "Hiliter.UAttrs.h"
#include "Hiliter.UHiliters.h"

#include "FreePascalSources.h"

#include <QFile>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace
{

const QString& CompilerSources()
{
    static const QString text = FreePascalCompilerSource();
    return text;
}

// The first 50 lines of the highlighter's reference inputs.
const QString& Snippet()
{
    static const QString text = [] {
        QStringList lines;
        for (const char* name : {"unit.pas", "snippet.pas"}) {
            QFile f(QStringLiteral(PELORIN_FIXTURES_DIR "/hiliter/input/") +
                    QString::fromLatin1(name));
            if (f.open(QIODevice::ReadOnly))
                lines += QString::fromUtf8(f.readAll()).split(u'\n');
        }
        return lines.mid(0, 50).join(u'\n');
    }();
    return text;
}

// Bytes are those of the source as read from disk (one byte a character here).
void Run(benchmark::State& state, const QString& source, TDocumentHiliterClass hiliter,
         const char* goal = nullptr)
{
    if (goal)
        state.SetLabel(goal);
    if (source.isEmpty()) {
        state.SkipWithError("the source to highlight is not installed");
        return;
    }
    const auto style = THiliteAttrsFactory::CreateDefaultAttrs();
    for (auto _ : state) {
        TEncodedData doc = hiliter(source, style, QStringLiteral("Benchmark"));
        benchmark::DoNotOptimize(doc.Data().data());
    }
    state.SetBytesProcessed(state.iterations() * source.size());
}

void BM_HiliteCompilerSourcesToXHTML(benchmark::State& state)
{
    Run(state, CompilerSources(), &TXHTMLDocumentHiliter::Hilite,
        "goal: at least 20 x the fastest other highlighter (Bench/compare_hiliters.sh)");
}

void BM_HiliteCompilerSourcesToRTF(benchmark::State& state)
{
    Run(state, CompilerSources(), &TRTFDocumentHiliter::Hilite,
        "goal: at least half the throughput of the XHTML document");
}

void BM_HiliteSnippetToXHTML(benchmark::State& state)
{
    Run(state, Snippet(), &TXHTMLDocumentHiliter::Hilite);
}

} // namespace

BENCHMARK(BM_HiliteCompilerSourcesToXHTML)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HiliteCompilerSourcesToRTF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HiliteSnippetToXHTML)->Unit(benchmark::kMicrosecond);
