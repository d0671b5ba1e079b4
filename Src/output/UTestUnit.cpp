#include "UTestUnit.h"

#include "DB.USnippet.h"
#include "UExceptions.h"
#include "UIOUtils.h"
#include "USourceGen.h"
#include "UUnitAnalyser.h"

#include <QDir>

TTestUnit::TTestUnit(const TSnippet* snippet) : fSnippet(snippet)
{
    Assert(snippet != nullptr, "TTestUnit.Create: Snippet is nil");
}

QString TTestUnit::UnitName() const
{
    if (fSnippet->Kind() == TSnippetKind::skUnit)
        return TUnitAnalyser::UnitName(fSnippet->SourceCode());
    QString name = QStringLiteral("U_") + fSnippet->Name();
    for (QChar& ch : name)
        if (ch.unicode() > 127)
            ch = QLatin1Char('_');
    return name;
}

QString TTestUnit::GenerateUnitSource() const
{
    if (fSnippet->Kind() == TSnippetKind::skUnit)
        return fSnippet->SourceCode();
    TSourceGen gen;
    gen.IncludeSnippet(fSnippet);
    return gen.UnitAsString(UnitName(), TCommentStyle::csNone, false);
}

void TTestUnit::SaveUnit(const QString& folder, QString& fileName) const
{
    const QString source = GenerateUnitSource();
    const QString unitName = UnitName();
    // The name becomes a file name: it must stay a bare name inside the folder.
    if (!IsValidPascalIdent(unitName, true))
        throw EPelorin(
            EAssignable::Fmt(QStringLiteral("\"%s\" is not a valid unit name"), {unitName}));
    fileName = QDir(folder).filePath(unitName + QStringLiteral(".pas"));
    // The ANSI code page has no byte-order mark; UTF-8 gets its mark so compilers recognise it.
    TFileIO::WriteAllText(fileName, source, TUnitAnalyser::RequiredEncoding(source), true);
}
