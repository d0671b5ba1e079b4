// Every snippet of the example main database that can be test compiled is compiled with the real
// Free Pascal compiler through the program's own test compile, and gives the result that its
// entry claims for Free Pascal: a "Y" must compile without warnings. Freeform examples, which the
// program never compiles, are checked too: each must compile in a program that uses a unit of
// the snippets it depends on.

#include "../../database/exampledb/ExampleDB.h"
#include "../srcgen/SnippetFixtures.h"
#include "CIGuard.h"
#include "Compilers.UCompilers.h"
#include "Compilers.UIntfs.h"
#include "DB.USnippet.h"
#include "USourceGen.h"
#include "UTestCompile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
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

class ExampleCompiles : public ::testing::Test
{
protected:
    std::shared_ptr<ICompilers> compilers;
    std::shared_ptr<ICompiler> compiler;

    void SetUp() override
    {
        const QString fpc = QStandardPaths::findExecutable(QStringLiteral("fpc"));
        PELORIN_REQUIRE_TOOL(!fpc.isEmpty(), "fpc is not installed");
        ASSERT_NO_THROW(LoadExampleDB());
        compilers = TCompilersFactory::CreateCompilers();
        compiler = compilers->GetCompiler(TCompilerID::ciFPC);
        compiler->SetExecFile(fpc);
    }
    void TearDown() override { Database()->Clear(); }
};

TEST_F(ExampleCompiles, EveryCompilableSnippetGivesItsClaimedFreePascalResult)
{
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
}

TEST_F(ExampleCompiles, FreeformCodeCompilesWithTheSnippetsItDependsOn)
{
    int checked = 0;
    for (const TSnippet* s : *Database()->GetSnippets()) {
        if (s->Kind() != TSnippetKind::skFreeform)
            continue;
        SCOPED_TRACE(s->Name().toStdString());
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        QStringList uses = s->Units();
        if (!s->Depends()->IsEmpty()) {
            TSourceGen gen;
            gen.IncludeSnippets(*s->Depends());
            QFile unit(dir.filePath("UDepends.pas"));
            ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
            unit.write(gen.UnitAsString("UDepends", TCommentStyle::csNone, false).toUtf8());
            uses << "UDepends";
        }
        QFile program(dir.filePath("FreeformCheck.pas"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        QString text = "program FreeformCheck;\r\n";
        if (!uses.isEmpty())
            text += "uses " + uses.join(", ") + ";\r\n";
        text += s->SourceCode() + "\r\nbegin\r\nend.\r\n";
        program.write(text.toUtf8());
        program.close();
        EXPECT_STREQ(ResultName(compiler->Compile(dir.path(), "FreeformCheck.pas")),
                     ResultName(TCompileResult::crSuccess))
            << text.toStdString() << compiler->Log(TCompLogFilter::cfAll).toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 0) << "the example has no freeform code to check";
}

} // namespace
