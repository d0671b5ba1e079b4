/*
 * Builds the compiler-results rows of a snippet's page as HTML and keeps the one overlay that can
 * alter the results shown. TableRows loads the compilers, walks them once and grows the header row
 * and the picture row side by side, so that a name and its result share a column. It shows exactly
 * the results it is passed and does not apply the overlay itself; a caller that wants the overlay
 * applied gets its results from ResultsFor first.
 */
#include "UCompResHTML.h"

#include "DB.USnippet.h"

#include "Compilers.UCompilers.h"
#include "Compilers.UIntfs.h"
#include "UHTMLUtils.h"
#include "UResourceUtils.h"

#include <QList>
#include <memory>

namespace
{

const QString cEOL = QStringLiteral("\r\n");

struct TResultDisplay
{
    const char* ImageName;
    const char* Title;
};

// By TCompileResult ordinal.
const TResultDisplay cResultDisplay[] = {
    {"led-green.png", "Compiles OK"},
    {"led-yellow.png", "Compiles with warnings"},
    {"led-red.png", "Does not compile"},
    {"led-off.png", "Not tested"},
};

// The result's ordinal is the index, so the table must keep the order of TCompileResult and gain
// an entry with each new value: ordinal 1 gives led-yellow.png.
const TResultDisplay& DisplayOf(TCompileResult result)
{
    return cResultDisplay[static_cast<int>(result)];
}

QString NameHeaderCell(const ICompiler& compiler)
{
    // Breaking the name at its spaces keeps the columns narrow however many are shown.
    const QString name =
        MakeSafeHTMLText(compiler.GetName()).replace(QStringLiteral(" "), QStringLiteral("<br />"));
    // The name was escaped before the breaks went in; the other way round, the tags themselves
    // would be escaped and show as text.
    return MakeCompoundTag(QStringLiteral("th"), name) + cEOL;
}

QString ResultCell(TCompileResult result)
{
    const TResultDisplay& display = DisplayOf(result);
    const QString img = MakeSingleTag(
        QStringLiteral("img"),
        THTMLAttributes::Make({
            {QStringLiteral("src"), MakeResourceURL(QString::fromLatin1(display.ImageName))},
            {QStringLiteral("style"),
             QStringLiteral("vertical-align: top; width: 18px; height: 18px;")},
            {QStringLiteral("title"), QString::fromLatin1(display.Title)},
        }));
    return MakeCompoundTag(QStringLiteral("td"), img) + cEOL;
}

QString AllHiddenRows()
{
    const QString warning =
        MakeCompoundTag(QStringLiteral("span"),
                        THTMLAttributes::Make(QStringLiteral("class"), QStringLiteral("warning")),
                        MakeSafeHTMLText(QStringLiteral("No compiler results available")));
    const QString helpLink =
        MakeCompoundTag(QStringLiteral("a"),
                        THTMLAttributes::Make({
                            {QStringLiteral("href"), QStringLiteral("help:AllCompilersHidden")},
                            {QStringLiteral("class"), QStringLiteral("help-link")},
                        }),
                        MakeSafeHTMLText(QStringLiteral("More information")));
    const QString note =
        MakeSafeHTMLText(QStringLiteral("Results for all compilers have been hidden.")) +
        QStringLiteral(" ") + helpLink + QStringLiteral(".");
    return MakeCompoundTag(QStringLiteral("tr"), MakeCompoundTag(QStringLiteral("th"), warning)) +
           cEOL +
           MakeCompoundTag(QStringLiteral("tr"), MakeCompoundTag(QStringLiteral("td"), note)) +
           cEOL;
}

} // namespace

namespace
{
// Being local to the function, the overlay is built on first use, so it can be set even while
// other static objects are being initialised. It starts empty.
TCompResHTML::TResultsOverlay& Overlay()
{
    static TCompResHTML::TResultsOverlay overlay;
    return overlay;
}
} // namespace

// Replaces the earlier overlay for the whole program; an empty function brings back the recorded
// results.
void TCompResHTML::SetResultsOverlay(const TResultsOverlay& overlay)
{
    Overlay() = overlay;
}

TCompileResults TCompResHTML::ResultsFor(const TSnippet& snippet)
{
    TCompileResults results = snippet.Compatibility();
    if (Overlay())
        Overlay()(snippet, results);
    return results;
}

QString TCompResHTML::TableRows(const TCompileResults& compRes)
{
    const std::shared_ptr<ICompilers> compilers = TCompilersFactory::CreateAndLoadCompilers();
    // Without this test both rows would come out with no cells.
    if (!compilers->HaveDisplayable())
        return AllHiddenRows();
    QString names;
    QString results;
    for (const std::shared_ptr<ICompiler>& compiler : *compilers) {
        if (!compiler->GetDisplayable())
            continue;
        names += NameHeaderCell(*compiler);
        // Looked up by the compiler's ID, not by its column, so skipping a hidden compiler does
        // not shift the results of those after it.
        results += ResultCell(compRes[compiler->GetID()]);
    }
    return MakeCompoundTag(QStringLiteral("tr"), names) + cEOL +
           MakeCompoundTag(QStringLiteral("tr"), results) + cEOL;
}
