// Every snippet of the example main database that can be test compiled is compiled with the real
// Free Pascal compiler through the program's own test compile, and gives the result that its
// entry claims for Free Pascal: a "Y" must compile without warnings.

#include "../../database/exampledb/ExampleDB.h"
#include "../srcgen/SnippetFixtures.h"
#include "CIGuard.h"
#include "Compilers.UCompilers.h"
#include "Compilers.UIntfs.h"
#include "DB.USnippet.h"
#include "UTestCompile.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace
{

const auto* const gEnv = ::testing::AddGlobalTestEnvironment(new TPrivateConfigEnvironment);

TCompileResult ClaimedResult(const QString& letter)
{
    if (letter.startsWith(QLatin1Char('Y')))
        return TCompileResult::crSuccess;
    if (letter.startsWith(QLatin1Char('W')))
        return TCompileResult::crWarning;
    if (letter.startsWith(QLatin1Char('N')))
        return TCompileResult::crError;
    return TCompileResult::crQuery;
}

const char* ResultName(TCompileResult result)
{
    switch (result) {
    case TCompileResult::crSuccess:
        return "success";
    case TCompileResult::crWarning:
        return "warning";
    case TCompileResult::crError:
        return "error";
    case TCompileResult::crQuery:
        break;
    }
    return "not known";
}

TEST(ExampleCompiles, EveryCompilableSnippetGivesItsClaimedFreePascalResult)
{
    const QString fpc = QStandardPaths::findExecutable(QStringLiteral("fpc"));
    PELORIN_REQUIRE_TOOL(!fpc.isEmpty(), "fpc is not installed");
    ASSERT_NO_THROW(LoadExampleDB());
    const std::shared_ptr<ICompilers> compilers = TCompilersFactory::CreateCompilers();
    const std::shared_ptr<ICompiler> compiler = compilers->GetCompiler(TCompilerID::ciFPC);
    compiler->SetExecFile(fpc);

    const TRawIni raw = RawExampleSnippets();
    int compiled = 0;
    for (const TSnippet* s : *Database()->GetSnippets()) {
        if (s->UserDefined() || !s->CanCompile())
            continue;
        SCOPED_TRACE(s->Name().toStdString());
        const TCompileResult claimed = ClaimedResult(raw[s->Name()].value("FPC"));
        EXPECT_NE(claimed, TCompileResult::crQuery) << "no Free Pascal result written";
        TCompileResults results;
        ASSERT_NO_THROW(results = TTestCompile::Compile(compilers, s));
        EXPECT_STREQ(ResultName(results[TCompilerID::ciFPC]), ResultName(claimed))
            << compiler->Log(TCompLogFilter::cfAll).toStdString();
        ++compiled;
    }
    // Freeform code is the only kind that is not compiled on its own.
    int freeform = 0;
    for (const TSnippet* s : *Database()->GetSnippets())
        freeform += s->Kind() == TSnippetKind::skFreeform;
    EXPECT_EQ(compiled + freeform, Database()->GetSnippets()->Count());
    Database()->Clear();
}

} // namespace
