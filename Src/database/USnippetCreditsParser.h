#pragma once

#include "ActiveText.UMain.h"

#include <QString>

// Reads the legacy credits mark-up of the main database: plain text in which one part may be
// enclosed in square brackets; that part becomes a link to the URL given to the parser.
class TSnippetCreditsParser : public IActiveTextParser
{
public:
    explicit TSnippetCreditsParser(const QString& url);

    // Faults in the mark-up raise EActiveTextParserError.
    void Parse(const QString& markup, const IActiveTextPtr& activeText) override;

private:
    QString fURL;
};
