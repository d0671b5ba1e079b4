#pragma once

#include "ActiveText.UMain.h"
#include "UBaseObjects.h"

#include <QString>

// Builds the active text of a snippet's description and extra notes from stored REML, from the
// main database's legacy credits fields or from plain text, and turns active text back into REML.
class TSnippetExtraHelper : public TNoConstructObject
{
public:
    // The active text of stored REML, with every inline run inside a block: loose inline text
    // is wrapped in paragraphs, and loose white space between blocks and white space that
    // starts a block are dropped. What it answers writes back (BuildREMLMarkup) as REML that
    // reads as the same text; mark-up that could not, such as a block inside another tag, is
    // refused with EActiveTextParserError.
    static IActiveTextPtr BuildActiveText(const QString& reml);
    // The active text of the legacy fields: the prefix and the credits each as a paragraph made
    // a sentence; the bracketed part of the credits links to CreditsURL.
    static IActiveTextPtr BuildActiveText(const QString& prefixText, const QString& creditsMarkup,
                                          const QString& creditsURL);
    static QString BuildREMLMarkup(const IActiveTextPtr& activeText);
    // Empty for text that is empty once trimmed, else one paragraph holding the trimmed text.
    static IActiveTextPtr PlainTextToActiveText(const QString& text);
};
