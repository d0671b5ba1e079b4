/*
 * Fills a page template lazily: the Resolve methods only queue values, and HTML() puts the queued
 * ones into the text in one pass and empties the queue. Values queued later wait for the next call
 * of HTML(), which scans the text as already filled in. A writer runs inside HTML(), not when it
 * is handed over, so whatever it refers to must still exist then.
 */
#include "UHTMLTemplate.h"

#include "UHTMLUtils.h"

#include <algorithm>

THTMLTemplate::THTMLTemplate(const TModuleHandle& inst, const TResIdent& resType,
                             const TResIdent& resName)
    : fHTML(LoadResourceAsString(inst, resName, resType, TEncodingType::etWindows1252))
{
}

void THTMLTemplate::ResolvePlaceholderHTML(const QString& placeholder, const QString& html)
{
    if (!Resolution(placeholder))
        fPending.push_back({placeholder, html, nullptr, html.size()});
}

void THTMLTemplate::ResolvePlaceholderText(const QString& placeholder, const QString& text)
{
    ResolvePlaceholderHTML(placeholder, MakeSafeHTMLText(text));
}

void THTMLTemplate::ResolvePlaceholderWriter(const QString& placeholder, const TWriter& write,
                                             qsizetype sizeHint)
{
    // The hints are summed to reserve the page, so a negative one counts as 0.
    if (!Resolution(placeholder))
        fPending.push_back({placeholder, QString(), write, std::max(sizeHint, qsizetype(0))});
}

const QString& THTMLTemplate::HTML() const
{
    if (!fPending.empty())
        ApplyResolutions();
    return fHTML;
}

const THTMLTemplate::TResolution* THTMLTemplate::Resolution(QStringView placeholder) const
{
    // A page has a dozen placeholders at most.
    for (const TResolution& resolution : fPending)
        if (resolution.Placeholder == placeholder)
            return &resolution;
    return nullptr;
}

void THTMLTemplate::ApplyResolutions() const
{
    const QStringView open = u"<%";
    const QStringView close = u"%>";
    qsizetype size = fHTML.size();
    for (const TResolution& resolution : fPending)
        size += resolution.SizeHint;
    QString page;
    page.reserve(size);
    qsizetype copied = 0;
    qsizetype at = fHTML.indexOf(open);
    while (at >= 0) {
        // Searching after the opening mark keeps "<%>" from closing itself with its own percent
        // sign.
        const qsizetype end = fHTML.indexOf(close, at + open.size());
        if (end < 0)
            break;
        const TResolution* resolution =
            Resolution(QStringView(fHTML).sliced(at + open.size(), end - at - open.size()));
        if (!resolution) {
            // Not one of ours; a placeholder may still start inside it ("<%<%Name%>").
            at = fHTML.indexOf(open, at + 1);
            continue;
        }
        // Placeholders passed over since the last replacement lie after copied, so they go along
        // unchanged here.
        page.append(QStringView(fHTML).sliced(copied, at - copied));
        if (resolution->Write)
            resolution->Write(page);
        else
            page.append(resolution->HTML);
        // In "a<%N%>b", at is 1 and end is 4, so copying resumes at 6, the "b".
        copied = end + close.size();
        at = fHTML.indexOf(open, copied);
    }
    page.append(QStringView(fHTML).sliced(copied));
    fHTML = std::move(page);
    fPending.clear();
}
