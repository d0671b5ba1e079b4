// How fast the user database is saved: the generated databases are loaded as the program loads
// them, then the 2,000 user snippets are saved over the saved copy of themselves after an edit:
// one snippet's source changed (one source file to write), or a snippet added before all the
// others (every source file moves to the next number).
#include "BenchDB.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace BenchDB;

// The database's own answers, with a line added to one snippet's source at every other save.
class TEditedProvider : public IDBDataProvider
{
public:
    TEditedProvider(const TSnippetList* snippets, const TCategoryList* categories)
        : fProvider(snippets, categories)
    {
    }
    TCategoryData GetCategoryProps(const TCategory* cat) const override
    {
        return fProvider.GetCategoryProps(cat);
    }
    std::shared_ptr<IStringList> GetCategorySnippets(const TCategory* cat) const override
    {
        return fProvider.GetCategorySnippets(cat);
    }
    TSnippetData GetSnippetProps(const TSnippet* snippet) const override
    {
        TSnippetData props = fProvider.GetSnippetProps(snippet);
        if (fEdited && snippet->Name() == UserName(1000))
            props.SourceCode += QStringLiteral("// edited\r\n");
        return props;
    }
    TSnippetReferences GetSnippetRefs(const TSnippet* snippet) const override
    {
        return fProvider.GetSnippetRefs(snippet);
    }
    void Toggle() { fEdited = !fEdited; }

private:
    TUserDataProvider fProvider;
    bool fEdited = false;
};

void BM_SaveUserDatabase(benchmark::State& state)
{
    const int userCount = int(state.range(0));
    const bool shift = state.range(1) != 0;
    const TGenerated& db = Databases(10000, userCount);
    TSnippetListEx snippets(true);
    TCategoryListEx categories(true);
    const auto factory = std::make_shared<TDBDataItemFactory>();
    TDatabaseIOFactory::CreateMainDBLoader(db.MainDir)->Load(snippets, categories, factory);
    TDatabaseIOFactory::CreateUserDBLoader(db.UserDir)->Load(snippets, categories, factory);
    const auto provider = std::make_shared<TEditedProvider>(&snippets, &categories);

    QTemporaryDir target;
    const QString dir = target.path() + "/user";
    TDatabaseIOFactory::CreateWriter(dir)->Write(snippets, categories, provider);
    TSnippet* first = nullptr;
    for (auto _ : state) {
        state.PauseTiming();
        if (!shift) {
            provider->Toggle();
        } else if (first) {
            snippets.Delete(first);
            first = nullptr;
        } else {
            TSnippetData props = provider->GetSnippetProps(snippets.Find(UserName(0), true));
            first = new TSnippetEx(QStringLiteral("AUserSnippet"), props, true);
            snippets.Add(first);
        }
        state.ResumeTiming();
        TDatabaseIOFactory::CreateWriter(dir)->Write(snippets, categories, provider);
    }

    const int written = int(QDir(dir).entryList({QStringLiteral("*.dat")}, QDir::Files).size());
    if (written != userCount + (first ? 1 : 0))
        state.SkipWithError("not every snippet was saved");
    state.counters["snippets"] = written;
    state.SetLabel("goal: under 150 ms");
}
// The goal: 2,000 user snippets saved in under 150 ms.
BENCHMARK(BM_SaveUserDatabase)
    ->ArgNames({"snippets", "shift"})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond);
} // namespace
