/*
 * Marks the words of a search in a loaded page by running one script there. The constructor waits
 * for a valid document, the colour setters rebuild the inline style, and HighlightSearchResults
 * sends words, options, section ids and style to the page in one call and adds up the counts that
 * come back. Colours and sections must be set before that call: it takes them as they stand, and a
 * later change leaves existing marks alone.
 */
#include "Browser.UHighlighter.h"

#include "Browser.UControl.h"
#include "Browser.UControlHelper.h"
#include "UCSSUtils.h"
#include "UExceptions.h"
#include "USearch.h"

#include <QFile>
#include <QVariantList>

namespace
{
// The search that runs in the page: one function taking the words, the two options, the section
// ids and the style, returning the count for each word.
const QString& HighlightFunction()
{
    // The lambda runs on first use, so the resource is read once and the returned reference stays
    // valid.
    static const QString source = [] {
        QFile file(QStringLiteral(":/browser/highlight.js"));
        Assert(file.open(QIODevice::ReadOnly),
               "TWBHighlighter: the highlight script is missing from the resources");
        return QString::fromUtf8(file.readAll());
    }();
    return source;
}
} // namespace

TWBHighlighter::TWBHighlighter(TWebBrowser* webBrowser)
    : fWebBrowser(webBrowser), fSearchSectionIDs(std::make_shared<TIStringList>())
{
    Assert(webBrowser != nullptr, "TWBHighlighter.Create: WebBrowser is nil");
    fSearchSectionIDs->SetCaseSensitive(true);
    // Built here so that the default colours apply even when no setter is called.
    BuildHighlightStyle();
    TWBControlHelper::WaitForValidDocToLoad(webBrowser);
}

void TWBHighlighter::SetSearchSectionIDs(const std::shared_ptr<IStringList>& ids)
{
    // The list object stays the same and only its content is replaced, so a holder of
    // SearchSectionIDs sees the new ids.
    fSearchSectionIDs->Clear();
    if (ids)
        fSearchSectionIDs->Add(ids);
}

void TWBHighlighter::SetHighlightBackColor(TColor colour)
{
    fHighlightBackColor = colour;
    BuildHighlightStyle();
}

void TWBHighlighter::SetHighlightTextColor(TColor colour)
{
    fHighlightTextColor = colour;
    BuildHighlightStyle();
}

void TWBHighlighter::BuildHighlightStyle()
{
    // A colour left as clNone keeps the page's own, so the text stays as readable as it was.
    QStringList props;
    if (fHighlightBackColor != clNone)
        props.append(TCSS::BackgroundColorProp(fHighlightBackColor));
    if (fHighlightTextColor != clNone)
        props.append(TCSS::ColorProp(fHighlightTextColor));
    // With both colours set this gives two declarations parted by a space; with both clNone the
    // style is empty.
    fHighlightStyle = props.join(QLatin1Char(' '));
}

int TWBHighlighter::HighlightSearchResults(const ITextSearchFilter* filter)
{
    if (filter == nullptr)
        return 0;
    const QStringList words = filter->GetWords();
    if (words.isEmpty())
        return 0;
    Assert(!fWebBrowser.isNull(), "TWBHighlighter.HighlightSearchResults: the browser has gone");
    const TTextSearchOptions options = filter->GetOptions();
    // The order of these values is the parameter order of the script function.
    const QVariantList args = {
        words,
        options.testFlag(TTextSearchOption::soMatchCase),
        options.testFlag(TTextSearchOption::soWholeWord),
        fSearchSectionIDs->ToArray(),
        fHighlightStyle,
    };
    const QVariant result = TWBControlHelper::CallFunction(
        fWebBrowser.data(), QStringLiteral("TWBHighlighter.HighlightWord"), HighlightFunction(),
        args);
    const QVariantList counts = result.toList();
    // The page answers one count per word. A result that is not a list converts to an empty one
    // and fails here too, since there is at least one word.
    if (counts.size() != words.size())
        throw EBug(QStringLiteral("TWBHighlighter.HighlightWord: the page answered no count"));
    // For three words counted 3, 0 and 2 the total is 5.
    int total = 0;
    for (const QVariant& count : counts)
        total += count.toInt();
    return total;
}
