/*
 * Tests the rows of the compile results table and the overlay that can change a snippet's results
 * before they are shown. The first two tests save which compilers are displayable and then render
 * rows from results made by hand. The third loads a database of one snippet, and has to remove
 * both its overlay and that database before it ends.
 */
#include "PageTestUtils.h"
#include "TestDBBuilder.h"
#include "UCompResHTML.h"

#include <gtest/gtest.h>

namespace
{

// XML allows one root element, so the rows can be checked only inside a table.
QString InTable(const QString& rows)
{
    return QStringLiteral("<table class=\"comptable\">\r\n") + rows + QStringLiteral("</table>");
}

} // namespace

TEST(CompResHTML, ShownCompilersInOrderWithTheirResults)
{
    // Shown out of order on purpose: the table follows the compilers' own order.
    ConfigureCompilers(
        {TCompilerID::ciFPC, TCompilerID::ciD101B, TCompilerID::ciD7, TCompilerID::ciDXE});
    TCompileResults results;
    results[TCompilerID::ciD7] = TCompileResult::crSuccess;
    results[TCompilerID::ciDXE] = TCompileResult::crWarning;
    results[TCompilerID::ciD101B] = TCompileResult::crError;
    // ciFPC stays crQuery; a result for a hidden compiler is not shown.
    results[TCompilerID::ciD2] = TCompileResult::crError;

    const QString rows = TCompResHTML::TableRows(results);
    ExpectMatchesGolden(QStringLiteral("compile-results.html"), rows);
    EXPECT_TRUE(rows.contains(QStringLiteral("<th>Delphi<br />10.1<br />Berlin</th>\r\n")));
    // Four compilers are shown, so there are four headings and four cells; the result for ciD2
    // would make a fifth if hidden compilers were counted.
    EXPECT_EQ(rows.count(QStringLiteral("<th>")), 4);
    EXPECT_EQ(rows.count(QStringLiteral("<td>")), 4);
    EXPECT_EQ(XmlLintErrors(InTable(rows)).toStdString(), "");
}

TEST(CompResHTML, AllCompilersHidden)
{
    ConfigureCompilers({});
    // Every compiler has a result here, so a missing image can come only from the compilers being
    // hidden.
    const QString rows = TCompResHTML::TableRows(TCompileResults(TCompileResult::crSuccess));
    ExpectMatchesGolden(QStringLiteral("compile-results-hidden.html"), rows);
    EXPECT_FALSE(rows.contains(QStringLiteral("<img")));
    EXPECT_EQ(XmlLintErrors(InTable(rows)).toStdString(), "");
}

TEST(CompResHTML, ThePageShowsTheRecordedResultsUnderTheProgramsOverlay)
{
    TSnippetData props;
    props.Cat = QStringLiteral("cat");
    props.SourceCode = QStringLiteral("procedure P; begin end;");
    props.CompilerResults[TCompilerID::ciD7] = TCompileResult::crSuccess;
    props.CompilerResults[TCompilerID::ciFPC] = TCompileResult::crError;
    LoadTestDatabase({{"cat", "Category", false}}, {{QStringLiteral("P"), false, props, {}}});
    // The reference points into the loaded database and must not be used after ClearTestDatabase.
    const TSnippet& snippet = *Database()->GetSnippets()->Find(QStringLiteral("P"), false);

    EXPECT_EQ(TCompResHTML::ResultsFor(snippet), props.CompilerResults) << "no overlay";
    // The overlay belongs to the class, not to a snippet, and stays in force for later tests until
    // an empty function replaces it.
    TCompResHTML::SetResultsOverlay([](const TSnippet& s, TCompileResults& results) {
        if (s.Name() == QStringLiteral("P"))
            results[TCompilerID::ciFPC] = TCompileResult::crWarning;
    });
    TCompileResults expected = props.CompilerResults;
    expected[TCompilerID::ciFPC] = TCompileResult::crWarning;
    EXPECT_EQ(TCompResHTML::ResultsFor(snippet), expected);
    TCompResHTML::SetResultsOverlay({});
    // Getting the recorded results back shows that the overlay changed only the returned set, not
    // the snippet.
    EXPECT_EQ(TCompResHTML::ResultsFor(snippet), props.CompilerResults) << "overlay removed";
    ClearTestDatabase();
}
