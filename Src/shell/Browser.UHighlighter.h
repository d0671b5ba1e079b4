#pragma once

#include "UColours.h"
#include "UIStringList.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class ITextSearchFilter;
class TWebBrowser;

// Marks the words of a text search in the page a browser shows, so that the user sees where a
// snippet matched. The search runs in the page; only the words found inside the search sections
// are marked.
class TWBHighlighter
{
public:
    // The default highlight: a pale yellow background, the page's own text colour.
    static constexpr TColor cDefaultBackColor = RGB(255, 255, 119);
    static constexpr TColor cDefaultTextColor = clNone;

    // Asserts a browser, then waits until it shows a valid document of ours (EBug when it does
    // not).
    explicit TWBHighlighter(TWebBrowser* webBrowser);
    TWBHighlighter(const TWBHighlighter&) = delete;
    TWBHighlighter& operator=(const TWBHighlighter&) = delete;

    // Ids of the elements whose text may be highlighted, compared as the page writes them; empty
    // means the whole page. Setting copies the list; null clears it.
    std::shared_ptr<IStringList> SearchSectionIDs() const { return fSearchSectionIDs; }
    void SetSearchSectionIDs(const std::shared_ptr<IStringList>& ids);

    // clNone leaves out that part of the style.
    TColor HighlightBackColor() const { return fHighlightBackColor; }
    void SetHighlightBackColor(TColor colour);
    TColor HighlightTextColor() const { return fHighlightTextColor; }
    void SetHighlightTextColor(TColor colour);
    // The inline style of a highlight span.
    const QString& HighlightStyle() const { return fHighlightStyle; }

    // Highlights every word of the filter in turn, honouring its match-case and whole-word
    // options, and returns how many occurrences were highlighted; 0 with no filter.
    int HighlightSearchResults(const ITextSearchFilter* filter);

private:
    void BuildHighlightStyle();

    QPointer<TWebBrowser> fWebBrowser;
    std::shared_ptr<IStringList> fSearchSectionIDs;
    TColor fHighlightBackColor = cDefaultBackColor;
    TColor fHighlightTextColor = cDefaultTextColor;
    QString fHighlightStyle;
};
