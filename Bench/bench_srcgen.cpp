// How fast the source generator turns a large selection into a unit: 1,000 snippets of every
// compilable kind, each requiring a few of those made before it, all chosen, with comments; and
// four times as many, which must cost no more than four times as much.
#include "ActiveText.UMain.h"
#include "DB.USnippet.h"
#include "USourceGen.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <vector>

namespace
{

// The preferences the generator reads load from and save to a private folder, not the user's.
const bool gPrivateConfig = [] {
    // The folder object is static so that it outlives this lambda: a plain local would delete the
    // folder on return, leaving both variables pointing at nothing. The initializer runs with the
    // file's other statics, before a benchmark body can construct a generator.
    static QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
    return true;
}();

// Wraps the text in a single paragraph; the opening and closing elements must stay paired around
// it.
IActiveTextPtr Desc(const QString& text)
{
    IActiveTextPtr desc = TActiveTextFactory::CreateActiveText();
    desc->AddElem(TActiveTextFactory::CreateActionElem(TActiveTextActionElemKind::ekPara,
                                                       TActiveTextElemState::fsOpen));
    desc->AddElem(TActiveTextFactory::CreateTextElem(text));
    desc->AddElem(TActiveTextFactory::CreateActionElem(TActiveTextActionElemKind::ekPara,
                                                       TActiveTextElemState::fsClose));
    return desc;
}

// Owns a generated set of snippets whose requirements point only at earlier members of the same
// set, so the graph has no cycles. Those links are raw pointers, so the whole library must live as
// long as any snippet in use.
struct TLibrary
{
    // Held by pointer so that growth of the vector moves the owners and not the snippets, whose
    // addresses the requirement lists keep.
    std::vector<std::unique_ptr<TTempSnippet>> Snippets;

    explicit TLibrary(int count)
    {
        // Earlier snippets that later ones may require. Classes are put in none of these, so
        // nothing requires a class.
        std::vector<TSnippet*> consts, types, routines;
        for (int i = 0; i < count; ++i) {
            TSnippetData props;
            const QString name = QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0'));
            props.Desc = Desc(QStringLiteral("Snippet number %1, which does something useful "
                                             "enough to need a description of some length.")
                                  .arg(i));
            switch (i % 4) {
            case 0:
                props.Kind = TSnippetKind::skConstant;
                props.SourceCode = QStringLiteral("const\r\n  %1 = %2;").arg(name).arg(i);
                break;
            case 1:
                props.Kind = TSnippetKind::skTypeDef;
                props.SourceCode =
                    QStringLiteral("type\r\n  %1 = array[0..9] of Integer;").arg(name);
                break;
            case 2:
                // Splits this quarter evenly: 2, 10, 18 become classes and 6, 14, 22 routines.
                // Each run of eight thus holds two constants, two types, one class and three
                // routines.
                props.Kind = i % 8 == 2 ? TSnippetKind::skClass : TSnippetKind::skRoutine;
                props.SourceCode =
                    props.Kind == TSnippetKind::skClass
                        ? QStringLiteral("type\r\n  %1 = class\r\n  public\r\n    procedure P;\r\n"
                                         "  end;\r\n\r\nprocedure %1.P;\r\nbegin\r\nend;")
                              .arg(name)
                        : QStringLiteral("function %1(A: Integer; B: Integer): Integer; "
                                         "stdcall; overload;\r\nbegin\r\n  Result := A + B;\r\n"
                                         "end;")
                              .arg(name);
                break;
            default:
                props.Kind = TSnippetKind::skRoutine;
                props.SourceCode = QStringLiteral("procedure %1;\r\nbegin\r\nend;").arg(name);
                break;
            }
            auto snippet = std::make_unique<TTempSnippet>(name, props, false);
            snippet->Units() = {QStringLiteral("SysUtils"), QStringLiteral("Unit%1").arg(i % 7)};
            // A few earlier snippets of kinds this one may require.
            auto pick = [&](const std::vector<TSnippet*>& from, int salt) {
                // The first snippet of a kind has no predecessor, and the remainder below would
                // divide by zero.
                if (from.empty())
                    return;
                // Spreads the choices over the list in a repeatable way: for i = 8 with salt 1 and
                // two constants so far, 57 % 2 = 1 picks S00004.
                TSnippet* required = from[(i * 7 + salt) % from.size()];
                // Two picks can land on the same snippet: at i = 6 only S00003 is in the routine
                // list, so salts 6 and 11 both choose it.
                if (!snippet->Depends()->Contains(required))
                    snippet->Depends()->Add(required);
            };
            switch (props.Kind) {
            case TSnippetKind::skConstant:
                // Picking comes before adding to the list, here and below, so that a snippet can't
                // require itself.
                pick(consts, 1);
                consts.push_back(snippet.get());
                break;
            case TSnippetKind::skTypeDef:
                pick(consts, 2);
                pick(types, 3);
                types.push_back(snippet.get());
                break;
            case TSnippetKind::skClass:
                pick(types, 4);
                break;
            default:
                pick(types, 5);
                pick(routines, 6);
                pick(routines, 11);
                routines.push_back(snippet.get());
                break;
            }
            // Must come last, since the move empties the local pointer that pick and the lists
            // read from.
            Snippets.push_back(std::move(snippet));
        }
    }
};

void BM_UnitFrom1000Snippets(benchmark::State& state)
{
    // Kept between calls, because the benchmark library may call this function several times per
    // size while it settles the iteration count. Building the snippets stays outside the timed
    // loop.
    static std::map<int, std::unique_ptr<TLibrary>> libraries;
    auto& slot = libraries[int(state.range(0))];
    if (!slot)
        slot = std::make_unique<TLibrary>(int(state.range(0)));
    const TLibrary& library = *slot;
    for (auto _ : state) {
        // A new generator each time, so no pass starts with snippets already included; both the
        // including and the writing are timed.
        TSourceGen gen;
        for (const auto& s : library.Snippets)
            gen.IncludeSnippet(s.get());
        const QString unit = gen.UnitAsString(QStringLiteral("Big"), TCommentStyle::csAfter);
        benchmark::DoNotOptimize(unit.size());
    }
    state.SetLabel("goal: 4n at most 4.4 x n");
}
BENCHMARK(BM_UnitFrom1000Snippets)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace
